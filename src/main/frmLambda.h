#pragma once
// The go-to-wavelength window "Lambda": move to a wavelength and read, zero, and choose how the
// main window's live reading is shown.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace taviro {

class MainForm;
struct SharedState;

class frmLambda : public QDialog {
    Q_OBJECT
public:
    frmLambda(SharedState& state, MainForm& main, QWidget* parent = nullptr);

    void cmbInst_LostFocus();
    void cmbMeasure_Click();
    void cmdLambda_Click(int index);
    void txtInst_Change();
    void txtInst_LostFocus();
    // "Goto lambda" and "Zero" wait while a zero is pending; Exit is always offered.
    void offer_buttons();

    QLabel* lblInst[8] = {};
    QComboBox* cmbInst;
    QComboBox* cmbMeasure;
    QLineEdit* txtInst;
    QPushButton* cmdLambda[4];

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();

    SharedState& state_;
    MainForm& main_;
};

}  // namespace taviro

#pragma once
// The zoom dialog: the displayed X and Y range typed in for the spectrum, the two time scans
// and kinetics, by the current function code.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace taviro {

struct SharedState;

// Shown modeless; it deletes itself when OK or Cancel unloads it (hold it in a QPointer).
// The record is read only when it is created.
class dlgZoom : public QDialog {
    Q_OBJECT
public:
    explicit dlgZoom(SharedState& state, QWidget* parent = nullptr);

    // Handlers, public so tests act as the operator does.
    void txtInst_LostFocus(int index);  // 0 X start, 1 X stop, 2 Y low, 3 Y high
    void cmdOk_Click();
    void cmdCancel_Click();

    QLabel* lblInst[4]{};
    QLineEdit* txtInst[4]{};
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SharedState& state_;
};

}  // namespace taviro

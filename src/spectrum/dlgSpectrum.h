#pragma once
// The spectrum parameter dialog: scan range, measure mode, chart limits, speed, automatic
// actions after a scan, report header texts and print options.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;

namespace taviro {

struct SharedState;

// Shown through run_modal. OK stores and hides it (result Accepted: keep the dialog, a later
// show does not reload it); Cancel and the window's close give Rejected: discard the dialog.
class dlgSpectrum : public QDialog {
    Q_OBJECT
public:
    explicit dlgSpectrum(SharedState& state, QWidget* parent = nullptr);

    // Fills every control from the record (the load does this; batch loading calls it again).
    void reload_parameter();
    void QuickPrintParameter();

    // Handlers, public so tests act as the operator does.
    void cmbInst_LostFocus(int index);   // 0 start, 1 stop
    void txtInst_LostFocus(int index);   // 3 low, 4 high
    void cmbMeasure_Click();
    void tsp1_Click(int index);          // 0..2
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdClear_Click();

    int current_tab = 0;

    QTabBar* tsp1 = nullptr;
    QFrame* Frame1[3]{};
    QLabel* lblInst[6]{};
    QComboBox* cmbInst[2]{};
    QComboBox* cmbMeasure = nullptr;
    QLineEdit* txtInst[5]{};  // 3 low, 4 high
    QComboBox* cmbSpeed = nullptr;
    QCheckBox* chkStandard[4]{};
    QLabel* lblReport[5]{};
    QLineEdit* txtReport[4]{};
    QCheckBox* Check1[7]{};
    QPushButton* cmdQuickPrint = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_controls();
    void clear_spectrum_window();
    // The measure mode of the list, 0 ABS or 1 %T.
    int16_t mode() const;

    SharedState& state_;
};

}  // namespace taviro

#pragma once
// dlgTimescan, "Setup Timescan-Fixed span": the one parameter dialog of both time scans. Its
// "Fixed interval" box chooses the fixed-interval time scan instead of the fixed span.

#include "platform/param_dialog.h"

#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace taviro {

struct SharedState;
class TimescanDialogHost;

class dlgTimescan : public ParameterDialog {
    Q_OBJECT
public:
    // Loads the dialog (not shown) and fills the controls from the record of current_function
    // (timescan_state for FUNC_TIMESCAN, timescan2_state otherwise). `host` reaches the result
    // windows and the main window; null reaches nothing. The owner shows it with run_modal;
    // Accepted leaves it hidden (the host's unload_form removes it), Rejected means the owner
    // unloads (deletes) it.
    dlgTimescan(SharedState& state, TimescanDialogHost* host, QWidget* parent = nullptr);

    // Fills the controls from the record of current_function (also after a batch load).
    void reload_parameter();
    // Prints the dialog's fields as they stand, stored or not, on one page.
    void QuickPrintParameter();

    // Controls (and ParameterDialog's): the parameter print, the reports and the batch storage read them.
    QFrame* Frame2 = nullptr;  // fixed interval: sampling interval and stop time
    QFrame* Frame3 = nullptr;  // fixed span: span time
    // 0 wavelength, 1 span, 2 delay, 3 measure mode, 4 low, 5 high, 6 stop time, 7 interval
    std::array<QLabel*, 8> lblInst{};
    QComboBox* cmbInst = nullptr;
    QCheckBox* Check2 = nullptr;
    // 0 span, 1 delay, 2 low, 3 high, 4 stop time, 5 sampling interval
    std::array<QLineEdit*, 6> txtInst{};
    QComboBox* cmbMeasure = nullptr;
    std::array<QCheckBox*, 2> chkStandard{};
    std::array<QCheckBox*, 6> Check1{};
    QPushButton* cmdQuickPrint = nullptr;

    int16_t shown_frame = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void build_instrument_page();
    void build_report_page();
    // Places the buttons, the tabs and the pages for the dialog's size (twips arithmetic).
    void lay_out();
    void set_fixed_interval_look(bool ticked);
    void Check2_Click();
    void cmbMeasure_Click();
    void cmbInst_LostFocus();
    void txtInst_LostFocus(int index);
    void tsp1_Click(int index);
    void cmdOk_Click();
    void cmdClear_Click();

    SharedState& state_;
    TimescanDialogHost* host_;
};

}  // namespace taviro

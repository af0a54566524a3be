#pragma once
// frmQuant, "Quantitative": the calibration curve picture beside the standards and samples
// tables on two tabs, and the run that fills them (zero, standards, the fit, samples).

#include "report/result_form.h"
#include "quant/quant_window.h"

#include <array>
#include <cstdint>
#include <functional>

class QFrame;
class QPushButton;
class QTabBar;

namespace taviro {

class ChartPicture;
class DrawingSurface;
class Grid;
class dlgQuant;
struct QuantReportInput;
struct SharedState;

class frmQuant : public ResultForm, public QuantResultWindow {
    Q_OBJECT
public:
    // Loads the window: its parts hidden (set_form_visible(true) shows them), the tables empty
    // and titled, the empty chart drawn.
    explicit frmQuant(SharedState& state, QWidget* parent = nullptr);
    ~frmQuant() override;

    // The least size at which the tables' columns, the tabs and the buttons stand whole.
    QSize minimumSizeHint() const override;

    // Toolbar and reply dispatcher.
    void zero() override;
    void read_standard() override;
    void read_sample() override;
    void show_zero() override;
    void show_data(double value) override;
    // The instrument fell silent during a zero or reading: the run gives the toolbar back.
    void instrument_silent() override;

    // Rebuilds the run from the parameter dialog (loaded when it is not) and enables Setup,
    // Zero and Read.
    void clear_form() override;
    void show_data_tab(int tab) override;

    // Reports, quick prints and export; none of them loads the parameter dialog.
    void print_report() override;
    void report_make(double zoom_factor) override;
    void ExportExcel() override;
    void QuickPrintGraph() override;
    void QuickPrintData() override;

    // The samples table: the empty rule reads its first sample's ABS.
    TextTableModel* result_table() override;

    void set_form_visible(bool flag_visible);
    void init_data_area();
    // Shows the page of the selected tab.
    void tspData_Click();
    // Writes the samples held in quant_state into the samples table.
    void load_old_data();
    // Samples start again from sample 1: count and rows 0, the table emptied and titled.
    void restart_samples();
    // The selected tab, 1 or 2.
    int selected_tab() const;

    ChartPicture* picQuant = nullptr;
    QTabBar* tspData = nullptr;
    std::array<QFrame*, 2> Frame1{};
    Grid* fgdData = nullptr;
    Grid* fgdSample = nullptr;
    std::array<QPushButton*, 2> cmdQuickPrint{};
    int16_t current_page = 0;

    // The parameter dialog: loaded when `load` is true, else only when it is loaded already.
    std::function<dlgQuant*(bool load)> parameter_dialog;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Pending { None, Zero, Reading };

    void start_reading();
    void set_target_wavelength();
    void after_reading();
    void fgdSample_Click(int row);
    // The dialog's "Known factor" option, or the stored standard type when it is not loaded.
    bool known_factor_option() const;
    // What the reports read: the dialog's texts and option when it is loaded, else the record's.
    QuantReportInput report_input() const;
    // A run that waits for the instrument ends: replies go home, the toolbar comes back.
    void end_pending();

    Pending pending_ = Pending::None;
};

}  // namespace taviro

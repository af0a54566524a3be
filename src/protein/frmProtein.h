#pragma once
// frmProtein, "Protein Analysis": the graph picture (standard curve above, difference panel
// below) in a scrolling viewport, the standards and samples grids on two tabs, and the run:
// zero, one replicate per Read, the fit after the last standard, then the samples.

#include "protein_window.h"

#include "core/chart_frame.h"
#include "report/result_form.h"

#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QFrame;
class QPushButton;
class QScrollBar;
class QTabBar;

namespace taviro {

class ChartPicture;
class Grid;
class dlgProtein;
struct SharedState;

class frmProtein : public ResultForm, public ProteinResultWindow, public ChartFrameControls {
    Q_OBJECT
public:
    // Form_Load: hidden parts (set_form_visible(true) shows them), empty grids, both frames drawn.
    explicit frmProtein(SharedState& state, QWidget* parent = nullptr);
    ~frmProtein() override;

    void set_form_visible(bool flag_visible);
    void init_data_area();
    // Shows the page of the selected tab of tspData when it is not the one shown.
    void tspData_Click();
    void show_data_tab(int tab) override;

    // clear_form: a new run from the parameter dialog's standards table.
    void clear_form() override;

    // The run.
    void zero() override;
    void show_zero() override;
    void read_standard() override;
    void read_sample() override;
    void show_data(double value) override;
    // The instrument fell silent, or the window goes, during a zero or a reading: the run stops
    // there, the route goes home and the toolbar comes back.
    void instrument_silent() override;

    // Graphs.
    void DiffDrawWindow();
    void draw_1op();
    void draw_2op();
    void show_equation(int16_t flag_fit_type);
    // The fit of fit_type with its follow-ups (limits, curve, equation) on success. True on success.
    bool fit_and_draw();

    // The window side of a data-batch load, after the dialog's reload_parameter and the storage's
    // clear_form: the stored rows into both grids (each row's cells from column 0; the standards
    // keep the labels of clear_form), the samples to read next, the fit of the standards' means
    // the table shows and its drawings, "Please press RUN to read samples!" (unless the fit was
    // refused), the "Sample data" page, and the toolbar of a finished sample.
    void load_data(const std::vector<QStringList>& standard_rows, const std::vector<QStringList>& sample_rows);

    // Reports and export.
    void print_report() override;
    void report_make(double zoom_factor) override;
    void ExportExcel() override;
    void QuickPrintGraph() override;
    void QuickPrintData() override;

    TextTableModel* result_table() override;

    // Chart frame: the picture back at (0, 0) at its full size.
    void size_chart_picture() override;
    void layout_scroll_bars() override;

    // True from a zero or Read until its reading is handled.
    bool run_active() const { return run_active_; }

    QWidget* PicScroll = nullptr;
    ChartPicture* picProtein = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QScrollBar* VScroll1 = nullptr;
    QTabBar* tspData = nullptr;
    std::array<QFrame*, 2> Frame1{};
    Grid* fgdData = nullptr;
    Grid* fgdSample = nullptr;
    std::array<QPushButton*, 2> cmdQuickPrint{};
    int16_t current_page = 0;

    // The parameter dialog (loaded when needed) whose standards table clear_form reads.
    std::function<dlgProtein*()> parameter_dialog;
    // The parameter dialog when it is loaded, else nullptr; the reports read its texts.
    std::function<dlgProtein*()> loaded_dialog;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The wavelength of the run from the parameters, the previous one kept.
    void set_target_wavelength();
    void start_reading();
    void after_reading();
    void end_of_standards();
    void end_run();
    void scrolled();
    bool invalid_standard_data() const;
    // The opening width in pixels that shows both tables whole.
    int opening_width() const;

    bool run_active_ = false;
    bool span_warned_ = false;
};

}  // namespace taviro

#pragma once
// The spectrum result window: the scrollable chart with cross-hairs and rubber band, the two
// read-outs, and the track, peak and valley lists under a tab strip.

#include "derivative_graph.h"
#include "spectrum_peaks.h"
#include "spectrum_procs.h"
#include "spectrum_store.h"

#include "chart/chart_lists_window.h"

#include <memory>
#include <vector>

class QScrollBar;

namespace taviro {

class ChartPicture;
class Grid;
class SpectrumScan;
struct SharedState;

class frmSpectrum : public ChartListsWindow, public SpectrumProcs {
    Q_OBJECT
public:
    // Loads the window hidden-in-part: empties the store and draws the empty chart.
    explicit frmSpectrum(SharedState& state, QWidget* parent = nullptr);
    ~frmSpectrum() override;

    // Result-window procedures.
    void zoom_auto() override;
    void zoom_data() override;
    void clear_form() override;
    void init() override;
    void zoom_cursor() override;
    void set_track(bool flag_visible) override;
    void copy_org_data() override;
    void clear_array() override;
    void save_org_data(int16_t datacount) override;
    void load_org_data(int16_t intDataset, int16_t intNum, double dblData) override;

    // The scan run: Zero and Read start it, the reply dispatcher hands in each point.
    void read() override;
    void read_base_line() override;
    void show_data(double value) override;
    void show_base_line(double value) override;
    void scan_completed() override;
    void instrument_silent() override;
    // Nothing stops a running scan; it stays empty.
    void stop_now() override {}

    // Reports, quick prints and export.
    void print_report() override;
    void report_make(double zoom_factor) override;
    void ExportExcel() override;
    void QuickPrintGraph() override;
    void QuickPrintData() override;

    // Peaks and valleys of the screen curve, marked and listed.
    void search_peak() override;
    void search_valley() override;

    // Filters of the active curve (smoothing redraws; a derivative draws its pane).
    void Smooth9Point() override;
    void Smooth17Point() override;
    void Derivate17Point1st() override;
    void Derivate17Point2nd() override;
    void Derivate17Point3rd() override;
    void Derivate17Point4th() override;
    // The derivative pane under the chart: range, layout and labels, curve.
    void DerivateDrawData();
    void DerivateDrawWindow();
    const DerivativePane& derivative_pane() const { return derivative_; }

    // What the scan asks beside the procedures above.
    void draw_empty_chart() override;
    void hide_track() override;

    // What the chart frame does to this window's controls.
    void size_chart_picture() override;
    void layout_scroll_bars() override;

    void set_form_visible(bool flag_visible);
    void init_data_area() override;
    // Extends the live plot of the curve being scanned.
    void draw_data() override;

    // Handlers that a click runs; public so the toolbar and tests reach them as the operator would.
    void lblValue_Click(int index) override;
    void tspData_Click(int tab) override;
    void list_row_click(int list, int row) override;  // list 0 track, 1 peak, 2 valley

    const OrgData& org_data() const { return *org_data_; }
    int16_t current_tab = 0;

    // The chart in its scrolling box.
    QScrollBar* VScroll1 = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QWidget* picScroll = nullptr;
    ChartPicture* picSpectrum = nullptr;

    // The least size at which the read-outs, the graph's Quick print and the tabs stand whole
    // beside one another.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build_controls();
    // clear_form but the chart.
    void reset_form();
    void picSpectrum_MouseDown(Qt::MouseButton button, QPointF pos);
    void picSpectrum_MouseMove(QPointF pos);
    void picSpectrum_MouseUp(Qt::MouseButton button, QPointF pos);
    void follow_crosshair(double x, int column);
    // Lists the point at chart column `column`, marked at x; false when the list is full.
    bool add_track_point(double x, int column, double wavelength);
    Grid* list(int index) const;
    void list_marks(Grid* grid, const std::vector<MarkRowTexts>& rows);
    void derivate(bool computed);
    // Redraws after a smoothing, or says why a smoothing of the active curve was refused.
    void smoothed(bool done);

    std::unique_ptr<OrgData> org_data_;
    DerivativePane derivative_;
    std::unique_ptr<SpectrumScan> scan_;
};

}  // namespace taviro

#pragma once
// frmTimescan, "Timescan-Fixed span": the chart of up to 20 overlaid curves over the span time
// with cross-hair, rubber band and tracked points, and the track, peak and valley lists under a
// tab strip.

#include "chart/chart_lists_window.h"

#include <array>
#include <optional>


namespace taviro {

class ChartPicture;
class Grid;
struct SharedState;

class frmTimescan : public ChartListsWindow {
    Q_OBJECT
public:
    // The window's load: empty curves, the empty chart over the span, the lists emptied.
    explicit frmTimescan(SharedState& state, QWidget* parent = nullptr);
    ~frmTimescan() override;

    void set_form_visible(bool flag_visible);
    void clear_tscan_array() override;
    void clear_form() override;
    void init() override;
    void init_data_area();

    // The run.
    void zero() override;
    void show_zero() override;
    void read() override;
    void show_data(double value) override;
    void draw_data(int now_num);
    void stop_now() override;
    void instrument_silent() override { stop_now(); }

    // The chart.
    void zoom_auto() override;
    void zoom_cursor() override;
    void zoom_data() override;

    // Peaks, valleys, smoothing and its undo.
    void search_peak() override;
    void search_valley() override;
    void smooth_data() override;
    void copy_org_data() override;
    void load_org_data(int16_t intDataset, int16_t intNum, double dblData) override;

    // Reports, quick prints and export.
    void print_report() override;
    void report_make(double zoom_factor) override;
    void ExportExcel() override;
    void QuickPrintGraph() override;
    void QuickPrintData() override;

    // Handlers, public so the tests act as the operator does.
    void lblValue_Click(int index) override;
    void fgdTrack_Click(int row);
    void list_row_click(int list, int row) override;  // only the track list's rows are chosen
    void tspData_Click(int tab) override;
    void picTimescan_MouseDown(Qt::MouseButton button, QPointF pos);
    void picTimescan_MouseMove(QPointF pos);
    void picTimescan_MouseUp(Qt::MouseButton button, QPointF pos);

    ChartPicture* picTimescan = nullptr;
    const std::array<std::array<double, 282>, 21>& org_data() const { return org_data_; }

    // The tab shown (0 track, 1 peak, 2 valley) and its grid.
    int16_t shown_frame = 0;
    Grid* shown_grid() const;

    // The least size at which each half holds its read-out or its tabs beside its Quick print.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build_controls();
    void scan_complete();
    // A tracked point at chart x and column of value w; false when the list is full.
    bool add_track_point(double x, int column, double w, double time, bool typed);
    // The cross-hair at chart x, its horizontal line on the value there (kept where there is none).
    void follow_crosshair(double x, std::optional<double> value);

    // The unprocessed copy of every curve: smoothing never touches it.
    std::array<std::array<double, 282>, 21> org_data_{};
};

}  // namespace taviro

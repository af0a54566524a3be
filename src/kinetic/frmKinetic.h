#pragma once
// frmKinetic, "Kinetic": the trace of the current sample on the chart with its cross-hair and
// read-out, and the track, sampled and output tables under a tab strip.

#include "chart/chart_lists_window.h"

namespace taviro {

class ChartPicture;
struct KineticReportInput;
class Grid;
struct SharedState;

class frmKinetic : public ChartListsWindow {
    Q_OBJECT
public:
    explicit frmKinetic(SharedState& state, QWidget* parent = nullptr);
    ~frmKinetic() override;


    // The run: the toolbar's Zero and Read, the reply dispatcher's readings.
    void zero() override;
    void read() override;
    void show_zero() override;
    void show_data(double value) override;
    // The trace segment that ends at point now_num (nothing for point 0).
    void draw_data(int now_num);

    // The display and the tables.
    void set_form_visible(bool flag_visible);
    void clear_form() override;
    void init() override;
    void init_data_area();
    void zoom_auto() override;
    void zoom_data() override;

    // The rate fit of the trace: sampled points and their table, the fit and its text, the line.
    void draw_cross(int divide);
    void calculate();
    void draw_linear_fit();

    // Reports, quick prints and export.
    void print_report() override;
    void report_make(double zoom_factor) override;
    void ExportExcel() override;
    void QuickPrintGraph() override;
    void QuickPrintData() override;

    // What the chart frame does to this window's controls.
    void reset_value_labels() override;

    // The least size that shows the chart and every table's columns whole.
    QSize minimumSizeHint() const override;

    // Handlers, public so tests act as the operator does.
    void picKinetic_MouseDown(Qt::MouseButton button, QPointF pos);
    void picKinetic_MouseMove(QPointF pos);
    void list_row_click(int list, int row) override;  // 0 track, 1 sampled (nothing), 2 output
    void tspData_Click(int tab) override;

    int16_t shown_frame = 0;

    ChartPicture* picKinetic = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build_controls();
    void finish_sample();
    void write_headers(Grid* grid, int index);
    int chart_top() const;
    int readout_height() const;
    // The width in pixels that shows every table's columns whole beside the chart.
    int tables_width() const;
    KineticReportInput report_input() const;

};

}  // namespace taviro

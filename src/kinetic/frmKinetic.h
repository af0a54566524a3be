#pragma once
// frmKinetic, "Kinetic": the trace of the current sample on the chart with its cross-hair and
// read-out, and the track, sampled and output tables under a tab strip.

#include "core/chart_frame.h"
#include "core/forms.h"
#include "core/report_texts.h"

#include <QWidget>
#include <array>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QTabBar;

namespace taviro {

class ChartPicture;
struct KineticReportInput;
class Grid;
struct SharedState;

class frmKinetic : public QWidget, public ResultWindow, public ChartFrameControls {
    Q_OBJECT
public:
    explicit frmKinetic(SharedState& state, QWidget* parent = nullptr);
    ~frmKinetic() override;

    QWidget* widget() override { return this; }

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
    void set_track(bool flag_visible) override;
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
    // The parameter dialog's report boxes; without it the stored report texts head the report.
    std::function<ReportTexts()> report_texts;

    // What the chart frame does to this window's controls.
    void reset_value_labels() override;
    void set_value_caption(const QString& caption) override;

    // Handlers, public so tests act as the operator does.
    void picKinetic_MouseDown(Qt::MouseButton button, QPointF pos);
    void picKinetic_MouseMove(QPointF pos);
    void list_row_click(int list, int row);  // 0 track, 1 sampled (nothing), 2 output
    void tspData_Click(int tab);             // 1..3

    int16_t shown_frame = 0;

    ChartPicture* picKinetic = nullptr;
    std::array<QLabel*, 2> lblValue{};
    QTabBar* tspData = nullptr;
    std::array<QFrame*, 3> Frame1{};
    Grid* fgdTrack = nullptr;
    Grid* fgdPeak = nullptr;
    Grid* fgdValley = nullptr;
    std::array<QPushButton*, 2> cmdQuickPrint{};

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build_controls();
    void finish_sample();
    void write_headers(Grid* grid, int index);
    void draw_empty_chart();
    int chart_top() const;
    int readout_height() const;
    // The opening width in pixels that shows every table's columns whole.
    int tables_width() const;
    KineticReportInput report_input() const;

    SharedState& state_;
};

}  // namespace taviro

#pragma once
// frmTimescan2, "Timescan-Fixed interval": the fixed-interval time scan's result window. The
// readings table fgdTrack is the only store of a run's readings; the paged chart, the reports
// and the export read them back from its text.

#include "chart/chart_window.h"

#include <array>
#include <cstdint>

class QFrame;
class QLabel;
class QPushButton;
class QTabBar;

namespace taviro {

class ChartPicture;
class Grid;
struct SharedState;

class frmTimescan2 : public ChartWindow {
    Q_OBJECT
public:
    // Form_Load: hidden table and chart (set_form_visible(true) shows them), empty table, the
    // empty frame of page 0.
    explicit frmTimescan2(SharedState& state, QWidget* parent = nullptr);
    ~frmTimescan2() override;

    // Run.
    void zero() override;
    void read() override;
    void show_zero() override;
    void show_data(double value) override;
    void stop_now() override;
    // The instrument fell silent mid-run: the run ends as Stop ends it, its readings stay.
    void instrument_silent() override;
    void clear_form() override;
    void init() override;
    void init_data_area();
    void set_form_visible(bool flag_visible);

    // Chart.
    void zoom_auto() override;
    void zoom_cursor() override {}
    void zoom_data() override;
    void draw_data(int32_t now_num);
    void draw_data_page(int32_t now_num);

    // Reports and export (timescan2_report.cpp).
    void print_report() override;
    void report_make(double zoom_factor) override;
    void QuickPrintGraph() override;
    void QuickPrintData() override;
    void ExportExcel() override;

    TextTableModel* result_table() override;

    // What the chart frame does to the read-out.

    // Handlers, public so the toolbar and tests act as the operator does.
    void cmdPage_Click(int index);  // 0 "Prev. screen", 1 "Next screen"
    void picTimescan_MouseMove(double x, double y);


    int32_t shown_page = 0;

    ChartPicture* picTimescan = nullptr;
    QTabBar* tspData = nullptr;
    std::array<QFrame*, 1> Frame1{};
    Grid* fgdTrack = nullptr;
    std::array<QPushButton*, 2> cmdPage{};
    std::array<QPushButton*, 2> cmdQuickPrint{};
    std::array<QLabel*, 1> lblValue{};

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build_controls();
    void redraw_page();
    // A zero or a run is under way: replies come on this window's route.
    void leave_route();
    ReportTexts current_report_texts() const;

    bool busy_ = false;  // from zero or read until show_zero or stop_now
};

}  // namespace taviro

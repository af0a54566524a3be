// The kinetics result window: set-up, zero, the run of one sample, the rate fit on the chart,
// cross-hair, track points, tables and layout.

#include "kinetic/frmKinetic.h"

#include "kinetic/kinetic_batch.h"
#include "kinetic/kinetic_calc.h"
#include "kinetic/kinetic_chart.h"
#include "kinetic/kinetic_report.h"
#include "kinetic/logging.h"

#include "chart/chart_display.h"
#include "chart/chart_lists_block.h"
#include "chart/chart_picture.h"
#include "chart/crosshair.h"
#include "chart/mark_lists.h"
#include "core/codes.h"
#include "core/format.h"
#include "core/helpers.h"
#include "core/link_helpers.h"
#include "core/main_form.h"
#include "core/palette_scaling.h"
#include "core/reading_conversion.h"
#include "core/shared_state.h"
#include "link/protocol.h"
#include "platform/frame_pacer.h"
#include "platform/grid.h"
#include "platform/param_dialog.h"
#include "platform/prompts.h"
#include "platform/window_units.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <algorithm>
#include <span>

namespace taviro {

namespace {

constexpr int kTableRows = 101;  // the header and 100 rows
constexpr int kRowsMax = kKineticOutputRowsMax;
// The chart picture, twips: the plot, its axis texts and the fit's result text below it.
constexpr int kPictureWidth = 5700;
constexpr int kPictureHeight = 6600;
constexpr int kPictureLeft = 75;
constexpr int kPictureTop = 300;

struct TableLayout {
    std::array<const char*, 5> headers;
    std::array<int, 5> widths;
    int cols;
};
const TableLayout kTables[3] = {
    {{"No.", "Time", "Org. Data", "Fit Data", nullptr}, {1500, 1000, 1000, 1000, 0}, 4},
    {{"No.", "Time", "Value", "Diff.", nullptr}, {1500, 1500, 1500, 1500, 0}, 4},
    // "1100.00nm" needs more than the other columns' width.
    {{"No.", "Lambda", "ABS0", "dABS/dT", "dC/dT"}, {1500, 1300, 1000, 1000, 1000}, 5},
};

}  // namespace

frmKinetic::frmKinetic(SharedState& state, QWidget* parent) : ChartListsWindow(state, parent)
{
    setWindowTitle("Kinetic");
    build_controls();
    // It opens whole and narrows as far as its layout holds, where the tab strip (W/2 - 75 by
    // H - 300 twips) keeps its pages' 200 by 500 twips of margins: in a smaller main window the
    // tables and their tabs scroll rather than lie out of reach.
    setMinimumSize(least_layout_size(this, 550, 800));
    resize(minimumSizeHint() + QSize(0, twips_to_px(this, 150)));

    set_form_visible(false);
    init();
    shown_frame = 0;
    init_data_area();
    // The tables start empty: a run kept past them would be saved, exported and printed
    // without being shown.
    clear_kinetic_run(state_);
    state_.kinetic_state.zoomed = true;
    set_track(false);
    picKinetic->move(twips_to_px(this, kPictureLeft), chart_top());
    picKinetic->set_picture_size(twips_to_px(this, kPictureWidth), twips_to_px(this, kPictureHeight));
    draw_empty_chart();
}

frmKinetic::~frmKinetic() = default;

void frmKinetic::build_controls()
{
    make_block({{"Track data", "Sampled data", "Output data"},
                {kTableRows, kTableRows, kTableRows},
                {kTables[0].cols, kTables[1].cols, kTables[2].cols}});
    picKinetic = block_->picture;
    connect(picKinetic, &ChartPicture::mouse_down, this, &frmKinetic::picKinetic_MouseDown);
    connect(picKinetic, &ChartPicture::mouse_move, this,
            [this](Qt::MouseButtons, QPointF pos) { picKinetic_MouseMove(pos); });
    // The second read-out is never written here.
    lblValue[1]->hide();
}

// ---- the display ---------------------------------------------------------------------------

void frmKinetic::set_form_visible(bool flag_visible)
{
    picKinetic->setVisible(flag_visible);
    tspData->setVisible(flag_visible);
    lblValue[0]->setVisible(flag_visible);
    Frame1[0]->setVisible(flag_visible);
    Frame1[1]->hide();
    Frame1[2]->hide();
}

void frmKinetic::init()
{
    KineticState& k = state_.kinetic_state;
    k.display_high = k.high_value;
    k.display_low = k.low_value;
}

void frmKinetic::write_headers(Grid* grid, int index)
{
    const TableLayout& t = kTables[index];
    grid->clear_texts();
    for (int c = 0; c < t.cols; ++c) {
        grid->set_col_width(c, t.widths[c]);
        grid->set_text(0, c, t.headers[c]);
    }
}

void frmKinetic::init_data_area()
{
    KineticState& k = state_.kinetic_state;
    k.track_row_count = 0;
    k.peak_row_count = 0;
    k.sample_count = 0;
    write_headers(fgdTrack, 0);
    write_headers(fgdPeak, 1);
    write_headers(fgdValley, 2);
}

void frmKinetic::clear_form()
{
    clear_kinetic_run(state_);
    if (state_.main_form)
        state_.main_form->toolbar_enable_function();
    init();
    init_data_area();
    draw_empty_chart();
}

void frmKinetic::reset_value_labels()
{
    // The read-out has a line of its own above the graph's Quick print, beside it its three
    // values do not fit; the line runs on up to the table's Quick print, so a window narrower
    // than its whole size still shows them.
    const int left = picKinetic->x();
    const int right = cmdQuickPrint[1]->x() - twips_to_px(this, 75);
    lblValue[0]->setGeometry(left, twips_to_px(this, 30), std::max(right - left, 1), readout_height());
    lblValue[1]->clear();
}

QSize frmKinetic::minimumSizeHint() const
{
    return {std::max(twips_to_px(this, 2 * (kPictureLeft + kPictureWidth + 150)), tables_width()),
            chart_top() + twips_to_px(this, kPictureHeight)};
}

int frmKinetic::readout_height() const
{
    return lblValue[0]->fontMetrics().height() + 2;
}

int frmKinetic::chart_top() const
{
    // The read-out's line, then the graph's Quick print.
    return std::max(twips_to_px(this, kPictureTop), twips_to_px(this, 30) + readout_height() + cmdQuickPrint[0]->height());
}

int frmKinetic::tables_width() const
{
    // The widest table's columns whole beside the chart: the tables take the right half less
    // 275 twips of margins, and a vertical scroll bar and the frame take their share of it.
    int widest = 0;
    for (const TableLayout& t : kTables) {
        int twips = 0;
        for (int c = 0; c < t.cols; ++c)
            twips += t.widths[std::size_t(c)];
        widest = std::max(widest, twips);
    }
    return 2 * (fgdTrack->view_width(twips_to_px(this, widest)) + twips_to_px(this, 275));
}

void frmKinetic::zoom_auto()
{
    KineticState& k = state_.kinetic_state;
    k.zoomed = true;
    // Every measured point counts, the lead-in and lead-out too; the values are ABS.
    if (measured_points(k) < 1)
        return;
    const ValueRange range = auto_value_range(std::span<const double>(k.org_data).first(size_t(measured_points(k))), 0);
    k.display_high = range.high;
    k.display_low = range.low;
}

void frmKinetic::zoom_data()
{
    draw_chart_frame(state_, picKinetic->canvas(), this);
    draw_trace(state_, picKinetic->canvas());
    // A sample stopped or cut short has no analysis: its sampled points were never measured.
    if (trace_whole(state_.kinetic_state)) {
        draw_cross(state_.kinetic_state.sampling_number);
        calculate();
        draw_linear_fit();
    }
    picKinetic->refresh();
}

// ---- the rate fit --------------------------------------------------------------------------

void frmKinetic::draw_cross(int divide)
{
    const std::vector<SampledPoint> points = store_sampled_points(state_, divide);
    write_headers(fgdPeak, 1);
    for (size_t i = 0; i < points.size(); ++i) {
        const QStringList cells = sampled_row_texts(int(i) + 1, points[i], i > 0 ? &points[i - 1] : nullptr);
        for (int c = 0; c < cells.size(); ++c)
            fgdPeak->set_text(int(i) + 1, c, cells[c]);
    }
    draw_sampled_marks(state_, picKinetic->canvas());
    picKinetic->refresh();
}

void frmKinetic::calculate()
{
    calculate_rate_fit(state_.kinetic_state);
    draw_fit_text(state_.kinetic_state, picKinetic->canvas());
    picKinetic->refresh();
}

void frmKinetic::draw_linear_fit()
{
    fill_fit_data(state_.kinetic_state);
    draw_fit_line(state_, picKinetic->canvas());
    picKinetic->refresh();
}

// ---- the run -------------------------------------------------------------------------------

void frmKinetic::zero()
{
    KineticState& k = state_.kinetic_state;
    k.zero_done = false;
    set_target_wavelength(state_, val(k.wavelength_text));
    if (restart_link(state_) && state_.main_form)
        state_.main_form->send_message(CMD_GOTO_ZERO);
    if (state_.main_form)
        state_.main_form->set_panel_text(2, "0.000A");
    set_crosshair_visible(*picKinetic, false);
    picKinetic->refresh();
}

void frmKinetic::show_zero()
{
    KineticState& k = state_.kinetic_state;
    if (!k.zero_done) {
        k.zero_done = true;
        if (state_.main_form)
            state_.main_form->toolbar_enable_function();
    }
    state_.reply_route = ROUTE_MAIN;
}

void frmKinetic::read()
{
    KineticState& k = state_.kinetic_state;
    // The registration asked before the Read began: a full output table was emptied or the Read
    // refused.
    if (k.sample_count >= kRowsMax) {
        state_.reply_route = ROUTE_MAIN;
        return;
    }
    if (state_.main_form)
        state_.main_form->toolbar_enable_stop();
    ++k.run_count;
    init();
    k.track_row_count = 0;
    k.peak_row_count = 0;
    write_headers(fgdTrack, 0);
    write_headers(fgdPeak, 1);
    draw_empty_chart();
    // A batch load sets the times without the dialog's OK.
    set_run_times(k);
    set_target_wavelength(state_, val(k.wavelength_text));
    k.point_index = 0;
    k.tick_count = 0;
    // The trace holds what this read measures; the last read's points beyond it are not its own.
    k.trace_points = 0;
    if (restart_link(state_) && state_.main_form)
        state_.main_form->send_message(CMD_GOTO_READ);
    set_crosshair_visible(*picKinetic, false);
    picKinetic->refresh();
}

void frmKinetic::show_data(double value)
{
    KineticState& k = state_.kinetic_state;
    if (sample_complete(k.point_index))
        return;
    const ReadingConversion r = convert_at_target(state_, int32_t(value), k.transmittance);
    k.signal = r.signal;
    k.transmittance = r.transmittance;
    k.absorbance = r.absorbance;
    k.org_data[k.point_index] = k.absorbance;
    k.trace_points = int16_t(k.point_index + 1);
    if (point_drawn(k.lag_time, k.rate_time, k.point_index))
        draw_data(k.point_index);
    ++k.point_index;
    k.point_time = point_time_after_delay(k.lag_time, k.rate_time, k.point_index);
    if (state_.main_form) {
        state_.main_form->set_panel_text(1, format_number(k.point_time, "###0.0sec"));
        state_.main_form->set_panel_text(2, format_number(k.absorbance, "#0.000") + "A");
    }
    if (sample_complete(k.point_index))
        finish_sample();
}

void frmKinetic::draw_data(int now_num)
{
    // The segment joins x 59 + n to 60 + n: only that strip, two columns wider each side, paints.
    draw_trace_segment(state_, picKinetic->canvas(), now_num);
    picKinetic->refresh(QRect(kPlotLeft - 3 + now_num, 0, 5, picKinetic->height()));
}

void frmKinetic::finish_sample()
{
    KineticState& k = state_.kinetic_state;
    if (state_.main_form) {
        state_.main_form->set_panel_text(6, "OK");
        state_.main_form->toolbar_enable_end_of_run();
        state_.main_form->set_panel_text(1, format_number(val(k.wavelength_text), "###0nm"));
    }
    // The zoom redraws the chart with the sampled points and the fit.
    if (k.auto_zoom == 1) {
        zoom_auto();
        zoom_data();
    } else {
        draw_cross(k.sampling_number);
        calculate();
        draw_linear_fit();
    }
    // Past 100 samples the table has no row; read asks before it gets there.
    if (k.sample_count < kRowsMax) {
        const QStringList cells = output_row_texts(k.sample_count + 1, k);
        for (int c = 0; c < cells.size(); ++c)
            fgdValley->set_text(k.sample_count + 1, c, cells[c]);
        state_.valley_rows[k.sample_count].selected = true;
        ++k.sample_count;
    }
    state_.reply_route = ROUTE_MAIN;
    set_track(true);
}

// ---- mouse, tables, tabs -------------------------------------------------------------------

void frmKinetic::picKinetic_MouseMove(QPointF pos)
{
    if (!follows_mouse(pos))
        return;
    const double x = pos.x();
    KineticState& k = state_.kinetic_state;
    const int c = column_at_x(x);
    const std::optional<double> measured = measured_at(k, c);
    auto& lines = picKinetic->linTrack;
    // Past the end of a trace cut short there is no value to follow: the line keeps its row.
    const int row = measured ? GetPixelY(state_, *measured, k.display_high, k.display_low) : lines[1].line.y1();
    if (!lines[0].visible) {
        // Hidden: the line follows for when it shows again, but nothing on screen changes.
        lines[1].line = QLine(lines[1].line.x1(), row, lines[1].line.x2(), row);
        return;
    }
    const QLine before[2] = {lines[0].line, lines[1].line};
    move_crosshair(*picKinetic, x, row, false);
    k.point_time = kinetic_time_at_x(k, x);
    // Follows the mouse: 20 paints a second are enough to read.
    pace_readout(lblValue[0], "Time= " + format_number(k.point_time, "###0.0sec  ") + "Org. Data= " +
                                  format_or_blank(measured, "#0.000") + "  " + "Fit Data= " +
                                  format_or_blank(fitted_at(k, c), "#0.000"));
    if (lines[0].line != before[0] || lines[1].line != before[1])
        picKinetic->refresh();
}

void frmKinetic::picKinetic_MouseDown(Qt::MouseButton button, QPointF pos)
{
    if (state_.measuring || button != Qt::RightButton)
        return;
    const double x = pos.x();
    // Outside the plot's columns, or past the end of a trace cut short, there is no point to track.
    if (x < kPlotLeft || x > kPlotRight)
        return;
    KineticState& k = state_.kinetic_state;
    const int c = column_at_x(x);
    const std::optional<double> measured = measured_at(k, c);
    if (!measured)
        return;
    if (k.track_row_count >= kRowsMax) {
        if (!ask_restart_from_one())
            return;
        k.track_row_count = 0;
        write_headers(fgdTrack, 0);
        zoom_data();
    }
    const int n = k.track_row_count + 1;
    fgdTrack->set_text(n, 0, row_number_text(n, true));
    k.point_time = kinetic_time_at_x(k, x);
    fgdTrack->set_text(n, 1, format_number(k.point_time, "#0.0sec"));
    fgdTrack->set_text(n, 2, format_number(*measured, "#0.000") + "A");
    // A trace cut short has no fit: its cell stays empty.
    const std::optional<double> fitted = fitted_at(k, c);
    fgdTrack->set_text(n, 3, fitted ? format_number(*fitted, "#0.000") + "A" : QString());
    const int y = GetPixelY(state_, *measured, k.display_high, k.display_low);
    draw_track_mark(picKinetic->canvas(), x, y);
    state_.track_rows[n - 1] = {true, int16_t(c), int16_t(y)};
    k.track_row_count = int16_t(std::min(n, kRowsMax));
    picKinetic->refresh();
}

void frmKinetic::list_row_click(int list, int row)
{
    KineticState& k = state_.kinetic_state;
    if (list == 0)
        toggle_mark_row(*fgdTrack, state_.track_rows.data(), k.track_row_count, row);
    else if (list == 2)
        toggle_mark_row(*fgdValley, state_.valley_rows.data(), k.sample_count, row);
}

void frmKinetic::tspData_Click(int tab)
{
    const int16_t before = shown_frame;
    switch_page(Frame1, shown_frame, tab - 1);
    if (shown_frame != before)
        tspData->setCurrentIndex(tab - 1);
}

// ---- the window ----------------------------------------------------------------------------

void frmKinetic::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isMinimized() || (state_.main_form && state_.main_form->widget() && state_.main_form->widget()->isMinimized()))
        return;
    auto px = [this](double twips) { return twips_to_px(this, twips); };
    const double W = px_to_twips(this, width());
    const double H = px_to_twips(this, height());
    // The picture takes the left half below its read-out and Quick print; its drawing keeps its place.
    const int top = chart_top();
    picKinetic->place(QRect(px(kPictureLeft), top, std::max(px(W / 2 - 150), 1), std::max(px(H) - top, 1)));
    // The tabs start under the read-out's line and the table's Quick print where a font makes
    // them taller than 300 twips.
    const int tab_top = std::max({px(300), px(30) + readout_height(), cmdQuickPrint[1]->height()});
    const QRect tab(px(W / 2), tab_top, std::max(px(W / 2 - 75), 1), std::max(px(H) - tab_top, 1));
    tspData->setGeometry(tab.left(), tab.top(), tab.width(), tspData->sizeHint().height());
    const int frame_top = tab.top() + std::max(px(400), tspData->sizeHint().height() + 1);
    for (QFrame* f : Frame1)
        f->setGeometry(tab.left() + px(100), frame_top, std::max(tab.width() - px(200), 1),
                       std::max(tab.bottom() - px(100) - frame_top, 1));
    for (Grid* g : {fgdTrack, fgdPeak, fgdValley})
        g->setGeometry(0, 0, g->parentWidget()->width(), g->parentWidget()->height());
    cmdQuickPrint[0]->move(picKinetic->geometry().right() + 1 - px(75) - cmdQuickPrint[0]->width(),
                           top - cmdQuickPrint[0]->height());
    cmdQuickPrint[1]->move(tab.left() + tab.width() - px(75) - cmdQuickPrint[1]->width(), 0);
    reset_value_labels();
}

void frmKinetic::closeEvent(QCloseEvent* event)
{
    state_.current_function = FUNC_IDLE;
    // A zero or a sample in progress ends: later readings go to the main window.
    if (state_.reply_route == ROUTE_KINETIC) {
        state_.reply_route = ROUTE_MAIN;
        if (state_.main_form)
            state_.main_form->toolbar_enable_function();
    }
    event->accept();
}

// ---- reports, quick prints, export ---------------------------------------------------------

KineticReportInput frmKinetic::report_input() const
{
    KineticReportInput input;
    input.header = report_texts ? report_texts() : state_.kinetic_state.report_text;
    input.track = &fgdTrack->table();
    input.peak = &fgdPeak->table();
    input.valley = &fgdValley->table();
    return input;
}

void frmKinetic::print_report()
{
    kinetic_print_report(state_, report_input());
}

void frmKinetic::report_make(double zoom_factor)
{
    kinetic_report_make(state_, float(zoom_factor), report_input());
}

void frmKinetic::ExportExcel()
{
    ExportOptions options;  // a blank name ends the export silently
    options.main_form = state_.main_form;
    export_sheets(kinetic_sheets(state_, report_input()), options);
}

void frmKinetic::QuickPrintGraph()
{
    kinetic_quick_print_graph(state_);
}

void frmKinetic::QuickPrintData()
{
    kinetic_quick_print_data(state_, report_input(), shown_frame + 1);
}

}  // namespace taviro

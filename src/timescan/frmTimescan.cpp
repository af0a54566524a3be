// frmTimescan, the fixed-span time scan's result window.

#include "frmTimescan.h"

#include "timescan_calc.h"
#include "timescan_display.h"
#include "timescan_report.h"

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
#include "core/shared_state.h"
#include "link/protocol.h"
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

namespace taviro {
namespace {

// Measures absorbance or transmittance over a fixed time into one of twenty curve slots, draws the
// curves on the left half of the window and lists tracked points, peaks and valleys on the right.
// read opens a slot and asks for readings, show_data stores and draws them one at a time, and
// scan_complete or stop_now ends the run. The curves, display range and mark counts live in the
// shared time scan record; the window itself keeps an unsmoothed copy in org_data_. reply_route
// tells whose readings they are, so every ending sets it back to ROUTE_MAIN. zoom_data redraws the
// chart from the record and empties the lists.
constexpr int kTrackRowsMax = 100;
// The least inner size the layout holds, twips: the tab strip (W/2 - 75 by H - 300) keeps its
// pages' 200 by 500 twips of margins.
constexpr double kLeastWidth = 550;
constexpr double kLeastHeight = 800;
// Heading of the horizontal quantity, handed over wherever the lists are emptied or filled so that
// they agree.
const QString kListX = QStringLiteral("Time");

}  // namespace

// build_controls comes first because the size hint, clear_form and the picture geometry all reach
// into the controls it creates.
frmTimescan::frmTimescan(SharedState& state, QWidget* parent) : ChartListsWindow(state, parent)
{
    setWindowTitle("Timescan-Fixed span");
    build_controls();
    // Narrower than its whole size the lists and their tabs scroll, down to where the layout holds.
    setMinimumSize(least_layout_size(this, kLeastWidth, kLeastHeight));
    // Opens at 780 by 440 pixels, or larger where the font makes the size hint exceed that.
    resize(std::max(780, minimumSizeHint().width()), std::max(440, minimumSizeHint().height()));

    // Chart, tabs and lists stay hidden until set_form_visible is called with true.
    set_form_visible(false);
    clear_form();
    init();
    shown_frame = 0;
    init_data_area();
    state_.timescan_state.zoomed = false;
    set_track(false);
    picTimescan->setGeometry(twips_to_px(this, 75), block_->chart_top(), twips_to_px(this, 5700),
                             twips_to_px(this, 5700));
    // At 15 twips to the pixel 5700 twips are 380 pixels, which holds the plot area, x 60 to 340
    // and y 20 to 300, with a margin around it.
    picTimescan->set_picture_size(twips_to_px(this, 5700), twips_to_px(this, 5700));
    draw_empty_chart();
}

// resizeEvent gives the chart and the lists half the width each, so the wider need of the two is
// doubled. With a readout of 220 pixels, tabs of 250 and a button of 80, a half is 330 pixels plus
// 400 twips.
QSize frmTimescan::minimumSizeHint() const
{
    const int readout = lblValue[0]->fontMetrics().horizontalAdvance(QStringLiteral("Time= 9999.00sec  Data= -0.3000"));
    const int half = std::max(readout, tspData->sizeHint().width()) + cmdQuickPrint[0]->width() + twips_to_px(this, 400);
    return {2 * half, block_->chart_top() + twips_to_px(this, 3000)};
}

// Serves a window deleted without a close event; after closeEvent the route is already ROUTE_MAIN
// and nothing is left to do.
frmTimescan::~frmTimescan()
{
    // Unloaded during a zero or a run: later readings go to the main window's display.
    if (state_.reply_route == ROUTE_TIMESCAN) {
        state_.reply_route = ROUTE_MAIN;
        state_.timescan_state.zero_done = true;
    }
}

void frmTimescan::build_controls()
{
    // The track list has 101 rows: row 0 and the 100 marks that add_track_point writes from row 1
    // on. It has to keep pace with kTrackRowsMax.
    make_block({{"Track data", "Peak data", "Valley data"}, {101, 282, 282}, {3, 3, 3}, false, true});
    picTimescan = block_->picture;
    connect(picTimescan, &ChartPicture::mouse_down, this, &frmTimescan::picTimescan_MouseDown);
    connect(picTimescan, &ChartPicture::mouse_move, this,
            [this](Qt::MouseButtons, QPointF pos) { picTimescan_MouseMove(pos); });
    connect(picTimescan, &ChartPicture::mouse_up, this, &frmTimescan::picTimescan_MouseUp);
}

// ---- the window ----------------------------------------------------------------------------

void frmTimescan::set_form_visible(bool flag_visible)
{
    picTimescan->setVisible(flag_visible);
    tspData->setVisible(flag_visible);
    Frame1[0]->setVisible(flag_visible);
    // The other two pages hide whatever the flag says, because resizeEvent puts all three frames
    // in the same rectangle.
    Frame1[1]->hide();
    Frame1[2]->hide();
}

// Slots count from 1 to 20. Each has 281 columns, one for every pixel from x 60 to x 340. The
// unsmoothed copy is cleared too, so copy_org_data cannot bring back an old curve.
void frmTimescan::clear_tscan_array()
{
    TimescanState& t = state_.timescan_state;
    for (int c = 1; c <= 20; ++c) {
        std::fill_n(t.curve_data[size_t(c)].begin(), 281, 0.0);
        std::fill_n(org_data_[size_t(c)].begin(), 281, 0.0);
    }
    std::fill_n(t.work_curve.begin(), 281, 0.0);
    t.work_columns = 0;
}

// Drops all curves and marks and draws the empty chart last, once the record is clean. It also
// sets the toolbar for an idle function, which is why read switches Stop on again after calling
// it.
void frmTimescan::clear_form()
{
    if (state_.main_form)
        state_.main_form->toolbar_enable_function();
    clear_mark_list(*fgdTrack, kListX);
    state_.timescan_state.curve_count = 0;
    clear_tscan_array();
    init_data_area();
    init();
    draw_empty_chart();
}

void frmTimescan::init()
{
    init_timescan_display(state_.timescan_state);
}

void frmTimescan::init_data_area()
{
    empty_lists(state_.timescan_state, kListX);
}

// Follows the page order of the tabs: 0 track, 1 peak, anything else valley.
Grid* frmTimescan::shown_grid() const
{
    return shown_frame == 0 ? fgdTrack : shown_frame == 1 ? fgdPeak : fgdValley;
}

// Tabs count from 1 and frames from 0, so tab 2 shows Frame1[1].
void frmTimescan::tspData_Click(int tab)
{
    switch_page(Frame1, shown_frame, tab - 1);
}

void frmTimescan::fgdTrack_Click(int row)
{
    toggle_mark_row(*fgdTrack, state_.track_rows.data(), state_.timescan_state.track_row_count, row);
}

// Clicks in the peak and valley lists, 1 and 2, do nothing; only tracked points can be toggled.
void frmTimescan::list_row_click(int list, int row)
{
    if (list == 0)
        fgdTrack_Click(row);
}

// Splits the window in two: chart on the left, tabs and lists on the right. Positions are computed
// in twips and turned into pixels one by one.
void frmTimescan::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QWidget* main = state_.main_form ? state_.main_form->widget() : nullptr;
    // A minimized window has no useful size, so the last layout is kept until it is restored.
    if (isMinimized() || (main && main->isMinimized()))
        return;
    auto px = [this](double twips) { return twips_to_px(this, twips); };
    const double W = px_to_twips(this, width());
    const double H = px_to_twips(this, height());
    // Sizes below the margins are not laid out.
    if (W < kLeastWidth || H < kLeastHeight)
        return;
    const int top = block_->chart_top();
    // For a width of 11700 twips the chart runs from 75 to 5775 and the right half starts at 5850,
    // which leaves a gap of 75. The height is kept at one pixel or more.
    picTimescan->place(QRect(px(75), top, px(W / 2 - 150), std::max(px(H) - top, 1)));
    const QRect tab(px(W / 2), top, px(W / 2 - 75), std::max(px(H) - top, 1));
    // The tabs end where the table's Quick print begins, so the button covers no tab.
    const int tabs_width = std::min(tab.width() - cmdQuickPrint[1]->width() - px(75), tspData->sizeHint().width());
    // The tab strip is at most 400 twips high, because the pages begin 400 twips below its top.
    tspData->setGeometry(tab.left(), tab.top(), std::max(tabs_width, 1), std::min(tspData->sizeHint().height(), px(400)));
    for (QFrame* f : Frame1)
        f->setGeometry(tab.left() + px(100), tab.top() + px(400), tab.width() - px(200), std::max(tab.height() - px(500), 1));
    for (Grid* g : {fgdTrack, fgdPeak, fgdValley})
        g->setGeometry(0, 0, g->parentWidget()->width(), g->parentWidget()->height());
    // Lines the button up with the chart's right edge, W/2 - 75, and 30 twips above it; the limit
    // of 0 keeps it inside the window when there is little room on top.
    cmdQuickPrint[0]->move(px(W / 2 - 75) - cmdQuickPrint[0]->width(), std::max(top - cmdQuickPrint[0]->height() - px(30), 0));
    cmdQuickPrint[1]->move(px(W - 75) - cmdQuickPrint[1]->width(), top);
    reset_value_labels();
}

void frmTimescan::closeEvent(QCloseEvent* event)
{
    // A zero or a run still waiting for readings ends with the window.
    if (state_.reply_route == ROUTE_TIMESCAN) {
        state_.reply_route = ROUTE_MAIN;
        state_.timescan_state.zero_done = true;
        if (state_.main_form)
            state_.main_form->toolbar_enable_function();
    }
    // Set on every close, run or no run, so a caller that closes this window to open another
    // function must set current_function afterwards.
    state_.current_function = FUNC_IDLE;
    event->accept();
}

// ---- the run -------------------------------------------------------------------------------

void frmTimescan::zero()
{
    TimescanState& t = state_.timescan_state;
    // Stays false until show_zero reports the zero finished.
    t.zero_done = false;
    t.tick_count = 0;
    // The wavelength is set before the zero is requested, so that the zero is taken where the scan
    // will measure. read keeps the same order.
    go_to_wavelength(state_, t.wavelength_text);
    // Without a restarted link no command goes out, but the state is already set to waiting.
    if (restart_link(state_) && state_.main_form)
        state_.main_form->send_message(CMD_GOTO_ZERO);
    set_crosshair_visible(*picTimescan, false);
    picTimescan->refresh();
    if (state_.main_form)
        state_.main_form->set_panel_text(2, "0.000A");
}

// The first call after zero marks it done and frees the toolbar; a further call finds zero_done
// set and only restores the route and the crosshair.
void frmTimescan::show_zero()
{
    TimescanState& t = state_.timescan_state;
    if (!t.zero_done) {
        t.zero_done = true;
        if (state_.main_form)
            state_.main_form->toolbar_enable_function();
    }
    state_.reply_route = ROUTE_MAIN;
    set_crosshair_visible(*picTimescan, true);
    picTimescan->refresh();
}

void frmTimescan::read()
{
    TimescanState& t = state_.timescan_state;
    if (state_.main_form)
        state_.main_form->toolbar_enable_stop();
    set_crosshair_visible(*picTimescan, false);
    // zoom_data empties the lists; the second init drops the zoom arithmetic's rounding.
    init();
    zoom_cursor();
    zoom_data();
    t.zoomed = false;
    init();
    // With all 20 slots used, a new run drops every curve and starts over in slot 1.
    if (t.curve_count >= 20) {
        clear_form();
        if (state_.main_form)
            state_.main_form->toolbar_enable_stop();
    }
    // State 2 marks the newest curve. The previous one goes back to 1 before the new slot gets its
    // 2, while a curve in any other state keeps it.
    for (int c = 1; c <= t.curve_count; ++c) {
        if (t.curve_state[size_t(c)] == 2)
            t.curve_state[size_t(c)] = 1;
    }
    // Raised before use because slots count from 1: the first run after clearing goes to slot 1.
    ++t.curve_count;
    t.curve_state[size_t(t.curve_count)] = 2;
    // The new curve holds what this run measures, nothing of what the slot held before, and
    // work_curve holds none of it yet.
    t.curve_points[size_t(t.curve_count)] = 0;
    t.work_columns = 0;
    go_to_wavelength(state_, t.wavelength_text);
    t.point_index = 0;
    t.tick_count = 0;
    if (restart_link(state_) && state_.main_form)
        state_.main_form->send_message(CMD_GOTO_READ);
}

// Handles one reading: take_span_point works out the point, its value and the panel texts, then
// the value is copied to org_data_, drawn and shown. The end of the run comes last, because
// scan_complete may redraw the whole chart.
void frmTimescan::show_data(double value)
{
    TimescanState& t = state_.timescan_state;
    const SpanPoint p = take_span_point(state_, int32_t(value));
    // Only points inside the curve's columns and slots 1 to 20 are copied; others would fall
    // outside the arrays.
    if (t.curve_count >= 1 && t.curve_count <= 20 && p.point >= 0 && p.point <= kSpanLastPoint)
        org_data_[size_t(t.curve_count)][size_t(p.point)] = p.value;
    draw_data(p.point);
    if (state_.main_form) {
        state_.main_form->set_panel_text(1, p.panel1);
        state_.main_form->set_panel_text(2, p.panel2);
    }
    if (p.run_complete)
        scan_complete();
}

void frmTimescan::draw_data(int now_num)
{
    // The segment joins x 59 + n to 60 + n: only that strip, two columns wider each side, paints.
    draw_span_point(state_, picTimescan->canvas(), now_num);
    picTimescan->refresh(QRect(kPlotLeft - 3 + now_num, 0, 5, picTimescan->height()));
}

void frmTimescan::scan_complete()
{
    TimescanState& t = state_.timescan_state;
    // active_curve counts from 0 while slots count from 1: after the third run it is 2, and
    // smooth_data adds the 1 back.
    t.active_curve = int16_t(t.curve_count - 1);
    if (state_.main_form) {
        state_.main_form->set_panel_text(6, "OK");
        state_.main_form->toolbar_enable_end_of_run();
        state_.main_form->set_panel_text(1, wavelength_panel_text(t.wavelength_text));
    }
    // zoom_auto only sets the display range; zoom_data is needed to draw it.
    if (t.auto_zoom == 1) {
        zoom_auto();
        zoom_data();
    }
    state_.reply_route = ROUTE_MAIN;
    set_track(true);
}

// Ends the run early. The curve count is not lowered, so the points measured so far remain as a
// curve of their own.
void frmTimescan::stop_now()
{
    TimescanState& t = state_.timescan_state;
    state_.reply_route = ROUTE_MAIN;
    t.point_index = 0;
    t.tick_count = 0;
    if (state_.main_form)
        state_.main_form->toolbar_enable_end_of_run();
    set_track(true);
}

// ---- the chart -----------------------------------------------------------------------------

void frmTimescan::zoom_auto()
{
    timescan_zoom_auto(state_.timescan_state);
}

void frmTimescan::zoom_cursor()
{
    timescan_zoom_cursor(state_.timescan_state);
}

void frmTimescan::zoom_data()
{
    TimescanState& t = state_.timescan_state;
    // Derived from start and stop, so it has to be renewed before drawing whenever they change: 20
    // to 50 gives a span of 30.
    t.display_span = t.display_stop - t.display_start;
    // The frame is drawn before the curves so that it does not cover them.
    draw_chart_frame(state_, picTimescan->canvas(), this);
    draw_span_curves(state_, picTimescan->canvas());
    // The listed marks belong to the former view, with pixel rows that no longer fit, so the lists
    // are emptied with each redraw.
    init_data_area();
    picTimescan->refresh();
}

void frmTimescan::follow_crosshair(double x, std::optional<double> value)
{
    const TimescanState& t = state_.timescan_state;
    // Where the column holds no value the horizontal line keeps its row.
    const int row = value ? GetPixelY(state_, *value, t.display_high, t.display_low)
                          : picTimescan->linTrack[1].line.y1();
    move_crosshair(*picTimescan, x, row, false);
    picTimescan->refresh();
}

// Adds one mark to the list, the chart and track_rows together. Mark n stands in grid row n and in
// track_rows[n - 1], so the first is row 1 and entry 0. A full list adds nothing and returns
// false.
bool frmTimescan::add_track_point(double x, int column, double w, double time, bool typed)
{
    TimescanState& t = state_.timescan_state;
    if (t.track_row_count >= kTrackRowsMax)
        return false;
    const int n = t.track_row_count + 1;
    fgdTrack->set_text(n, 0, row_number_text(n, true));
    fgdTrack->set_text(n, 1, span_track_time_text(time, typed));
    fgdTrack->set_text(n, 2, span_track_value_text(t.measure_mode, w, typed));
    const int y = GetPixelY(state_, w, t.display_high, t.display_low);
    draw_track_mark(picTimescan->canvas(), x, y);
    // The stored y is a pixel row at the present display range, so it holds only until the range
    // changes.
    state_.track_rows[size_t(n - 1)] = {true, int16_t(column), int16_t(y)};
    t.track_row_count = int16_t(n);
    picTimescan->refresh();
    return true;
}

// The question at 100 tracked points: false when the operator keeps them. OK empties the lists
// and redraws the view as it stands.
static bool restart_tracks(SharedState& state, frmTimescan& window)
{
    TimescanState& t = state.timescan_state;
    if (t.track_row_count < kTrackRowsMax)
        return true;
    if (!ask_restart_from_one()) {
        t.track_row_count = kTrackRowsMax;
        return false;
    }
    t.track_row_count = 0;
    clear_mark_list(*window.fgdTrack, kListX);
    window.zoom_data();
    return true;
}

void frmTimescan::picTimescan_MouseDown(Qt::MouseButton button, QPointF pos)
{
    // While a measurement runs the chart takes no clicks, so neither a zoom band nor a mark can
    // start.
    if (state_.measuring)
        return;
    TimescanState& t = state_.timescan_state;
    // A click beside the plot counts as one on its edge: x 20 becomes 60 and x 400 becomes 340.
    const double x = std::clamp(pos.x(), 60.0, 340.0);
    const double y = std::clamp(pos.y(), 20.0, 300.0);
    if (button == Qt::LeftButton) {
        start_zoom_band(*picTimescan, t, x, y);
        const QString text = span_band_text(t, true, span_time_at_x(t, x), span_value_at_y(t, y));
        if (!text.isEmpty())
            lblValue[0]->setText(text);
        picTimescan->refresh();
        return;
    }
    if (button != Qt::RightButton)
        return;
    // Past the end of a curve cut short there is no point to track.
    const int c = column_at_x(x);
    const std::optional<double> w = span_value_at_column(t, c);
    // The value is tested first, so the question about a full list is not asked for a click that
    // could not add a mark.
    if (!w || !restart_tracks(state_, *this))
        return;
    add_track_point(x, c, *w, span_time_at_x(t, x), false);
}

void frmTimescan::picTimescan_MouseMove(QPointF pos)
{
    if (!follows_mouse(pos))
        return;
    const double x = pos.x();
    const double y = pos.y();
    TimescanState& t = state_.timescan_state;
    const double time = span_time_at_x(t, x);
    // While the zoom band is open the second label follows its moving corner and the first keeps
    // the starting one; returning here also leaves the crosshair still.
    if (picTimescan->shpZoom_visible) {
        if (drag_zoom_band(*picTimescan, t, x, y))
            picTimescan->refresh();
        const QString text = span_band_text(t, false, time, span_value_at_y(t, y));
        if (!text.isEmpty())
            lblValue[1]->setText(text);
        return;
    }
    const std::optional<double> w = span_value_at_column(t, column_at_x(x));
    follow_crosshair(x, w);
    const QString text = span_cursor_text(t, time, w);
    if (!text.isEmpty())
        lblValue[0]->setText(text);
}

void frmTimescan::picTimescan_MouseUp(Qt::MouseButton button, QPointF pos)
{
    release_zoom_band(state_.timescan_state, button, pos);
}

// Tracks a point by typed time instead of by right click. The question about a full list comes
// before the input box, so nothing is typed in vain.
void frmTimescan::lblValue_Click(int)
{
    TimescanState& t = state_.timescan_state;
    if (!restart_tracks(state_, *this))
        return;
    const std::optional<QString> answer = prompts().input_box("Input the time(sec):\nExample:35.0", QString());
    double time = 0;
    const bool number = answer && parse_number(*answer, &time);
    // Cancelling, text that is no number, a time without a chart position and a column without a
    // value all leave w empty, and so end in the same message.
    const std::optional<int> x = number ? span_x_of_time(t, time) : std::nullopt;
    // A time past the end of a curve cut short has no value to track.
    const std::optional<double> w = x ? span_value_at_column(t, *x - kPlotLeft) : std::nullopt;
    if (!w) {
        prompts().message("Invalid input!", "Warning", PromptIcon::Critical);
        return;
    }
    follow_crosshair(*x, w);
    const QString text = span_typed_text(t, time, *w);
    if (!text.isEmpty())
        lblValue[0]->setText(text);
    // The chart x less kPlotLeft gives the curve column, the same one the value was read from
    // above.
    add_track_point(*x, *x - kPlotLeft, *w, time, true);
}

// ---- peaks, valleys and smoothing ------------------------------------------------------------

void frmTimescan::search_peak()
{
    TimescanState& t = state_.timescan_state;
    // search_marks draws on the canvas and gets the shared peak rows and their count; its result
    // fills the list. The refresh afterwards brings the drawn marks to the screen.
    fill_mark_list(*fgdPeak, search_marks(state_, picTimescan->canvas(), MarkKind::Peak, span_mark_search(t),
                                          state_.peak_rows, t.peak_row_count), kListX);
    picTimescan->refresh();
}

void frmTimescan::search_valley()
{
    TimescanState& t = state_.timescan_state;
    fill_mark_list(*fgdValley, search_marks(state_, picTimescan->canvas(), MarkKind::Valley, span_mark_search(t),
                                            state_.valley_rows, t.valley_row_count), kListX);
    picTimescan->refresh();
}

// Smooths the active curve in place, so a second call smooths the smoothed data again. org_data_
// is untouched, which lets copy_org_data restore the measured values.
void frmTimescan::smooth_data()
{
    TimescanState& t = state_.timescan_state;
    const int c = t.active_curve + 1;
    if (c >= 1 && c <= 20) {
        SpanCurve y;
        std::copy_n(t.curve_data[size_t(c)].begin(), 281, y.begin());
        // smooth5 is told how many points the curve really has, since a run cut short leaves the
        // rest of its 281 columns unmeasured.
        const SpanCurve s = smooth5(y, t.curve_points[size_t(c)]);
        std::copy_n(s.begin(), 281, t.curve_data[size_t(c)].begin());
    }
    zoom_data();
}

// Restores all twenty curves, not just the active one. It does not draw; zoom_data has to follow
// for the chart to show them.
void frmTimescan::copy_org_data()
{
    TimescanState& t = state_.timescan_state;
    for (int c = 1; c <= 20; ++c)
        std::copy_n(org_data_[size_t(c)].begin(), 281, t.curve_data[size_t(c)].begin());
}

// Writes a single value into the unsmoothed copy only; the displayed curve in curve_data is not
// changed by it.
void frmTimescan::load_org_data(int16_t intDataset, int16_t intNum, double dblData)
{
    if (intDataset >= 0 && intDataset <= 20 && intNum >= 0 && intNum <= 281)
        org_data_[size_t(intDataset)][size_t(intNum)] = dblData;
}

// ---- reports -------------------------------------------------------------------------------

void frmTimescan::print_report()
{
    // The report functions get the state and the window together, because the curves are in the
    // state while the lists and the chart picture belong to the window.
    timescan_print_report(state_, *this);
}

void frmTimescan::report_make(double zoom_factor)
{
    timescan_report_make(state_, *this, zoom_factor);
}

void frmTimescan::ExportExcel()
{
    timescan_export_excel(state_, *this);
}

void frmTimescan::QuickPrintGraph()
{
    timescan_quick_print_graph(state_, *this);
}

void frmTimescan::QuickPrintData()
{
    timescan_quick_print_data(state_, *this);
}

}  // namespace taviro

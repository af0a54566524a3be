// The fixed-interval time scan's result window: its run, its readings table and its paged chart.
#include "timescan/frmTimescan2.h"

#include "timescan/logging.h"
#include "timescan/timescan2_pages.h"
#include "timescan/timescan_calc.h"

#include "chart/chart_picture.h"
#include "chart/crosshair.h"
#include "chart/list_controls.h"
#include "chart/chart_display.h"
#include "core/palette_scaling.h"
#include "core/codes.h"
#include "core/format.h"
#include "core/link_helpers.h"
#include "core/main_form.h"
#include "core/shared_state.h"
#include "link/protocol.h"
#include "platform/grid.h"
#include "platform/window_units.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <cmath>

namespace taviro {

namespace {

// The table scrolls with the run once it holds more rows than its view.
constexpr int kRowsInView = 34;

}  // namespace

// Builds the controls first, because everything after it writes to the table or the picture. The
// shared timescan2_state is reset along with the table, so readings and curve count from an
// earlier window are not carried over. The picture gets a place and size before the empty chart is
// drawn on it.
frmTimescan2::frmTimescan2(SharedState& state, QWidget* parent) : ChartWindow(state, parent)
{
    setWindowTitle(QStringLiteral("Timescan-Fixed interval"));
    build_controls();
    resize(780, 440);

    Timescan2State& r = state_.timescan2_state;
    set_form_visible(false);
    init_data_area();
    init();
    r.curve_count = 0;
    r.zoomed = false;
    set_track(false);
    picTimescan->move(twips_to_px(this, 75), twips_to_px(this, 300));
    picTimescan->set_picture_size(twips_to_px(this, 5700), twips_to_px(this, 5700));
    draw_empty_chart();
}

// The route is handed back only while it still points here, so a route that has since passed to
// another window is not disturbed. The toolbar is left alone, unlike in leave_route.
frmTimescan2::~frmTimescan2()
{
    // A window unloaded mid-run leaves no route pointing at it.
    if (busy_ && state_.reply_route == ROUTE_TIMESCAN2)
        state_.reply_route = ROUTE_MAIN;
}

// The controls are Qt children of the window, or of its frame, and go away with it. Sizes and
// positions set here are provisional, since resizeEvent lays everything out again.
void frmTimescan2::build_controls()
{
    picTimescan = new ChartPicture(this);
    connect(picTimescan, &ChartPicture::mouse_move, this,
            [this](Qt::MouseButtons, QPointF pos) { picTimescan_MouseMove(pos.x(), pos.y()); });

    // One tab: choosing it changes nothing.
    tspData = make_list_tabs(this, {QStringLiteral("Read data")}, [](int) {});
    fgdTrack = make_framed_list(this, Frame1[0], 1, 3);

    const QString pages[2] = {QStringLiteral("Prev. screen"), QStringLiteral("Next screen")};
    for (int i = 0; i < 2; ++i) {
        cmdPage[size_t(i)] = new QPushButton(pages[i], this);
        cmdPage[size_t(i)]->resize(twips_to_px(this, 1200), twips_to_px(this, 300));
        // The index is captured by value because the loop variable is gone by the time a click
        // arrives.
        connect(cmdPage[size_t(i)], &QPushButton::clicked, this, [this, i] { cmdPage_Click(i); });
    }
    make_quick_print_buttons(this, cmdQuickPrint, [this] { QuickPrintGraph(); }, [this] { QuickPrintData(); });

    lblValue[0] = new QLabel(this);
    lblValue[0]->move(twips_to_px(this, 75), 0);
    lblValue[0]->resize(twips_to_px(this, 4000), twips_to_px(this, 280));
    set_chart(picTimescan, lblValue[0]);
}

// Points into the grid's own table, so it must not be kept beyond the life of this window.
TextTableModel* frmTimescan2::result_table()
{
    return &fgdTrack->table();
}

// Covers the picture, the tabs and the list frame; the page and Quick print buttons and the
// read-out keep their own visibility.
void frmTimescan2::set_form_visible(bool flag_visible)
{
    picTimescan->setVisible(flag_visible);
    tspData->setVisible(flag_visible);
    Frame1[0]->setVisible(flag_visible);
}

// ---- table and axes ------------------------------------------------------------------------

void frmTimescan2::init_data_area()
{
    // Leaves just the heading row. show_data appends at the current row count, so the first
    // reading of a run lands in row 1.
    Timescan2State& r = state_.timescan2_state;
    r.track_row_count = 0;
    for (int c = 0; c < 3; ++c)
        fgdTrack->set_col_width(c, 1500);
    fgdTrack->set_rows(1);
    fgdTrack->set_text(0, 0, QStringLiteral("No."));
    fgdTrack->set_text(0, 1, QStringLiteral("Time"));
    fgdTrack->set_text(0, 2, QStringLiteral("Value"));
    r.peak_row_count = 0;
    r.valley_row_count = 0;
}

void frmTimescan2::init()
{
    init_interval_axes(state_.timescan2_state, fgdTrack->table(), shown_page);
}

// Sets curve_count to zero, which read relies on, and switches the toolbar to its function state,
// so a caller wanting another toolbar state must set it afterwards.
void frmTimescan2::clear_form()
{
    if (state_.main_form)
        state_.main_form->toolbar_enable_function();
    fgdTrack->set_rows(1);
    state_.timescan2_state.curve_count = 0;
    init_data_area();
    init();
    draw_empty_chart();
}

// ---- zero and run --------------------------------------------------------------------------

void frmTimescan2::zero()
{
    Timescan2State& r = state_.timescan2_state;
    // Re-arms the latch that lets the next show_zero enable the toolbar once.
    r.zero_done = false;
    r.tick_count = 0;
    go_to_wavelength(state_, r.wavelength_text);
    busy_ = true;
    // The link is restarted before the command is sent, so the command goes out over the restarted
    // link.
    restart_link(state_);
    if (state_.main_form)
        state_.main_form->send_message(CMD_GOTO_ZERO);
    set_crosshair_visible(*picTimescan, false);
    if (state_.main_form)
        state_.main_form->set_panel_text(2, QStringLiteral("0.000A"));
}

// Takes the end of zeroing. A repeated call finds zero_done set and leaves the toolbar alone, but
// still clears busy_ and returns the route to the main window.
void frmTimescan2::show_zero()
{
    Timescan2State& r = state_.timescan2_state;
    if (!r.zero_done) {
        r.zero_done = true;
        if (state_.main_form)
            state_.main_form->toolbar_enable_function();
    }
    busy_ = false;
    state_.reply_route = ROUTE_MAIN;
}

void frmTimescan2::read()
{
    Timescan2State& r = state_.timescan2_state;
    set_crosshair_visible(*picTimescan, false);
    r.page_number = 0;
    r.zoomed = false;
    // Has to come before the stop toolbar is enabled, since clear_form enables the function
    // toolbar and would otherwise override it.
    clear_form();
    if (state_.main_form)
        state_.main_form->toolbar_enable_stop();
    // Paging is locked during the run, when the shown page follows the readings; stop_now unlocks
    // it.
    cmdPage[0]->setEnabled(false);
    cmdPage[1]->setEnabled(false);
    // clear_form has just set the count to 0, so this gives 1 and marks curve_state[1]. The clamp
    // below keeps the index within 0 to 20 regardless.
    r.curve_count = int16_t(r.curve_count + 1);
    r.curve_state[size_t(std::clamp<int>(r.curve_count, 0, 20))] = 2;
    go_to_wavelength(state_, r.wavelength_text);
    r.point_index = 0;
    r.tick_count = 0;
    busy_ = true;
    restart_link(state_);
    if (state_.main_form)
        state_.main_form->send_message(CMD_GOTO_READ);
}

// Handles one reading: the value is rounded to the nearest whole number, halves away from zero
// (2.5 becomes 3), then turned into a table row, a chart column and panel texts. Once the cap is
// reached further readings are dropped, but the run is not ended here.
void frmTimescan2::show_data(double value)
{
    Timescan2State& r = state_.timescan2_state;
    // The reading index is 16-bit: a run holds at most kReadingCap readings.
    if (r.point_index >= kReadingCap)
        return;
    const IntervalReading reading = take_interval_reading(state_, int32_t(std::lround(value)));
    TextTableModel& table = fgdTrack->table();
    const int row = table.rows();
    table.set_rows(row + 1);
    for (int c = 0; c < 3; ++c)
        table.set_text(row, c, reading.row.value(c));
    // The row must already be in the table, because the segment is drawn from the table and not
    // from the value passed in.
    draw_data(reading.column);
    if (state_.main_form)
        state_.main_form->set_panel_text(1, reading.panel1);
    // The heading counts as a row: with 33 readings the table has 34 rows and stays put, and the
    // 34th reading makes 35 and starts the scrolling.
    if (table.rows() > kRowsInView)
        fgdTrack->scrollToBottom();
    if (state_.main_form)
        state_.main_form->set_panel_text(2, reading.panel2);
    // On a page turn the display moves to the new page and the canvas is cleared; the finished
    // page can be redrawn later from the table. Otherwise a five-pixel strip is repainted: for
    // column 100 it covers offsets 97 to 101 from kPlotLeft.
    if (reading.page_turned) {
        shown_page = r.page_number;
        draw_empty_chart();
        picTimescan->refresh();
    } else {
        // The new segment ends at this column: only its strip paints.
        picTimescan->refresh(QRect(kPlotLeft - 3 + reading.column, 0, 5, picTimescan->height()));
    }
}

// Ends the run but keeps the table and page_number, so the pages can be browsed afterwards. The
// route goes back to the main window unconditionally.
void frmTimescan2::stop_now()
{
    Timescan2State& r = state_.timescan2_state;
    state_.reply_route = ROUTE_MAIN;
    r.point_index = 0;
    r.tick_count = 0;
    busy_ = false;
    if (state_.main_form)
        state_.main_form->toolbar_enable_end_of_run();
    cmdPage[0]->setEnabled(true);
    cmdPage[1]->setEnabled(true);
    set_track(true);
}

// Does nothing when idle, so the toolbar and tracking are not switched by a silence outside a run.
// Zeroing also sets busy_ and is therefore ended the same way.
void frmTimescan2::instrument_silent()
{
    if (busy_)
        stop_now();
}

// Abandons a run or zeroing when the window closes. Clearing busy_ also makes the destructor's
// route check a no-op.
void frmTimescan2::leave_route()
{
    if (!busy_)
        return;
    busy_ = false;
    if (state_.reply_route == ROUTE_TIMESCAN2)
        state_.reply_route = ROUTE_MAIN;
    if (state_.main_form)
        state_.main_form->toolbar_enable_function();
}

// ---- chart ---------------------------------------------------------------------------------

void frmTimescan2::draw_data(int32_t now_num)
{
    // Live drawing uses the run's page and the high_value to low_value range; draw_data_page uses
    // the shown page and the display range instead, so zooming affects redraws and not this path.
    const Timescan2State& r = state_.timescan2_state;
    draw_interval_segment(state_, picTimescan->canvas(), fgdTrack->table(), r.page_number, now_num,
                          r.high_value, r.low_value);
}

void frmTimescan2::draw_data_page(int32_t now_num)
{
    const Timescan2State& r = state_.timescan2_state;
    draw_interval_segment(state_, picTimescan->canvas(), fgdTrack->table(), shown_page, now_num,
                          r.display_high, r.display_low);
}

// Rebuilds the shown page from the table, column by column, and repaints once at the end.
// page_start is set from shown_page before the frame is drawn.
void frmTimescan2::redraw_page()
{
    Timescan2State& r = state_.timescan2_state;
    r.page_start = page_start_time(shown_page, r.sampling_interval, r.time_start);
    draw_chart_frame(state_, picTimescan->canvas(), this);
    for (int32_t c = 0; c <= kLastColumn; ++c)
        draw_data_page(c);
    picTimescan->refresh();
}

void frmTimescan2::zoom_data()
{
    redraw_page();
}

// Fits the display range to the readings of the shown page. It just stores the range; the chart
// changes when zoom_data or a page change redraws it.
void frmTimescan2::zoom_auto()
{
    Timescan2State& r = state_.timescan2_state;
    const std::optional<ValueRange> range = page_auto_range(fgdTrack->table(), shown_page, r.measure_mode);
    // A page without readings keeps its range.
    if (!range)
        return;
    r.zoomed = true;
    r.display_high = range->high;
    r.display_low = range->low;
}

// Index 0 goes back and 1 goes forward, within 0 to page_number. With page_number 2 and page 2
// shown, Next returns without redrawing and Prev shows page 1.
void frmTimescan2::cmdPage_Click(int index)
{
    const Timescan2State& r = state_.timescan2_state;
    if (index == 1 && shown_page < r.page_number)
        ++shown_page;
    else if (index == 0 && shown_page > 0)
        --shown_page;
    else
        return;
    redraw_page();
}

void frmTimescan2::picTimescan_MouseMove(double x, double y)
{
    if (state_.measuring)
        return;
    Timescan2State& r = state_.timescan2_state;
    const std::optional<IntervalReadout> out = interval_readout(r, fgdTrack->table(), shown_page, x, y);
    if (!out)
        return;
    // The horizontal line sits on the reading's value, not at the pointer's height, and uses the
    // same display range as redraw_page.
    const int row = GetPixelY(state_, out->value, r.display_high, r.display_low);
    move_crosshair(*picTimescan, x, row, false);
    // Time counted from the plot's left edge, without the page's start time: 40 pixels in at an
    // interval of 0.5 gives 20.
    r.point_time = (x - kPlotLeft) * r.chart_interval;
    lblValue[0]->setText(out->text);
    picTimescan->refresh();
}

// ---- window --------------------------------------------------------------------------------

void frmTimescan2::closeEvent(QCloseEvent* event)
{
    state_.current_function = FUNC_IDLE;
    leave_route();
    event->accept();
}

// Lays the window out in twips converted to pixels. Buttons are sized first because later
// positions depend on their widths and heights, and the lower bounds of 1 keep sizes positive in a
// very small window.
void frmTimescan2::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isMinimized() || (window() && window()->isMinimized()))
        return;
    auto px = [this](double twips) { return twips_to_px(this, twips); };
    const double W = px_to_twips(this, width());
    const double H = px_to_twips(this, height());
    // Buttons keep at least their style's height; the chart and the tabs start below the strip
    // that holds the read-out and the first Quick print.
    const int bh = std::max(px(300), cmdPage[1]->sizeHint().height());
    for (QPushButton* b : cmdPage)
        b->resize(std::max(px(1200), b->sizeHint().width()), bh);
    for (QPushButton* b : cmdQuickPrint)
        b->resize(std::max(px(1200), b->sizeHint().width()), bh);
    const int top = bh;
    // The picture takes the left half down to the page buttons, which stand under its lower
    // corners; its drawing keeps its place.
    const QRect chart(px(75), top, std::max(px(W / 2 - 150), 1), std::max(px(H) - top - bh - px(100), 1));
    picTimescan->place(chart);
    // The chart height left px(100) free: half is the gap above the page buttons, the other half
    // remains below them.
    const int page_top = chart.bottom() + 1 + px(50);
    cmdPage[0]->move(chart.left() + px(300), page_top);
    // In a narrow window Next is pushed to the right of Prev rather than overlapping it.
    cmdPage[1]->move(std::max(chart.right() - cmdPage[1]->width() - px(300), cmdPage[0]->geometry().right() + 1), page_top);
    // The second Quick print closes the row of tabs on the right.
    cmdQuickPrint[1]->move(width() - cmdQuickPrint[1]->width() - px(75), top);
    // The tabs run from the window's middle to the second Quick print, so that button has to be
    // moved before this width is taken.
    const QRect tabs(px(W / 2), top, std::max(cmdQuickPrint[1]->x() - px(W / 2) - px(75), 1),
                     std::max(px(H) - top, 1));
    tspData->setGeometry(tabs.left(), tabs.top(), tabs.width(), tspData->sizeHint().height());
    // The frame starts below the tab, however tall the style draws it.
    const int frame_top = std::max(tabs.top() + px(400), std::max(tspData->geometry().bottom(), cmdQuickPrint[1]->geometry().bottom()) + 1);
    const int frame_width = std::max(width() - px(75) - tabs.left() - px(100), 1);
    Frame1[0]->setGeometry(tabs.left() + px(100), frame_top, frame_width, std::max(tabs.bottom() - px(100) - frame_top, 1));
    fgdTrack->setGeometry(0, 0, Frame1[0]->width(), Frame1[0]->height());
    // The graph's Quick print stays over the chart's right edge, however wide the window grows.
    cmdQuickPrint[0]->move(std::max(chart.x() + chart.width() - cmdQuickPrint[0]->width(), 0), 0);
    lblValue[0]->setGeometry(px(75), 0, std::max(cmdQuickPrint[0]->x() - px(75) - px(30), 1), top - 1);
}

// A report_texts callback, when set, is asked on each call and takes precedence over the texts
// stored in the shared state.
ReportTexts frmTimescan2::current_report_texts() const
{
    return report_texts ? report_texts() : state_.timescan2_state.report_text;
}

}  // namespace taviro

// The fixed-interval window: its run against the simulated instrument, the reply clock, the
// pages and their redraw, the automatic range, the read-out, the reading cap, closing mid-run.
#include "paint_log.h"
#include "timescan2_fixture.h"

#include "chart/chart_picture.h"
#include "timescan/timescan2_pages.h"
#include "timescan/timescan_calc.h"

#include "core/format.h"
#include "core/link_helpers.h"
#include "doubles/recording_surface.h"
#include "layout_check.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <vector>

namespace taviro::test {
namespace {

using Timescan2Window = Timescan2Fixture;

// A freshly loaded grid holds one row, the header, so a reading with index n lands in row n + 1.
// The other tests count rows on that basis.
TEST_F(Timescan2Window, LoadsEmptyWithItsHeadersAndPageZero)
{
    EXPECT_EQ(win().windowTitle(), "Timescan-Fixed interval");
    EXPECT_EQ(win().tspData->tabText(0), "Read data");
    EXPECT_EQ(table().rows(), 1);
    EXPECT_EQ(table().text(0, 0), "No.");
    EXPECT_EQ(table().text(0, 1), "Time");
    EXPECT_EQ(table().text(0, 2), "Value");
    EXPECT_EQ(win().lblValue[0]->text(), "Time=0.0sec  Data=0.000");
    EXPECT_EQ(win().shown_page, 0);
    EXPECT_FALSE(win().picTimescan->linTrack[0].visible);
    EXPECT_EQ(win().cmdPage[0]->text(), "Prev. screen");
    EXPECT_EQ(win().cmdPage[1]->text(), "Next screen");
    const QStringList faults = layout_faults_at_sizes(&win(), {QSize(1170, 660)});
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join("\n"));
}

// A blank measured after zeroing gives absorbance 0.000 at each reading. With readings at 0, 1 ...
// 60 s the run makes 61 rows, and the header brings the table to 62.
TEST_F(Timescan2Window, ZeroThenReadAgainstTheInstrumentTakesSixtyOneReadings)
{
    start_sim(5);
    reference_from_sim();
    ASSERT_TRUE(sim->instrument().set_sample("blank"));
    toolbar(ToolbarAction::Zero);
    EXPECT_EQ(main_form.panels[2], "0.000A");
    // The toolbar call only starts the zero; its result comes in over the simulated link, so the
    // test has to keep running it until zero_done is set, or the limit makes the assertion fail.
    ASSERT_TRUE(run([this] { return state.timescan2_state.zero_done; }, 5000));
    EXPECT_EQ(state.reply_route, ROUTE_MAIN);
    EXPECT_EQ(main_form.calls.last(), "toolbar_enable_function");

    toolbar(ToolbarAction::Read);
    EXPECT_FALSE(win().cmdPage[0]->isEnabled());
    EXPECT_TRUE(state.measuring);
    // The end-of-run toolbar call is the signal waited for. The table and the curve state are
    // looked at only after it, since rows are still being added until then.
    ASSERT_TRUE(run([this] { return main_form.calls.last() == "toolbar_enable_end_of_run"; }, 70000));
    ASSERT_EQ(table().rows(), 62);
    for (int r = 1; r <= 61; ++r) {
        EXPECT_EQ(table().text(r, 0), QString::number(r - 1));
        EXPECT_EQ(table().text(r, 1), QString::number(r - 1) + ".0");
        EXPECT_EQ(table().text(r, 2), "0.000") << r;
    }
    EXPECT_EQ(state.reply_route, ROUTE_MAIN);
    EXPECT_EQ(state.timescan2_state.curve_count, 1);
    EXPECT_EQ(state.timescan2_state.curve_state[1], 2);
    EXPECT_TRUE(win().cmdPage[1]->isEnabled());
    EXPECT_TRUE(win().picTimescan->linTrack[0].visible);
    EXPECT_FALSE(state.measuring);
    EXPECT_TRUE(sim->instrument().commands().contains(QByteArray("\x06\x01\xf4", 3)));
}

// Zero and read round a half nm to even, as every other window does.
TEST_F(Timescan2Window, ZeroAndReadRoundHalfNanometresToEven)
{
    // 500.5 tells the two roundings apart: half to even gives 500, half up would give 501. The
    // entered value itself is kept unrounded in previous_wavelength.
    state.timescan2_state.wavelength_text = "500.5";
    win().zero();
    EXPECT_EQ(state.target_wavelength_nm, 500);
    win().stop_now();
    win().read();
    EXPECT_EQ(state.target_wavelength_nm, 500);
    EXPECT_EQ(state.previous_wavelength, 500.5);
    win().stop_now();
}

// The reply clock alone: each reading reply stands for 0.05053 s.
TEST_F(Timescan2Window, ReplyClockWithAndWithoutDelay)
{
    // The counts are the first replies at which the summed time reaches the due time. Without
    // delay, 19 replies are 0.960 s and 20 are 1.011 s. With 5 s delay, 98 are 4.952 s and 99 are
    // 5.002 s; the next reading is due at 6 s, where 118 give 5.963 s and 119 give 6.013 s.
    struct Case {
        double delay;
        int replies_to_first;  // the reply that takes reading 0
        int replies_to_second;
    };
    for (const Case c : {Case{0, 1, 20}, Case{5, 99, 119}}) {
        SCOPED_TRACE(c.delay);
        state.timescan2_state.delay_time = c.delay;
        win().read();
        // read() is called directly here and not through the toolbar, so the test itself marks the
        // link ready and points the replies at this window.
        state.link_ready = true;
        state.reply_route = ROUTE_TIMESCAN2;
        // The panel's history keeps growing over both cases, so the first countdown text of this
        // case is found by the length the history had before.
        const qsizetype shown_before = main_form.panel_history(1).size();
        // Stops one reply short of reading 0. With the delay, the first reply leaves 5 - 0.0505 =
        // 4.949 s, shown as 4.9, and reply 98 leaves 0.048 s, shown as 0.0.
        readings(c.replies_to_first - 1, 5000);
        EXPECT_EQ(table().rows(), 1);
        if (c.delay > 0) {
            EXPECT_EQ(main_form.panel_history(1).value(shown_before), "- 4.9sec");
            EXPECT_EQ(main_form.panels[1], "- 0.0sec");
        }
        readings(1, 5000);
        ASSERT_EQ(table().rows(), 2);
        EXPECT_EQ(table().text(1, 1), "0.0");
        EXPECT_EQ(main_form.panels[6], "Reading...");
        readings(c.replies_to_second - c.replies_to_first - 1, 5000);
        EXPECT_EQ(table().rows(), 2);
        readings(1, 5000);
        EXPECT_EQ(table().rows(), 3);
        EXPECT_EQ(table().text(2, 1), "1.0");
        win().stop_now();
    }
}

// The table's value texts at the conversion's edges: reference 20000, the band's dark d.
TEST_F(Timescan2Window, ConversionClampsAndABlockedReference)
{
    const int32_t d = get_band_dark(state);
    struct Case {
        double raw;
        double reference;
        int16_t mode;
        QString text;
    };
    // The factor before (20000 - d) is the transmittance T. T = 0.5 gives -log10(0.5) = 0.301. T =
    // 2 would give -0.301 or 200 %, so both limits act. Without light, or with a reference equal
    // to the dark, which would mean dividing by zero, the result is 4.500 or 0.00 by mode.
    const Case cases[] = {
        {d + 0.5 * (20000 - d), 20000, 0, "0.301"},
        {d + 2.0 * (20000 - d), 20000, 0, "-0.300"},  // absorbance at its floor
        {d + 2.0 * (20000 - d), 20000, 1, "120.00"},  // %T at its ceiling
        {d - 10.0, 20000, 0, "4.500"},                // no light: T <= 0
        {d - 10.0, 20000, 1, "0.00"},
        {d + 500.0, double(d), 0, "4.500"},           // the reference equals the dark
        {d + 500.0, double(d), 1, "0.00"},
    };
    for (const Case& c : cases) {
        state.reference_signal.fill(c.reference);
        state.timescan2_state.measure_mode = c.mode;
        // read() begins a new run for each case, so the value lands in row 1 again; the row count
        // of 2 checked below confirms it.
        win().read();
        win().show_data(c.raw);
        ASSERT_EQ(table().rows(), 2);
        EXPECT_EQ(table().text(1, 2), c.text) << c.raw << " " << c.reference << " " << c.mode;
        win().stop_now();
    }
}

// Reading 281 has index 280, the first one belonging to page 1. At 0.5 s per reading that page
// starts at 280 * 0.5 = 140 s, so page_start is a time and not a reading number.
TEST_F(Timescan2Window, PageTurnsAfterTheTwoHundredEightyFirstReading)
{
    Timescan2State& r = state.timescan2_state;
    r.sampling_interval = 0.5;
    win().read();
    feed(280, 4000);
    EXPECT_EQ(r.page_number, 0);
    EXPECT_EQ(win().shown_page, 0);
    feed(1, 4000);
    EXPECT_EQ(r.page_number, 1);
    EXPECT_EQ(win().shown_page, 1);
    EXPECT_DOUBLE_EQ(r.page_start, 140.0);
    EXPECT_EQ(win().lblValue[0]->text(), "Time=0.0sec  Data=0.000");
    win().stop_now();

    // Paging stays within 0..page_number; the page after the run's holds nothing to draw.
    win().cmdPage_Click(1);
    EXPECT_EQ(win().shown_page, 1);
    win().cmdPage_Click(0);
    EXPECT_EQ(win().shown_page, 0);
    EXPECT_DOUBLE_EQ(r.page_start, 0.0);
    win().cmdPage_Click(0);
    EXPECT_EQ(win().shown_page, 0);
    win().cmdPage_Click(1);
    EXPECT_EQ(win().shown_page, 1);
}

// A reading paints the strip of its segment; the page turn paints the new page whole.
TEST_F(Timescan2Window, ReadingsPaintTheirStripAndAPageTurnTheChart)
{
    win().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&win()));
    win().read();
    // The redraw caused by read() must be over before the log starts; otherwise its full-width
    // rectangle would be counted as a reading's and break the width limit.
    ASSERT_TRUE(wait_for_quiet_paints(win().picTimescan));
    PaintRects log(win().picTimescan);
    for (int i = 0; i < 40; ++i) {
        // Each reading's paint is awaited before the next is fed, because Qt joins pending updates
        // into one paint event and the logged rectangles would then cover several segments. The
        // rising values give the segments a slope.
        feed(1, 4000 + 50 * i);
        ASSERT_TRUE(wait_for_paints(win().picTimescan));
    }
    ASSERT_FALSE(log.rects.empty());
    for (const QRect& r : log.rects)
        EXPECT_LT(r.width(), 60) << "a reading repainted " << r.width() << " columns";

    log.rects.clear();
    feed(241, 4000);  // reading 281 turns the page
    ASSERT_TRUE(wait_for_paints(win().picTimescan));
    log.stop();
    EXPECT_EQ(state.timescan2_state.page_number, 1);
    ASSERT_FALSE(log.rects.empty());
    // Only the last rectangle is checked for full width: the 240 readings before the turn may have
    // painted narrow strips of their own.
    EXPECT_EQ(log.rects.back().width(), win().picTimescan->width());
    win().stop_now();
}

// The expected page is the row count, header included, divided by 280 and rounded down: 278
// readings make 279 rows and page 0, 279 make 280 rows and page 1, 559 make 560 rows and page 2.
TEST_F(Timescan2Window, InitPicksThePageFromTheRowCount)
{
    struct Case {
        int readings;
        int page;
    };
    for (const Case c : {Case{0, 0}, Case{278, 0}, Case{279, 1}, Case{280, 1}, Case{281, 1}, Case{559, 2}}) {
        SCOPED_TRACE(c.readings);
        win().clear_form();
        table().set_rows(c.readings + 1);
        win().init();
        EXPECT_EQ(state.timescan2_state.page_number, c.page);
        EXPECT_EQ(win().shown_page, c.page);
        EXPECT_DOUBLE_EQ(state.timescan2_state.page_start, c.page * 280.0);
    }
}

TEST_F(Timescan2Window, SegmentsOfAPageAreDrawnOnlyWhereReadingsExist)
{
    RecordingSurface rec;
    Timescan2State& r = state.timescan2_state;
    r.display_high = 1;
    r.display_low = 0;
    win().read();
    feed(61, 4000);
    win().stop_now();
    int drawn = 0;
    // Tries all 281 columns of page 0. A segment needs a reading at both of its ends, so 61
    // readings give 60 segments and the columns beyond them must report nothing drawn.
    for (int c = 0; c <= 280; ++c)
        drawn += draw_interval_segment(state, rec, table(), 0, c, r.display_high, r.display_low) ? 1 : 0;
    EXPECT_EQ(drawn, 60);
}

TEST_F(Timescan2Window, AutoRangeOnEqualValuesAndOnAnEmptyPage)
{
    Timescan2State& r = state.timescan2_state;
    win().read();
    // Starting and stopping at once leaves a table with no readings, the case in which the
    // automatic range has no values to work from.
    win().stop_now();
    // No readings: Auto changes nothing.
    r.display_high = 2;
    r.display_low = 1;
    win().zoom_auto();
    EXPECT_EQ(r.display_high, 2);
    EXPECT_EQ(r.display_low, 1);
    EXPECT_FALSE(r.zoomed);

    table().set_rows(4);
    // The values are put straight into the grid as text, so the range has to come from there.
    // Equal values are opened to a spread of 0.001 around 0.5, and 1 % of that, 0.00001, is added
    // at each end.
    for (int row = 1; row <= 3; ++row)
        table().set_text(row, 2, "0.500");
    win().zoom_auto();
    EXPECT_TRUE(r.zoomed);
    EXPECT_NEAR(r.display_high, 0.5 + 0.0005 + 0.00001, 1e-12);
    EXPECT_NEAR(r.display_low, 0.5 - 0.0005 - 0.00001, 1e-12);
}

// Mouse x 60 is column 0 and each column is one reading. So x = 70 is reading 10, in row 11, at 10
// * 2 s = 20 s, while x = 95 is column 35, past the 30 readings, and must leave label and line
// alone.
TEST_F(Timescan2Window, ReadoutFollowsTheMouseOverReadingsOnly)
{
    Timescan2State& r = state.timescan2_state;
    r.sampling_interval = 2;
    win().read();
    feed(30, 4000);
    win().stop_now();
    const QString before = win().lblValue[0]->text();
    win().picTimescan_MouseMove(95, 100);  // column 35: no reading
    EXPECT_EQ(win().lblValue[0]->text(), before);
    EXPECT_EQ(win().picTimescan->linTrack[0].line.x1(), 200);
    win().picTimescan_MouseMove(70, 100);
    EXPECT_EQ(win().lblValue[0]->text(), "Time= 20.00sec  Data= " + format_number(val(table().text(11, 2)), "#0.0000"));
    EXPECT_EQ(win().picTimescan->linTrack[0].line.x1(), 70);

    // Page 2, column 0: reading 560.
    win().read();
    // 600 readings reach into page 2, which covers indices from 2 * 280 = 560 on. At 2 s each, its
    // column 0 stands for 1120 s.
    for (int i = 0; i < 600; ++i)
        win().show_data(4000 + 30 * (i % 97));
    win().stop_now();
    win().cmdPage_Click(0);
    ASSERT_EQ(win().shown_page, 1);
    win().cmdPage_Click(1);
    ASSERT_EQ(win().shown_page, 2);
    win().picTimescan_MouseMove(60, 100);
    EXPECT_TRUE(win().lblValue[0]->text().startsWith("Time= 1120.00sec  Data= "));
    save_window_shot(&win(), "frmTimescan2");

    // Silent while a run measures.
    state.measuring = true;
    // x = 61 is reading 561, which would read 1122.00 s; the label staying at 1120.00 shows that
    // the move was ignored.
    win().picTimescan_MouseMove(61, 100);
    EXPECT_TRUE(win().lblValue[0]->text().startsWith("Time= 1120.00sec"));
}

TEST_F(Timescan2Window, ReadingsPastTheCapAreNotStored)
{
    Timescan2State& r = state.timescan2_state;
    win().read();
    // The index is moved to just below the cap instead of feeding tens of thousands of readings.
    // Of the three that follow, one is stored and two are dropped, and the index stops at the cap.
    r.point_index = kReadingCap - 1;
    feed(3, 4000);
    EXPECT_EQ(table().rows(), 2);
    EXPECT_EQ(r.point_index, kReadingCap);
}

// Closing has to hand back both the function and the reply route; otherwise later replies would
// still be directed to a window that is gone.
TEST_F(Timescan2Window, ClosingMidRunSendsTheReadingsHome)
{
    win().read();
    state.reply_route = ROUTE_TIMESCAN2;
    win().close();
    EXPECT_EQ(state.current_function, FUNC_IDLE);
    EXPECT_EQ(state.reply_route, ROUTE_MAIN);
    EXPECT_EQ(main_form.calls.last(), "toolbar_enable_function");
}

TEST_F(Timescan2Window, OriginalAndZoomDialogSetTheShownRange)
{
    Timescan2State& r = state.timescan2_state;
    win().read();
    feed(10, 4000);
    win().stop_now();
    // A narrow range with the zoomed flag set imitates an earlier zoom; Original must restore 0 to
    // 3 and clear the flag too.
    r.display_high = 0.2;
    r.display_low = 0.1;
    r.zoomed = true;
    toolbar(ToolbarAction::Original);
    EXPECT_EQ(r.display_high, 3);
    EXPECT_EQ(r.display_low, 0);
    EXPECT_FALSE(r.zoomed);
}

// The link's handling of the route: the run ends at the stop time or at the reading cap.
class Timescan2Route : public LinkFixture {
protected:
    void SetUp() override
    {
        modules = {&timescan2_module()};
        open();
        state.reply_route = ROUTE_TIMESCAN2;
        Timescan2State& r = state.timescan2_state;
        r.zero_done = true;
        r.delay_time = 0;
        w = &forms.load(FUNC_TIMESCAN2);
        // The fake window stores no readings, so this hook advances point_index in its place.
        // Without it the index would stand still and the cap could not be reached.
        w->on_show_data = [&r](double) { ++r.point_index; };
    }
    // Points to the window that forms.load() returned; the fixture does not own it through this
    // pointer.
    FakeWindow* w = nullptr;
};

TEST_F(Timescan2Route, CapEndsTheRunWithAWarning)
{
    Timescan2State& r = state.timescan2_state;
    r.sampling_interval = 0.05053;  // a reading at every reply
    // The cap is reached after 32767 * 0.05053 = about 1656 s, far below this stop time, so only
    // the cap can end the run.
    r.stop_time = 999999;
    prompts.expect("The number of readings has reached 32767, the run is stopped.");
    readings(kReadingCap, 1);
    EXPECT_EQ(w->calls.count("show_data"), kReadingCap);
    EXPECT_EQ(w->calls.count("stop_now"), 1);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].title, "Warning");
}

TEST_F(Timescan2Route, StopTimeEndsTheRunWithoutWarning)
{
    Timescan2State& r = state.timescan2_state;
    r.sampling_interval = 1;
    r.stop_time = 60;
    // The stop time falls between two replies: 1187 give 59.979 s and 1188 give 60.030 s. That
    // last reply must still deliver the reading due at 60 s, the 61st, as well as end the run.
    readings(1187, 1);  // 59.979 s
    EXPECT_EQ(w->calls.count("stop_now"), 0);
    readings(1, 1);
    EXPECT_EQ(w->calls.count("stop_now"), 1);
    EXPECT_EQ(w->calls.count("show_data"), 61);
    EXPECT_TRUE(prompts.shown().empty());
}

}  // namespace
}  // namespace taviro::test

// The spectrum chart's computations without widgets: column mapping, zooms, curve drawing, store.

#include "spectrum/spectrum_display_calc.h"
#include "spectrum_setup.h"
#include "chart/mark_lists.h"
#include "spectrum/spectrum_store.h"

#include "core/palette_scaling.h"
#include "core/shared_state.h"
#include "doubles/recording_surface.h"

#include <gtest/gtest.h>

namespace taviro {
namespace {

// Holds a spectrum state set up for 400 to 800 nm and a surface that records drawing operations,
// so the tests can check coordinates and colours without a widget.
class SpectrumDisplay : public ::testing::Test {
protected:
    SpectrumDisplay()
    {
        // The order matters: init_spectrum derives the scan and display ranges from the parameters
        // set just before it.
        init_colors(state);
        test::set_spectrum_400_800(s);
        init_spectrum(s);
    }
    // Sets a display range without init_spectrum, keeping span and column step in agreement with
    // it. 500 to 560 nm gives 60 / 280, about 0.21 nm a column. The scan range is left as it was.
    void range(int start, int stop)
    {
        s.display_start = int16_t(start);
        s.display_stop = int16_t(stop);
        s.display_span = int16_t(stop - start);
        s.column_step = s.display_span / 280.0;
    }
    // Samples f at each whole nm from 320 to 1110 into curve k, index 0 being 320 nm. The curve
    // count is only ever raised, so storing a lower curve later does not drop a higher one.
    void store_curve(int k, int16_t curve_state, double (*f)(int nm))
    {
        for (int nm = 320; nm <= 1110; ++nm)
            state.spectra[k][nm - 320] = f(nm);
        s.curve_state[k] = curve_state;
        s.curve_count = std::max<int16_t>(s.curve_count, int16_t(k));
    }

    // Must stay declared before s, which is a reference into it.
    SharedState state;
    SpectrumState& s = state.spectrum_state;
    RecordingSurface pic{1, 380, 380};
};

TEST_F(SpectrumDisplay, InitTakesRangesFromParameters)
{
    // The scan runs 10 nm past the display range on both sides, so 400 to 800 is measured from 390
    // to 810, a span of 420.
    EXPECT_EQ(s.scan_start, 390);
    EXPECT_EQ(s.scan_stop, 810);
    EXPECT_EQ(s.scan_points, 420);
    EXPECT_EQ(s.display_start, 400);
    EXPECT_EQ(s.display_stop, 800);
    EXPECT_DOUBLE_EQ(s.column_step, 400.0 / 280);
    EXPECT_EQ(s.display_high, 3);
    // The zoom rectangle starts as the whole chart area, x 60 to 340 and y 20 to 300, which is 280
    // units each way.
    EXPECT_EQ(s.zoom_x1, 60);
    EXPECT_EQ(s.zoom_y2, 300);
}

TEST_F(SpectrumDisplay, ColumnWavelengthAtRangeEdges)
{
    // The wavelength is start + column * span / 280, rounded to a whole nm: column 1 of 400 to 800
    // is 401.43, so 401, and column 279 of 330 to 1100 is 1097.25, so 1097.
    struct Case {
        int start, stop, column, nm;
    } cases[] = {
        {400, 800, 0, 400}, {400, 800, 1, 401}, {400, 800, 140, 600}, {400, 800, 280, 800},
        {330, 1100, 0, 330}, {330, 1100, 280, 1100}, {330, 1100, 279, 1097}, {400, 680, 7, 407},
    };
    for (const Case& c : cases) {
        range(c.start, c.stop);
        EXPECT_EQ(column_wavelength(s, c.column), c.nm) << c.start << "-" << c.stop << " col " << c.column;
    }
    // Fewer than 280 nm: each nm spreads over several columns, the last ending on column 280.
    range(500, 560);
    EXPECT_EQ(nm_columns(s, 0).first, 0);
    // One nm covers 280 / 60 = 4.67 columns, so nm 0 ends at column 5 and nm 1 at 9.33, column 9.
    // Neighbours share their border column, which leaves no gap in the curve.
    EXPECT_EQ(nm_columns(s, 0).last, 5);
    EXPECT_EQ(nm_columns(s, 1).first, 5);
    EXPECT_EQ(nm_columns(s, 1).last, 9);
    EXPECT_EQ(nm_columns(s, 59).last, 280);
}

TEST_F(SpectrumDisplay, ZoomAutoOnFlatSteepAndEmptyCurves)
{
    // The margin is 1 % of the span on each side: 0.2 to 1.2 becomes 0.19 to 1.21. A flat curve is
    // first widened to a minimum span, 0.001 in mode 0 and 0.01 in mode 1, so 1.0 gives 1.0 ±
    // (0.0005 + 0.00001).
    struct Case {
        int16_t mode;
        double from, to, high, low;
    } cases[] = {
        {0, 1.0, 1.0, 1.00051, 0.99949},
        {0, 0.2, 1.2, 1.21, 0.19},
        {0, 0.0, 0.0, 0.00051, -0.00051},
        {1, 50.0, 50.0, 50.0051, 49.9949},
        {1, 10.0, 90.0, 90.8, 9.2},
    };
    for (const Case& c : cases) {
        s.measure_mode = c.mode;
        for (int i = 0; i < kChartColumns; ++i)
            s.plot_curve[i] = c.from + (c.to - c.from) * i / 280.0;
        zoom_auto(s);
        EXPECT_NEAR(s.display_high, c.high, 1e-9) << c.from << ".." << c.to;
        EXPECT_NEAR(s.display_low, c.low, 1e-9) << c.from << ".." << c.to;
        EXPECT_EQ(s.display_start, 400);  // X untouched
    }
}

TEST_F(SpectrumDisplay, ZoomCursorNeedsTwelveNanometres)
{
    // A corner maps to start + (x - 60) * 400 / 280 nm and to (300 - y) / 280 * 3 in value. So x
    // 69 is 412.86 nm, rounded to 413, and y 160 is 1.5.
    struct Case {
        int16_t mode;
        int x1, y1, x2, y2;
        int start, stop;
        double high, low;
    } cases[] = {
        {0, 60, 20, 65, 25, 400, 800, 3, 0},            // 7 nm: nothing changes
        {0, 60, 20, 69, 300, 400, 413, 3, 0},           // 12.9 nm: zoomed
        {0, 60, 20, 340, 300, 400, 800, 3, 0},          // the whole area keeps the range
        {0, 200, 160, 340, 300, 600, 800, 1.5, 0},
        {1, 60, 160, 200, 160, 400, 600, 1.5, 1.49},    // zero height: the minimum span of %T
    };
    for (const Case& c : cases) {
        // Each case starts again from the full range, since a zoom that succeeds replaces the
        // range the next one is calculated from.
        init_spectrum(s);
        s.measure_mode = c.mode;
        s.zoom_x1 = int16_t(c.x1);
        s.zoom_y1 = int16_t(c.y1);
        s.zoom_x2 = int16_t(c.x2);
        s.zoom_y2 = int16_t(c.y2);
        zoom_cursor(s);
        EXPECT_EQ(s.display_start, c.start) << c.x1 << "," << c.x2;
        EXPECT_EQ(s.display_stop, c.stop) << c.x1 << "," << c.x2;
        EXPECT_NEAR(s.display_high, c.high, 1e-9);
        EXPECT_NEAR(s.display_low, c.low, 1e-9);
    }
    // An empty value range refuses any zoom.
    init_spectrum(s);
    // The rectangle alone would be wide enough, 200 nm, and would move the stop to 600; only the
    // empty value range holds it at 800.
    s.display_low = s.display_high;
    s.zoom_x2 = 200;
    zoom_cursor(s);
    EXPECT_EQ(s.display_stop, 800);
}

TEST_F(SpectrumDisplay, RedrawFillsScreenCurveFromHighestActiveCurve)
{
    // Three constant or rising curves with different values show which one reaches plot_curve:
    // curve 2 is the highest in state 2, and curve 3 above it is in state 0.
    store_curve(1, 2, [](int nm) { return nm / 1000.0; });
    store_curve(2, 2, [](int) { return 1.5; });
    store_curve(3, 0, [](int) { return 2.5; });
    draw_curves(state, pic);
    EXPECT_DOUBLE_EQ(s.plot_curve[0], 1.5);
    EXPECT_DOUBLE_EQ(s.plot_curve[280], 1.5);
    // Two visible curves of 280 segments each; the hidden curve draws nothing.
    EXPECT_EQ(pic.count(DrawOp::Kind::Line), 2 * 280);
    for (const DrawOp& op : pic.ops_of(DrawOp::Kind::Line))
        EXPECT_TRUE(op.color == curve_color(state, 1) || op.color == curve_color(state, 2));
    EXPECT_EQ(s.plot_column, kChartColumns);

    // With every curve hidden the screen curve is all zeros.
    s.curve_state[1] = s.curve_state[2] = 1;
    // No curve is left in state 2, the one that feeds plot_curve. State 1 does not feed it,
    // although such a curve is still drawn.
    draw_curves(state, pic);
    EXPECT_DOUBLE_EQ(s.plot_curve[100], 0);
}

TEST_F(SpectrumDisplay, ClippedStretchesRunAlongTheFrame)
{
    // Has to precede init_spectrum, which copies it to the display range. With 0 to 1 shown, 0.5
    // lies at y 300 - 0.5 * 280 = 160.
    s.high_value = 1;
    init_spectrum(s);
    // Above the top from 400 to 500 nm, below the bottom after 700 nm, gaps where exactly 0.
    store_curve(1, 1, [](int nm) { return nm <= 500 ? 2.0 : nm <= 700 ? 0.5 : -1.0; });
    draw_curves(state, pic);
    const auto lines = pic.ops_of(DrawOp::Kind::Line);
    ASSERT_EQ(lines.size(), 280u);
    // Segments are in column order, so 1, 150 and 279 fall near 401, 614 and 799 nm, one in each
    // stretch. Values above the range run black along y 20, values below it white along y 300.
    EXPECT_EQ(lines[1].color, QColor(Qt::black));
    EXPECT_EQ(lines[1].y1, 20);
    EXPECT_EQ(lines[150].color, curve_color(state, 1));
    EXPECT_EQ(lines[150].y1, 160);
    EXPECT_EQ(lines[279].color, QColor(Qt::white));
    EXPECT_EQ(lines[279].y2, 300);

    // The surface keeps adding operations, so the first drawing must go before lines are counted
    // again.
    pic.clear_ops();
    store_curve(1, 1, [](int nm) { return nm < 600 ? 0.0 : 0.5; });
    draw_curves(state, pic);
    // Columns 140.. hold 600 nm and above; a segment starts only after a nonzero column.
    EXPECT_EQ(pic.count(DrawOp::Kind::Line), 140);
}

TEST_F(SpectrumDisplay, LivePlotWaitsForPointsTwoNanometresAhead)
{
    s.curve_count = 1;
    range(500, 560);
    // range() leaves the scan start alone; it is set 10 nm below the display start, as
    // init_spectrum would have it.
    s.scan_start = 490;
    for (int nm = 320; nm <= 1110; ++nm)
        state.spectra[1][nm - 320] = 0.5;
    // Points up to 502 nm received: nm 0 (500-501) is drawn, over columns 0..5.
    s.received_points = int16_t(502 - 490 + 1);
    draw_live(state, pic);
    // plot_offset counts the nm steps already drawn, and plot_column is the column where the next
    // one continues.
    EXPECT_EQ(s.plot_offset, 1);
    EXPECT_EQ(s.plot_column, 5);
    EXPECT_EQ(pic.count(DrawOp::Kind::Line), 5);
    // Nothing new until 503 nm arrives.
    draw_live(state, pic);
    EXPECT_EQ(s.plot_offset, 1);
    // The 14th point is 503 nm, which releases the step from 501 to 502 nm over columns 5 to 9.
    s.received_points += 1;
    draw_live(state, pic);
    EXPECT_EQ(s.plot_offset, 2);
    EXPECT_EQ(s.plot_column, 9);
}

TEST_F(SpectrumDisplay, TypedWavelengthAndTexts)
{
    // 450 nm is 50 / 400 of the span, so column 35. Both ends of the range are valid; 1 nm outside
    // there is no column.
    EXPECT_EQ(typed_column(s, 450.0), 35);
    EXPECT_EQ(typed_column(s, 400.0), 0);
    EXPECT_EQ(typed_column(s, 800.0), 280);
    EXPECT_FALSE(typed_column(s, 399.0));
    EXPECT_FALSE(typed_column(s, 801.0));
    EXPECT_EQ(row_number_text(3, true), " 3  V");
    EXPECT_EQ(row_number_text(12, false), " 12  X");
    EXPECT_EQ(list_wavelength_text(450), "450.00nm");
    EXPECT_EQ(crosshair_text(s, 450, 0.1234), "WL= 450.00nm  Data= 0.1234");
    s.measure_mode = 1;
    EXPECT_EQ(band_start_text(s, 400, 50), "X1=400.00nm  Y1=50.000");
    s.measure_mode = 2;
    EXPECT_TRUE(crosshair_text(s, 450, 1).isEmpty());
}

TEST_F(SpectrumDisplay, StoreKeepsBaselineAndRestoresMeasuredCurves)
{
    OrgData org{};
    // Curve 0 is the baseline and must still hold its 7 after clear_array has emptied the others.
    state.spectra[0].fill(7);
    store_curve(1, 2, [](int nm) { return nm / 100.0; });
    save_org_data(state, org, 1);
    // Index 100 is 420 nm, stored as 4.2 before this change, so copy_org_data has to bring that
    // value back.
    state.spectra[1][100] = -5;  // a smoothed point
    copy_org_data(state, org);
    EXPECT_DOUBLE_EQ(state.spectra[1][100], 4.2);
    load_org_data(org, 2, 10, 0.25);
    load_org_data(org, 21, 10, 9);   // off the table: ignored
    // The last valid index is 790, for 1110 nm, so 791 is one past the end.
    load_org_data(org, 2, 791, 9);
    EXPECT_DOUBLE_EQ(org[2][10], 0.25);
    s.plot_curve.fill(1);
    clear_array(state, org);
    EXPECT_DOUBLE_EQ(state.spectra[0][300], 7);
    EXPECT_DOUBLE_EQ(state.spectra[1][100], 0);
    EXPECT_DOUBLE_EQ(org[2][10], 0);
    EXPECT_DOUBLE_EQ(s.plot_curve[5], 0);
}

}  // namespace
}  // namespace taviro

// The derivative pane: its value range, the value-to-row mappings with their own warnings,
// labels, and the curve over a zoomed range.

#include "spectrum/derivative_graph.h"

#include "core/palette_scaling.h"
#include "core/shared_state.h"
#include "spectrum_setup.h"
#include "doubles/recording_surface.h"
#include "doubles/scripted_prompts.h"
#include "test_env.h"

#include <gtest/gtest.h>

namespace taviro {
namespace {

// Checks the derivative pane in the order the drawing depends on: derivative_range first sets the
// limits in the spectrum state, then the labels, the row mappings and the curve use them. Input is
// written straight into the pane's data row, and output is read back from a recording surface as
// drawing operations. The pane also carries the flags that keep the divide-by-zero warning from
// repeating, so the order of mapping calls within a test matters.
class DerivativeGraph : public ::testing::Test {
protected:
    DerivativeGraph()
    {
        init_colors(state);
        test::show_400_800_abs(s);
        // Nanometres per chart column: 400 nm over 280 columns, about 1.43.
        s.column_step = 400 / 280.0;
        s.derivative_order = 1;
        s.curve_count = 1;
        s.active_curve = 0;
    }
    void TearDown() override
    {
        // Runs after each test, so a prompt script left unsettled fails the test that caused it.
        test::expect_prompts_settled(prompts);
    }

    ScriptedPrompts prompts;
    SharedState state;
    SpectrumState& s = state.spectrum_state;
    DerivativePane pane;
    RecordingSurface pic{1, 380, 530};
};

TEST_F(DerivativeGraph, RangeOfAnEmptyRowAndItsLabels)
{
    // All data is 0, so the range opens to a minimum span of 0.001, that is 0.0005 either way, and
    // 1% of the span is added at each end: 0.00051.
    derivative_range(s, pane.derivative_data);
    EXPECT_NEAR(s.derivative_max, 0.00051, 1e-12);
    EXPECT_NEAR(s.derivative_min, -0.00051, 1e-12);
    const QString caption = draw_derivative_labels(state, pic);
    EXPECT_EQ(caption, "WL=400.00nm  Data=0.0000");
    const QStringList texts = pic.texts();
    // Six labels cut the span of 0.00102 into five steps of 0.000204: 0.00051, 0.000306, 0.000102
    // and their negatives, printed to four decimals.
    const QStringList expected = {"0.0005", "0.0003", "0.0001", "-0.0001", "-0.0003", "-0.0005"};
    for (const QString& label : expected)
        EXPECT_TRUE(texts.contains(label)) << qPrintable(label) << " in " << qPrintable(texts.join(","));
    EXPECT_TRUE(texts.contains("1st Derivative"));
    EXPECT_TRUE(texts.contains("Wavelength(nm)"));
    EXPECT_TRUE(texts.contains("560.0"));  // the third label, 112 columns on
    const DrawOp* top_label = pic.find_text("0.0005");
    EXPECT_EQ(top_label->y1, 344);
    EXPECT_DOUBLE_EQ(top_label->x2, 45);  // right-aligned
    // No segment starts at an exact 0.
    pic.clear_ops();
    draw_derivative_curve(state, pic, pane);
    // Any line found is a failure and is reported with its position. The sweep itself still runs
    // to the end, as plot_column shows.
    for (const DrawOp& op : pic.ops_of(DrawOp::Kind::Line))
        ADD_FAILURE() << "segment at " << op.x1;
    EXPECT_EQ(s.plot_column, 281);
    // In %T the minimum span is 0.01; another order prints no title.
    s.measure_mode = 1;
    s.derivative_order = 0;
    derivative_range(s, pane.derivative_data);
    EXPECT_NEAR(s.derivative_max, 0.0051, 1e-12);
    pic.clear_ops();
    EXPECT_EQ(draw_derivative_labels(state, pic), "WL=400.00nm  Data=100.000");
    EXPECT_EQ(pic.find_text("Derivative"), nullptr);
}

TEST_F(DerivativeGraph, RangeCoversTheScanParametersWhateverTheZoom)
{
    pane.derivative_data[450 - 320] = 0.03;
    pane.derivative_data[700 - 320] = -0.02;
    pane.derivative_data[850 - 320] = 5;  // beyond the stop wavelength: not counted
    s.display_start = 500;
    s.display_stop = 560;
    // The span is 0.03 + 0.02 = 0.05, and 1% of it, 0.0005, widens each end. Both extremes lie
    // outside the zoom to 500..560 nm and count all the same.
    derivative_range(s, pane.derivative_data);
    EXPECT_NEAR(s.derivative_max, 0.0305, 1e-12);
    EXPECT_NEAR(s.derivative_min, -0.0205, 1e-12);
    // The pane spans rows 350 to 490. Zero lies 0.0305 / 0.051 of the way down, 83.7 of 140 rows,
    // so row 434. Values beyond the limits stop at the edge rows, and the report mapping gives the
    // same place 230 rows lower.
    EXPECT_EQ(DerivateGetPixelY(pane.pixel_y_warned, 0, s.derivative_max, s.derivative_min), 434);
    EXPECT_EQ(DerivateGetPixelY(pane.pixel_y_warned, 1, s.derivative_max, s.derivative_min), 350);
    EXPECT_EQ(DerivateGetPixelY(pane.pixel_y_warned, -1, s.derivative_max, s.derivative_min), 490);
    EXPECT_EQ(PrtDerivateGetPixelY(pane.prt_pixel_y_warned, 0, s.derivative_max, s.derivative_min), 664);
}

TEST_F(DerivativeGraph, EqualLimitsWarnOncePerRunOfSuchCalls)
{
    // One prompt is scripted for two calls: the first sets the flag and the second finds it set,
    // yet both return the bottom row.
    prompts.expect("Divide by zero. The data may be wrong!");
    EXPECT_EQ(DerivateGetPixelY(pane.pixel_y_warned, 5, 1, 1), 490);
    EXPECT_EQ(DerivateGetPixelY(pane.pixel_y_warned, 5, 1, 1), 490);
    EXPECT_EQ(prompts.shown().size(), 1u);
    // A call with usable limits clears the flag, so the next equal pair warns again. Halfway
    // between 0 and 1 is row 350 + 70 = 420.
    EXPECT_EQ(DerivateGetPixelY(pane.pixel_y_warned, 0.5, 1, 0), 420);
    prompts.expect("Divide by zero");
    EXPECT_EQ(DerivateGetPixelY(pane.pixel_y_warned, 5, 1, 1), 490);
    // The report mapping keeps its own flag.
    prompts.expect("Divide by zero");
    EXPECT_EQ(PrtDerivateGetPixelY(pane.prt_pixel_y_warned, 5, 2, 2), 720);
    EXPECT_EQ(prompts.shown().size(), 3u);
}

TEST_F(DerivativeGraph, ZoomedRangeInterpolatesBetweenNanometres)
{
    // A straight slope through 0 at 600 nm, so an expected value can be read off the wavelength:
    // 500 nm gives -0.1 and 560 nm gives -0.04.
    for (int nm = 390; nm <= 810; ++nm)
        pane.derivative_data[nm - 320] = (nm - 600) * 0.001;
    derivative_range(s, pane.derivative_data);
    s.display_start = 500;
    s.display_stop = 560;
    // The three display fields belong together; at 60 nm over 280 columns a nanometre takes about
    // 4.67 columns, which puts 501 nm at column 5.
    s.display_span = 60;
    draw_derivative_curve(state, pic, pane);
    EXPECT_NEAR(pane.derivative_plot[0], -0.1, 1e-12);
    EXPECT_NEAR(pane.derivative_plot[5], -0.099, 1e-12);  // nm 1 starts at column 5
    EXPECT_NEAR(pane.derivative_plot[280], -0.04, 1e-12);
    const auto lines = pic.ops_of(DrawOp::Kind::Line);
    ASSERT_FALSE(lines.empty());
    // Column 0 of the plot is x 60 on the surface, and the rows must stay inside the pane's 350 to
    // 490.
    EXPECT_EQ(lines.front().x1, 60);
    EXPECT_EQ(lines.front().color, curve_color(state, 1));
    EXPECT_GE(lines.front().y1, 350);
    EXPECT_LE(lines.front().y1, 490);
}

}  // namespace
}  // namespace taviro

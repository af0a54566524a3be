// Axis limits, the equation block and the calibration plot on the recording surface.

#include "quant_fixture.h"

#include "core/function_module.h"
#include "quant/calibration_plot.h"
#include "quant/curve_limits.h"
#include "quant/equation_display.h"
#include "quant/quant_calc.h"
#include "quant/quant_module.h"
#include "quant/standard_curve.h"

#include <cmath>
#include <limits>

namespace taviro::test {
namespace {

// These colors tell the recorded operations apart: red for the curve within the axis, blue for the
// standards' squares, the fill color for stretches left of the axis and white for those right of
// it.
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kFill(255, 255, 224);
const QColor kWhite(255, 255, 255);

using Rows = std::vector<std::pair<const char*, const char*>>;

// Puts the pairs into a table as the window would show them, concentration in column 1 and
// absorbance in column 2, starting below the heading row. Note that PlotAxes lists its absorbance
// limits first, the reverse of the pairs.
PlotAxes axes_of(const Rows& rows, int row_count)
{
    TextTableModel t(21, 3);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        t.set_text(int(k) + 1, 1, rows[k].first);
        t.set_text(int(k) + 1, 2, rows[k].second);
    }
    return axes_from_standards(t, row_count);
}

// The upper limits lie 10% above the largest value, and a lower limit is 0 unless a value is
// negative, when it is stretched too: -0.020 becomes -0.022. A concentration span that comes out
// too small gets 0.1 more, so 0.050 gives 0.055 + 0.1 = 0.155. The absorbance span isn't widened,
// which is why an empty table leaves it at 0 to 0.
TEST(CurveLimits, FromTheStandardsAsShown)
{
    const struct {
        const char* what;
        Rows rows;
        PlotAxes expected;
    } cases[] = {
        {"three standards", {{"0.000", "0.100"}, {"5.000", "0.500"}, {"10.000", "1.000"}}, {0, 1.1, 0, 11}},
        {"small span", {{"0.010", "0.200"}, {"0.050", "0.400"}}, {0, 0.44, 0, 0.155}},
        {"negative absorbance", {{"1.000", "-0.020"}, {"2.000", "0.500"}}, {-0.022, 0.55, 0, 2.2}},
        {"nothing shown", {{"", ""}}, {0, 0, 0, 0.1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PlotAxes a = axes_of(c.rows, int(c.rows.size()));
        EXPECT_NEAR(a.low_value, c.expected.low_value, 1e-12);
        EXPECT_NEAR(a.high_value, c.expected.high_value, 1e-12);
        EXPECT_NEAR(a.conc_axis_min, c.expected.conc_axis_min, 1e-12);
        EXPECT_NEAR(a.conc_axis_max, c.expected.conc_axis_max, 1e-12);
    }
    // Only the rows asked for count.
    const PlotAxes two = axes_of({{"1", "0.1"}, {"2", "0.2"}, {"90", "2"}}, 2);
    EXPECT_NEAR(two.conc_axis_max, 2.2, 1e-12);
}

// The factors are evaluated at the ends of the absorbance axis, 0 and 3, and the two results are
// put in order, so a falling line gives -30 to 0. In the second order Ka belongs to the square: 1
// * 9 + 0 * 3 + 2 = 11. A flat result is widened by 0.1, as is the untouched 2 to 2 of an unknown
// type.
TEST(CurveLimits, FromKnownFactorsOverTheAbsAxis)
{
    const struct {
        const char* what;
        int fit_type;
        double ka, kb, kc;
        double min, max;
    } cases[] = {
        {"first order rising", 2, 10, 1, 0, 1, 31},
        {"first order falling", 2, -10, 0, 0, -30, 0},
        {"flat at zero", 1, 0, 0, 0, 0, 0.1},
        {"second order", 4, 1, 0, 2, 2, 11},
        {"unknown type keeps the range", 7, 5, 5, 5, 2, 2.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlotAxes a{0, 3.0, 2, 2};
        conc_range_from_factors(a, c.fit_type, c.ka, c.kb, c.kc);
        EXPECT_NEAR(a.conc_axis_min, c.min, 1e-9);
        EXPECT_NEAR(a.conc_axis_max, c.max, 1e-9);
        EXPECT_EQ(a.low_value, 0);
        EXPECT_EQ(a.high_value, 3.0);
    }
}

TEST(EquationDisplay, LinesAndRaisedTwos)
{
    RecordingSurface pic(1);  // characters 5 wide, lines 11.5 high
    show_equation(pic, 3, CurveFit{1.23456, -0.01234, 0, 0.99876});
    ASSERT_EQ(pic.texts(), (QStringList{"Conc. = Ka * ABS    + Kb * ABS", "2", "Ka = 1.2346", "Kb = -0.0123",
                                        "R   =0.9988", "2"}));
    const auto t = pic.ops_of(DrawOp::Kind::Text);
    EXPECT_EQ(QPointF(t[0].x1, t[0].y1), QPointF(60, 340));
    // The raised 2 is a text of its own, placed after the 16 characters of "Conc. = Ka * ABS" and
    // 3 above the line. The run of blanks in the equation leaves room for it.
    EXPECT_EQ(QPointF(t[1].x1, t[1].y1), QPointF(60 + 16 * 5, 337));
    EXPECT_EQ(QPointF(t[2].x1, t[2].y1), QPointF(60, 351.5));
    EXPECT_EQ(QPointF(t[4].x1, t[4].y1), QPointF(60, 374.5));
    EXPECT_EQ(QPointF(t[5].x1, t[5].y1), QPointF(65, 371));  // 374.5 rounded to even, less 3

    // Each fit type lists only the factors it uses, and the R line with its raised 2 follows them.
    // Types outside 1 to 4 draw nothing.
    const struct {
        int fit_type;
        QStringList texts;
    } cases[] = {
        {1, {"Conc. = Ka * ABS", "Ka = 2.0000", "R   =1.0000", "2"}},
        {2, {"Conc. = Ka * ABS + Kb", "Ka = 2.0000", "Kb = 0.5000", "R   =1.0000", "2"}},
        {4, {"Conc. = Ka * ABS    + Kb * ABS + Kc", "2", "Ka = 2.0000", "Kb = 0.5000", "Kc = -1.0000",
             "R   =1.0000", "2"}},
        {0, {}},
        {5, {}},
    };
    for (const auto& c : cases) {
        RecordingSurface p(1);
        show_equation(p, c.fit_type, CurveFit{2, 0.5, -1, 1});
        EXPECT_EQ(p.texts(), c.texts) << c.fit_type;
    }
}

TEST(CalibrationPlot, MappingClampsBeforeRoundingAndPinsEmptySpans)
{
    const PlotAxes axes{0, 1.1, 0, 2.2};
    // The axis spans 280 pixels: 1.0 / 2.2 * 280 = 127.27 rounds to 127, and 59 + 127 = 186.
    // Absorbance counts upward from the bottom at 300, so 0.5 / 1.1 gives 300 - 127 = 173.
    EXPECT_EQ(conc_to_x(1.0, axes, 59, 340), 186);
    EXPECT_EQ(abs_to_y(0.5, axes), 173);
    EXPECT_EQ(conc_to_x(-5, axes, 60, 340), 60);
    EXPECT_EQ(conc_to_x(1e300, axes, 59, 340), 340);
    EXPECT_EQ(conc_to_x(-std::numeric_limits<double>::infinity(), axes, 59, 340), 59);
    // Not-a-number passes no ordinary comparison, so it needs its own way to the lower edge before
    // it is turned into a whole pixel.
    EXPECT_EQ(conc_to_x(std::nan(""), axes, 59, 340), 59);
    EXPECT_EQ(abs_to_y(1e300, axes), 20);
    EXPECT_EQ(abs_to_y(-1e300, axes), 300);
    // 127.5 rounds to 128 as the offset, before the 59 is added.
    EXPECT_EQ(conc_to_x(127.5, PlotAxes{0, 1, 0, 280}, 59, 340), 187);
    // Equal limits would divide by zero, so each value goes to the lower edge the caller passes,
    // or to the bottom at 300 for absorbance.
    const PlotAxes flat{0.5, 0.5, 3, 3};
    EXPECT_EQ(conc_to_x(4, flat, 59, 340), 59);
    EXPECT_EQ(conc_to_x(4, flat, 60, 340), 60);
    EXPECT_EQ(abs_to_y(0.7, flat), 300);
}

// A concentration axis whose span times 280 lies beyond the double range still maps each value
// to its place on it; past the axis the plot's edges hold.
TEST(CalibrationPlot, MappingHoldsWhereTheProductOverflows)
{
    // 1e307 * 280 exceeds the largest double, about 1.8e308, so the division has to come before
    // the product: 5e306 is half the axis, 140 + 59 = 199. The end of the axis maps to 339, and
    // only values past it reach 340. On the falling axis even the subtraction overflows for
    // 1.7e308, and the result must still be the right edge.
    const PlotAxes rising{0, 3, 0, 1e307};
    const PlotAxes falling{0, 3, -1e307, 0};
    const struct {
        const PlotAxes& axes;
        double c;
        int x;
    } cases[] = {
        {rising, 5e306, 199}, {rising, 2.5e306, 129}, {rising, 1e307, 339}, {rising, 1.7e308, 340},
        {rising, -1.7e308, 59}, {falling, -5e306, 199}, {falling, 0, 339}, {falling, 1.7e308, 340},
    };
    for (const auto& c : cases)
        EXPECT_EQ(conc_to_x(c.c, c.axes, 59, 340), c.x) << c.c << " on " << c.axes.conc_axis_min;
}

class CalibrationDrawing : public QuantFixture {
protected:
    // The chart frame under the curve is the registration's.
    CalibrationDrawing() { state.modules = &modules; }

    // Sets limits and factors directly, without a fit, so a test decides exactly where the curve
    // runs and whether it leaves the axis.
    void set_curve(double low, double high, double cmin, double cmax, double ka, double kb, double kc)
    {
        QuantState& q = state.quant_state;
        q.low_value = low;
        q.high_value = high;
        q.conc_axis_min = cmin;
        q.conc_axis_max = cmax;
        q.ka = ka;
        q.kb = kb;
        q.kc = kc;
    }
    // The chart frame draws lines on the same surface, so the curve's segments are picked out by
    // color. Fill and white count only where they are held at x 59 or 340, and white only for a
    // step one pixel high.
    std::vector<DrawOp> curve_lines() const
    {
        std::vector<DrawOp> out;
        for (const DrawOp& op : pic.ops_of(DrawOp::Kind::Line))
            if (op.color == kRed || (op.color == kFill && op.x1 == 59 && op.x2 == 59) ||
                (op.color == kWhite && op.x1 == 340 && op.x2 == 340 && op.y1 == op.y2 + 1))
                out.push_back(op);
        return out;
    }
    RecordingSurface pic{1, 380, 380};
    FunctionModules modules{&quant_module()};
};

TEST_F(CalibrationDrawing, StraightLineAndStandards)
{
    // With Conc. = 2 * ABS the axis limits 1.1 and 2.2 make the curve the diagonal of the plot,
    // drawn as 280 segments, one for each pixel row.
    set_curve(0, 1.1, 0, 2.2, 2, 0, 0);
    state.quant_state.standard_count = 2;
    state.quant_state.standard_conc[0] = 1.0;
    state.quant_state.standard_abs[0] = 0.5;
    state.quant_state.standard_conc[1] = 0;  // the smallest concentration of the axis
    state.quant_state.standard_abs[1] = 0;
    draw_1op(state, pic, false);
    EXPECT_NE(pic.find_text("(ABS)"), nullptr);  // the chart frame first
    const auto lines = curve_lines();
    ASSERT_EQ(lines.size(), 280u);
    EXPECT_EQ(QPointF(lines.front().x1, lines.front().y1), QPointF(59, 301));
    EXPECT_EQ(QPointF(lines.back().x2, lines.back().y2), QPointF(339, 21));
    for (const DrawOp& op : lines)
        EXPECT_EQ(op.color, kRed);
    const auto boxes = pic.ops_of(DrawOp::Kind::Box);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].color, kBlue);
    // The standard at 1.0 and 0.5 maps to 186, 173, and its square reaches 2 pixels to each side.
    EXPECT_EQ(QRectF(QPointF(boxes[0].x1, boxes[0].y1), QPointF(boxes[0].x2, boxes[0].y2)),
              QRectF(QPointF(184, 171), QPointF(188, 175)));
    EXPECT_EQ(boxes[1].x1 + 2, 60);  // held at 60 by the straight-line plot
    pic.clear_ops();
    draw_2op(state, pic, false);
    EXPECT_EQ(pic.ops_of(DrawOp::Kind::Box)[1].x1 + 2, 59);  // and at 59 by the second order
}

TEST_F(CalibrationDrawing, StretchesBeyondTheAxisAndKnownFactors)
{
    // A steep parabola leaves the axis on the right; a negative start lies left of it.
    set_curve(0, 3, 0, 5, 2, 0, -1);
    draw_2op(state, pic, true);
    EXPECT_TRUE(pic.ops_of(DrawOp::Kind::Box).empty());  // known factors: no squares
    const auto lines = curve_lines();
    ASSERT_EQ(lines.size(), 280u);
    int left = 0, right = 0, red = 0;
    for (const DrawOp& op : lines) {
        left += op.color == kFill;
        right += op.color == kWhite;
        red += op.color == kRed;
    }
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
    EXPECT_GT(red, 0);
    EXPECT_EQ(lines.front().color, kFill);
    EXPECT_EQ(lines.back().color, kWhite);
}

TEST_F(CalibrationDrawing, EmptyAbsSpanWarnsOnceAndPinsToTheBottom)
{
    set_curve(0.5, 0.5, 0, 2, 1, 0, 0);
    state.quant_state.standard_conc[0] = 1;
    state.quant_state.standard_abs[0] = 0.5;
    prompts.expect("Divide by zero. The data may be wrong!");
    draw_1op(state, pic, false);
    draw_1op(state, pic, false);  // no second box
    const auto boxes = pic.ops_of(DrawOp::Kind::Box);
    // The surface isn't cleared between the two draws, so the two squares are one from each.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].y1 + 2, 300);
    // A division by the empty span would show up here as an infinite or undefined coordinate.
    for (const DrawOp& op : pic.ops_of(DrawOp::Kind::Line))
        EXPECT_TRUE(std::isfinite(op.x1) && std::isfinite(op.y1));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].title, "Warning");
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);
    // An open span clears the flag; the next empty one warns again.
    set_curve(0, 1, 0, 2, 1, 0, 0);
    draw_1op(state, pic, false);
    set_curve(0.5, 0.5, 0, 2, 1, 0, 0);
    prompts.expect("Divide by zero");
    draw_1op(state, pic, false);
}

TEST_F(CalibrationDrawing, QuantFitWritesTheOriginAndKeepsCoefficientsOnRefusal)
{
    QuantState& q = state.quant_state;
    q.standard_count = 1;
    q.standard_abs[0] = 0.5;
    q.standard_conc[0] = 10;
    // The 7s occupy the entry just past the only standard. The fit must overwrite it with the
    // origin, and the line through 0.5 and 10 then gives Ka = 10 / 0.5 = 20.
    q.standard_abs[1] = q.standard_conc[1] = 7;
    ASSERT_TRUE(quant_fit(q, 1));
    EXPECT_DOUBLE_EQ(q.ka, 20);
    EXPECT_EQ(q.kb, 0);
    EXPECT_EQ(q.kc, 0);
    EXPECT_DOUBLE_EQ(q.r_squared, 1);
    EXPECT_EQ(q.standard_abs[1], 0);
    EXPECT_EQ(q.standard_conc[1], 0);

    // Twenty standards: the origin takes the last entry.
    q.standard_count = 20;
    // The points lie exactly on Conc. = 10 * ABS, so the fit with a square term must find Ka near
    // 0 and Kb near 10. Index 20 holds the origin, so the arrays need 21 entries for 20 standards.
    for (int k = 0; k < 20; ++k) {
        q.standard_abs[k] = 0.05 * (k + 1);
        q.standard_conc[k] = 0.5 * (k + 1);
    }
    q.standard_abs[20] = q.standard_conc[20] = 9;
    ASSERT_TRUE(quant_fit(q, 3));
    EXPECT_EQ(q.standard_abs[20], 0);
    EXPECT_NEAR(q.ka, 0, 1e-9);
    EXPECT_NEAR(q.kb, 10, 1e-9);

    // Three equal concentrations make the fit refuse. Kb must still be the 10 of the previous fit,
    // so a caller has to check the result and not take the factors as new.
    q.standard_count = 3;
    for (int k = 0; k < 3; ++k)
        q.standard_conc[k] = 10;
    prompts.expect("Invalid input!");
    EXPECT_FALSE(quant_fit(q, 2));
    EXPECT_NEAR(q.kb, 10, 1e-9);
    EXPECT_EQ(prompts.shown().back().title, "Warning");
    EXPECT_EQ(prompts.shown().back().icon, PromptIcon::Critical);
}

}  // namespace
}  // namespace taviro::test

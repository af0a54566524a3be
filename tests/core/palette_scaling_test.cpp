// Palette, GetPixelY/PrtGetPixelY clamping and the once-only warning, the plot box.

#include "core/palette_scaling.h"
#include "core/shared_state.h"

#include "doubles/recording_surface.h"
#include "doubles/scripted_prompts.h"

#include <gtest/gtest.h>
#include <memory>

namespace taviro {
namespace {

// The scripted prompts are given this text before the call that raises it, so it must match the
// warning word for word.
const QString kDivide = QStringLiteral("Divide by zero. The data may be wrong!");

TEST(PaletteScaling, PaletteFillsTwentyColoursAndLeavesTheLastBlack)
{
    auto state = std::make_unique<SharedState>();
    init_colors(*state);
    EXPECT_EQ(curve_color(*state, 1), QColor(255, 0, 0));
    EXPECT_EQ(curve_color(*state, 4), QColor(128, 0, 255));
    EXPECT_EQ(curve_color(*state, 13), QColor(255, 192, 0));
    EXPECT_EQ(curve_color(*state, 20), QColor(128, 0, 128));
    // Curve numbers start at 1, and curve 20 has a colour while element 20 stays 0, so a curve
    // number is not the array index.
    EXPECT_EQ(state->curve_colors[20], 0);
}

TEST(PaletteScaling, RowsAreClampedAndTheValueIsLeftAlone)
{
    ScriptedPrompts prompts;
    auto state = std::make_unique<SharedState>();
    struct Case {
        double value, hi, lo;
        int32_t screen;
        double report;
    };
    // Within the range the screen row is 300 - 280 * (value - lo) / (hi - lo), and the report row
    // is the same with 520 in place of 300: 0.25 in 0..1 gives 300 - 70 = 230 and 450. With hi
    // below lo the formula is not used: -5 in the range 0, 1 would give a ratio of 6 and clamp to
    // the top, yet the bottom row is expected.
    const Case cases[] = {
        {0.5, 1, 0, 160, 380}, {1, 1, 0, 20, 240},    {2, 1, 0, 20, 240},   {0, 1, 0, 300, 520},
        {-1, 1, 0, 300, 520},  {0.25, 1, 0, 230, 450}, {5, 0, 1, 300, 520}, {-5, 0, 1, 300, 520},
        {1.5, 2, 1, 160, 380},
    };
    for (const Case& c : cases) {
        // A copy in a variable is passed, so that a mapping that clamped its argument in place
        // would be caught by the last check of the loop.
        double value = c.value;
        EXPECT_EQ(GetPixelY(*state, value, c.hi, c.lo), c.screen) << c.value;
        EXPECT_EQ(PrtGetPixelY(*state, value, c.hi, c.lo), c.report) << c.value;
        EXPECT_EQ(value, c.value);
    }
    EXPECT_TRUE(prompts.shown().empty());  // hi < lo gives the bottom row without a warning
}

TEST(PaletteScaling, EmptyRangeWarnsOncePerRunOfCallsForEachFunction)
{
    ScriptedPrompts prompts;
    auto state = std::make_unique<SharedState>();
    prompts.expect(kDivide);
    EXPECT_EQ(GetPixelY(*state, 3, 1, 1), 300);
    // With the call before it this makes 101 calls on an empty range, and still a single prompt.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(GetPixelY(*state, 3, 1, 1), 300);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].title, "Warning");
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);

    prompts.expect(kDivide);  // the report mapping has its own flag
    EXPECT_EQ(PrtGetPixelY(*state, 3, 1, 1), 520);
    EXPECT_EQ(PrtGetPixelY(*state, 3, 1, 1), 520);
    EXPECT_EQ(prompts.shown().size(), 2u);

    // The returned row does not matter here; the call is made only for its effect on the flag kept
    // between calls.
    GetPixelY(*state, 0.5, 1, 0);  // a non-empty range re-arms the warning
    prompts.expect(kDivide);
    EXPECT_EQ(GetPixelY(*state, 0, 2, 2), 300);
    EXPECT_EQ(prompts.shown().size(), 3u);
    // Together these two show that the prompts raised were exactly the three announced.
    EXPECT_TRUE(prompts.unexpected().isEmpty());
    EXPECT_TRUE(prompts.unmet().isEmpty());
}

TEST(PaletteScaling, PlotBoxHasFrameFillAndFortyOneTicksPerAxis)
{
    RecordingSurface pic(1, 400, 340);
    draw_plot_box(pic);
    ASSERT_EQ(pic.ops().front().kind, DrawOp::Kind::Clear);
    const auto fills = pic.ops_of(DrawOp::Kind::FilledBox);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].color, QColor(255, 255, 224));
    EXPECT_EQ(fills[0].x1, 60);
    EXPECT_EQ(fills[0].y2, 299);

    int y_ticks = 0, long_y = 0, x_ticks = 0, long_x = 0;
    for (const DrawOp& op : pic.ops_of(DrawOp::Kind::Line)) {
        // Only black lines can be ticks; lines of another colour are left out of the counts.
        if (op.color != QColor(0, 0, 0))
            continue;
        // A tick of the y axis is a horizontal line ending at x = 59, just left of the fill that
        // starts at 60; a line that also starts at 59 has no length and is not counted. Ticks of
        // the x axis start at y = 301, below the fill. The long ones reach x = 50 or y = 310.
        if (op.y1 == op.y2 && op.x2 == 59 && op.x1 != 59) {
            ++y_ticks;
            long_y += op.x1 == 50;
        } else if (op.x1 == op.x2 && op.y1 == 301) {
            ++x_ticks;
            if (op.y2 == 310) {
                ++long_x;
                // Long ticks stand 56 pixels apart from x = 60, so 60, 116 and so on up to 340
                // make the six expected below.
                EXPECT_EQ((int(op.x1) - 60) % 56, 0);
            }
        }
    }
    EXPECT_EQ(y_ticks, 41);
    EXPECT_EQ(long_y, 6);
    EXPECT_EQ(x_ticks, 41);
    EXPECT_EQ(long_x, 6);
}

}  // namespace
}  // namespace taviro

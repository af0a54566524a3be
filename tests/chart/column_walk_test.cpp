// The chart's resampling walk and its peak search, over parameters no spectrum uses.

#include "chart/column_resample.h"
#include "chart/peak_search.h"

#include "core/format.h"
#include "core/shared_state.h"
#include "doubles/recording_surface.h"
#include "doubles/scripted_prompts.h"

#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace taviro {
namespace {

// Every put of a walk, in order.
std::vector<std::pair<int, double>> walk(int start, int span, NearestUnit rule)
{
    std::vector<std::pair<int, double>> puts;
    resample_columns(start, span, rule, [](int unit) { return double(unit); },
                     [&](int c, double v) { puts.emplace_back(c, v); });
    return puts;
}

TEST(ColumnWalk, NearestUnitRulesPartOnlyAtAHalfFromAnOddStart)
{
    // 420 units: 1.5 a column. From 400 both rules read 402 at column 1; from 401 the screen
    // rounds 402.5 to 402 (even), the report reads 401 + round(1.5) = 403.
    struct Case {
        int start;
        NearestUnit rule;
        int column;
        int unit;
    } cases[] = {
        {400, NearestUnit::Position, 1, 402}, {400, NearestUnit::Offset, 1, 402},
        {401, NearestUnit::Position, 1, 402}, {401, NearestUnit::Offset, 1, 403},
        {401, NearestUnit::Position, 3, 406}, {401, NearestUnit::Offset, 3, 405},
        {401, NearestUnit::Position, 280, 821}, {401, NearestUnit::Offset, 280, 821},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(column_unit(c.start, 420, c.column, c.rule), c.unit) << c.start << " col " << c.column;
        const auto puts = walk(c.start, 420, c.rule);
        ASSERT_EQ(puts.size(), 281u);
        EXPECT_EQ(puts[size_t(c.column)], std::make_pair(c.column, double(c.unit)));
    }
}

TEST(ColumnWalk, FewUnitsFillTheirColumnsByStraightLines)
{
    // 2 units: columns 0..140 and 140..280, the meeting column put twice with the same value.
    const auto puts = walk(500, 2, NearestUnit::Position);
    ASSERT_EQ(puts.size(), 282u);
    EXPECT_EQ(puts.front(), std::make_pair(0, 500.0));
    EXPECT_EQ(puts[140], std::make_pair(140, 501.0));
    EXPECT_EQ(puts[141], std::make_pair(140, 501.0));
    EXPECT_DOUBLE_EQ(puts[70].second, 500.5);
    EXPECT_EQ(puts.back(), std::make_pair(280, 502.0));
    // 279 units: the 280 columns after column 0 once each, and each step's first column again.
    const auto many = walk(400, 279, NearestUnit::Offset);
    EXPECT_EQ(many.size(), 280u + 279u);
    EXPECT_EQ(many.back().first, 280);
    for (size_t i = 1; i < many.size(); ++i)
        ASSERT_GE(many[i].first, many[i - 1].first);
    // Nothing shown: nothing put.
    EXPECT_TRUE(walk(400, 0, NearestUnit::Position).empty());
    EXPECT_TRUE(walk(400, -3, NearestUnit::Offset).empty());
}

TEST(ChartMarks, SearchTakesTheFunctionsParametersAndStopsListingAtAHundred)
{
    ScriptedPrompts prompts;
    SharedState state;
    RecordingSurface pic(1, 380, 380);
    // A curve of 282 values (a time scan's work curve) with a peak on every odd column.
    std::array<double, 282> curve{};
    for (int c = 1; c <= 280; c += 2)
        curve[size_t(c)] = 0.5;
    curve[281] = 9;  // beyond the chart: never read
    MarkSearch search;
    search.curve = curve;
    search.threshold = 0.003;
    search.half_window = 1;
    search.display_high = 1;
    search.display_low = 0;
    search.x_text = [](int c) { return format_number(c * 30.0 / 280, "###0.0sec"); };
    search.value_text = [](double v) { return format_number(v, "#0.000") + "A"; };
    std::array<MarkRow, 281> table{};
    int16_t count = -1;
    const auto rows = search_marks(state, pic, MarkKind::Peak, search, table, count);
    ASSERT_EQ(rows.size(), 100u);
    EXPECT_EQ(count, 100);
    EXPECT_EQ(pic.count(DrawOp::Kind::Box), 101);  // the 101st peak is marked, not listed
    EXPECT_EQ(rows[0][0], " 1  V");
    EXPECT_EQ(rows[0][1], "0.1sec");
    EXPECT_EQ(rows[0][2], "0.500A");
    EXPECT_EQ(rows[99][1], format_number(199 * 30.0 / 280, "###0.0sec"));
    EXPECT_EQ(table[99].x, 199);
    EXPECT_EQ(table[99].y, 160);
    EXPECT_FALSE(table[100].selected);
    // The same curve searched for valleys with a threshold above its depth lists nothing.
    search.threshold = 0.5;
    EXPECT_TRUE(search_marks(state, pic, MarkKind::Valley, search, table, count).empty());
    EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace taviro

// Which message moves a step on, and when a step is done: what the link's standstill counts from.
#include "link/conversation.h"
#include "link/protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace taviro;

namespace {

// One message of a conversation: its code, a drive position's wavelength (119), whether it moves
// the step on, and whether the step is done once it is taken. A code of 0 stands for one damaged
// message.
struct Said {
    uint8_t code;
    int position;
    bool moves_on;
    bool done_after;
};

struct StepCase {
    const char* name;
    int16_t command;
    int points;
    int target_nm;
    std::vector<Said> before;  // an earlier step's messages, after its own command
    int16_t before_command;
    std::vector<Said> said;
};
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

// `n` readings, the first `moving_first` of them counted by the step, which is done from the
// `done_from`th on.
std::vector<Said> readings(int n, int moving_first, int done_from)
{
    std::vector<Said> out;
    for (int i = 1; i <= n; ++i)
        out.push_back({REPLY_READING, -1, i <= moving_first, i >= done_from});
    return out;
}

std::vector<Said> join(std::vector<Said> a, const std::vector<Said>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<Said> points(uint8_t code, int n, bool last_done)
{
    std::vector<Said> out;
    for (int i = 1; i <= n; ++i)
        out.push_back({code, -1, true, last_done && i == n});
    return out;
}

const StepCase kSteps[] = {
    {"ReadAfterAMove", CMD_GOTO_READ, 0, 500, {}, 0,
     join({{REPLY_GOTO_READ, -1, true, false},
           {REPLY_WAVELENGTH, 700, true, false},
           {REPLY_WAVELENGTH, 600, true, false},
           {REPLY_WAVELENGTH, 600, false, false},   // no nearer
           {REPLY_WAVELENGTH, 680, false, false},   // farther
           {REPLY_WAVELENGTH, 47872, false, false}, // past the drive's range
           {REPLY_WAVELENGTH, 501, true, false},
           {REPLY_MEASURE_START, -1, true, false}},
          readings(12, 10, 10))},
    // The readings of the Read before count toward nothing: the count starts when the drive
    // settles.
    {"SecondReadCountsItsOwnReadings", CMD_GOTO_READ, 0, 500,
     join({{REPLY_GOTO_READ, -1, true, false}, {REPLY_MEASURE_START, -1, true, false}}, readings(15, 10, 10)),
     CMD_GOTO_READ, join({{REPLY_GOTO_READ, -1, true, false}, {REPLY_MEASURE_START, -1, true, false}},
                         readings(10, 10, 10))},
    {"DamageMovesNothingOn", CMD_GOTO_ZERO, 0, 500, {}, 0,
     join({{REPLY_GOTO_ZERO, -1, true, false},
           {0, -1, false, false},  // the zero's dark, damaged
           {REPLY_READING, -1, true, false}},  // behind it: the drive had settled
          readings(9, 9, 9))},
    {"RangeScanDoneWithItsLastPoint", CMD_SCAN_RANGE_SAMPLE, 3, 400, {}, 0,
     join({{REPLY_RANGE_SAMPLE_START, -1, true, false},
           {REPLY_WAVELENGTH, 450, true, false},
           {REPLY_WAVELENGTH, 400, true, false},
           {REPLY_MEASURE_START, -1, true, false}},
          join(points(REPLY_SAMPLE_POINT, 3, true), {{REPLY_SCAN_COMPLETE, -1, true, true}}))},
    {"RangeBaselineDoneWithItsLastPoint", CMD_SCAN_RANGE_BASELINE, 2, 400, {}, 0,
     join({{REPLY_RANGE_BASELINE_START, -1, true, false}, {REPLY_MEASURE_START, -1, true, false}},
          points(REPLY_BASELINE_POINT, 2, true))},
    {"FullBaselineAwaitsItsEnd", CMD_SCAN_BASELINE, BASELINE_SCAN_POINTS, -1, {}, 0,
     join(join({{REPLY_BASELINE_START, -1, true, false}}, points(REPLY_BASELINE_POINT, BASELINE_SCAN_POINTS, false)),
          {{REPLY_SCAN_COMPLETE, -1, true, true}})},
    {"DarkRead", CMD_READ_DARK, DARK_VALUES, -1, {}, 0,
     join({{REPLY_DARK_START, -1, true, false}}, points(REPLY_DARK_VALUE, DARK_VALUES, true))},
    {"BandwidthRun", CMD_MEASURE_BANDWIDTH, BANDWIDTH_POINTS, -1, {}, 0,
     join({{REPLY_BANDWIDTH_START, -1, true, false}}, points(REPLY_BANDWIDTH_POINT, BANDWIDTH_POINTS, true))},
    {"ZeroSearch", CMD_SEARCH_ZERO_POSITION, 0, -1, {}, 0,
     {{REPLY_ZERO_POSITION_SEARCH, -1, true, false}, {REPLY_ZERO_POSITION_FOUND, -1, true, true}}},
    {"GainTable", CMD_READ_GAIN, 0, -1, {}, 0, {{REPLY_GAIN_TABLE, -1, true, true}}},
};

class ConversationStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(ConversationStep, OnlyWhatMovesItOnCountsAndItIsDoneWithItsLastDueMessage)
{
    const StepCase& c = GetParam();
    Conversation conversation;
    if (c.before_command != 0) {
        conversation.command_written(c.before_command, 0, c.target_nm);
        for (const Said& s : c.before)
            s.code ? conversation.taken(s.code, s.position) : conversation.damaged(1);
    }
    conversation.command_written(c.command, c.points, c.target_nm);
    EXPECT_FALSE(conversation.step_done());
    for (size_t i = 0; i < c.said.size(); ++i) {
        const Said& s = c.said[i];
        SCOPED_TRACE("message " + std::to_string(i) + ", code " + std::to_string(s.code));
        const Conversation::Step step = s.code ? conversation.taken(s.code, s.position) : conversation.damaged(1);
        EXPECT_EQ(step.moved_on, s.moves_on);
        EXPECT_EQ(conversation.step_done(), s.done_after);
        if (c.command == CMD_SEARCH_ZERO_POSITION) {
            EXPECT_EQ(conversation.awaits_search_result(), !s.done_after);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ConversationStep, ::testing::ValuesIn(kSteps),
                         [](const auto& info) { return std::string(info.param.name); });

// A readiness query is a step of its own: its answer moves it on and ends it.
TEST(ConversationQuery, TheAnswerOwedEndsTheQuerysStep)
{
    Conversation conversation;
    conversation.command_written(CMD_GOTO_READ, 0, 500);
    conversation.taken(REPLY_GOTO_READ);
    conversation.query_written();
    EXPECT_FALSE(conversation.step_done());
    EXPECT_TRUE(conversation.taken(REPLY_READY).moved_on);
    EXPECT_TRUE(conversation.step_done());
}

}  // namespace

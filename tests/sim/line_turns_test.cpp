// The simulator program's turns on a simulated clock: sleeping until the next byte is due writes
// the same parts at the same times as a turn every millisecond, in far fewer turns.
#include "instrument-sim/line_turns.h"
#include "reply_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace taviro::sim {
namespace {

using test::bytes;

struct Write {
    long long at_ms;
    QByteArray bytes;
    bool operator==(const Write&) const = default;
};

// A command from the program, at a whole millisecond.
struct Sent {
    long long at_ms;
    QByteArray command;
};

struct LineRun {
    std::vector<Write> writes;
    std::vector<long long> turns;  // when the loop woke
};

// The program's loop on a simulated clock until `until_ms`: a turn every millisecond, or asleep
// as long as sleep_ms() allows; a command wakes it at its time. The line takes every part.
LineRun run_line(double pace_ms, unsigned seed, bool sleeping, const std::vector<Sent>& sent, long long until_ms,
                 const std::function<void(Instrument&)>& setup = {})
{
    Instrument instrument;
    instrument.set_pace_ms(pace_ms);
    if (setup)
        setup(instrument);
    LineTurns turns(instrument, seed);
    LineRun run;
    long long now = 0;
    size_t next = 0;
    for (;;) {
        long long wake = now + 1;
        if (sleeping) {
            const int sleep = turns.sleep_ms();
            wake = sleep < 0 ? until_ms + 1 : now + sleep;
        }
        if (next < sent.size())
            wake = std::min(wake, sent[next].at_ms);
        // A loop that wakes without moving on spins: as good as a turn every microsecond.
        if (wake > until_ms || run.turns.size() > std::size_t(4 * until_ms))
            return run;
        turns.advance(double(wake - now));
        now = wake;
        run.turns.push_back(now);
        while (next < sent.size() && sent[next].at_ms <= now)
            instrument.feed(sent[next++].command);
        const QByteArray part = turns.part();
        if (!part.isEmpty()) {
            turns.wrote(part.size());
            run.writes.push_back({now, part});
        }
    }
}

QByteArray joined(const LineRun& run)
{
    QByteArray all;
    for (const Write& w : run.writes)
        all += w.bytes;
    return all;
}

// Connect; go to 500 nm and read; go to 300 nm and read; a sample scan of 400..450 nm at the
// byte rate, after which the instrument sends nothing.
const std::vector<Sent> session = {
    {0, bytes({0x01})},
    {200, bytes({0x06, 0x01, 0xF4})},
    {1500, bytes({0x06, 0x01, 0x2C})},
    {2500, bytes({0x0B, 0x01, 0x90, 0x01, 0xC2})},
};
constexpr long long kSessionEndMs = 3500;

TEST(LineTurns, SleepingWritesWhatATurnEveryMillisecondWroteWhenItWroteIt)
{
    for (double pace : {Instrument::default_pace_ms, 20.0, 0.0}) {
        SCOPED_TRACE(pace);
        const LineRun every_ms = run_line(pace, 7, false, session, kSessionEndMs);
        const LineRun sleeping = run_line(pace, 7, true, session, kSessionEndMs);
        ASSERT_GT(every_ms.writes.size(), 50u);
        EXPECT_TRUE(sleeping.writes == every_ms.writes) << "the bytes, their times or the split points differ";
        EXPECT_LT(sleeping.turns.size(), every_ms.turns.size());

        // Split at random: writes cut messages, and at the byte rate join them.
        QByteArray rest;
        int cut = 0;
        int joined_messages = 0;
        for (const Write& w : sleeping.writes) {
            rest += w.bytes;
            joined_messages += test::split_messages(rest).size() > 1;
            cut += !rest.isEmpty();
        }
        EXPECT_GT(cut, 0);
        EXPECT_GT(joined_messages, 0);
    }
}

TEST(LineTurns, BetweenReadingsTheLoopSleepsUntilTheNextIsDue)
{
    const LineRun sleeping = run_line(Instrument::default_pace_ms, 7, true, session, kSessionEndMs);
    // At 500 nm the instrument reads every 50.53 ms: a turn for its first byte, the rest a
    // millisecond or two later.
    const auto turns_in = [&](long long from, long long to) {
        return std::count_if(sleeping.turns.begin(), sleeping.turns.end(),
                             [&](long long t) { return t >= from && t < to; });
    };
    QByteArray rest;
    int readings = 0;
    for (const Write& w : sleeping.writes) {
        rest += w.bytes;
        for (const test::Message& m : test::split_messages(rest))
            readings += m.code == 68 && w.at_ms >= 500 && w.at_ms < 1500;
    }
    ASSERT_GE(readings, 18);
    EXPECT_LE(turns_in(500, 1500), 4 * readings);
    // After the scan nothing is due: asleep until a command.
    EXPECT_EQ(turns_in(3000, kSessionEndMs + 1), 0);
}

TEST(LineTurns, SameSeedSameSplitsAnotherSeedOthersOfTheSameBytes)
{
    const LineRun first = run_line(Instrument::default_pace_ms, 3, true, session, kSessionEndMs);
    const LineRun again = run_line(Instrument::default_pace_ms, 3, true, session, kSessionEndMs);
    const LineRun other = run_line(Instrument::default_pace_ms, 4, true, session, kSessionEndMs);
    EXPECT_TRUE(first.writes == again.writes);
    EXPECT_FALSE(first.writes == other.writes);
    EXPECT_EQ(joined(first), joined(other));
}

// A line that takes nothing (nobody reads the other end) leaves the loop waiting for it to take
// more, not turning every millisecond; what it did not take is written later, in order.
TEST(LineTurns, AFullLineIsWaitedForAndLosesNothing)
{
    Instrument instrument;
    LineTurns turns(instrument, 1);
    instrument.feed(bytes({0x78}));
    turns.advance(5);
    const QByteArray part = turns.part();
    ASSERT_FALSE(part.isEmpty());
    turns.wrote(-1);
    EXPECT_TRUE(turns.blocked());
    EXPECT_EQ(turns.sleep_ms(), -1);

    QByteArray out;
    for (QByteArray next = turns.part(); !next.isEmpty(); next = turns.part()) {
        turns.wrote(next.size());
        out += next;
    }
    EXPECT_FALSE(turns.blocked());
    EXPECT_EQ(out.size(), 6);
    EXPECT_EQ(static_cast<uint8_t>(out[0]), 120);
    EXPECT_EQ(turns.sleep_ms(), -1);  // nothing more is due
}

// At an instrument's pace (paced points, the gain table measured, a slow drive and zero search,
// a reply paused partway) the loop still wakes for every byte when it is due, and sleeps once the
// last is out.
TEST(LineTurns, AtAnHonestPaceSleepingWritesWhatATurnEveryMillisecondWrote)
{
    // Connect, dark values, gain table, zero search, go to 500 nm and read, a sample scan of
    // 400..420 nm at Normal.
    const std::vector<Sent> slow_session = {
        {0, bytes({0x01})},
        {100, bytes({0x04})},
        {500, bytes({0x0D})},
        {800, bytes({0x03})},
        {1600, bytes({0x06, 0x01, 0xF4})},
        {2800, bytes({0x0B, 0x01, 0x90, 0x11, 0xA4})},
    };
    constexpr long long end_ms = 6000;
    struct Case {
        const char* name;
        std::function<void(Instrument&)> setup;
    };
    const auto slow_drive = [](Instrument& i) {
        i.set_move_ms_per_nm(1);
        i.set_zero_search_ms(400);
    };
    const std::vector<Case> table{
        {"point-ms 30", [](Instrument& i) { i.set_point_ms(30); }},
        {"speed-paced", [](Instrument& i) { i.set_speed_paced(true); }},
        {"slow drive and zero search", slow_drive},
        {"speed-paced, the second scan point paused 70 ms after 3 bytes",
         [&](Instrument& i) {
             slow_drive(i);
             i.set_speed_paced(true);
             i.pause_next(136, 3, 70, 2);
         }},
        {"the gain table paused before its code",
         [](Instrument& i) {
             i.set_point_ms(30);
             i.pause_next(13, 0, 45.3);
         }},
        {"speed-paced without the range end",
         [](Instrument& i) {
             i.set_speed_paced(true);
             i.set_range_end(false);
         }},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        const LineRun every_ms = run_line(Instrument::default_pace_ms, 5, false, slow_session, end_ms, c.setup);
        const LineRun sleeping = run_line(Instrument::default_pace_ms, 5, true, slow_session, end_ms, c.setup);
        ASSERT_GT(every_ms.writes.size(), 50u);
        EXPECT_TRUE(sleeping.writes == every_ms.writes) << "the bytes, their times or the split points differ";
        EXPECT_LT(sleeping.turns.size(), every_ms.turns.size() / 4);
        // The scan's last point (or its end) is the last byte: nothing is due after it.
        EXPECT_LT(sleeping.writes.back().at_ms, end_ms - 500);
        EXPECT_EQ(sleeping.turns.back(), sleeping.writes.back().at_ms);
    }
}

}  // namespace
}  // namespace taviro::sim

// A step ends only when it stops moving on: messages that never move it on do not hold it, however
// many come, and noise that happens to form a message restarts no silence.
#include "link_fixture.h"
#include "link_texts.h"

#include "core/link_helpers.h"
#include "link/message_queue.h"
#include "main/function_modules.h"
#include "ticks.h"

#include <QTimer>

#include <random>

using namespace taviro;
using namespace taviro::test;

namespace {

class StepBound : public LinkFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(open_idle(function_modules()));
        main_form.panels[4] = "On-line";
    }

    // Bytes that arrive; the line not yet quiet behind them.
    void arrive(const QByteArray& bytes)
    {
        line->to_program(bytes);
        link->serial().deliver_pending();
    }

    // Link beats, each with what `each` brings, until a box shows or `most` beats passed; the
    // beats that passed.
    int beats_until_box(int most, const std::function<void(int beat)>& each)
    {
        for (int beat = 1; beat <= most; ++beat) {
            link->tick();
            if (!prompts.shown().empty())
                return beat;
            each(beat);
            if (!prompts.shown().empty())
                return beat;
        }
        return most + 1;
    }

    static int beats(int ms) { return (ms + LINK_TICK_MS - 1) / LINK_TICK_MS; }
};

// A Read at 489 nm at a lamp level where a reading's high byte is the drive position's code: the
// first reading after the measure start lost its code byte and arrived in one read with the
// measure start, so every reading behind it, one byte off, reads as a position of the drive
// (617 nm), twenty times a second. None after the first comes nearer the target: the step ends ten
// seconds after that one with the damaged-reply box and the toolbar back, panel 1 shows where the
// drive was sent, and afterwards nothing that comes is taken as a position.
TEST_F(StepBound, AStreamOfFalsePositionsEndsTheReadTenSecondsAfterItLastMovedOn)
{
    state.current_function = FUNC_IDLE;
    set_target_wavelength(state, 489);
    main_form.toolbar_disable_function();
    link->send_message(CMD_GOTO_READ);
    link->tick();
    ASSERT_EQ(written.back(), "06 01 e9");
    const QByteArray reading = QByteArray::fromHex("447702690000");
    arrive(msg({REPLY_GOTO_READ}) + reply24(REPLY_MEASURE_START, 0) + reading.mid(1));
    prompts.expect(kRepliesDamaged);
    const int took = beats_until_box(3 * beats(kStillMs), [&](int) { arrive(reading); });
    EXPECT_GE(took, beats(kStillMs) - 1) << "ended before the step stood still for ten seconds";
    EXPECT_LE(took, beats(kStillMs) + 2);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(main_form.panels[6], "Stopped");
    EXPECT_EQ(main_form.panels[1], "489nm") << "panel 1 kept a position the step did not accept";
    EXPECT_TRUE(main_form.menus_enabled);
    for (int i = 0; i < 40; ++i) {
        arrive(reading);
        link->tick();
    }
    EXPECT_EQ(main_form.panels[1], "489nm") << "positions were still taken after the step ended";
    EXPECT_EQ(prompts.shown().size(), 1u);
}

// The same stream on the link's own timer: while messages keep coming the timer looks at the
// line only now and then, yet the step's standstill is told when it falls due, in the program's
// own time, and not before ten seconds.
TEST_F(StepBound, OnTheLinksTimerTheStandstillIsToldWhenItFallsDue)
{
    state.current_function = FUNC_IDLE;
    set_target_wavelength(state, 489);
    main_form.toolbar_disable_function();
    link->start_timer();
    link->send_message(CMD_GOTO_READ);
    ASSERT_TRUE(wait_within_beats([this] { return !written.isEmpty(); }, LINK_TICK_MS, 2));
    const MachineTime since;
    const QByteArray reading = QByteArray::fromHex("447702690000");
    // The line hands over what came in a burst: the measure start and the first readings.
    line->to_program(msg({REPLY_GOTO_READ}) + reply24(REPLY_MEASURE_START, 0) + reading.mid(1) + reading);
    QTimer instrument;
    QObject::connect(&instrument, &QTimer::timeout, [&] { line->to_program(reading); });
    instrument.start(int(READING_PERIOD_S * 1000));
    // The beat the write fell on, the standstill's last beat, and one for the look.
    const int grant = kStillMs + 3 * LINK_TICK_MS;
    prompts.expect(kRepliesDamaged);
    const auto told = [this] { return !prompts.shown().empty(); };
    if (since.measured()) {
        ASSERT_TRUE(wait_within_own(told, grant, since))
            << "no box after " << since.own_ms() << " ms of the program's own time (" << since.elapsed_ms()
            << " in all)";
    } else {
        MachineTime::note_unmeasured();
        ASSERT_TRUE(wait_within_beats(told, LINK_TICK_MS, grant / LINK_TICK_MS));
    }
    EXPECT_GE(since.elapsed_ms(), kStillMs - LINK_TICK_MS) << "ended before the step stood still for ten seconds";
    EXPECT_EQ(prompts.shown().size(), 1u);
}

// Noise on the line while the drive moves for a Read, bursts of it every few seconds, each time
// with positions of the drive formed in it back to back, far past the drive's range: the silence
// is never long enough to be told, none of it moves the step on, and the step ends ten seconds
// after its last move.
TEST_F(StepBound, NoiseHoldsNoStep)
{
    std::mt19937 random(7);
    const auto noise = [&](int n) {
        QByteArray out;
        while (out.size() < n) {
            const auto b = uint8_t(std::uniform_int_distribution<int>(0x90, 0xff)(random));
            if (reply_length(b) == 0)
                out += char(b);
        }
        return out;
    };
    state.current_function = FUNC_IDLE;
    main_form.toolbar_disable_function();
    link->send_message(CMD_GOTO_READ);
    link->tick();
    deliver(msg({REPLY_GOTO_READ}));
    prompts.expect(kRepliesDamaged);
    const int took = beats_until_box(3 * beats(kStillMs), [&](int beat) {
        if (beat % beats(kStillMs / 2) == 0)
            arrive(noise(9) + reply24(REPLY_WAVELENGTH, 0x7000) + reply24(REPLY_WAVELENGTH, 0x7000)
                   + reply24(REPLY_WAVELENGTH, 0x7000) + noise(9));
    });
    EXPECT_LE(took, beats(kStillMs) + 2);
    EXPECT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(main_form.panels[1], "500nm");
}

// A zero whose reply never comes while the line brings only bytes that make no message: the zero
// ends at ten seconds with its own box, and that box is the step's only one: nothing more is told
// in the two standstills after it, though the bytes go on.
TEST_F(StepBound, AZeroNotConfirmedIsItsStepsOnlyBox)
{
    state.current_function = FUNC_IDLE;
    main_form.toolbar_disable_function();
    link->send_lambda_zero();
    link->tick();
    ASSERT_EQ(written.back(), "07 01 f4");
    arrive(msg({REPLY_GOTO_ZERO}));
    const QByteArray noise = QByteArray::fromHex("eeeff0f1feff00");
    prompts.expect(kNotConfirmed);
    const int took = beats_until_box(3 * beats(kStillMs), [&](int) { arrive(noise); });
    EXPECT_LE(took, beats(kStillMs) + 2);
    EXPECT_GE(took, beats(kStillMs) - 2);
    for (int beat = 0; beat < 2 * beats(kStillMs) + 10; ++beat) {
        arrive(noise);
        link->tick();
    }
    EXPECT_EQ(prompts.shown().size(), 1u) << prompts.texts().join(" | ").toStdString();
    EXPECT_FALSE(state.pending_zero.pending);
}

// The link asks for readiness and then has nothing to send (a dialog cancelled, a name
// refused), right after the port opened and after a Read: the instrument answers and stops, and
// no step is left waiting for anything, so nothing is told.
TEST_F(StepBound, AReadinessAnswerWithNothingBehindItEndsItsStep)
{
    for (const bool after_a_read : {false, true}) {
        SCOPED_TRACE(after_a_read ? "after a Read" : "right after the port opened");
        link->close_port();
        open();
        if (after_a_read) {
            link->send_message(CMD_GOTO_READ);
            link->tick();
            deliver(msg({REPLY_GOTO_READ}) + reply24(REPLY_MEASURE_START, 0));
            readings(12, 0x300000);
        }
        restart_link(state);
        link->tick();
        ASSERT_EQ(written.back(), "78");
        deliver(reply24(REPLY_READY, 0));
        const auto told = prompts.shown().size();
        for (int beat = 0; beat < 3 * beats(kStillMs); ++beat)
            link->tick();
        EXPECT_EQ(prompts.shown().size(), told) << prompts.texts().join(" | ").toStdString();
    }
}

// On line and idle the instrument stops reading; noise on the line now and then forms a reading.
// A message found right behind damage is no sign of the instrument, so the live reading's silence
// is told at the usual bound.
TEST_F(StepBound, NoiseFormingAReadingIsNoAnswer)
{
    std::mt19937 random(11);
    link->send_message(CMD_GOTO_READ);
    link->tick();
    arrive(msg({REPLY_GOTO_READ}) + reply24(REPLY_MEASURE_START, 0));
    for (int i = 0; i < 20; ++i) {
        arrive(reply24(REPLY_READING, 0x300000));
        link->tick();
    }
    link->serial().line_quiet();
    prompts.expect(kNoAnswer);
    const int took = beats_until_box(3 * beats(kStillMs), [&](int beat) {
        if (beat % 40 != 0)
            return;
        QByteArray noise(9, 0);
        for (char& b : noise)
            b = char(std::uniform_int_distribution<int>(0x90, 0xff)(random));
        arrive(noise + reply24(REPLY_READING, 0x123456));
        link->serial().line_quiet();
    });
    EXPECT_LE(took, beats(kStillMs) + 2);
}

}  // namespace

namespace {

// The last reply a step awaits comes a byte short, and then nothing: the dark read's fourth
// value, the gain table, the error data, the bandwidth run's 79th point. One box at the silence's
// bound, in words that fit a damaged reply and a pulled cable alike; "Off-line", as the program
// cannot tell which.
struct CutShort {
    const char* name;
    int16_t command;
    QByteArray replies;  // all but the last, whole
    QByteArray last;     // the last, whole
};
void PrintTo(const CutShort& c, std::ostream* out) { *out << c.name; }

QByteArray repeated(const QByteArray& message, int times)
{
    QByteArray out;
    for (int i = 0; i < times; ++i)
        out += message;
    return out;
}

const CutShort kCutShort[] = {
    {"FourthDarkValue", CMD_READ_DARK, msg({REPLY_DARK_START}) + repeated(reply24(REPLY_DARK_VALUE, 2000), 3),
     reply24(REPLY_DARK_VALUE, 2000)},
    {"GainTable", CMD_READ_GAIN, {}, msg({REPLY_GAIN_TABLE, 0, 1, 2, 3, 3})},
    {"ErrorData", CMD_READ_ERROR_DATA, {}, msg({REPLY_ERROR_DATA, 0, 0, 0, 0, 0, 0})},
    {"LastBandwidthPoint", CMD_MEASURE_BANDWIDTH,
     msg({REPLY_BANDWIDTH_START}) + repeated(reply24(REPLY_BANDWIDTH_POINT, 30000), BANDWIDTH_POINTS - 1),
     reply24(REPLY_BANDWIDTH_POINT, 30000)},
};

class ReplyCutShort : public StepBound, public ::testing::WithParamInterface<CutShort> {};

TEST_P(ReplyCutShort, IsToldAtTheSilenceInWordsThatFitBothCauses)
{
    const CutShort& c = GetParam();
    state.measuring = true;
    main_form.toolbar_disable_function();
    link->send_message(c.command);
    link->tick();
    QByteArray last = c.last;
    last.remove(2, 1);
    deliver(c.replies + last);
    prompts.expect(kReplyCutShort);
    const int took = beats_until_box(2 * beats(kStillMs), [](int) {});
    EXPECT_LE(took, beats(kStillMs) + 1);
    EXPECT_GE(took, beats(kStillMs) - 1);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(main_form.panels[4], "Off-line");
    EXPECT_EQ(main_form.panels[6], "Stopped");
}

INSTANTIATE_TEST_SUITE_P(Table, ReplyCutShort, ::testing::ValuesIn(kCutShort),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

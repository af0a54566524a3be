// The simulated instrument's conversations, timing, optics and faults, stepped in simulated time.
#include "instrument-sim/instrument.h"
#include "instrument-sim/sim_control.h"
#include "reply_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace taviro::sim {
namespace {

using test::bytes;
using test::Message;

// Everything heard on the line, with the simulated time each message was complete.
struct Heard {
    // Parallel to at_ms: listen pushes to both together, so index i means the same message in
    // each. Code that appends to one has to append to the other.
    std::vector<Message> messages;
    std::vector<double> at_ms;
    // The bytes of a message not yet complete. They stay here between steps and between calls to
    // listen, so a reply cut by the end of one call is finished by the next one on the same
    // object.
    QByteArray rest;

    // Moves simulated time on in steps and cuts what came out into messages. A message is stamped
    // with the end of the step that completed it, so at_ms can be late by up to one step. Tests
    // that check timing pass a finer step and allow for it in their tolerance.
    void listen(Instrument& inst, double ms, double step = 0.5)
    {
        for (double t = 0; t < ms; t += step) {
            rest += inst.advance(step);
            for (Message& m : test::split_messages(rest)) {
                messages.push_back(std::move(m));
                at_ms.push_back(inst.now_ms());
            }
        }
    }
};

// Runs of equal codes, REPLY_WAVELENGTH left out: {code, count}, ...
std::vector<std::pair<int, int>> code_runs(const std::vector<Message>& messages)
{
    // Drive positions are skipped because their number depends on how far the drive travels.
    // Skipping happens before the comparison with the last run, so a position between two equal
    // codes does not split their run: 85, position, 85 gives {85, 2}.
    std::vector<std::pair<int, int>> runs;
    for (const Message& m : messages) {
        if (m.code == reply::wavelength)
            continue;
        if (!runs.empty() && runs.back().first == m.code)
            ++runs.back().second;
        else
            runs.emplace_back(m.code, 1);
    }
    return runs;
}

// Copies the matching messages in the order they arrived. The result has the same indices as
// times_of for the same code, which lets a test pair values with times.
std::vector<Message> only(const std::vector<Message>& messages, int code)
{
    std::vector<Message> out;
    for (const Message& m : messages)
        if (m.code == code)
            out.push_back(m);
    return out;
}

struct Conversation {
    const char* name;
    QByteArray command;
    std::vector<std::pair<int, int>> replies;  // before any readings
    // True when the command leaves a stream of readings running, which another command has to end
    // before the conversation can be compared as a whole.
    bool readings;
};

// Gives each command to a fresh instrument and compares the whole conversation as runs of codes.
// Commands that stream readings need a second command to end the stream, so their expected list is
// completed from what was heard, after bounds have been checked on it.
TEST(Instrument, EveryConversationAnswersWithItsRepliesInOrder)
{
    // Point counts include both ends of the range: 0x0186 is 390 and 0x032A is 810, so a range
    // scan has 810 - 390 + 1 = 421 points. The 0x10 or 0x20 added to the stop's high byte (0x13,
    // 0x23) is the speed and not part of the wavelength. The full baseline's 791 points start at
    // 320 nm and so end at 1110 nm.
    const std::vector<Conversation> table{
        {"connect", bytes({1}), {{1, 1}}, false},
        {"error data", bytes({2}), {{2, 1}}, false},
        {"zero search", bytes({3}), {{3, 1}, {17, 1}}, false},
        {"dark", bytes({4}), {{4, 1}, {85, 4}}, false},
        {"gain", bytes({13}), {{13, 1}}, false},
        {"full baseline", bytes({5}), {{5, 1}, {102, 791}, {121, 1}}, false},
        {"go to 1100", bytes({6, 0x04, 0x4C}), {{6, 1}, {187, 1}}, true},
        {"go to and zero", bytes({7, 0x01, 0xF4}), {{7, 1}, {51, 1}}, true},
        {"zero", bytes({8}), {{8, 1}, {51, 1}}, true},
        {"range baseline", bytes({10, 0x01, 0x86, 0x13, 0x2A}), {{10, 1}, {187, 1}, {102, 421}, {121, 1}}, false},
        {"range sample", bytes({11, 0x01, 0x86, 0x23, 0x2A}), {{11, 1}, {187, 1}, {136, 421}, {121, 1}}, false},
        {"bandwidth", bytes({12}), {{12, 1}, {204, 79}}, false},
        {"ready", bytes({120}), {{120, 1}}, false},
    };
    for (const Conversation& c : table) {
        SCOPED_TRACE(c.name);
        Instrument inst;
        inst.feed(bytes({6, 0x01, 0x40}));  // stand at 320 nm, so every go-to moves
        // Long enough for the drive to arrive: 180 nm from the starting 500 nm takes about 45 ms
        // at the default 0.25 ms per nm.
        inst.advance(1000);
        inst.feed(bytes({9}));  // ends the readings; whatever was on the line goes out
        // What comes out here is thrown away, so the tail of the old stream cannot be taken for
        // the start of the answer under test.
        inst.advance(50);
        Heard heard;
        inst.feed(c.command);
        heard.listen(inst, 1500);
        auto expected = c.replies;
        if (c.readings) {
            // Readings go on until the next command, the readiness query included.
            inst.feed(bytes({120}));
            heard.listen(inst, 200);
            const auto runs = code_runs(heard.messages);
            // Two runs more than the table lists: the readings and the reply to the readiness
            // query. This must be an ASSERT, since the lines below index runs by expected.size().
            ASSERT_EQ(runs.size(), expected.size() + 2);
            EXPECT_EQ(runs[expected.size()].first, reply::reading);
            EXPECT_GE(runs[expected.size()].second, 20);
            EXPECT_EQ(runs.back(), std::make_pair(120, 1));
            // How many readings fit depends on the pace, so the count heard is copied into the
            // expected list once its lower bound has passed. The comparison below then checks the
            // codes and their order for that run, and exact counts for the others.
            expected.emplace_back(runs[expected.size()]);
            expected.emplace_back(120, 1);
        }
        EXPECT_EQ(code_runs(heard.messages), expected);
        EXPECT_TRUE(heard.rest.isEmpty()) << "a partial message was left on the line";
        // A moving drive reports only after the one-byte acknowledgement.
        ASSERT_FALSE(heard.messages.empty());
        EXPECT_NE(heard.messages.front().code, reply::wavelength);
        EXPECT_EQ(heard.messages.front().bytes.size(), test::reply_length(heard.messages.front().code));
    }
}

// Goes up to 1100 nm and back to 500 nm on one instrument. The first move checks the positions
// reported on the way, the second checks that the wavelength bytes are decoded again and that
// readings belong to the new position.
TEST(Instrument, GoToDecodesTheWavelengthAndReportsTheDriveWhileMoving)
{
    Instrument inst;
    Heard heard;
    inst.feed(bytes({6, 0x04, 0x4C}));  // 1100 nm, from 500
    heard.listen(inst, 400);
    EXPECT_EQ(inst.position_nm(), 1100);
    const auto moving = only(heard.messages, reply::wavelength);
    // 600 nm at 0.25 ms per nm takes about 150 ms, with a position every 20 ms, so three is a
    // loose lower bound. It also guarantees that moving.back() below exists.
    ASSERT_GE(moving.size(), 3u);
    int last = 500;
    // Leaves out the last report, which has to equal the target and would fail the strict upper
    // limit. Writing i + 1 < size() rather than i < size() - 1 avoids unsigned wraparound on an
    // empty list.
    for (size_t i = 0; i + 1 < moving.size(); ++i) {
        EXPECT_GT(moving[i].value16(), last);
        EXPECT_LT(moving[i].value16(), 1100);
        last = moving[i].value16();
    }
    EXPECT_EQ(moving.back().value16(), 1100) << "the drive reports where it stopped";

    // A new Heard starts with an empty rest, so the messages here begin with the answer to this
    // command only if the first listen ended between two messages.
    Heard back;
    inst.feed(bytes({6, 0x01, 0xF4}));  // 500 nm
    back.listen(inst, 400);
    EXPECT_EQ(inst.position_nm(), 500);
    EXPECT_EQ(back.messages.front().code, reply::goto_read);
    const auto readings = only(back.messages, reply::reading);
    ASSERT_FALSE(readings.empty());
    // With no sample set the signal is the blank's, so the first reading must equal the optics'
    // value exactly, with no tolerance. A reading taken before the drive arrived would differ.
    EXPECT_EQ(readings.front().value(), inst.optics().blank_signal(500));
    EXPECT_EQ(inst.commands().back(), bytes({6, 0x01, 0xF4}));
}

// The zero-position search leaves the drive at its zero position, so the go-to that follows
// reports the drive on its way, even back to where it stood before (a failed search moves nothing).
TEST(Instrument, ZeroSearchLeavesTheDriveAtItsZeroPosition)
{
    for (bool found : {true, false}) {
        SCOPED_TRACE(found);
        Instrument inst;
        inst.set_zero_search_ok(found);
        Heard heard;
        inst.feed(bytes({3}));
        heard.listen(inst, 400);
        // A fresh instrument stands at 500 nm, so a failed search is expected to leave it there.
        EXPECT_EQ(inst.position_nm(), found ? Instrument::zero_position_nm : 500);
        Heard back;
        // The same command tells the two cases apart: after a successful search the drive has to
        // travel to 500 nm and reports it, after a failed one it is already there and sends no
        // position.
        inst.feed(bytes({6, 0x01, 0xF4}));  // 500 nm
        back.listen(inst, 400);
        const auto moving = only(back.messages, reply::wavelength);
        if (found) {
            ASSERT_FALSE(moving.empty());
            EXPECT_EQ(moving.back().value16(), 500);
        } else {
            EXPECT_TRUE(moving.empty());
        }
    }
}

// Measures the gaps between readings at three paces, then sends another command and checks that
// the stream ends there.
TEST(Instrument, ReadingsFollowThePaceUntilTheNextCommand)
{
    for (double pace : {Instrument::default_pace_ms, 20.0, 0.0}) {
        SCOPED_TRACE(pace);
        Instrument inst;
        inst.set_pace_ms(pace);
        Heard heard;
        inst.feed(bytes({8}));
        // Each time is rounded up to the end of a 0.25 ms step, so the gap between two readings
        // can be off by up to 0.25 ms. That is why the tolerance below is 0.3; a coarser step
        // would need a wider one.
        heard.listen(inst, 500, 0.25);
        std::vector<double> times;
        for (std::size_t i = 0; i < heard.messages.size(); ++i)
            if (heard.messages[i].code == reply::reading)
                times.push_back(heard.at_ms[i]);
        ASSERT_GE(times.size(), 5u);
        // A pace of 0 means no waiting between readings. The gap is then the time the six bytes of
        // one reading take on the line.
        const double interval = pace > 0 ? pace : 6 * Instrument::byte_ms;
        for (std::size_t i = 1; i < times.size(); ++i)
            EXPECT_NEAR(times[i] - times[i - 1], interval, 0.3);

        const double stop_at = inst.now_ms();
        inst.feed(bytes({1}));
        heard.listen(inst, 300, 0.25);
        for (std::size_t i = 0; i < heard.messages.size(); ++i) {
            if (heard.messages[i].code == reply::reading) {
                // A reading already being sent when the command arrives may finish, which takes at
                // most six byte times, plus one step for the rounding of at_ms. Readings from
                // before the command meet this limit trivially, since heard still holds them.
                EXPECT_LE(heard.at_ms[i], stop_at + 6 * Instrument::byte_ms + 0.25);
            }
        }
        EXPECT_EQ(heard.messages.back().code, reply::connected);
    }
}

// Builds the five-byte scan command from its parts and checks the number of points, the values at
// both ends and where the drive stands afterwards. The cases include a range of a single
// nanometre, which gives one point.
TEST(Instrument, RangeScansSendOnePointPerNmFromStartToStopInclusive)
{
    struct Case {
        int code, start, stop, speed_bits, points;
    };
    for (const Case& c : {Case{10, 390, 810, 0x10, 421}, Case{11, 390, 810, 0x20, 421},
                          Case{10, 330, 340, 0x00, 11}, Case{11, 1100, 1100, 0x10, 1}}) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.start << ".." << c.stop);
        Instrument inst;
        inst.set_sample(SampleKind::bands);
        // Wavelengths go out high byte first, with the speed bits merged into the stop's high
        // byte. For 390 to 810 at speed 0x10 the bytes are 10, 0x01, 0x86, 0x13, 0x2A, because 810
        // is 0x032A and 0x03 | 0x10 is 0x13.
        inst.feed(bytes({c.code, c.start >> 8, c.start & 0xFF, (c.stop >> 8) | c.speed_bits, c.stop & 0xFF}));
        Heard heard;
        heard.listen(inst, 1500);
        // The command decides which kind of point is sent: 10 answers with baseline points, 11
        // with sample points. Asking for one kind makes a scan that sent the other fail on the
        // count.
        const auto points = only(heard.messages, c.code == 10 ? reply::baseline_point : reply::sample_point);
        ASSERT_EQ(static_cast<int>(points.size()), c.points);
        for (int n : {0, c.points - 1}) {
            const int nm = c.start + n;
            // A baseline is expected to show the blank even though the bands sample is in. The
            // sample signal is asked for at the end of the scan, not at the moment the point was
            // measured, which works because bands does not change with time; a ramp sample would
            // not match exactly.
            const std::uint32_t want = c.code == 10 ? inst.optics().blank_signal(nm)
                                                    : inst.optics().sample_signal(nm, inst.now_ms());
            EXPECT_EQ(points[n].value(), want) << nm << " nm";
        }
        EXPECT_EQ(inst.position_nm(), c.stop);
    }
}

// Absorbance as the program computes it from a reading and the blank at the same wavelength.
double absorbance_of(std::uint32_t reading, double nm, const Optics& optics)
{
    // The dark signal is taken off both values, because it is there without any light and would
    // otherwise flatten the ratio. With a tenth of the blank's light above dark the result is
    // log10(10) = 1. The reading has to lie above dark: at dark the division gives infinity, and
    // below it the logarithm has no real value.
    const double dark = Optics::dark_at(nm);
    return std::log10((optics.blank_signal(nm) - dark) / (reading - dark));
}

// Checks absorbance twice over: the optics against known figures for each sample, then the
// readings on the line against the optics. The second part lets a ramp run for ten seconds and
// checks its slope.
TEST(Instrument, ReadingsCarryTheSamplesTrueAbsorbance)
{
    struct Case {
        const char* sample;
        int standard;
        int nm;
        double absorbance;
    };
    for (const Case& c : {Case{"blank", 0, 500, 0.0}, Case{"bands", 0, 420, 0.8}, Case{"bands", 0, 550, 1.2},
                          Case{"bands", 0, 700, 0.5}, Case{"standards", 3, 600, 0.2},
                          Case{"standards", 5, 600, 0.8}, Case{"ramp", 0, 600, 0.1}}) {
        SCOPED_TRACE(testing::Message() << c.sample << " " << c.nm);
        Instrument inst;
        ASSERT_TRUE(apply_control(inst, QString("sample %1").arg(c.sample)));
        // Called for every sample, also those where the number plays no part in the table, so 0
        // has to be an accepted standard.
        ASSERT_TRUE(inst.set_standard(c.standard));
        EXPECT_NEAR(inst.true_absorbance(c.nm), c.absorbance, 1e-3);
        inst.feed(bytes({6, c.nm >> 8, c.nm & 0xFF}));
        Heard heard;
        heard.listen(inst, 300);
        const auto readings = only(heard.messages, reply::reading);
        ASSERT_FALSE(readings.empty());
        // Takes the time of the last message heard, which belongs to readings.back() because the
        // stream of readings is still running when listening stops. The time matters for the ramp:
        // at 0.01 A per second it gains 0.003 A in 300 ms, more than the 1e-3 allowed.
        const double reading_ms = heard.at_ms[heard.messages.size() - 1];
        EXPECT_NEAR(absorbance_of(readings.back().value(), c.nm, inst.optics()),
                    inst.optics().true_absorbance(c.nm, reading_ms), 1e-3);
    }

    // The ramp rises 0.01 A per second from the moment it goes in.
    Instrument inst;
    // Lets time pass before the sample goes in. If the ramp were counted from the instrument's
    // start instead, the first reading would show about 0.15 A and not 0.1 A.
    inst.advance(5000);
    inst.set_sample(SampleKind::ramp);
    inst.feed(bytes({6, 0x02, 0x58}));
    Heard heard;
    heard.listen(inst, 10000, 1.0);
    const auto readings = only(heard.messages, reply::reading);
    ASSERT_GE(readings.size(), 190u);
    const double first = absorbance_of(readings.front().value(), 600, inst.optics());
    const double last = absorbance_of(readings.back().value(), 600, inst.optics());
    // The 0.002 A allowed is 0.2 s of ramp, which covers the short drive from 500 to 600 nm and
    // the first reading period.
    EXPECT_NEAR(first, 0.1, 0.002);
    // n readings span n - 1 intervals, so the expected rise is that many paces, in seconds, times
    // 0.01 A.
    EXPECT_NEAR(last - first, 0.01 * (readings.size() - 1) * Instrument::default_pace_ms / 1000.0, 0.002);
}

// With the lamp at 0 what remains is the dark signal, which ties three sources together: the reply
// to go-to-and-zero, the readings after it, and the table in the optics. The dark and gain tables
// sent on request are then checked against the same optics.
TEST(Instrument, LampLevelAndZeroDarkFollowTheOptics)
{
    Instrument inst;
    ASSERT_TRUE(apply_control(inst, "lamp 0"));
    inst.feed(bytes({7, 0x01, 0x5E}));  // 350 nm: band 0, gain 3
    Heard heard;
    heard.listen(inst, 300);
    const auto dark = only(heard.messages, reply::zero_dark);
    ASSERT_EQ(dark.size(), 1u);
    // Dark depends on the gain and the gain on the wavelength band, so the lookup goes through
    // both tables: band 0 gives the gain index, and that gives the dark value.
    EXPECT_EQ(dark[0].value(), Optics::dark_by_gain[Optics::gain_of_band[0]]);
    // No light: a reading is the dark signal.
    EXPECT_EQ(only(heard.messages, reply::reading).back().value(), dark[0].value());

    Heard tables;
    // Also ends the readings left running by the command above. Any still heard are filtered out
    // below by code.
    inst.feed(bytes({4}));
    tables.listen(inst, 50);
    inst.feed(bytes({13}));
    tables.listen(inst, 50);
    const auto darks = only(tables.messages, reply::dark_value);
    ASSERT_EQ(darks.size(), 4u);
    for (int g = 0; g < 4; ++g)
        EXPECT_EQ(darks[g].value(), Optics::dark_by_gain[g]);
    const auto gain = only(tables.messages, reply::gain_table);
    ASSERT_EQ(gain.size(), 1u);
    // Byte 0 of the reply is its code, so the gain of band b is at b + 1. The cast is needed
    // because QByteArray holds char, which may be signed and would turn values above 127 negative.
    for (int b = 0; b < 5; ++b)
        EXPECT_EQ(std::uint8_t(gain[0].bytes[b + 1]), Optics::gain_of_band[b]);
}

// Finds the width at half height as an operator would from the recorded peak: take a base level,
// halve the height above it, and locate where each flank crosses that level, with fractions of a
// point.
TEST(Instrument, BandwidthProfileIsTwoNanometresWide)
{
    Instrument inst;
    inst.feed(bytes({12}));
    Heard heard;
    heard.listen(inst, 200);
    const auto points = only(heard.messages, reply::bandwidth_point);
    ASSERT_EQ(points.size(), 79u);
    std::vector<double> r;
    for (const Message& m : points)
        r.push_back(m.value());
    // An extra element behind the 79 points. The right flank reads r[k2 + 1], and k2 starts at 78,
    // so index 79 has to exist.
    r.push_back(0.0);

    // Half-height width by linear interpolation on both flanks, 0.36 nm per point.
    const double base = (r[13] + r[65]) / 2;
    // The strict comparison keeps the first of several equal maxima, so a flat top would put the
    // peak at its left edge.
    int peak = 0;
    for (int i = 0; i < 79; ++i)
        if (r[i] > r[peak])
            peak = i;
    EXPECT_EQ(peak, 39);
    EXPECT_DOUBLE_EQ(Optics::bandwidth_point_nm(peak), 656.0);
    EXPECT_LT(r[peak], 8388608.0) << "the peak must stay below 2.5 V";
    // The base comes from points 13 and 65, both 26 points away from the expected peak at 39, so a
    // sloping background cancels out in their mean. Half height is measured from that base and not
    // from zero.
    const double half = (r[peak] + base) / 2;
    int k1 = 0;
    // Stops at the first point above half height, at the latest at the peak as long as the peak is
    // higher than the base. The first point must itself be at or below half height, or k1 stays 0
    // and r[k1 - 1] would lie outside the vector.
    while (r[k1] <= half)
        ++k1;
    int k2 = 78;
    while (r[k2] <= half)
        --k2;
    // The crossing lies between k1 - 1 and k1, at the fraction of the step where the signal
    // reaches half. With 40 and 60 on either side of a half of 50 it is k1 - 0.5. The right flank
    // mirrors this, counting back from k2 + 1.
    const double left = (k1 - 1) + (half - r[k1 - 1]) / (r[k1] - r[k1 - 1]);
    const double right = (k2 + 1) - (half - r[k2 + 1]) / (r[k2] - r[k2 + 1]);
    // The expected 2.00 nm is about 5.56 points, so without the interpolation the width could only
    // come out in whole steps of 0.36 nm, far coarser than the tolerance.
    EXPECT_NEAR((right - left) * 0.36, 2.00, 0.005);
}

// Checks the text of a log line, then that the callback runs once for a complete command however
// its bytes are split between feeds. Time is never advanced here, so the callback has to run
// inside feed.
TEST(Instrument, LogsEachWholeCommandAsLowerCaseHex)
{
    EXPECT_EQ(command_log_line(bytes({6, 0x01, 0xF4})), "06 01 f4");
    EXPECT_EQ(command_log_line(bytes({1})), "01");
    EXPECT_EQ(command_log_line(bytes({11, 0x01, 0x86, 0x13, 0x2A})), "0b 01 86 13 2a");

    Instrument inst;
    QStringList lines;
    inst.on_command = [&](const QByteArray& c) { lines << command_log_line(c); };
    // Code 6 needs two more bytes, so nothing may be logged until 0xF4 arrives two feeds later.
    inst.feed(bytes({6}));
    inst.feed(bytes({0x01}));
    // One feed that ends a command, carries a whole one and begins a third: 0xF4 completes the
    // go-to, 0x78 is the one-byte readiness query, and 0x0A 0x01 is the start of a five-byte scan
    // that must wait.
    inst.feed(bytes({0xF4, 0x78, 0x0A, 0x01}));
    EXPECT_EQ(lines, QStringList({"06 01 f4", "78"}));
    // The first three bytes complete the waiting scan. 0xFF stands for no command in the
    // conversation table, yet it is logged, as a command of one byte.
    inst.feed(bytes({0x86, 0x13, 0x2A, 0xFF}));
    EXPECT_EQ(lines, QStringList({"06 01 f4", "78", "0a 01 86 13 2a", "ff"}));
}

// Compares the exact list of codes, drive positions and readings included, because the faults act
// on single messages. The second part checks silence switched on and off in the middle of a
// stream.
TEST(Instrument, FaultsDropGarbleAndSilenceReplies)
{
    struct Case {
        const char* name;
        std::function<void(Instrument&)> setup;
        std::vector<QByteArray> commands;
        std::vector<int> codes;
    };
    // The counting faults count messages from the instrument's first one. Command 4 yields 4, 85,
    // 85, 85, 85: dropping every 2nd loses the second and fourth and leaves 4, 85, 85, while
    // garbling every 3rd keeps all five places and replaces the code in the third.
    const std::vector<Case> table{
        {"drop every 2nd", [](Instrument& i) { i.set_drop_every(2); }, {bytes({4})}, {4, 85, 85}},
        {"garble every 3rd", [](Instrument& i) { i.set_garble_every(3); }, {bytes({4})},
         {4, 85, reply::garbled, 85, 85}},
        {"silent after 2", [](Instrument& i) { i.set_silent_after(2); }, {bytes({1}), bytes({2}), bytes({1}), bytes({120})},
         {1, 2}},
        {"silent after 2 points of a scan, then to every command",
         [](Instrument& i) { i.set_silent_after_points(2); },
         {bytes({11, 0x01, 0x90, 0x01, 0x94}), bytes({1})},
         {11, 119, 119, 187, 136, 136}},
        {"zero search fails", [](Instrument& i) { ASSERT_TRUE(apply_control(i, "zero-search fail")); }, {bytes({3})},
         {3, 34}},
        // The zero reply goes, once; the readings after it still stream, and the next zero has it.
        {"lose the next zero reply", [](Instrument& i) { ASSERT_TRUE(apply_control(i, "lose 51")); },
         {bytes({7, 0x01, 0xF4}), bytes({7, 0x01, 0xF4})}, {7, 68, 68, 68, 68, 68, 7, 51, 68, 68, 68, 68, 68}},
        {"garble the next zero reply", [](Instrument& i) { ASSERT_TRUE(apply_control(i, "garble 51")); },
         {bytes({7, 0x01, 0xF4}), bytes({7, 0x01, 0xF4})},
         {7, reply::garbled, 68, 68, 68, 68, 68, 7, 51, 68, 68, 68, 68, 68}},
        {"zero search ok again",
         [](Instrument& i) {
             // Starts from the failing state, so the control line has to switch the search back
             // on; on a fresh instrument the row would pass without it.
             i.set_zero_search_ok(false);
             ASSERT_TRUE(apply_control(i, "zero-search ok"));
         },
         {bytes({3})}, {3, 17}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        Instrument inst;
        // Runs before the first command, so the counting faults see the whole conversation. A
        // failing ASSERT inside one of these lambdas leaves the lambda alone, and the conversation
        // below still runs.
        c.setup(inst);
        Heard heard;
        for (const QByteArray& cmd : c.commands) {
            inst.feed(cmd);
            // The table's five readings after a zero reply are those that fit into these 300 ms at
            // the default pace. Changing this time or the pace changes the expected lists.
            heard.listen(inst, 300);
        }
        std::vector<int> codes;
        for (const Message& m : heard.messages)
            codes.push_back(m.code);
        EXPECT_EQ(codes, c.codes);
        // Commands are recorded even when they get no answer: the row that falls silent after 2
        // replies still has its four commands here.
        EXPECT_EQ(static_cast<int>(inst.commands().size()), static_cast<int>(c.commands.size()));
    }

    // "silent" stops a stream of readings at once; "resume" answers the next command.
    Instrument inst;
    inst.feed(bytes({8}));
    Heard heard;
    heard.listen(inst, 200);
    ASSERT_TRUE(apply_control(inst, "silent"));
    // Gives bytes already on the line when silence began a moment to arrive, so they are not
    // counted as something sent afterwards.
    heard.listen(inst, 2);
    const std::size_t heard_before = heard.messages.size();
    heard.listen(inst, 500);
    EXPECT_EQ(heard.messages.size(), heard_before);
    EXPECT_TRUE(inst.idle());
    // A command given during silence is lost, not kept for later: after resume exactly one more
    // message comes, the answer to the command sent then.
    inst.feed(bytes({1}));
    heard.listen(inst, 100);
    EXPECT_EQ(heard.messages.size(), heard_before);
    ASSERT_TRUE(apply_control(inst, "resume"));
    inst.feed(bytes({1}));
    heard.listen(inst, 100);
    ASSERT_EQ(heard.messages.size(), heard_before + 1);
    EXPECT_EQ(heard.messages.back().code, reply::connected);
}

// One byte of the next reply of a kind (or of the nth next) changed or lost, as a noisy line does:
// the bytes on the line are those of a clean twin with that one edit, once. A refused line leaves
// the fault set before it as it was.
TEST(Instrument, ByteFaultsChangeOrDropOneByteOfTheNextReplyOfAKind)
{
    struct Edit {
        int at;    // offset in the clean stream
        // A negative value has to be tested before this is used as a byte, since casting -1 to
        // char would put 0xFF on the line instead of removing the byte.
        int into;  // the byte it becomes; -1: the byte is lost
    };
    struct Case {
        const char* name;
        QByteArray command;
        // Applied in order to the faulty instrument. A refused line among them must leave the
        // fault set by an accepted one still pending.
        std::vector<std::pair<const char*, bool>> lines;  // each with whether it is accepted
        // Removing a byte moves those behind it forward by one, so edits made from the end keep
        // the lower offsets valid. The first entry is then also the highest offset, which the size
        // check below relies on.
        std::vector<Edit> edits;                           // highest offset first
    };
    // Going to 500 nm where the drive stands: 06, then 187 at offset 1, the first reading at 7.
    const QByteArray go_to = bytes({6, 0x01, 0xF4});
    // Reading n starts at 7 + 6 * (n - 1), so the second is at 13 and the third at 19. Adding the
    // byte's place gives the edit: losing byte 2 of the first reading is offset 9, losing its last
    // byte, 5, is offset 12. An offset must lie inside the reply: error data has seven bytes, so 6
    // is accepted and 7 refused.
    const std::vector<Case> table{
        {"reading code into the dark start", go_to, {{"garble 68 4", true}}, {{7, 4}}},
        {"reading code into a byte no reply has", go_to, {{"garble 68 160", true}}, {{7, 160}}},
        {"one argument still garbles into 0xEE", go_to, {{"garble 68", true}}, {{7, reply::garbled}}},
        {"measure start into a reading code", go_to, {{"garble 187 68", true}}, {{1, 68}}},
        {"reading loses its code", go_to, {{"lose-byte 68 0", true}}, {{7, -1}}},
        {"reading loses a middle byte", go_to, {{"lose-byte 68 2", true}}, {{9, -1}}},
        {"reading loses its last byte", go_to, {{"lose-byte 68 5", true}}, {{12, -1}}},
        {"the second reading loses its code", go_to, {{"lose-byte 68 0 2", true}}, {{13, -1}}},
        {"the third reading's code changed", go_to, {{"garble 68 4 3", true}}, {{19, 4}}},
        {"a one-byte acknowledgement is lost whole", go_to, {{"lose-byte 6 0", true}}, {{0, -1}}},
        {"error data loses its last byte", bytes({2}), {{"lose-byte 2 7", false}, {"lose-byte 2 6", true}},
         {{6, -1}}},
        {"refused lines keep the pending lost byte", go_to,
         {{"lose-byte 68 2", true},
          {"lose-byte 68 6", false},
          {"lose-byte 68 -1", false},
          {"lose-byte 6 1", false},
          {"lose-byte 200 0", false},  // a code the instrument never sends has no bytes to lose
          {"lose-byte 68", false},
          {"lose-byte 68 two", false},
          {"lose 68 2", false}},
         {{9, -1}}},
        {"refused lines keep the pending garble", go_to,
         {{"garble 68 4", true},
          {"garble 68 256", false},
          {"garble 68 -1", false},
          {"garble 256 4", false},
          {"garble 68 0x04", false},
          {"garble 68 4 0", false},
          {"garble 68 4 1 1", false}},
         {{7, 4}}},
    };
    // Runs 600 steps of 0.5 ms, that is 300 ms, and returns the raw bytes. They are not split into
    // messages, because a lost byte or a changed code alters where messages seem to begin.
    const auto listen = [](Instrument& inst) {
        QByteArray out;
        for (int step = 0; step < 600; ++step)
            out += inst.advance(0.5);
        return out;
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        Instrument clean;
        Instrument faulty;
        for (const auto& [line, accepted] : c.lines)
            EXPECT_EQ(apply_control(faulty, line), accepted) << line;
        clean.feed(c.command);
        faulty.feed(c.command);
        QByteArray expected = listen(clean);
        // Checks the highest offset against the clean stream, which covers the other edits too and
        // keeps the indexing below in range.
        ASSERT_GT(expected.size(), c.edits.front().at);
        for (const Edit& e : c.edits) {
            if (e.into < 0)
                expected.remove(e.at, 1);
            else
                expected[e.at] = static_cast<char>(e.into);
        }
        // Comparing the whole stream also shows that the fault happens once: a later reply of the
        // same kind that was altered too would differ from the clean twin.
        EXPECT_EQ(listen(faulty).toHex(' '), expected.toHex(' '));
    }
}

// Held from a reply's code on, the bytes before it come as they arrive, and the first burst begins
// with that reply: a go-to's answer and the drive's positions at once, the measure start and the
// readings of its first 120 ms in one burst.
TEST(Instrument, HoldFromACodeBurstsFromThatReplyOn)
{
    Instrument inst;
    inst.set_pace_ms(Instrument::default_pace_ms);
    ASSERT_TRUE(apply_control(inst, "hold 120 187"));
    // 0x01E9 is 489 nm, a short move from 500, so the drive has positions to report before the
    // measure start.
    inst.feed(bytes({6, 0x01, 0xe9}));
    std::vector<QByteArray> bursts;
    std::vector<double> at_ms;
    for (double t = 0; t < 600; t += 0.5) {
        // One call's non-empty output counts as one burst, since held bytes are released together.
        // A burst may hold several messages, as the first held one does.
        const QByteArray out = inst.advance(0.5);
        if (!out.isEmpty()) {
            bursts.push_back(out);
            at_ms.push_back(inst.now_ms());
        }
    }
    // The casts to uint8_t matter here: 187 is above 127, so as a signed char it would be negative
    // and never equal the code.
    const auto first_held =
        std::find_if(bursts.begin(), bursts.end(), [](const QByteArray& b) { return uint8_t(b[0]) == reply::measure_start; });
    ASSERT_NE(first_held, bursts.end());
    for (auto b = bursts.begin(); b != first_held; ++b)
        EXPECT_LE(b->size(), 3) << "a byte before the measure start was held";
    // The measure start and the two readings that follow within 120 ms.
    EXPECT_EQ(first_held->size(), 3 * 6) << first_held->toHex(' ').toStdString();
    // Bursts after the first must begin at a reading's code, which means the hold releases whole
    // messages and does not cut one in two.
    for (auto b = first_held + 1; b != bursts.end(); ++b)
        EXPECT_EQ(uint8_t((*b)[0]), reply::reading) << "a burst began inside a reading";
}

TEST(Instrument, ControlLinesAreCheckedBeforeTheyChangeAnything)
{
    struct Case {
        const char* line;
        bool accepted;
    };
    // One instrument takes all the lines in turn, so the checks at the end see what the accepted
    // ones left behind. A refused line that changed something would show there.
    Instrument inst;
    for (const Case& c : {Case{"sample bands", true}, Case{"sample Ramp", true}, Case{"sample fog", false},
                          Case{"lamp 0.2", true}, Case{"lamp -1", false}, Case{"lamp dim", false},
                          Case{"standard 5", true}, Case{"standard 6", false}, Case{"standard -1", false},
                          Case{"zero-search maybe", false}, Case{"gain-table bad", true},
                          Case{"gain-table maybe", false}, Case{"", false}, Case{"silent now", false},
                          Case{"lose 51", true}, Case{"lose 256", false}, Case{"garble x", false},
                          Case{"hold 120 187", true}, Case{"hold 120 256", false}, Case{"hold -5 187", false},
                          Case{"hold 0", true}})
        EXPECT_EQ(apply_control(inst, c.line), c.accepted) << c.line;
    // "sample fog" came after "sample Ramp" and must not have replaced it. The accepted spelling
    // also shows that upper and lower case are not told apart in a sample's name. The lamp and the
    // standard are tested the same way: 0.2 and 5 were each followed by lines that were refused.
    EXPECT_EQ(inst.optics().sample(), SampleKind::ramp);
    EXPECT_DOUBLE_EQ(inst.optics().lamp(), 0.2);
    EXPECT_EQ(inst.optics().standard(), 5);
}


// Completion times of the messages with `code`.
std::vector<double> times_of(const Heard& heard, int code)
{
    // Same order and same length as only() for that code, so at[i] is the time of points[i].
    std::vector<double> out;
    for (std::size_t i = 0; i < heard.messages.size(); ++i)
        if (heard.messages[i].code == code)
            out.push_back(heard.at_ms[i]);
    return out;
}

// Each point comes one period after the one before it, the first one period after the reply
// before it, and is measured as it goes out: a lamp dimmed halfway shows in the later points.
TEST(Instrument, PacedPointsComeOnePeriodApartAndAreMeasuredAsTheyGoOut)
{
    constexpr double reading = Instrument::default_pace_ms;
    const double back_to_back = 6 * Instrument::byte_ms;
    struct Case {
        const char* name;
        std::function<void(Instrument&)> setup;
        QByteArray command;
        // This reply must occur once in the conversation, because the gap to the first point is
        // measured from it. For range scans it is the measure start and not the acknowledgement,
        // as the drive's move lies between those two.
        int before;  // the reply the first point follows
        int code;
        int points;
        double period_ms;
        // Left empty for the dark values, which skips the brightness check for them.
        std::function<std::uint32_t(const Optics&, int)> value;  // of point i; none for dark values
    };
    const auto blank_from = [](int nm) {
        // nm is captured by value because the function that holds it has returned by the time the
        // inner one is called. A reference would dangle.
        return [nm](const Optics& o, int i) { return o.blank_signal(nm + i); };
    };
    const auto bandwidth = [](const Optics& o, int i) { return o.bandwidth_signal(i); };
    const auto point_ms = [](double ms) { return [ms](Instrument& i) { i.set_point_ms(ms); }; };
    const auto speed_paced = [](Instrument& i) { i.set_speed_paced(true); };
    // 390..810 nm; the speed in the stop wavelength's high byte.
    const auto range = [](int code, int speed) { return bytes({code, 0x01, 0x86, 0x03 | speed, 0x2A}); };
    // Under speed pacing a range point takes one reading period at High (0x00), two at Normal
    // (0x10) and four at Low (0x20). The full baseline, the bandwidth and the dark values carry no
    // speed and take one. A point time set with set_point_ms replaces all of these, and without
    // either setting the points follow one another directly.
    const std::vector<Case> table{
        {"point-ms 30: dark values", point_ms(30), bytes({4}), 4, 85, 4, 30, {}},
        {"point-ms 30: full baseline", point_ms(30), bytes({5}), 5, 102, 791, 30, blank_from(320)},
        {"point-ms 30: bandwidth", point_ms(30), bytes({12}), 12, 204, 79, 30, bandwidth},
        {"point-ms 7.5: range sample, speed Low", point_ms(7.5), range(11, 0x20), 187, 136, 421, 7.5, blank_from(390)},
        {"point-ms wins over the speed pacing",
         [](Instrument& i) {
             i.set_speed_paced(true);
             i.set_point_ms(30);
         },
         range(10, 0x20), 187, 102, 421, 30, blank_from(390)},
        {"speed-paced: range sample High", speed_paced, range(11, 0x00), 187, 136, 421, reading, blank_from(390)},
        {"speed-paced: range baseline Normal", speed_paced, range(10, 0x10), 187, 102, 421, 2 * reading,
         blank_from(390)},
        {"speed-paced: range sample Low", speed_paced, range(11, 0x20), 187, 136, 421, 4 * reading, blank_from(390)},
        {"speed-paced: full baseline", speed_paced, bytes({5}), 5, 102, 791, reading, blank_from(320)},
        {"speed-paced: bandwidth", speed_paced, bytes({12}), 12, 204, 79, reading, bandwidth},
        {"speed-paced: dark values", speed_paced, bytes({4}), 4, 85, 4, reading, {}},
        {"quick default: speed bits alone pace nothing", [](Instrument&) {}, range(11, 0x20), 187, 136, 421,
         back_to_back, blank_from(390)},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        Instrument inst;
        c.setup(inst);
        inst.feed(c.command);
        Heard heard;
        // The lamp dims once half the points are out.
        const double step = 0.25;
        // A copy and not a reference, so it keeps the full lamp level after the instrument's own
        // optics are dimmed.
        const Optics bright = inst.optics();
        // Goes step by step so that the lamp changes within one step of the point at the halfway
        // mark arriving, the 210th of 421 for a range scan.
        while (int(times_of(heard, c.code).size()) < c.points / 2)
            heard.listen(inst, step, step);
        const int heard_bright = int(times_of(heard, c.code).size());
        inst.set_lamp(0.5);
        const Optics dim = inst.optics();
        // Allows for the whole run and not just the half still to come, so even the slowest case
        // has time to finish.
        heard.listen(inst, c.period_ms * (c.points + 2) + 100, step);

        const auto points = only(heard.messages, c.code);
        ASSERT_EQ(int(points.size()), c.points);
        const auto at = times_of(heard, c.code);
        const auto before = times_of(heard, c.before);
        ASSERT_EQ(before.size(), 1u);
        // Completion times: a one-byte reply before the first point ends five bytes earlier.
        const double first_gap = c.period_ms + (6 - reply_length(c.before)) * Instrument::byte_ms;
        EXPECT_NEAR(at[0] - before[0], std::max(first_gap, back_to_back), step + 1e-9);
        for (std::size_t i = 1; i < at.size(); ++i)
            ASSERT_NEAR(at[i] - at[i - 1], c.period_ms, step + 1e-9) << "point " << i;
        // The whole run: so many periods, give or take one.
        EXPECT_NEAR(at.back() - before[0], c.points * c.period_ms, c.period_ms);
        if (!c.value)
            continue;
        // The point behind the last one heard bright may already be on its way.
        int dimmed = 0;
        // Point number heard_bright is left unchecked: it may have been measured on either side of
        // the change.
        for (int i = 0; i < c.points; ++i) {
            if (i < heard_bright) {
                ASSERT_EQ(points[i].value(), c.value(bright, i)) << "point " << i;
            } else if (i > heard_bright) {
                ASSERT_EQ(points[i].value(), c.value(dim, i)) << "point " << i;
            }
            // Counts the later points whose value really depends on the lamp. Without one, equal
            // bright and dim values would let the comparison pass while showing nothing about when
            // the points were measured.
            dimmed += i > heard_bright && c.value(bright, i) != c.value(dim, i);
        }
        EXPECT_GT(dimmed, 0);
    }
}

// A 421-point scan at Low takes four readings a point, and the full baseline 791 readings: the
// simulated time an instrument takes.
TEST(Instrument, SpeedPacedScansTakeTheInstrumentsTime)
{
    struct Case {
        const char* name;
        QByteArray command;
        double ms;
    };
    for (const Case& c : {Case{"range sample 390..810 nm at Low", bytes({11, 0x01, 0x86, 0x23, 0x2A}),
                               4 * 421 * Instrument::default_pace_ms},
                          Case{"full baseline", bytes({5}), 791 * Instrument::default_pace_ms}}) {
        SCOPED_TRACE(c.name);
        Instrument inst;
        ASSERT_TRUE(apply_control(inst, "speed-paced on"));
        inst.feed(c.command);
        const double sent_ms = inst.now_ms();
        Heard heard;
        // One second more than the expected time, so an end that comes late is still heard and
        // fails on its time rather than by being absent.
        heard.listen(inst, c.ms + 1000, 1.0);
        const auto end = times_of(heard, reply::scan_complete);
        ASSERT_EQ(end.size(), 1u);
        // The allowance covers what is not part of the points: replies on the line and the drive's
        // way to the start, which from 500 to 390 nm takes about 28 ms.
        EXPECT_NEAR(end[0] - sent_ms, c.ms, Instrument::default_pace_ms + 50);
        EXPECT_TRUE(inst.idle());
    }
}

// While points are paced, the gain table and the error data are measured: one point period after
// their command. At the quick default they come at once.
TEST(Instrument, GainTableAndErrorDataComeOnePointPeriodAfterTheirCommand)
{
    struct Case {
        const char* name;
        std::vector<const char*> lines;
        double delay_ms;
    };
    for (const Case& c : {Case{"quick default", {}, 0}, Case{"point-ms 30", {"point-ms 30"}, 30},
                          Case{"speed-paced", {"speed-paced on"}, Instrument::default_pace_ms},
                          Case{"point-ms wins", {"speed-paced on", "point-ms 200"}, 200}}) {
        // Both commands are answered with a single message whose code is the command's own number,
        // which is what the check below compares.
        for (int command : {13, 2}) {
            SCOPED_TRACE(testing::Message() << c.name << ", command " << command);
            Instrument inst;
            for (const char* line : c.lines)
                ASSERT_TRUE(apply_control(inst, line)) << line;
            // Puts the command at 100 ms, so a delay counted from the instrument's start and not
            // from the command would show. The 100 taken off below is this time.
            inst.advance(100);
            inst.feed(bytes({command}));
            Heard heard;
            heard.listen(inst, c.delay_ms + 100, 0.25);
            ASSERT_EQ(heard.messages.size(), 1u);
            EXPECT_EQ(heard.messages[0].code, command);
            // at_ms marks the end of the reply, so its sending time is added to the delay. Error
            // data, seven bytes long, is complete at 30 ms plus seven byte times with point-ms 30.
            EXPECT_NEAR(heard.at_ms[0] - 100, c.delay_ms + reply_length(command) * Instrument::byte_ms, 0.25);
        }
    }
}

// A slow drive: positions every 20 ms, never farther from the target and a nanometre nearer
// within two (0.52 nm a position), the last the target, and what follows the move comes when
// the drive is there. The zero search keeps the line quiet as long
// as it takes.
TEST(Instrument, TheDriveAndTheZeroSearchTakeTheirSetTime)
{
    struct Case {
        const char* name;
        QByteArray command;
        int after;  // the reply that follows the move
    };
    constexpr double move_ms = 30000;
    for (const Case& c : {Case{"go to 1100 nm", bytes({6, 0x04, 0x4C}), reply::measure_start},
                          Case{"go to 1100 nm and zero", bytes({7, 0x04, 0x4C}), reply::zero_dark},
                          Case{"range scan from 1100 nm", bytes({11, 0x04, 0x4C, 0x04, 0x4C}), reply::measure_start}}) {
        SCOPED_TRACE(c.name);
        Instrument inst;
        // Done before the slow speed is set, so that the move under test starts at a known 320 nm
        // and is 780 nm long.
        inst.feed(bytes({6, 0x01, 0x40}));  // to 320 nm at the quick speed
        inst.advance(1000);
        ASSERT_EQ(inst.position_nm(), 320);
        // Seventeen significant digits bring the double through the text unchanged. With the usual
        // six, 38.4615 * 780 gives 29999.97 and not 30000, and the end of the move would no longer
        // fall on a position time.
        ASSERT_TRUE(apply_control(inst, QString("move-ms-per-nm %1").arg(move_ms / 780, 0, 'g', 17)));
        inst.feed(c.command);
        const double sent_ms = inst.now_ms();
        Heard heard;
        heard.listen(inst, move_ms + 200, 1.0);
        const auto positions = only(heard.messages, reply::wavelength);
        const auto position_at = times_of(heard, reply::wavelength);
        // 30000 / 20 = 1500 positions, the last of which is the arrival itself and is not sent a
        // second time.
        ASSERT_EQ(positions.size(), std::size_t(move_ms / Instrument::wavelength_every_ms));
        for (std::size_t i = 1; i < positions.size(); ++i) {
            ASSERT_GE(positions[i].value16(), positions[i - 1].value16()) << i;
            // At about 0.52 nm a position, two neighbours may round to the same nanometre, so a
            // strict rise is required just over two positions, which are 1.04 nm apart.
            if (i >= 2) {
                ASSERT_GT(positions[i].value16(), positions[i - 2].value16()) << i;
            }
            ASSERT_NEAR(position_at[i] - position_at[i - 1], Instrument::wavelength_every_ms, 1.0) << i;
        }
        EXPECT_EQ(positions.back().value16(), 1100);
        const auto after = times_of(heard, c.after);
        ASSERT_EQ(after.size(), 1u);
        // Behind the last position on the line.
        EXPECT_NEAR(after[0] - sent_ms, move_ms + 12 * Instrument::byte_ms, 1.0);
    }

    Instrument inst;
    ASSERT_TRUE(apply_control(inst, "zero-search-ms 30000"));
    inst.feed(bytes({3}));
    Heard heard;
    heard.listen(inst, 31000, 1.0);
    ASSERT_EQ(code_runs(heard.messages), (std::vector<std::pair<int, int>>{{3, 1}, {17, 1}}));
    EXPECT_NEAR(heard.at_ms[1] - heard.at_ms[0], 30000, 1.0);
    // code_runs leaves drive positions out, so the check above would pass with some on the line.
    // The plain message count rules them out.
    EXPECT_TRUE(heard.messages.size() == 2 && only(heard.messages, reply::wavelength).empty());
}

// With the range end off a range scan stops at its last point; the full baseline still ends
// with its end-of-scan reply.
TEST(Instrument, RangeEndOffLeavesOnlyTheRangeScansWithoutTheirEnd)
{
    struct Case {
        QByteArray command;
        bool range_end;
        int last_code;
    };
    const QByteArray baseline_range = bytes({10, 0x01, 0x90, 0x11, 0x94});  // 400..404 nm, Normal
    const QByteArray sample_range = bytes({11, 0x01, 0x90, 0x01, 0x94});
    // The full baseline is run with the range end off as well, to show the setting does not reach
    // it. The last two rows show that both range scans do send their end when it is on.
    for (const Case& c : {Case{baseline_range, false, reply::baseline_point},
                          Case{sample_range, false, reply::sample_point},
                          Case{bytes({5}), false, reply::scan_complete},
                          Case{baseline_range, true, reply::scan_complete},
                          Case{sample_range, true, reply::scan_complete}}) {
        SCOPED_TRACE(testing::Message() << command_log_line(c.command).toStdString() << " range end " << c.range_end);
        Instrument inst;
        ASSERT_TRUE(apply_control(inst, c.range_end ? "range-end on" : "range-end off"));
        ASSERT_TRUE(apply_control(inst, "point-ms 10"));
        inst.feed(c.command);
        Heard heard;
        // The full baseline is the longest case: 791 points at 10 ms take 7.9 s, which fits into
        // these 10 s.
        heard.listen(inst, 10000, 1.0);
        ASSERT_FALSE(heard.messages.empty());
        EXPECT_EQ(heard.messages.back().code, c.last_code);
        EXPECT_EQ(only(heard.messages, reply::scan_complete).size(), c.last_code == reply::scan_complete ? 1u : 0u);
        EXPECT_TRUE(inst.idle());
        // With nothing left to send, the time of the next byte is not a finite number. A scan
        // without its end reply must reach this state too, and not stay waiting to send one.
        EXPECT_FALSE(std::isfinite(inst.next_byte_ms()));
    }
}

// Bytes with the simulated time each arrived.
struct Arrivals {
    QByteArray bytes;
    std::vector<double> at_ms;
};

Arrivals arrivals(Instrument& inst, double ms, double step = 0.25)
{
    Arrivals out;
    for (double t = 0; t < ms; t += step) {
        const QByteArray b = inst.advance(step);
        out.bytes += b;
        // Gives every byte of the step the same time, so at_ms has one entry per byte and a time
        // can be late by up to one step.
        out.at_ms.insert(out.at_ms.end(), b.size(), inst.now_ms());
    }
    return out;
}

// A reply stopped partway: the bytes before the offset come as on a clean line, then nothing for
// the pause, then the rest at the line's rate; what follows comes behind it, nothing earlier than
// on the clean line. The bytes are those of the clean line.
TEST(Instrument, APausedReplyHoldsTheLineBehindIt)
{
    struct Case {
        const char* name;
        std::function<void(Instrument&)> setup;
        QByteArray command;
        // Counts from the start of the stream, while the control line counts inside the reply.
        // Byte 3 of the measure start, which begins at 1, is 4; byte 1 of the second reading,
        // which begins at 13, is 14.
        int at;  // index in the stream of the first byte after the pause; -1: no pause
        double ms;
    };
    const QByteArray go_to = bytes({6, 0x01, 0xF4});  // 06, 187 at 1, readings from 7
    const auto line = [](const char* text) {
        return [text](Instrument& i) { ASSERT_TRUE(apply_control(i, text)); };
    };
    const std::vector<Case> table{
        {"measure start after 3 bytes", line("pause 187 3 100"), go_to, 4, 100},
        {"the acknowledgement before its code", line("pause 6 0 80"), go_to, 0, 80},
        {"the second reading after its code", line("pause 68 1 200 2"), go_to, 14, 200},
        {"the third baseline point, paced", [](Instrument& i) {
             i.set_point_ms(20);
             // Five bytes into the third point: one byte of acknowledgement, two points of six
             // bytes and five more give index 18.
             i.pause_next(reply::baseline_point, 5, 45, 3);
         }, bytes({5}), 1 + 2 * 6 + 5, 45},
        {"refused lines keep the pending pause",
         [](Instrument& i) {
             ASSERT_TRUE(apply_control(i, "pause 187 3 100"));
             // An offset has to lie inside the reply, so 6 is refused for the six-byte measure
             // start and 1 for the one-byte acknowledgement. The count of the reply to pause
             // starts at 1, so 0 is refused, as are a code that is never sent, a pause that is
             // negative or not a number, and words too few or too many.
             for (const char* refused : {"pause 187 6 100", "pause 187 -1 100", "pause 187 3 -1", "pause 187 3 x",
                                         "pause 256 0 10", "pause 200 0 10", "pause 187 3 100 0", "pause 187 3",
                                         "pause 187 3 100 1 1", "pause 187 3 nan", "pause 6 1 10"})
                 EXPECT_FALSE(apply_control(i, refused)) << refused;
         },
         go_to, 4, 100},
        {"a negative code clears it", [](Instrument& i) {
             i.pause_next(reply::measure_start, 3, 100);
             i.pause_next(-1, 0, 0);
         }, go_to, -1, 0},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        Instrument clean;
        Instrument paused;
        // Both instruments get the same pacing before the fault is set up, so the pause is the one
        // thing that differs between their streams.
        clean.set_point_ms(20);
        paused.set_point_ms(20);
        c.setup(paused);
        clean.feed(c.command);
        paused.feed(c.command);
        const Arrivals want = arrivals(clean, 600);
        const Arrivals got = arrivals(paused, 600);
        // The paused line is behind when time runs out and may have sent fewer bytes, so the
        // comparison covers what both have. The check that follows makes sure enough of it lies
        // after the pause.
        const int n = int(std::min(want.bytes.size(), got.bytes.size()));
        ASSERT_GT(n, c.at + 30);
        EXPECT_EQ(got.bytes.left(n).toHex(' '), want.bytes.left(n).toHex(' '));
        for (int k = 0; k < n; ++k) {
            // One wire: nothing waiting behind the pause bursts out with the rest.
            if (k >= 6) {
                // Six bytes can never arrive in less than six byte times, less one step for
                // rounding. Replies that fell due during the pause must queue and not come out
                // together.
                ASSERT_GE(got.at_ms[k] - got.at_ms[k - 6], 6 * Instrument::byte_ms - 0.25) << "byte " << k;
            }
            if (k < c.at || c.at < 0) {
                // Both instruments are stepped alike, so up to the pause the times must be
                // identical and not just near.
                ASSERT_DOUBLE_EQ(got.at_ms[k], want.at_ms[k]) << "byte " << k;
                continue;
            }
            ASSERT_GE(got.at_ms[k] + 1e-9, want.at_ms[k]) << "byte " << k << " came early";
            if (k == c.at) {
                // The first byte behind the pause is late by the whole pause. Later ones may be
                // less late, as the free time between paced messages lets the line catch up, so
                // for them the test asks just that none is early.
                EXPECT_NEAR(got.at_ms[k], want.at_ms[k] + c.ms, 0.25);
                EXPECT_TRUE(k == 0 || got.at_ms[k] - got.at_ms[k - 1] >= c.ms) << "a byte came during the pause";
            } else if (k <= c.at + 2) {
                // The rest, and what waited behind it, at the line's rate.
                EXPECT_LE(got.at_ms[k] - got.at_ms[k - 1], Instrument::byte_ms + 0.25) << "byte " << k;
            }
        }
    }
}

// Every pace line sets its value, and a refused one changes nothing. The program's options
// read as these lines.
TEST(Instrument, PaceControlLinesAreCheckedBeforeTheyChangeAnything)
{
    struct Settings {
        double point_ms = 0;
        bool speed_paced = false;
        double move_ms_per_nm = Instrument::default_move_ms_per_nm;
        double zero_search_ms = Instrument::default_zero_search_ms;
        bool range_end = true;
        // Compares every field for exact equality. That works for 38.46 as well, because the
        // number in the control line and the one in the code turn into the same double.
        bool operator==(const Settings&) const = default;
    };
    const auto settings_of = [](const Instrument& i) {
        return Settings{i.point_ms(), i.speed_paced(), i.move_ms_per_nm(), i.zero_search_ms(), i.range_end()};
    };
    struct Case {
        const char* before;  // an accepted line first, or none
        const char* line;
        bool accepted;
        Settings after;
    };
    const Settings quick;
    // Starts from a copy of the defaults and changes one field, so a row also fails if its line
    // touches a setting it should leave alone.
    const auto with = [&](auto change) {
        Settings s = quick;
        change(s);
        return s;
    };
    const Settings point_9 = with([](Settings& s) { s.point_ms = 9; });
    const Settings paced = with([](Settings& s) { s.speed_paced = true; });
    const Settings slow_drive = with([](Settings& s) { s.move_ms_per_nm = 38.46; });
    const Settings slow_search = with([](Settings& s) { s.zero_search_ms = 30000; });
    const Settings no_end = with([](Settings& s) { s.range_end = false; });
    // Rows that expect quick after an accepted line rely on the defaults: 0.25 ms per nm, 150 ms
    // for the zero search, no point time and the range end on. If a default changes, its row has
    // to follow. "inf" and "nan" are there because they can be read as numbers and still must be
    // refused.
    const std::vector<Case> table{
        {nullptr, "point-ms 9", true, point_9},
        {nullptr, "point-ms 0.5", true, with([](Settings& s) { s.point_ms = 0.5; })},
        {"point-ms 9", "point-ms 0", true, quick},
        {"point-ms 9", "point-ms -1", false, point_9},
        {"point-ms 9", "point-ms x", false, point_9},
        {"point-ms 9", "point-ms inf", false, point_9},
        {"point-ms 9", "point-ms nan", false, point_9},
        {"point-ms 9", "point-ms", false, point_9},
        {"point-ms 9", "point-ms 3 4", false, point_9},
        {nullptr, "speed-paced on", true, paced},
        {"speed-paced on", "speed-paced off", true, quick},
        {"speed-paced on", "speed-paced yes", false, paced},
        {"speed-paced on", "speed-paced", false, paced},
        {nullptr, "move-ms-per-nm 38.46", true, slow_drive},
        {"move-ms-per-nm 38.46", "move-ms-per-nm 0.25", true, quick},
        {"move-ms-per-nm 38.46", "move-ms-per-nm -0.1", false, slow_drive},
        {"move-ms-per-nm 38.46", "move-ms-per-nm fast", false, slow_drive},
        {nullptr, "zero-search-ms 30000", true, slow_search},
        {"zero-search-ms 30000", "zero-search-ms 150", true, quick},
        {"zero-search-ms 30000", "zero-search-ms 3e4x", false, slow_search},
        {"zero-search-ms 30000", "zero-search-ms -5", false, slow_search},
        {nullptr, "range-end off", true, no_end},
        {"range-end off", "range-end on", true, quick},
        {"range-end off", "range-end 0", false, no_end},
        {"range-end off", "range-end on now", false, no_end},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.line);
        Instrument inst;
        if (c.before) {
            // Moves the setting away from its default first, so a refused line that reset it would
            // be noticed. On a fresh instrument a reset would look the same as no change.
            ASSERT_TRUE(apply_control(inst, c.before));
        }
        EXPECT_EQ(apply_control(inst, c.line), c.accepted);
        EXPECT_TRUE(settings_of(inst) == c.after);
    }
}
}  // namespace
}  // namespace taviro::sim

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
    std::vector<Message> messages;
    std::vector<double> at_ms;
    QByteArray rest;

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
    bool readings;
};

TEST(Instrument, EveryConversationAnswersWithItsRepliesInOrder)
{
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
        inst.advance(1000);
        inst.feed(bytes({9}));  // ends the readings; whatever was on the line goes out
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
            ASSERT_EQ(runs.size(), expected.size() + 2);
            EXPECT_EQ(runs[expected.size()].first, reply::reading);
            EXPECT_GE(runs[expected.size()].second, 20);
            EXPECT_EQ(runs.back(), std::make_pair(120, 1));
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

TEST(Instrument, GoToDecodesTheWavelengthAndReportsTheDriveWhileMoving)
{
    Instrument inst;
    Heard heard;
    inst.feed(bytes({6, 0x04, 0x4C}));  // 1100 nm, from 500
    heard.listen(inst, 400);
    EXPECT_EQ(inst.position_nm(), 1100);
    const auto moving = only(heard.messages, reply::wavelength);
    ASSERT_GE(moving.size(), 3u);
    int last = 500;
    for (size_t i = 0; i + 1 < moving.size(); ++i) {
        EXPECT_GT(moving[i].value16(), last);
        EXPECT_LT(moving[i].value16(), 1100);
        last = moving[i].value16();
    }
    EXPECT_EQ(moving.back().value16(), 1100) << "the drive reports where it stopped";

    Heard back;
    inst.feed(bytes({6, 0x01, 0xF4}));  // 500 nm
    back.listen(inst, 400);
    EXPECT_EQ(inst.position_nm(), 500);
    EXPECT_EQ(back.messages.front().code, reply::goto_read);
    const auto readings = only(back.messages, reply::reading);
    ASSERT_FALSE(readings.empty());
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
        EXPECT_EQ(inst.position_nm(), found ? Instrument::zero_position_nm : 500);
        Heard back;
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

TEST(Instrument, ReadingsFollowThePaceUntilTheNextCommand)
{
    for (double pace : {Instrument::default_pace_ms, 20.0, 0.0}) {
        SCOPED_TRACE(pace);
        Instrument inst;
        inst.set_pace_ms(pace);
        Heard heard;
        inst.feed(bytes({8}));
        heard.listen(inst, 500, 0.25);
        std::vector<double> times;
        for (std::size_t i = 0; i < heard.messages.size(); ++i)
            if (heard.messages[i].code == reply::reading)
                times.push_back(heard.at_ms[i]);
        ASSERT_GE(times.size(), 5u);
        const double interval = pace > 0 ? pace : 6 * Instrument::byte_ms;
        for (std::size_t i = 1; i < times.size(); ++i)
            EXPECT_NEAR(times[i] - times[i - 1], interval, 0.3);

        const double stop_at = inst.now_ms();
        inst.feed(bytes({1}));
        heard.listen(inst, 300, 0.25);
        for (std::size_t i = 0; i < heard.messages.size(); ++i) {
            if (heard.messages[i].code == reply::reading) {
                EXPECT_LE(heard.at_ms[i], stop_at + 6 * Instrument::byte_ms + 0.25);
            }
        }
        EXPECT_EQ(heard.messages.back().code, reply::connected);
    }
}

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
        inst.feed(bytes({c.code, c.start >> 8, c.start & 0xFF, (c.stop >> 8) | c.speed_bits, c.stop & 0xFF}));
        Heard heard;
        heard.listen(inst, 1500);
        const auto points = only(heard.messages, c.code == 10 ? reply::baseline_point : reply::sample_point);
        ASSERT_EQ(static_cast<int>(points.size()), c.points);
        for (int n : {0, c.points - 1}) {
            const int nm = c.start + n;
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
    const double dark = Optics::dark_at(nm);
    return std::log10((optics.blank_signal(nm) - dark) / (reading - dark));
}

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
        ASSERT_TRUE(inst.set_standard(c.standard));
        EXPECT_NEAR(inst.true_absorbance(c.nm), c.absorbance, 1e-3);
        inst.feed(bytes({6, c.nm >> 8, c.nm & 0xFF}));
        Heard heard;
        heard.listen(inst, 300);
        const auto readings = only(heard.messages, reply::reading);
        ASSERT_FALSE(readings.empty());
        const double reading_ms = heard.at_ms[heard.messages.size() - 1];
        EXPECT_NEAR(absorbance_of(readings.back().value(), c.nm, inst.optics()),
                    inst.optics().true_absorbance(c.nm, reading_ms), 1e-3);
    }

    // The ramp rises 0.01 A per second from the moment it goes in.
    Instrument inst;
    inst.advance(5000);
    inst.set_sample(SampleKind::ramp);
    inst.feed(bytes({6, 0x02, 0x58}));
    Heard heard;
    heard.listen(inst, 10000, 1.0);
    const auto readings = only(heard.messages, reply::reading);
    ASSERT_GE(readings.size(), 190u);
    const double first = absorbance_of(readings.front().value(), 600, inst.optics());
    const double last = absorbance_of(readings.back().value(), 600, inst.optics());
    EXPECT_NEAR(first, 0.1, 0.002);
    EXPECT_NEAR(last - first, 0.01 * (readings.size() - 1) * Instrument::default_pace_ms / 1000.0, 0.002);
}

TEST(Instrument, LampLevelAndZeroDarkFollowTheOptics)
{
    Instrument inst;
    ASSERT_TRUE(apply_control(inst, "lamp 0"));
    inst.feed(bytes({7, 0x01, 0x5E}));  // 350 nm: band 0, gain 3
    Heard heard;
    heard.listen(inst, 300);
    const auto dark = only(heard.messages, reply::zero_dark);
    ASSERT_EQ(dark.size(), 1u);
    EXPECT_EQ(dark[0].value(), Optics::dark_by_gain[Optics::gain_of_band[0]]);
    // No light: a reading is the dark signal.
    EXPECT_EQ(only(heard.messages, reply::reading).back().value(), dark[0].value());

    Heard tables;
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
    for (int b = 0; b < 5; ++b)
        EXPECT_EQ(std::uint8_t(gain[0].bytes[b + 1]), Optics::gain_of_band[b]);
}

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
    r.push_back(0.0);

    // Half-height width by linear interpolation on both flanks, 0.36 nm per point.
    const double base = (r[13] + r[65]) / 2;
    int peak = 0;
    for (int i = 0; i < 79; ++i)
        if (r[i] > r[peak])
            peak = i;
    EXPECT_EQ(peak, 39);
    EXPECT_DOUBLE_EQ(Optics::bandwidth_point_nm(peak), 656.0);
    EXPECT_LT(r[peak], 8388608.0) << "the peak must stay below 2.5 V";
    const double half = (r[peak] + base) / 2;
    int k1 = 0;
    while (r[k1] <= half)
        ++k1;
    int k2 = 78;
    while (r[k2] <= half)
        --k2;
    const double left = (k1 - 1) + (half - r[k1 - 1]) / (r[k1] - r[k1 - 1]);
    const double right = (k2 + 1) - (half - r[k2 + 1]) / (r[k2] - r[k2 + 1]);
    EXPECT_NEAR((right - left) * 0.36, 2.00, 0.005);
}

TEST(Instrument, LogsEachWholeCommandAsLowerCaseHex)
{
    EXPECT_EQ(command_log_line(bytes({6, 0x01, 0xF4})), "06 01 f4");
    EXPECT_EQ(command_log_line(bytes({1})), "01");
    EXPECT_EQ(command_log_line(bytes({11, 0x01, 0x86, 0x13, 0x2A})), "0b 01 86 13 2a");

    Instrument inst;
    QStringList lines;
    inst.on_command = [&](const QByteArray& c) { lines << command_log_line(c); };
    inst.feed(bytes({6}));
    inst.feed(bytes({0x01}));
    inst.feed(bytes({0xF4, 0x78, 0x0A, 0x01}));
    EXPECT_EQ(lines, QStringList({"06 01 f4", "78"}));
    inst.feed(bytes({0x86, 0x13, 0x2A, 0xFF}));
    EXPECT_EQ(lines, QStringList({"06 01 f4", "78", "0a 01 86 13 2a", "ff"}));
}

TEST(Instrument, FaultsDropGarbleAndSilenceReplies)
{
    struct Case {
        const char* name;
        std::function<void(Instrument&)> setup;
        std::vector<QByteArray> commands;
        std::vector<int> codes;
    };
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
             i.set_zero_search_ok(false);
             ASSERT_TRUE(apply_control(i, "zero-search ok"));
         },
         {bytes({3})}, {3, 17}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        Instrument inst;
        c.setup(inst);
        Heard heard;
        for (const QByteArray& cmd : c.commands) {
            inst.feed(cmd);
            heard.listen(inst, 300);
        }
        std::vector<int> codes;
        for (const Message& m : heard.messages)
            codes.push_back(m.code);
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(static_cast<int>(inst.commands().size()), static_cast<int>(c.commands.size()));
    }

    // "silent" stops a stream of readings at once; "resume" answers the next command.
    Instrument inst;
    inst.feed(bytes({8}));
    Heard heard;
    heard.listen(inst, 200);
    ASSERT_TRUE(apply_control(inst, "silent"));
    heard.listen(inst, 2);
    const std::size_t heard_before = heard.messages.size();
    heard.listen(inst, 500);
    EXPECT_EQ(heard.messages.size(), heard_before);
    EXPECT_TRUE(inst.idle());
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
        int into;  // the byte it becomes; -1: the byte is lost
    };
    struct Case {
        const char* name;
        QByteArray command;
        std::vector<std::pair<const char*, bool>> lines;  // each with whether it is accepted
        std::vector<Edit> edits;                           // highest offset first
    };
    // Going to 500 nm where the drive stands: 06, then 187 at offset 1, the first reading at 7.
    const QByteArray go_to = bytes({6, 0x01, 0xF4});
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
        ASSERT_GT(expected.size(), c.edits.front().at);
        for (const Edit& e : c.edits) {
            if (e.into < 0)
                expected.remove(e.at, 1);
            else
                expected[e.at] = static_cast<char>(e.into);
        }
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
    inst.feed(bytes({6, 0x01, 0xe9}));
    std::vector<QByteArray> bursts;
    std::vector<double> at_ms;
    for (double t = 0; t < 600; t += 0.5) {
        const QByteArray out = inst.advance(0.5);
        if (!out.isEmpty()) {
            bursts.push_back(out);
            at_ms.push_back(inst.now_ms());
        }
    }
    const auto first_held =
        std::find_if(bursts.begin(), bursts.end(), [](const QByteArray& b) { return uint8_t(b[0]) == reply::measure_start; });
    ASSERT_NE(first_held, bursts.end());
    for (auto b = bursts.begin(); b != first_held; ++b)
        EXPECT_LE(b->size(), 3) << "a byte before the measure start was held";
    // The measure start and the two readings that follow within 120 ms.
    EXPECT_EQ(first_held->size(), 3 * 6) << first_held->toHex(' ').toStdString();
    for (auto b = first_held + 1; b != bursts.end(); ++b)
        EXPECT_EQ(uint8_t((*b)[0]), reply::reading) << "a burst began inside a reading";
}

TEST(Instrument, ControlLinesAreCheckedBeforeTheyChangeAnything)
{
    struct Case {
        const char* line;
        bool accepted;
    };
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
    EXPECT_EQ(inst.optics().sample(), SampleKind::ramp);
    EXPECT_DOUBLE_EQ(inst.optics().lamp(), 0.2);
    EXPECT_EQ(inst.optics().standard(), 5);
}

}  // namespace
}  // namespace taviro::sim

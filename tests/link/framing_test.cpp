// The link's framing fed the simulated instrument's real byte streams with faults on the line: a
// reply's code garbled, a reply lost, one byte of a reply lost, at every offset of every reply
// kind, and in a seeded random sweep. The bytes the protocol does not interpret are random, as a
// real instrument may send anything there; the line cuts and joins the bytes at random points.
// What the link takes must be messages the instrument sent, whole and in order; after a fault the
// next readiness answer must be heard.
#include "link_fixture.h"

#include "core/link_helpers.h"
#include "instrument-sim/instrument.h"
#include "link/message_queue.h"

#include <QList>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <tuple>
#include <vector>

using namespace taviro;
using namespace taviro::test;

namespace {

enum class Fault { GarbleCode, LoseReply, LoseByte };

// A fault on the `occurrence`-th reply (from 1) with code `code` on the line.
struct Hit {
    uint8_t code;
    int occurrence;
    Fault fault;
    int offset = 0;  // the byte lost
};

std::string joined(const QStringList& texts)
{
    return texts.join(" | ").toStdString();
}

const char* fault_name(Fault f)
{
    switch (f) {
    case Fault::GarbleCode: return "code garbled";
    case Fault::LoseReply: return "reply lost";
    case Fault::LoseByte: return "byte lost";
    }
    return "";
}

// The bytes of a reply the protocol does not interpret.
std::pair<int, int> free_bytes(uint8_t code)
{
    switch (code) {
    case REPLY_READY:
    case REPLY_SCAN_COMPLETE:
    case REPLY_MEASURE_START:
        return {1, 5};
    case REPLY_WAVELENGTH:
        return {3, 5};
    case REPLY_ERROR_DATA:
        return {1, 6};
    case REPLY_GAIN_TABLE:
        return {1, 0};
    default:
        return reply_length(code) == 6 ? std::pair{4, 5} : std::pair{1, 0};
    }
}

// One step the tour asks of the link, as a window would: the link restarted, then the command.
struct Step {
    int16_t command;
    double nm = 500;       // go-to and zero commands
    int readings = 0;      // readings to wait for after a go-to or zero command
    bool search_fails = false;
};

// Where the instrument reads and scans. At 489 nm the blank's signal is 0x4483F6, its high byte
// a reading's code (so it is from 487 to 495 nm of the scans over 480..500 nm): a stream read one
// byte off looks like readings there. At 650 nm and over 640..660 nm the high byte is no code.
struct Beam {
    const char* name;
    double nm;
    double scan_from;
};
void PrintTo(const Beam& beam, std::ostream* out) { *out << beam.name; }
const Beam kBeams[] = {{"HighByteIsACode", 489, 480}, {"HighByteIsNoCode", 650, 640}};

// Every reply kind of the protocol comes in this tour.
std::vector<Step> tour_at(const Beam& beam)
{
    return {
        {CMD_GOTO_READ, beam.nm, 12},
        {CMD_GOTO_ZERO, beam.nm, 14},
        {CMD_ZERO, beam.nm, 12},
        {CMD_READ_DARK},
        {CMD_READ_GAIN},
        {CMD_SEARCH_ZERO_POSITION},
        {CMD_READ_ERROR_DATA},
        {CMD_SCAN_RANGE_SAMPLE},
        {CMD_SCAN_RANGE_BASELINE},
        {CMD_MEASURE_BANDWIDTH},
        {CMD_SEARCH_ZERO_POSITION, 500, 0, true},
        {CMD_SCAN_BASELINE},
        {CMD_GOTO_READ, beam.nm, 12},
    };
}

class Framing : public LinkFixture {
protected:
    struct Fault_at {
        int sent_index;  // where in `sent` the faulted reply would have been
        Hit hit;
    };
    struct Marks {
        int taken = 0;
        int faults = 0;
    };

    Framing()
    {
        line->on_from_program = [this](const QByteArray& b) { instrument.feed(b); };
        QObject::connect(&link->serial(), &SerialControl::message_received, [this](const QByteArray& m) {
            taken << m;
            sent_when_taken << int(sent.size());
        });
        prompts.allow("Zero failed: the instrument did not confirm the Zero");
        instrument.set_sample(sim::SampleKind::blank);
    }

    void SetUp() override { ASSERT_NO_FATAL_FAILURE(open_idle({})); }

    void scan_over(const Beam& beam)
    {
        state.scan_start_wavelength = beam.scan_from;
        state.scan_stop_wavelength = beam.scan_from + 20;
    }

    void reseed(unsigned seed) { random.seed(seed); }
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }

    // The instrument's messages as they leave it: free bytes random, the faults put on them.
    void put_on_line(QByteArray message)
    {
        const auto code = static_cast<uint8_t>(message[0]);
        const auto [first, last] = free_bytes(code);
        for (int i = first; i <= last; ++i)
            message[i] = static_cast<char>(pick(0, 255));
        const int occurrence = ++seen[code];
        std::optional<Hit> hit;
        for (const Hit& h : tour_hits) {
            if (h.code == code && h.occurrence == occurrence)
                hit = h;
        }
        if (!hit && random_fault_every > 0 && pick(1, random_fault_every) == 1) {
            const Fault f = static_cast<Fault>(pick(0, random_lost_bytes ? 2 : 1));
            hit = Hit{code, occurrence, f, pick(0, int(message.size()) - 1)};
        }
        if (!hit) {
            sent << message;
            readings_sent += code == REPLY_READING;
            outgoing += message;
            return;
        }
        faults << Fault_at{int(sent.size()), *hit};
        switch (hit->fault) {
        case Fault::GarbleCode: {
            uint8_t garble = pick(0, 3) ? sim::reply::garbled : uint8_t(pick(0, 255));
            while (reply_length(garble) != 0)
                garble = uint8_t(pick(0, 255));
            message[0] = static_cast<char>(garble);
            outgoing += message;
            break;
        }
        case Fault::LoseReply:
            break;
        case Fault::LoseByte:
            message.remove(hit->offset, 1);
            outgoing += message;
            break;
        }
    }

    // One millisecond of the instrument; its bytes reach the program in random pieces, some of
    // them taken at once, the rest at the end of the millisecond. A link tick every 50 ms.
    void step()
    {
        clean += instrument.advance(1.0);
        while (!clean.isEmpty()) {
            const int length = reply_length(static_cast<unsigned char>(clean[0]));
            if (length == 0 || clean.size() < length)
                break;
            put_on_line(clean.left(length));
            clean.remove(0, length);
        }
        while (!outgoing.isEmpty()) {
            const int piece = pick(1, 8);
            line->to_program(outgoing.left(piece));
            outgoing.remove(0, piece);
            if (pick(0, 2) == 0)
                link->serial().deliver_pending();
        }
        link->serial().deliver_pending();
        if (instrument.now_ms() >= next_tick_ms) {
            next_tick_ms += LINK_TICK_MS;
            link->tick();
        }
    }

    bool run_until(const std::function<bool()>& done, double max_ms)
    {
        const double end = instrument.now_ms() + max_ms;
        while (!done()) {
            if (instrument.now_ms() >= end)
                return false;
            step();
        }
        return true;
    }

    // The window's part of a step: restart the link, queue the command; then the link asks for
    // readiness, writes the command, and the instrument answers it to the end.
    ::testing::AssertionResult take_step(const Step& s)
    {
        instrument.set_zero_search_ok(!s.search_fails);
        set_target_wavelength(state, s.nm);
        const qsizetype before = instrument.commands().size();
        restart_link(state);
        link->send_message(s.command);
        const auto written = [&] {
            const QList<QByteArray>& c = instrument.commands();
            return std::any_of(c.begin() + before, c.end(),
                               [&](const QByteArray& b) { return static_cast<uint8_t>(b[0]) == s.command; });
        };
        if (!run_until(written, 3000))
            return ::testing::AssertionFailure() << "command " << s.command << " never went out: the link is deaf";
        const int readings_before = readings_sent;
        const bool ended = s.readings > 0 ? run_until([&] { return readings_sent - readings_before >= s.readings; }, 5000)
                                          : run_until([&] { return instrument.idle(); }, 5000);
        if (!ended)
            return ::testing::AssertionFailure() << "the instrument did not finish command " << s.command;
        run_until([] { return false; }, 5);
        return ::testing::AssertionSuccess();
    }

    // A tour: the port opened and the link connected, as the port dialog does, then the steps.
    // What it sent, took and suffered is looked at from `tour_start` on; occurrences of reply
    // kinds count from its start.
    ::testing::AssertionResult tour(const std::vector<Step>& steps)
    {
        seen.clear();
        tour_start = {int(taken.size()), int(faults.size())};
        if (!link->open_port(1, nullptr))
            return ::testing::AssertionFailure() << "the port did not open";
        link->send_message(CMD_CONNECT);
        if (!run_until([&] { return instrument.idle(); }, 1000))
            return ::testing::AssertionFailure() << "no connection";
        for (const Step& s : steps) {
            const ::testing::AssertionResult r = take_step(s);
            if (!r)
                return r;
        }
        return ::testing::AssertionSuccess();
    }

    std::vector<Hit> tour_faults() const
    {
        std::vector<Hit> out;
        for (qsizetype i = tour_start.faults; i < faults.size(); ++i)
            out.push_back(faults[i].hit);
        return out;
    }

    // The index in `sent` of each message taken, matched in order among those sent by then; -1
    // for a message the instrument never sent.
    std::vector<int> match_taken() const
    {
        std::vector<int> at;
        int next = 0;
        for (qsizetype t = 0; t < taken.size(); ++t) {
            int found = -1;
            for (int i = next; i < sent_when_taken[t]; ++i) {
                if (sent[i] == taken[t]) {
                    found = i;
                    break;
                }
            }
            at.push_back(found);
            if (found >= 0)
                next = found + 1;
        }
        return at;
    }

    // The first whole readiness answer sent after the fault; sent.size() when none came.
    int answer_after(const Fault_at& f) const
    {
        for (int i = f.sent_index; i < sent.size(); ++i) {
            if (static_cast<uint8_t>(sent[i][0]) == REPLY_READY)
                return i;
        }
        return int(sent.size());
    }

    // Messages the tour took that the instrument did not send so; with `but_lost_bytes`, not
    // those taken between a lost byte and the readiness answer after it.
    QStringList false_messages(bool but_lost_bytes = false) const
    {
        const std::vector<int> at = match_taken();
        QStringList out;
        for (qsizetype t = tour_start.taken; t < taken.size(); ++t) {
            if (at[size_t(t)] >= 0)
                continue;
            const bool excused = but_lost_bytes && std::any_of(faults.begin(), faults.end(), [&](const Fault_at& f) {
                return f.hit.fault == Fault::LoseByte && sent_when_taken[t] >= f.sent_index
                       && sent_when_taken[t] <= answer_after(f) + 1;
            });
            if (!excused)
                out << hex_line(taken[t]);
        }
        return out;
    }

    // The faults of the tour after which the link took neither the first whole readiness answer
    // sent, nor before it what was left of an answer that lost a byte.
    QStringList answers_missed() const
    {
        const std::vector<int> at = match_taken();
        QStringList out;
        for (qsizetype i = tour_start.faults; i < faults.size(); ++i) {
            const Fault_at& f = faults[i];
            const int answer = answer_after(f);
            if (answer == sent.size())
                continue;
            bool heard = std::find(at.begin(), at.end(), answer) != at.end();
            for (qsizetype t = 0; t < taken.size() && !heard; ++t) {
                heard = static_cast<uint8_t>(taken[t][0]) == REPLY_READY && sent_when_taken[t] > f.sent_index
                        && sent_when_taken[t] <= answer + 1;
            }
            if (!heard)
                out << QStringLiteral("after %1 of reply %2 (#%3)")
                           .arg(fault_name(f.hit.fault))
                           .arg(f.hit.code)
                           .arg(f.hit.occurrence);
        }
        return out;
    }

    // A tour of three to seven random steps, with the blank or the bands in the beam.
    ::testing::AssertionResult random_tour()
    {
        instrument.set_sample(pick(0, 1) ? sim::SampleKind::blank : sim::SampleKind::bands);
        std::vector<Step> steps;
        for (int i = pick(3, 7); i > 0; --i)
            steps.push_back(random_step());
        return tour(steps);
    }

    // A random step: a command at a random wavelength or over a random range.
    Step random_step()
    {
        static const int16_t commands[] = {CMD_GOTO_READ, CMD_GOTO_READ, CMD_GOTO_ZERO, CMD_ZERO,
                                           CMD_READ_DARK, CMD_READ_GAIN, CMD_SEARCH_ZERO_POSITION,
                                           CMD_READ_ERROR_DATA, CMD_SCAN_RANGE_SAMPLE, CMD_SCAN_RANGE_BASELINE,
                                           CMD_MEASURE_BANDWIDTH};
        Step s{commands[pick(0, int(std::size(commands)) - 1)]};
        s.nm = pick(0, 2) == 0 ? 489 : pick(330, 1100);
        if (s.command == CMD_GOTO_READ || s.command == CMD_GOTO_ZERO || s.command == CMD_ZERO)
            s.readings = pick(3, 20);
        s.search_fails = pick(0, 3) == 0;
        const int from = pick(0, 2) == 0 ? 480 : pick(330, 1070);
        state.scan_start_wavelength = from;
        state.scan_stop_wavelength = from + pick(2, 30);
        return s;
    }

    sim::Instrument instrument;
    std::mt19937 random{1};
    std::vector<Hit> tour_hits;
    int random_fault_every = 0;  // 0: only `tour_hits`
    bool random_lost_bytes = false;
    std::map<uint8_t, int> seen;
    QByteArray clean;
    QByteArray outgoing;
    QList<QByteArray> sent;   // every reply that left the instrument whole
    int readings_sent = 0;
    QList<QByteArray> taken;  // every message the link took
    QList<int> sent_when_taken;
    QList<Fault_at> faults;
    Marks tour_start;
    double next_tick_ms = LINK_TICK_MS;
};

// Every reply kind of the tour, and which occurrence of it the fault hits: a middle one where
// the kind comes many times in a row.
struct Kind {
    uint8_t code;
    int occurrence;
};
void PrintTo(const Kind& kind, std::ostream* out) { *out << "reply " << int(kind.code) << " #" << kind.occurrence; }
const Kind kKinds[] = {
    {REPLY_CONNECTED, 1},        {REPLY_READY, 2},           {REPLY_GOTO_READ, 1},
    {REPLY_WAVELENGTH, 2},       {REPLY_MEASURE_START, 1},   {REPLY_READING, 4},
    {REPLY_GOTO_ZERO, 1},        {REPLY_ZERO_DARK, 1},       {REPLY_ZERO_START, 1},
    {REPLY_DARK_START, 1},       {REPLY_DARK_VALUE, 2},      {REPLY_DARK_VALUE, 4},
    {REPLY_GAIN_TABLE, 1},       {REPLY_ZERO_POSITION_SEARCH, 1}, {REPLY_ZERO_POSITION_FOUND, 1},
    {REPLY_ERROR_DATA, 1},       {REPLY_RANGE_SAMPLE_START, 1}, {REPLY_SAMPLE_POINT, 7},
    {REPLY_SAMPLE_POINT, 21},    {REPLY_SCAN_COMPLETE, 1},   {REPLY_RANGE_BASELINE_START, 1},
    {REPLY_BASELINE_POINT, 5},   {REPLY_BANDWIDTH_START, 1}, {REPLY_BANDWIDTH_POINT, 40},
    {REPLY_ZERO_POSITION_FAILED, 1}, {REPLY_BASELINE_START, 1}, {REPLY_BASELINE_POINT, 400},
    {REPLY_READING, 40},
};

// The faults of one kind's row, one tour each: its code garbled, the reply lost, and each of its
// bytes lost in turn.
std::vector<Hit> faults_on(const Kind& k)
{
    std::vector<Hit> out{{k.code, k.occurrence, Fault::GarbleCode}, {k.code, k.occurrence, Fault::LoseReply}};
    for (int offset = 0; offset < reply_length(k.code); ++offset)
        out.push_back({k.code, k.occurrence, Fault::LoseByte, offset});
    return out;
}

class FramingOfEveryKind : public Framing, public ::testing::WithParamInterface<std::tuple<Kind, Beam>> {};

// A garbled code or a lost reply costs that reply only: the link takes only what the instrument
// sent, whole and in order, and hears the next readiness answer; the garble is counted. With a
// byte lost the next readiness answer is heard too, and nothing the instrument did not send is
// taken after it.
TEST_P(FramingOfEveryKind, AFaultCostsItsReplyAndTheNextAnswerIsHeard)
{
    const auto& [kind, beam] = GetParam();
    reseed(kind.code * 1000u + unsigned(kind.occurrence));
    scan_over(beam);
    for (const Hit& hit : faults_on(kind)) {
        SCOPED_TRACE(QStringLiteral("%1 (offset %2)").arg(fault_name(hit.fault)).arg(hit.offset).toStdString());
        const int unexpected = link->unexpected_reply_count();
        tour_hits = {hit};
        ASSERT_TRUE(tour(tour_at(beam)));
        ASSERT_EQ(tour_faults().size(), 1u) << "the tour has no such reply";
        EXPECT_EQ(joined(answers_missed()), "");
        EXPECT_EQ(joined(false_messages(hit.fault == Fault::LoseByte)), "");
        if (hit.fault == Fault::GarbleCode) {
            EXPECT_GT(link->unexpected_reply_count(), unexpected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FramingOfEveryKind, ::testing::Combine(::testing::ValuesIn(kKinds), ::testing::ValuesIn(kBeams)),
                         [](const auto& info) {
                             const Kind& kind = std::get<0>(info.param);
                             return "Reply" + std::to_string(kind.code) + "_" + std::to_string(kind.occurrence) + "_"
                                    + std::get<1>(info.param).name;
                         });

// The go-to command's acknowledgement garbled, then a reading three later, where the reading's high
// byte is a reading's code: the threshold is six again after the garbled acknowledgement, the
// garbled reading costs that reading, and the readiness answer after the readings is heard.
TEST_F(Framing, AGarbledAcknowledgementThenAGarbledReading)
{
    scan_over(kBeams[0]);
    tour_hits = {{REPLY_GOTO_READ, 1, Fault::GarbleCode}, {REPLY_READING, 3, Fault::GarbleCode}};
    int threshold_during_readings = 6;
    QObject::connect(&link->serial(), &SerialControl::message_received, [&](const QByteArray& m) {
        if (static_cast<uint8_t>(m[0]) == REPLY_READING)
            threshold_during_readings = std::min(threshold_during_readings, link->serial().rthreshold());
    });
    ASSERT_TRUE(tour({{CMD_GOTO_READ, 489, 12}, {CMD_GOTO_READ, 489, 12}}));
    EXPECT_EQ(tour_faults().size(), 2u);
    EXPECT_EQ(threshold_during_readings, 6);
    EXPECT_EQ(joined(false_messages()), "");
    EXPECT_EQ(joined(answers_missed()), "");
    EXPECT_EQ(link->unexpected_reply_count(), 2);
    EXPECT_TRUE(state.link_ready);
}

// Seeded random streams with garbled codes and lost replies among them: each costs that reply
// only, the link takes nothing the instrument did not send, and hears the next readiness answer.
TEST_F(Framing, RandomStreamsWithGarblesAndLostReplies)
{
    reseed(20240611);
    random_fault_every = 25;
    int garbled = 0;
    for (int stream = 0; stream < 200; ++stream) {
        SCOPED_TRACE(stream);
        ASSERT_TRUE(random_tour());
        EXPECT_EQ(joined(answers_missed()), "");
        EXPECT_EQ(joined(false_messages()), "");
        for (const Hit& hit : tour_faults())
            garbled += hit.fault == Fault::GarbleCode;
    }
    EXPECT_GT(garbled, 100);
    EXPECT_GE(link->unexpected_reply_count(), 1);
}

// Seeded random streams where single bytes are lost too. A byte lost inside a message leaves a
// frame that is whole by the protocol's rules but holds a byte of the next message; nothing tells
// it from a true one without a checksum, and where the readings' high byte is itself a code the
// stream read one byte off goes on looking like readings. The link is never deaf: every step's
// command goes out after a readiness answer heard. What the lost bytes let through is counted.
TEST_F(Framing, RandomStreamsWithLostBytes)
{
    reseed(20240612);
    // A false reading can be taken for a zero's reference.
    prompts.allow("Zero failed: there was no light at this wavelength.");
    random_fault_every = 25;
    random_lost_bytes = true;
    int lost_bytes = 0;
    int tours_with_lost_bytes = 0;
    int tours_with_false = 0;
    int false_messages_in_all = 0;
    int false_readings = 0;
    int tours_false_after_answer = 0;
    int answers_not_heard = 0;
    for (int stream = 0; stream < 200; ++stream) {
        SCOPED_TRACE(stream);
        ASSERT_TRUE(random_tour());
        const std::vector<Hit> hits = tour_faults();
        const int lost = int(std::count_if(hits.begin(), hits.end(), [](const Hit& h) { return h.fault == Fault::LoseByte; }));
        if (lost == 0) {
            EXPECT_EQ(joined(answers_missed()), "");
            EXPECT_EQ(joined(false_messages()), "");
            continue;
        }
        lost_bytes += lost;
        ++tours_with_lost_bytes;
        const QStringList wrong = false_messages();
        tours_with_false += !wrong.isEmpty();
        false_messages_in_all += int(wrong.size());
        false_readings += int(wrong.filter(QRegularExpression("^44 ")).size());
        tours_false_after_answer += !false_messages(true).isEmpty();
        answers_not_heard += int(answers_missed().size());
    }
    std::printf("lost bytes %d in %d tours: %d tours with false messages (%d in all, %d readings), %d with false "
                "messages after the next readiness answer; %d faults after which the next answer was not heard\n",
                lost_bytes, tours_with_lost_bytes, tours_with_false, false_messages_in_all, false_readings,
                tours_false_after_answer, answers_not_heard);
    EXPECT_GT(lost_bytes, 100);
}

}  // namespace

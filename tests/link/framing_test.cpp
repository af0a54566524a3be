// The link's framing fed the simulated instrument's real byte streams with faults on the line: a
// reply's code changed into any other byte (another reply's code too), a reply lost, one byte of a
// reply lost, at every offset of every reply kind, at signal levels whose high byte is each reply
// code, and in seeded random sweeps. The bytes the protocol does not interpret are random, as a
// real instrument may send anything there; the line hands the bytes over in random pieces, one at
// a time, or in bursts held back as a USB adapter holds them. What the link takes must be messages
// the instrument sent, in order; every message a fault did not touch is taken before the next
// command goes out, and after a fault the link is back in step within a few messages and hears
// the next readiness answer.
#include "link_fixture.h"
#include "link_texts.h"

#include "core/link_helpers.h"
#include "instrument-sim/instrument.h"
#include "link/message_queue.h"
#include "platform/serial_control.h"

#include <QList>
#include <algorithm>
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

// How the line hands the bytes over: in random pieces of 1 to 8 bytes, one byte at a time (a
// UART without a FIFO), or in bursts held back 1 to 40 ms from the first byte (a USB adapter's
// latency timer).
enum class Delivery { Pieces, ByteByByte, Bursts };
constexpr Delivery kDeliveries[] = {Delivery::Pieces, Delivery::ByteByByte, Delivery::Bursts};

const char* delivery_name(Delivery d)
{
    switch (d) {
    case Delivery::Pieces: return "in pieces";
    case Delivery::ByteByByte: return "byte by byte";
    case Delivery::Bursts: return "in bursts";
    }
    return "";
}

// The code changes nothing can tell without a checksum: into a reply of the same length that the
// conversation accepts at that point, with a byte behind it that agrees. The zero search's start
// into its result (a lost start shows by the result alone), its two results into each other, the
// reply that ends a move into one more position of the drive, and the readiness answer, which
// comes where the instrument stopped, into one more of what it stopped: a reading, a point, a
// scan's end.
bool named_change(uint8_t from, uint8_t into)
{
    static const std::pair<uint8_t, uint8_t> kNamed[] = {
        {REPLY_ZERO_POSITION_SEARCH, REPLY_ZERO_POSITION_FOUND},
        {REPLY_ZERO_POSITION_SEARCH, REPLY_ZERO_POSITION_FAILED},
        {REPLY_ZERO_POSITION_FOUND, REPLY_ZERO_POSITION_FAILED},
        {REPLY_ZERO_POSITION_FAILED, REPLY_ZERO_POSITION_FOUND},
        {REPLY_MEASURE_START, REPLY_WAVELENGTH},
        {REPLY_ZERO_DARK, REPLY_WAVELENGTH},
        {REPLY_READY, REPLY_READING},
        {REPLY_READY, REPLY_BASELINE_POINT},
        {REPLY_READY, REPLY_SAMPLE_POINT},
        {REPLY_READY, REPLY_BANDWIDTH_POINT},
        {REPLY_READY, REPLY_SCAN_COMPLETE},
    };
    return std::find(std::begin(kNamed), std::end(kNamed), std::pair{from, into}) != std::end(kNamed);
}

// A fault on the `occurrence`-th reply (from 1) with code `code` on the line.
struct Hit {
    uint8_t code;
    int occurrence;
    Fault fault;
    int offset = 0;  // the byte lost
    int into = -1;   // a garbled code becomes this byte; -1: a random byte that is no code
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

// Where the instrument reads and scans: at 489 nm, over 480..500 nm, with the lamp set so that
// the blank's signal there has `high` for its high byte. Where that byte is itself a reply code, a
// stream read one byte off, or with a code changed into it, looks like that reply; at 0x44 like
// readings, which nothing tells from true ones without a checksum (a byte lost there is excused).
struct Beam {
    const char* name;
    uint8_t high;
};
void PrintTo(const Beam& beam, std::ostream* out) { *out << beam.name; }
const Beam kBeams[] = {
    {"ReadingCode", REPLY_READING},        {"DarkValueCode", REPLY_DARK_VALUE},
    {"ZeroDarkCode", REPLY_ZERO_DARK},     {"GainTableCode", REPLY_GAIN_TABLE},
    {"SampleScanStartCode", REPLY_RANGE_SAMPLE_START}, {"BaselinePointCode", REPLY_BASELINE_POINT},
    {"WavelengthCode", REPLY_WAVELENGTH},  {"ReadyCode", REPLY_READY},
    {"ScanCompleteCode", REPLY_SCAN_COMPLETE}, {"NoCode", 0x50},
};
constexpr double kBeamNm = 489;

// The lamp level that puts the blank's signal at 489 nm in the middle of `high`'s 65536 counts.
double lamp_for(uint8_t high)
{
    return (high * 65536.0 + 32768.0 - sim::Optics::dark_at(kBeamNm)) / sim::Optics::lamp_signal(kBeamNm);
}

// Every reply kind of the protocol comes in this tour.
std::vector<Step> tour_at()
{
    return {
        {CMD_GOTO_READ, kBeamNm, 12},
        {CMD_GOTO_ZERO, kBeamNm, 14},
        {CMD_ZERO, kBeamNm, 12},
        {CMD_READ_DARK},
        {CMD_READ_GAIN},
        {CMD_SEARCH_ZERO_POSITION},
        {CMD_READ_ERROR_DATA},
        {CMD_SCAN_RANGE_SAMPLE},
        {CMD_SCAN_RANGE_BASELINE},
        {CMD_MEASURE_BANDWIDTH},
        {CMD_SEARCH_ZERO_POSITION, 500, 0, true},
        {CMD_SCAN_BASELINE},
        {CMD_GOTO_READ, kBeamNm, 12},
    };
}

class Framing : public LinkFixture {
protected:
    struct Fault_at {
        int sent_index;  // where in `sent` the faulted reply would have been
        Hit hit;
        QByteArray message;  // the reply as the instrument sent it
    };
    struct Marks {
        int taken = 0;
        int faults = 0;
        int sent = 0;
    };
    // Messages after a fault's own that it may cost: the next, which a lost or changed byte reaches.
    static constexpr int kTouched = 0;

    Framing()
    {
        line->on_from_program = [this](const QByteArray& b) { instrument.feed(b); };
        instrument.on_command = [this](const QByteArray& c) {
            sent_when_command << int(sent.size());
            commands += static_cast<uint8_t>(c[0]) != CMD_READY_QUERY;
        };
        QObject::connect(&link->serial(), &SerialControl::message_received, [this](const QByteArray& m) {
            taken << m;
            sent_when_taken << int(sent.size());
            commands_when_taken << commands;
        });
        prompts.allow(kNotConfirmed);
        instrument.set_sample(sim::SampleKind::blank);
    }

    void SetUp() override { ASSERT_NO_FATAL_FAILURE(open_idle({})); }

    void scan_over(const Beam& beam)
    {
        instrument.set_lamp(lamp_for(beam.high));
        state.scan_start_wavelength = kBeamNm - 9;
        state.scan_stop_wavelength = kBeamNm + 11;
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
            // Half the garbles turn the code into another reply's.
            if (f == Fault::GarbleCode && random_garble_into_codes && pick(0, 1) == 0) {
                static const QList<uint8_t> codes = [] {
                    QList<uint8_t> out;
                    for (int c = 0; c < 256; ++c)
                        if (reply_length(static_cast<unsigned char>(c)) > 0)
                            out << uint8_t(c);
                    return out;
                }();
                uint8_t into = codes[pick(0, int(codes.size()) - 1)];
                while (into == code)
                    into = codes[pick(0, int(codes.size()) - 1)];
                hit->into = into;
            }
        }
        if (!hit) {
            sent << message;
            sent_ms << instrument.now_ms();
            commands_when_sent << commands;
            readings_sent += code == REPLY_READING;
            outgoing += message;
            return;
        }
        faults << Fault_at{int(sent.size()), *hit, message};
        switch (hit->fault) {
        case Fault::GarbleCode: {
            uint8_t garble = pick(0, 3) ? sim::reply::garbled : uint8_t(pick(0, 255));
            while (reply_length(garble) != 0)
                garble = uint8_t(pick(0, 255));
            message[0] = static_cast<char>(hit->into >= 0 ? uint8_t(hit->into) : garble);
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

    // One millisecond of the instrument; its bytes reach the program as `delivery` says. The line
    // falls quiet for the serial control once no byte has reached it for its bound. A link tick
    // every 50 ms.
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
        const double now = instrument.now_ms();
        bool handed = false;
        switch (delivery) {
        case Delivery::Pieces:
            while (!outgoing.isEmpty()) {
                const int piece = pick(1, 8);
                line->to_program(outgoing.left(piece));
                outgoing.remove(0, piece);
                handed = true;
                if (pick(0, 2) == 0)
                    link->serial().deliver_pending();
            }
            break;
        case Delivery::ByteByByte:
            for (; !outgoing.isEmpty(); outgoing.remove(0, 1), handed = true) {
                line->to_program(outgoing.left(1));
                link->serial().deliver_pending();
            }
            break;
        case Delivery::Bursts:
            if (!outgoing.isEmpty() && burst_ms < 0)
                burst_ms = now + pick(1, 40);
            if (burst_ms >= 0 && now >= burst_ms) {
                line->to_program(outgoing);
                outgoing.clear();
                handed = true;
                burst_ms = -1;
            }
            break;
        }
        link->serial().deliver_pending();
        if (handed)
            last_byte_ms = now;
        if (now - last_byte_ms >= SerialControl::kQuietMs && link->serial().in_buffer_count() > 0) {
            link->serial().line_quiet();
            last_byte_ms = now;
        }
        if (now >= next_tick_ms) {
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
        tour_start = {int(taken.size()), int(faults.size()), int(sent.size())};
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
        // The last bytes reach the program; messages sent since quiet_from still await the byte
        // behind them (the instrument goes on reading) or the line's quiet.
        run_until([] { return false; }, 2 * SerialControl::kQuietMs);
        quiet_from = instrument.now_ms() - SerialControl::kQuietMs - 45;
        return ::testing::AssertionSuccess();
    }

    std::vector<Hit> tour_faults() const
    {
        std::vector<Hit> out;
        for (qsizetype i = tour_start.faults; i < faults.size(); ++i)
            out.push_back(faults[i].hit);
        return out;
    }

    // The same message: its code and every byte the protocol interprets (a byte lost from what it
    // does not interpret costs nothing).
    static bool same_message(const QByteArray& a, const QByteArray& b)
    {
        if (a.size() != b.size() || a.isEmpty() || a[0] != b[0])
            return false;
        const auto [first, last] = free_bytes(static_cast<uint8_t>(a[0]));
        for (int i = 1; i < a.size(); ++i) {
            if ((i < first || i > last) && a[i] != b[i])
                return false;
        }
        return true;
    }

    // The index in `sent` of each message taken, matched in order among those sent by then; -1
    // for a message the instrument never sent.
    std::vector<int> match_taken() const
    {
        std::vector<int> at;
        int next = 0;
        for (qsizetype t = 0; t < taken.size(); ++t) {
            // The very bytes first: messages alike in all the protocol reads (readiness answers)
            // are told apart by their random free bytes.
            int found = -1;
            for (int i = next; i < sent_when_taken[t] && found < 0; ++i) {
                if (sent[i] == taken[t])
                    found = i;
            }
            for (int i = next; i < sent_when_taken[t] && found < 0; ++i) {
                if (same_message(sent[i], taken[t]))
                    found = i;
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

    // The one fault nothing tells without a checksum: a byte lost where the stream behind it has
    // its own code for its high byte (a reading's 0x44 among readings, a baseline point's 0x66
    // among points), so the stream one byte off reads as that stream until the next command.
    bool beyond_a_checksum(const Fault_at& f) const
    {
        if (f.hit.fault != Fault::LoseByte)
            return false;
        for (int i = f.sent_index; i < std::min<int>(f.sent_index + 3, int(sent.size())); ++i) {
            if (sent[i].size() == 6 && sent[i][1] == sent[i][0])
                return true;
        }
        return false;
    }

    // What a single fault makes of its own message where nothing tells it without a checksum: a
    // code changed into another that the conversation accepts there (named_change), or the message
    // itself, whole in all the protocol reads. A message that lost a byte is never whole.
    bool made_by_fault(const Fault_at& f, const QByteArray& taken_message) const
    {
        if (same_message(f.message, taken_message))
            return true;
        if (f.hit.fault != Fault::GarbleCode || f.hit.into < 0
            || !named_change(static_cast<uint8_t>(f.message[0]), uint8_t(f.hit.into)))
            return false;
        QByteArray made = f.message;
        made[0] = static_cast<char>(f.hit.into);
        return made == taken_message;
    }

    static QString after(const Fault_at& f)
    {
        return QStringLiteral("after %1 of reply %2 (#%3)").arg(fault_name(f.hit.fault)).arg(f.hit.code).arg(f.hit.occurrence);
    }

    // Two faults or more within a few messages of `at` in `sent`: what they make together is more
    // than what one fault costs.
    bool crowded(int at) const
    {
        constexpr int kFew = 6;
        return std::count_if(faults.begin(), faults.end(), [&](const Fault_at& f) {
                   return std::abs(f.sent_index - at) <= kFew;
               }) >= 2;
    }

    // Whether the link took what the fault made of its message where nothing tells it: the
    // conversation may then have moved on, and what it no longer expects is not taken.
    bool taken_as_made(const Fault_at& f) const
    {
        for (qsizetype t = 0; t < taken.size(); ++t) {
            if (sent_when_taken[t] >= f.sent_index && sent_when_taken[t] <= f.sent_index + 4
                && made_by_fault(f, taken[t]) && !same_message(f.message, taken[t]))
                return true;
        }
        return false;
    }

    // `sent` when the first command after the fault reached the instrument.
    int command_after(const Fault_at& f) const
    {
        for (const int at : sent_when_command) {
            if (at > f.sent_index)
                return at;
        }
        return int(sent.size());
    }

    // Messages the tour took that the instrument did not send so, but for what a fault makes of its
    // own message where nothing tells it, and what a fault beyond a checksum lets through before
    // the next command.
    QStringList false_messages() const
    {
        const std::vector<int> at = match_taken();
        QStringList out;
        for (qsizetype t = tour_start.taken; t < taken.size(); ++t) {
            if (at[size_t(t)] >= 0)
                continue;
            const bool excused = std::any_of(faults.begin(), faults.end(), [&](const Fault_at& f) {
                if (sent_when_taken[t] < f.sent_index)
                    return false;
                if (beyond_a_checksum(f))
                    return sent_when_taken[t] <= command_after(f) + ReplyDispatcher::kReadingsOnTheLine;
                return sent_when_taken[t] <= f.sent_index + 4 && made_by_fault(f, taken[t]);
            });
            if (!excused && !crowded(sent_when_taken[t]))
                out << hex_line(taken[t]);
        }
        return out;
    }

    // The faults of the tour after which none of the next few messages the instrument sent was
    // taken: a fault costs its message, and the link is back in step within a few.
    QStringList slow_to_recover(int few = 5) const
    {
        const std::vector<int> at = match_taken();
        QStringList out;
        for (qsizetype i = tour_start.faults; i < faults.size(); ++i) {
            const Fault_at& f = faults[i];
            if (beyond_a_checksum(f) || f.sent_index + few > sent.size() || taken_as_made(f) || crowded(f.sent_index))
                continue;
            const bool back = std::any_of(at.begin(), at.end(), [&](int s) {
                return s >= f.sent_index && s < f.sent_index + few;
            });
            if (!back)
                out << after(f);
        }
        return out;
    }

    // Messages of the tour the instrument sent whole that the link did not take, or took only after
    // the next command went out: all but those a fault touched (the one before it, whose byte
    // behind it is the fault's, and the one after it, which a lost or changed byte may reach).
    QStringList untaken() const
    {
        const std::vector<int> at = match_taken();
        std::vector<int> commands_at(size_t(sent.size()), -1);
        for (qsizetype t = 0; t < taken.size(); ++t) {
            if (at[size_t(t)] >= 0)
                commands_at[size_t(at[size_t(t)])] = commands_when_taken[t];
        }
        QStringList out;
        for (int i = tour_start.sent; i < sent.size(); ++i) {
            const bool touched = std::any_of(faults.begin(), faults.end(), [&](const Fault_at& f) {
                if (beyond_a_checksum(f))
                    return i >= f.sent_index - 1 && i <= command_after(f) + ReplyDispatcher::kReadingsOnTheLine;
                return i >= f.sent_index - 1 && i <= f.sent_index + kTouched;
            });
            if (touched || crowded(i) || sent_ms[i] >= quiet_from || repeated_answer(i))
                continue;
            if (commands_at[size_t(i)] < 0)
                out << QStringLiteral("%1 not taken").arg(hex_line(sent[i]));
            else if (commands_at[size_t(i)] != commands_when_sent[i])
                out << QStringLiteral("%1 taken after the next command").arg(hex_line(sent[i]));
        }
        return out;
    }

    // An answer to a readiness query repeated while the first answer was still being read: the
    // command written on the first one throws it away.
    bool repeated_answer(int i) const
    {
        const auto answer = [&](int k) { return k >= 0 && k < sent.size() && static_cast<uint8_t>(sent[k][0]) == REPLY_READY; };
        return answer(i) && (answer(i - 1) || answer(i + 1));
    }

    // The faults of the tour after which the link heard no readiness answer before the command
    // that the first whole answer sent after the fault let go out: neither that answer, nor another
    // since the command before (a repeated query's, what was left of one that lost a byte).
    QStringList answers_missed() const
    {
        QStringList out;
        for (qsizetype i = tour_start.faults; i < faults.size(); ++i) {
            const Fault_at& f = faults[i];
            const int answer = answer_after(f);
            if (answer == sent.size())
                continue;
            bool heard = false;
            for (qsizetype t = 0; t < taken.size() && !heard; ++t) {
                heard = static_cast<uint8_t>(taken[t][0]) == REPLY_READY
                        && commands_when_taken[t] == commands_when_sent[answer];
            }
            if (!heard)
                out << after(f);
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
    bool random_garble_into_codes = false;
    std::map<uint8_t, int> seen;
    QByteArray clean;
    QByteArray outgoing;
    QList<QByteArray> sent;   // every reply that left the instrument whole
    int readings_sent = 0;
    QList<QByteArray> taken;  // every message the link took
    QList<int> sent_when_taken;
    QList<int> sent_when_command;  // `sent` when each command reached the instrument
    QList<Fault_at> faults;
    Marks tour_start;
    double next_tick_ms = LINK_TICK_MS;
    double last_byte_ms = 0;
    Delivery delivery = Delivery::Pieces;
    double burst_ms = -1;  // when the burst held back is handed over; -1: none held
    int commands = 0;      // commands (not readiness queries) the instrument has received
    QList<int> commands_when_sent;
    QList<double> sent_ms;  // when each message in `sent` left the instrument
    double quiet_from = 0;  // messages sent since then may still wait at the tour's end
    QList<int> commands_when_taken;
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

// The faults of one kind's row, one tour each: its code garbled into a byte that is no code and
// into every other reply code, the reply lost, and each of its bytes lost in turn.
std::vector<Hit> faults_on(const Kind& k)
{
    std::vector<Hit> out{{k.code, k.occurrence, Fault::GarbleCode}, {k.code, k.occurrence, Fault::LoseReply}};
    for (int into = 0; into < 256; ++into) {
        if (into != k.code && reply_length(static_cast<unsigned char>(into)) > 0)
            out.push_back({k.code, k.occurrence, Fault::GarbleCode, 0, into});
    }
    for (int offset = 0; offset < reply_length(k.code); ++offset)
        out.push_back({k.code, k.occurrence, Fault::LoseByte, offset});
    return out;
}

class FramingOfEveryKind : public Framing, public ::testing::WithParamInterface<std::tuple<Kind, Beam>> {};

// A garbled code (into any byte, a code of another reply too) or a lost reply or byte costs that
// reply only: the link takes only what the instrument sent, whole and in order, takes every other
// message before the next command, is back in step within a few messages and hears the next
// readiness answer; the garble is counted. Each fault's tour hands the bytes over in the next way
// of the three. What nothing tells without a checksum is excused: the code changes named_change
// lists, and a byte lost from a stream whose high byte is its own code, up to the next command.
TEST_P(FramingOfEveryKind, AFaultCostsItsReplyAndTheNextAnswerIsHeard)
{
    const auto& [kind, beam] = GetParam();
    reseed(kind.code * 1000u + unsigned(kind.occurrence));
    scan_over(beam);
    int tours = 0;
    for (const Hit& hit : faults_on(kind)) {
        delivery = kDeliveries[tours++ % std::size(kDeliveries)];
        SCOPED_TRACE(QStringLiteral("%1 (offset %2, into %3), %4")
                         .arg(fault_name(hit.fault))
                         .arg(hit.offset)
                         .arg(hit.into)
                         .arg(delivery_name(delivery))
                         .toStdString());
        const int unexpected = link->unexpected_reply_count();
        tour_hits = {hit};
        ASSERT_TRUE(tour(tour_at()));
        ASSERT_EQ(tour_faults().size(), 1u) << "the tour has no such reply";
        EXPECT_EQ(joined(answers_missed()), "");
        EXPECT_EQ(joined(false_messages()), "");
        EXPECT_EQ(joined(untaken()), "");
        EXPECT_EQ(joined(slow_to_recover()), "");
        if (hit.fault == Fault::GarbleCode && hit.into < 0) {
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
    ASSERT_TRUE(tour({{CMD_GOTO_READ, kBeamNm, 12}, {CMD_GOTO_READ, kBeamNm, 12}}));
    EXPECT_EQ(tour_faults().size(), 2u);
    EXPECT_EQ(threshold_during_readings, 6);
    EXPECT_EQ(joined(false_messages()), "");
    EXPECT_EQ(joined(answers_missed()), "");
    EXPECT_EQ(link->unexpected_reply_count(), 2);
    EXPECT_TRUE(state.link_ready);
}

// Seeded random streams with garbled codes (into any byte) and lost replies, and with single
// bytes lost too, at the signal levels of the table, each tour handed over in the next way of the
// three: each fault costs its reply, the link takes nothing the instrument did not send but what
// nothing tells without a checksum, takes the rest before the next command, is back in step within
// a few messages and hears the next readiness answer. The link is never deaf: every step's command
// goes out after a readiness answer heard.
struct Sweep {
    const char* name;
    unsigned seed;
    bool lost_bytes;
};
void PrintTo(const Sweep& sweep, std::ostream* out) { *out << sweep.name; }

class RandomStreams : public Framing, public ::testing::WithParamInterface<Sweep> {};

TEST_P(RandomStreams, EachFaultCostsItsReply)
{
    reseed(GetParam().seed);
    // A reading one byte off beyond a checksum can be taken for a zero's reference.
    prompts.allow("Zero failed: there was no light at this wavelength.");
    random_fault_every = 25;
    random_lost_bytes = GetParam().lost_bytes;
    random_garble_into_codes = true;
    int faults_in_all = 0;
    int garbled = 0;
    for (int stream = 0; stream < 200; ++stream) {
        delivery = kDeliveries[stream % std::size(kDeliveries)];
        SCOPED_TRACE(QStringLiteral("stream %1, %2").arg(stream).arg(delivery_name(delivery)).toStdString());
        instrument.set_lamp(lamp_for(kBeams[pick(0, int(std::size(kBeams)) - 1)].high));
        ASSERT_TRUE(random_tour());
        EXPECT_EQ(joined(answers_missed()), "");
        EXPECT_EQ(joined(false_messages()), "");
        EXPECT_EQ(joined(untaken()), "");
        EXPECT_EQ(joined(slow_to_recover()), "");
        for (const Hit& hit : tour_faults()) {
            ++faults_in_all;
            garbled += hit.fault == Fault::GarbleCode;
        }
    }
    EXPECT_GT(faults_in_all, 200);
    EXPECT_GT(garbled, 60);
    EXPECT_GE(link->unexpected_reply_count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Sweeps, RandomStreams,
                         ::testing::Values(Sweep{"GarblesAndLostReplies", 20240611, false},
                                           Sweep{"LostBytesToo", 20240612, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The readings of a go-to command as the link frames them, the bytes handed over as a test says;
// what they make is counted by the dispatcher.
class ReadingsOnTheLine : public LinkFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(open_idle({}));
        link->send_message(CMD_GOTO_READ);
        link->tick();
        deliver(msg({REPLY_GOTO_READ}) + reply24(REPLY_MEASURE_START, 0));
        link->dispatcher().reading_index = 0;
    }
    // Bytes that arrive; the line not yet quiet behind them.
    void arrive(const QByteArray& bytes)
    {
        line->to_program(bytes);
        link->serial().deliver_pending();
    }
    int readings() const { return link->dispatcher().reading_index; }
    static QByteArray reading(int32_t value) { return reply24(REPLY_READING, value); }
};

// A reading is taken once the byte behind it is the next reading's code, or once the line is
// quiet behind it; one that lost a value byte, with the next reading's code for its last byte, is
// never taken, however the bytes are cut.
TEST_F(ReadingsOnTheLine, AReadingWaitsForTheByteBehindIt)
{
    arrive(reading(0x123456));
    EXPECT_EQ(readings(), 0);
    arrive(reading(0x123456).left(1));
    EXPECT_EQ(readings(), 1);
    arrive(reading(0x123456).mid(1));
    link->serial().line_quiet();
    EXPECT_EQ(readings(), 2);

    QByteArray short_one = reading(0x798000);
    short_one.remove(1, 1);
    for (const char byte : short_one + reading(0x798000))
        arrive(QByteArray(1, byte));
    link->serial().line_quiet();
    EXPECT_EQ(readings(), 3) << "the reading that lost a byte was taken";
    EXPECT_EQ(link->dispatcher().now_readings[2], 0x798000);
}

// A reading that lost a value byte, with the next reading's code for its last byte, and the line
// quiet behind it (the sender stalled in the middle of the next reading): it is not taken with
// the false value it seems to carry; the rest that comes decides it is damaged.
TEST_F(ReadingsOnTheLine, AReadingEndingInTheNextOnesCodeIsNotTakenOnAQuietLine)
{
    QByteArray short_one = reading(0x123456);
    short_one.remove(2, 1);
    arrive(short_one + reading(0x123456).left(1));
    link->serial().line_quiet();
    EXPECT_EQ(readings(), 0) << "taken with the next reading's code for its last byte";
    arrive(reading(0x123456).mid(1) + reading(0x123456));
    link->serial().line_quiet();
    EXPECT_EQ(readings(), 2);
    EXPECT_EQ(link->dispatcher().now_readings[0], 0x123456);
    EXPECT_EQ(link->dispatcher().now_readings[1], 0x123456);
}

// Damaged bytes, then a whole reading at the end of what came: the reading is where the stream
// goes on once the line is quiet behind it.
TEST_F(ReadingsOnTheLine, AStartFoundAfterDamageIsTakenOnAQuietLine)
{
    arrive(msg({0xEE, 0x11, 0x22}) + reading(0x100000));
    EXPECT_EQ(readings(), 0);
    link->serial().line_quiet();
    EXPECT_EQ(readings(), 1);
    EXPECT_EQ(link->dispatcher().now_readings[0], 0x100000);
    EXPECT_EQ(link->unexpected_reply_count(), 1);
}

// Faults on three of five readings: a byte added inside the first, the second's code lost, the
// fourth's code changed. Behind the first reading's first six bytes come a damaged reading, the
// third reading, another damaged reading and the fifth. The third, found behind damage, vouches
// for nothing before it on the strength of the damage behind it: only readings the instrument
// sent are taken.
TEST_F(ReadingsOnTheLine, AReadingFoundBehindDamageVouchesForNothingThroughMoreDamage)
{
    QByteArray first = reading(0x5008ee);
    first.insert(2, '\xc8');
    QByteArray fourth = reading(0x504886);
    fourth[0] = '\xee';
    arrive(first + reading(0x5005e0).mid(1) + reading(0x50e7f2) + fourth + reading(0x507f89));
    link->serial().line_quiet();
    ASSERT_EQ(readings(), 2) << "the first taken: "
                             << qPrintable(QString::number(qlonglong(link->dispatcher().now_readings[0]), 16));
    EXPECT_EQ(link->dispatcher().now_readings[0], 0x50e7f2);
    EXPECT_EQ(link->dispatcher().now_readings[1], 0x507f89);
}

// A zero's one-byte first reply arriving as the code of the six-byte dark reply that follows it,
// where the dark's last byte happens to be a reading's code: the changed byte is not joined to
// the dark reply's bytes as a dark value of its own; the zero keeps its true dark.
TEST_F(ReadingsOnTheLine, AShortReplyChangedIntoALongerOneIsNotJoinedToTheNext)
{
    set_target_wavelength(state, 500);
    link->send_lambda_zero();
    link->tick();
    QByteArray dark = reply24(REPLY_ZERO_DARK, 2000);
    dark[5] = char(REPLY_READING);
    deliver(msg({REPLY_ZERO_DARK}) + dark + reading(0x558000) + reading(0x558000));
    EXPECT_TRUE(state.pending_zero.reply_came);
    EXPECT_EQ(state.pending_zero.dark, 2000);
    EXPECT_EQ(link->unexpected_reply_count(), 1);
}

// On line, the readings gathered for the read-outs; then the port dialog's connect: a reading
// still on the line comes before the acknowledgement, which the line's own quiet, on the clock,
// hands over. Nothing holds it back for the readings that no longer come.
TEST_F(ReadingsOnTheLine, AReplyAwaitedIsNotHeldWithTheReadingsGathered)
{
    arrive(reading(0x100000) + reading(0x100000) + reading(0x100000));
    ASSERT_GT(link->serial().idle_gather_ms(), 0) << "readings nobody awaits are gathered";
    link->send_message(CMD_CONNECT);
    // The line's quiet hands over the last reading gathered.
    ASSERT_TRUE(spin_until([&] { return readings() == 3; }, 5000));
    arrive(reading(0x100000) + msg({REPLY_CONNECTED}));
    EXPECT_TRUE(spin_until([&] { return main_form.panels[6] == "OK"; }, 5000))
        << "the acknowledgement was held; panel 6: " << main_form.panels[6].toStdString();
}

// Readings still on the line before the connect's acknowledgement, the sender stalled longer
// than the line's quiet in the middle of one (a busy machine does that to a program that sends):
// what came before the stall waits for the rest, and nothing is cast away as damaged.
TEST_F(ReadingsOnTheLine, AMessageStalledInItsMiddleWaitsForItsRest)
{
    const QByteArray stream = reading(0x100000) + reading(0x100000) + reading(0x100000) + msg({REPLY_CONNECTED});
    for (const int stall : {3, 6, 9, 15}) {
        SCOPED_TRACE(stall);
        link->send_message(CMD_GOTO_READ);
        link->tick();
        deliver(msg({REPLY_GOTO_READ}) + reply24(REPLY_MEASURE_START, 0) + reading(0x100000));
        link->send_message(CMD_CONNECT);
        link->tick();
        QList<QByteArray> taken;
        QObject counting;
        QObject::connect(&link->serial(), &SerialControl::message_received, &counting,
                         [&](const QByteArray& message) { taken << message; });
        const int damaged = link->unexpected_reply_count();
        arrive(stream.left(stall));
        link->serial().line_quiet();
        arrive(stream.mid(stall));
        link->serial().line_quiet();
        EXPECT_EQ(taken.join(), stream);
        EXPECT_EQ(link->unexpected_reply_count(), damaged);
    }
}

}  // namespace

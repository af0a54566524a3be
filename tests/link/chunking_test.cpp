// The framing's verdict is the same however the line cuts the bytes. The simulated instrument's
// replies to a step, with a fault or two on them, are handed to the link whole (every stretch
// between two quiet spells in one read), one byte at a time, in random pieces, and with a pause
// inside a message; each delivery must take the same messages and count the same damage.
#include "link_fixture.h"

#include "core/link_helpers.h"
#include "instrument-sim/instrument.h"
#include "link/message_queue.h"

#include <QHash>
#include <QList>
#include <random>

using namespace taviro;
using namespace taviro::test;

namespace {

enum class Delivery { Whole, ByteByByte, Pieces, PauseInAMessage };
constexpr Delivery kDeliveries[] = {Delivery::Whole, Delivery::ByteByByte, Delivery::Pieces,
                                    Delivery::PauseInAMessage};

const char* delivery_name(Delivery d)
{
    switch (d) {
    case Delivery::Whole: return "whole";
    case Delivery::ByteByByte: return "byte by byte";
    case Delivery::Pieces: return "in pieces";
    case Delivery::PauseInAMessage: return "with a pause in a message";
    }
    return "";
}

// What came after one command: the bytes between two quiet spells of the line, in order.
struct Stretch {
    QByteArray bytes;
    QList<int> starts;  // where the messages the instrument sent begin
    QList<bool> added;  // of each, whether a byte was added to it
};
struct Exchange {
    QByteArray command;
    QList<Stretch> stretches;
};

enum class Fault { ChangeCode, LoseByte, LoseReply, AddByte };

class Chunking : public LinkFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(open_idle({}));
        prompts.allow("");
        QObject::connect(&link->serial(), &SerialControl::message_received, [this](const QByteArray& m) {
            log << "taken " + hex_line(m);
            in_step = true;
            const int start = cut_ends.isEmpty() ? 0 : cut_ends.back();
            cut_ends << start + int(m.size());
            taken_at.insert(start, int(m.size()));
        });
        QObject::connect(&link->serial(), &SerialControl::garbled_received, [this](const QByteArray& m, bool more, int messages) {
            if (more && !log.isEmpty() && log.back().startsWith("damaged")) {
                log.back() += " " + hex_line(m);
                damaged_messages.back() += messages;
            } else {
                log << "damaged " + hex_line(m);
                damaged_messages << messages;
            }
            in_step = false;
            cut_ends << (cut_ends.isEmpty() ? 0 : cut_ends.back()) + int(m.size());
        });
    }

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }

    // The instrument's replies to `command`, with `faults` random faults on them, cut where the
    // line is quiet for the serial control.
    Exchange record(const QByteArray& command, int faults)
    {
        Exchange out{command, {}};
        instrument.feed(command);
        QList<QByteArray> messages;
        QList<double> at;
        QByteArray clean;
        QSet<qsizetype> added;
        const double start = instrument.now_ms();
        while (!instrument.idle() && instrument.now_ms() - start < 3000) {
            clean += instrument.advance(1.0);
            while (!clean.isEmpty() && reply_length(static_cast<unsigned char>(clean[0])) <= clean.size()) {
                const int length = reply_length(static_cast<unsigned char>(clean[0]));
                messages << clean.left(length);
                at << instrument.now_ms();
                clean.remove(0, length);
            }
            // Readings go on until the next command: a few of them end the exchange.
            if (messages.size() > 0 && std::count_if(messages.begin(), messages.end(), [](const QByteArray& m) {
                    return static_cast<uint8_t>(m[0]) == REPLY_READING;
                }) >= 6)
                break;
        }
        for (int f = 0; f < faults && !messages.isEmpty(); ++f) {
            const int index = pick(0, int(messages.size()) - 1);
            QByteArray& m = messages[index];
            if (m.isEmpty())
                continue;
            switch (Fault(pick(0, 3))) {
            case Fault::ChangeCode: m[0] = char(pick(0, 255)); break;
            case Fault::LoseByte: m.remove(pick(0, int(m.size()) - 1), 1); break;
            case Fault::LoseReply: m.clear(); break;
            case Fault::AddByte:
                m.insert(pick(0, int(m.size())), char(pick(0, 255)));
                added.insert(index);
                break;
            }
        }
        double last = -1e9;
        for (qsizetype i = 0; i < messages.size(); ++i) {
            if (messages[i].isEmpty())
                continue;
            if (out.stretches.isEmpty() || at[i] - last >= SerialControl::kQuietMs + 6 * sim::Instrument::byte_ms)
                out.stretches << Stretch{};
            out.stretches.back().starts << int(out.stretches.back().bytes.size());
            out.stretches.back().added << added.contains(i);
            out.stretches.back().bytes += messages[i];
            last = at[i];
        }
        return out;
    }

    // A Read's exchange of `stretches`, each ended by the line's quiet.
    Exchange read_exchange(const QList<QByteArray>& stretches)
    {
        set_target_wavelength(state, 489);
        Exchange e{encode_message(state, CMD_GOTO_READ), {}};
        for (const QByteArray& bytes : stretches)
            e.stretches << Stretch{bytes, {0}, {false}};
        return e;
    }

    void hand_over(const QByteArray& bytes)
    {
        line->to_program(bytes);
        link->serial().deliver_pending();
    }
    void quiet()
    {
        link->serial().line_quiet();
        in_step = true;
    }

    // What the link makes of `exchanges` handed over as `delivery` says; a pause goes inside a
    // message the link took as sent when the stream was handed over whole (`whole_taken`: where
    // they start, offsets in the whole stream, and their lengths).
    QStringList replay(const QList<Exchange>& exchanges, Delivery delivery, unsigned seed,
                       const QHash<int, int>& whole_taken = {})
    {
        random.seed(seed);
        log.clear();
        damaged_messages.clear();
        cut_ends.clear();
        taken_at.clear();
        pauses.clear();
        int offset = 0;
        link->close_port();
        EXPECT_TRUE(link->open_port(1, nullptr));
        state.link_ready = true;
        for (const Exchange& e : exchanges) {
            if (e.command.size() >= 3)
                set_target_wavelength(state, uint8_t(e.command[1]) << 8 | uint8_t(e.command[2]));
            link->send_message(int16_t(uint8_t(e.command[0])));
            link->tick();
            for (const Stretch& s : e.stretches) {
                switch (delivery) {
                case Delivery::Whole: hand_over(s.bytes); break;
                case Delivery::ByteByByte:
                    for (const char b : s.bytes)
                        hand_over(QByteArray(1, b));
                    break;
                case Delivery::Pieces:
                    for (int i = 0; i < s.bytes.size();) {
                        const int n = pick(1, 8);
                        hand_over(s.bytes.mid(i, n));
                        i += n;
                    }
                    break;
                case Delivery::PauseInAMessage: {
                    // A pause longer than the quiet bound inside one message the link takes, once
                    // what came before it is taken: damaged bytes the link still passes over may
                    // be the start of it.
                    const int m = pick(0, int(s.starts.size()) - 1);
                    const int begin = s.starts[m];
                    const int end = m + 1 < s.starts.size() ? s.starts[m + 1] : int(s.bytes.size());
                    hand_over(s.bytes.left(begin));
                    const bool pause = whole_taken.value(offset + begin) == end - begin && !s.added[m] && in_step
                                       && link->serial().in_buffer_count() == 0 && end - begin > 1;
                    const int cut = pause ? pick(begin + 1, end - 1) : begin;
                    hand_over(s.bytes.mid(begin, cut - begin));
                    if (cut > begin) {
                        pauses << QString("%1+%2").arg(hex_line(s.bytes)).arg(cut);
                        quiet();
                    }
                    hand_over(s.bytes.mid(cut));
                    break;
                }
                }
                quiet();
                offset += int(s.bytes.size());
            }
        }
        QStringList counts;
        for (const int n : damaged_messages)
            counts << QString::number(n);
        return log << "damaged messages " + counts.join(", ");
    }

    sim::Instrument instrument;
    std::mt19937 random{1};
    QStringList log;
    QList<int> damaged_messages;  // of each damaged stretch in the log
    bool in_step = true;          // the last cut was a message, or the line was quiet since
    QStringList pauses;
    QList<int> cut_ends;  // where each cut ends, in bytes of the whole stream
    QHash<int, int> taken_at;  // where each message taken starts, and its length
};

}  // namespace

// A command of each kind the instrument answers, at a level where a signal's high byte is a
// reply code or is none.
struct Case {
    const char* name;
    int16_t command;
    uint8_t high;  // the high byte of the blank's signal where the instrument reads and scans
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }
const Case kCases[] = {
    {"Read", CMD_GOTO_READ, 0x50},
    {"ReadAtAPositionLevel", CMD_GOTO_READ, REPLY_WAVELENGTH},
    {"ReadAtAMeasureStartLevel", CMD_GOTO_READ, REPLY_MEASURE_START},
    {"Zero", CMD_GOTO_ZERO, 0x50},
    {"ZeroHere", CMD_ZERO, REPLY_ZERO_DARK},
    {"DarkValues", CMD_READ_DARK, 0x50},
    {"GainTable", CMD_READ_GAIN, 0x50},
    {"ZeroSearch", CMD_SEARCH_ZERO_POSITION, 0x50},
    {"ErrorData", CMD_READ_ERROR_DATA, 0x50},
    {"SampleScan", CMD_SCAN_RANGE_SAMPLE, 0x50},
    {"SampleScanAtAMeasureStartLevel", CMD_SCAN_RANGE_SAMPLE, REPLY_MEASURE_START},
    {"BaselineScanAtAPointLevel", CMD_SCAN_RANGE_BASELINE, REPLY_BASELINE_POINT},
    {"BandwidthRun", CMD_MEASURE_BANDWIDTH, 0x50},
};

class ChunkingOfEveryStep : public Chunking, public ::testing::WithParamInterface<Case> {};

// The readings of a Read before the step, then the step's own replies, with one or two faults:
// a code changed into any byte, a byte lost or added, a reply lost. Every delivery takes what the
// stream handed over whole takes.
TEST_P(ChunkingOfEveryStep, EveryDeliveryTakesTheSame)
{
    const Case& c = GetParam();
    constexpr double kNm = 489;
    random.seed(c.command * 977u + c.high);
    instrument.set_sample(sim::SampleKind::blank);
    instrument.set_lamp((c.high * 65536.0 + 32768.0 - sim::Optics::dark_at(kNm)) / sim::Optics::lamp_signal(kNm));
    const auto command = [&](int16_t code) {
        set_target_wavelength(state, kNm);
        state.scan_start_wavelength = kNm - 2;
        state.scan_stop_wavelength = kNm + 12;
        return encode_message(state, code);
    };
    int differing = 0;
    for (int stream = 0; stream < 200; ++stream) {
        const unsigned seed = unsigned(random());
        const QList<Exchange> exchanges{record(command(CMD_GOTO_READ), pick(0, 1)), record(command(c.command), pick(1, 2))};
        const QStringList whole = replay(exchanges, Delivery::Whole, seed);
        const QHash<int, int> whole_taken = taken_at;
        for (const Delivery d : {Delivery::ByteByByte, Delivery::Pieces, Delivery::PauseInAMessage}) {
            const QStringList other = replay(exchanges, d, seed, whole_taken);
            if (other != whole && ++differing <= 3) {
                QStringList stretches;
                for (const Exchange& e : exchanges) {
                    stretches << "command " + hex_line(e.command);
                    for (const Stretch& s : e.stretches)
                        stretches << hex_line(s.bytes);
                }
                ADD_FAILURE() << "stream " << stream << " " << delivery_name(d) << "\n  sent:  "
                              << qPrintable(stretches.join(" | quiet | ")) << "\n  whole: "
                              << qPrintable(whole.join(" | ")) << "\n  other: " << qPrintable(other.join(" | "))
                              << "\n  pauses: " << qPrintable(pauses.join(", "));
            }
        }
    }
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, ChunkingOfEveryStep, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A range scan of two points whose measure start lost its code byte, at a level where a point's
// high byte is the measure start's code: handed over in one read or one byte at a time, the link
// takes the same.
TEST_F(Chunking, AScanWhoseMeasureStartLostItsCodeIsTakenAlikeHoweverCut)
{
    state.scan_start_wavelength = 489;
    state.scan_stop_wavelength = 490;
    const QByteArray command = encode_message(state, CMD_SCAN_RANGE_SAMPLE);
    Exchange scan{command, {}};
    scan.stretches << Stretch{QByteArray::fromHex("0b77589e19cc1c771674ec88c514551ab71188bb02355d3488884c000c68"),
                              {0, 1, 7, 13, 18, 24}, QList<bool>(6, false)};
    scan.stretches << Stretch{QByteArray::fromHex("79a640bec48f"), {0}, {false}};
    const QStringList whole = replay({scan}, Delivery::Whole, 1);
    EXPECT_EQ(replay({scan}, Delivery::ByteByByte, 1), whole);
    EXPECT_EQ(replay({scan}, Delivery::Pieces, 1), whole);
}

// A noise byte right behind a whole reading, the next reading behind it. With the line quiet
// between the reading and the byte, the reading is taken and the byte told as damage; where
// nothing lies between them (a USB adapter that hands over what came every 40 ms can join them),
// the reading goes with the byte, as a reading with a byte added inside it would: without a
// checksum the two read alike. The README tells what this costs.
TEST_F(Chunking, ANoiseByteRightBehindAReadingCostsItWhereNoQuietLiesBetween)
{
    const QByteArray start = QByteArray::fromHex("06bb0000000000");
    const QByteArray reading = QByteArray::fromHex("445080000000");
    const QByteArray noise = QByteArray::fromHex("12");
    const Exchange quiet_between = read_exchange({start, reading, noise + reading});
    const Exchange joined = read_exchange({start, reading + noise + reading});
    EXPECT_EQ(replay({quiet_between}, Delivery::Whole, 1).join(" | ").toStdString(),
              "taken 06 | taken bb 00 00 00 00 00 | taken 44 50 80 00 00 00 | damaged 12 | "
              "taken 44 50 80 00 00 00 | damaged messages 1");
    const QStringList whole = replay({joined}, Delivery::Whole, 1);
    EXPECT_EQ(whole.join(" | ").toStdString(), "taken 06 | taken bb 00 00 00 00 00 | damaged 44 50 80 00 00 00 12 | "
                                 "taken 44 50 80 00 00 00 | damaged messages 1");
    EXPECT_EQ(replay({joined}, Delivery::ByteByByte, 1), whole);
}

// A range baseline scan with a noise byte in front of its measure start that is the drive
// position's code (0x77; the signal's high byte is that code too here, which plays no part).
// Handed over whole, the byte is told as damage and every point is taken. With the line pausing
// longer than its quiet bound inside the first point, what came before the pause reads as a
// position (0x77 and the measure start's first five bytes: 47,872 nm) with a damaged reply behind
// it, and the first point goes with the damage: the scan is one point short and is not kept. The
// README tells what to do.
TEST_F(Chunking, ANoiseByteBeforeAScanStartThenAPauseInTheFirstPointCostsThePoint)
{
    state.scan_start_wavelength = 489;
    state.scan_stop_wavelength = 491;
    const QByteArray command = encode_message(state, CMD_SCAN_RANGE_BASELINE);
    const QByteArray stream = QByteArray::fromHex("0a7701e9000000" "77" "bb0000000000" "667709f90000"
                                                  "6677452d0000" "667780000000" "790000000000");
    const int in_first_point = 7 + 1 + 6 + 4;
    const Exchange whole{command, {Stretch{stream, {0}, {false}}}};
    const Exchange paused{command, {Stretch{stream.left(in_first_point), {0}, {false}},
                                    Stretch{stream.mid(in_first_point), {0}, {false}}}};
    EXPECT_EQ(replay({whole}, Delivery::Whole, 1).join(" | ").toStdString(),
              "taken 0a | taken 77 01 e9 00 00 00 | damaged 77 | taken bb 00 00 00 00 00 | "
              "taken 66 77 09 f9 00 00 | taken 66 77 45 2d 00 00 | taken 66 77 80 00 00 00 | "
              "taken 79 00 00 00 00 00 | damaged messages 1");
    EXPECT_EQ(replay({paused}, Delivery::Whole, 1).join(" | ").toStdString(),
              "taken 0a | taken 77 01 e9 00 00 00 | taken 77 bb 00 00 00 00 | damaged 00 66 77 09 f9 00 00 | "
              "taken 66 77 45 2d 00 00 | taken 66 77 80 00 00 00 | taken 79 00 00 00 00 00 | "
              "damaged messages 1");
}

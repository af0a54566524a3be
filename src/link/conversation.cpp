// The replies each command is answered with, in order, and where the conversation stands.
#include "link/conversation.h"

#include "link/protocol.h"
#include "link/reply_dispatcher.h"

#include <array>
#include <initializer_list>

namespace taviro {
namespace {

using Codes = Conversation::Codes;

Codes codes(std::initializer_list<uint8_t> list)
{
    Codes out;
    for (const uint8_t c : list)
        out.set(c);
    return out;
}

Codes every_known_code()
{
    Codes out;
    for (int c = 0; c < 256; ++c)
        out.set(size_t(c), reply_length(static_cast<unsigned char>(c)) > 0);
    return out;
}

// What the instrument sends on by itself, and may still be sending when a command goes out.
Codes streamed_codes()
{
    return codes({REPLY_READING, REPLY_BASELINE_POINT, REPLY_SAMPLE_POINT, REPLY_BANDWIDTH_POINT,
                  REPLY_SCAN_COMPLETE});
}

// A command's replies: its first one, those that may follow it (the drive's position while it
// moves among them), the ones that settle it into what comes after (readings, scan points), and
// the ones that end it. A garble where the settling reply is due stands for it: what comes after
// is expected from there, and what settles it still is.
struct Script {
    uint8_t first = 0;
    Codes before;
    Codes settling;
    Codes after;
    Codes ending;
};

Script make_script(int16_t command)
{
    switch (command) {
    case CMD_CONNECT: return {REPLY_CONNECTED, {}, {}, {}, {}};
    case CMD_READ_ERROR_DATA: return {REPLY_ERROR_DATA, {}, {}, {}, {}};
    case CMD_SEARCH_ZERO_POSITION: {
        const Codes result = codes({REPLY_ZERO_POSITION_FOUND, REPLY_ZERO_POSITION_FAILED});
        return {REPLY_ZERO_POSITION_SEARCH, result, {}, result, result};
    }
    case CMD_READ_DARK: return {REPLY_DARK_START, codes({REPLY_DARK_VALUE}), {}, codes({REPLY_DARK_VALUE}), {}};
    case CMD_READ_GAIN: return {REPLY_GAIN_TABLE, {}, {}, {}, {}};
    case CMD_SCAN_BASELINE: {
        const Codes point = codes({REPLY_BASELINE_POINT});
        return {REPLY_BASELINE_START, point, point, codes({REPLY_BASELINE_POINT, REPLY_SCAN_COMPLETE}),
                codes({REPLY_SCAN_COMPLETE})};
    }
    // Readings come only after the reply that ends the move: the first one where that reply is
    // due is taken for it, garbled.
    case CMD_GOTO_READ:
        return {REPLY_GOTO_READ, codes({REPLY_WAVELENGTH, REPLY_MEASURE_START}), codes({REPLY_MEASURE_START}),
                codes({REPLY_READING}), {}};
    case CMD_GOTO_ZERO:
        return {REPLY_GOTO_ZERO, codes({REPLY_WAVELENGTH, REPLY_ZERO_DARK}), codes({REPLY_ZERO_DARK}),
                codes({REPLY_READING}), {}};
    case CMD_ZERO:
        return {REPLY_ZERO_START, codes({REPLY_ZERO_DARK}), codes({REPLY_ZERO_DARK}), codes({REPLY_READING}), {}};
    case CMD_SPARE_9: return {REPLY_SPARE_9, codes({REPLY_READING}), {}, codes({REPLY_READING}), {}};
    case CMD_SCAN_RANGE_BASELINE:
    case CMD_SCAN_RANGE_SAMPLE: {
        const uint8_t point = command == CMD_SCAN_RANGE_BASELINE ? REPLY_BASELINE_POINT : REPLY_SAMPLE_POINT;
        const uint8_t start = command == CMD_SCAN_RANGE_BASELINE ? REPLY_RANGE_BASELINE_START : REPLY_RANGE_SAMPLE_START;
        // A scan ends only once it has started: its end is expected after its start or a point.
        return {start, codes({REPLY_WAVELENGTH, REPLY_MEASURE_START, point}), codes({point}),
                codes({point, REPLY_SCAN_COMPLETE}), codes({REPLY_SCAN_COMPLETE})};
    }
    case CMD_MEASURE_BANDWIDTH:
        return {REPLY_BANDWIDTH_START, codes({REPLY_BANDWIDTH_POINT}), {}, codes({REPLY_BANDWIDTH_POINT}), {}};
    default: return {};
    }
}

// The scripts by command code, made once: the framing asks at every message.
const Script& script_of(int16_t command)
{
    static const auto table = [] {
        std::array<Script, 14> out{};
        for (int16_t c = 1; c < int16_t(out.size()); ++c)
            out[size_t(c)] = make_script(c);
        return out;
    }();
    return command > 0 && command < int16_t(table.size()) ? table[size_t(command)] : table[0];
}

// Messages and garbled stretches after a command that may still be the last conversation's, on
// the line when the command went out; past them its first reply is no longer looked for.
constexpr int kFirstCuts = ReplyDispatcher::kReadingsOnTheLine + 1;

}  // namespace

void Conversation::restart()
{
    phase_ = Phase::Any;
    command_ = 0;
    tail_.reset();
    replied_ = false;
    cuts_ = 0;
    answers_owed_ = 0;
    update_expected();
}

Conversation::Codes Conversation::codes_in(Phase phase) const
{
    const Script& s = script_of(command_);
    switch (phase) {
    case Phase::Any: return every_known_code();
    case Phase::First: {
        Codes out = s.before | tail_;
        out.set(s.first);
        return out;
    }
    case Phase::Moving: return s.before;
    case Phase::Unsure: return s.before | s.after;
    case Phase::Settled: return s.after;
    case Phase::Ended: return {};
    }
    return {};
}

void Conversation::update_expected()
{
    expected_ = codes_in(phase_);
    // Behind the first waiting message: what any phase it may lead to expects.
    later_ = expected_;
    switch (phase_) {
    case Phase::First: later_ |= codes_in(Phase::Unsure); break;
    case Phase::Moving: later_ |= codes_in(Phase::Unsure); break;
    default: break;
    }
}

void Conversation::command_written(int16_t command)
{
    // Only what the instrument sends by itself may still come from the last conversation:
    // readings, scan points, a scan's end; no reply to a command, which came before this one.
    tail_ = phase_ == Phase::Any ? streamed_codes() : expected_ & streamed_codes();
    tail_.reset(REPLY_READY);
    command_ = command;
    phase_ = Phase::First;
    replied_ = false;
    cuts_ = 0;
    update_expected();
}

void Conversation::query_written() { ++answers_owed_; }

bool Conversation::taken(uint8_t code)
{
    if (code == REPLY_READY && answers_owed_ > 0) {
        --answers_owed_;
        return false;
    }
    ++cuts_;
    if (phase_ == Phase::Any)
        return false;
    const Script& s = script_of(command_);
    bool missed = false;
    if (!replied_) {
        // Nothing the instrument sends comes before the first reply but what was on the line.
        const bool first = code == s.first;
        missed = !first && s.before.test(code) && !(phase_ == Phase::First && tail_.test(code));
        if (first || missed) {
            replied_ = true;
            answers_owed_ = 0;
            phase_ = Phase::Moving;
        }
        if (first) {
            update_expected();
            return false;
        }
    }
    if (phase_ == Phase::First && cuts_ >= kFirstCuts)
        phase_ = Phase::Moving;
    if ((phase_ == Phase::Moving || phase_ == Phase::Unsure) && (s.settling.test(code) || s.after.test(code)))
        phase_ = Phase::Settled;
    if (s.ending.test(code))
        phase_ = Phase::Ended;
    update_expected();
    return missed;
}

void Conversation::garbled()
{
    ++cuts_;
    if (phase_ == Phase::First && cuts_ >= kFirstCuts)
        phase_ = Phase::Moving;
    else if (phase_ == Phase::Moving && script_of(command_).settling.any())
        phase_ = Phase::Unsure;
    update_expected();
}

bool Conversation::ends(uint8_t code) const
{
    return phase_ != Phase::Any && phase_ != Phase::Ended && script_of(command_).ending.test(code)
           && expected_.test(code);
}

bool Conversation::expects(uint8_t code, bool answer_awaited, bool later) const
{
    if (code == REPLY_READY)
        return answer_awaited || answers_owed_ > 0 || phase_ == Phase::Any;
    return (later ? later_ : expected_).test(code);
}

}  // namespace taviro

// The replies each command is answered with, in order, and where the conversation stands.
#include "link/conversation.h"

#include "link/protocol.h"
#include "link/reply_dispatcher.h"
#include "link/step_bounds.h"

#include <array>
#include <cstdlib>
#include <initializer_list>
#include <limits>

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

const Codes& every_known_code()
{
    static const Codes known = [] {
        Codes out;
        for (int c = 0; c < 256; ++c)
            out.set(size_t(c), reply_length(static_cast<unsigned char>(c)) > 0);
        return out;
    }();
    return known;
}

// What the instrument sends on by itself, and may still be sending when a command goes out.
Codes streamed_codes()
{
    return codes({REPLY_READING, REPLY_BASELINE_POINT, REPLY_SAMPLE_POINT, REPLY_BANDWIDTH_POINT,
                  REPLY_SCAN_COMPLETE});
}

// A command's replies: its first one, the drive's position while it moves, the one that settles
// it, then readings (no end) or as many points as the command asks for, then its end.
struct Script {
    uint8_t first = 0;
    Codes moving;
    Codes settling;
    Codes points;
    Codes ending;
    // The step is done only with its end (a full baseline's end stores it, the zero search's is
    // its result); a range scan is done with its last point, its end may come or not.
    bool end_awaited = true;
    // What may come right after the first reply: a lost first reply shows by it.
    Codes followers() const { return (moving | settling).any() ? moving | settling : points | ending; }
};

Script make_script(int16_t command)
{
    const Codes position = codes({REPLY_WAVELENGTH});
    switch (command) {
    case CMD_CONNECT: return {REPLY_CONNECTED, {}, {}, {}, {}};
    case CMD_READ_ERROR_DATA: return {REPLY_ERROR_DATA, {}, {}, {}, {}};
    case CMD_SEARCH_ZERO_POSITION:
        return {REPLY_ZERO_POSITION_SEARCH, {}, {}, {}, codes({REPLY_ZERO_POSITION_FOUND, REPLY_ZERO_POSITION_FAILED})};
    case CMD_READ_DARK: return {REPLY_DARK_START, {}, {}, codes({REPLY_DARK_VALUE}), {}};
    case CMD_SCAN_BASELINE:
        return {REPLY_BASELINE_START, {}, {}, codes({REPLY_BASELINE_POINT}), codes({REPLY_SCAN_COMPLETE})};
    case CMD_GOTO_READ:
        return {REPLY_GOTO_READ, position, codes({REPLY_MEASURE_START}), codes({REPLY_READING}), {}};
    case CMD_GOTO_ZERO: return {REPLY_GOTO_ZERO, position, codes({REPLY_ZERO_DARK}), codes({REPLY_READING}), {}};
    case CMD_ZERO: return {REPLY_ZERO_START, {}, codes({REPLY_ZERO_DARK}), codes({REPLY_READING}), {}};
    case CMD_SPARE_9: return {REPLY_SPARE_9, {}, {}, codes({REPLY_READING}), {}};
    case CMD_SCAN_RANGE_BASELINE:
        return {REPLY_RANGE_BASELINE_START, position, codes({REPLY_MEASURE_START}), codes({REPLY_BASELINE_POINT}),
                codes({REPLY_SCAN_COMPLETE}), false};
    case CMD_SCAN_RANGE_SAMPLE:
        return {REPLY_RANGE_SAMPLE_START, position, codes({REPLY_MEASURE_START}), codes({REPLY_SAMPLE_POINT}),
                codes({REPLY_SCAN_COMPLETE}), false};
    case CMD_MEASURE_BANDWIDTH: return {REPLY_BANDWIDTH_START, {}, {}, codes({REPLY_BANDWIDTH_POINT}), {}};
    case CMD_READ_GAIN: return {REPLY_GAIN_TABLE, {}, {}, {}, {}};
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

// The far end of the drive's range, as far as the program's tables reach.
constexpr int kDriveLastNm = BASELINE_SCAN_POINTS + 320 - 1;

// Messages and damaged ones after a command that may still be the last conversation's, on the
// line when the command went out; past them only the command's own replies are looked for.
constexpr int kFirstCuts = ReplyDispatcher::kReadingsOnTheLine + 1;

}  // namespace

void Conversation::command_written(int16_t command, int points, int target_nm)
{
    target_nm_ = target_nm;
    nearest_nm_ = std::numeric_limits<int>::max();
    // Only what the instrument sends by itself may still come from the last conversation:
    // readings, scan points, a scan's end; no reply to a command, which came before this one.
    tail_ = phase_ == Phase::Any ? streamed_codes() : expected_set() & streamed_codes();
    command_ = command;
    phase_ = Phase::First;
    replied_ = false;
    cuts_ = 0;
    points_ = points > 0 ? points : 0;
    due_ = points_;
    stale_answers_ = answers_owed_;
    damaged_ = false;
}

void Conversation::query_written() { ++answers_owed_; }

Conversation::Codes Conversation::expected_set() const
{
    const Script& s = script_of(command_);
    Codes out;
    switch (phase_) {
    case Phase::Any: return every_known_code();
    case Phase::First:
        out = s.followers() | tail_;
        out.set(s.first);
        break;
    case Phase::Moving: out = s.moving | s.settling; break;
    case Phase::Unsure: out = s.moving | s.settling | s.points; break;
    case Phase::Settled: out = (points_ == 0 || due_ > 0 ? s.points : Codes()) | s.ending; break;
    case Phase::Ended: break;
    }
    if (answers_owed_ > 0)
        out.set(REPLY_READY);
    return out;
}

bool Conversation::expects(uint8_t code) const
{
    if (code == REPLY_READY)
        return answers_owed_ > 0 || phase_ == Phase::Any;
    return expected_set().test(code);
}

bool Conversation::readings_flow() const
{
    return phase_ == Phase::Settled && points_ == 0 && script_of(command_).points.test(REPLY_READING);
}

bool Conversation::is_first_reply(uint8_t code) const
{
    return command_ != 0 && script_of(command_).first == code;
}

Conversation::Lengths Conversation::damaged_lengths(int first, bool short_first) const
{
    const Codes expected = expected_set();
    Lengths out;
    int n = 0;
    const auto add = [&](int length, bool shorter_first) {
        const int order[] = {shorter_first ? length - 1 : length, shorter_first ? length : length - 1};
        for (const int l : order) {
            bool known = l <= 0;
            for (int i = 0; i < n && !known; ++i)
                known = out.at[i] == l;
            if (!known && n < 4)
                out.at[n++] = l;
        }
    };
    if (first > 0)
        add(first, short_first);
    // The longest first: a shorter one lands inside the damaged message, where a reading's high
    // byte can pass for a code.
    for (const int length : {7, 6, 1}) {
        for (int c = 0; c < 256; ++c) {
            if (expected.test(size_t(c)) && reply_length(static_cast<unsigned char>(c)) == length) {
                add(length, false);
                break;
            }
        }
    }
    return out;
}

void Conversation::after_first()
{
    const Script& s = script_of(command_);
    // The instrument answered the command: answers to queries before it are not coming.
    answers_owed_ -= stale_answers_;
    stale_answers_ = 0;
    tail_.reset();
    if ((s.moving | s.settling).any())
        phase_ = Phase::Moving;
    else if ((s.points | s.ending).any())
        settle(0);
    else
        phase_ = Phase::Ended;
}

void Conversation::settle(int points_taken)
{
    phase_ = Phase::Settled;
    due_ = points_;
    readings_ = 0;
    for (int i = 0; i < points_taken; ++i)
        point_taken();
}

void Conversation::point_taken()
{
    if (points_ == 0) {
        damaged_ = false;  // readings come whole again
        ++readings_;
        return;
    }
    if (due_ > 0)
        --due_;
    if (due_ == 0 && script_of(command_).ending.none())
        phase_ = Phase::Ended;
}

bool Conversation::nearer(int position)
{
    // Past the drive's range (the last nm of the tables) a position is none the drive reports:
    // a value read out of step, or noise.
    if (target_nm_ < 0 || position < 0 || position > kDriveLastNm)
        return false;
    const int distance = std::abs(position - target_nm_);
    if (distance >= nearest_nm_)
        return false;
    nearest_nm_ = distance;
    return true;
}

Conversation::Step Conversation::taken(uint8_t code, int position)
{
    Step step;
    if (code == REPLY_READY && answers_owed_ > 0) {
        step.moved_on = true;
        --answers_owed_;
        if (stale_answers_ > 0)
            --stale_answers_;
        // The query stopped what the instrument was doing: nothing more of it comes, and what it
        // did not send is no damage.
        if (phase_ == Phase::First && !replied_) {
            tail_.reset();
        } else if (phase_ != Phase::Any) {
            phase_ = Phase::Ended;
            damaged_ = false;
        }
        return step;
    }
    ++cuts_;
    if (phase_ == Phase::Any)
        return step;
    const Script& s = script_of(command_);
    if (phase_ == Phase::First) {
        if (code == s.first) {
            replied_ = true;
            after_first();
            step.moved_on = true;
            return step;
        }
        if (tail_.test(code)) {
            if (cuts_ >= kFirstCuts)
                tail_.reset();
            return step;
        }
        after_first();
    }
    // Nothing the instrument sends comes before the first reply but what was on the line.
    if (!replied_ && phase_ != Phase::Ended) {
        step.missed_first = true;
        replied_ = true;
    }
    const bool point = s.points.test(code);
    switch (phase_) {
    case Phase::Moving:
        if (s.settling.test(code)) {
            settle(0);
            step.moved_on = true;
        } else if (s.moving.test(code)) {
            step.moved_on = nearer(position);
        }
        break;
    case Phase::Unsure:
        if (s.moving.test(code)) {
            phase_ = Phase::Moving;
            step.moved_on = nearer(position);
        } else if (s.settling.test(code)) {
            settle(0);
            step.moved_on = true;
        } else if (point) {  // the damaged message was the reply that settles it
            settle(1);
            step.moved_on = true;
        }
        break;
    case Phase::Settled:
        if (s.ending.test(code)) {
            phase_ = Phase::Ended;
            step.moved_on = true;
        } else if (point) {
            step.moved_on = points_ > 0 ? due_ > 0 : readings_ < STEP_READINGS;
            point_taken();
        }
        break;
    default: break;
    }
    return step;
}

void Conversation::damaged_message(Step* step)
{
    damaged_ = true;
    ++cuts_;
    const Script& s = script_of(command_);
    switch (phase_) {
    case Phase::First:
        // With nothing of the last conversation on the line, it is the first reply.
        if (tail_.none() || cuts_ >= kFirstCuts)
            after_first();
        break;
    case Phase::Moving: phase_ = Phase::Unsure; break;
    case Phase::Settled:
        if (points_ > 0 && due_ > 0) {
            point_taken();
        } else if (s.ending.any()) {
            // Where the end was due it stands for it.
            phase_ = Phase::Ended;
            if (s.ending.test(REPLY_SCAN_COMPLETE))
                step->damaged_scan_end = true;
        }
        break;
    default: break;
    }
}

Conversation::Step Conversation::damaged(int messages)
{
    Step step;
    for (int i = 0; i < messages; ++i)
        damaged_message(&step);
    return step;
}

bool Conversation::step_done() const
{
    if (answers_owed_ > 0)
        return false;
    // Phase::Any: no command since the line opened, so no step of one is under way.
    if (phase_ == Phase::Ended || phase_ == Phase::Any)
        return true;
    if (phase_ != Phase::Settled)
        return false;
    if (readings_flow())
        return readings_ >= STEP_READINGS;
    return points_ > 0 && due_ == 0 && !script_of(command_).end_awaited;
}

bool Conversation::awaits_search_result() const
{
    return command_ == CMD_SEARCH_ZERO_POSITION && phase_ == Phase::Settled;
}

void Conversation::abandon()
{
    phase_ = Phase::Ended;
    tail_.reset();
}

Conversation Conversation::after(uint8_t code) const
{
    Conversation c = *this;
    c.taken(code);
    return c;
}

Conversation Conversation::after_damaged(int messages) const
{
    Conversation c = *this;
    c.damaged(messages);
    return c;
}

}  // namespace taviro

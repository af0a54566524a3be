// Cutting the instrument's byte stream into messages, and finding where it goes on after damage.
#include "link/reply_framing.h"

#include "link/protocol.h"

#include <algorithm>

namespace taviro {
namespace {

enum class Verdict { Yes, No, Wait };

// How a message came to stand where it is looked at.
enum class Standing {
    InStep,        // at the head of the waiting bytes, behind the last message taken
    Found,         // where the search through a damaged stretch found a code expected
    Follower,      // behind a message, confirming it (the follower check)
    BehindDamage,  // behind a damaged message of a length due there (rule 3)
};

// A message looked at: where it starts, what the conversation expects there, how it came there.
struct Place {
    qsizetype at;
    Conversation conversation;
    Standing standing;
};

// Still missing bytes on a quiet line, a message in step waits for them: a pause within a message
// cannot be told from a lost byte until more come. One found behind damage is more likely the
// damage's own last bytes, and the next burst starts afresh.
bool waits_for_its_rest(Standing s) { return s == Standing::InStep; }

// A damaged message behind it may be the last thing that came on a quiet line.
bool damage_may_end_it(Standing s) { return s == Standing::InStep || s == Standing::Follower; }

// The waiting bytes, read under the rules; `quiet`: no more are on their way.
class Rules {
public:
    Rules(const QByteArray& bytes, bool quiet) : bytes_(bytes), quiet_(quiet) {}

    qsizetype size() const { return bytes_.size(); }
    uint8_t at(qsizetype i) const { return static_cast<uint8_t>(bytes_[i]); }

    // Rule 1.
    bool starts(const Place& p) const { return p.at < size() && p.conversation.expects(at(p.at)); }

    // Rule 2: a message starts at `p` and is taken.
    Verdict taken(const Place& p) const
    {
        if (p.at >= size())
            return quiet_ ? Verdict::No : Verdict::Wait;
        if (!starts(p))
            return Verdict::No;
        const uint8_t code = at(p.at);
        const qsizetype end = p.at + reply_length(code);
        if (end > size())
            return quiet_ && !waits_for_its_rest(p.standing) ? Verdict::No : Verdict::Wait;
        const Conversation next = p.conversation.after(code);
        if (end == size())
            return quiet_ && !lost_byte_sign(p.at, code, next) ? Verdict::Yes : Verdict::Wait;
        if (agrees(end, next))
            return follower_check(p, code, next);
        return explained_by_damage(p, code, next);
    }

    // The byte at `end` is a code the conversation, standing at `next`, expects there.
    bool agrees(qsizetype end, const Conversation& next) const { return next.expects(at(end)); }

    // A message whose last byte is a code that may come after it: the sign of a byte lost in it,
    // the next message's code taken in.
    bool lost_byte_sign(qsizetype start, uint8_t code, const Conversation& next) const
    {
        const int length = reply_length(code);
        return length > 1 && start + length <= size() && next.expects(at(start + length - 1));
    }

    // Rule 3 at `at`, where the conversation stands at `c`: a damaged message of one of `lengths`
    // there, behind which a message is taken. The first length not ruled out decides; its length
    // goes to `length`. `may_end`: on a quiet line the damaged message may be the last thing that
    // came (not a lone byte, which would explain any stray one).
    Verdict resumes_behind_damage(qsizetype at, const Conversation& c, const Conversation::Lengths& lengths,
                                  bool may_end, int* length = nullptr) const
    {
        const Conversation behind = c.after_damaged(1);
        for (int i = 0; lengths.at[i] != 0; ++i) {
            const int l = lengths.at[i];
            Verdict v = Verdict::No;
            if (may_end && quiet_ && l > 1 && at + l == size())
                v = Verdict::Yes;
            else
                v = taken({at + l, behind, Standing::BehindDamage});
            if (v == Verdict::No)
                continue;
            if (length)
                *length = l;
            return v;
        }
        return Verdict::No;
    }

private:
    // Before a command's first reply, anything but that reply may be what the last conversation
    // left on the line, or follow a first reply lost.
    static bool unsure_start(const Conversation& c, uint8_t code) { return c.first_due() && !c.is_first_reply(code); }

    // Where the byte behind ends the conversation (a scan's end, a readiness answer) it may be a
    // value byte that looks like one; an unsure start may be a leftover. Either is trusted only
    // with the message behind it taken by these rules too. A follower cut short on a quiet line
    // will do, but for an unsure start: as a sender may stall in the middle of a message, its
    // rest decides.
    Verdict follower_check(const Place& p, uint8_t code, const Conversation& next) const
    {
        if (p.standing == Standing::Follower)
            return Verdict::Yes;
        const qsizetype end = p.at + reply_length(code);
        const uint8_t behind = at(end);
        const bool unsure = unsure_start(p.conversation, code);
        if (!unsure && behind != REPLY_READY && !next.after(behind).ended())
            return Verdict::Yes;
        if (end + reply_length(behind) > size() && quiet_)
            return unsure ? Verdict::Wait : Verdict::Yes;
        return taken({end, next, Standing::Follower});
    }

    // Any other byte behind may begin a damaged message (rule 3), but not behind a message with
    // the lost-byte sign, nor where that byte is a code that could have come where the message
    // stands (the message may be a false one), nor behind an unsure start or a message that is
    // itself found behind damage.
    Verdict explained_by_damage(const Place& p, uint8_t code, const Conversation& next) const
    {
        const qsizetype end = p.at + reply_length(code);
        if (p.standing == Standing::BehindDamage || p.conversation.expects(at(end))
            || lost_byte_sign(p.at, code, next) || unsure_start(p.conversation, code))
            return Verdict::No;
        return resumes_behind_damage(end, next, next.damaged_lengths(), damage_may_end_it(p.standing));
    }

    const QByteArray& bytes_;
    bool quiet_;
};

}  // namespace

void ReplyFraming::restart() { stretch_ = {}; }

FrameCut ReplyFraming::cut(const QByteArray& waiting, int) { return next_cut(waiting, false); }

FrameCut ReplyFraming::settle(const QByteArray& waiting, int) { return next_cut(waiting, true); }

FrameCut ReplyFraming::next_cut(const QByteArray& waiting, bool quiet)
{
    if (waiting.isEmpty())
        return {};
    if (stretch_.searching)
        return search(waiting, 0, quiet);
    const Rules rules(waiting, quiet);
    const Conversation& c = conversation_;
    const Verdict here = rules.taken({0, c, Standing::InStep});
    if (here == Verdict::Yes)
        return message(reply_length(rules.at(0)));
    if (here == Verdict::Wait)
        return {};
    // Rule 3 at the head. A code expected there keeps its length, or lost a byte, more likely so
    // where its last byte is a code that may come after it.
    const uint8_t code = rules.at(0);
    const bool expected = c.expects(code);
    const bool short_first = expected && rules.lost_byte_sign(0, code, c.after(code));
    int length = 0;
    const Verdict damaged =
        rules.resumes_behind_damage(0, c, c.damaged_lengths(expected ? reply_length(code) : 0, short_first), false, &length);
    if (damaged == Verdict::Yes)
        return damaged_message(length);
    if (damaged == Verdict::Wait)
        return {};
    stretch_.searching = true;
    return search(waiting, 1, quiet);
}

// Rule 3's search from `from`: the first byte where a message starts and is taken.
FrameCut ReplyFraming::search(const QByteArray& waiting, qsizetype from, bool quiet)
{
    const Rules rules(waiting, quiet);
    for (qsizetype at = from; at < waiting.size(); ++at) {
        const Conversation c = at == 0 ? conversation_ : conversation_.after_damaged(messages_passed_over(at));
        const Verdict verdict = rules.taken({at, c, Standing::Found});
        if (verdict == Verdict::No)
            continue;
        if (verdict == Verdict::Yes)
            stretch_.searching = false;
        // No message starts before it; what starts there may wait for bytes behind it.
        if (at > 0)
            return passed_over(int(at));
        return verdict == Verdict::Yes ? message(reply_length(rules.at(0))) : FrameCut{};
    }
    // Nothing starts in what came: on a quiet line that ends the stretch, and the next byte to
    // come starts in step.
    if (quiet)
        stretch_.searching = false;
    return passed_over(int(waiting.size()));
}

FrameCut ReplyFraming::message(int length)
{
    stretch_ = {};
    return {FrameCut::Kind::Message, length};
}

FrameCut ReplyFraming::damaged_message(int bytes) { return damage(bytes, 1); }

FrameCut ReplyFraming::passed_over(int bytes)
{
    const int messages = messages_passed_over(bytes);
    stretch_.passed += bytes;
    stretch_.passed_told += messages;
    return damage(bytes, messages);
}

FrameCut ReplyFraming::damage(int bytes, int messages)
{
    const FrameCut cut{stretch_.told ? FrameCut::Kind::Skip : FrameCut::Kind::Garbled, bytes, messages};
    stretch_.told = true;
    return cut;
}

int ReplyFraming::messages_passed_over(qsizetype bytes) const
{
    const qsizetype all = stretch_.passed + bytes;
    return int(std::max<qsizetype>(1, all / kDamagedMessageBytes)) - stretch_.passed_told;
}

}  // namespace taviro

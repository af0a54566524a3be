// Cutting the instrument's byte stream into messages, and finding the next start after damage.
#include "link/reply_framing.h"

#include "link/protocol.h"

namespace taviro {
namespace {

enum class Verdict { Yes, No, Wait };

// The waiting bytes, read under the rules; `quiet`: no more are on their way.
struct Stream {
    const QByteArray& bytes;
    bool quiet;

    qsizetype size() const { return bytes.size(); }
    uint8_t at(qsizetype i) const { return static_cast<uint8_t>(bytes[i]); }

    // Rules 1 and 2 at `p`, where the conversation stands at `c`: a message starts there and is
    // taken. `explain`: a damaged message behind it may explain the byte behind. `in_step`: the
    // message follows one taken, so it waits for all its bytes even on a quiet line, as a pause
    // in the middle of a message cannot be told from a byte lost in it until more come.
    Verdict starts(qsizetype p, const Conversation& c, bool explain, bool in_step = false, bool follow = true) const
    {
        if (p >= size())
            return quiet ? Verdict::No : Verdict::Wait;
        const uint8_t code = at(p);
        if (!c.expects(code))
            return Verdict::No;
        const int length = reply_length(code);
        if (p + length > size())
            return quiet && !in_step ? Verdict::No : Verdict::Wait;
        const Conversation next = c.after(code);
        if (p + length == size())
            return quiet ? Verdict::Yes : Verdict::Wait;
        const uint8_t behind = at(p + length);
        if (next.expects(behind)) {
            if (!follow)
                return Verdict::Yes;
            // Before a command's first reply, anything but that reply may be what the last
            // conversation left on the line, or follow a first reply lost; a byte behind that ends
            // the conversation (a scan's end, a readiness answer) may be a value byte that looks
            // like one. Either is trusted only with the message behind taken by these rules too.
            const bool unsure_start = c.first_due() && !c.is_first_reply(code);
            if (unsure_start || behind == REPLY_READY || next.after(behind).ended())
                return follower(p + length, next, !unsure_start);
            return Verdict::Yes;
        }
        // Any other byte may begin a damaged message, but not behind a message whose last byte is
        // a code that may come after it: that message may have lost a byte and taken the next
        // one's code for its last. Nor a code that could have come where the message stands: the
        // message may be a false one.
        if (!explain || c.expects(behind) || lost_byte_sign(p, code, next))
            return Verdict::No;
        // Where the message stands in step, or behind one, a damaged message may end the bytes.
        return after_damage(p + length, next, false, 0, false, in_step || !follow);
    }

    // A message at `p` whose last byte is a code that may come after it: the sign of a byte lost
    // in it, the next message's code taken in.
    bool lost_byte_sign(qsizetype p, uint8_t code, const Conversation& next) const
    {
        const int length = reply_length(code);
        return length > 1 && next.expects(at(p + length - 1));
    }

    // The message at `p` behind one taken, where the conversation stands at `c`: taken by these
    // rules too. `cut_short`: one cut short on a quiet line will do; otherwise its rest decides,
    // as a sender that stalls in the middle of a message may still send it.
    Verdict follower(qsizetype p, const Conversation& c, bool cut_short) const
    {
        if (p + reply_length(at(p)) > size() && quiet)
            return cut_short ? Verdict::Yes : Verdict::Wait;
        return starts(p, c, true, false, false);
    }

    // Rule 3 at `p`, where the conversation stands at `c`: whether a message starts and is taken
    // behind a damaged message there; `more`: the damage adds to a stretch already told. `first`:
    // the length to try first (a message whose code was expected there), `short_first`: one less
    // before it. `to_end`: a damaged message may end the bytes on a quiet line. The length found
    // goes to `length`.
    Verdict after_damage(qsizetype p, const Conversation& c, bool more, int first, bool short_first, bool to_end,
                         int* length = nullptr) const
    {
        Verdict verdict = Verdict::No;
        const Conversation::Lengths lengths = c.damaged_lengths(first, short_first);
        for (int i = 0; lengths.at[i] != 0; ++i) {
            const int l = lengths.at[i];
            // On a quiet line a damaged message may be the last thing that came; not a lone byte,
            // which would explain any stray one.
            if (to_end && quiet && l > 1 && p + l == size()) {
                if (length)
                    *length = l;
                return Verdict::Yes;
            }
            const Verdict next = starts(p + l, c.after_garbled(l, more), false);
            if (next == Verdict::Yes) {
                if (length)
                    *length = l;
                return next;
            }
            if (next == Verdict::Wait)
                verdict = next;
        }
        return verdict;
    }
};

}  // namespace

void ReplyFraming::restart()
{
    searching_ = false;
    told_ = false;
}

FrameCut ReplyFraming::message(int length)
{
    told_ = false;
    return {FrameCut::Kind::Message, length};
}

FrameCut ReplyFraming::damaged(int length)
{
    const FrameCut cut{told_ ? FrameCut::Kind::Skip : FrameCut::Kind::Garbled, length};
    told_ = true;
    return cut;
}

FrameCut ReplyFraming::cut(const QByteArray& waiting, int)
{
    return next_cut(waiting, false);
}

FrameCut ReplyFraming::settle(const QByteArray& waiting, int)
{
    return next_cut(waiting, true);
}

FrameCut ReplyFraming::next_cut(const QByteArray& waiting, bool quiet)
{
    if (waiting.isEmpty())
        return {};
    if (searching_)
        return search(waiting, 0, quiet);
    const Stream stream{waiting, quiet};
    const Conversation& c = conversation_;
    const Verdict here = stream.starts(0, c, true, true);
    if (here == Verdict::Yes)
        return message(reply_length(stream.at(0)));
    if (here == Verdict::Wait)
        return {};
    // A message whose byte behind it does not agree: more likely a byte short when its last byte
    // is a code that may come after it.
    const uint8_t code = stream.at(0);
    const bool expected = c.expects(code);
    const bool short_first = expected && waiting.size() >= reply_length(code)
                             && stream.lost_byte_sign(0, code, c.after(code));
    int length = 0;
    const Verdict damage = stream.after_damage(0, c, told_, expected ? reply_length(code) : 0, short_first, false, &length);
    if (damage == Verdict::Yes)
        return damaged(length);
    if (damage == Verdict::Wait)
        return {};
    searching_ = true;
    return search(waiting, 1, quiet);
}

FrameCut ReplyFraming::search(const QByteArray& waiting, int from, bool quiet)
{
    const Stream stream{waiting, quiet};
    for (qsizetype at = from; at < waiting.size(); ++at) {
        const Conversation c = at == 0 ? conversation_ : conversation_.after_garbled(int(at), told_);
        const Verdict verdict = stream.starts(at, c, true);
        if (verdict == Verdict::No)
            continue;
        if (verdict == Verdict::Yes)
            searching_ = false;
        // No message starts before it; what starts there waits for bytes behind it.
        if (at > 0)
            return damaged(int(at));
        return verdict == Verdict::Yes ? message(reply_length(stream.at(0))) : FrameCut{};
    }
    return damaged(int(waiting.size()));
}

}  // namespace taviro

// Cutting the instrument's byte stream into messages, and finding the next start after a garble.
#include "link/reply_framing.h"

#include "link/protocol.h"

#include <algorithm>

namespace taviro {
namespace {

// Garbled messages in a row the expected alignment may pass over.
constexpr int kGarbledInARow = 3;
// Whole messages with known codes, one behind the other, that make a searched start trusted.
constexpr int kTrustedChain = 3;
constexpr int kAnswerLength = 6;

enum class Verdict { Trusted, Refuted, Open };

}  // namespace

// The length the link expects of a message starting at `at`: the first waiting message is the
// one the threshold is set for; after it comes what the first reply of a command sets, when it
// is still to come.
struct ReplyFraming::Expected {
    int first;
    int then;
    const Conversation& conversation;
    bool answer_awaited;
    int at(qsizetype position) const { return position == 0 ? first : then; }
    // The length of a message with `code` at `position` where the conversation stands; 0 for a
    // code it does not expect there, known or not.
    int length(unsigned char code, qsizetype position) const
    {
        return conversation.expects(code, answer_awaited, position > 0) ? reply_length(code) : 0;
    }
    // A conversation's end with a message it still expects behind it (not an answer): no end.
    bool end_followed(const QByteArray& bytes, qsizetype at, qsizetype next) const
    {
        if (next >= bytes.size() || !conversation.ends(static_cast<unsigned char>(bytes[at])))
            return false;
        const auto behind = static_cast<unsigned char>(bytes[next]);
        return behind != REPLY_READY && length(behind, next) > 0;
    }
};

namespace {

using Expected = ReplyFraming::Expected;

int length_at(const QByteArray& bytes, qsizetype at, const Expected& expected)
{
    return expected.length(static_cast<unsigned char>(bytes[at]), at);
}

bool answer_code_at(const QByteArray& bytes, qsizetype at)
{
    return static_cast<uint8_t>(bytes[at]) == REPLY_READY;
}

// The length of a message that may start at `at` where the stream is not in step: only a message
// of a length the link expects there starts one.
int start_length(const QByteArray& bytes, qsizetype at, const Expected& expected)
{
    const int length = length_at(bytes, at, expected);
    return length == expected.at(at) || length == expected.then ? length : 0;
}

struct Walk {
    Verdict verdict;
    qsizetype at;  // Trusted: the start; Open: where the walk stopped
    bool garbled_only = false;  // Open: every message walked over was garbled
    bool seen_next = false;     // Trusted: the known code after the start is here
};

// The alignment of the expected length from `from`, an unknown byte: each unknown byte begins a
// garbled message, `first` bytes long for the one at `from`, of the expected length after it;
// trusted at the first known message followed by a known code or by nothing yet. A known message
// followed by an unknown byte is passed over.
Walk expected_walk(const QByteArray& bytes, qsizetype from, const Expected& expected, int first)
{
    const qsizetype n = bytes.size();
    int garbled = 0;
    bool known = false;
    qsizetype at = from;
    for (;;) {
        if (at >= n)
            return {Verdict::Open, at, !known};
        const int length = start_length(bytes, at, expected);
        if (length == 0) {
            if (++garbled > kGarbledInARow)
                return {Verdict::Refuted, at};
            at += at == from ? first : expected.at(at);
            continue;
        }
        const qsizetype next = at + length;
        if (next > n)
            return {Verdict::Open, at};
        if (expected.end_followed(bytes, at, next)) {
            if (++garbled > kGarbledInARow)
                return {Verdict::Refuted, at};
            at = next;
            continue;
        }
        if (next == n || length_at(bytes, next, expected) > 0)
            return {Verdict::Trusted, at, false, next < n};
        known = true;
        at = next;
    }
}

// The garbled message at `from` is as long as the link expects there, or, where the first reply of
// a command is still to come, as long as the replies after it (that reply was lost): the earlier
// trusted start of the two, once the other walk can no longer trust a start before it, nor is
// still open while the start found has no byte behind it yet.
Walk expected_walk(const QByteArray& bytes, qsizetype from, const Expected& expected)
{
    const int here = expected.at(from);
    const Walk walk = expected_walk(bytes, from, expected, here);
    if (expected.then == here)
        return walk;
    const Walk other = expected_walk(bytes, from, expected, expected.then);
    for (const auto& [a, b] : {std::pair{walk, other}, std::pair{other, walk}}) {
        if (a.verdict != Verdict::Trusted || (b.verdict == Verdict::Trusted && b.at < a.at))
            continue;
        if (b.verdict == Verdict::Open && (b.at < a.at || !a.seen_next))
            return {Verdict::Open, b.at};
        return a;
    }
    if (walk.verdict == Verdict::Open || other.verdict == Verdict::Open)
        return {Verdict::Open, std::min(walk.verdict == Verdict::Open ? walk.at : other.at,
                                         other.verdict == Verdict::Open ? other.at : walk.at)};
    return walk;
}

// Whole messages with expected codes one behind the other from `at`; `quiet`: the line went
// quiet, so whole messages up to the last byte are as many as will come.
Verdict chain_at(const QByteArray& bytes, qsizetype at, const Expected& expected, bool quiet = false)
{
    const qsizetype n = bytes.size();
    for (int k = 0; k < kTrustedChain; ++k) {
        if (at >= n)
            return quiet ? Verdict::Trusted : Verdict::Open;
        const int length = k == 0 ? start_length(bytes, at, expected) : length_at(bytes, at, expected);
        if (length == 0 || expected.end_followed(bytes, at, at + length))
            return Verdict::Refuted;
        at += length;
        if (at > n)
            return Verdict::Open;
    }
    return Verdict::Trusted;
}

// A whole readiness answer at `at` with nothing behind it but the starts of further answers, one
// for each of the other queries that went out at most.
bool answer_at(const QByteArray& bytes, qsizetype at, int queries)
{
    const qsizetype n = bytes.size();
    if (!answer_code_at(bytes, at) || at + kAnswerLength > n || n > at + qsizetype(queries) * kAnswerLength)
        return false;
    for (qsizetype next = at + kAnswerLength; next < n; next += kAnswerLength) {
        if (!answer_code_at(bytes, next))
            return false;
    }
    return true;
}

// A readiness code inside the answer at `at` whose own answer is still on its way: the answer may
// yet turn out to start there.
bool answer_code_inside(const QByteArray& bytes, qsizetype at)
{
    for (qsizetype inside = at + 1; inside < at + kAnswerLength; ++inside) {
        if (answer_code_at(bytes, inside) && inside + kAnswerLength > bytes.size())
            return true;
    }
    return false;
}

// Whether the bytes read in step from the first one are whole messages with known codes, up to
// the last byte.
bool in_step_to_end(const QByteArray& bytes, const Expected& expected)
{
    qsizetype at = 0;
    while (at < bytes.size()) {
        const int length = length_at(bytes, at, expected);
        if (length == 0)
            return false;
        at += length;
    }
    return at == bytes.size();
}

}  // namespace

void ReplyFraming::restart()
{
    searching_ = false;
    told_ = false;
    answer_from_ = 0;
    queries_ = 0;
}

void ReplyFraming::query_written(int waiting, int queries)
{
    // An answer to an earlier query may still come: the bytes since the first one count.
    if (queries <= 1)
        answer_from_ = waiting;
    queries_ = std::max(1, queries);
}

FrameCut ReplyFraming::message(int length)
{
    told_ = false;
    return {FrameCut::Kind::Message, length};
}

FrameCut ReplyFraming::garbled(int length)
{
    const FrameCut cut{told_ ? FrameCut::Kind::Skip : FrameCut::Kind::Garbled, length};
    told_ = true;
    return cut;
}

FrameCut ReplyFraming::settle(const QByteArray& waiting, int threshold)
{
    settling_ = true;
    const FrameCut made = cut(waiting, threshold);
    settling_ = false;
    return made;
}

bool ReplyFraming::holding(const QByteArray& waiting, int threshold)
{
    const bool searching = searching_;
    const bool told = told_;
    settling_ = true;
    const FrameCut made = next_cut(waiting, threshold);
    settling_ = false;
    searching_ = searching;
    told_ = told;
    return made.kind != FrameCut::Kind::Wait;
}

FrameCut ReplyFraming::cut(const QByteArray& waiting, int threshold)
{
    const FrameCut made = next_cut(waiting, threshold);
    if (made.kind != FrameCut::Kind::Wait)
        answer_from_ = std::max(0, answer_from_ - made.length);
    return made;
}

FrameCut ReplyFraming::next_cut(const QByteArray& waiting, int threshold)
{
    const int first = std::max(1, threshold);
    const Expected expected{first, after_first_reply_ > 0 ? after_first_reply_ : first, conversation_,
                            answer_awaited()};
    const bool was_searching = searching_;
    const bool was_told = told_;
    const FrameCut cut = searching_ ? search(waiting, 0, expected) : in_step(waiting, expected);
    if (!answer_awaited() || (cut.kind == FrameCut::Kind::Message && answer_code_at(waiting, 0)))
        return cut;
    // The answer ends what the instrument sends: where one ends the bytes, the stream goes on
    // there, unless the bytes are cut before it or read in step to their end; nothing is cut
    // across the start of an answer still on its way. Bytes that were waiting when the first
    // readiness query went out hold no answer.
    const bool cut_made = cut.kind != FrameCut::Kind::Wait;
    for (qsizetype at = std::max(1, answer_from_); at < waiting.size(); ++at) {
        if (!answer_code_at(waiting, at))
            continue;
        if (cut_made && cut.length <= at)
            return cut;
        const bool on_its_way = at + kAnswerLength > waiting.size();
        if (on_its_way && !cut_made)
            return cut;
        if (!on_its_way && !answer_at(waiting, at, queries_))
            continue;
        if (!on_its_way && in_step_to_end(waiting, expected))
            return cut;
        searching_ = was_searching;
        told_ = was_told;
        if (on_its_way || answer_code_inside(waiting, at))
            return {};
        searching_ = false;
        return garbled(int(at));
    }
    return cut;
}

FrameCut ReplyFraming::in_step(const QByteArray& waiting, const Expected& expected)
{
    const int length = length_at(waiting, 0, expected);
    if (length == 0)
        return garbled_first(waiting, expected);
    const qsizetype n = waiting.size();
    if (n < length)
        return {};
    // A message of another length than the reply due first: that reply was lost, or this code is
    // another changed into it; what comes instead is trusted only with whole messages behind it.
    if (length != expected.first && !answer_code_at(waiting, 0)) {
        const Verdict chain = chain_at(waiting, 0, expected, settling_);
        if (chain == Verdict::Open)
            return {};
        if (chain == Verdict::Refuted) {
            searching_ = true;
            return search(waiting, 1, expected);
        }
    }
    // What comes before the answer waits for the byte behind it, and for the whole of an answer
    // that may begin inside it.
    if (answer_awaited() && !answer_code_at(waiting, 0) && !settling_) {
        if (n == length)
            return {};
        for (int at = std::max(1, answer_from_); at < length; ++at) {
            if (answer_code_at(waiting, at) && at + kAnswerLength > n)
                return {};
        }
    }
    // Nothing comes after a conversation's end: it is taken once the line is quiet behind it, and
    // a message the conversation still expects behind it shows it was another reply changed into it.
    const auto code = static_cast<unsigned char>(waiting[0]);
    if (conversation_.ends(code)) {
        if (n == length)
            return settling_ ? message(length) : FrameCut{};
        const auto behind = static_cast<unsigned char>(waiting[length]);
        if (behind != REPLY_READY && length_at(waiting, length, expected) > 0) {
            searching_ = true;
            return search(waiting, 1, expected);
        }
    }
    if (n == length)
        return message(length);
    if (length_at(waiting, length, expected) > 0)
        return message(length);
    return followed_by_garble(waiting, length, expected);
}

FrameCut ReplyFraming::garbled_first(const QByteArray& waiting, const Expected& expected)
{
    const Walk walk = expected_walk(waiting, 0, expected);
    if (walk.verdict == Verdict::Trusted)
        return garbled(int(walk.at));
    // Garbled messages of the expected length up to the last byte are dropped now: the next
    // command may expect another length.
    if (walk.verdict == Verdict::Open && walk.garbled_only && (walk.at == waiting.size() || settling_))
        return garbled(int(waiting.size()));
    if (walk.verdict == Verdict::Open)
        return {};
    searching_ = true;
    return search(waiting, 1, expected);
}

// A whole message in step, `length` bytes, with an unknown byte behind it.
FrameCut ReplyFraming::followed_by_garble(const QByteArray& waiting, int length, const Expected& expected)
{
    const Walk walk = expected_walk(waiting, length, expected);
    if (walk.verdict == Verdict::Trusted)
        return message(length);
    if (walk.verdict == Verdict::Open && !settling_)
        return {};
    // The message ran into the next one (a byte of it was lost) when a start lies inside it.
    for (int at = 1; at < length; ++at) {
        const Verdict start = chain_at(waiting, at, expected, settling_);
        if (start == Verdict::Trusted)
            return garbled(at);
        if (start == Verdict::Open)
            return {};
    }
    // The line went quiet: garbled messages of the expected length explain the bytes behind it.
    if (walk.verdict == Verdict::Open && !walk.garbled_only)
        return {};
    return message(length);
}

// No trusted start before `from`: the first trusted one is where the stream goes on. Bytes
// before a start still open are dropped now, since no start lies in them.
FrameCut ReplyFraming::search(const QByteArray& waiting, int from, const Expected& expected)
{
    for (qsizetype at = from; at < waiting.size(); ++at) {
        const Verdict start = chain_at(waiting, at, expected, settling_);
        if (start == Verdict::Refuted)
            continue;
        if (start == Verdict::Trusted)
            searching_ = false;
        if (at > 0)
            return garbled(int(at));
        return start == Verdict::Trusted ? in_step(waiting, expected) : FrameCut{};
    }
    return garbled(int(waiting.size()));
}

}  // namespace taviro

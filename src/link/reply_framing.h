#pragma once
// How the instrument's byte stream is cut into messages. The protocol has no start byte, length
// or checksum: a message is its reply code and that code's length, and a garbled or lost byte
// must cost the message it hit, not the messages after it.
//
// A code is known only where the conversation expects it (link/conversation): a reply code the
// instrument does not send at that point, like one no reply has, is no code here. A reading's
// high byte can be a reply code, so a stream read one byte off is garbled bytes, never a step.
//
// In step, a known first code is cut at its length at once; the message is looked at again only
// when the byte behind it is already here and is no code (below).
//
// An unknown first byte begins a garbled message, told once. It is taken to be as long as the
// link expects (the receive threshold; where a command's first reply is still to come, also as
// long as the replies after it): the next message starts there when its code is known and it is
// followed by a known code or by nothing yet; up to three garbled messages in a row are passed
// over so. Failing that, the stream is searched byte by byte, and a start is trusted only where
// three whole messages follow one another. Out of step only a code of a length the link expects
// starts a message, and nothing is handed over from bytes not yet trusted.
//
// A message in step followed by a byte that is no code is taken when garbled messages of the
// expected length explain that byte; otherwise, when a trusted start lies inside the message, it
// ran into the next one (a byte of it was lost) and is dropped. What waits only for bytes that
// may never come is settled once the line goes quiet: a message whose garbled tail garbled
// messages explain is taken, garbled bytes up to the last one are dropped, and a searched start
// followed by whole messages up to the last byte is trusted.
//
// While the link awaits the readiness answer, the answer ends what the instrument sends: a
// message waits for the byte behind it, and an answer that ends the bytes (followed at most by
// the answers to further queries), in bytes that came after the first query, is heard wherever it
// lies, unless the bytes read in step up to the last one.

#include "link/conversation.h"
#include "platform/serial_control.h"

namespace taviro {

class ReplyFraming final : public MessageFraming {
public:
    // `link_ready`: false while the link awaits the instrument's readiness answer.
    // `after_first_reply`: the threshold the first reply to the command that went out sets, while
    // nothing has come since; 0 otherwise.
    // `conversation`: what the instrument may send where the link stands.
    ReplyFraming(const bool& link_ready, const int& after_first_reply, const Conversation& conversation)
        : link_ready_(link_ready), after_first_reply_(after_first_reply), conversation_(conversation)
    {
    }

    FrameCut cut(const QByteArray& waiting, int threshold) override;
    FrameCut settle(const QByteArray& waiting, int threshold) override;
    bool holding(const QByteArray& waiting, int threshold) override;
    void restart() override;
    // A readiness query went out with `waiting` bytes not yet cut: its answer comes after them.
    // `queries`: the queries gone out since the link was restarted, this one included.
    void query_written(int waiting, int queries);

    // The lengths the link expects: of the first waiting message, and of those after it.
    struct Expected;

private:
    FrameCut next_cut(const QByteArray& waiting, int threshold);
    FrameCut in_step(const QByteArray& waiting, const Expected& expected);
    FrameCut garbled_first(const QByteArray& waiting, const Expected& expected);
    FrameCut followed_by_garble(const QByteArray& waiting, int length, const Expected& expected);
    FrameCut search(const QByteArray& waiting, int from, const Expected& expected);
    FrameCut message(int length);
    FrameCut garbled(int length);
    bool answer_awaited() const { return !link_ready_; }

    const bool& link_ready_;
    const int& after_first_reply_;
    const Conversation& conversation_;
    bool settling_ = false;   // the line went quiet: what waits on bytes behind it is decided
    bool searching_ = false;  // the first waiting byte is not yet trusted as a start
    bool told_ = false;       // the garbled stretch under way was handed over once
    int answer_from_ = 0;     // where in the waiting bytes an answer to a query may start
    int queries_ = 0;         // answers that may be on their way
};

}  // namespace taviro

#pragma once
// How the instrument's byte stream is cut into messages. The protocol has no start byte, length
// or checksum: a message is its reply code and that code's length, and the conversation
// (link/conversation) says which codes may come where the link stands. The rules:
//
// 1. A message starts with a code the conversation expects there.
// 2. It is taken when the byte behind it agrees: a code the conversation expects after it; or a
//    byte it could not have expected before the message either, the first of a damaged message
//    (as long as a reply due there, or a byte short) behind which a message starts and agrees; or
//    nothing, once the line is quiet. A message whose last byte is a code that may follow it has
//    no such second chance: it may have lost a byte and taken in the next one's code. Where the
//    byte behind ends the conversation (a scan's end, a readiness answer), or the command's first
//    reply is due and the message is not it, the message behind must be taken by these rules too.
// 3. Bytes that start no message taken are damaged: the stream goes on behind a damaged message of
//    a length due there where a message starts and is taken, else at the first later byte where
//    one does. A damaged stretch is told once.
// 4. Once the line has been quiet longer than a serial adapter holds bytes back, a message with
//    nothing behind it is taken and damaged bytes are dropped; a message in step still missing
//    bytes waits for them, as a pause within it cannot be told from a lost byte until more come.
//
// A verdict waits while the bytes it needs have not come, so it is the same however the line cuts
// the bytes into reads.

#include "link/conversation.h"
#include "platform/serial_control.h"

namespace taviro {

class ReplyFraming final : public MessageFraming {
public:
    // `conversation`: what the instrument may send where the link stands; the link moves it on
    // with every message and damaged stretch handed over.
    explicit ReplyFraming(const Conversation& conversation) : conversation_(conversation) {}

    FrameCut cut(const QByteArray& waiting, int threshold) override;
    FrameCut settle(const QByteArray& waiting, int threshold) override;
    void restart() override;

private:
    FrameCut next_cut(const QByteArray& waiting, bool quiet);
    // Rule 3 from `from`: the first byte where a message starts and agrees.
    FrameCut search(const QByteArray& waiting, int from, bool quiet);
    FrameCut message(int length);
    FrameCut damaged(int length);

    const Conversation& conversation_;
    bool searching_ = false;  // the damaged stretch under way has not found its end yet
    bool told_ = false;       // the damaged stretch under way was handed over once
};

}  // namespace taviro

#pragma once
// How the instrument's byte stream is cut into messages. The protocol has no start byte, length
// or checksum: a message is its reply code and that code's length, and the conversation
// (link/conversation) says which codes may come where the link stands. The rules:
//
// 1. A message starts with a code the conversation expects there.
// 2. It is taken when the byte behind it agrees: a code the conversation expects after it, or
//    the first byte of a damaged message (as long as a reply due there, or a byte short) behind
//    which a message starts by rule 1 with an agreeing byte behind it; or nothing, once the line
//    is quiet.
// 3. Bytes that start no message taken by rule 2 are damaged: the stream goes on after a damaged
//    message of a length due there where a message starts and agrees, else at the first later
//    byte where one does. A damaged stretch is told once.
// 4. Once the line has been quiet longer than a serial adapter holds bytes back, nothing of what
//    waits is still on its way: a message with nothing behind it is taken, the rest is damaged.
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

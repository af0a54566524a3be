#pragma once
// How the instrument's byte stream is cut into messages. The protocol has no start byte, length
// or checksum: a message is its reply code and that code's length, and the conversation
// (link/conversation) says which codes may come where the link stands. The rules, each one
// function of reply_framing.cpp:
//
// 1. starts(): a message starts with a code the conversation expects there.
// 2. taken(): it is taken when the byte behind it agrees, that is
//    - agrees(): a code the conversation expects after it; where that byte ends the conversation
//      (a scan's end, a readiness answer), or the command's first reply is due and the message
//      is not it (an unsure start), only with the message behind it taken too, or cut short on a
//      quiet line, as a sender may stall in a message (follower_check()); an unsure start waits
//      for that message's rest instead;
//    - explained_by_damage(): or a byte it could not have expected before the message either,
//      the first of a damaged message behind which a message is taken (rule 3); not behind a
//      message with the lost-byte sign (lost_byte_sign(): its last byte is a code that may follow
//      it, so it may have lost a byte and taken in the next one's code), an unsure start, or a
//      message itself found behind damage;
//    - or nothing, once the line is quiet (rule 4).
// 3. resumes_behind_damage(): bytes that start no message taken are damaged. The stream goes on
//    behind a damaged message of a length due there (a changed code keeps its reply's length, a
//    lost byte makes it one shorter) where a message is taken: the first length not ruled out
//    decides, waiting while its bytes are still to come. Else search() goes on at the first
//    later byte where a message is taken. A damaged stretch is told once, with the messages it
//    stands for: one per damaged message cut, one per five bytes the search passed over.
// 4. On a quiet line (no byte for longer than a serial adapter holds bytes back) a message with
//    nothing behind it is taken, unless it has the lost-byte sign; damaged bytes are dropped, and
//    the next byte to come starts in step; a message in step still missing bytes waits for them,
//    as a pause within it cannot be told from a lost byte until more come (one the search found
//    is more likely the damage's own last bytes, and is dropped with it).
//
// A verdict waits while the bytes it needs have not come, so it is the same however the line cuts
// the bytes into reads. Where the line falls quiet is no cut but part of what rules 2 and 4 read:
// a quiet line next to damaged bytes can change a verdict (the README lists what that costs).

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
    // A damaged stretch the search passed over whole ends when the line goes quiet.
    bool waits_for_quiet() const override { return stretch_.searching; }
    void went_quiet() override { stretch_.searching = false; }

    // A damaged stretch the search passed over stands for one message per this many bytes: a
    // six-byte reply that lost a byte.
    static constexpr int kDamagedMessageBytes = 5;

private:
    FrameCut next_cut(const QByteArray& waiting, bool quiet);
    FrameCut search(const QByteArray& waiting, qsizetype from, bool quiet);
    FrameCut message(int length);
    // `bytes` cut as damage: one damaged message, or what the search passed over.
    FrameCut damaged_message(int bytes);
    FrameCut passed_over(int bytes);
    FrameCut damage(int bytes, int messages);
    // The messages the search has not yet told of when it passes over `bytes` more.
    int messages_passed_over(qsizetype bytes) const;

    const Conversation& conversation_;
    // The damaged stretch under way.
    struct Stretch {
        bool told = false;       // handed over once already
        bool searching = false;  // its end is still to be found
        int passed = 0;          // bytes the search passed over
        int passed_told = 0;     // the messages they stood for, handed over
    } stretch_;
};

}  // namespace taviro

#pragma once
// What the instrument may send at each point of a conversation, after the table of replies each
// command is answered with. The protocol has no checksum, and a reading's high byte can itself be
// a reply code: the framing trusts only a code the conversation expects where it stands, so a
// one-byte start or a dark value read out of a shifted stream of readings is a garble, never a
// message that starts a step.

#include <bitset>
#include <cstdint>

namespace taviro {

class Conversation {
public:
    using Codes = std::bitset<256>;

    // Nothing is known of what the instrument is doing (the port was just opened): every known
    // code is trusted until the first command goes out.
    void restart();
    Conversation() { restart(); }
    // A command went out (any but the readiness query): its replies are expected from here, and
    // before its first reply also what was still on the line of the one before.
    void command_written(int16_t command);
    // A readiness query went out: its answer is expected until the next command is answered.
    void query_written();
    // A message was taken. True when it shows that the command's first reply was lost or came
    // garbled while the replies after it follow: the step that reply starts is taken as given.
    bool taken(uint8_t code);
    // Bytes were cut as a garbled message.
    void garbled();

    // Whether a message may start with `code` here; `answer_awaited`: a readiness query is out;
    // `later`: behind the first waiting message, where the conversation may have moved on.
    bool expects(uint8_t code, bool answer_awaited, bool later = false) const;
    // Whether a message with `code` ends the conversation here (a scan's end, the zero search's
    // result): nothing more comes after it until the next command.
    bool ends(uint8_t code) const;
    // The command in force (0 before the first one).
    int16_t command() const { return command_; }

private:
    // Any: nothing known yet. First: the command's first reply is due. Moving: its replies before
    // the one that settles it. Unsure: a garble where that reply was due. Settled: readings or
    // points. Ended: nothing more comes.
    enum class Phase { Any, First, Moving, Unsure, Settled, Ended };
    Codes codes_in(Phase phase) const;
    void update_expected();

    Phase phase_ = Phase::Any;
    int16_t command_ = 0;
    Codes tail_;           // what the conversation before still had on the line
    bool replied_ = false; // the command's first reply, or a reply after it, was taken
    int cuts_ = 0;         // messages and garbled stretches cut since the command
    int answers_owed_ = 0; // readiness queries not yet answered
    Codes expected_;       // codes_in(phase_), kept as the conversation moves
    Codes later_;          // what may come behind the first waiting message
};

}  // namespace taviro

#pragma once
// What the instrument may send at each point of a conversation, after the table of replies each
// command is answered with: its first reply, the drive's position while it moves, the reply that
// settles it, then readings or exactly the points it asked for, then its end. The protocol has no
// checksum, and a reading's high byte can itself be a reply code: the framing trusts only a code
// the conversation expects where it stands.
//
// A conversation is a small value: the framing looks ahead by copying it (after(),
// after_damaged()).

#include <bitset>
#include <cstdint>

namespace taviro {

class Conversation {
public:
    using Codes = std::bitset<256>;

    // Nothing is known of what the instrument is doing (the port was just opened): every known
    // code is trusted until the first command goes out.
    void restart() { *this = Conversation(); }
    // A command went out (any but the readiness query): its replies are expected from here, and
    // before its first reply also what was still on the line of the one before. `points`: the
    // points or values it asks for (0: readings without end, or none); `target_nm`: where it
    // sends the drive first (-1: nowhere).
    void command_written(int16_t command, int points, int target_nm = -1);
    // A readiness query went out: its answer is expected, and stops what the instrument was doing.
    void query_written();

    // What happened with a message or a damaged one.
    struct Step {
        // The command's first reply was lost or came damaged while the replies after it follow:
        // the step that reply starts is taken as given.
        bool missed_first = false;
        // A damaged message stood where the conversation's end was due (a scan's end after all its
        // points, the zero search's result): that end is taken as given.
        bool damaged_scan_end = false;
        // The message moved the step on: its command's first reply, a position nearer the target,
        // the reply that settles the drive, a point or value still due, a reading the step
        // counts, the end, a readiness answer owed. Nothing damaged moves it on.
        bool moved_on = false;
    };
    // A message was taken; `position` is its wavelength when it is a drive position (119).
    Step taken(uint8_t code, int position = -1);
    // Damaged bytes were cut that stand for `messages` messages, as the framing counts them.
    Step damaged(int messages);

    // Whether a message may start with `code` here.
    bool expects(uint8_t code) const;
    // The lengths a damaged message may have here: a code changed keeps its reply's length, a
    // byte lost makes it one shorter. `first` (when not 0) and one less first (`short_first`: one
    // less before it), then the longest. Up to four, ended by 0.
    struct Lengths {
        int at[5] = {};
    };
    Lengths damaged_lengths(int first = 0, bool short_first = false) const;

    // Where the conversation stands once a message with `code` is taken, or `messages` damaged
    // ones are cut.
    Conversation after(uint8_t code) const;
    Conversation after_damaged(int messages) const;

    // The command's first reply is still to come.
    bool first_due() const { return phase_ == Phase::First; }
    // Readings come, one after another, until the next command.
    bool readings_flow() const;
    bool is_first_reply(uint8_t code) const;
    // Nothing more comes until the next command (or a readiness answer owed).
    bool ended() const { return phase_ == Phase::Ended; }
    // The step the last command or readiness query started is over: every answer owed came, and
    // the conversation ended or brought a step's readings (STEP_READINGS) after the drive settled.
    bool step_done() const;
    // The step was given up: nothing the instrument sends is expected until the next command.
    void abandon();
    // The drive has not yet settled where the command sent it.
    bool drive_moving() const { return phase_ == Phase::First || phase_ == Phase::Moving || phase_ == Phase::Unsure; }
    // Where the command in force sends the drive first; -1: nowhere.
    int target_nm() const { return target_nm_; }
    // The zero-position search runs: its start came, its result is still due.
    bool awaits_search_result() const;
    // A damaged message was cut since the command went out, and no whole stream of readings
    // has been taken since.
    bool was_damaged() const { return damaged_; }
    // The command in force (0 before the first one).
    int16_t command() const { return command_; }

private:
    // Any: nothing known yet. First: the command's first reply is due. Moving: the drive's
    // position until the reply that settles it. Unsure: a damaged message where that reply was
    // due. Settled: readings or points, then the end. Ended: nothing more comes.
    enum class Phase { Any, First, Moving, Unsure, Settled, Ended };
    Codes expected_set() const;
    // The first reply came (or was missed): the phase that follows it.
    void after_first();
    void settle(int points_taken);
    void point_taken();
    // A position of the drive: whether it is nearer the target than any before it.
    bool nearer(int position);
    // One damaged message where the conversation stands; `step` hears of an end it stood for.
    void damaged_message(Step* step);

    Phase phase_ = Phase::Any;
    int16_t command_ = 0;
    Codes tail_;            // what the conversation before may still have on the line
    bool replied_ = false;  // the command's first reply, or a reply after it, was taken
    int cuts_ = 0;          // messages and damaged ones since the command
    int answers_owed_ = 0;  // readiness queries not yet answered
    int stale_answers_ = 0; // of them, queries before the command
    int points_ = 0;        // points the command asks for; 0: readings without end
    int due_ = 0;           // of them still to come, once settled
    int readings_ = 0;      // readings taken since the drive settled
    int target_nm_ = -1;    // where the command sends the drive first
    int nearest_nm_ = 0;    // the nearest to it the drive has reported since the command
    bool damaged_ = false;
};

}  // namespace taviro

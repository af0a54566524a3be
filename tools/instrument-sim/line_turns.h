#pragma once
// The turns of the simulator program on its pseudo-terminal: the instrument on the real clock,
// its reply bytes written in parts of random length, and how long the program may sleep between
// turns, so it wakes for a byte that is due, a command or output still waiting, not every
// millisecond.

#include "instrument.h"

#include <QByteArray>
#include <random>

namespace taviro::sim {

class LineTurns {
public:
    // Nobody may be reading the line: beyond this much waiting output the oldest is lost.
    static constexpr int max_waiting = 64 * 1024;

    // Same seed, same split points for the same bytes.
    LineTurns(Instrument& instrument, unsigned seed);

    // Moves the instrument's clock on by `elapsed_ms` and adds the bytes now due to the output.
    void advance(double elapsed_ms);
    // What to write this turn: a random part of the waiting output, so that reads see messages
    // cut and joined; empty when nothing waits. The rest goes on a later turn.
    QByteArray part();
    // `written` bytes of the last part went out; fewer than asked: the line is full.
    void wrote(qsizetype written);

    // The line took less than it was given: the next turn waits until it can take more.
    bool blocked() const { return blocked_; }
    // Milliseconds to sleep before the next turn: 1 while output waits, else until the next byte
    // is due (the first whole millisecond at or after it); -1 when no byte is due at all, or the
    // line is blocked.
    int sleep_ms() const;

private:
    Instrument& instrument_;
    std::mt19937 random_;
    QByteArray waiting_;
    int part_length_ = 0;
    bool blocked_ = false;
};

}  // namespace taviro::sim

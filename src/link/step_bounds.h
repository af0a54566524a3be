#pragma once
// How long a step the link waits on may take, from the write of its command (or readiness query)
// to the reply that ends it. A step past its bound ends as one whose replies came damaged:
// messages that arrive but never move it on (positions past any honest move, readings where none
// are due) do not hold it.

#include <cstdint>

namespace taviro {

// No byte from the instrument for this long while it is awaited: the wait ends, off-line.
inline constexpr int NO_ANSWER_MS = 10000;

// The margin every step's bound has over its honest time: the longest any reply may be late, and
// a second more, so that a line that falls silent during a step is told as silence first.
inline constexpr int STEP_MARGIN_MS = NO_ANSWER_MS + 1000;

// Readings a step awaits once the drive has settled: the ten a mean takes (a Read's, a zero's).
inline constexpr int STEP_READINGS = 10;

// The longest the instrument honestly takes over the step `command` starts (CMD_READY_QUERY for
// the readiness query), `points` the points or values it asks for (protocol points_asked()).
double step_honest_ms(int16_t command, int points);

// step_honest_ms() and the margin, in whole milliseconds.
int step_bound_ms(int16_t command, int points);

}  // namespace taviro

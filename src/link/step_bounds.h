#pragma once
// How long the link lets the instrument go without moving the step under way on. A step ends only
// when it stops moving on: the clock counts from the last message that moved it on (a point at
// its next place, a dark value, the gain table, a position nearer the target, the move's end, a
// reading the step counts), never from the command's write, so an instrument at its own pace is
// never cut short. Messages that never move it on do not renew it.

namespace taviro {

// Nothing moved the step on for this long (with nothing under way: no byte of the instrument's
// reading): the wait ends, told as silence or, where bytes kept coming, as damaged replies.
inline constexpr int NO_ANSWER_MS = 10000;

// The zero-position search, between its start reply and its result, is the drive's search over
// its whole range at its own speed, during which the instrument sends nothing. The protocol gives
// it no time; a slow drive may take tens of seconds over that range, so it is allowed a minute.
inline constexpr int ZERO_SEARCH_MS = 60000;

// Readings a step awaits once the drive has settled: the ten a mean takes (a Read's, a zero's).
inline constexpr int STEP_READINGS = 10;

}  // namespace taviro

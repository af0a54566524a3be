#pragma once
// What the program says of a lost line, as the tests expect it word for word, and the times it
// tells the operator it allows, as the operator reads them (not taken from the program's code,
// so a bound changed there fails the tests).

#include <QString>

namespace taviro::test {

// The silence's box: the instrument stopped answering while it was awaited.
inline const QString kNoAnswer = QStringLiteral("The instrument does not answer. Please check the connection.");
// The line fell quiet in the middle of a reply: a byte lost, or the line cut.
inline const QString kReplyCutShort = QStringLiteral(
    "The instrument's last reply stopped short: it was damaged on the line, or the line was cut. Please check the "
    "connection and repeat the step.");
// What both say, as a line pulled out at any moment may give either.
inline const QString kLineLost = QStringLiteral("Please check the connection");
// The instrument answered, but what was awaited came damaged.
inline const QString kRepliesDamaged = QStringLiteral("The instrument's replies were damaged. Please repeat the step.");

// A zero whose reply never came.
inline const QString kNotConfirmed = QStringLiteral("Zero failed: the instrument did not confirm the Zero");

// A step that the instrument has not moved on for ten seconds ends.
inline constexpr int kStillMs = 10000;
// The zero-position search is allowed a minute between its start and its result.
inline constexpr int kZeroSearchMs = 60000;

}  // namespace taviro::test

#pragma once
// What the program says of a lost line, as the tests expect it word for word.

#include <QString>

namespace taviro::test {

// The silence's box: the instrument stopped answering while it was awaited.
inline const QString kNoAnswer = QStringLiteral("The instrument does not answer. Please check the connection.");

}  // namespace taviro::test

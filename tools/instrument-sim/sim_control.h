#pragma once
// Control lines that change a running simulator: the same words on the control FIFO and here.

#include <QString>

namespace taviro::sim {

class Instrument;

// Applies one line: "sample NAME", "lamp X", "drift COUNTS", "zero-search fail|ok", "standard K", "silent",
// "resume". Returns false, changing nothing, for a line it does not understand.
bool apply_control(Instrument& instrument, const QString& line);

}  // namespace taviro::sim

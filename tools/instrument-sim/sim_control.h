#pragma once
// Control lines that change a running simulator: the same words on the control FIFO and here.

#include <QString>

namespace taviro::sim {

class Instrument;

// Applies one line: "sample NAME", "lamp X", "drift COUNTS", "zero-search fail|ok",
// "gain-table bad|ok", "standard K", "silent", "resume", "lose CODE" and "garble CODE" (the next
// reply with that decimal code is lost, or comes with its code byte garbled). Returns false, changing nothing, for a line it does not understand.
bool apply_control(Instrument& instrument, const QString& line);

}  // namespace taviro::sim

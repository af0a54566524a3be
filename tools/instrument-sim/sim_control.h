#pragma once
// Control lines that change a running simulator: the same words on the control FIFO and here.

#include <QString>

namespace taviro::sim {

class Instrument;

// Applies one line: "sample NAME", "lamp X", "drift COUNTS", "zero-search fail|ok",
// "gain-table bad|ok", "standard K", "silent", "resume", and faults on the next reply with a
// decimal code: "lose CODE" (it is not sent), "garble CODE" (its code byte arrives as 0xEE),
// "garble CODE BYTE" (its code byte arrives as the decimal BYTE), "lose-byte CODE OFFSET" (its
// byte at OFFSET, 0 being the code, is not sent; the offset must lie within that reply),
// "pause CODE OFFSET MS [N]" (the Nth next one stops after OFFSET bytes for MS ms). The pace:
// "point-ms MS", "speed-paced on|off", "move-ms-per-nm X", "zero-search-ms MS",
// "range-end on|off".
// Returns false, changing nothing, for a line it does not understand.
bool apply_control(Instrument& instrument, const QString& line);

}  // namespace taviro::sim

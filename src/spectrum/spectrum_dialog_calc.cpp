// Widget-free rules of the spectrum parameter dialog: the wavelength clamps.

#include "spectrum_dialog_calc.h"

#include <algorithm>

namespace taviro {

// Clamps the box just left to its limits, then pulls it back to stay 2 nm from the other box,
// which moves only when a limit leaves no room.
ScanRange leave_start_box(double start, double stop)
{
    double s = std::clamp(start, kScanLowest, kScanHighest - kScanMinWidth);
    // Start 500 against stop 450 becomes 448; against stop 331 the result is 330 and 332.
    if (s > stop - kScanMinWidth)
        s = std::max(stop - kScanMinWidth, kScanLowest);
    return {s, std::max(stop, s + kScanMinWidth)};
}

ScanRange leave_stop_box(double start, double stop)
{
    double e = std::clamp(stop, kScanLowest + kScanMinWidth, kScanHighest);
    if (e < start + kScanMinWidth)
        e = std::min(start + kScanMinWidth, kScanHighest);
    return {std::min(start, e - kScanMinWidth), e};
}

}  // namespace taviro

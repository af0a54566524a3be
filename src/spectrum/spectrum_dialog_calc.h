#pragma once
// Widget-free rules of the spectrum parameter dialog: the wavelength clamps. The value limits are
// the chart's (chart/value_limits.h).

namespace taviro {

// The scan's start stays at 330 nm or more, so its first point (start - 10) stays on the
// 320..1110 nm grid, and the stop stays 2 nm or more above the start, at most 1100 nm.
inline constexpr double kScanLowest = 330;
inline constexpr double kScanHighest = 1100;
inline constexpr double kScanMinWidth = 2;

struct ScanRange {
    double start = 0;
    double stop = 0;
};

// The focus left the start box: the start is clamped, and where the stop box then lies less
// than 2 nm above it the stop box follows.
ScanRange leave_start_box(double start, double stop);
// The focus left the stop box: the stop is clamped, and where the start box then lies less
// than 2 nm below it the start box follows.
ScanRange leave_stop_box(double start, double stop);

}  // namespace taviro

#pragma once
// Widget-free rules of the spectrum parameter dialog: wavelength and limit clamps, span check.

#include <QString>
#include <cstdint>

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

// A low or high limit after the focus left its box, in the measure mode's range
// (ABS -0.3..3.0, %T 0..120); another mode leaves the value as it is.
double clamp_limit(int16_t mode, double value);
// The limit's text in the mode's format ("0.000" ABS, "0.00" %T).
QString limit_text(int16_t mode, double value);

// The message for a Y span below the mode's minimum (0.001 ABS, 0.01 %T); empty when it passes
// or the mode has no minimum.
QString span_error(int16_t mode, double low, double high);

}  // namespace taviro

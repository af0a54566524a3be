#pragma once
// The value limits of a chart by measure mode, as the parameter and zoom dialogs take them:
// ABS -0.3..3.0 in "0.000", %T 0..120 in "0.00", and the least span between low and high.

#include <QString>
#include <cstdint>

namespace taviro {

// A low or high limit after the focus left its box, in the measure mode's range
// (ABS -0.3..3.0, %T 0..120); another mode leaves the value as it is.
double clamp_limit(int16_t mode, double value);
// True when the box keeps `value` as it is: inside the mode's range, in single precision as the
// box holds it; any value under another mode.
bool limit_in_range(int16_t mode, double value);
// The limit's text in the mode's format ("0.000" ABS, "0.00" %T).
QString limit_text(int16_t mode, double value);

// True when a chart can draw low..high: both ends and the span are numbers, and the span is small
// enough that the charts' single-precision row scale (span x 280 rows) stays one.
bool range_drawable(double low, double high);

// The refusal of a chart range, the one rule of every dialog that takes a low and a high value
// (spectrum, kinetics, both time scans, zoom) and of the batches that store one, by measure mode:
// "High vaule - low value must >=0.01!" for %T, "...>=0.001!" for ABS. A range too narrow (the
// difference in double precision with no tolerance, so 1.001 over 1.000 is refused) or not
// drawable is refused. Empty when the range passes or the mode has no check.
QString range_refusal(int16_t mode, double low, double high);

}  // namespace taviro

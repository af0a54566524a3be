#pragma once
// What the two time scans hand the shared chart windows: their zoom axes (time in seconds) and
// the fixed-span scan's curve set.

#include "chart/curve_visibility_calc.h"
#include "chart/zoom_dialog_calc.h"

namespace taviro {

struct SharedState;

// Fixed span: the shown time (within 0..span_time, 1 s apart, in tenths) and values, limited
// by the measure mode.
ZoomAxes timescan_zoom_axes(SharedState& state);
// Fixed interval: the values only; the time boxes stay at 0 and the value boxes as typed.
ZoomAxes timescan2_zoom_axes(SharedState& state);
// The curve visibility window over the fixed-span scan's stored curves (`curve_data`).
CurveVisibility timescan_curve_visibility(SharedState& state);

}  // namespace taviro

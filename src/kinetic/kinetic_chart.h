#pragma once
// What kinetics hands the shared zoom dialog: its axes (the values only, always ABS).

#include "chart/zoom_dialog_calc.h"

namespace taviro {

struct SharedState;

// The time boxes stay at 0 and grey; the ABS values are limited to -0.3..3.0.
ZoomAxes kinetic_zoom_axes(SharedState& state);

}  // namespace taviro

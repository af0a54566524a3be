#pragma once
// The spectrum's filters of the active curve in `spectra`: smoothing in place and the
// derivatives. The convolution itself is the chart's (chart/curve_filters.h).

#include "chart/curve_filters.h"

namespace taviro {

struct SharedState;

// Smooths the active curve in `spectra` over the columns the scan range covers; the rest of
// the row, the baseline row 0 and the measured copy stay. False (nothing changed) without an
// active curve or when a smoothed value would not be a finite number.
bool Smooth9Point(SharedState& state);
bool Smooth17Point(SharedState& state);

// The derivative of the active curve into `derivative_data` (all 791 columns rewritten).
// False (nothing changed) without an active curve.
bool Derivate17Point1st(const SharedState& state, GridRow& derivative_data);
bool Derivate17Point2nd(const SharedState& state, GridRow& derivative_data);
bool Derivate17Point3rd(const SharedState& state, GridRow& derivative_data);
bool Derivate17Point4th(const SharedState& state, GridRow& derivative_data);

}  // namespace taviro

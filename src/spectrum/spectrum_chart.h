#pragma once
// What the spectrum hands the shared chart windows: its zoom axes (wavelength in whole nm) and
// its curve set.

#include "chart/curve_visibility_calc.h"
#include "chart/zoom_dialog_calc.h"

namespace taviro {

struct SharedState;

// The zoom dialog over the displayed wavelengths (within the scan's, 2 nm apart) and values.
ZoomAxes spectrum_zoom_axes(SharedState& state);
// The curve visibility window over the stored spectra (rows 1..20 of `spectra`).
CurveVisibility spectrum_curve_visibility(SharedState& state);

}  // namespace taviro

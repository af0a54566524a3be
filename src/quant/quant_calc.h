#pragma once
// The standard curve steps on the quantitation record: the fit of a fit type, the axis ranges
// and the calibration plot, as the result window runs them after the last standard and when a
// run is prepared.

#include "curve_limits.h"

#include <cstdint>

namespace taviro {

class DrawingSurface;
class TextTableModel;
struct QuantState;
struct SharedState;

// The fit of fit_type (1..4) over standards 0 to standard_count - 1; the through-zero types
// first write the origin into entry standard_count of both arrays. Success stores ka, kb, kc and
// r_squared; a refusal shows "Invalid input!" (unless `tell_refusal` is false) and leaves them as
// they were.
bool quant_fit(QuantState& q, int16_t fit_type, bool tell_refusal = true);

// The "Invalid input!" warning of a refused fit.
void show_invalid_input();

// A sample is read only against a valid curve: while samples are read without one, the warning
// "There is no valid standard curve. Please check the standards!" and false. Both assays' Read
// asks it before anything is sent.
bool curve_for_samples(bool reading_standards, bool curve_valid);

PlotAxes quant_axes(const QuantState& q);

// calcu_conc_limite: the axis ranges from the standards table's rows 1 to standard_count
// (standard types 0 and 1) or from the known factors over the current ABS axis (type 2).
void calcu_conc_limite(QuantState& q, const TextTableModel& fgdData, int16_t flag_fit_type);

// draw_1op (straight line, fit types 1 and 2) and draw_2op (second order, 3 and 4): the chart
// frame, the curve and, unless the dialog's "Known factor" option is selected, the standards.
void draw_1op(SharedState& state, DrawingSurface& picQuant, bool known_factor_option);
void draw_2op(SharedState& state, DrawingSurface& picQuant, bool known_factor_option);

}  // namespace taviro

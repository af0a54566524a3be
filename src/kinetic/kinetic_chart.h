#pragma once
// The kinetics chart: what it hands the shared zoom dialog, and the trace, sampled points, fit
// line and fit text drawn on a surface in chart units (plot area x 60..340, rows 20..300).

#include "chart/zoom_dialog_calc.h"

namespace taviro {

class DrawingSurface;
struct KineticState;
struct SharedState;

// The time boxes stay at 0 and grey; the ABS values are limited to -0.3..3.0.
ZoomAxes kinetic_zoom_axes(SharedState& state);

// Time after the end of the delay at chart x (not rounded to a column).
double kinetic_time_at_x(const KineticState& k, double x);

// The trace segment from point n - 1 to point n (1..280), light red; nothing for point 0.
void draw_trace_segment(SharedState& state, DrawingSurface& pic, int n);
// All 280 segments of the trace.
void draw_trace(SharedState& state, DrawingSurface& pic);
// A blue square around each of the peak_row_count sampled points of peak_rows.
void draw_sampled_marks(const SharedState& state, DrawingSurface& pic);
// The fit line over fit_data's points 35 to 246, magenta.
void draw_fit_line(SharedState& state, DrawingSurface& pic);
// The fit's result text under the plot frame, with its Deltas.
void draw_fit_text(const KineticState& k, DrawingSurface& pic);

}  // namespace taviro

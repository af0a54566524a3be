#pragma once
// The spectrum graph of the report, its preview and the graph quick print: axes frames, stored
// curves, numbered marks and the derivative curve. Positions in report units times `tpp` (the
// report unit in twips); plot box x 100..380, y 240..520; derivative box y 580..720.

#include <array>
#include <cstdint>

namespace taviro {

class DrawingSurface;
class ReportFrame;
struct SharedState;

// The main graph's box, ticks, y title and labels (by measure mode), x labels and
// "Wavelength(nm)", at 8 points. Writes axis_label_offset and axis_label_value.
void draw_spectrum_graph_frame(SharedState& state, ReportFrame& frame);
// The derivative graph's name, box, ticks and labels (only while a derivative is shown).
void draw_spectrum_derivative_frame(SharedState& state, ReportFrame& frame);

// Every visible stored curve resampled onto the 281 chart columns. Writes display_span,
// column_step, plot_column and plot_curve (afterwards the active curve's columns, unlimited, or
// zeros). The same drawing serves paper and preview (report_draw_curve is this on the picture).
void print_draw_curve(SharedState& state, DrawingSurface& prt, int16_t tpp);
// The selected track (and derivative track), peak and valley marks, numbered per kind.
void print_draw_mark(const SharedState& state, DrawingSurface& prt, int16_t tpp);
// The window's derivative columns (0: no value) in the derivative box. `warned` is the
// once-only "Divide by zero" flag of the mapping.
void print_draw_curve_d(SharedState& state, DrawingSurface& prt, int16_t tpp,
                        const std::array<double, 281>& derivative_plot, bool& warned);

}  // namespace taviro

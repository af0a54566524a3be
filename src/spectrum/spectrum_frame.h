#pragma once
// The spectrum's empty chart: wavelength axis, ABS or %T axis, the window's picture, scroll bars
// and cross-hair laid out again.

namespace taviro {

class ChartFrameControls;
class DrawingSurface;
struct SharedState;

// Also returns the chart to the plain curves (derivative_order 0).
void draw_spectrum_frame(SharedState& state, DrawingSurface& pic, ChartFrameControls* controls);

}  // namespace taviro

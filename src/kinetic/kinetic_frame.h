#pragma once
// The kinetics' empty chart: absorbance axis, the rate window between grey bands, its two time labels.

namespace taviro {

class ChartFrameControls;
class DrawingSurface;
struct SharedState;

void draw_kinetic_frame(SharedState& state, DrawingSurface& pic, ChartFrameControls* controls);

}  // namespace taviro

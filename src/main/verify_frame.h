#pragma once
// The bandwidth verification's empty chart: fixed axes of relative intensity over the offset
// from the line.

namespace taviro {

class ChartFrameControls;
class DrawingSurface;
struct SharedState;

void draw_verify_frame(SharedState& state, DrawingSurface& pic, ChartFrameControls* controls);

}  // namespace taviro

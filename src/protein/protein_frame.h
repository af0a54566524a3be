#pragma once
// The protein assay's empty chart: the calibration chart over its record, the picture at its fixed size.

namespace taviro {

class ChartFrameControls;
class DrawingSurface;
struct SharedState;

void draw_protein_frame(SharedState& state, DrawingSurface& pic, ChartFrameControls* controls);

}  // namespace taviro

#pragma once
// The time scans' empty charts: time axis, ABS or %T axis and the read-out caption. The fixed
// span labels its whole display range, the fixed interval the page on show.

namespace taviro {

class ChartFrameControls;
class DrawingSurface;
struct SharedState;

void draw_timescan_frame(SharedState& state, DrawingSurface& pic, ChartFrameControls* controls);
void draw_timescan2_frame(SharedState& state, DrawingSurface& pic, ChartFrameControls* controls);

}  // namespace taviro

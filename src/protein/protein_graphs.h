#pragma once
// The protein graphs on the result window's picture, in chart units (x to the right, y down):
// the standard curve above (plot box 59..341 x 20..300, framed by draw_chart_frame) and the
// difference panel below (59..341 x 400..540), with the standards' replicate and mean points.

#include <cstdint>

class QColor;

namespace taviro {

class DrawingSurface;
class TextTableModel;
struct ProteinState;
struct SharedState;

// Height of the whole picture, both graphs, in twips.
inline constexpr int kProteinPictureHeight = 9280;
inline constexpr int kProteinPictureWidth = 5600;

// The difference panel's frame, fill, zero line and ticks.
void DiffDrawOutline(DrawingSurface& pic);

// The difference panel with its caption "(Diff)", its six difference labels, the six
// concentration labels and the concentration caption; no data.
void draw_diff_panel(DrawingSurface& pic, const ProteinState& p);

// y of a difference in the panel: 540 - 140 * (d - diff_axis_min) / span, limited to 400..540;
// an empty span or a value that is not a number gives 540.
int16_t diff_to_y(double d, const ProteinState& p);

// draw_1op / draw_2op after the frames: the curve in 280 steps up the ABS axis (the part left
// of the plot along x = 59 in black for first order and in the plot's fill for second order,
// the part right of it along x = 340 in white), then every standard row 1..standard_row_count
// as a 5 x 5 square on the curve and in the difference panel: "Avg" rows in curve_colors(0),
// replicates in blue. A row whose ABS or Diff cell is empty gets no point in that graph. An
// empty axis span pins the points to the bottom or left edge with the one-time warning.
void draw_protein_curve(SharedState& state, DrawingSurface& pic, const TextTableModel& fgdData,
                        bool second_order, bool& span_warned);

}  // namespace taviro

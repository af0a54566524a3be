#pragma once
// Curve palette, value-to-row scaling of charts and report graphs, the empty plot box.
// Chart units are pixels: plot area columns 60..340, rows 20..300, rows growing downwards.

#include <QColor>
#include <cstdint>

namespace taviro {

struct SharedState;
class DrawingSurface;

// Fills curve_colors[0..19]; entry 20 stays 0 (black).
void init_colors(SharedState& state);

// A curve_colors entry (0x00BBGGRR) as a colour.
QColor color_from_rgb(int32_t rgb);
// Colour of curve or track k (1..20); black outside.
QColor curve_color(const SharedState& state, int k);

// Screen row 20..300 of now_value with hi_v at row 20 and lo_v at row 300. The value is clamped
// to the range; an empty range gives row 300 and a "Divide by zero" warning once per run of
// such calls.
int32_t GetPixelY(SharedState& state, double now_value, double hi_v, double lo_v);

// The same on a report graph: rows 240..520, its own once-only warning.
double PrtGetPixelY(SharedState& state, double now_value, double hi_v, double lo_v);

// Clears the surface and draws the plot box with 41 ticks on each axis.
void draw_plot_box(DrawingSurface& pic);

// Prints a lower-case lambda (kind 3) or a capital Delta (kind 4) at the current position.
void print_greek(DrawingSurface& pic, int16_t kind);

}  // namespace taviro

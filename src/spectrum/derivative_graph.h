#pragma once
// The derivative pane under the spectrum chart: value-to-row mappings, frame, labels, curve.
// Pane plot area in chart units: x 60..340, y 350..490; on the report rows 580..720.

#include "chart/curve_filters.h"

#include <QString>
#include <array>

namespace taviro {

class DrawingSurface;
struct SharedState;
struct SpectrumState;

// The derivative view's own arrays and warning flags (variables of the spectrum window).
struct DerivativePane {
    GridRow derivative_data{};                 // per nm, column i = 320 + i nm
    std::array<double, 281> derivative_plot{};  // per chart column
    bool pixel_y_warned = false;
    bool prt_pixel_y_warned = false;
};

// Pane row 350..490 of a value; hi_v = lo_v gives 490 with a "Divide by zero" warning the
// first time in a row (flag `warned`, the mapping's own).
int DerivateGetPixelY(bool& warned, double now_value, double hi_v, double lo_v);
// The same on the printed or previewed report: rows 580..720, its own flag.
int PrtDerivateGetPixelY(bool& warned, double now_value, double hi_v, double lo_v);

// Frame, fill and ticks of the pane.
void DerivateDrawOutline(DrawingSurface& pic);

// derivative_max and derivative_min from `data` over the scan parameters' wavelengths, with a
// minimum span and 1 % margins.
void derivative_range(SpectrumState& s, const GridRow& data);

// Outline, title, value and wavelength labels and the axis title. Returns the first read-out's
// caption ("WL=...Data=..."), empty for a measure mode other than 0 and 1.
QString draw_derivative_labels(SharedState& state, DrawingSurface& pic);

// The pane's curve over the displayed range: fills derivative_plot and draws its segments
// (none starts at an exact 0); plot_column ends at the end of the chart.
void draw_derivative_curve(SharedState& state, DrawingSurface& pic, DerivativePane& pane);

}  // namespace taviro

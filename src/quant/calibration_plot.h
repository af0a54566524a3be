#pragma once
// The calibration plot's mapping of values to picture units and its curve and standards, drawn
// on any surface in chart units: plot area x 60..340, y 20..300, y growing downwards.

#include "curve_limits.h"

#include <QColor>
#include <cstdint>
#include <span>

namespace taviro {

class DrawingSurface;
struct CurveFit;

// x of a concentration: 59 + round(280 * (c - conc_axis_min) / span), limited to lo..hi.
// Computed in double and limited before rounding (halves to even); where 280 x (c - min)
// overflows the division comes first; an empty span or a value that is not a number gives lo.
int16_t conc_to_x(double c, const PlotAxes& axes, int lo, int hi);
// y of an absorbance: 300 - round(280 * (a - low_value) / span), limited to 20..300; an empty
// span or a value that is not a number gives 300, the bottom.
int16_t abs_to_y(double a, const PlotAxes& axes);

// True when either axis span is 0. The first such drawing shows "Divide by zero. The data may
// be wrong!" and sets `warned`; a later drawing with open spans clears it.
bool empty_span_warning(const PlotAxes& axes, bool& warned);

// The plot's fill colour, the curve's colour along x = 59 unless told otherwise.
inline const QColor kCalibrationPlotFill{255, 255, 224};

// The model from the bottom to the top of the ABS axis in 281 rows (y 301 down to 21), each
// step a segment from the row below: red, or along x = 59 in `left_edge` or along x = 340 in
// white where the model lies beyond the concentration axis.
void draw_calibration_curve(DrawingSurface& pic, const PlotAxes& axes, const CurveFit& fit,
                            bool second_order, const QColor& left_edge = kCalibrationPlotFill);

// Each standard (conc[k], abs[k]) as a blue 5 x 5 outline square held inside the plot, its
// centre's x limited to left..340.
void draw_standard_squares(DrawingSurface& pic, const PlotAxes& axes, std::span<const double> conc,
                           std::span<const double> abs, int left);

}  // namespace taviro

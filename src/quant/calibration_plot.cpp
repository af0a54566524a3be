// Value-to-picture mapping, calibration curve and standards.

#include "calibration_plot.h"

#include "standard_curve.h"

#include "core/format.h"
#include "platform/drawing_surface.h"
#include "platform/prompts.h"

#include <algorithm>
#include <cmath>

namespace taviro {

namespace {

// Turns concentrations and absorbances into chart positions and draws the calibration curve and
// the standards with them. conc_to_x and abs_to_y share scaled_offset, which limits a value before
// rounding, so even huge or undefined results land on a valid position. The curve and the squares
// both go through these mappings and hold no state; the warning flag of empty_span_warning belongs
// to its caller.
const QColor kCurveColor(255, 0, 0);
const QColor kStandardColor(0, 0, 255);
const QColor kWhite(255, 255, 255);

// 280 * (v - from) / span limited to lo..hi and rounded; lo when it cannot be computed.
int32_t scaled_offset(double v, double from, double span, double lo, double hi)
{
    if (span == 0)
        return round_to_long(lo);
    const double columns = 280 * (v - from);
    // Beyond the double range the product says nothing of where v lies: divide first there.
    const double t = std::isinf(columns) && std::isfinite(v - from) ? (v - from) / span * 280 : columns / span;
    // Not a number must be caught here, since std::clamp would pass it on to the rounding.
    if (std::isnan(t))
        return round_to_long(lo);
    return round_to_long(std::clamp(t, lo, hi));
}

}  // namespace

// The limits are moved by 59 to match the offset. Half the span gives 59 + 140 = 199 and the axis
// maximum 339, so 340 is reached only by values beyond the axis.
int16_t conc_to_x(double c, const PlotAxes& axes, int lo, int hi)
{
    const double span = axes.conc_axis_max - axes.conc_axis_min;
    return int16_t(59 + scaled_offset(c, axes.conc_axis_min, span, lo - 59, hi - 59));
}

int16_t abs_to_y(double a, const PlotAxes& axes)
{
    const double span = axes.high_value - axes.low_value;
    return int16_t(300 - scaled_offset(a, axes.low_value, span, 0, 280));
}

bool empty_span_warning(const PlotAxes& axes, bool& warned)
{
    const bool empty = axes.conc_axis_max - axes.conc_axis_min == 0 || axes.high_value - axes.low_value == 0;
    if (!empty) {
        warned = false;
        return false;
    }
    if (!warned) {
        prompts().message(QStringLiteral("Divide by zero. The data may be wrong!"), QStringLiteral("Warning"),
                          PromptIcon::Critical);
        warned = true;
    }
    return true;
}

void draw_calibration_curve(DrawingSurface& pic, const PlotAxes& axes, const CurveFit& fit,
                            bool second_order, const QColor& left_edge)
{
    const double step = (axes.high_value - axes.low_value) / 280;
    int prev_x = 0;
    for (int i = 0; i <= 280; ++i) {
        const double a = axes.low_value + i * step;
        // The model gives concentration from absorbance, so each row has exactly one x, even for a
        // second-order curve.
        const double c = second_order ? fit.ka * a * a + fit.kb * a + fit.kc : fit.ka * a + fit.kb;
        const int x = conc_to_x(c, axes, 59, 340);
        if (i >= 1) {
            // Only a segment with both ends on the same limit loses the red; one that enters or
            // leaves the plot keeps it.
            QColor color = kCurveColor;
            if (prev_x == 59 && x == 59)
                color = left_edge;
            else if (prev_x == 340 && x == 340)
                color = kWhite;
            // The first segment runs from y 301 to 300, the last from 22 to 21.
            pic.line(prev_x, 302 - i, x, 301 - i, color);
        }
        prev_x = x;
    }
}

void draw_standard_squares(DrawingSurface& pic, const PlotAxes& axes, std::span<const double> conc,
                           std::span<const double> abs, int left)
{
    const std::size_t n = std::min(conc.size(), abs.size());
    for (std::size_t k = 0; k < n; ++k) {
        const int x = conc_to_x(conc[k], axes, left, 340);
        const int y = abs_to_y(abs[k], axes);
        pic.box(x - 2, y - 2, x + 2, y + 2, kStandardColor);
    }
}

}  // namespace taviro

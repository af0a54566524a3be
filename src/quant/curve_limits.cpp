// Axis ranges of the calibration plot.

#include "curve_limits.h"

#include "standard_curve.h"

#include "platform/text_table_model.h"

#include "core/format.h"

#include <cmath>

namespace taviro {

namespace {

// Works out the axis ranges of the calibration plot, either from the standards table or from known
// factors sampled over the ABS axis. Both ways end in span_rule, which widens a range such as 5 to
// 5 into 5 to 5.1, so the plot has a span to divide by. known_factors_drawable runs the second way
// on a trial copy of the axes and asks whether the result can be plotted.
void span_rule(PlotAxes& axes)
{
    if (axes.conc_axis_max - axes.conc_axis_min <= 0.1)
        axes.conc_axis_max = axes.conc_axis_max + 0.1;
}

}  // namespace

PlotAxes axes_from_standards(const TextTableModel& table, int row_count)
{
    // The ranges start at 0 and only widen, which keeps 0 on both axes.
    PlotAxes axes;
    for (int r = 1; r <= row_count; ++r) {
        const double c = val(table.text(r, 1));
        const double a = val(table.text(r, 2));
        if (c > axes.conc_axis_max)
            axes.conc_axis_max = c;
        if (c < axes.conc_axis_min)
            axes.conc_axis_min = c;
        if (a > axes.high_value)
            axes.high_value = a;
        if (a < axes.low_value)
            axes.low_value = a;
    }
    // A top of 2 becomes 2.2 and a bottom of -0.1 becomes -0.11, while 0 stays 0. The
    // concentration minimum gets no margin.
    axes.high_value = axes.high_value + axes.high_value * 0.1;
    axes.low_value = axes.low_value + axes.low_value * 0.1;
    axes.conc_axis_max = axes.conc_axis_max + axes.conc_axis_max * 0.1;
    span_rule(axes);
    return axes;
}

void conc_range_from_factors(PlotAxes& axes, int fit_type, double ka, double kb, double kc)
{
    const double step = (axes.high_value - axes.low_value) / 280;
    const bool first_order = fit_type == 1 || fit_type == 2;
    const bool second_order = fit_type == 3 || fit_type == 4;
    if (first_order || second_order) {
        // The start is the curve at ABS 0; the steps begin one step above low_value.
        const double start = first_order ? kb : kc;
        axes.conc_axis_min = start;
        axes.conc_axis_max = start;
        // With an ABS axis of 0 to 2.8 the step is 0.01 and j = 280 lands on 2.8. A turning point
        // of a second-order curve is met only as closely as the steps allow.
        for (int j = 1; j <= 280; ++j) {
            const double a = axes.low_value + j * step;
            const double c = first_order ? ka * a + kb : ka * a * a + kb * a + kc;
            if (c > axes.conc_axis_max)
                axes.conc_axis_max = c;
            if (c < axes.conc_axis_min)
                axes.conc_axis_min = c;
        }
    }
    span_rule(axes);
}

bool conc_axis_spreadable(const PlotAxes& axes)
{
    // The product is tested, not the span: a span of 1e306 is finite, but 280 times it overflows a
    // double.
    return std::isfinite((axes.conc_axis_max - axes.conc_axis_min) * 280);
}

bool known_factors_drawable(double low, double high, int fit_type, const CurveFit& fit)
{
    if (!curve_finite_for_readings(fit_type, fit))
        return false;
    PlotAxes axes{low, high, 0, 0};
    conc_range_from_factors(axes, fit_type, fit.ka, fit.kb, fit.kc);
    return conc_axis_spreadable(axes);
}

}  // namespace taviro

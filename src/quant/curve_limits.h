#pragma once
// The ranges of the calibration plot's two axes: from the standards as the table shows them,
// or, for known factors, from the curve over the current ABS axis.

namespace taviro {

class TextTableModel;
struct CurveFit;

// ABS axis bottom to top, concentration axis left to right.
struct PlotAxes {
    double low_value = 0;
    double high_value = 0;
    double conc_axis_min = 0;
    double conc_axis_max = 0;
};

// Rows 1 to row_count of a standards table (column 1 "Conc.", column 2 "ABS", read as the
// numbers their texts show). Both axes include 0; high, low and the concentration top grow by a
// tenth of themselves; a concentration span of 0.1 or less grows by 0.1.
PlotAxes axes_from_standards(const TextTableModel& table, int row_count);

// Known factors: the smallest and largest concentration of the model of fit_type (1..4) at the
// value at ABS 0 and at 280 steps up to high_value; the ABS axis stays. Another fit type keeps
// the previous concentration range. Then the 0.1 span rule.
void conc_range_from_factors(PlotAxes& axes, int fit_type, double ka, double kb, double kc);

// True when the plot can spread the concentration axis over its 280 columns: 280 x its span is
// a number.
bool conc_axis_spreadable(const PlotAxes& axes);

// The rule OK, "Clear data" and a batch load share for known factors of fit_type over the ABS
// axis low..high, so that what they take the plot draws: every reading gives a finite
// concentration (curve_finite_for_readings) and the concentration axis they give is spreadable.
bool known_factors_drawable(double low, double high, int fit_type, const CurveFit& fit);

}  // namespace taviro

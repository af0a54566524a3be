// Fit, calculated columns, axis ranges and equation of the protein standard curve.

#include "protein_curve.h"

#include "quant/curve_limits.h"
#include "quant/equation_display.h"
#include "quant/quant_calc.h"
#include "quant/standard_curve.h"
#include "platform/text_table_model.h"

#include "core/format.h"
#include "core/protein_state.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace taviro {

namespace {

// Fits concentration as a function of absorbance and carries the result into the record, the
// standards table and the graph axes. protein_fit stores the coefficients first, then computes the
// table's columns from them. calcu_conc_limite reads the differences back from that table, so it
// must follow a successful fit, and the drawing code takes its ranges from the record it fills.
const QString kTableFormat = QStringLiteral("#0.000");

// A value that is not a number shows as an empty cell, never as "NaN" or "Infinity".
QString cell_text(double v)
{
    return std::isfinite(v) ? format_number(v, kTableFormat) : QString();
}

// Reads the coefficients from the record, so they must be stored before the call. Column 3 is the
// curve at the row's absorbance, and column 4 is that value minus the nominal concentration in
// column 1.
void fill_calculated_columns(const ProteinState& p, TextTableModel& fgdData, int fit_type)
{
    const CurveFit fit{p.ka, p.kb, p.kc, p.r_squared};
    // Row 0 is outside the data, so the last usable row is rows() - 1.
    const int rows = std::min<int>(p.standard_row_count, fgdData.rows() - 1);
    for (int r = 1; r <= rows; ++r) {
        const double cal = calculated_conc(fit_type, fit, val(fgdData.text(r, 2)));
        fgdData.set_text(r, 3, cell_text(cal));
        fgdData.set_text(r, 4, cell_text(cal - val(fgdData.text(r, 1))));
    }

    const int R = p.standard_replicates;
    if (R < 3)
        return;
    const int n = std::clamp<int>(p.standard_count, 0, 20);
    std::vector<double> c(std::size_t(R), 0.0);
    for (int s = 1; s <= n; ++s) {
        // With 3 replicates, standard 2 has its replicates in rows 5 to 7 and its average, which
        // gets the "%CV", in row 8.
        const int first = (s - 1) * (R + 1) + 1;
        for (int j = 0; j < R; ++j)
            c[std::size_t(j)] = val(fgdData.text(first + j, 3));
        const double cv = percent_cv(c, p.standard_conc[std::size_t(s - 1)]);
        const QString text = cell_text(cv);
        fgdData.set_text(s * (R + 1), 5, text.isEmpty() ? text : text + QLatin1Char('%'));
    }
}

}  // namespace

// Ka is the slope in the linear types but the factor of the square in the quadratic ones. For type
// 4 with Ka 2, Kb 10, Kc 1 and A 0.5 the result is 5 + 0.5 + 1 = 6.5.
double calculated_conc(int fit_type, const CurveFit& fit, double A)
{
    switch (fit_type) {
    case FIT_LINEAR_ZERO: return A * fit.ka;
    case FIT_LINEAR: return A * fit.ka + fit.kb;
    case FIT_QUADRATIC_ZERO: return A * fit.kb + A * (A * fit.ka);
    case FIT_QUADRATIC: return A * fit.kb + A * (A * fit.ka) + fit.kc;
    default: return 0;
    }
}

// Deviations are taken from the given centre, not from the mean of the values: 9, 10 and 12 about
// 10 give a sum of 5, a deviation of sqrt(5 / 2) = 1.581 and a result of 15.8.
double percent_cv(std::span<const double> values, double centre)
{
    if (centre == 0 || values.size() < 2)
        return 0;
    double sum = 0;
    for (double v : values)
        sum += (v - centre) * (v - centre);
    const double sd = std::sqrt(sum / double(values.size() - 1));
    return 100 * sd / centre;
}

bool protein_fit(ProteinState& p, TextTableModel& fgdData, int16_t fit_type)
{
    const std::size_t n = std::size_t(std::clamp<int>(p.standard_count, 0, 20));
    // The origin goes into entry n, just past the first n entries handed to the fit, so it does
    // not count as a measured standard there.
    if (fit_through_zero(fit_type)) {
        p.standard_conc[n] = 0;
        p.standard_abs[n] = 0;
    }
    const auto fit = fit_standard_curve(fit_type, std::span(p.standard_abs).first(n),
                                        std::span(p.standard_conc).first(n));
    if (!fit) {
        p.curve_valid = false;
        show_invalid_input();
        return false;
    }
    p.curve_valid = true;
    p.ka = fit->ka;
    p.kb = fit->kb;
    p.kc = fit->kc;
    p.r_squared = fit->r_squared;
    fill_calculated_columns(p, fgdData, fit_type);
    return true;
}

void calcu_conc_limite(ProteinState& p, const TextTableModel& fgdData, int16_t /*flag_fit_type*/)
{
    const PlotAxes axes = axes_from_standards(fgdData, p.standard_row_count);
    p.low_value = axes.low_value;
    p.high_value = axes.high_value;
    p.conc_axis_min = axes.conc_axis_min;
    p.conc_axis_max = axes.conc_axis_max;

    double top = 0;
    for (int r = 1; r <= p.standard_row_count; ++r)
        top = std::max(top, std::fabs(val(fgdData.text(r, 4))));
    top = top + top * 0.1;
    // Perfect agreement would leave an empty axis, and diff_to_y would put the points on the
    // bottom edge; with 0.001 a zero difference lands on the centre line.
    if (top == 0)
        top = 0.001;
    p.diff_axis_max = top;
    p.diff_axis_min = -top;
}

void show_protein_equation(DrawingSurface& picProtein, const ProteinState& p, int16_t flag_fit_type)
{
    show_equation(picProtein, flag_fit_type, CurveFit{p.ka, p.kb, p.kc, p.r_squared}, CoefficientLines::Shared);
}

}  // namespace taviro

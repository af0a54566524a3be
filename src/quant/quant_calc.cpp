// The standard curve steps on QuantState.

#include "quant_calc.h"

#include "calibration_plot.h"
#include "standard_curve.h"

#include "core/chart_frame.h"
#include "core/shared_state.h"
#include "platform/prompts.h"

#include <algorithm>
#include <span>

namespace taviro {

namespace {

// Runs the curve steps on the shared quantitation record: quant_fit stores the factors,
// calcu_conc_limite derives the axis ranges, and draw_1op or draw_2op plots the result. The plot
// reads factors and axes from the record, so both must be up to date before it is drawn. The frame
// is drawn first, then the curve, then the standards' squares on top; with known factors the
// squares are left out.
void draw_op(SharedState& state, DrawingSurface& pic, bool second_order, bool known_factor_option)
{
    draw_chart_frame(state, pic, nullptr);
    const QuantState& q = state.quant_state;
    const PlotAxes axes = quant_axes(q);
    empty_span_warning(axes, state.pixel_y_warned);
    draw_calibration_curve(pic, axes, CurveFit{q.ka, q.kb, q.kc, q.r_squared}, second_order);
    if (known_factor_option)
        return;
    const std::size_t n = std::size_t(std::clamp<int>(q.standard_count, 0, 20));
    draw_standard_squares(pic, axes, std::span(q.standard_conc).first(n), std::span(q.standard_abs).first(n),
                          second_order ? 59 : 60);
}

}  // namespace

void show_invalid_input()
{
    prompts().message(QStringLiteral("Invalid input!"), QStringLiteral("Warning"), PromptIcon::Critical);
}

// While standards are being read no curve is needed yet, so that case passes without a prompt.
bool curve_for_samples(bool reading_standards, bool curve_valid)
{
    if (reading_standards || curve_valid)
        return true;
    prompts().message(QStringLiteral("There is no valid standard curve. Please check the standards!"),
                      QStringLiteral("Warning"), PromptIcon::Critical);
    return false;
}

bool quant_fit(QuantState& q, int16_t fit_type, bool tell_refusal)
{
    const std::size_t n = std::size_t(std::clamp<int>(q.standard_count, 0, 20));
    // The origin goes behind the last standard, for 5 standards into index 5. It is not part of
    // the spans given to the fit, which cover entries 0 to n - 1, and it is written even if the
    // fit is then refused.
    if (fit_through_zero(fit_type)) {
        q.standard_conc[n] = 0;
        q.standard_abs[n] = 0;
    }
    const auto fit = fit_standard_curve(fit_type, std::span(q.standard_abs).first(n),
                                        std::span(q.standard_conc).first(n));
    // Returns before any factor is assigned, so the previous factors and R squared survive a
    // refusal.
    if (!fit) {
        if (tell_refusal)
            show_invalid_input();
        return false;
    }
    q.ka = fit->ka;
    q.kb = fit->kb;
    q.kc = fit->kc;
    q.r_squared = fit->r_squared;
    return true;
}

PlotAxes quant_axes(const QuantState& q)
{
    return PlotAxes{q.low_value, q.high_value, q.conc_axis_min, q.conc_axis_max};
}

void calcu_conc_limite(QuantState& q, const TextTableModel& fgdData, int16_t flag_fit_type)
{
    PlotAxes axes;
    if (q.standard_type == 0 || q.standard_type == 1) {
        axes = axes_from_standards(fgdData, q.standard_count);
    } else {
        // Starts from the record's axes because the factors need an ABS range to give
        // concentrations; the table is not read here.
        axes = quant_axes(q);
        conc_range_from_factors(axes, flag_fit_type, q.ka, q.kb, q.kc);
    }
    q.low_value = axes.low_value;
    q.high_value = axes.high_value;
    q.conc_axis_min = axes.conc_axis_min;
    q.conc_axis_max = axes.conc_axis_max;
}

void draw_1op(SharedState& state, DrawingSurface& picQuant, bool known_factor_option)
{
    draw_op(state, picQuant, false, known_factor_option);
}

void draw_2op(SharedState& state, DrawingSurface& picQuant, bool known_factor_option)
{
    draw_op(state, picQuant, true, known_factor_option);
}

}  // namespace taviro

// Curve arithmetic into a new stored curve.

#include "curve_arithmetic.h"

#include "core/format.h"
#include "core/shared_state.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace taviro {
namespace {

constexpr int kMaxCurves = 20;

// A constant rounded to three decimals, as the "0.000" formatting of the box did.
std::optional<double> constant(const QString& text)
{
    double v = 0;
    if (!parse_number(text, &v) || !std::isfinite(v))
        return std::nullopt;
    return val(format_number(v, "0.000"));
}

std::optional<int> curve_number(const QString& text, int count)
{
    double v = 0;
    if (!parse_number(text, &v) || v != std::floor(v) || v < 1 || v > count)
        return std::nullopt;
    return int(v);
}

bool known_operator(const QString& op)
{
    return op == "+" || op == "-" || op == "*";
}

double apply(const QString& op, double a, double b)
{
    if (op == "+")
        return a + b;
    if (op == "-")
        return a - b;
    return a * b;
}

}  // namespace

ArithmeticOutcome combine_curves(SharedState& state, const ArithmeticInput& in)
{
    SpectrumState& s = state.spectrum_state;
    const int count = std::clamp<int>(s.curve_count, 0, kMaxCurves);
    if (count >= kMaxCurves)
        return {0, "20 curves are stored already. There is no room for a new curve!"};
    const std::optional<int> a = curve_number(in.curve_a, count);
    const std::optional<int> b = curve_number(in.curve_b, count);
    if (!a || !b) {
        return {0, count == 0 ? QString("There is no stored curve!")
                              : "Select a scan number from 1 to " + QString::number(count) + "!"};
    }
    const std::optional<double> k1 = constant(in.k1);
    const std::optional<double> k2 = constant(in.k2);
    const std::optional<double> k3 = constant(in.k3);
    if (!k1 || !k2 || !k3)
        return {0, "Invalid number!"};
    if (!known_operator(in.op1) || !known_operator(in.op2))
        return {0, "Invalid symbol!"};

    const int n = count + 1;
    const int first = std::max(s.scan_start - kGridFirstNm, 0);
    const int last = std::min(s.scan_stop - kGridFirstNm, kGridPoints - 1);
    // The new row may hold stale values from an earlier store: outside the scan it must read 0.
    std::array<double, kGridPoints> row{};
    for (int j = first; j <= last; ++j) {
        const double va = *k1 * state.spectra[*a][j];
        const double vb = *k2 * state.spectra[*b][j];
        const double r = apply(in.op1, va, vb);
        row[j] = in.op2 == "-" ? r - *k3 : apply(in.op2, *k3, r);
        // A value beyond the double range would be stored as no number and never load back.
        if (!std::isfinite(row[j]))
            return {0, "The result is too large!"};
    }
    state.spectra[n] = row;
    s.curve_count = static_cast<int16_t>(n);
    s.active_curve = static_cast<int16_t>(n - 1);
    s.curve_state[n] = 2;
    return {static_cast<int16_t>(n), {}};
}

}  // namespace taviro

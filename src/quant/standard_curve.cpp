// Least-squares fits of the standard curve, the sums and determinants written out term by term.

#include "standard_curve.h"

#include "core/reading_conversion.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace taviro {

namespace {

struct Point {
    double x;  // ABS
    double y;  // Conc
};

// Distinct absorbances each fit needs, counted without the origin; the through-zero types count
// only non-zero ones, since the origin supplies the zero.
int distinct_abs_needed(int fit_type)
{
    switch (fit_type) {
    case FIT_LINEAR_ZERO: return 1;
    case FIT_LINEAR: return 2;
    case FIT_QUADRATIC_ZERO: return 2;
    case FIT_QUADRATIC: return 3;
    default: return 0;
    }
}

// Exactly degenerate standards that rounding can hide from the sums: every concentration equal
// (0.1 three times gives a tiny non-zero SST) or too few distinct absorbances (equal keyed-in
// absorbances can leave a determinant of -3E-17 instead of 0).
bool exactly_degenerate(int fit_type, const std::vector<Point>& points, std::size_t standards)
{
    const bool all_conc_equal = std::all_of(points.begin(), points.end(),
                                            [&](const Point& p) { return p.y == points.front().y; });
    if (points.empty() || all_conc_equal)
        return true;
    std::vector<double> xs;
    for (std::size_t i = 0; i < standards; ++i) {
        const double x = points[i].x;
        if (fit_through_zero(fit_type) && x == 0)
            continue;
        if (std::find(xs.begin(), xs.end(), x) == xs.end())
            xs.push_back(x);
    }
    return int(xs.size()) < distinct_abs_needed(fit_type);
}

}  // namespace

bool fit_through_zero(int fit_type)
{
    return fit_type == FIT_LINEAR_ZERO || fit_type == FIT_QUADRATIC_ZERO;
}

bool fit_second_order(int fit_type)
{
    return fit_type == FIT_QUADRATIC_ZERO || fit_type == FIT_QUADRATIC;
}

int minimum_standards(int fit_type)
{
    switch (fit_type) {
    case FIT_LINEAR_ZERO: return 1;
    case FIT_LINEAR: return 2;
    case FIT_QUADRATIC_ZERO: return 2;
    case FIT_QUADRATIC: return 3;
    default: return 0;
    }
}

bool curve_finite_for_readings(int fit_type, const CurveFit& fit)
{
    // The sum of the terms' magnitudes at the largest absorbance bounds every concentration.
    const double a = std::max(std::fabs(kAbsorbanceMin), std::fabs(kAbsorbanceMax));
    double bound = 0;
    switch (fit_type) {
    case FIT_LINEAR_ZERO: bound = std::fabs(fit.ka) * a; break;
    case FIT_LINEAR: bound = std::fabs(fit.ka) * a + std::fabs(fit.kb); break;
    case FIT_QUADRATIC_ZERO: bound = std::fabs(fit.ka) * a * a + std::fabs(fit.kb) * a; break;
    case FIT_QUADRATIC: bound = std::fabs(fit.ka) * a * a + std::fabs(fit.kb) * a + std::fabs(fit.kc); break;
    default: return false;
    }
    // Half the range as a margin: a factor kept here is kept again from its 15-digit stored text.
    return bound <= std::numeric_limits<double>::max() / 2;
}

std::optional<CurveFit> fit_standard_curve(int fit_type, std::span<const double> abs,
                                           std::span<const double> conc, std::span<const bool> used)
{
    if (fit_type < FIT_LINEAR_ZERO || fit_type > FIT_QUADRATIC)
        return std::nullopt;

    std::vector<Point> points;
    const std::size_t n = std::min(abs.size(), conc.size());
    for (std::size_t i = 0; i < n; ++i)
        if (used.empty() || (i < used.size() && used[i]))
            points.push_back({abs[i], conc[i]});
    const std::size_t standards = points.size();
    if (fit_through_zero(fit_type))
        points.push_back({0.0, 0.0});
    if (exactly_degenerate(fit_type, points, standards))
        return std::nullopt;

    // One pass in index order; the powers are formed as (x * x) * x and so on.
    const double N = double(points.size());
    double Sx = 0, Sy = 0, Sxx = 0, Sxy = 0, Syy = 0, Sx3 = 0, Sx4 = 0, Sx2y = 0;
    for (const Point& p : points) {
        const double x = p.x;
        const double y = p.y;
        Sx += x;
        Sy += y;
        Sxx += x * x;
        Sxy += y * x;
        Syy += y * y;
        Sx3 += (x * x) * x;
        Sx4 += ((x * x) * x) * x;
        Sx2y += (x * x) * y;
    }
    double SST = 0;
    for (const Point& p : points)
        SST += (p.y - Sy / N) * (p.y - Sy / N);

    CurveFit f;
    double SSE = 0;
    switch (fit_type) {
    case FIT_LINEAR_ZERO: {
        if (Sxx == 0 || SST == 0)
            return std::nullopt;
        f.ka = Sxy / Sxx;
        SSE = Syy - f.ka * Sxy;
        break;
    }
    case FIT_LINEAR: {
        if (SST == 0)
            return std::nullopt;
        const double D = N * Sxx - Sx * Sx;
        if (D == 0)
            return std::nullopt;
        f.ka = (N * Sxy - Sx * Sy) / D;
        f.kb = (Sxx * Sy - Sx * Sxy) / D;
        SSE = Syy - f.kb * Sy - f.ka * Sxy;
        break;
    }
    case FIT_QUADRATIC_ZERO: {
        if (SST == 0)
            return std::nullopt;
        const double D = Sxx * Sx4 - Sx3 * Sx3;
        if (D == 0)
            return std::nullopt;
        f.ka = (Sxx * Sx2y - Sx3 * Sxy) / D;
        f.kb = (Sx4 * Sxy - Sx3 * Sx2y) / D;
        SSE = Syy - f.kb * Sxy - f.ka * Sx2y;
        break;
    }
    case FIT_QUADRATIC: {
        if (SST == 0)
            return std::nullopt;
        // Cramer's rule on the normal equations, three products added, then three subtracted.
        const double D = N * Sxx * Sx4 + 2 * Sx * Sxx * Sx3 - Sxx * Sxx * Sxx - Sx * Sx * Sx4 -
                         Sx3 * Sx3 * N;
        if (D == 0)
            return std::nullopt;
        f.ka = (N * Sxx * Sx2y + Sx * Sxx * Sxy + Sx * Sy * Sx3 - Sxx * Sxx * Sy - Sx * Sx * Sx2y -
                N * Sxy * Sx3) /
               D;
        f.kb = (N * Sxy * Sx4 + Sy * Sxx * Sx3 + Sx * Sxx * Sx2y - Sxx * Sxx * Sxy - Sx * Sy * Sx4 -
                N * Sx3 * Sx2y) /
               D;
        f.kc = (Sy * Sxx * Sx4 + Sx * Sx3 * Sx2y + Sxy * Sxx * Sx3 - Sxx * Sxx * Sx2y -
                Sx * Sxy * Sx4 - Sx3 * Sx3 * Sy) /
               D;
        SSE = Syy - f.kc * Sy - f.kb * Sxy - f.ka * Sx2y;
        break;
    }
    default:
        return std::nullopt;
    }
    // SSE is taken from the sums, not from the residuals.
    f.r_squared = 1 - SSE / SST;
    if (!std::isfinite(f.r_squared) || !curve_finite_for_readings(fit_type, f))
        return std::nullopt;
    return f;
}

}  // namespace taviro

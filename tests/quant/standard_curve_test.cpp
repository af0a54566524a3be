// The four fits on exact lines and parabolas, against an independent least-squares solution, and
// their refusals, the rounding-hidden ones included.

#include "quant/standard_curve.h"

#include <gtest/gtest.h>
#include <array>
#include <cmath>
#include <vector>

namespace taviro {
namespace {

// Expected coefficients follow the fit type: types 1 and 2 are conc = ka * abs + kb, types 3 and 4
// are conc = ka * abs² + kb * abs + kc. A coefficient the type does not use is listed as 0.
struct Exact {
    const char* what;
    int fit_type;
    std::vector<double> abs;
    std::vector<double> conc;
    double ka, kb, kc;
};

TEST(StandardCurve, ExactModelsComeBack)
{
    // Each conc list is computed from the coefficients beside it, so no scatter is left and R²
    // must come out as 1. For the first type 4 row, abs 0.2 gives -3 * 0.04 + 8 * 0.2 + 0.5 =
    // 1.98. A new row has to satisfy its own equation in the same way.
    const Exact cases[] = {
        {"fit 1, one standard", 1, {0.5}, {10}, 20, 0, 0},
        {"fit 1, a line through zero", 1, {0.1, 0.4, 0.9}, {0.25, 1, 2.25}, 2.5, 0, 0},
        {"fit 2, two standards", 2, {0.2, 0.8}, {3, 9}, 10, 1, 0},
        {"fit 2, five standards", 2, {0.1, 0.3, 0.5, 1.2, 2.0}, {0.95, 3.45, 5.95, 14.7, 24.7}, 12.5, -0.3, 0},
        {"fit 3, parabola through zero", 3, {0.5, 1.0, 1.5}, {2, 6, 12}, 4, 2, 0},
        {"fit 3, two standards", 3, {0.5, 1.0}, {1.5, 4}, 2, 2, 0},
        {"fit 4, three standards", 4, {0.2, 0.7, 1.3}, {1.98, 4.63, 5.83}, -3, 8, 0.5},
        {"fit 4, five standards", 4, {0.1, 0.4, 0.8, 1.6, 2.4}, {1.08, 1.68, 3.32, 9.48, 19.48}, 3, 0.5, 1},
    };
    for (const Exact& c : cases) {
        SCOPED_TRACE(c.what);
        const auto f = fit_standard_curve(c.fit_type, c.abs, c.conc);
        ASSERT_TRUE(f.has_value());
        EXPECT_NEAR(f->ka, c.ka, 1e-9);
        EXPECT_NEAR(f->kb, c.kb, 1e-9);
        EXPECT_NEAR(f->kc, c.kc, 1e-9);
        EXPECT_NEAR(f->r_squared, 1.0, 1e-9);
        // An unused coefficient has to be exactly 0, so these checks are stricter than the 1e-9
        // tolerance above.
        if (c.fit_type == 1) {
            EXPECT_EQ(f->kb, 0.0);
        }
        if (c.fit_type != 4) {
            EXPECT_EQ(f->kc, 0.0);
        }
    }
}

TEST(StandardCurve, ThroughZeroCountsTheOriginInTheMean)
{
    // SSE = 50 - 3 * 15 = 5; SST about the mean 10/3 of 5, 5 and the origin is 16.667.
    const auto f = fit_standard_curve(1, std::vector<double>{1, 2}, std::vector<double>{5, 5});
    ASSERT_TRUE(f.has_value());
    // Ka is sum(abs * conc) / sum(abs²) = 15 / 5 = 3, which leaves residuals of 2 and -1.
    EXPECT_DOUBLE_EQ(f->ka, 3);
    // 1 - 5 / 16.667 = 0.7. Without the origin both concentrations would equal their mean, SST
    // would be 0 and R² would have no value.
    EXPECT_NEAR(f->r_squared, 0.7, 1e-12);
}

// Least squares solved by Gaussian elimination in long double, R² from the residuals.
std::array<double, 4> reference_fit(int fit_type, const std::vector<double>& x, const std::vector<double>& y)
{
    std::vector<std::vector<long double>> basis;  // columns: x², x, 1 as the type uses them
    std::vector<double> xs = x;
    std::vector<double> ys = y;
    // The origin adds nothing to the sums for the coefficients, since each term there has a factor
    // x = 0. It does enter the mean and SST below, so it changes R² only.
    if (fit_type == 1 || fit_type == 3) {
        xs.push_back(0);
        ys.push_back(0);
    }
    const bool second = fit_type >= 3;
    const bool constant = fit_type == 2 || fit_type == 4;
    // The number of unknowns is 1, 2, 2 and 3 for fit types 1 to 4.
    const int m = (second ? 2 : 1) + (constant ? 1 : 0);
    // The normal equations, one row per unknown, with the right-hand side in the extra column m.
    std::vector<std::vector<long double>> a(m, std::vector<long double>(m + 1, 0));
    for (std::size_t i = 0; i < xs.size(); ++i) {
        std::vector<long double> row;
        if (second)
            row.push_back((long double)xs[i] * xs[i]);
        row.push_back(xs[i]);
        if (constant)
            row.push_back(1);
        for (int r = 0; r < m; ++r) {
            for (int c = 0; c < m; ++c)
                a[r][c] += row[r] * row[c];
            a[r][m] += row[r] * ys[i];
        }
    }
    // Elimination runs without exchanging rows, so each pivot must be nonzero. That holds while
    // there are at least as many distinct useful absorbances as unknowns; do not feed this helper
    // the degenerate sets tested further down.
    for (int p = 0; p < m; ++p)
        for (int r = p + 1; r < m; ++r) {
            // The factor is taken before the inner loop, because its first pass, c = p, overwrites
            // a[r][p].
            const long double f = a[r][p] / a[p][p];
            for (int c = p; c <= m; ++c)
                a[r][c] -= f * a[p][c];
        }
    std::vector<long double> k(m);
    // Back substitution starts at the last row, which has a single unknown left, and each row
    // above uses the values already found.
    for (int r = m - 1; r >= 0; --r) {
        long double s = a[r][m];
        for (int c = r + 1; c < m; ++c)
            s -= a[r][c] * k[c];
        k[r] = s / a[r][r];
    }
    std::array<double, 4> out{};  // ka, kb, kc, R²
    int i = 0;
    if (second) {
        out[0] = double(k[i++]);
        out[1] = double(k[i++]);
    } else {
        out[0] = double(k[i++]);
    }
    // The constant is the last unknown solved, but its slot differs: kc for the parabola of type
    // 4, kb for the line of type 2.
    if (constant)
        (second ? out[2] : out[1]) = double(k[i]);
    long double mean = 0;
    for (double v : ys)
        mean += v;
    mean /= ys.size();
    long double sse = 0, sst = 0;
    for (std::size_t j = 0; j < xs.size(); ++j) {
        // For a line out[1] is the constant and out[2] is still 0, so adding out[2] at the end is
        // harmless for types 1 to 3.
        const long double model = out[0] * (second ? xs[j] * xs[j] : xs[j]) + (second ? out[1] * xs[j] : out[1]) + out[2];
        sse += (ys[j] - model) * (ys[j] - model);
        sst += (ys[j] - mean) * (ys[j] - mean);
    }
    out[3] = double(1 - sse / sst);
    return out;
}

TEST(StandardCurve, ScatteredStandardsMatchAnIndependentSolution)
{
    // Seven distinct, nonzero absorbances keep the reference solvable for all four types, and the
    // concentrations lie near a line without being on it.
    const std::vector<double> abs{0.05, 0.21, 0.38, 0.61, 0.77, 1.02, 1.35};
    const std::vector<double> conc{0.6, 2.1, 3.9, 6.4, 7.7, 10.6, 13.1};
    for (int t = 1; t <= 4; ++t) {
        SCOPED_TRACE(t);
        const auto f = fit_standard_curve(t, abs, conc);
        ASSERT_TRUE(f.has_value());
        const auto ref = reference_fit(t, abs, conc);
        EXPECT_NEAR(f->ka, ref[0], 1e-8);
        EXPECT_NEAR(f->kb, ref[1], 1e-8);
        EXPECT_NEAR(f->kc, ref[2], 1e-8);
        EXPECT_NEAR(f->r_squared, ref[3], 1e-9);
        // Scattered points can't be met exactly, so an R² of 1 here would mean the residuals were
        // lost.
        EXPECT_LT(f->r_squared, 1.0);
    }
}

TEST(StandardCurve, UnusedPointsAreLeftOut)
{
    const std::vector<double> abs{0.2, 0.5, 0.8, 1.0};
    const std::vector<double> conc{3, 99, 9, 11};
    // The second point is masked out. The other three lie on conc = 10 * abs + 1, which gives 6 at
    // abs 0.5 instead of 99, so letting that point in would upset all three checks.
    const std::array<bool, 4> used{true, false, true, true};
    const auto f = fit_standard_curve(2, abs, conc, used);
    ASSERT_TRUE(f.has_value());
    EXPECT_NEAR(f->ka, 10, 1e-12);
    EXPECT_NEAR(f->kb, 1, 1e-12);
    EXPECT_NEAR(f->r_squared, 1, 1e-12);
}

TEST(StandardCurve, DegenerateStandardsAreRefused)
{
    // A set is refused when its points can't fix the coefficients, or when the concentrations
    // don't vary and R² would divide by zero. Types 1 and 3 count the origin too, so type 3 needs
    // two distinct nonzero absorbances, while type 4 needs three distinct ones.
    const struct {
        const char* what;
        int fit_type;
        std::vector<double> abs;
        std::vector<double> conc;
    } cases[] = {
        {"fit 2, every concentration 10", 2, {0.1, 0.5, 0.9}, {10, 10, 10}},
        {"fit 2, every absorbance 0.5", 2, {0.5, 0.5, 0.5}, {1, 2, 3}},
        {"fit 1, every absorbance 0", 1, {0, 0}, {1, 2}},
        {"fit 1, every concentration 0", 1, {0.2, 0.4}, {0, 0}},
        {"fit 3, one absorbance twice", 3, {0.5, 0.5}, {1, 2}},
        {"fit 3, only zero absorbances and one other", 3, {0, 0.4, 0}, {1, 2, 3}},
        {"fit 4, two distinct absorbances", 4, {0.2, 0.2, 0.9}, {1, 2, 3}},
        {"fit 4, two standards", 4, {0.2, 0.9}, {1, 3}},
        // Equal only in exact arithmetic: rounding leaves SST or D just off zero.
        {"fit 2, three concentrations of 0.1", 2, {0.1, 0.2, 0.3}, {0.1, 0.1, 0.1}},
        {"fit 4, three concentrations of 0.1", 4, {0.1, 0.2, 0.3}, {0.1, 0.1, 0.1}},
        {"fit 2, three absorbances of 0.123", 2, {0.123, 0.123, 0.123}, {1, 2, 3}},
        {"fit 4, absorbances of 0.123 and 0.7", 4, {0.123, 0.123, 0.7}, {1, 2, 3}},
        {"no standards", 2, {}, {}},
        {"fit type 0", 0, {0.1, 0.2}, {1, 2}},
        {"fit type 5", 5, {0.1, 0.2}, {1, 2}},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(fit_standard_curve(c.fit_type, c.abs, c.conc).has_value()) << c.what;
    // With the origin, equal concentrations that are not 0 still fit through zero.
    EXPECT_TRUE(fit_standard_curve(1, std::vector<double>{0.5, 1.0}, std::vector<double>{5, 5}).has_value());
    // The parabola through the origin, (0.5, 5) and (1, 5) is -10 * abs² + 15 * abs, so the answer
    // is unique although the concentrations are equal.
    EXPECT_TRUE(fit_standard_curve(3, std::vector<double>{0.5, 1.0}, std::vector<double>{5, 5}).has_value());
}

TEST(StandardCurve, MinimumStandardsByFitType)
{
    // The minimum equals the number of coefficients the type solves for. Type 3 needs only two
    // standards because its curve is already held at the origin.
    EXPECT_EQ(minimum_standards(1), 1);
    EXPECT_EQ(minimum_standards(2), 2);
    EXPECT_EQ(minimum_standards(3), 2);
    EXPECT_EQ(minimum_standards(4), 3);
}

}  // namespace
}  // namespace taviro

// Smoothing and derivative filters on polynomial curves, their covered columns, and the refusal
// without an active curve.

#include "spectrum/spectrum_filters.h"

#include "core/shared_state.h"

#include <gtest/gtest.h>
#include <cmath>
#include <functional>

namespace taviro {
namespace {

// The derivative of each order, as the derivative window's buttons call them.
using Derivative = bool (*)(const SharedState&, GridRow&);
const Derivative kDerivatives[] = {Derivate17Point1st, Derivate17Point2nd, Derivate17Point3rd, Derivate17Point4th};

class Filters : public ::testing::Test {
protected:
    Filters()
    {
        s.scan_start = 390;  // a 400..800 nm scan
        s.scan_stop = 810;
        s.curve_count = 2;
        s.active_curve = 1;  // curve 2
        for (int i = 0; i < kGridPoints; ++i)
            state.spectra[0][i] = 50000 + i;  // the baseline
    }
    // Curve 2 over the scan range from f(nm), 0 elsewhere.
    void fill(const std::function<double(double)>& f)
    {
        curve().fill(0);
        for (int nm = s.scan_start; nm <= s.scan_stop; ++nm)
            curve()[nm - 320] = f(nm);
    }
    GridRow& curve() { return state.spectra[2]; }

    SharedState state;
    SpectrumState& s = state.spectrum_state;
};

TEST_F(Filters, SmoothingsLeaveAStraightLineAndTheRangeEdgesUnchanged)
{
    for (SgFilter f : {SgFilter::Smooth9, SgFilter::Smooth17}) {
        fill([](double nm) { return 0.002 * nm - 0.3; });
        const GridRow before = curve();
        ASSERT_TRUE(f == SgFilter::Smooth9 ? Smooth9Point(state) : Smooth17Point(state));
        for (int i = 0; i < kGridPoints; ++i)
            EXPECT_NEAR(curve()[i], before[i], 1e-12) << i + 320 << " nm";
    }
    // A jagged curve shows which columns are computed: 395..806 nm for 9 points, 399..802 for 17.
    struct Case {
        SgFilter filter;
        int first_nm, last_nm;
    } cases[] = {{SgFilter::Smooth9, 395, 806}, {SgFilter::Smooth17, 399, 802}};
    for (const Case& c : cases) {
        fill([](double nm) { return int(nm) % 2 ? 1.0 : 0.0; });
        const GridRow before = curve();
        c.filter == SgFilter::Smooth9 ? Smooth9Point(state) : Smooth17Point(state);
        for (int nm = 320; nm <= 1110; ++nm) {
            const bool computed = nm >= c.first_nm && nm <= c.last_nm;
            EXPECT_EQ(curve()[nm - 320] != before[nm - 320], computed) << nm << " nm";
        }
    }
}

TEST_F(Filters, DerivativesOfPolynomialsAtEveryComputedColumn)
{
    // Values k^n about a centre column give n! as n-th derivative there; the lower powers of
    // a full polynomial add their own known derivatives.
    struct Case {
        int order;
        std::function<double(double)> f;
        std::function<double(double)> expected;
    } cases[] = {
        {1, [](double x) { return 0.003 * x + 1; }, [](double) { return 0.003; }},
        {2, [](double x) { return 0.003 * x + 1; }, [](double) { return 0.0; }},
        {3, [](double x) { return 0.003 * x + 1; }, [](double) { return 0.0; }},
        {4, [](double x) { return 0.003 * x + 1; }, [](double) { return 0.0; }},
        {1, [](double x) { return 1e-4 * (x - 600) * (x - 600); }, [](double x) { return 2e-4 * (x - 600); }},
        {2, [](double x) { return (x - 600) * (x - 600); }, [](double) { return 2.0; }},
        {3, [](double x) { return std::pow(x - 600, 3); }, [](double) { return 6.0; }},
        {4, [](double x) { return std::pow(x - 600, 4); }, [](double) { return 24.0; }},
        {2, [](double x) { return std::pow(x - 600, 3); }, [](double x) { return 6 * (x - 600); }},
    };
    for (const Case& c : cases) {
        fill(c.f);
        GridRow d;
        d.fill(99);
        ASSERT_TRUE(kDerivatives[c.order - 1](state, d));
        for (int nm = 320; nm <= 1110; ++nm) {
            if (nm >= 399 && nm <= 802) {
                const double e = c.expected(nm);
                EXPECT_NEAR(d[nm - 320], e, 1e-5 * std::max(1.0, std::fabs(e))) << "order " << c.order << " at " << nm;
            } else {
                EXPECT_EQ(d[nm - 320], 0) << "order " << c.order << " at " << nm;
            }
        }
    }
    // A rising curve has a positive slope.
    fill([](double x) { return x; });
    GridRow d{};
    ASSERT_TRUE(Derivate17Point1st(state, d));
    EXPECT_NEAR(d[600 - 320], 1.0, 1e-12);
    // The derivative leaves the curve alone.
    EXPECT_EQ(curve()[600 - 320], 600);
}

TEST_F(Filters, ScanAtTheTableEdgesStaysInsideTheTable)
{
    s.scan_start = 320;  // 330..1100 nm
    s.scan_stop = 1110;
    fill([](double nm) { return 0.5 * nm; });
    GridRow d{};
    ASSERT_TRUE(Derivate17Point1st(state, d));
    EXPECT_EQ(d[8], 0);  // 328 nm: the first column that could carry a window is left out
    EXPECT_NEAR(d[9], 0.5, 1e-12);
    EXPECT_NEAR(d[790 - 8], 0.5, 1e-12);
    EXPECT_EQ(d[790 - 7], 0);
    ASSERT_TRUE(Smooth17Point(state));
    EXPECT_NEAR(curve()[400], 0.5 * 720, 1e-9);
}

TEST_F(Filters, NoActiveCurveChangesNothing)
{
    fill([](double nm) { return int(nm) % 3; });
    const auto before = state.spectra;
    for (int16_t active : {int16_t(-1), int16_t(2), int16_t(25)}) {
        s.active_curve = active;
        EXPECT_FALSE(Smooth9Point(state)) << active;
        EXPECT_FALSE(Smooth17Point(state)) << active;
        GridRow d;
        d.fill(7);
        for (const Derivative derive : kDerivatives)
            EXPECT_FALSE(derive(state, d));
        EXPECT_EQ(d[300], 7);
        EXPECT_EQ(state.spectra, before) << "active curve " << active;
    }
}

}  // namespace
}  // namespace taviro

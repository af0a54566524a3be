// Curve arithmetic: the formula with its defaults, rounding of the constants, and the refused
// inputs that must leave the store as it was.

#include "spectrum/curve_arithmetic.h"

#include "core/shared_state.h"

#include <gtest/gtest.h>

namespace taviro {
namespace {

// Runs combine_curves on a store of three made-up curves whose values differ, so that a mixed-up
// operand shows in the result. A test passes the input as text, reads the curve number and message
// of the outcome, then compares the store itself: success appends one row, refusal gives curve 0
// and changes nothing. The fixture is built anew for each test, but the cases inside a test share
// one store and build on each other.
class Arithmetic : public ::testing::Test {
protected:
    Arithmetic()
    {
        s.scan_start = 390;
        s.scan_stop = 810;
        for (int k = 1; k <= 3; ++k) {
            // Column 0 of a row is 320 nm, so 390 nm is index 70. Curve 2 at 600 nm holds 0.2 +
            // 0.6 = 0.8.
            for (int nm = 390; nm <= 810; ++nm)
                state.spectra[k][nm - 320] = k * 0.1 + nm / 1000.0;
            s.curve_state[k] = 1;
        }
        s.curve_state[3] = 2;
        s.curve_count = 3;
        s.active_curve = 2;
    }
    double at(int k, int nm) const { return state.spectra[k][nm - 320]; }

    SharedState state;
    // Refers into `state`, which therefore has to be declared first.
    SpectrumState& s = state.spectrum_state;
};

TEST_F(Arithmetic, FormulaCases)
{
    // The third case shows the rounding to three decimals: at 600 nm curves 1 and 3 hold 0.7 and
    // 0.9, giving 0.123 x 0.7 + 2 x 0.9 - 0.5 = 1.3861.
    struct Case {
        ArithmeticInput in;
        double (*expected)(double a, double b);  // from the values of curves A and B
        int a, b;
    } cases[] = {
        {{}, [](double a, double) { return 2 * a + 1; }, 1, 1},  // the initial settings
        {{"2", "1", "1", "1", "0", "-", "+"}, [](double a, double b) { return a - b; }, 2, 1},
        {{"1", "3", "0.12345", "2", "0.5", "+", "-"}, [](double a, double b) { return 0.123 * a + 2 * b - 0.5; }, 1, 3},
        {{"3", "2", "1", "1", "3", "*", "*"}, [](double a, double b) { return 3 * a * b; }, 3, 2},
    };
    for (const Case& c : cases) {
        // Every case adds a curve, so n runs from 4 to 7 while the operands stay among the first
        // three. Curve numbers count from 1 and active_curve from 0, hence n - 1 below.
        const int n = s.curve_count + 1;
        const ArithmeticOutcome out = combine_curves(state, c.in);
        ASSERT_EQ(out.curve, n) << qPrintable(out.message);
        EXPECT_EQ(s.curve_count, n);
        EXPECT_EQ(s.active_curve, n - 1);
        EXPECT_EQ(s.curve_state[n], 2);
        EXPECT_EQ(s.curve_state[3], 2);  // the earlier active curve keeps its state
        for (int nm : {390, 600, 810})
            EXPECT_NEAR(at(n, nm), c.expected(at(c.a, nm), at(c.b, nm)), 1e-12) << n << " at " << nm;
        EXPECT_EQ(at(n, 389), 0);
        EXPECT_EQ(at(n, 811), 0);
    }
}

TEST_F(Arithmetic, StaleRowOutsideTheScanIsCleared)
{
    state.spectra[4].fill(9);  // left from an earlier, wider store
    ASSERT_EQ(combine_curves(state, {}).curve, 4);
    EXPECT_EQ(at(4, 330), 0);
    EXPECT_EQ(at(4, 1100), 0);
}

TEST_F(Arithmetic, RefusedInputsChangeNothing)
{
    // Fields left out keep their initial settings, so each case is refused for the one value it
    // spoils. 1e999 is well formed but too large for a double.
    struct Case {
        ArithmeticInput in;
        const char* message_part;
    } cases[] = {
        {{"4", "1"}, "1 to 3"},     // row 4 holds no stored curve
        {{"1", "0"}, "1 to 3"},
        {{"1.5", "1"}, "1 to 3"},
        {{"x", "1"}, "1 to 3"},
        {{"1", "1", "abc"}, "Invalid number"},
        {{"1", "1", "1", ""}, "Invalid number"},
        {{"1", "1", "1", "1", "1e999"}, "Invalid number"},
        {{"1", "1", "1", "1", "1", "/"}, "Invalid symbol"},
        {{"1", "1", "1", "1", "1", "+", ""}, "Invalid symbol"},
    };
    // A full copy, taken before the first refusal, against which each later state is compared.
    const SharedState before = state;
    for (const Case& c : cases) {
        const ArithmeticOutcome out = combine_curves(state, c.in);
        EXPECT_EQ(out.curve, 0);
        EXPECT_TRUE(out.message.contains(c.message_part)) << qPrintable(out.message);
        EXPECT_EQ(state.spectra, before.spectra);
        EXPECT_EQ(s.curve_count, 3);
        EXPECT_EQ(s.curve_state, before.spectrum_state.curve_state);
        EXPECT_EQ(s.active_curve, 2);
    }
    // Twenty curves: no room for a 21st.
    s.curve_count = 20;
    // Only the count is raised, no rows are filled: the limit follows curve_count, not the
    // contents.
    const ArithmeticOutcome full = combine_curves(state, {});
    EXPECT_EQ(full.curve, 0);
    EXPECT_TRUE(full.message.contains("20 curves")) << qPrintable(full.message);
    EXPECT_EQ(s.curve_count, 20);
    EXPECT_EQ(state.spectra, before.spectra);
    // No curve stored: nothing to combine.
    s.curve_count = 0;
    // Row 1 still holds values, but with a count of 0 the default operands name no stored curve.
    EXPECT_EQ(combine_curves(state, {}).curve, 0);
    EXPECT_EQ(state.spectra, before.spectra);
}

}  // namespace
}  // namespace taviro

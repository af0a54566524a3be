// The protein standard curve: the calculated columns after a fit, the standards' %CV about the
// nominal concentration, a refused fit, the axis ranges and the equation block.

#include "protein_fixture.h"

#include "doubles/recording_surface.h"
#include "protein/protein_curve.h"
#include "protein/protein_readings.h"
#include "quant/standard_curve.h"

namespace taviro::test {
namespace {

using ProteinCurve = ProteinFixture;

TEST_F(ProteinCurve, CurveValueByFitTypeAndCvAboutACentre)
{
    // The coefficients are Ka 2, Kb 1 and Kc 3. At ABS 0.5 type 1 gives 2 * 0.5 = 1, type 2 adds
    // Kb for 2, type 3 gives 2 * 0.25 + 1 * 0.5 = 1, and type 4 adds Kc for 4. Types outside 1 to
    // 4 give 0.
    const CurveFit fit{2, 1, 3, 1};
    const double expected[6] = {0, 1.0, 2.0, 1.0, 4.0, 0};
    for (int t = 0; t <= 5; ++t)
        EXPECT_DOUBLE_EQ(calculated_conc(t, fit, 0.5), expected[t]) << t;

    // The squared deviations from 10 sum to 0.02; divided by n - 1 = 2 the root is 0.1, which is 1
    // % of 10. A centre of 0 or a single value would mean a division by zero, so both yield 0.
    EXPECT_NEAR(percent_cv(std::vector<double>{9.9, 10.0, 10.1}, 10), 1.0, 1e-9);
    EXPECT_EQ(percent_cv(std::vector<double>{1, 2, 3}, 0), 0);
    EXPECT_EQ(percent_cv(std::vector<double>{5}, 4), 0);
}

TEST_F(ProteinCurve, TwoReplicatesGiveDifferencesButNoCv)
{
    // One standard 12.5 read at 0.495 and 0.505: mean 0.500, Ka 25 through the origin.
    prepare(1, 2, 1, {12.5}, 1);
    ProteinState& p = state.protein_state;
    record_standard_reading(p, window.fgdData, 0.495);
    record_standard_reading(p, window.fgdData, 0.505);
    ASSERT_TRUE(protein_fit(p, window.fgdData, 1));
    EXPECT_DOUBLE_EQ(p.ka, 25);
    EXPECT_EQ(p.kb, 0);
    // The calculated value is 25 * 0.495 = 12.375, and the difference is calculated minus nominal,
    // 12.375 - 12.5 = -0.125.
    EXPECT_EQ(row(window.fgdData, 1), (QStringList{" 1- 1", "12.500", "0.495", "12.375", "-0.125", ""}));
    EXPECT_EQ(row(window.fgdData, 2), (QStringList{" 1- 2", "12.500", "0.505", "12.625", "0.125", ""}));
    EXPECT_EQ(row(window.fgdData, 3), (QStringList{"Avg1", "12.500", "0.500", "12.500", "0.000", ""}));
}

TEST_F(ProteinCurve, AStandardOfConcentrationZeroHasCvZero)
{
    prepare(2, 3, 1, {0, 10}, 2);
    ProteinState& p = state.protein_state;
    // Readings fill one standard after the other, so the first three belong to concentration 0.
    // They differ from each other, so the 0.000% comes from the zero nominal value and not from
    // equal readings.
    for (double a : {0.01, 0.02, 0.0, 0.5, 0.5, 0.5})
        record_standard_reading(p, window.fgdData, a);
    ASSERT_TRUE(protein_fit(p, window.fgdData, 2));
    // Rows 4 and 8 are the averages, and %CV is written there and not beside single readings.
    EXPECT_EQ(window.fgdData.text(4, 5), "0.000%");
    EXPECT_EQ(window.fgdData.text(8, 5), "0.000%");
    EXPECT_EQ(window.fgdData.text(1, 5), "");
}

TEST_F(ProteinCurve, ARefusedFitLeavesCoefficientsAndColumnsAsTheyWere)
{
    prepare(2, 3, 1, {5, 10}, 1);
    ProteinState& p = state.protein_state;
    // With absorbances of 0 throughout, a line through the origin has no defined slope, so the fit
    // has to be refused.
    for (int i = 0; i < 6; ++i)
        record_standard_reading(p, window.fgdData, 0.0);
    // Copied after the readings, so that only changes made by the fit itself can show.
    const ProteinState before = p;
    prompts.expect("Invalid input!");
    EXPECT_FALSE(protein_fit(p, window.fgdData, 1));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].title, "Warning");
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);
    EXPECT_EQ(p.ka, before.ka);
    EXPECT_EQ(p.kb, before.kb);
    EXPECT_EQ(p.kc, before.kc);
    EXPECT_EQ(p.r_squared, before.r_squared);
    for (int r = 1; r <= 8; ++r)
        for (int c = 3; c <= 5; ++c)
            EXPECT_EQ(window.fgdData.text(r, c), "") << r << "," << c;
}

TEST_F(ProteinCurve, TwentyStandardsThroughZeroUseTheTwentyFirstEntry)
{
    std::vector<double> conc;
    for (int s = 1; s <= 20; ++s)
        conc.push_back(2.0 * s);
    prepare(20, 1, 1, conc, 3);
    ProteinState& p = state.protein_state;
    // Entry 20, counted from 0, lies just past the twenty standards and serves as the origin
    // point. The 7s are leftovers that the fit must overwrite with 0, or they would bend the
    // curve.
    p.standard_conc[20] = 7;
    p.standard_abs[20] = 7;
    for (int s = 1; s <= 20; ++s)
        record_standard_reading(p, window.fgdData, 0.1 * s);
    ASSERT_TRUE(protein_fit(p, window.fgdData, 3));
    EXPECT_EQ(p.standard_conc[20], 0);
    EXPECT_EQ(p.standard_abs[20], 0);
    // The data follow Conc. = 20 * ABS exactly, 2s against 0.1s, so the square term Ka vanishes.
    EXPECT_NEAR(p.kb, 20, 1e-9);
    EXPECT_NEAR(p.ka, 0, 1e-9);
    // One reading and one average per standard put the last average in row 2 * 20 = 40.
    EXPECT_EQ(window.fgdData.text(40, 3), "40.000");
}

TEST_F(ProteinCurve, AxesFromEveryRowAndTheDifferenceAxis)
{
    // Columns 1 "Conc.", 2 "ABS" and 4 "Diff" as the table shows them.
    const struct {
        const char* what;
        std::vector<std::array<const char*, 3>> rows;
        // Limits are the extremes plus 10 %: 10 gives 11, and a lowest reading of -0.020 gives
        // -0.022, while positive readings keep the low end at 0. The difference axis uses the
        // largest absolute value, 0.200 giving 0.22, or 0.001 when there is none. A concentration
        // maximum of 0.05 gets 0.1 more, 0.055 + 0.1 = 0.155.
        double conc_max, low, high, diff;
    } cases[] = {
        {"differences", {{"0.000", "0.100", "-0.050"}, {"5.000", "0.500", "0.120"}, {"10.000", "1.000", "-0.200"}},
         11, 0, 1.1, 0.22},
        {"no difference", {{"2.000", "0.200", "0.000"}, {"4.000", "0.400", "0.000"}}, 4.4, 0, 0.44, 0.001},
        {"a single high replicate", {{"1.000", "0.480", "0"}, {"1.000", "0.520", "0"}, {"1.000", "0.500", "0"}},
         1.1, 0, 0.572, 0.001},
        {"small concentrations", {{"0.000", "0.100", "0.010"}, {"0.050", "0.200", "-0.010"}}, 0.155, 0, 0.22, 0.011},
        {"a negative reading", {{"1.000", "-0.020", "0.500"}, {"2.000", "0.300", "0.000"}}, 2.2, -0.022, 0.33, 0.55},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One row more than the data, because the readings start at row 1.
        TextTableModel t(int(c.rows.size()) + 1, 6);
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            t.set_text(int(r) + 1, 1, c.rows[r][0]);
            t.set_text(int(r) + 1, 2, c.rows[r][1]);
            t.set_text(int(r) + 1, 4, c.rows[r][2]);
        }
        ProteinState& p = state.protein_state;
        p.standard_row_count = int16_t(c.rows.size());
        calcu_conc_limite(p, t, 2);
        EXPECT_NEAR(p.conc_axis_min, 0, 1e-12);
        EXPECT_NEAR(p.conc_axis_max, c.conc_max, 1e-12);
        EXPECT_NEAR(p.low_value, c.low, 1e-12);
        EXPECT_NEAR(p.high_value, c.high, 1e-12);
        EXPECT_NEAR(p.diff_axis_max, c.diff, 1e-12);
        // Exact equality, since the difference axis must be symmetric about zero.
        EXPECT_EQ(p.diff_axis_min, -p.diff_axis_max);
    }
}

TEST_F(ProteinCurve, EquationWithTheCoefficientsOnOneLine)
{
    ProteinState& p = state.protein_state;
    p.ka = 0.0123;
    p.kb = 1.5;
    p.kc = -2;
    p.r_squared = 0.99876;
    RecordingSurface pic(1);  // characters 5 wide, lines 11.5 high
    show_protein_equation(pic, p, 4);
    // The exponents are separate texts, and the gap of four blanks after ABS leaves room for the
    // first one.
    ASSERT_EQ(pic.texts(), (QStringList{"Conc. = Ka * ABS    + Kb * ABS + Kc", "2",
                                        "Ka = 0.0123     Kb = 1.5000     Kc = -2.0000", "R   =0.9988", "2"}));
    const auto t = pic.ops_of(DrawOp::Kind::Text);
    // "Conc. = Ka * ABS" has 16 characters of width 5, so the exponent starts at 60 + 80 = 140,
    // right behind it.
    EXPECT_EQ(QPointF(t[1].x1, t[1].y1), QPointF(60 + 16 * 5, 337));
    EXPECT_EQ(QPointF(t[2].x1, t[2].y1), QPointF(60, 351.5));
    EXPECT_EQ(QPointF(t[3].x1, t[3].y1), QPointF(60, 363));
    // The exponent of R sits one character to the right of the line's start and 3 above its
    // height, 363 - 3 = 360.
    EXPECT_EQ(QPointF(t[4].x1, t[4].y1), QPointF(65, 360));

    // Kc is still -2 here, yet types 1 to 3 must leave it out, and a type outside 1 to 4 draws
    // nothing at all.
    const struct {
        int fit_type;
        QStringList texts;
    } cases[] = {
        {1, {"Conc. = Ka * ABS", "Ka = 0.0123", "R   =0.9988", "2"}},
        {2, {"Conc. = Ka * ABS + Kb", "Ka = 0.0123     Kb = 1.5000", "R   =0.9988", "2"}},
        {3, {"Conc. = Ka * ABS    + Kb * ABS", "2", "Ka = 0.0123     Kb = 1.5000", "R   =0.9988", "2"}},
        {0, {}},
        {5, {}},
    };
    for (const auto& c : cases) {
        RecordingSurface s(1);
        show_protein_equation(s, p, int16_t(c.fit_type));
        EXPECT_EQ(s.texts(), c.texts) << c.fit_type;
    }
}

}  // namespace
}  // namespace taviro::test

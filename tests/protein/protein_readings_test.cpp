// Replicate readings into the protein tables: a worked run of three standards and samples of three
// replicates, the standards' means into the record, the samples' concentrations by fit type,
// means and %CV, and the degenerate cases (mean 0, unknown fit type, overflow, a full table).

#include "protein_fixture.h"

#include "protein/protein_curve.h"
#include "protein/protein_readings.h"

#include <cmath>
#include <limits>

namespace taviro::test {
namespace {

using ProteinReadings = ProteinFixture;

// Readings go in one at a time, in order, with the fit run only after the last standard reading,
// since both the calculated columns and the sample concentrations need its coefficients.
TEST_F(ProteinReadings, WorkedRunOfThreeStandardsAndSamplesOfThreeReplicates)
{
    // The arguments are the standards, the replicates of each, the replicates of each sample, the
    // concentrations and the fit type.
    prepare(3, 3, 3, {10, 20, 40}, 2);
    ProteinState& p = state.protein_state;
    const double readings[9] = {0.100, 0.110, 0.120, 0.200, 0.210, 0.220, 0.400, 0.410, 0.420};
    int completed = 0;
    for (int i = 0; i < 9; ++i) {
        EXPECT_FALSE(standards_all_read(p)) << i;
        // The call returns true only for the reading that completes a standard, so the sum over
        // nine readings is 3.
        completed += record_standard_reading(p, window.fgdData, readings[i]);
    }
    EXPECT_EQ(completed, 3);
    EXPECT_TRUE(standards_all_read(p));
    EXPECT_EQ(p.standards_read, 9);
    // Each standard fills R + 1 rows, its replicates and an "Avg" row: 3 * 4 = 12.
    EXPECT_EQ(p.standard_row_count, 12);
    EXPECT_DOUBLE_EQ(p.standard_abs[0], 0.110);
    EXPECT_DOUBLE_EQ(p.standard_abs[1], 0.210);
    EXPECT_DOUBLE_EQ(p.standard_abs[2], 0.410);

    ASSERT_TRUE(protein_fit(p, window.fgdData, 2));
    // The means lie exactly on a line: Ka = (20 - 10) / (0.210 - 0.110) = 100 and Kb = 10 - 100 *
    // 0.110 = -1, hence an R squared of 1.
    EXPECT_NEAR(p.ka, 100, 1e-9);
    EXPECT_NEAR(p.kb, -1, 1e-9);
    EXPECT_NEAR(p.r_squared, 1, 1e-9);
    // Diff is Cal-Conc. less Conc., as in 9 - 10 = -1. The %CV comes from the calculated
    // concentrations, not the absorbances: 9, 10 and 11 deviate by 1 about 10, giving 10%, where
    // the absorbances would give 9.091%.
    const QStringList expected[13] = {
        {"No.", "Conc.", "ABS", "Cal-Conc.", "Diff", "%CV"},
        {" 1- 1", "10.000", "0.100", "9.000", "-1.000", ""},
        {" 1- 2", "10.000", "0.110", "10.000", "0.000", ""},
        {" 1- 3", "10.000", "0.120", "11.000", "1.000", ""},
        {"Avg1", "10.000", "0.110", "10.000", "0.000", "10.000%"},
        {" 2- 1", "20.000", "0.200", "19.000", "-1.000", ""},
        {" 2- 2", "20.000", "0.210", "20.000", "0.000", ""},
        {" 2- 3", "20.000", "0.220", "21.000", "1.000", ""},
        {"Avg2", "20.000", "0.210", "20.000", "0.000", "5.000%"},
        {" 3- 1", "40.000", "0.400", "39.000", "-1.000", ""},
        {" 3- 2", "40.000", "0.410", "40.000", "0.000", ""},
        {" 3- 3", "40.000", "0.420", "41.000", "1.000", ""},
        {"Avg3", "40.000", "0.410", "40.000", "0.000", "2.500%"},
    };
    for (int r = 0; r < 13; ++r)
        EXPECT_EQ(row(window.fgdData, r), expected[r]) << "row " << r;

    calcu_conc_limite(p, window.fgdData, 2);
    // The upper limits stand 10% above the largest value: 40 * 1.1 = 44, 0.420 * 1.1 = 0.462 and 1
    // * 1.1 = 1.1. The absorbance limit follows the highest replicate, not the highest mean of
    // 0.410.
    EXPECT_NEAR(p.conc_axis_min, 0, 1e-12);
    EXPECT_NEAR(p.conc_axis_max, 44, 1e-9);
    EXPECT_NEAR(p.low_value, 0, 1e-12);
    EXPECT_NEAR(p.high_value, 0.462, 1e-12);
    EXPECT_NEAR(p.diff_axis_max, 1.1, 1e-12);
    EXPECT_EQ(p.diff_axis_min, -p.diff_axis_max);

    // Samples: the table keeps Rs + 1 empty rows below the last one filled.
    p.reading_standards = false;
    // Rows are the header, the filled rows and Rs + 1 = 4 empty ones: 1 + 1 + 4 = 6 after the
    // first reading. The third also adds the "Avg" row, so the count steps from 7 to 9.
    const int rows_after[4] = {6, 7, 9, 10};
    // The last reading shows that the concentration is taken from the absorbance as displayed:
    // 0.300 gives 29.000, while 0.3004 would give 29.040.
    const double sample_readings[4] = {0.150, 0.160, 0.170, 0.3004};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(record_sample_reading(p, window.fgdSample, sample_readings[i]));
        EXPECT_EQ(window.fgdSample.rows(), rows_after[i]) << i;
    }
    EXPECT_EQ(p.sample_row_count, 5);
    // The %CV is the standard deviation about the mean shown, over Rs - 1: sqrt(2 / 2) / 15.
    const QStringList samples[6] = {
        {"No.", "ABS", "Conc.", "%CV"},       {" 1- 1", "0.150", "14.000", ""}, {" 1- 2", "0.160", "15.000", ""},
        {" 1- 3", "0.170", "16.000", ""},     {"Avg1", "0.160", "15.000", "6.667%"},
        {" 2- 1", "0.300", "29.000", ""},
    };
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(row(window.fgdSample, r), samples[r]) << "row " << r;
}

TEST_F(ProteinReadings, StandardMeansGoToTheStandardNamedInTheLabel)
{
    // One replicate: the mean is the reading as shown; standards 10 to 20 use entries 9 to 19.
    prepare(12, 1, 1, std::vector<double>(12, 1.0));
    ProteinState& p = state.protein_state;
    for (int s = 1; s <= 12; ++s)
        EXPECT_TRUE(record_standard_reading(p, window.fgdData, 0.01 * s + 0.00049));
    // With one replicate a standard takes two rows, so standard 12 has its reading in row 23 and
    // its mean in row 24. The two-digit number in the label must still lead to entry 11.
    EXPECT_EQ(window.fgdData.text(23, 0), " 12- 1");
    EXPECT_EQ(window.fgdData.text(23, 2), "0.120");
    EXPECT_EQ(window.fgdData.text(24, 2), "0.120");
    EXPECT_DOUBLE_EQ(p.standard_abs[11], 0.120);
    EXPECT_DOUBLE_EQ(p.standard_abs[9], 0.100);
    EXPECT_EQ(p.standard_row_count, 24);
    EXPECT_TRUE(standards_all_read(p));
}

TEST_F(ProteinReadings, OneStandardOfThreeReplicatesEndsOnTheThirdRead)
{
    prepare(1, 3, 1, {5});
    ProteinState& p = state.protein_state;
    EXPECT_FALSE(record_standard_reading(p, window.fgdData, 0.5));
    EXPECT_FALSE(record_standard_reading(p, window.fgdData, 0.6));
    EXPECT_FALSE(standards_all_read(p));
    EXPECT_TRUE(record_standard_reading(p, window.fgdData, 0.8));
    EXPECT_TRUE(standards_all_read(p));
    EXPECT_EQ(window.fgdData.text(4, 2), "0.633");
    // The mean 1.9 / 3 is kept as the three decimals shown, 0.633, and not as 0.6333..., so the
    // fit works from the figure in the table.
    EXPECT_DOUBLE_EQ(p.standard_abs[0], 0.633);
    EXPECT_EQ(p.standard_row_count, 4);
}

TEST_F(ProteinReadings, SampleConcentrationByFitType)
{
    ProteinState& p = state.protein_state;
    p.ka = 2;
    p.kb = 1;
    p.kc = 3;
    const struct {
        int fit_type;
        // At absorbance 0.5 the types give 2 * 0.5 = 1, then 1 + 1 = 2 with Kb, then 2 * 0.25 + 1
        // * 0.5 = 1 for the second order, then 1 + 3 = 4 with Kc. A type outside 1 to 4 has no
        // value, which differs from a concentration of 0.
        std::optional<double> conc;
    } cases[] = {{1, 1.0}, {2, 2.0}, {3, 1.0}, {4, 4.0}, {0, std::nullopt}, {5, std::nullopt}};
    for (const auto& c : cases) {
        p.fit_type = int16_t(c.fit_type);
        EXPECT_EQ(sample_conc(p, 0.5), c.conc) << c.fit_type;
    }
}

TEST_F(ProteinReadings, SampleMeansAndCvByReplicates)
{
    // A %CV needs at least three replicates. The sign of the mean carries through: -1, -2 and -3
    // deviate by 1 about -2, giving -50%. For five replicates it is sqrt(10 / 4) / 3 = 52.705%.
    const struct {
        const char* what;
        int Rs;
        int fit_type;
        double ka;
        std::vector<double> abs;
        QStringList avg;  // the "Avg" row
    } cases[] = {
        {"one replicate", 1, 1, 10, {0.2}, {"Avg1", "0.200", "2.000", ""}},
        {"two replicates: no %CV", 2, 1, 10, {0.2, 0.3}, {"Avg1", "0.250", "2.500", ""}},
        {"mean 0: %CV 0", 3, 1, 10, {0, 0, 0}, {"Avg1", "0.000", "0.000", "0.000%"}},
        {"negative mean: negative %CV", 3, 1, -10, {0.1, 0.2, 0.3}, {"Avg1", "0.200", "-2.000", "-50.000%"}},
        {"unknown fit type: no concentration", 3, 0, 10, {0.1, 0.2, 0.3}, {"Avg1", "0.200", "0.000", "0.000%"}},
        {"five replicates", 5, 1, 1, {1, 2, 3, 4, 5}, {"Avg1", "3.000", "3.000", "52.705%"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prepare(1, 1, c.Rs, {1}, c.fit_type);
        ProteinState& p = state.protein_state;
        p.ka = c.ka;
        p.kb = p.kc = 0;
        for (double a : c.abs)
            ASSERT_TRUE(record_sample_reading(p, window.fgdSample, a));
        EXPECT_EQ(row(window.fgdSample, c.Rs + 1), c.avg);
        EXPECT_EQ(p.sample_row_count, c.Rs + 1);
        // The replicate's concentration cell stays empty, yet the "Avg" row shows 0.000, because
        // empty cells count as 0 in the mean.
        if (c.fit_type == 0) {
            EXPECT_EQ(window.fgdSample.text(1, 2), "");
        }
    }
}

TEST_F(ProteinReadings, ValuesBeyondADoubleShowAsEmptyCells)
{
    prepare(1, 1, 3, {1}, 1);
    ProteinState& p = state.protein_state;
    // The largest double times 4.5 overflows to infinity, which must reach neither the replicate
    // cells nor the mean and %CV made from them.
    p.ka = std::numeric_limits<double>::max();
    for (double a : {4.5, 4.5, 4.5})
        ASSERT_TRUE(record_sample_reading(p, window.fgdSample, a));
    for (int r = 0; r < window.fgdSample.rows(); ++r)
        for (int c = 0; c < 4; ++c) {
            const QString t = window.fgdSample.text(r, c);
            EXPECT_FALSE(t.contains("nan", Qt::CaseInsensitive) || t.contains("inf", Qt::CaseInsensitive)) << t.toStdString();
        }
    EXPECT_EQ(window.fgdSample.text(1, 2), "");
    EXPECT_EQ(window.fgdSample.text(4, 2), "0.000");
}

TEST_F(ProteinReadings, AFullSampleTableTakesNoReading)
{
    // A reading may add a replicate row and an "Avg" row and leave Rs + 1 empty rows below them:
    // it is taken only while sample_row_count + Rs + 4 stays within the 16-bit row limit.
    prepare(1, 1, 3, {1}, 1);
    ProteinState& p = state.protein_state;
    // Starting at limit - 11, three readings and their "Avg" row bring the count to limit - 7.
    // Adding Rs + 4 = 7 lands exactly on the limit, so one more reading fits; after it the sum is
    // limit + 1 and the table is full.
    p.sample_row_count = int16_t(kSampleRowLimit - 11);  // a whole number of samples
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(record_sample_reading(p, window.fgdSample, 0.5));
    EXPECT_EQ(p.sample_row_count, kSampleRowLimit - 7);
    EXPECT_EQ(window.fgdSample.text(kSampleRowLimit - 7, 0), average_label((kSampleRowLimit - 7) / 4));
    EXPECT_EQ(window.fgdSample.rows(), kSampleRowLimit - 2);
    EXPECT_FALSE(sample_table_full(p));
    ASSERT_TRUE(record_sample_reading(p, window.fgdSample, 0.5));
    EXPECT_TRUE(sample_table_full(p));

    const int rows = window.fgdSample.rows();
    // A refused reading must leave no trace: the count, the number of rows and the next free row
    // all stay as they were.
    EXPECT_FALSE(record_sample_reading(p, window.fgdSample, 0.5));
    EXPECT_EQ(p.sample_row_count, kSampleRowLimit - 6);
    EXPECT_EQ(window.fgdSample.rows(), rows);
    EXPECT_EQ(window.fgdSample.text(kSampleRowLimit - 5, 1), "");
}

}  // namespace
}  // namespace taviro::test

// The protein tables: their shape when the window loads, and a run prepared from the dialog's
// standards table for several numbers of standards and replicates.

#include "protein_fixture.h"

#include "core/format.h"

namespace taviro::test {
namespace {

using ProteinSetup = ProteinFixture;

// Each number in a replicate label sits behind one blank, the place a minus sign would take, so 2
// and 3 give " 2- 3" and 12 still keeps its blank. The average label joins its number directly.
TEST_F(ProteinSetup, LabelsReserveASignPlaceForEachNumber)
{
    EXPECT_EQ(replicate_label(2, 3), " 2- 3");
    EXPECT_EQ(replicate_label(12, 5), " 12- 5");
    EXPECT_EQ(average_label(1), "Avg1");
    EXPECT_EQ(average_label(20), "Avg20");
}

TEST_F(ProteinSetup, EmptyTablesWhenTheWindowLoads)
{
    // At load the table already has room for the largest run: 20 standards of 5 replicates plus an
    // average row each, 20 * 6, and the heading row make 121.
    EXPECT_EQ(window.fgdData.rows(), 121);
    EXPECT_EQ(row(window.fgdData, 0), (QStringList{"No.", "Conc.", "ABS", "Cal-Conc.", "Diff", "%CV"}));
    EXPECT_EQ(window.fgdSample.rows(), 3);
    EXPECT_EQ(row(window.fgdSample, 0), (QStringList{"No.", "ABS", "Conc.", "%CV"}));
    EXPECT_EQ(window.fgdData.col_width(1), 1500);
    EXPECT_EQ(window.fgdData.col_width(3), 1500);
    EXPECT_EQ(window.fgdSample.col_width(2), 1500);
    EXPECT_EQ(window.fgdData.col_width(2), 0);
}

// Every case first dirties the counters, the mode flag and a cell of both tables, so the checks
// prove that preparing a run resets them and doesn't merely find them at their defaults.
TEST_F(ProteinSetup, ClearFormLaysOutEveryStandardsBlock)
{
    const struct {
        int n, R, Rs;
        std::vector<double> conc;
        double axis_max;
    } cases[] = {
        {3, 2, 1, {5, 12.5, 7}, 12.5},
        {1, 1, 3, {0.25}, 0.25},
        {2, 5, 5, {40, 10}, 40},
        {20, 5, 2, std::vector<double>(20, 3.0), 3.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " x " << c.R);
        ProteinState& p = state.protein_state;
        p.standards_read = 4;
        p.sample_row_count = 9;
        p.standard_row_count = 7;
        p.reading_standards = false;
        window.fgdData.set_text(1, 3, "old");
        window.fgdSample.set_text(1, 1, "old");
        prepare(c.n, c.R, c.Rs, c.conc);

        EXPECT_EQ(p.standards_read, 0);
        EXPECT_EQ(p.sample_row_count, 0);
        EXPECT_EQ(p.standard_row_count, 0);
        EXPECT_TRUE(p.reading_standards);
        // A standard takes R replicate rows and one average row, below a single heading row: 3
        // standards of 2 replicates give 3 * 3 + 1 = 10.
        EXPECT_EQ(window.fgdData.rows(), (c.R + 1) * c.n + 1);
        EXPECT_EQ(window.fgdData.cols(), 6);
        EXPECT_EQ(window.fgdSample.rows(), c.Rs + 2);
        EXPECT_EQ(row(window.fgdSample, 0), (QStringList{"No.", "ABS", "Conc.", "%CV"}));
        EXPECT_EQ(row(window.fgdSample, 1), (QStringList{"", "", "", ""}));
        EXPECT_EQ(window.fgdData.text(0, 3), "Cal-Conc.");
        for (int s = 1; s <= c.n; ++s) {
            const QString conc = format_number(c.conc[std::size_t(s - 1)], "0.000");
            EXPECT_EQ(p.standard_conc[std::size_t(s - 1)], c.conc[std::size_t(s - 1)]);
            // Row 0 is the heading, so block s starts one past the s - 1 blocks before it. With R
            // = 2, standard 2 starts at row 4 and its average stands at row 6.
            const int first = (s - 1) * (c.R + 1) + 1;
            for (int r = 1; r <= c.R; ++r)
                EXPECT_EQ(row(window.fgdData, first + r - 1), (QStringList{replicate_label(s, r), conc, "", "", "", ""}));
            EXPECT_EQ(row(window.fgdData, s * (c.R + 1)), (QStringList{average_label(s), conc, "", "", "", ""}));
        }
        EXPECT_EQ(p.conc_axis_min, 0);
        // The axis ends at the largest concentration, not the last one entered: 5, 12.5, 7 gives
        // 12.5.
        EXPECT_EQ(p.conc_axis_max, c.axis_max);
    }
}

TEST_F(ProteinSetup, ThreeStandardsOfTwoReplicates)
{
    prepare(3, 2, 2, {1, 2, 3});
    const QStringList labels{"No.", " 1- 1", " 1- 2", "Avg1", " 2- 1", " 2- 2", "Avg2", " 3- 1", " 3- 2", "Avg3"};
    QStringList shown;
    for (int r = 0; r < window.fgdData.rows(); ++r)
        shown << window.fgdData.text(r, 0);
    EXPECT_EQ(shown, labels);
    EXPECT_EQ(window.fgdData.text(6, 1), "2.000");
    EXPECT_EQ(window.fgdSample.rows(), 4);
}

// The state starts with 9s so that a leftover value would show. Text is read up to its first
// non-numeric character, "2abc" as 2, and the missing third row counts as 0.
TEST_F(ProteinSetup, RowsTheStandardsTableDoesNotHaveReadAsEmpty)
{
    ProteinState& p = state.protein_state;
    p.standard_count = 3;
    p.standard_replicates = 1;
    p.standard_conc = {9, 9, 9};
    TextTableModel standards(3, 2);  // rows for two standards only
    standards.set_text(1, 1, "4.5");
    standards.set_text(2, 1, "2abc");
    protein_clear_form(p, &standards, window.fgdData, window.fgdSample);
    EXPECT_EQ(p.standard_conc[0], 4.5);
    EXPECT_EQ(p.standard_conc[1], 2);
    EXPECT_EQ(p.standard_conc[2], 0);
    // With one replicate a block is two rows, so rows 5 and 6 are the replicate and average of the
    // third standard.
    EXPECT_EQ(window.fgdData.text(5, 1), "0.000");
    EXPECT_EQ(window.fgdData.text(6, 1), "0.000");
    EXPECT_EQ(p.conc_axis_max, 4.5);

    // Without a standards table every concentration reads as 0, replacing the 4.5 left by the call
    // above.
    protein_clear_form(p, nullptr, window.fgdData, window.fgdSample);
    EXPECT_EQ(p.standard_conc[0], 0);
    EXPECT_EQ(window.fgdData.text(1, 1), "0.000");
}

TEST_F(ProteinSetup, ValuesOutsideTheirRangesGiveABoundedTable)
{
    ProteinState& p = state.protein_state;
    p.standard_count = 300;
    p.standard_replicates = -2;
    p.sample_replicates = 99;
    protein_clear_form(p, nullptr, window.fgdData, window.fgdSample);
    // 300 standards are held to 20 and -2 replicates to 0, which leaves only the average rows: 20
    // * 1 + 1 = 21. The 99 sample replicates are held to 5, hence 5 + 2 = 7 rows below.
    EXPECT_EQ(window.fgdData.rows(), 21);
    EXPECT_EQ(window.fgdData.text(20, 0), "Avg20");
    EXPECT_EQ(window.fgdSample.rows(), 7);
}

}  // namespace
}  // namespace taviro::test

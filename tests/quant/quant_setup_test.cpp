// The result window's set-up on its models: headings at load, and the rebuild per standard type.

#include "quant_fixture.h"

#include "quant/quant_calc.h"

namespace taviro::test {
namespace {

class QuantSetup : public QuantFixture {
protected:
    // The dialog's table in the layout of `type` with the given cells from row 1.
    void dialog_rows(int type, const std::vector<std::vector<const char*>>& rows)
    {
        dialog_table.set_cols(type == 0 ? 2 : type == 1 ? 3 : 4);
        dialog_table.set_rows(int(rows.size()) + 1);
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t c = 0; c < rows[r].size(); ++c)
                dialog_table.set_text(int(r) + 1, int(c) + 1, rows[r][c]);
    }
    void rebuild(int16_t fit_type, bool known_factor_option = false)
    {
        window.pic.clear_ops();
        state.quant_state.fit_type = fit_type;
        quant_clear_form(state, QuantDialogSource{&dialog_table, known_factor_option}, window.fgdData,
                         window.fgdSample, window.pic);
    }
    QStringList column(const TextTableModel& t, int col, int rows)
    {
        QStringList out;
        for (int r = 0; r <= rows; ++r)
            out << t.text(r, col);
        return out;
    }

    TextTableModel dialog_table;
};

TEST_F(QuantSetup, LoadGivesEmptyTablesWithHeadings)
{
    EXPECT_EQ(window.fgdData.rows(), 21);
    EXPECT_EQ(window.fgdData.cols(), 3);
    EXPECT_EQ(window.fgdSample.rows(), 120);
    EXPECT_EQ(window.fgdSample.col_width(2), 1500);
    EXPECT_EQ(column(window.fgdData, 0, 1), (QStringList{"No.", ""}));
    EXPECT_EQ(window.fgdData.text(0, 2), "ABS");
    EXPECT_EQ(window.fgdSample.text(0, 1), "ABS");
    EXPECT_EQ(window.fgdSample.text(0, 2), "Conc.");
}

TEST_F(QuantSetup, ReadAbsShowsConcentrationsAndWaitsForReadings)
{
    QuantState& q = state.quant_state;
    q.standard_type = 0;
    q.standard_count = 3;
    q.sample_count = 7;
    q.sample_row_count = 7;
    state.valley_rows[2].selected = true;
    window.fgdSample.set_text(1, 1, "0.200");
    q.standard_abs[1] = 0.7;
    q.curve_valid = true;
    dialog_rows(0, {{"0.5"}, {"2"}, {"1"}});
    rebuild(1);
    EXPECT_EQ(column(window.fgdData, 0, 3), (QStringList{"No.", " 1  V", " 2  V", " 3  V"}));
    EXPECT_EQ(column(window.fgdData, 1, 3), (QStringList{"Conc.", "0.500", "2.000", "1.000"}));
    EXPECT_EQ(column(window.fgdData, 2, 3), (QStringList{"ABS", "", "", ""}));
    EXPECT_TRUE(q.reading_standards);
    EXPECT_EQ(q.conc_axis_min, 0);
    EXPECT_EQ(q.conc_axis_max, 2);
    // Nothing of the run before: no absorbance, no coefficient, and the picture shows the empty
    // chart over the new axis until the standards are read.
    EXPECT_EQ(q.standard_abs[1], 0);
    EXPECT_EQ(q.ka, 0);
    EXPECT_EQ(q.r_squared, 0);
    EXPECT_EQ(window.pic.count(DrawOp::Kind::Clear), 1);
    EXPECT_TRUE(window.pic.ops_of(DrawOp::Kind::Box).empty());
    EXPECT_EQ(window.pic.find_text("Ka"), nullptr);
    EXPECT_NE(window.pic.find_text("2.000"), nullptr);
    // The samples are cleared with their row count; the marks wait for the next sample.
    EXPECT_EQ(q.sample_count, 0);
    EXPECT_EQ(window.fgdSample.text(1, 1), "");
    EXPECT_EQ(window.fgdSample.text(0, 0), "No.");
    EXPECT_EQ(q.sample_row_count, 0);
    EXPECT_FALSE(q.curve_valid);
    EXPECT_TRUE(state.valley_rows[2].selected);
}

TEST_F(QuantSetup, KeyedInAbsorbancesAreFittedAndDrawn)
{
    QuantState& q = state.quant_state;
    q.standard_type = 1;
    q.standard_count = 3;
    q.standards_read = 2;
    dialog_rows(1, {{"0", "0.1"}, {"5", "0.5"}, {"10", "1"}});
    rebuild(2);
    EXPECT_EQ(column(window.fgdData, 2, 3), (QStringList{"ABS", "0.100", "0.500", "1.000"}));
    EXPECT_FALSE(q.reading_standards);
    EXPECT_EQ(q.standards_read, 0);
    EXPECT_GT(q.r_squared, 0.99);
    EXPECT_NEAR(q.conc_axis_max, 11, 1e-12);
    EXPECT_NEAR(q.high_value, 1.1, 1e-12);
    EXPECT_EQ(window.pic.ops_of(DrawOp::Kind::Box).size(), 3u);
    EXPECT_NE(window.pic.find_text("Conc. = Ka * ABS + Kb"), nullptr);
    EXPECT_NE(window.pic.find_text("R   ="), nullptr);
}

// A refused fit leaves no curve: the coefficients of the run before go with it, the axes stay
// and the picture shows the empty chart. The keyed-in rows stand in the table for the reports.
TEST_F(QuantSetup, RefusedFitLeavesNoCurveNorCoefficients)
{
    QuantState& q = state.quant_state;
    q.standard_type = 1;
    q.standard_count = 3;
    q.ka = 4;
    q.r_squared = 0.5;
    q.conc_axis_max = 7;
    q.high_value = 2;
    q.curve_valid = true;
    dialog_rows(1, {{"1", "0.5"}, {"2", "0.5"}, {"3", "0.5"}});
    prompts.expect("Invalid input!");
    rebuild(2);
    EXPECT_EQ(column(window.fgdData, 1, 3), (QStringList{"Conc.", "1.000", "2.000", "3.000"}));
    EXPECT_EQ(q.standard_row_count, 3);
    EXPECT_FALSE(q.curve_valid);
    EXPECT_EQ(q.ka, 0);
    EXPECT_EQ(q.r_squared, 0);
    EXPECT_EQ(q.conc_axis_max, 7);
    EXPECT_EQ(q.high_value, 2);
    EXPECT_EQ(window.pic.count(DrawOp::Kind::Clear), 1);
    EXPECT_EQ(window.pic.find_text("Ka"), nullptr);
    EXPECT_NE(window.pic.find_text("7.000"), nullptr);
}

TEST_F(QuantSetup, KnownFactorsGiveTheCurveWithoutAStandardsTable)
{
    QuantState& q = state.quant_state;
    q.standard_type = 2;
    q.standard_count = 4;
    q.standard_row_count = 4;
    dialog_rows(2, {{"2", "0.1", "9"}});
    rebuild(2, true);
    EXPECT_EQ(q.ka, 2);
    EXPECT_EQ(q.kb, 0.1);
    EXPECT_EQ(q.kc, 0);  // fit type 2 does not use Kc
    EXPECT_EQ(q.r_squared, 1.0);
    EXPECT_EQ(q.standard_row_count, 0);
    for (int r = 0; r < window.fgdData.rows(); ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(window.fgdData.text(r, c), "") << r << "," << c;
    EXPECT_NEAR(q.conc_axis_min, 0.1, 1e-12);
    EXPECT_NEAR(q.conc_axis_max, 6.1, 1e-12);
    EXPECT_TRUE(window.pic.ops_of(DrawOp::Kind::Box).empty());
    EXPECT_EQ(window.pic.texts().filter("Ka = ").size(), 1);
    EXPECT_NE(window.pic.find_text("Kb = 0.1000"), nullptr);

    // Fit type 1 ignores the other cells; fit type 4 takes all three.
    rebuild(1, true);
    EXPECT_EQ(q.kb, 0);
    rebuild(4, true);
    EXPECT_EQ(q.kc, 9);
}

TEST_F(QuantSetup, TwentyStandardsAndCellsTheDialogNoLongerHas)
{
    QuantState& q = state.quant_state;
    q.standard_type = 0;
    q.standard_count = 20;
    dialog_rows(0, {{"4"}, {"5"}});  // the table was cut to two rows
    rebuild(1);
    EXPECT_EQ(window.fgdData.text(20, 0), " 20  V");
    EXPECT_EQ(q.standard_conc[0], 4);
    EXPECT_EQ(q.standard_conc[2], 0);
    EXPECT_EQ(window.fgdData.text(20, 1), "0.000");
}

}  // namespace
}  // namespace taviro::test

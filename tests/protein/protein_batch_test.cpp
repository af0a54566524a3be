// Protein batches: the rows written at their edges, 'D' row fields of any width, a round trip of
// a data batch and of a parameter batch through the real storage and database, the empty test,
// and a damaged batch refused with the state kept.
#include "protein_window_fixture.h"

#include "protein/protein_batch.h"

#include "core/database_access.h"
#include "core/defaults.h"
#include "damaged_batch.h"
#include "storage/batch_storage.h"

namespace taviro::test {
namespace {

// The apostrophes check that a text with SQL quoting characters survives, and the empty last entry
// checks that a blank text keeps its row.
const ReportTexts kTexts{"Lab", "Subject 'quoted'", "Op", ""};

TEST(ProteinBatchRows, ParameterAndDataRowsAtOneAndTwentyStandards)
{
    // One and twenty standards show that the row count follows n: concentrations and absorbances
    // take n + 1 rows apiece, so the list grows by two for each standard. With n = 1 there are 22
    // parameter rows and 24 data rows, with n = 20 there are 60 and 62.
    for (int n : {1, 20}) {
        ProteinState p;
        set_protein_defaults(p);
        p.standard_count = int16_t(n);
        p.standard_replicates = 2;
        // The two counts differ so that swapping their rows would show.
        p.standard_row_count = 3;
        p.sample_row_count = 7;
        p.ka = 0.5;
        p.kb = -0.0125;
        const QStringList params = protein_parameter_rows(p, kTexts, false);
        const QStringList data = protein_parameter_rows(p, kTexts, true);
        SCOPED_TRACE(n);
        ASSERT_EQ(params.size(), 2 * n + 20);
        ASSERT_EQ(data.size(), 2 * n + 22);
        // A data batch is the parameter list with two rows inserted at index 2n + 12, the standard
        // and sample row counts. What follows, report texts included, moves down by two, so an
        // index past that point depends on the batch kind.
        EXPECT_EQ(data.mid(0, 2 * n + 12), params.mid(0, 2 * n + 12));
        EXPECT_EQ(data.mid(2 * n + 12, 2), (QStringList{"3", "7"}));
        EXPECT_EQ(data.mid(2 * n + 14), params.mid(2 * n + 12));
        EXPECT_EQ(params[5], QString::number(n));
        EXPECT_EQ(params[2 * n + 9], "0.5");
        EXPECT_EQ(params[2 * n + 10], "-0.0125");
        EXPECT_EQ(params[2 * n + 13], "Subject 'quoted'");

        const auto back = read_protein_parameters(data, true, ProteinState{});
        ASSERT_TRUE(back);
        EXPECT_EQ(back->fields.standard_count, n);
        EXPECT_EQ(back->standard_rows, 3);
        EXPECT_EQ(back->sample_rows, 7);
        EXPECT_EQ(back->fields.kb, -0.0125);
        EXPECT_EQ(back->fields.report_text, kTexts);
        // The reader is told which kind of batch it gets and checks the length against it: data
        // rows read as parameters are two too many, and a list with its last row gone is one too
        // few.
        EXPECT_FALSE(read_protein_parameters(data, false, ProteinState{}));
        EXPECT_FALSE(read_protein_parameters(params.mid(0, params.size() - 1), false, ProteinState{}));
    }
}

TEST(ProteinBatchRows, FieldsWidenForALongCellAndComeBackWhole)
{
    // Five fields of 10 make 50 characters. "12345.6789" fills its field exactly and widens
    // nothing, while "123456.7890" has 11 characters and takes the whole row to 5 * 11 = 55.
    const struct {
        QStringList cells;
        int length;
    } cases[] = {
        {{"1.000", "0.100", "1.000", "0.000", ""}, 50},
        {{"1.000", "12345.6789", "1.000", "0.000", "10.000%"}, 50},
        {{"1.000", "123456.7890", "1.000", "-0.125", "10.000%"}, 55},
    };
    for (const auto& c : cases) {
        const QString row = protein_row_text(c.cells);
        EXPECT_EQ(row.size(), c.length);
        // The width is not stored in the row. The reader gets it from the length and the field
        // count, 55 / 5 = 11, which is why one long cell has to widen its neighbours too.
        EXPECT_EQ(protein_row_cells(row, 5), c.cells);
    }
    // A row whose cells fit is the fixed-width row exactly.
    EXPECT_EQ(protein_row_text({"0.150", "1.500", ""}), "0.150     1.500               ");
    // Short rows read as empty beyond their end; a long row that does not divide is damaged.
    EXPECT_EQ(protein_row_cells("0.150", 3), (QStringList{"0.150", "", ""}));
    // 53 characters are more than five fields of 10 and leave a remainder of 3 when divided by 5,
    // so no field width fits.
    EXPECT_FALSE(protein_row_cells(QString(53, 'x'), 5));
}

class ProteinBatches : public ProteinWindow {
protected:
    // Batches go through the main window's own storage, so a load acts on the same state and
    // windows the tests look at.
    BatchStorage& storage() { return main->storage(); }
    // Takes a snapshot of rows 0 to rows inclusive, one string per row. The '|' keeps cell borders
    // visible, so text that slipped into a neighbouring column would not compare equal.
    QStringList grid(const Grid& g, int rows)
    {
        QStringList out;
        for (int r = 0; r <= rows; ++r)
            out << row(g, r).join('|');
        return out;
    }
};

TEST_F(ProteinBatches, DataBatchRoundTrip)
{
    // The run has 3 standards of 3 readings and one sample of 3. With an average row after each
    // group that is 3 * 4 = 12 standard rows and 4 sample rows.
    frmProtein* w = worked_run();
    w->fgdSample->set_text(1, 2, "1234567.901");  // an 11-character cell
    dialog()->txtReport[1]->setText("Sample 'A'");
    // The snapshots must be taken before the other run is opened, since they are what the loaded
    // grids are compared with.
    const QStringList standards = grid(*w->fgdData, 12);
    const QStringList samples = grid(*w->fgdSample, 4);
    storage().data_save("run1");
    EXPECT_EQ(main->panel_text(6), "Save data completed!");

    // Another run in between.
    open({1, 1, 1, {5}, 1});
    // Proves that the saved run has really left the state; otherwise the checks after the load
    // could pass on old values.
    EXPECT_EQ(p().standard_count, 1);

    prompts.expect("Please press RUN to read samples!");
    storage().data_load("run1");
    expect_prompts_settled(prompts);
    // The window is fetched again because w was taken before another run was opened and the batch
    // loaded.
    w = window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(p().standard_count, 3);
    EXPECT_EQ(p().report_text[1], "Sample 'A'");
    EXPECT_EQ(dialog()->txtReport[1]->text(), "Sample 'A'");
    EXPECT_EQ(p().standard_row_count, 12);
    EXPECT_EQ(p().sample_row_count, 4);
    // The standards are complete and the curve is valid, so the loaded run carries on with
    // samples, as the expected prompt says.
    EXPECT_FALSE(p().reading_standards);
    EXPECT_TRUE(p().curve_valid);
    EXPECT_EQ(grid(*w->fgdData, 12), standards);
    EXPECT_EQ(grid(*w->fgdSample, 4), samples);
    // The grid has more rows than the 4 filled ones, 9 in all, so reading can go on below the
    // loaded sample.
    EXPECT_EQ(w->fgdSample->rows(), 4 + 3 + 2);
    EXPECT_EQ(w->current_page, 1);
    EXPECT_EQ(main->panel_text(6), "Load data completed!");
    EXPECT_TRUE(toolbar_is({1, 2, 3, 15, 16}));
    EXPECT_EQ(state.target_wavelength, 595);
}

TEST_F(ProteinBatches, DataRowsHoldEachCellTrimmedAndFilledToTenCharacters)
{
    frmProtein* w = worked_run();
    // The blanks around the number must go before the field is filled, or they would use up part
    // of its ten characters.
    w->fgdData->set_text(1, 2, "  0.100 ");
    w->fgdSample->set_text(1, 2, "1234567.901");  // longer than a field: the row's fields widen
    storage().data_save("fields");
    // The order matters because rows are addressed by position below: records 0 to 11 are the
    // standards and 12 to 15 the sample.
    const Recordset rs = open_recordset(
        "SELECT ParaValue FROM data WHERE BatchName=? AND ParaType='D' ORDER BY ParaSeqNo", {"fields"});
    ASSERT_TRUE(rs.ok());
    ASSERT_EQ(rs.record_count(), 12 + 4);
    // Column 0 of the grid, the row label, is not stored. Field c therefore starts at (c - 1) *
    // 10, and column 2 begins at character 10.
    EXPECT_EQ(rs.value(0, 0).toString().mid(10, 10), "0.100     ");
    for (int r = 1; r <= 12; ++r) {
        const QString row = rs.value(r - 1, 0).toString();
        ASSERT_EQ(row.size(), 10 * kProteinStandardFields) << r;
        for (int c = 1; c <= kProteinStandardFields; ++c) {
            const QString field = row.mid((c - 1) * 10, 10);
            const QString cell = w->fgdData->text(r, c).trimmed();
            EXPECT_EQ(field, cell + QString(10 - cell.size(), ' ')) << r << "," << c;
        }
    }
    // Never cut: every field of that row is 11 characters wide.
    const QString wide = rs.value(12, 0).toString();
    // Record 12 is the first sample row, the one with the 11-character cell. Its second field now
    // starts at 11 instead of 10.
    ASSERT_EQ(wide.size(), 11 * kProteinSampleFields);
    EXPECT_EQ(wide.mid(11, 11), "1234567.901");
}

TEST_F(ProteinBatches, ParameterBatchOpensTheDialogOnTheLoadedValues)
{
    // Two standards of 3 readings, 2 sample replicates, concentrations 1.5 and 3, and fit type 3.
    // The small run opened after the save differs in these values, so what is seen later must come
    // from the batch.
    open({2, 3, 2, {1.5, 3}, 4 - 1});
    storage().parameter_save("setup1");
    open({1, 1, 1, {5}, 1});
    QStringList shown;
    // Runs in place of the user while the dialog is open and notes what it shows. It answers
    // Rejected, so the values checked after the load cannot have come in through OK.
    modal_answer = [&shown](QDialog* d) {
        auto* dlg = qobject_cast<dlgProtein*>(d);
        shown << dlg->txtStandard[0]->text() << dlg->txtInst[2]->text() << dlg->standards_table().text(2, 1);
        return int(QDialog::Rejected);
    };
    storage().parameter_load("setup1");
    EXPECT_EQ(shown, (QStringList{"2", "3", "3"}));
    EXPECT_EQ(p().standard_count, 2);
    EXPECT_EQ(p().fit_type, 3);
    // Each standard takes 3 readings and an average, so two need 8 rows besides row 0, and row 5
    // is the first one of the second standard.
    EXPECT_EQ(window()->fgdData->rows(), 4 * 2 + 1);
    EXPECT_EQ(window()->fgdData->text(5, 1), "3.000");
}

// "Save data" counts a run without a reading as empty: the "Conc." cells are always filled.
TEST_F(ProteinBatches, SaveDataNeedsAReading)
{
    open({});
    prompts.expect("The data is empty!");
    storage().save_data_command();
    expect_prompts_settled(prompts);
    exact_optics();
    read(0.1);
    // One reading is enough for the run to count as not empty.
    EXPECT_FALSE(storage().data_empty());
}

TEST_F(ProteinBatches, DamagedBatchIsRefusedWithTheStateKept)
{
    worked_run();
    storage().data_save("good");
    // The damages rely on the layout of "good". Its 16 'D' rows make number 16 the last sample
    // row, so the stored count of 4 no longer matches. With 3 standards the standard row count is
    // 'P' row 2 * 3 + 13 = 19, and 13 is one more than the 12 rows that fit.
    const struct {
        const char* what;
        const char* sql;
    } damages[] = {
        {"a row that does not divide into its fields",
         "UPDATE data SET ParaValue='xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx' WHERE BatchName='bad' AND "
         "ParaType='D' AND ParaSeqNo=2"},
        {"a 'D' row missing", "DELETE FROM data WHERE BatchName='bad' AND ParaType='D' AND ParaSeqNo=16"},
        {"replicates out of range", "UPDATE data SET ParaValue='9' WHERE BatchName='bad' AND ParaType='P' AND ParaSeqNo=2"},
        {"a count beyond the grid", "UPDATE data SET ParaValue='13' WHERE BatchName='bad' AND ParaType='P' AND ParaSeqNo=19"},
        {"a number that is not one", "UPDATE data SET ParaValue='1,5' WHERE BatchName='bad' AND ParaType='P' AND ParaSeqNo=8"},
    };
    // A run unlike "good" is on screen during the loads, so even a partly applied batch would show
    // in the counts or the grid.
    open({1, 1, 1, {5}, 1});
    const QStringList before = grid(*window()->fgdData, 2);
    for (const auto& d : damages) {
        SCOPED_TRACE(d.what);
        // Each case starts from a fresh copy of "good"; without the delete the damage of the case
        // before would still be there.
        exec_sql("DELETE FROM data WHERE BatchName='bad'");
        exec_sql("INSERT INTO data SELECT 'bad',FunctionName,ParaSeqNo,ParaValue,ParaType,DataSet FROM data WHERE "
                 "BatchName='good'");
        ASSERT_TRUE(exec_sql(d.sql));
        prompts.expect("The batch is damaged and was not loaded.");
        storage().data_load("bad");
        expect_prompts_settled(prompts);
        EXPECT_EQ(p().standard_count, 1);
        EXPECT_EQ(p().standard_replicates, 1);
        EXPECT_EQ(grid(*window()->fgdData, 2), before);
    }
}

// A batch holding a value the dialog would not keep (an assay of the list, the delay 0..50 s, a
// fit type with enough standards for it, concentrations 0..30000) or a grid cell that is neither
// empty nor a number is refused through the File menu: the box, the record and the grids as they
// were, nothing sent but the command's readiness query and closing reading.
TEST_F(ProteinBatches, BatchTheDialogWouldNotKeepIsRefused)
{
    worked_run();
    prompts.expect_input("batch name", "good");
    main->mnuFileSaveD_Click();
    prompts.expect_input("batch name", "good");
    main->mnuFileSaveP_Click();
    // The record is kept aside while a batch with only two standards is saved as "two", then put
    // back, so that the cases start from the worked run.
    const ProteinState run = p();
    p().standard_count = 2;
    prompts.expect_input("batch name", "two");
    main->mnuFileSaveP_Click();
    p() = run;
    // Allowed and not expected, because only a batch that loads may bring up this box.
    prompts.allow("Please press RUN to read samples!");

    // Rows of "good" (3 standards of 3 readings, one sample of 3): 'P' rows 1 assay, 4 delay,
    // 7 fit, 8-10 concentrations, 11 the origin entry; 'D' rows 1-12 standards, 13-16 the sample.
    const struct {
        const char* why;
        bool data;
        const char* from;
        // Row type and number, counted from 1 within the type.
        BatchRowKey row;
        QString value;
        // Most cases are refusals; the accepted ones mark the limit from the other side. Fit type
        // 4 needs three standards, but type 3 adds the origin as a point, so two standards are
        // enough for it.
        bool refused = true;
    } cases[] = {
        {"assay 7", true, "good", {"P", 1}, "7"},
        {"assay not a number", false, "good", {"P", 1}, "Bradford"},
        {"delay over 50 s", true, "good", {"P", 4}, "51"},
        {"delay below 0", false, "good", {"P", 4}, "-1"},
        {"fit type 5", true, "good", {"P", 7}, "5"},
        {"fit type 0", false, "good", {"P", 7}, "0"},
        {"concentration below 0", true, "good", {"P", 8}, "-0.5"},
        {"concentration over 30000", false, "good", {"P", 10}, "30001"},
        {"concentration not a number", true, "good", {"P", 9}, "nan"},
        {"second order fit on two standards", false, "two", {"P", 7}, "4"},
        {"standard absorbance nan", true, "good", {"D", 1}, protein_row_text({"1.000", "nan", "1.000", "0.000", ""})},
        {"standard concentration no number", true, "good", {"D", 2}, protein_row_text({"one", "0.110", "", "", ""})},
        {"%CV without its %", true, "good", {"D", 4}, protein_row_text({"1.000", "0.100", "1.000", "0.000", "5.0"})},
        {"sample absorbance nan", true, "good", {"D", 13}, protein_row_text({"nan", "1.500", ""})},
        {"sample %CV no number", true, "good", {"D", 16}, protein_row_text({"0.150", "1.500", "a%"})},
        {"empty cells", true, "good", {"D", 2}, protein_row_text({"", "", "", "", ""}), false},
        {"origin entry of 99999", false, "good", {"P", 11}, "99999", false},
        {"second order fit through zero on two standards", false, "two", {"P", 7}, "3", false},
    };
    // Turns selected fields into text, so one comparison covers them and a mismatch prints them
    // together.
    auto record = [this] {
        QStringList f;
        for (double v : {double(p().assay_type), double(p().delay_time), double(p().standard_count),
                         double(p().fit_type), p().standard_conc[0], p().standard_conc[2],
                         double(p().standard_row_count), double(p().sample_row_count)})
            f << QString::number(v);
        return f;
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.why);
        const QString name = QStringLiteral("copy%1").arg(i);
        ASSERT_TRUE(copy_batch_with(c.data, c.from, name, c.row, c.value));
        // Taken anew in each round, because a batch that loads changes the state for the cases
        // after it.
        const QStringList before = record();
        frmProtein* shown = window();
        const QStringList standards = grid(*shown->fgdData, 12);
        const QStringList samples = grid(*shown->fgdSample, 4);
        // Emptied so that only dialogs opened by this load are counted.
        modal_shown.clear();
        if (c.refused)
            prompts.expect("The batch is damaged and was not loaded.");
        const QStringList sent = open_batch(c.data, name);
        EXPECT_TRUE(prompts.unmet().isEmpty());
        // Only an accepted parameter batch opens the dialog; data batches and refused ones must
        // not.
        EXPECT_EQ(modal_shown.contains("dlgProtein"), !c.refused && !c.data);
        if (!c.refused)
            continue;
        EXPECT_EQ(record(), before);
        // The same pointer shows that the window was left in place and not rebuilt.
        EXPECT_EQ(window(), shown);
        EXPECT_EQ(grid(*window()->fgdData, 12), standards);
        EXPECT_EQ(grid(*window()->fgdSample, 4), samples);
        EXPECT_EQ(sent, (QStringList{"78", "06 02 53"}));
    }
}

// "Clear data" copies the dialog's concentrations without OK's checks: one OK refuses is refused
// with OK's message and changes nothing, one OK keeps rebuilds the window as before, and either way
// the batch saved through the File menu afterwards loads back.
TEST_F(ProteinBatches, ClearDataLetsInOnlyWhatLoadsBack)
{
    const QString refusal = "The Conc. number must >=0 or <=30000!\r\nPlease key in again.";
    const struct {
        const char* why;
        QString typed;
        bool refused;
        // A refusal leaves the 2 from the opening setup.
        double conc2;  // the record's second concentration afterwards
    } cases[] = {
        {"over 30000", "30001", true, 2},
        {"negative", "-0.5", true, 2},
        {"beyond the double range", "1" + QString(309, '0'), true, 2},
        {"at 30000, kept", "30000", false, 30000},
    };
    open({3, 2, 3, {1, 2, 4}, 2});
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.why);
        prompts.clear();
        prompts.allow("Please press RUN to read");
        // With 2 readings and an average per standard, row 4 is the first row of the second
        // standard, whose concentration is typed over.
        const QString shown = window()->fgdData->text(4, 1);
        if (c.refused)
            prompts.expect(refusal);
        // Cancel follows Clear, so a typed value can reach the record only through Clear.
        modal_answer = [&c](QDialog* d) {
            auto* dlg = qobject_cast<dlgProtein*>(d);
            dlg->standards_table().set_text(2, 1, c.typed);
            dlg->cmdClear->click();
            dlg->cmdCancel->click();
            return dlg->result();
        };
        main->tbToolBar_ButtonClick("Setup");
        // Must be reset before the batch is loaded: a parameter load opens the same dialog, and
        // the handler would type the value again.
        modal_answer = nullptr;
        EXPECT_TRUE(prompts.unmet().isEmpty());
        EXPECT_EQ(p().standard_conc[1], c.conc2);
        if (c.refused) {
            // Stops here on an empty list, where back() would be undefined.
            ASSERT_FALSE(prompts.shown().empty());
            EXPECT_EQ(prompts.shown().back().text, refusal);
            EXPECT_EQ(prompts.shown().back().title, "Warning");
            EXPECT_EQ(prompts.shown().back().icon, PromptIcon::Critical);
            EXPECT_EQ(window()->fgdData->text(4, 1), shown);
        }

        const QString name = QStringLiteral("kept%1").arg(i);
        prompts.expect_input("batch name", name);
        main->mnuFileSaveP_Click();
        EXPECT_EQ(main->panel_text(6), "Save parameter completed!");
        // Marks the record, so that "None" afterwards proves the load took place.
        p().unit = "changed";
        open_batch(false, name);
        EXPECT_TRUE(prompts.unexpected().isEmpty()) << qPrintable(prompts.unexpected().join(" | "));
        EXPECT_EQ(p().unit, "None");
        EXPECT_EQ(p().standard_conc[1], c.conc2);
    }
}

}  // namespace
}  // namespace taviro::test

// Quantitation batches on the real main window and database: the rows written, a round trip
// of each kind, and damaged batches refused with the state kept.
#include "quant_main_fixture.h"

#include "core/format.h"
#include "core/batch_values.h"
#include "core/database_access.h"
#include "damaged_batch.h"
#include "chart/chart_picture.h"
#include "quant/quant_batch.h"
#include "quant/standard_curve.h"
#include "storage/DlgLoadData.h"

#include <QLineEdit>

#include <cmath>

namespace taviro::test {
namespace {

class QuantBatch : public QuantMainFixture {
protected:
    void SetUp() override
    {
        QuantMainFixture::SetUp();
        main->show();
    }

    // Rows of one table and type for a batch, in ParaSeqNo order.
    QStringList stored(const QString& table, const QString& type = {})
    {
        const QString where = type.isEmpty() ? QString() : QStringLiteral(" AND ParaType='%1'").arg(type);
        const Recordset rs = open_recordset(QStringLiteral("SELECT ParaValue FROM %1 WHERE FunctionName='QUANTITATIVE'%2 "
                                                           "ORDER BY ParaSeqNo").arg(table, where), {});
        QStringList out;
        for (int i = 0; i < rs.record_count(); ++i)
            out << rs.value(i, 0).toString();
        return out;
    }

    // Keyed-in standards 1, 2, 4 at 0.1001, 0.2, 0.4 (fit 2), then five samples.
    void run_with_samples()
    {
        prompts.expect("Please press RUN to read samples!");
        open_quant({"500", 1, 2, "3",
                    {{1, 1, "1.0004"}, {1, 2, "0.1001"}, {2, 1, "2"}, {2, 2, "0.2"}, {3, 1, "4"}, {3, 2, "0.4"}}});
        ASSERT_NE(win(), nullptr);
        zero_on_blank();
        control("sample standards");
        for (int k = 0; k < 5; ++k) {
            control(QStringLiteral("standard %1").arg(k + 1));
            ASSERT_TRUE(read_one());
        }
    }

    // The chooser picks `name` and loads it.
    void choose(const QString& name)
    {
        modal_answer = [name](QDialog* d) {
            if (auto* chooser = qobject_cast<DlgLoadData*>(d)) {
                for (int r = 1; r < chooser->msgData->rows(); ++r)
                    if (chooser->msgData->text(r, 0).trimmed() == name) {
                        chooser->msgData_Click(r);
                        chooser->OKButton_Click();
                    }
            } else if (auto* dlg = qobject_cast<dlgQuant*>(d)) {
                dlg->cmdOk->click();
            }
            return d->result();
        };
    }
};

TEST_F(QuantBatch, DataBatchRowsAndRoundTrip)
{
    run_with_samples();
    QuantState& q = state.quant_state;
    const auto samples_abs = q.sample_abs;
    const auto samples_conc = q.sample_conc;
    emit win()->fgdSample->cell_clicked(2, 0);  // an "X" comes back "V"

    prompts.expect_input("batch name", "Q1");
    main->mnuFileSaveD_Click();
    EXPECT_EQ(main->panel_text(6), "Save data completed!");
    const QStringList p = stored("data", "P");
    ASSERT_EQ(p.size(), 25);
    EXPECT_EQ(p.mid(0, 7), (QStringList{"500", "0", double_text(q.high_value), "None", "3", "2", "1"}));
    EXPECT_EQ(p[7], "1.0004");
    EXPECT_EQ(p[24], "5");
    const QStringList d = stored("data", "D");
    ASSERT_EQ(d.size(), 10);
    EXPECT_EQ(d[0], double_text(samples_abs[0]));
    EXPECT_EQ(d[9], double_text(samples_conc[4]));

    // Something else meanwhile; the load brings the run back.
    q.sample_count = 0;
    q.unit = "mg/L";
    choose("Q1");
    prompts.expect("Please press RUN to read samples!");
    main->mnuFileOpenD_Click();
    ASSERT_NE(win(), nullptr);
    EXPECT_TRUE(modal_shown.filter("dlgQuant").size() == 1) << "the data load shows no dialog";
    EXPECT_EQ(q.unit, "None");
    EXPECT_EQ(q.standard_conc[0], 1.0);  // rounded to three decimals, refitted
    EXPECT_TRUE(q.curve_valid);
    EXPECT_EQ(q.sample_count, 5);
    EXPECT_EQ(q.sample_row_count, 5);
    for (int k = 0; k < 5; ++k) {
        // As stored, 15 significant digits; not recomputed.
        EXPECT_EQ(double_text(q.sample_abs[k]), double_text(samples_abs[k]));
        EXPECT_EQ(double_text(q.sample_conc[k]), double_text(samples_conc[k]));
        EXPECT_EQ(win()->fgdSample->text(k + 1, 0), QString(" %1  V").arg(k + 1));
        EXPECT_EQ(win()->fgdSample->text(k + 1, 2), format_number(samples_conc[k], "#0.000"));
        EXPECT_TRUE(state.valley_rows[k].selected);
    }
    EXPECT_EQ(win()->selected_tab(), 2);
    EXPECT_EQ(win()->fgdData->text(1, 1), "1.000");
    EXPECT_TRUE(main->toolbar_button_enabled(15));
    EXPECT_EQ(main->panel_text(6), "Load data completed!");
}

TEST_F(QuantBatch, ParameterBatchRowsAndRoundTrip)
{
    prompts.expect("Please press RUN to read standards!");
    open_quant({"600", 0, 3, "3", {{1, 1, "0.12345"}, {2, 1, "2"}, {3, 1, "4"}}});
    QuantState& q = state.quant_state;
    q.standard_conc[3] = 0.25;  // the origin entry is kept by a parameter batch
    state.quant_state.report_text[2] = "Stored only";
    qobject_cast<dlgQuant*>(main->forms().loaded("dlgQuant"))->txtReport[2]->setText("Ann 'O' Neil");

    prompts.expect_input("batch name", "P1");
    main->mnuFileSaveP_Click();
    const QStringList rows = stored("parameter");
    ASSERT_EQ(rows.size(), 26);
    EXPECT_EQ(rows[0], "600");
    EXPECT_EQ(rows[7], "0.12345");
    EXPECT_EQ(rows[10], "0.25");
    EXPECT_EQ(rows[20], "Ann 'O' Neil");

    q.wavelength_text = "700";
    q.standard_conc[0] = 9;
    choose("P1");
    // The dialog's OK prompts, then the load's own prompt.
    prompts.expect("Please press RUN to read standards!");
    prompts.expect("Please press RUN to read standards!");
    main->mnuFileOpenP_Click();
    EXPECT_EQ(q.wavelength_text, "600");
    EXPECT_EQ(q.standard_conc[0], 0.12345);
    EXPECT_EQ(q.fit_type, 3);
    EXPECT_EQ(q.report_text[2], "Ann 'O' Neil");
    ASSERT_NE(win(), nullptr);
    EXPECT_EQ(win()->fgdData->text(1, 1), "0.123");
}

// Standards that no longer allow the fit: the load refuses the refit, shows no "read samples"
// prompt and Read for a sample is refused.
TEST_F(QuantBatch, RefusedRefitHoldsBackTheSamplesPrompt)
{
    run_with_samples();
    prompts.expect_input("batch name", "Q3");
    main->mnuFileSaveD_Click();
    exec_sql(QStringLiteral("UPDATE data SET ParaValue='0.2' WHERE ParaType='P' AND ParaSeqNo IN (11,12,13)"));
    choose("Q3");
    prompts.clear();
    prompts.expect("Invalid input!");
    main->mnuFileOpenD_Click();
    EXPECT_FALSE(state.quant_state.curve_valid);
    EXPECT_EQ(state.quant_state.sample_count, 5);
    EXPECT_FALSE(prompts.texts().contains("Please press RUN to read samples!"));
    prompts.expect("There is no valid standard curve. Please check the standards!");
    main->tbToolBar_ButtonClick("Read");
    EXPECT_EQ(state.reply_route, ROUTE_MAIN);
}

// A damaged batch of each kind is refused and the record stays as it was.
TEST_F(QuantBatch, DamagedBatchesAreRefused)
{
    QuantState q;
    q.wavelength_text = "500";
    q.standard_count = 2;
    q.fit_type = 1;
    q.standard_type = 1;
    q.sample_count = 2;
    const ReportTexts texts{"a", "b", "c", "d"};
    const QStringList good_p = quant_parameter_rows(q, texts);
    const QStringList good_d = quant_data_parameter_rows(q, texts);
    ASSERT_EQ(good_p.size(), 24);
    ASSERT_EQ(good_d.size(), 23);
    QuantState loaded = q;
    EXPECT_TRUE(read_quant_parameters(good_p, &loaded));
    EXPECT_TRUE(read_quant_data_parameters(good_d, &loaded));
    EXPECT_TRUE(read_quant_samples({"0.1", "1", "0.2", "2"}, 2, &loaded));

    struct Case {
        const char* what;
        bool data;
        int row;
        QString value;  // "<drop>": row removed
    } const cases[] = {
        {"a row missing", false, 23, "<drop>"},
        {"n of 0", false, 4, "0"},
        {"n of 21", true, 4, "21"},
        {"fit type 5", false, 5, "5"},
        {"standard type 3", true, 6, "3"},
        {"a concentration that is no number", true, 7, "abc"},
        {"m of 101", true, 22, "101"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList rows = c.data ? good_d : good_p;
        if (c.value == "<drop>")
            rows.removeAt(c.row);
        else
            rows[c.row] = c.value;
        QuantState kept = q;
        kept.unit = "kept";
        EXPECT_FALSE(c.data ? read_quant_data_parameters(rows, &kept) : read_quant_parameters(rows, &kept));
        EXPECT_EQ(kept.unit, "kept");
    }
    QuantState kept = q;
    kept.unit = "kept";
    EXPECT_FALSE(read_quant_samples({"0.1", "1", "0.2"}, 2, &kept));
    EXPECT_FALSE(read_quant_samples({"0.1", "1", "x", "2"}, 2, &kept));
    EXPECT_EQ(kept.unit, "kept");

    // Through "Load data": a stored batch with a missing 'D' row leaves the run as it was.
    run_with_samples();
    prompts.expect_input("batch name", "Q2");
    main->mnuFileSaveD_Click();
    exec_sql(QStringLiteral("DELETE FROM data WHERE ParaType='D' AND ParaSeqNo=10"));
    state.quant_state.unit = "mg/L";
    choose("Q2");
    prompts.allow("");
    main->mnuFileOpenD_Click();
    EXPECT_EQ(state.quant_state.unit, "mg/L");
    EXPECT_EQ(state.quant_state.sample_count, 5);
}

// A batch holding a value the dialog's OK would refuse (the wavelength within 330..1100 nm,
// enough standards for the fit, concentrations 0..30000) or a keyed-in absorbance no reading gives
// (-0.3..4.5) is refused
// through the File menu: the box, the record and window as they were, nothing sent but the
// command's readiness query and closing reading.
TEST_F(QuantBatch, BatchTheDialogWouldRefuseIsRefused)
{
    run_with_samples();
    prompts.expect_input("batch name", "good");
    main->mnuFileSaveD_Click();
    prompts.expect_input("batch name", "good");
    main->mnuFileSaveP_Click();
    // Two keyed-in standards with a straight line: any fit but the second order one suits them.
    QuantState& q = state.quant_state;
    const QuantState run = q;
    q.standard_count = 2;
    prompts.expect_input("batch name", "two");
    main->mnuFileSaveP_Click();
    q = run;
    prompts.allow("Please press RUN to read samples!");

    // Rows of "good" (3 standards): 1 wavelength, 5 n, 6 fit, then the concentrations from 8 and
    // the absorbances from 11 ('P' rows) or 12 (parameter rows).
    const struct {
        const char* why;
        bool data;
        const char* from;
        int seq;
        const char* value;
        bool refused = true;
    } cases[] = {
        {"wavelength of 5000 nm", true, "good", 1, "5000"},
        {"wavelength not a number", true, "good", 1, "abc"},
        {"wavelength of 99999 nm", false, "good", 1, "99999"},
        {"wavelength under 330 nm", true, "good", 1, "329"},
        {"wavelength over 1100 nm", false, "good", 1, "1101"},
        {"concentration below 0", true, "good", 8, "-1"},
        {"concentration over 30000", false, "good", 10, "30001"},
        {"keyed-in absorbance below a reading's -0.3", true, "good", 11, "-0.31"},
        {"keyed-in absorbance over a reading's 4.5", false, "good", 14, "4.6"},
        {"second order fit on two standards", false, "two", 6, "4"},
        {"wavelength of 1100 nm", true, "good", 1, "1100", false},
        {"concentration of 30000", true, "good", 9, "30000", false},
        {"second order fit through zero on two standards", false, "two", 6, "3", false},
        // Read standards become keyed-in ones: a blank's slightly negative reading, a blocked
        // light's 4.5.
        {"keyed-in absorbance of -0.1", true, "good", 11, "-0.1", false},
        {"keyed-in absorbance of 4.5", false, "good", 14, "4.5", false},
    };
    auto record = [&q] {
        QStringList f{q.wavelength_text, q.unit};
        for (double v : {double(q.standard_count), double(q.fit_type), q.standard_conc[0], q.standard_conc[2],
                         q.standard_abs[0], q.standard_abs[2], double(q.sample_count), q.sample_abs[4]})
            f << QString::number(v);
        return f;
    };
    q.unit = "kept";
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.why);
        const QString name = QStringLiteral("copy%1").arg(i);
        ASSERT_TRUE(copy_batch_with(c.data, c.from, name, {"P", c.seq}, QString::fromLatin1(c.value)));
        const QStringList before = record();
        frmQuant* shown = win();
        const QString sample = shown->fgdSample->text(5, 2);
        modal_shown.clear();
        if (c.refused)
            prompts.expect("The batch is damaged and was not loaded.");
        const QStringList sent = open_batch(c.data, name);
        EXPECT_TRUE(prompts.unmet().isEmpty());
        EXPECT_EQ(modal_shown.contains("dlgQuant"), !c.refused && !c.data);
        if (!c.refused)
            continue;
        EXPECT_EQ(record(), before);
        EXPECT_EQ(win(), shown);
        EXPECT_EQ(win()->fgdSample->text(5, 2), sample);
        EXPECT_EQ(sent, (QStringList{"78", "06 01 f4"}));
    }
}

// What "Clear data" and OK let into the record is what a load takes back: the toolbar's Setup, a
// cell typed, then "Clear data" or OK; a value OK refuses is refused by both with OK's message, a
// number lowered but not accepted by "Clear data", and nothing changes; a value OK keeps rebuilds
// the window as before, known factors with their curve where the plot's mapping puts it. Either
// way the batch saved through the File menu afterwards loads back.
TEST_F(QuantBatch, ClearDataAndOkLetInOnlyWhatLoadsBack)
{
    using Cells = std::vector<std::tuple<int, int, QString>>;
    const Cells read_abs{{1, 1, "1"}, {2, 1, "2"}, {3, 1, "4"}};
    const Cells keyin_abs{{1, 1, "1"}, {1, 2, "0.1"}, {2, 1, "2"}, {2, 2, "0.2"}, {3, 1, "4"}, {3, 2, "0.4"}};
    const Cells factors{{1, 1, "2"}, {1, 2, "0.5"}, {1, 3, "0.1"}};
    const QString beyond_double = "1" + QString(309, '0');   // reads as infinity
    const QString too_steep = "1" + QString(308, '0');       // 1E+308: a sample's Conc. would overflow
    // 1E+306: every reading has a concentration, but over the ABS axis 0..3 the concentration axis
    // is too wide to spread over the plot's 280 columns.
    const QString too_wide = "1" + QString(306, '0');
    const struct {
        const char* why;
        QuantSetupInput setup;
        Cells typed;
        bool clear;  // "Clear data"; otherwise OK
        const char* refusal;  // nullptr: the button does its work
        double conc2;         // then the record's second concentration
    } cases[] = {
        {"Clear data, concentration over 30000", {"500", 0, 1, "3", read_abs}, {{2, 1, "30001"}}, true,
         "The Conc. number must >=0 or <=30000!\r\nPlease key in again.", 0},
        {"Clear data, negative concentration", {"500", 1, 2, "3", keyin_abs}, {{2, 1, "-5"}}, true,
         "The Conc. number must >=0 or <=30000!\r\nPlease key in again.", 0},
        {"Clear data, keyed-in absorbance over 3", {"500", 1, 2, "3", keyin_abs}, {{2, 2, "3.5"}}, true,
         "The Abs number must >=0.000 or <=3.000!\r\nPlease key in again.", 0},
        {"Clear data, factor beyond the double range", {"500", 2, 2, "1", factors}, {{1, 1, beyond_double}}, true,
         "Invalid input!", 0},
        {"OK, factor beyond the double range", {"500", 2, 2, "1", factors}, {{1, 1, beyond_double}}, false,
         "Invalid input!", 0},
        {"OK, factor too large for a sample's concentration", {"500", 2, 4, "1", factors},
         {{1, 1, too_steep}}, false, "Invalid input!", 0},
        {"OK, fit 1 factor too wide for the plot", {"500", 2, 1, "1", factors}, {{1, 1, too_wide}}, false,
         "Invalid input!", 0},
        {"Clear data, fit 1 factor too wide for the plot", {"500", 2, 1, "1", factors}, {{1, 1, too_wide}}, true,
         "Invalid input!", 0},
        {"OK, fit 1 falling factor too wide for the plot", {"500", 2, 1, "1", factors}, {{1, 1, "-" + too_wide}}, false,
         "Invalid input!", 0},
        {"OK, fit 2 factor too wide for the plot", {"500", 2, 2, "1", factors}, {{1, 1, too_wide}}, false,
         "Invalid input!", 0},
        {"Clear data, fit 2 factor too wide for the plot", {"500", 2, 2, "1", factors}, {{1, 1, too_wide}}, true,
         "Invalid input!", 0},
        {"OK, fit 3 factor too wide for the plot", {"500", 2, 3, "1", factors}, {{1, 1, "1e305"}}, false,
         "Invalid input!", 0},
        {"Clear data, fit 3 factor too wide for the plot", {"500", 2, 3, "1", factors}, {{1, 1, "1e305"}}, true,
         "Invalid input!", 0},
        {"OK, fit 4 factors too wide for the plot", {"500", 2, 4, "1", factors}, {{1, 1, "1e305"}, {1, 2, "1e305"}},
         false, "Invalid input!", 0},
        {"Clear data, fit 4 factors too wide for the plot", {"500", 2, 4, "1", factors},
         {{1, 1, "1e305"}, {1, 2, "1e305"}}, true, "Invalid input!", 0},
        // Large factors whose axis the plot still spreads: kept, drawn and loaded back.
        {"OK, fit 1 large factor", {"500", 2, 1, "1", factors}, {{1, 1, "2e305"}}, false, nullptr, 0},
        {"Clear data, fit 1 large factor", {"500", 2, 1, "1", factors}, {{1, 1, "2e305"}}, true, nullptr, 0},
        {"OK, fit 2 large factors", {"500", 2, 2, "1", factors}, {{1, 1, "-2e305"}, {1, 2, "1e305"}}, false, nullptr, 0},
        {"OK, fit 3 large factors", {"500", 2, 3, "1", factors}, {{1, 1, "5e304"}, {1, 2, "1e304"}}, false, nullptr, 0},
        {"OK, fit 4 large factors", {"500", 2, 4, "1", factors},
         {{1, 1, "1e304"}, {1, 2, "1e304"}, {1, 3, "-1e305"}}, false, nullptr, 0},
        {"Clear data, concentration OK keeps", {"500", 1, 2, "3", keyin_abs}, {{2, 1, "2.5"}}, true, nullptr, 2.5},
        // The number lowered but not accepted: the table no longer has the stored rows.
        {"Clear data, number lowered", {"500", 0, 1, "3", read_abs}, {{0, 0, "2"}}, true,
         "The standard number has been lowered and not yet accepted.\r\nPlease press OK first.", 0},
    };
    QuantState& q = state.quant_state;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.why);
        prompts.clear();
        prompts.allow("Please press RUN to read");
        // Known factors are drawn over the ABS axis a keyed-in run before left: each case starts
        // from the built-in 0..3.
        q.low_value = 0;
        q.high_value = 3;
        open_quant(c.setup);
        ASSERT_NE(win(), nullptr);
        const QuantState before = q;
        const QString shown = win()->fgdData->text(2, 1);

        if (c.refusal)
            prompts.expect(QString::fromLatin1(c.refusal));
        modal_answer = [&c](QDialog* d) {
            auto* dlg = qobject_cast<dlgQuant*>(d);
            for (const auto& [r, col, text] : c.typed) {
                if (r == 0)
                    dlg->txtStandard[0]->setText(text);
                else
                    dlg->standards_table().set_text(r, col, text);
            }
            (c.clear ? dlg->cmdClear : dlg->cmdOk)->click();
            if (d->result() != QDialog::Accepted)
                dlg->cmdCancel->click();
            return d->result();
        };
        main->tbToolBar_ButtonClick("Setup");
        modal_answer = nullptr;
        EXPECT_TRUE(prompts.unmet().isEmpty());
        if (c.refusal) {
            ASSERT_FALSE(prompts.shown().empty());
            const RecordedPrompt& box = prompts.shown().back();
            EXPECT_EQ(box.text, QString::fromLatin1(c.refusal));
            EXPECT_EQ(box.title, "Warning");
            EXPECT_EQ(box.icon, PromptIcon::Critical);
            EXPECT_EQ(q.standard_conc, before.standard_conc);
            EXPECT_EQ(q.standard_abs, before.standard_abs);
            EXPECT_EQ(std::tuple(q.ka, q.kb, q.kc), std::tuple(before.ka, before.kb, before.kc));
            EXPECT_EQ(win()->fgdData->text(2, 1), shown);
        } else if (c.setup.type == 2) {
            // The curve at mid-height (step 140 of 280, picture row 161) stands where the plot's
            // mapping of its concentration puts it.
            const double a = q.low_value + 140 * ((q.high_value - q.low_value) / 280);
            const double conc = fit_second_order(c.setup.fit) ? q.ka * a * a + q.kb * a + q.kc : q.ka * a + q.kb;
            const int x = 59 + int(std::lround((conc - q.conc_axis_min) / (q.conc_axis_max - q.conc_axis_min) * 280));
            const QImage picture = win()->picQuant->canvas().image();
            bool red = false;
            for (int dx = -1; dx <= 1; ++dx)
                red = red || picture.pixelColor(x + dx, 161) == QColor(255, 0, 0);
            EXPECT_TRUE(red) << "no curve at x " << x;
            EXPECT_EQ(double_text(q.ka), double_text(val(std::get<2>(c.typed.front()))));
        } else {
            EXPECT_EQ(q.standard_conc[1], c.conc2);
        }

        const QuantState kept = q;
        const QString name = QStringLiteral("kept%1").arg(i);
        prompts.expect_input("batch name", name);
        main->mnuFileSaveP_Click();
        EXPECT_EQ(main->panel_text(6), "Save parameter completed!");
        q.unit = "changed";
        open_batch(false, name);
        EXPECT_TRUE(prompts.unexpected().isEmpty()) << qPrintable(prompts.unexpected().join(" | "));
        EXPECT_EQ(q.unit, kept.unit);
        EXPECT_EQ(q.standard_conc[1], kept.standard_conc[1]);
        EXPECT_EQ(double_text(q.ka), double_text(kept.ka));
    }
}

// Known factors a batch load took before OK shared its rule still load, and what it refused it
// still refuses: a stored parameter batch (fit 1, then fit 4, one standard, the ABS axis 0..3)
// with one factor's row replaced, loaded through the File menu.
TEST_F(QuantBatch, KnownFactorBatchesLoadAsBefore)
{
    prompts.allow("Please press RUN to read samples!");
    for (int fit : {1, 4}) {
        open_quant({"500", 2, fit, "1", {{1, 1, "2"}, {1, 2, "0.5"}, {1, 3, "0.1"}}});
        ASSERT_NE(win(), nullptr);
        prompts.expect_input("batch name", QStringLiteral("fit%1").arg(fit));
        main->mnuFileSaveP_Click();
    }
    // Parameter rows with one standard: Ka at 12, Kc at 14.
    const struct {
        const char* why;
        int fit;
        int seq;
        const char* value;
        bool loads;
    } cases[] = {
        {"Ka just inside the plot's spread", 1, 12, "2.13e305", true},
        {"falling Ka just inside the plot's spread", 1, 12, "-2.13e305", true},
        {"Ka past the plot's spread", 1, 12, "2.2e305", false},
        {"Ka of 1E+306", 1, 12, "1e306", false},
        {"Ka past a reading's concentration", 1, 12, "5e307", false},
        // An axis of no width: drawn with the plot's divide-by-zero warning, as it always was.
        {"Kc so large the curve is flat", 4, 14, "8e307", true},
        {"Kc past a reading's concentration", 4, 14, "1e308", false},
    };
    QuantState& q = state.quant_state;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.why);
        const QString name = QStringLiteral("factor%1").arg(i);
        ASSERT_TRUE(copy_batch_with(false, QStringLiteral("fit%1").arg(c.fit), name, {"", c.seq},
                                    QString::fromLatin1(c.value)));
        q.unit = "kept";
        prompts.clear();
        prompts.allow("Please press RUN to read samples!");
        prompts.allow("Divide by zero. The data may be wrong!");
        if (!c.loads)
            prompts.expect("The batch is damaged and was not loaded.");
        open_batch(false, name);
        EXPECT_TRUE(prompts.unmet().isEmpty());
        EXPECT_TRUE(prompts.unexpected().isEmpty()) << qPrintable(prompts.unexpected().join(" | "));
        EXPECT_EQ(q.unit != "kept", c.loads);
        if (c.loads) {
            EXPECT_EQ(double_text(c.seq == 12 ? q.ka : q.kc), double_text(val(c.value)));
        }
    }
}

// A standard read with the light blocked reads the absorbance cap, 4.5, which the record then
// holds as a keyed-in absorbance: the batch "Save parameter" stores through the File menu loads back.
TEST_F(QuantBatch, StandardReadAtBlockedLightLoadsBack)
{
    prompts.expect("Please press RUN to read standards!");
    open_quant({"500", 0, 2, "3", {{1, 1, "1"}, {2, 1, "2"}, {3, 1, "4"}}});
    ASSERT_NE(win(), nullptr);
    zero_on_blank();
    control("sample standards");
    prompts.allow("Please press RUN to read samples!");
    for (int k = 1; k <= 3; ++k) {
        control(QStringLiteral("standard %1").arg(k));
        if (k == 3)
            control("lamp 0");
        ASSERT_TRUE(read_one());
    }
    QuantState& q = state.quant_state;
    ASSERT_EQ(q.standard_type, 1);
    ASSERT_EQ(q.standard_abs[2], 4.5);
    ASSERT_TRUE(q.curve_valid);
    const auto abs = q.standard_abs;

    prompts.expect_input("batch name", "blocked");
    main->mnuFileSaveP_Click();
    EXPECT_EQ(main->panel_text(6), "Save parameter completed!");
    q.standard_abs.fill(0);
    q.unit = "changed";
    open_batch(false, "blocked");
    EXPECT_TRUE(prompts.unexpected().isEmpty()) << qPrintable(prompts.unexpected().join(" | "));
    EXPECT_EQ(q.unit, "None");
    EXPECT_EQ(q.standard_type, 1);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(format_number(q.standard_abs[k], "0.000"), format_number(abs[k], "0.000")) << k;
    EXPECT_EQ(q.standard_abs[2], 4.5);
}

}  // namespace
}  // namespace taviro::test

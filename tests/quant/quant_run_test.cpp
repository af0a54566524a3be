// The quantitation run through the main window's toolbar against the simulated instrument on
// the in-memory line: zero, standards, the fit after the last one, samples and their limit.
#include "quant_main_fixture.h"
#include "link_texts.h"

#include "chart_image.h"

#include "core/format.h"
#include "core/link_helpers.h"
#include "doubles/pdf_print_target.h"
#include "platform/data_folder.h"
#include "platform/printer_surface.h"
#include "platform/text_table_model.h"
#include "report/frmReport.h"

#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <cmath>
#include <tuple>

namespace taviro::test {
namespace {

// Toolbar positions of Read and Report.
constexpr int kRead = 3;
constexpr int kReport = 15;

class QuantRun : public QuantMainFixture {
protected:
    // Read ABS with the simulator's standards 1, 2 and 4 (indices 2, 3, 4 of its series).
    void prepare_three_standards(int fit)
    {
        prompts.expect("Please press RUN to read standards!");
        open_quant({"500", 0, fit, "3", {{1, 1, "1"}, {2, 1, "2"}, {3, 1, "4"}}});
        ASSERT_NE(win(), nullptr);
    }
    // Known factor Conc = 10 * ABS: samples can be read at once.
    void prepare_known_factor()
    {
        prompts.expect("Please press RUN to read samples!");
        open_quant({"500", 2, 1, "1", {{1, 1, "10"}}});
        ASSERT_NE(win(), nullptr);
    }
    // The sample in the beam reads `a` against the blank's reference.
    void put_absorbance(double a)
    {
        control("sample standards");
        control("standard 0");
        control(QStringLiteral("lamp %1").arg(std::pow(10.0, -a), 0, 'g', 12));
    }
    int commands_sent() const { return int(sim->instrument().commands().size()); }

    // A run that waits for a standard (three to read) or for a sample (known factor).
    void prepare_for(bool standard) { standard ? prepare_three_standards(1) : prepare_known_factor(); }
    // A reading ended without a row: the route home and the toolbar of its step.
    void expect_step_ended(bool standard)
    {
        EXPECT_EQ(state.reply_route, ROUTE_MAIN);
        EXPECT_TRUE(state.link_ready);
        EXPECT_TRUE(main->toolbar_button_enabled(kRead));
        EXPECT_EQ(main->toolbar_button_enabled(kReport), !standard);
    }
    // The next Read records its standard or sample as the first row.
    void expect_next_read_records(bool standard)
    {
        put_absorbance(0.25);
        ASSERT_TRUE(read_one());
        if (standard)
            EXPECT_EQ(win()->fgdData->text(1, 2), "0.250");
        else
            EXPECT_EQ(win()->fgdSample->text(1, 1), "0.250");
    }
};

// "Please press RUN to read standards!" is up and the operator clicks Read on the toolbar at
// once: the toolbar answers nothing under the box, so nothing is read and no command goes out
// while it is up; once it is closed, Zero and Read take the standard as promptly as ever, into
// the standards table the window shows.
TEST_F(QuantRun, AReadClickedUnderThePromptIsRefused)
{
    int sent_under_box = -1;
    prompts.while_shown = [&](const RecordedPrompt& box) {
        if (!box.text.contains("Please press RUN"))
            return;
        const int before = commands_sent();
        auto* bar = main->findChild<QToolBar*>(QStringLiteral("tbToolBar"));
        QTest::mouseClick(bar->widgetForAction(main->toolbar_button(kRead)), Qt::LeftButton);
        run_for(1000);
        sent_under_box = commands_sent() - before;
    };
    prepare_three_standards(1);
    prompts.while_shown = nullptr;
    ASSERT_EQ(sent_under_box, 0) << "the Read under the box went out";
    EXPECT_EQ(state.quant_state.standards_read, 0);
    EXPECT_TRUE(main->toolbar_button_enabled(kRead));
    zero_on_blank();
    control("sample standards");
    control("standard 2");
    ASSERT_TRUE(read_one());
    EXPECT_EQ(state.quant_state.standards_read, 1);
    EXPECT_EQ(win()->selected_tab(), 1);
    EXPECT_FALSE(win()->fgdData->text(1, 2).isEmpty());
}

TEST_F(QuantRun, StandardsThenSamplesAgreeWithTheTrueConcentrations)
{
    prepare_three_standards(2);
    zero_on_blank();
    EXPECT_EQ(state.target_wavelength, 500);
    EXPECT_EQ(state.reply_route, ROUTE_MAIN);
    EXPECT_TRUE(main->toolbar_button_enabled(kRead));

    const int indices[] = {2, 3, 4};
    for (int i = 0; i < 3; ++i) {
        control("sample standards");
        control(QStringLiteral("standard %1").arg(indices[i]));
        if (i == 2)
            prompts.expect("Please press RUN to read samples!");
        ASSERT_TRUE(read_one()) << i;
        EXPECT_NEAR(val(win()->fgdData->text(i + 1, 2)), 0.1 * sim::Optics::standard_concentrations()[indices[i]],
                    0.002);
    }
    const QuantState& q = state.quant_state;
    EXPECT_EQ(q.standards_read, 3);
    EXPECT_EQ(q.standard_row_count, 3);
    EXPECT_FALSE(q.reading_standards);
    EXPECT_EQ(q.standard_type, 1);
    EXPECT_TRUE(q.curve_valid);
    EXPECT_NEAR(q.ka, 10, 0.2);
    EXPECT_GT(q.r_squared, 0.999);
    EXPECT_EQ(win()->selected_tab(), 2);
    EXPECT_FALSE(main->toolbar_button_enabled(kReport));  // after a standard: Setup, Zero, Read

    const double unknowns[] = {0.2, 0.5, 1.0, 2.0};
    for (int k = 0; k < 4; ++k) {
        put_absorbance(unknowns[k]);
        ASSERT_TRUE(read_one()) << k;
        const double conc = val(win()->fgdSample->text(k + 1, 2));
        EXPECT_NEAR(conc, unknowns[k] / sim::Optics::standard_slope, 0.01 * unknowns[k] / sim::Optics::standard_slope)
            << unknowns[k];
        EXPECT_EQ(win()->fgdSample->text(k + 1, 0), QStringLiteral(" %1  V").arg(k + 1));
        // The concentration comes from the ABS as shown.
        const double shown = val(win()->fgdSample->text(k + 1, 1));
        EXPECT_NEAR(q.sample_conc[k], q.ka * shown + q.kb, 1e-12);
        EXPECT_TRUE(state.valley_rows[k].selected);
    }
    EXPECT_EQ(q.sample_count, 4);
    EXPECT_EQ(q.sample_row_count, 4);
    EXPECT_TRUE(main->toolbar_button_enabled(kReport));
    EXPECT_EQ(state.reply_route, ROUTE_MAIN);
    EXPECT_EQ(main->panel_text(2), format_number(q.sample_abs[3], "#0.000") + "A");
    // Each zero and reading went to 500 nm.
    const QStringList sent = [this] {
        QStringList out;
        for (const QByteArray& c : sim->instrument().commands())
            out << sim::command_log_line(c);
        return out;
    }();
    EXPECT_TRUE(sent.contains("07 01 f4")) << qPrintable(sent.join('|'));
    EXPECT_GE(sent.count("06 01 f4"), 7);
}

// Setup after the last standard fills the dialog from the record again: it shows the read
// absorbances as keyed-in ones, and its OK keeps the curve and goes on to the samples.
TEST_F(QuantRun, SetupAfterTheStandardsKeepsTheCurve)
{
    prepare_three_standards(2);
    zero_on_blank();
    control("sample standards");
    const int indices[] = {2, 3, 4};
    for (int i = 0; i < 3; ++i) {
        control(QStringLiteral("standard %1").arg(indices[i]));
        if (i == 2)
            prompts.expect("Please press RUN to read samples!");
        ASSERT_TRUE(read_one()) << i;
    }
    const QuantState& q = state.quant_state;
    ASSERT_TRUE(q.curve_valid);
    const double ka = q.ka;
    const double kb = q.kb;
    QStringList read_abs;
    for (int r = 1; r <= 3; ++r)
        read_abs << win()->fgdData->text(r, 2);

    bool keyed_in = false;
    QStringList headings;
    QStringList shown_abs;
    modal_answer = [&](QDialog* d) {
        auto* dlg = qobject_cast<dlgQuant*>(d);
        keyed_in = dlg->Option1[1]->isChecked();
        const TextTableModel& t = dlg->standards_table();
        headings = QStringList{t.text(0, 1), t.text(0, 2)};
        for (int r = 1; r <= 3; ++r)
            shown_abs << t.text(r, 2);
        dlg->cmdOk->click();
        return dlg->result();
    };
    prompts.expect("Please press RUN to read samples!");
    main->tbToolBar_ButtonClick("Setup");
    modal_answer = nullptr;
    ASSERT_EQ(modal_shown.last(), "dlgQuant");
    EXPECT_TRUE(keyed_in);
    EXPECT_EQ(headings, (QStringList{"Conc.", "ABS"}));
    EXPECT_EQ(shown_abs, read_abs);

    // The curve from the shown absorbances (three decimals) is the one read.
    EXPECT_TRUE(q.curve_valid);
    EXPECT_FALSE(q.reading_standards);
    EXPECT_EQ(q.standard_type, 1);
    EXPECT_NEAR(q.ka, ka, 0.01 * std::abs(ka));
    EXPECT_NEAR(q.kb, kb, 0.01);
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(win()->fgdData->text(r, 2), read_abs[r - 1]) << r;
    EXPECT_EQ(win()->selected_tab(), 2);

    // The next Read is a sample on that curve.
    put_absorbance(0.5);
    ASSERT_TRUE(read_one());
    EXPECT_EQ(q.sample_count, 1);
    EXPECT_NEAR(q.sample_conc[0], 0.5 / sim::Optics::standard_slope, 0.01 * 0.5 / sim::Optics::standard_slope);
}

// Two standards of one absorbance refuse the straight line: no curve, no "read samples"
// message, and Read for a sample refuses without a command, before anything is prepared.
TEST_F(QuantRun, RefusedFitLeavesNoCurveAndReadIsRefused)
{
    prompts.expect("Please press RUN to read standards!");
    open_quant({"500", 0, 2, "2", {{1, 1, "1"}, {2, 1, "2"}}});
    zero_on_blank();
    control("sample standards");
    control("standard 3");
    ASSERT_TRUE(read_one());
    prompts.expect("Invalid input!");
    ASSERT_TRUE(read_one());
    const QuantState& q = state.quant_state;
    EXPECT_FALSE(q.curve_valid);
    EXPECT_FALSE(q.reading_standards);
    EXPECT_EQ(win()->selected_tab(), 2);

    const int sent = commands_sent();
    main->set_panel_text(6, "OK");
    prompts.expect("There is no valid standard curve. Please check the standards!");
    main->tbToolBar_ButtonClick("Read");
    EXPECT_EQ(main->panel_text(6), "OK");  // nothing is being prepared
    run_for(2000);
    EXPECT_EQ(commands_sent(), sent);
    EXPECT_EQ(q.sample_count, 0);
    EXPECT_EQ(win()->fgdSample->text(1, 1), "");
    EXPECT_EQ(state.reply_route, ROUTE_MAIN);
    const RecordedPrompt& box = prompts.shown().back();
    EXPECT_EQ(box.title, "Warning");
    EXPECT_EQ(box.icon, PromptIcon::Critical);
}

// The 100th sample asks at once. OK starts again from sample 1, Cancel keeps 100 and the next
// press asks again; readings streaming afterwards never become a sample.
TEST_F(QuantRun, HundredthSampleAsksToRestart)
{
    prepare_known_factor();
    zero_on_blank();
    put_absorbance(0.3);
    QuantState& q = state.quant_state;
    for (const PromptAnswer answer : {PromptAnswer::Ok, PromptAnswer::Cancel}) {
        SCOPED_TRACE(answer == PromptAnswer::Ok ? "OK" : "Cancel");
        q.sample_count = 99;
        q.sample_row_count = 99;
        prompts.expect("Data number >100, restart from 1 ?", answer);
        ASSERT_TRUE(read_one());
        run_for(2000);
        if (answer == PromptAnswer::Ok) {
            EXPECT_EQ(q.sample_count, 0);
            EXPECT_EQ(q.sample_row_count, 0);
            EXPECT_EQ(win()->fgdSample->text(100, 1), "");
            EXPECT_EQ(win()->fgdSample->text(1, 1), "");
            EXPECT_EQ(win()->fgdSample->text(0, 1), "ABS");
        } else {
            EXPECT_EQ(q.sample_count, 100);
            EXPECT_EQ(win()->fgdSample->text(100, 1), "0.300");
        }
    }
    // With 100 held a press asks first; Cancel measures nothing, writes no "Preparing..." and
    // gives the toolbar back.
    const int sent = commands_sent();
    for (const char* key : {"Read", "Zero"}) {
        main->set_panel_text(6, "OK");
        prompts.expect("Data number >100, restart from 1 ?", PromptAnswer::Cancel);
        main->tbToolBar_ButtonClick(key);
        EXPECT_EQ(main->panel_text(6), "OK") << key;  // nothing is being prepared
    }
    EXPECT_EQ(state.reply_route, ROUTE_MAIN);
    run_for(2000);
    EXPECT_EQ(commands_sent(), sent);
    EXPECT_EQ(q.sample_count, 100);
    EXPECT_EQ(win()->fgdSample->text(101, 1), "");
    EXPECT_TRUE(main->toolbar_button_enabled(kReport));
    // OK before a zero clears the samples first.
    prompts.expect("Data number >100, restart from 1 ?", PromptAnswer::Ok);
    main->tbToolBar_ButtonClick("Zero");
    EXPECT_EQ(q.sample_count, 0);
    EXPECT_EQ(win()->fgdSample->text(100, 1), "");
    ASSERT_TRUE(run([&] { return q.zero_done; }, 5000));
}

// After a run with its curve, Setup's OK with standards to read again prepares a run that holds
// nothing of the one before: its picture is the empty chart over the new concentrations, as the
// window shows it when it is chosen again from the Function menu and its dialog cancelled.
TEST_F(QuantRun, NewRunShowsWhatTheWindowChosenAgainShows)
{
    prepare_three_standards(2);
    zero_on_blank();
    prompts.allow("Please press RUN to read samples!");
    for (const int s : {2, 3, 4}) {
        control("sample standards");
        control(QStringLiteral("standard %1").arg(s));
        ASSERT_TRUE(read_one()) << s;
    }
    ASSERT_TRUE(state.quant_state.curve_valid);
    const QImage fitted = shown_image(*win()->picQuant);

    modal_answer = [this](QDialog* d) {
        auto* dlg = qobject_cast<dlgQuant*>(d);
        fill_dialog(*dlg, {"500", 0, 2, "3", {{1, 1, "5"}, {2, 1, "10"}, {3, 1, "20"}}});
        prompts.expect("Please press RUN to read standards!");
        dlg->cmdOk->click();
        return dlg->result();
    };
    main->tbToolBar_ButtonClick("Setup");
    modal_answer = nullptr;
    const QImage prepared = shown_image(*win()->picQuant);
    EXPECT_FALSE(same_drawing(prepared, fitted));
    EXPECT_FALSE(state.quant_state.curve_valid);

    main->menu_action("mnuFuncQuant")->trigger();  // the dialog cancelled
    ASSERT_NE(win(), nullptr);
    EXPECT_TRUE(same_drawing(shown_image(*win()->picQuant), prepared));
    EXPECT_EQ(state.quant_state.conc_axis_max, 20);
}

// A new run after sample 1 was excluded: the new sample 1 is marked and its row label says V.
TEST_F(QuantRun, NewRunMarksTheNewFirstSample)
{
    prepare_known_factor();
    zero_on_blank();
    put_absorbance(0.5);
    ASSERT_TRUE(read_one());
    ASSERT_TRUE(read_one());
    emit win()->fgdSample->cell_clicked(1, 0);
    ASSERT_EQ(win()->fgdSample->text(1, 0), " 1  X");

    // Setup, OK again: a new run.
    modal_answer = [](QDialog* d) {
        qobject_cast<dlgQuant*>(d)->cmdOk->click();
        return d->result();
    };
    prompts.expect("Please press RUN to read samples!");
    main->tbToolBar_ButtonClick("Setup");
    modal_answer = nullptr;
    EXPECT_EQ(state.quant_state.sample_row_count, 0);
    ASSERT_TRUE(read_one());
    EXPECT_EQ(win()->fgdSample->text(1, 0), " 1  V");
    EXPECT_TRUE(state.valley_rows[0].selected);
    EXPECT_EQ(win()->fgdSample->text(2, 0), "");
    emit win()->fgdSample->cell_clicked(2, 0);  // the old run's row is no longer clickable
    EXPECT_EQ(win()->fgdSample->text(2, 0), "");
}

// The instrument falls silent during a standard or a sample: after 10 s the run ends with the
// toolbar of its step, and the next press reads again.
TEST_F(QuantRun, SilentInstrumentEndsTheReading)
{
    for (const bool standard : {true, false}) {
        SCOPED_TRACE(standard ? "standard" : "sample");
        prepare_for(standard);
        zero_on_blank();
        control("silent");
        prompts.expect(kNoAnswer);
        main->tbToolBar_ButtonClick("Read");
        run_for(11000);
        expect_step_ended(standard);
        control("resume");
        expect_next_read_records(standard);
    }
}

// A zero taken with the lamp off keeps the reference it took and ends with the box that tells the
// operator to zero again; a Read of a standard or a sample against it is refused with a box before
// its command goes out and records nothing; after a zero with light the next Read records.
TEST_F(QuantRun, ReadAgainstAReferenceTakenWithoutLightRecordsNothing)
{
    const QuantState& q = state.quant_state;
    const QString zero_failed = "Zero failed: there was no light at this wavelength.\r\nPlease check the light "
                                "source, put the blank in and press Zero again.";
    const QString no_light = "The reference at this wavelength was taken without light; the reading was not "
                             "recorded.\r\nPlease check the light source, put the blank in and press Zero again.";
    for (const bool standard : {true, false}) {
        SCOPED_TRACE(standard ? "standard" : "sample");
        prepare_for(standard);
        control("sample blank");
        control("lamp 0");
        const qsizetype boxes = prompts.texts().count(zero_failed);
        prompts.expect(zero_failed);
        main->tbToolBar_ButtonClick("Zero");
        ASSERT_TRUE(run([&] { return q.zero_done && prompts.unmet().isEmpty(); }, 5000));
        EXPECT_EQ(state.reference_signal[500 - 320], get_band_dark(state));
        EXPECT_FALSE(state.pending_zero.reply_came);
        run_for(1500);
        EXPECT_EQ(prompts.texts().count(zero_failed), boxes + 1);
        EXPECT_EQ(main->panel_text(2), "");

        const int sent = commands_sent();
        prompts.expect(no_light);
        main->tbToolBar_ButtonClick("Read");
        ASSERT_TRUE(run([&] { return prompts.unmet().isEmpty(); }, 5000));
        run_for(500);
        EXPECT_EQ(commands_sent(), sent);
        const RecordedPrompt& box = prompts.shown().back();
        EXPECT_EQ(box.title, "Warning");
        EXPECT_EQ(box.icon, PromptIcon::Critical);
        EXPECT_EQ(std::tuple(q.standards_read, q.standard_row_count, q.sample_count, q.sample_row_count),
                  std::tuple(0, 0, 0, 0));
        EXPECT_EQ(win()->fgdData->text(1, 2), "");
        EXPECT_EQ(win()->fgdSample->text(1, 1), "");
        EXPECT_EQ(main->panel_text(2), "");
        EXPECT_EQ(state.reply_route, ROUTE_MAIN);
        EXPECT_TRUE(main->toolbar_button_enabled(kRead));

        zero_on_blank();
        expect_next_read_records(standard);
    }
}

// Closing the window during a reading ends it at once and silently; a later reading is dropped
// and makes no hidden window.
TEST_F(QuantRun, ClosingDuringAReadingEndsIt)
{
    prepare_known_factor();
    zero_on_blank();
    put_absorbance(0.5);
    main->tbToolBar_ButtonClick("Read");
    run_for(60);
    win()->close();
    EXPECT_EQ(state.reply_route, ROUTE_MAIN);
    EXPECT_TRUE(state.link_ready);
    EXPECT_EQ(state.current_function, FUNC_IDLE);
    EXPECT_TRUE(main->toolbar_button_enabled(kRead));
    run_for(3000);
    EXPECT_EQ(state.quant_state.sample_count, 0);
    QWidget* w = main->forms().loaded("frmQuant");
    EXPECT_TRUE(w == nullptr || !w->isVisible());
}

// File > Print, Print preview and Data export with quantitation current, and the window's quick
// prints: none of them loads the parameter dialog, which a Cancel left unloaded.
TEST_F(QuantRun, FileMenuReportsWithoutTheDialog)
{
    prepare_known_factor();
    main->forms().unload("dlgQuant");
    state.quant_state.report_text[0] = "Stored lab";
    prompts.expect("The data is empty!");
    main->mnuFileExport_Click();

    zero_on_blank();
    put_absorbance(0.4);
    ASSERT_TRUE(read_one());
    ASSERT_TRUE(read_one());
    const QString folder = fresh_folder("quant-print");
    {
        PdfPrintTarget target(folder + "/report.pdf");
        set_print_target(&target);
        main->mnuFilePrint_Click();
        set_print_target(nullptr);
    }
    const QString text = pdf_text(folder + "/report.pdf");
    for (const char* part : {"Stored lab", "Function = QUANTITATIVE", "Standard type = Known factor", "Sample data",
                             "4.000", "Conc(None)"})
        EXPECT_TRUE(text.contains(part)) << part;
    {
        PdfPrintTarget target(folder + "/graph.pdf");
        set_print_target(&target);
        win()->cmdQuickPrint[0]->click();
        set_print_target(nullptr);
    }
    EXPECT_TRUE(pdf_text(folder + "/graph.pdf").contains("Fit type = 1st order through zero"));
    {
        PdfPrintTarget target(folder + "/data.pdf");
        set_print_target(&target);
        win()->cmdQuickPrint[1]->click();  // the samples tab is shown
        set_print_target(nullptr);
    }
    EXPECT_TRUE(pdf_text(folder + "/data.pdf").contains("0.400"));

    main->mnuFilePrintPreview_Click();
    ASSERT_TRUE(report_preview_window());
    EXPECT_EQ(state.report_page_offset, 975 * 8);
    close_report_preview();

    prompts.expect_input("", "quant run");
    prompts.expect("File export to Excel completed.\r\nFile path ");
    main->mnuFileExport_Click();
    EXPECT_TRUE(QFile::exists(data_path("quant run.xlsx")));
    prompts.expect_input("", "  ");
    main->mnuFileExport_Click();  // a blank name ends silently
    EXPECT_EQ(main->forms().loaded("dlgQuant"), nullptr);
}

}  // namespace
}  // namespace taviro::test

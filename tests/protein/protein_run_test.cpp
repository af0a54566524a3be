// The protein run on the real main window: replicate readings, the fit with its calculated
// columns, the refusals, the data-load procedure, a run cut short, and a run against the
// simulated instrument.
#include "protein_window_fixture.h"
#include "link_texts.h"

#include "chart_image.h"

#include "core/format.h"
#include "core/link_helpers.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTest>
#include <QToolBar>
#include <cmath>
#include <tuple>

namespace taviro::test {
namespace {

using ProteinRunTest = ProteinWindow;

// "Please press RUN to read standards!" is up and the operator clicks Read on the toolbar at
// once: nothing is read and no command goes out under the box; once it is closed the Read is
// taken as ever.
TEST_F(ProteinRunTest, AReadClickedUnderThePromptIsRefused)
{
    int sent_under_box = -1;
    prompts.while_shown = [&](const RecordedPrompt& box) {
        if (!box.text.contains("Please press RUN"))
            return;
        const qsizetype before = commands().size();
        auto* bar = main->findChild<QToolBar*>(QStringLiteral("tbToolBar"));
        QTest::mouseClick(bar->widgetForAction(main->toolbar_button(3)), Qt::LeftButton);
        run([] { return false; }, 1000);
        sent_under_box = int(commands().size() - before);
    };
    frmProtein* w = open({3, 3, 3, {1, 2, 4}, 2});
    prompts.while_shown = nullptr;
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(sent_under_box, 0) << "the Read under the box went out";
    EXPECT_NE(state.reply_route, ROUTE_PROTEIN);
    EXPECT_TRUE(toolbar_is({1, 2, 3}));
    exact_optics();
    read(0.100);
    EXPECT_EQ(row(*w->fgdData, 1)[2], "0.100");
}

// n 3, R 3, Rs 3, first order: every cell of both tables.
TEST_F(ProteinRunTest, WorkedRunFillsEveryCell)
{
    frmProtein* w = open({3, 3, 3, {1, 2, 4}, 2});
    exact_optics();
    const double stds[9] = {0.100, 0.110, 0.090, 0.200, 0.210, 0.190, 0.400, 0.390, 0.410};
    for (int k = 0; k < 8; ++k) {
        read(stds[k]);
        EXPECT_TRUE(toolbar_is({1, 2, 3}));
        EXPECT_EQ(state.reply_route, ROUTE_MAIN);
    }
    EXPECT_EQ(main->panel_text(2), "0.390A");
    prompts.expect("Please press RUN to read samples!");
    read(stds[8]);
    expect_prompts_settled(prompts);

    const QStringList expected[12] = {
        {" 1- 1", "1.000", "0.100", "1.000", "0.000", ""},     {" 1- 2", "1.000", "0.110", "1.100", "0.100", ""},
        {" 1- 3", "1.000", "0.090", "0.900", "-0.100", ""},    {"Avg1", "1.000", "0.100", "1.000", "0.000", "10.000%"},
        {" 2- 1", "2.000", "0.200", "2.000", "0.000", ""},     {" 2- 2", "2.000", "0.210", "2.100", "0.100", ""},
        {" 2- 3", "2.000", "0.190", "1.900", "-0.100", ""},    {"Avg2", "2.000", "0.200", "2.000", "0.000", "5.000%"},
        {" 3- 1", "4.000", "0.400", "4.000", "0.000", ""},     {" 3- 2", "4.000", "0.390", "3.900", "-0.100", ""},
        {" 3- 3", "4.000", "0.410", "4.100", "0.100", ""},     {"Avg3", "4.000", "0.400", "4.000", "0.000", "2.500%"},
    };
    for (int r = 1; r <= 12; ++r)
        EXPECT_EQ(row(*w->fgdData, r), expected[r - 1]) << r;
    EXPECT_NEAR(p().ka, 10, 1e-9);
    EXPECT_NEAR(p().kb, 0, 1e-9);
    EXPECT_TRUE(p().curve_valid);
    EXPECT_FALSE(p().reading_standards);
    EXPECT_DOUBLE_EQ(p().standard_abs[2], 0.4);
    // Limits from every replicate reading.
    EXPECT_NEAR(p().high_value, 0.451, 1e-12);
    EXPECT_NEAR(p().conc_axis_max, 4.4, 1e-12);
    EXPECT_NEAR(p().diff_axis_max, 0.11, 1e-12);
    EXPECT_DOUBLE_EQ(p().diff_axis_min, -p().diff_axis_max);
    EXPECT_EQ(main->panel_text(6), "OK");
    EXPECT_EQ(w->current_page, 1);
    EXPECT_TRUE(w->Frame1[1]->isVisible());

    for (double a : {0.150, 0.160, 0.140, 0.300}) {
        read(a);
        EXPECT_TRUE(toolbar_is({1, 2, 3, 15, 16}));
    }
    EXPECT_EQ(row(*w->fgdSample, 1), (QStringList{" 1- 1", "0.150", "1.500", ""}));
    EXPECT_EQ(row(*w->fgdSample, 3), (QStringList{" 1- 3", "0.140", "1.400", ""}));
    // The samples' %CV is a standard deviation about the shown mean: 0.1 / 1.5.
    EXPECT_EQ(row(*w->fgdSample, 4), (QStringList{"Avg1", "0.150", "1.500", "6.667%"}));
    EXPECT_EQ(row(*w->fgdSample, 5), (QStringList{" 2- 1", "0.300", "3.000", ""}));
    EXPECT_EQ(p().sample_row_count, 5);
    EXPECT_EQ(w->fgdSample->rows(), 5 + 3 + 2);
}

// A fit the standards refuse leaves the run without a curve: no prompt for samples, and Read
// refuses to read them before anything is prepared.
TEST_F(ProteinRunTest, RefusedFitThenReadIsRefused)
{
    frmProtein* w = open({2, 1, 1, {1, 2}, 2});
    exact_optics();
    read(0.2);
    prompts.expect("Invalid input!");
    read(0.2);
    expect_prompts_settled(prompts);
    EXPECT_FALSE(p().curve_valid);
    EXPECT_EQ(w->fgdData->text(1, 3), "");
    EXPECT_EQ(w->current_page, 0);

    main->set_panel_text(6, "OK");
    prompts.expect("There is no valid standard curve. Please check the standards!");
    main->tbToolBar_ButtonClick("Read");
    expect_prompts_settled(prompts);
    EXPECT_EQ(main->panel_text(6), "OK");  // nothing is being prepared
    EXPECT_EQ(state.reply_route, ROUTE_MAIN);
    EXPECT_EQ(p().sample_row_count, 0);
    EXPECT_TRUE(main->toolbar_button_enabled(3));
}

TEST_F(ProteinRunTest, NegativeReplicateWarnsBeforeTheSamples)
{
    open({2, 1, 1, {1, 2}, 2});
    exact_optics();
    read(-0.05);
    prompts.expect("Invalid data!");
    prompts.expect("Please press RUN to read samples!");
    read(0.3);
    expect_prompts_settled(prompts);
    ASSERT_EQ(prompts.shown().size(), 3u);
    EXPECT_EQ(prompts.shown()[1].title, "Warning");
    EXPECT_EQ(prompts.shown()[1].icon, PromptIcon::Critical);
    EXPECT_LT(p().low_value, 0);
}

// After a run with its fit, OK with new concentrations prepares a run that holds nothing of the
// one before: its graphs show the new concentration axis and no curve, exactly as the window
// shows them when it is chosen again from the Function menu and its dialog cancelled.
TEST_F(ProteinRunTest, NewRunShowsWhatTheWindowChosenAgainShows)
{
    frmProtein* w = worked_run();
    ASSERT_TRUE(p().curve_valid);
    const QImage fitted = shown_image(*w->picProtein);

    modal_answer = [this](QDialog* d) {
        auto* dlg = qobject_cast<dlgProtein*>(d);
        fill(*dlg, {3, 1, 1, {5, 10, 20}, 2});
        prompts.expect("Please press RUN to read standards!");
        dlg->cmdOk->click();
        return dlg->result();
    };
    main->tbToolBar_ButtonClick("Setup");
    modal_answer = nullptr;
    const QImage prepared = shown_image(*window()->picProtein);
    EXPECT_FALSE(same_drawing(prepared, fitted));
    EXPECT_FALSE(p().curve_valid);

    main->menu_action("mnuFuncProtein")->trigger();  // the dialog cancelled
    ASSERT_NE(window(), nullptr);
    EXPECT_TRUE(same_drawing(shown_image(*window()->picProtein), prepared));
    EXPECT_EQ(p().conc_axis_max, 20);
}

TEST_F(ProteinRunTest, FullSampleTableReadsNothing)
{
    open({1, 1, 3, {1}, 1});
    exact_optics();
    prompts.expect("Please press RUN to read samples!");
    read(0.1);
    p().sample_row_count = 32761;
    main->set_panel_text(6, "OK");
    prompts.expect("The sample table is full!");
    main->tbToolBar_ButtonClick("Read");
    expect_prompts_settled(prompts);
    EXPECT_EQ(main->panel_text(6), "OK");  // nothing is being prepared
    EXPECT_EQ(prompts.shown().back().icon, PromptIcon::Critical);
    EXPECT_EQ(prompts.shown().back().title, "Warning");
    EXPECT_EQ(state.reply_route, ROUTE_MAIN);
    EXPECT_TRUE(state.link_ready);
    p().sample_row_count = 32760;
    main->tbToolBar_ButtonClick("Read");
    EXPECT_EQ(state.reply_route, ROUTE_PROTEIN);
}

// The window side of a data-batch load on filled grids: the rows back, the refit, the samples.
TEST_F(ProteinRunTest, DataLoadRebuildsAndRefits)
{
    frmProtein* w = open({2, 2, 2, {1, 2}, 2});
    p().standard_abs[0] = 0.1;
    p().standard_abs[1] = 0.2;
    const std::vector<QStringList> standards{{" 1- 1", "1.000", "0.100"}, {" 1- 2", "1.000", "0.100"},
                                             {"Avg1", "1.000", "0.100"},  {" 2- 1", "2.000", "0.190"},
                                             {" 2- 2", "2.000", "0.210"}, {"Avg2", "2.000", "0.200"}};
    const std::vector<QStringList> samples{{" 1- 1", "0.150", "1.500", ""}, {" 1- 2", "0.170", "1.700", ""},
                                           {"Avg1", "0.160", "1.600", ""}};
    main->toolbar_disable_function();
    prompts.expect("Please press RUN to read samples!");
    w->clear_form();  // the storage's step before load_data
    w->load_data(standards, samples);
    expect_prompts_settled(prompts);
    EXPECT_EQ(w->fgdData->rows(), 7);
    EXPECT_EQ(w->fgdSample->rows(), 3 + 2 + 2);
    EXPECT_EQ(row(*w->fgdData, 5), (QStringList{" 2- 2", "2.000", "0.210", "2.100", "0.100", ""}));
    EXPECT_EQ(row(*w->fgdSample, 3), (QStringList{"Avg1", "0.160", "1.600", ""}));
    EXPECT_TRUE(p().curve_valid);
    EXPECT_FALSE(p().reading_standards);
    EXPECT_EQ(p().standard_row_count, 6);
    EXPECT_EQ(p().sample_row_count, 3);
    EXPECT_EQ(w->current_page, 1);
    EXPECT_TRUE(toolbar_is({1, 2, 3, 15, 16}));

    // The next sample follows the loaded ones.
    exact_optics();
    read(0.3);
    EXPECT_EQ(row(*w->fgdSample, 4), (QStringList{" 2- 1", "0.300", "3.000", ""}));
}

// A run saved before all its standards were read comes back with the standards it read and no
// curve: the standard it never read is no point of a fit, so no sample is read against one.
TEST_F(ProteinRunTest, PartlyReadStandardsLoadWithNoCurve)
{
    frmProtein* w = open({2, 2, 2, {1, 2}, 2});
    p().standard_abs[0] = 0.1;
    p().standard_abs[1] = 0.2;  // an earlier run's, not shown
    const std::vector<QStringList> standards{{" 1- 1", "1.000", "0.100"}, {" 1- 2", "1.000", "0.100"},
                                             {"Avg1", "1.000", "0.100"}};
    main->toolbar_disable_function();
    w->clear_form();
    w->load_data(standards, {});
    expect_prompts_settled(prompts);
    EXPECT_EQ(row(*w->fgdData, 3), (QStringList{"Avg1", "1.000", "0.100", "", "", ""}));
    EXPECT_FALSE(p().curve_valid);
    prompts.expect("There is no valid standard curve. Please check the standards!");
    main->tbToolBar_ButtonClick("Read");
    expect_prompts_settled(prompts);
    EXPECT_EQ(p().sample_row_count, 0);
}

// Silence during a reading or a zero, and closing the window during one, end it.
TEST_F(ProteinRunTest, SilenceOrClosingEndsAZeroOrReading)
{
    frmProtein* w = open({1, 1, 1, {1}, 1});
    main->tbToolBar_ButtonClick("Zero");
    EXPECT_FALSE(p().zero_done);
    w->instrument_silent();
    EXPECT_TRUE(p().zero_done);
    EXPECT_EQ(state.reply_route, ROUTE_MAIN);
    EXPECT_TRUE(state.link_ready);
    EXPECT_TRUE(toolbar_is({1, 2, 3}));

    main->tbToolBar_ButtonClick("Read");
    EXPECT_FALSE(w->close() == false);
    EXPECT_EQ(state.reply_route, ROUTE_MAIN);
    EXPECT_EQ(state.current_function, FUNC_IDLE);
    EXPECT_TRUE(state.link_ready);
}

// A silent instrument ends a standard's reading after its 10 s with the standards' toolbar.
TEST_F(ProteinRunTest, SilentInstrumentEndsTheReading)
{
    frmProtein* w = open({1, 2, 1, {1}, 1});
    control("silent");
    prompts.expect(kNoAnswer);
    main->tbToolBar_ButtonClick("Read");
    ASSERT_TRUE(run([w] { return !w->run_active(); }, 15000));
    expect_prompts_settled(prompts);
    EXPECT_EQ(state.reply_route, ROUTE_MAIN);
    EXPECT_TRUE(state.link_ready);
    EXPECT_TRUE(toolbar_is({1, 2, 3}));
    EXPECT_EQ(p().standard_row_count, 0);
}

// Zero on the blank, three standards of the simulator's linear series three times each, then
// two of its standards as samples: their means within 1 % of the true concentrations.
TEST_F(ProteinRunTest, RunAgainstTheSimulator)
{
    frmProtein* w = open({3, 3, 2, {0.5, 1, 2}, 2});
    control("sample blank");
    main->tbToolBar_ButtonClick("Zero");
    ASSERT_TRUE(run([this] { return p().zero_done && state.reply_route == ROUTE_MAIN && !state.pending_zero.pending; }, 20000));
    EXPECT_EQ(state.target_wavelength, 595);

    control("sample standards");
    auto press = [this, w] {
        main->tbToolBar_ButtonClick("Read");
        return run([this, w] { return !w->run_active() && state.reply_route == ROUTE_MAIN; }, 20000);
    };
    prompts.allow("Please press RUN to read samples!");
    for (int s = 1; s <= 3; ++s) {
        control(QString("standard %1").arg(s));
        for (int k = 0; k < 3; ++k)
            ASSERT_TRUE(press());
    }
    ASSERT_TRUE(p().curve_valid);
    EXPECT_GT(p().r_squared, 0.999);
    const double truth[2] = {1.0, 4.0};
    for (int i = 0; i < 2; ++i) {
        control(QString("standard %1").arg(i == 0 ? 2 : 4));
        ASSERT_TRUE(press());
        ASSERT_TRUE(press());
        const double mean = val(w->fgdSample->text(3 * (i + 1), 2));
        EXPECT_EQ(w->fgdSample->text(3 * (i + 1), 0), QString("Avg%1").arg(i + 1));
        EXPECT_NEAR(mean, truth[i], 0.01 * truth[i]) << i;
    }
}

// A zero taken with the lamp off keeps the reference it took and ends with the box that tells the
// operator to zero again; a Read of a standard or a sample against it is refused with a box before
// its command goes out and records nothing; after a zero with light the next Read records.
TEST_F(ProteinRunTest, ReadAgainstAReferenceTakenWithoutLightRecordsNothing)
{
    const QString zero_failed = "Zero failed: there was no light at this wavelength.\r\nPlease check the light "
                                "source, put the blank in and press Zero again.";
    const QString no_light = "The reference at this wavelength was taken without light; the reading was not "
                             "recorded.\r\nPlease check the light source, put the blank in and press Zero again.";
    auto zero = [&](bool light) {
        control("sample blank");
        control(light ? "lamp 1" : "lamp 0");
        if (!light)
            prompts.expect(zero_failed);
        main->tbToolBar_ButtonClick("Zero");
        const bool ended = run([&] {
            return p().zero_done && state.reply_route == ROUTE_MAIN && !state.pending_zero.reply_came &&
                   prompts.unmet().isEmpty();
        }, 20000);
        const bool without_light = state.reference_signal[state.target_wavelength_nm - 320] == get_band_dark(state);
        return ended && without_light == !light;
    };
    auto press = [this](frmProtein* w) {
        control("sample standards");
        control("standard 2");
        main->tbToolBar_ButtonClick("Read");
        return run([this, w] { return !w->run_active() && state.reply_route == ROUTE_MAIN; }, 20000);
    };
    auto tables = [](const frmProtein& w) { return row(*w.fgdData, 1) + row(*w.fgdSample, 1); };
    for (const bool standard : {true, false}) {
        SCOPED_TRACE(standard ? "standard" : "sample");
        prompts.clear();
        prompts.allow("Please press RUN to read samples!");
        frmProtein* w = open({1, 1, 1, {1}, 1});
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(zero(true));
        if (!standard) {
            ASSERT_TRUE(press(w));
            ASSERT_TRUE(p().curve_valid);
        }
        ASSERT_TRUE(zero(false));

        const ProteinState before = p();
        const QStringList shown = tables(*w);
        EXPECT_EQ(main->panel_text(2), "");
        EXPECT_EQ(prompts.texts().count(zero_failed), 1);
        const qsizetype sent = sim->instrument().commands().size();
        prompts.expect(no_light);
        ASSERT_TRUE(press(w));
        EXPECT_EQ(sim->instrument().commands().size(), sent) << "a command went out for a refused Read";
        ASSERT_TRUE(prompts.unmet().isEmpty());
        const RecordedPrompt& box = prompts.shown().back();
        EXPECT_EQ(box.title, "Warning");
        EXPECT_EQ(box.icon, PromptIcon::Critical);
        EXPECT_EQ(std::tuple(p().standards_read, p().standard_row_count, p().sample_row_count, p().reading_standards),
                  std::tuple(before.standards_read, before.standard_row_count, before.sample_row_count,
                             before.reading_standards));
        EXPECT_EQ(tables(*w), shown);
        EXPECT_EQ(main->panel_text(2), "");
        EXPECT_TRUE(toolbar_is({1, 2, 3}));

        ASSERT_TRUE(zero(true));
        ASSERT_TRUE(press(w));
        if (standard)
            EXPECT_NEAR(val(w->fgdData->text(1, 2)), 0.1 * sim::Optics::standard_concentrations()[2], 0.002);
        else
            EXPECT_EQ(p().sample_row_count, 2);  // the replicate and its "Avg" row
    }
}

// Setup after the standards against the simulator: the dialog is filled from the record again
// and the result window turns to its first tab before the dialog shows.
TEST_F(ProteinRunTest, SetupAfterTheStandardsShowsTheFirstTab)
{
    frmProtein* w = open({3, 1, 1, {0.5, 1, 2}, 2});
    control("sample blank");
    main->tbToolBar_ButtonClick("Zero");
    ASSERT_TRUE(run([this] { return p().zero_done && state.reply_route == ROUTE_MAIN && !state.pending_zero.pending; }, 20000));

    control("sample standards");
    prompts.expect("Please press RUN to read samples!");
    for (int s = 1; s <= 3; ++s) {
        control(QString("standard %1").arg(s));
        main->tbToolBar_ButtonClick("Read");
        ASSERT_TRUE(run([this, w] { return !w->run_active() && state.reply_route == ROUTE_MAIN; }, 20000)) << s;
    }
    ASSERT_TRUE(p().curve_valid);
    ASSERT_EQ(w->tspData->currentIndex(), 1);

    int tab_shown = -1;
    bool first_page_shown = false;
    QString standards_shown;
    modal_answer = [&](QDialog* d) {
        auto* dlg = qobject_cast<dlgProtein*>(d);
        tab_shown = w->tspData->currentIndex();
        first_page_shown = w->Frame1[0]->isVisible() && !w->Frame1[1]->isVisible();
        standards_shown = dlg->txtStandard[0]->text();
        prompts.expect("Please press RUN to read standards!");
        dlg->cmdOk->click();
        return dlg->result();
    };
    main->tbToolBar_ButtonClick("Setup");
    modal_answer = nullptr;
    ASSERT_EQ(modal_shown.last(), "dlgProtein");
    EXPECT_EQ(tab_shown, 0);
    EXPECT_TRUE(first_page_shown);
    EXPECT_EQ(standards_shown, "3");
    // OK starts a new run of the same standards.
    EXPECT_TRUE(p().reading_standards);
    EXPECT_EQ(p().standards_read, 0);
    EXPECT_EQ(w->fgdData->text(1, 1), "0.500");
    EXPECT_EQ(w->fgdData->text(1, 2), "");
}

}  // namespace
}  // namespace taviro::test

// The port opened again (Setting > "Set com port", "Port open") with a function's window open,
// after the instrument fell silent: the start-up runs, and however it ends, the window's function
// is the current one again with the toolbar it had, so what the window shows can still be saved,
// and the saved batch loads back. Only where the start-up stops for good (a failed zero search)
// the instrument's functions stay off, but File > Save data, export and print still serve the
// window. The real main window on the simulated line, in simulated time.
#include "batch_rows.h"
#include "link_texts.h"
#include "system_fixture.h"
#include "toolbar_snapshot.h"

#include "main/frmPortSet.h"
#include "main/frmVerify.h"

#include <tuple>

namespace taviro::test {
namespace {

const QString kZeroSearchFailed = QStringLiteral(
    "Zero searching failed, please check light source or sample compartment, then execute Taviro UV-Vis again.");

class PortAgain : public SystemFixture {
protected:
    PortAgain() : SystemFixture(true) {}

    void SetUp() override
    {
        SystemFixture::SetUp();
        on_line_after_start_up();
        state.default_wavelength = 500;
    }

    // The instrument falls silent and the operator asks it for something (File > Save parameter,
    // cancelled: its closing reading), so its silence is told once, also after a scan, when it
    // rests.
    void fall_silent()
    {
        control("silent");
        prompts.expect_input(QStringLiteral("Key in a batch name"), std::nullopt);
        prompts.expect(QStringLiteral("The batch name is blank or operation canceled!"));
        main->menu_action("mnuFileSaveP")->trigger();
        const size_t before = prompts.shown().size();
        prompts.expect(kNoAnswer);
        ASSERT_TRUE(run([&] { return prompts.shown().size() > before; }, kStillMs + 40 * LINK_TICK_MS))
            << "the silence was not told";
    }

    // Setting > "Set com port" and "Port open"; the start-up runs until it ends, one way or another.
    void open_port_again()
    {
        modal_answer = [](QDialog* dialog) {
            if (auto* port = qobject_cast<frmPortSet*>(dialog)) {
                port->Form_Activate();
                port->cmdPortOpen->click();
            }
            return dialog->result();
        };
        main->menu_action("mnuSetComPort")->trigger();
        modal_answer = nullptr;
        ASSERT_TRUE(main->port_open());
        ASSERT_TRUE(run([&] { return state.current_function != FUNC_STARTUP; }, 2 * kStillMs))
            << "the start-up did not end: " << main->panel_text(6).toStdString();
    }

    QStringList saved_now(const QString& name) { return save_data_through_menu(*main, state, prompts, name); }

    // File > Save data stores what the window held before the port was opened again, and the
    // batch loads back into the window.
    void expect_results_kept(const QStringList& before)
    {
        const QStringList kept = saved_now(QStringLiteral("kept"));
        EXPECT_EQ(kept.join('\n').toStdString(), before.join('\n').toStdString());
        if (kept.isEmpty())
            return;
        prompts.allow(QStringLiteral("Please press RUN to read samples!"));
        open_batch(true, QStringLiteral("kept"));
        EXPECT_EQ(status_after_load, "Load data completed!");
        EXPECT_EQ(state.current_function, function_module(state, state.current_function)->code);
        EXPECT_FALSE(function_module(state, state.current_function)->data_empty(state)) << "the batch did not load";
    }
};

// Each function's window, empty and after a run.
class PortAgainFunction : public PortAgain,
                          public ::testing::WithParamInterface<std::tuple<FunctionCase, bool>> {
protected:
    const FunctionCase& function() const { return std::get<0>(GetParam()); }
    bool with_results() const { return std::get<1>(GetParam()); }

    void SetUp() override
    {
        PortAgain::SetUp();
        ASSERT_NO_FATAL_FAILURE(open_function(function()));
        if (with_results()) {
            ASSERT_NO_FATAL_FAILURE(run_once(function()));
        }
    }

    // The window's function is the current one, with the toolbar it had and no run going.
    void expect_function_back(const ToolbarSnapshot& before)
    {
        EXPECT_EQ(state.current_function, function().code);
        EXPECT_EQ(toolbar_snapshot(*main), before);
        EXPECT_FALSE(state.measuring);
        EXPECT_EQ(state.reply_route, ROUTE_MAIN);
    }
};

TEST_P(PortAgainFunction, OpenedOnTheInstrumentAgain)
{
    const QStringList results = saved_now(QStringLiteral("before"));
    const ToolbarSnapshot before = toolbar_snapshot(*main);
    ASSERT_NO_FATAL_FAILURE(fall_silent());
    control("resume");
    ASSERT_NO_FATAL_FAILURE(open_port_again());
    EXPECT_EQ(main->panel_text(4), "On-line");
    expect_function_back(before);
    EXPECT_TRUE(run([&] { return commands().last() == "06 01 f4"; }, 1000))
        << "the start-up did not go to the preset position: " << commands().join(" | ").toStdString();
    // The instrument reads again at the preset position; its readings feed panel 2.
    main->set_panel_text(2, QString());
    EXPECT_TRUE(run([&] { return main->panel_text(2).endsWith('A'); }, 2000));
    expect_results_kept(results);
}

TEST_P(PortAgainFunction, OpenedWhileTheInstrumentIsStillSilent)
{
    const QStringList results = saved_now(QStringLiteral("before"));
    const ToolbarSnapshot before = toolbar_snapshot(*main);
    ASSERT_NO_FATAL_FAILURE(fall_silent());
    prompts.expect(kNoAnswer);  // the start-up's own silence
    ASSERT_NO_FATAL_FAILURE(open_port_again());
    EXPECT_EQ(prompts.texts().count(kNoAnswer), 2) << prompts.texts().join(" | ").toStdString();
    EXPECT_EQ(main->panel_text(4), "Off-line");
    expect_function_back(before);
    control("resume");
    expect_results_kept(results);
}

INSTANTIATE_TEST_SUITE_P(EveryFunction, PortAgainFunction,
                         ::testing::Combine(::testing::ValuesIn(kFunctionCases), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "WithResults" : "Empty");
                         });

// The start-up stops for good on a failed zero search: the instrument's functions stay off, as
// on the first start-up, but the open window's results can still be saved, exported and printed,
// and nothing more goes to the instrument.
TEST_F(PortAgain, AFailedZeroSearchKeepsTheResultsWithinReach)
{
    const FunctionCase& photometry = kFunctionCases[0];
    ASSERT_NO_FATAL_FAILURE(open_function(photometry));
    ASSERT_NO_FATAL_FAILURE(run_once(photometry));
    const QStringList results = saved_now(QStringLiteral("before"));
    ASSERT_FALSE(results.isEmpty());
    control("zero-search fail");
    prompts.expect(kZeroSearchFailed);
    ASSERT_NO_FATAL_FAILURE(open_port_again());
    const qsizetype sent = commands().size();
    EXPECT_EQ(state.current_function, FUNC_PHOTOMETRY);
    EXPECT_FALSE(state.measuring);
    for (int position = 1; position <= 16; ++position)
        EXPECT_FALSE(main->toolbar_button_enabled(position)) << position;
    EXPECT_FALSE(main->status_bar_enabled());
    for (const char* off : {"mnuFileOpenD", "mnuFileOpenP", "mnuFileSaveP", "mnuSetComPort", "mnuFuncPhotometry",
                            "mnuFuncSysSetup"})
        EXPECT_FALSE(main->menu_action(off)->isEnabled()) << off;
    for (const char* on : {"mnuFile", "mnuFileSaveD", "mnuFileExport", "mnuFilePrintPreview", "mnuFilePrint"})
        EXPECT_TRUE(main->menu_action(on)->isEnabled()) << on;
    const QStringList kept = saved_now(QStringLiteral("kept"));
    EXPECT_EQ(kept.join('\n').toStdString(), results.join('\n').toStdString());
    run([] { return false; }, 2000);
    EXPECT_EQ(commands().mid(sent).join(" | ").toStdString(), "") << "sent after the warning";
}

// A failed zero search with the bandwidth verification's window open: File > Exit unloads the
// window, and its end, which goes back to the wavelength before, sends nothing either.
TEST_F(PortAgain, AFailedZeroSearchUnderTheBandwidthWindowSendsNothingOnExit)
{
    main->mnuFuncSysVerify_Click();
    ASSERT_NE(main->forms().loaded("frmVerify"), nullptr);
    control("zero-search fail");
    prompts.expect(kZeroSearchFailed);
    ASSERT_NO_FATAL_FAILURE(open_port_again());
    ASSERT_EQ(state.current_function, FUNC_VERIFY);
    const qsizetype sent = commands().size();
    main->menu_action("mnuFileExit")->trigger();
    EXPECT_EQ(main->forms().loaded("frmVerify"), nullptr);
    run([] { return false; }, 2000);
    EXPECT_EQ(commands().mid(sent).join(" | ").toStdString(), "") << "sent after the warning";
}

// "Port open" pressed again while the start-up it began still runs: the window that was open
// before the first is the one the start-up gives back, with its toolbar.
TEST_F(PortAgain, PortOpenAgainDuringTheStartUpGivesTheSameWindowBack)
{
    const FunctionCase& photometry = kFunctionCases[0];
    ASSERT_NO_FATAL_FAILURE(open_function(photometry));
    ASSERT_NO_FATAL_FAILURE(run_once(photometry));
    const ToolbarSnapshot before = toolbar_snapshot(*main);
    frmPortSet& dialog = main->port_dialog();
    dialog.Form_Activate();
    dialog.cmdPortOpen_Click();
    ASSERT_TRUE(run([&] { return commands().last() == "03"; }, 2000)) << "the start-up did not search the zero";
    dialog.cmdPortOpen_Click();
    ASSERT_TRUE(run([&] { return state.current_function != FUNC_STARTUP; }, 2 * kStillMs))
        << "the start-up did not end: " << main->panel_text(6).toStdString();
    EXPECT_EQ(main->panel_text(4), "On-line");
    EXPECT_EQ(state.current_function, FUNC_PHOTOMETRY);
    EXPECT_EQ(toolbar_snapshot(*main), before);
    EXPECT_FALSE(state.measuring);
}

// The bandwidth verification's window after a measurement: its function and its toolbar come back.
TEST_F(PortAgain, TheBandwidthWindowIsTheFunctionAgain)
{
    main->mnuFuncSysVerify_Click();
    ASSERT_NE(main->forms().loaded("frmVerify"), nullptr);
    main->tbToolBar_ButtonClick("Read");
    ASSERT_TRUE(run([&] { return state.verify_state.point_index >= 79 && !state.measuring; }, 20000));
    const ToolbarSnapshot before = toolbar_snapshot(*main);
    ASSERT_NO_FATAL_FAILURE(open_port_again());
    EXPECT_EQ(main->panel_text(4), "On-line");
    EXPECT_EQ(state.current_function, FUNC_VERIFY);
    EXPECT_EQ(toolbar_snapshot(*main).buttons, before.buttons);
    EXPECT_TRUE(main->menu_action("mnuFuncSpectrum")->isEnabled());
    EXPECT_FALSE(state.measuring);
}

// With no function's window open the start-up ends as the first one does: no function.
TEST_F(PortAgain, WithNoWindowNoFunctionComesBack)
{
    ASSERT_NO_FATAL_FAILURE(open_port_again());
    EXPECT_EQ(state.current_function, FUNC_IDLE);
    EXPECT_EQ(toolbar_snapshot(*main), (ToolbarSnapshot{{}, true, true}));
}

}  // namespace
}  // namespace taviro::test

// The start routine and the real function windows in the main window.
#include "main_fixture.h"
#include "log_capture.h"

#include "core/codes.h"
#include "main/function_windows.h"
#include "main/start_program.h"
#include "platform/data_folder.h"
#include "platform/database.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplashScreen>
#include <QSqlQuery>

namespace taviro::test {
namespace {

// Each test gets its own database file, and a modal handler stands in for the operator: it notes
// the object name of each dialog and rejects it. `shown` therefore holds the dialogs in the order
// they opened. The main window is no part of the fixture; the tests that need one build it as a
// local, so it is destroyed before `state` and before TearDown runs.
class StartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Static because GoogleTest builds a new fixture object for each test: the count goes on,
        // giving start-1, start-2 and so on, and no test finds rows that an earlier one wrote.
        static int n = 0;
        const QString folder = data_folder() + QStringLiteral("/start-%1").arg(++n);
        QDir().mkpath(folder);
        ASSERT_TRUE(Database::open(folder + "/Taviro_Dorvik.db"));
        previous_ = set_modal_handler([this](QDialog* d) {
            shown << d->objectName();
            d->reject();  // Escape: the dialog's Cancel
            return int(QDialog::Rejected);
        });
    }
    void TearDown() override
    {
        // The handler captures `this`, so the previous one has to be back before the fixture is
        // destroyed.
        set_modal_handler(previous_);
        Database::close();
        // A box that no test announced with `expect` fails here. Announced boxes that did not come
        // are checked by the tests themselves, through `unmet()`.
        EXPECT_TRUE(prompts.unexpected().isEmpty()) << prompts.unexpected().join(" | ").toStdString();
    }
    SharedState state;
    ScriptedPrompts prompts;
    QStringList shown;
    ModalHandler previous_;
};

TEST_F(StartTest, StartRoutineLoadsSettingsShowsMainWindowThenThePortDialog)
{
    StartOptions options;
    options.splash_pause_ms = 0;
    // Declared before the window that uses its program end, so it is destroyed after it.
    MemoryLine line;
    options.backend = line.make_program_end();
    std::unique_ptr<frmMain> main = start_program(state, std::move(options));

    ASSERT_NE(main, nullptr);
    EXPECT_EQ(state.main_form, main.get());
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->windowTitle(), "Taviro UV-Vis");  // the default settings row
    EXPECT_DOUBLE_EQ(state.target_wavelength, 500.0);
    EXPECT_TRUE(state.baseline_missing);
    EXPECT_EQ(state.curve_colors[0], 0x0000FF);  // red, stored as 0x00BBGGRR
    // The whole list is compared, so a second dialog during the start would fail as well. The
    // handler's reject lets `start_program` go on without an operator.
    EXPECT_EQ(shown, QStringList{"frmPortSet"});
    // The cast gives null for any other kind of widget, so only a splash screen still alive fails
    // the loop.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<QSplashScreen*>(w), nullptr) << "the splash is unloaded";
    // Cancelled: the menus are on, so the port dialog can be reached again.
    EXPECT_TRUE(main->menu_action("mnuSetComPort")->isEnabled());
}

TEST_F(StartTest, PhotometryAndSpectrumOpenInTheMdiAreaWithTheirDialogs)
{
    set_default_parameters(state);
    set_target_wavelength(state, 500);
    MemoryLine line;
    frmMain main(state, line.make_program_end());
    register_function_windows(main, state);
    main.show();
    main.toolbar_enable_function();

    main.select_function(FUNC_PHOTOMETRY);
    EXPECT_EQ(state.current_function, FUNC_PHOTOMETRY);
    ASSERT_EQ(main.mdi_area()->subWindowList().size(), 1);
    EXPECT_EQ(main.mdi_area()->subWindowList()[0]->widget()->objectName().isEmpty(), false);
    EXPECT_NE(state.forms->result_window(FUNC_PHOTOMETRY, false), nullptr);
    main.tbToolBar_ButtonClick("Setup");
    // The first entry comes from selecting the function, the second from Setup. Rejecting the
    // first dialog left the result window open, as the lookup above shows.
    EXPECT_EQ(shown, (QStringList{"dlgPhotometry", "dlgPhotometry"}));

    main.select_function(FUNC_SPECTRUM);
    EXPECT_EQ(state.current_function, FUNC_SPECTRUM);
    // The switch unloaded the photometry window: the same lookup now gives null, and the area
    // holds one window, not two.
    EXPECT_EQ(state.forms->result_window(FUNC_PHOTOMETRY, false), nullptr);
    ASSERT_EQ(main.mdi_area()->subWindowList().size(), 1);
    EXPECT_EQ(shown.last(), "dlgSpectrum");

    // The photometry export with an empty table is refused before anything is written.
    main.select_function(FUNC_PHOTOMETRY);
    // Announced before the click, because the box comes up inside the call.
    prompts.expect("The data is empty!");
    main.mnuFileExport_Click();
    EXPECT_TRUE(prompts.unmet().isEmpty());
}

TEST_F(StartTest, SaveParameterStoresTheActiveFunctionsBatchWithTheDialogsReportTexts)
{
    set_default_parameters(state);
    MemoryLine line;
    frmMain main(state, line.make_program_end());
    register_function_windows(main, state);
    main.toolbar_enable_function();
    main.select_function(FUNC_PHOTOMETRY);

    prompts.expect_input("Key in a batch name", QStringLiteral("Lab1"));
    main.mnuFileSaveP_Click();
    EXPECT_TRUE(prompts.unmet().isEmpty());

    QSqlQuery q(Database::connection());
    ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM parameter WHERE BatchName='Lab1' AND FunctionName='PHOTOMETRY'"));
    // A query stands before its first row until `next()`. COUNT gives one row even when nothing
    // matches, so it is the value, not the row, that tells whether the batch was stored.
    ASSERT_TRUE(q.next());
    EXPECT_GT(q.value(0).toInt(), 0);
    ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM parameter WHERE BatchName='Lab1' AND ParaValue='My laboratory'"));
    ASSERT_TRUE(q.next());
    // Exactly one: the same text stored twice in the batch would count 2.
    EXPECT_EQ(q.value(0).toInt(), 1);
}

// The program's windows as the start registers them: the main window's own, every function's
// and system setup's. A name given twice would leave one of its windows unreachable.
TEST_F(StartTest, EveryWindowOfTheProgramIsRegisteredUnderItsOwnName)
{
    set_default_parameters(state);
    // Set up before the registration, so that it catches what the registration logs.
    LogCapture log;
    MemoryLine line;
    frmMain main(state, line.make_program_end());
    register_function_windows(main, state);
    const std::vector<QString>& twice = main.forms().duplicate_names();
    EXPECT_TRUE(twice.empty()) << qPrintable(QStringList(twice.begin(), twice.end()).join(", "));
    const QStringList critical = log.lines_of("taviro.main").filter(" critical:");
    EXPECT_TRUE(critical.isEmpty()) << qPrintable(critical.join('\n'));
    // What a function switch unloads is there to unload (the preview is the report's own).
    const std::vector<QString> order = main.forms().unload_order();
    for (const QString& name : order) {
        if (name != QLatin1String("frmReport")) {
            EXPECT_TRUE(main.forms().is_registered(name)) << qPrintable(name);
        }
    }
    // The windows' own places give the fixed close order, and every registered window has one.
    const std::vector<QString> expected = {
        "frmLambda",   "frmPhotometry", "frmSpectrum", "frmTimescan", "frmTimescan2", "frmKinetic",
        "frmQuant",    "frmProtein",    "frmVerify",   "frmReport",   "dlgZoom",      "dlgPhotometry",
        "dlgSpectrum", "dlgTimescan",   "dlgKinetic",  "dlgProtein",  "dlgQuant",     "dlgSystem",
    };
    EXPECT_EQ(order, expected);
    // The order has 18 names and the loop above found all but frmReport registered, which makes
    // 17. A total of 17 + 1 therefore leaves no room for a registered window without a place in
    // the order.
    EXPECT_EQ(main.forms().registered_names().size() + 1, order.size());
}

TEST_F(StartTest, ANameRegisteredTwiceIsReportedAndTheFirstWindowStays)
{
    LogCapture log;
    FormRegistry forms;
    QWidget* first = nullptr;
    // The factory hands its widget out through `first`, so the test can tell which of the two
    // registrations made the window.
    forms.register_window(QStringLiteral("frmSample"), [&first]() {
        first = new QWidget;
        return FormRegistry::Created{first, nullptr};
    });
    // Only this registration gives a function code, so the 0 expected below shows that the first
    // one's entry was not overwritten.
    forms.register_window(QStringLiteral("frmSample"), []() { return FormRegistry::Created{new QWidget, nullptr}; },
                          FUNC_SPECTRUM);
    EXPECT_EQ(forms.duplicate_names(), std::vector<QString>{QStringLiteral("frmSample")});
    const QStringList logged = log.lines_of("taviro.main");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].startsWith("taviro.main critical:")) << qPrintable(logged[0]);
    EXPECT_TRUE(logged[0].contains("frmSample")) << qPrintable(logged[0]);
    // `first` is set when its factory runs. EXPECT_EQ takes it by reference, so it is read after
    // the call, whichever argument is evaluated first.
    EXPECT_EQ(forms.ensure_loaded(QStringLiteral("frmSample")), first);
    EXPECT_EQ(forms.function_code(QStringLiteral("frmSample")), 0);

    prompts.expect(QStringLiteral("The window name \"frmSample\" is registered twice."));
    // Registering only records and logs the name; the box comes from this call. The single box
    // counted below shows that the registration raised none of its own.
    report_duplicate_windows(forms);
    EXPECT_TRUE(prompts.unmet().isEmpty());
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].title, "System Message");
    EXPECT_EQ(prompts.shown()[0].icon, PromptIcon::Critical);
}

}  // namespace
}  // namespace taviro::test

// The port dialog: port choice, the baseline box, a failed open and a start-up against the
// simulated instrument on the in-memory line.
#include "main_fixture.h"

#include "core/codes.h"
#include "instrument-sim/memory_sim.h"
#include "link/instrument_link.h"
#include "main/frmPortSet.h"
#include "platform/database.h"
#include "platform/modal.h"
#include "platform/data_folder.h"

#include <QAction>
#include <QDir>
#include <QCheckBox>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace taviro::test {
namespace {

using PortDialogTest = MainFixture;

TEST_F(PortDialogTest, StoredPortSelectsItsOptionAndOutOfRangeFallsBackToComOne)
{
    const struct {
        int16_t stored;
        int checked;
        int16_t after;
    } cases[] = {{0, 0, 1}, {1, 0, 1}, {3, 2, 3}, {4, 3, 4}, {5, 0, 1}, {-2, 0, 1}};
    frmPortSet& dialog = main->port_dialog();
    for (const auto& c : cases) {
        state.com_port = c.stored;
        dialog.Form_Activate();
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(dialog.Option1[k]->isChecked(), k == c.checked) << c.stored;
        EXPECT_EQ(state.com_port, c.after) << c.stored;
    }
    dialog.Option1[2]->click();
    EXPECT_EQ(state.com_port, 3);
}

TEST_F(PortDialogTest, MissingBaselineTicksAndLocksTheScanBox)
{
    frmPortSet& dialog = main->port_dialog();
    state.baseline_missing = true;
    dialog.Form_Activate();
    EXPECT_TRUE(dialog.Check1->isChecked());
    EXPECT_FALSE(dialog.Check1->isEnabled());
    EXPECT_TRUE(main->link().scan_baseline_at_start());
    state.baseline_missing = false;
    dialog.Form_Activate();
    EXPECT_FALSE(dialog.Check1->isChecked());
    EXPECT_TRUE(dialog.Check1->isEnabled());
}

// A device path that does not exist, through the environment, on the real serial backend.
TEST(PortOpenFailure, ShowsTheSystemTextKeepsTheDialogAndGoesOffLine)
{
    SharedState state;
    ScriptedPrompts prompts;
    QTemporaryDir dir;
    const QByteArray previous = qgetenv("TAVIRO_COM2");
    qputenv("TAVIRO_COM2", (dir.path() + "/no-such-tty").toLocal8Bit());
    {
        frmMain main(state);
        main.set_panel_text(4, "On-line");
        state.com_port = 2;
        frmPortSet& dialog = main.port_dialog();
        dialog.Form_Activate();
        dialog.setResult(-1);
        prompts.expect("");
        dialog.cmdPortOpen_Click();

        ASSERT_EQ(prompts.shown().size(), 1u);
        const RecordedPrompt& box = prompts.shown()[0];
        EXPECT_EQ(box.title, "System Message");
        EXPECT_EQ(box.icon, PromptIcon::Critical);
        EXPECT_FALSE(box.text.trimmed().isEmpty());
        EXPECT_EQ(dialog.result(), -1);  // neither accepted nor closed
        EXPECT_EQ(main.panel_text(4), "Off-line");
        EXPECT_EQ(state.current_function, FUNC_STARTUP);
        EXPECT_FALSE(main.port_open());
        EXPECT_FALSE(main.link().timer_running());
        EXPECT_TRUE(main.menu_action("mnuSetComPort")->isEnabled());
    }
    if (previous.isEmpty())
        qunsetenv("TAVIRO_COM2");
    else
        qputenv("TAVIRO_COM2", previous);
    EXPECT_TRUE(prompts.unexpected().isEmpty());
}

TEST_F(PortDialogTest, CloseAndCancelEnableTheMenus)
{
    frmPortSet& dialog = main->port_dialog();
    main->set_panel_text(4, "On-line");
    dialog.cmdPortClose_Click();
    EXPECT_EQ(main->panel_text(4), "Off-line");
    EXPECT_TRUE(main->menu_action("mnuFuncPhotometry")->isEnabled());
    main->toolbar_disable_function();
    dialog.cmdCancel_Click();
    EXPECT_TRUE(main->menu_action("mnuFuncPhotometry")->isEnabled());
    EXPECT_FALSE(main->status_bar_enabled());
}

class StartupTest : public MainFixture {
protected:
    void SetUp() override
    {
        db_dir = fresh_db_folder();
        ASSERT_TRUE(Database::open(db_dir + "/Taviro_Dorvik.db")) << Database::error().toStdString();
        MainFixture::SetUp();
        state.default_wavelength = 500;
        state.link_ready = true;
        sim = std::make_unique<sim::MemorySim>(line, 7);
        // The blocking wait window of a scan waits on simulated time.
        main->link().set_wait_runner([this](const WaitSpec& wait) { return run_until(wait.done, 60000); });
    }
    void TearDown() override
    {
        MainFixture::TearDown();
        sim.reset();
        Database::close();
    }
    static QString fresh_db_folder()
    {
        static int n = 0;
        const QString path = data_folder() + QStringLiteral("/startup-%1").arg(++n);
        QDir().mkpath(path);
        return path;
    }
    bool run_until(const std::function<bool()>& done, double max_ms)
    {
        return sim->run_until(done, max_ms, 5.0, [this](double now_ms) {
            if (static_cast<long long>(now_ms) % 50 == 0)
                main->link().tick();
        });
    }
    // Opens COM3 through the dialog's button.
    void press_open()
    {
        state.com_port = 3;
        main->port_dialog().Form_Activate();
        main->port_dialog().cmdPortOpen_Click();
    }
    QString db_dir;
    std::unique_ptr<sim::MemorySim> sim;
};

TEST_F(StartupTest, OpenRunsTheSequenceToOnLineAndTheLiveReading)
{
    // A stored baseline: the sequence goes straight to the default wavelength.
    state.baseline_missing = false;
    for (auto& v : state.reference_signal)
        v = 0;
    state.spectra[0] = state.reference_signal;
    press_open();
    EXPECT_EQ(main->port_dialog().result(), int(QDialog::Accepted));
    EXPECT_FALSE(main->menu_action("mnuFile")->isEnabled());
    EXPECT_TRUE(main->link().timer_running());
    main->link().stop_timer();  // the test ticks itself

    ASSERT_TRUE(run_until([&] { return state.current_function == FUNC_IDLE; }, 20000));
    EXPECT_EQ(main->panel_text(4), "On-line");
    EXPECT_TRUE(main->menu_action("mnuFuncPhotometry")->isEnabled());
    EXPECT_TRUE(main->status_bar_enabled());
    EXPECT_DOUBLE_EQ(state.target_wavelength, 500.0);

    QSqlQuery q(Database::connection());
    ASSERT_TRUE(q.exec("SELECT ParaValue FROM system WHERE ParaName='ComPort'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "3");
}

TEST_F(StartupTest, MissingBaselineIsScannedAndStored)
{
    state.baseline_missing = true;
    press_open();
    main->link().stop_timer();
    ASSERT_TRUE(run_until([&] { return state.current_function == FUNC_IDLE; }, 60000));
    EXPECT_FALSE(state.baseline_missing);
    EXPECT_GT(state.reference_signal[180], 0.0);  // 500 nm
    QSqlQuery q(Database::connection());
    ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM system WHERE ParaName LIKE 'BL%'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 791);

    // The live reading of the default wavelength reaches panel 2 as an absorbance.
    main->set_panel_text(2, "");
    ASSERT_TRUE(run_until([&] { return main->panel_text(2).endsWith("A"); }, 5000));
}

TEST_F(StartupTest, SilentInstrumentEndsOffLineWithThePortDialogReachable)
{
    state.baseline_missing = false;
    sim->instrument().set_silent_after(0);
    press_open();
    main->link().stop_timer();
    prompts.expect("The instrument does not answer. Please check the connection.");
    ASSERT_TRUE(run_until([&] { return prompts.unmet().isEmpty(); }, 12000));
    EXPECT_EQ(main->panel_text(4), "Off-line");
    EXPECT_TRUE(main->status_bar_enabled());
    EXPECT_TRUE(main->menu_action("mnuSetComPort")->isEnabled());
    main->sbStatusBar_PanelClick(5);
    EXPECT_EQ(modal_shown, QStringList{"frmPortSet"});
}

}  // namespace
}  // namespace taviro::test

// The instrument falls silent while it is due to read by itself, with the program on the real
// serial backend and the simulator program on a pseudo-terminal: idle on line, with the Lambda
// window open, and while a Goto of that window waits for the instrument's readiness. Ten seconds
// of such silence are told once, in the program's own time; panel 2 keeps no reading as if live,
// and the toolbar stays as it was, also when the line hangs up under the Lambda window's Zero.
// After a scan the instrument rests: no box comes.
#include "simulator_on_pty.h"
#include "link_texts.h"
#include "log_capture.h"
#include "machine_time.h"
#include "ticks.h"
#include "toolbar_snapshot.h"

#include "link/message_queue.h"
#include "main/dlgSystem.h"
#include "main/frmLambda.h"
#include "spectrum/dlgSpectrum.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <csignal>
#include <functional>
#include <optional>
#include <utility>

namespace taviro::test {
namespace {


// From the last byte heard: the silence allowed, the look at it that may come up to ten beats
// late, and room for the handling.
constexpr int kSilenceBeats = kStillMs / LINK_TICK_MS + 10 + 10;

class SilenceTest : public SimulatorOnPtyFixture<> {
public:
    void SetUp() override
    {
        SimulatorOnPtyFixture::SetUp();
        log_ = fresh_folder("silence") + "/commands.log";
    }

    void TearDown() override
    {
        if (stopped_)
            go_on();
        SimulatorOnPtyFixture::TearDown();
    }

    void on_line()
    {
        ASSERT_NO_FATAL_FAILURE(start(sim, {"--log", log_}));
        ASSERT_NO_FATAL_FAILURE(open_on_line([&] { main->show_port_dialog(); }));
        main->show();
    }

    // The simulator stops where it is, as a cable that comes loose; the program may hear the last
    // bytes it sent after this, so the silence is timed from the stop. It may stop in the middle of
    // a reply: the box then says the reply stopped short (kLineLost is in both boxes).
    void fall_silent()
    {
        signal_sim(SIGSTOP);
        stopped_ = true;
    }
    void go_on()
    {
        signal_sim(SIGCONT);
        stopped_ = false;
    }

    // The box comes within the silence allowed, counted in the program's own time from `since`.
    ::testing::AssertionResult told_in_time(const MachineTime& since)
    {
        const auto said = [&] { return !prompts.shown().empty(); };
        if (since.measured()) {
            if (wait_within_own(said, kSilenceBeats * LINK_TICK_MS, since))
                return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << "nothing was said after " << since.own_ms()
                                                 << " ms of the program's own time (" << since.elapsed_ms()
                                                 << " in all; " << since.report() << ")";
        }
        MachineTime::note_unmeasured();
        if (wait_within_beats(said, LINK_TICK_MS, kSilenceBeats))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "nothing was said";
    }

    // What the operator sees once the silence is told: nothing live, the toolbar as it was.
    void expect_told(const ToolbarSnapshot& toolbar)
    {
        EXPECT_EQ(prompts.shown().size(), 1u) << prompts.texts().join(" | ").toStdString();
        EXPECT_EQ(prompts.shown().front().title, "System Message");
        EXPECT_EQ(main->panel_text(2), "") << "a reading stayed as if live";
        EXPECT_EQ(main->panel_text(4), "Off-line");
        EXPECT_EQ(main->panel_text(6), "Stopped");
        EXPECT_EQ(toolbar_snapshot(*main), toolbar);
        EXPECT_FALSE(state.measuring);
    }

    // The instrument answers again: on line.
    void expect_back()
    {
        go_on();
        EXPECT_TRUE(spin_until([&] { return main->panel_text(4) == "On-line"; }, kPatientMs));
    }

    // The instrument falls silent while it reads by itself: told in time, as expect_told says,
    // and then it comes back.
    void silence_told_and_back(const ToolbarSnapshot& toolbar)
    {
        prompts.expect(kLineLost);
        fall_silent();
        const MachineTime since;
        ASSERT_TRUE(told_in_time(since));
        expect_told(toolbar);
        expect_back();
    }

    // Status panel 3 clicked; `use` runs while the Lambda window is open, then "Exit".
    void use_lambda_window(const std::function<void(frmLambda&)>& use)
    {
        QLabel* panel3 = nullptr;
        for (QLabel* label : main->statusBar()->findChildren<QLabel*>())
            if (label->toolTip() == QLatin1String("Lambda"))
                panel3 = label;
        ASSERT_NE(panel3, nullptr);
        use_modal<frmLambda>([&] { QTest::mouseClick(panel3, Qt::LeftButton); }, use,
                             [](frmLambda& w) { QTest::mouseClick(w.cmdLambda[3], Qt::LeftButton); });
    }

    // System setup opened from its menu, `use` run in its dialog, then "Exit".
    void use_system_setup(const std::function<void(dlgSystem&)>& use)
    {
        use_modal<dlgSystem>([&] { main->menu_action(QStringLiteral("mnuFuncSysSetup"))->trigger(); }, use,
                             [](dlgSystem& setup) { QTest::mouseClick(setup.cmdOk, Qt::LeftButton); });
    }

    // The commands the simulator received, as its log lines ("06 02 58").
    QStringList commands() const { return logged_commands(log_); }

    // Waits for the box of the silence begun at silence_, within its bound in the program's own
    // time from then; told_ says whether it came.
    void wait_for_box() { told_ = told_in_time(*silence_); }
    // The lines the link wrote, as its debug log gives them ("sent 78").
    static QStringList sent(const LogCapture& wire)
    {
        QStringList out;
        for (const QString& line : wire.lines_of(QStringLiteral("taviro.link")))
            if (line.contains(QLatin1String(": sent ")))
                out << line;
        return out;
    }

    // The instrument unplugged: the simulator gone, the port's box.
    void hang_up()
    {
        prompts.expect(QStringLiteral("was closed: the device hung up"));
        const std::size_t boxes = prompts.shown().size();
        sim.kill();
        sim.waitForFinished(3000);
        ASSERT_TRUE(spin_until([&] { return !main->port_open() && prompts.shown().size() > boxes; }, kPatientMs))
            << "the hang-up was not told";
    }

    // The silence counted by the program has gone past nine seconds.
    void wait_for_nine_seconds()
    {
        ASSERT_TRUE(spin_until([&] { return main->link().silent_ticks() * LINK_TICK_MS > 9000; }, kPatientMs))
            << "the silence was not counted";
    }

    bool stopped_ = false;
    QString log_;
    std::optional<MachineTime> silence_;
    bool told_ = false;
};

// Idle on line, with nothing open or a function's window open between runs: the live reading
// stops and is told once, with nothing left in panel 2; the readings come back with the
// instrument.
class IdleSilenceTest : public SilenceTest, public ::testing::WithParamInterface<int16_t> {
protected:
    void on_line_and_idle()
    {
        ASSERT_NO_FATAL_FAILURE(on_line());
        if (GetParam() != FUNC_IDLE)
            main->select_function(GetParam());
        ASSERT_EQ(state.current_function, GetParam());
        ASSERT_NO_FATAL_FAILURE(wait_for_held_readings());
    }
};

// The line comes back and the instrument reads on with no new command: a second silence is told
// as the first was.
TEST_P(IdleSilenceTest, TheSilenceIsTold)
{
    ASSERT_NO_FATAL_FAILURE(on_line_and_idle());
    const ToolbarSnapshot toolbar = toolbar_snapshot(*main);
    ASSERT_NO_FATAL_FAILURE(silence_told_and_back(toolbar));
    ASSERT_NO_FATAL_FAILURE(wait_for_held_readings());
    prompts.clear();
    ASSERT_NO_FATAL_FAILURE(silence_told_and_back(toolbar));
}

// The Lambda window open with nothing pending: it does not hold the count, as the operator's
// boxes do; its buttons serve again after the box.
TEST_P(IdleSilenceTest, TheSilenceIsToldWithTheLambdaWindowOpen)
{
    ASSERT_NO_FATAL_FAILURE(on_line_and_idle());
    const ToolbarSnapshot toolbar = toolbar_snapshot(*main);
    use_lambda_window([&](frmLambda& w) {
        ASSERT_NO_FATAL_FAILURE(silence_told_and_back(toolbar));
        w.cmbInst->setEditText(QStringLiteral("550"));
        QTest::mouseClick(w.cmdLambda[0], Qt::LeftButton);
        EXPECT_TRUE(spin_until([&] { return main->panel_text(1) == "550nm" && main->panel_text(2).endsWith("A"); },
                               kPatientMs))
            << "the Goto after the box did not work: " << main->panel_text(1).toStdString();
    });
}

INSTANTIATE_TEST_SUITE_P(OnLine, IdleSilenceTest, ::testing::Values(FUNC_IDLE, FUNC_KINETIC),
                         [](const auto& info) {
                             return std::string(info.param == FUNC_IDLE ? "NothingOpen" : "KineticsWindowOpen");
                         });

// "Goto lambda" while the line is silent: its readiness queries go unanswered, which is silence
// too. The box comes; the Goto that waited is dropped and panel 6 no longer says "Preparing...";
// when the instrument answers again it is not sent by itself, and a second Goto works.
TEST_F(SilenceTest, LambdaGotoWaitingForReadinessIsToldAndDropped)
{
    ASSERT_NO_FATAL_FAILURE(on_line());
    ASSERT_NO_FATAL_FAILURE(wait_for_held_readings());
    const ToolbarSnapshot toolbar = toolbar_snapshot(*main);
    use_lambda_window([&](frmLambda& w) {
        prompts.expect(kLineLost);
        fall_silent();
        const MachineTime since;
        w.cmbInst->setEditText(QStringLiteral("600"));
        QTest::mouseClick(w.cmdLambda[0], Qt::LeftButton);
        EXPECT_EQ(main->panel_text(6), "Preparing...");
        ASSERT_TRUE(told_in_time(since));
        expect_told(toolbar);
        EXPECT_EQ(next_command(state), 0) << "the Goto still waits";
        expect_back();
        // The simulator answers the queries it was sent before the box; the link ticks that would
        // have written the Goto pass.
        ASSERT_TRUE(spin_until([&] { return state.link_ready; }, kPatientMs)) << "the queries were not answered";
        pass_own_time(20 * LINK_TICK_MS);
        EXPECT_FALSE(commands().contains("06 02 58")) << "the dropped Goto went out";
        EXPECT_NE(main->panel_text(1), "600nm");

        // Another wavelength, so the simulator's log tells the two Gotos apart.
        w.cmbInst->setEditText(QStringLiteral("650"));
        QTest::mouseClick(w.cmdLambda[0], Qt::LeftButton);
        EXPECT_TRUE(spin_until([&] { return main->panel_text(1) == "650nm" && main->panel_text(2).endsWith("A"); },
                               kPatientMs))
            << "the second Goto did not work: " << main->panel_text(1).toStdString();
        EXPECT_TRUE(commands().contains("06 02 8a"));
        EXPECT_FALSE(commands().contains("06 02 58")) << "the dropped Goto went out";
        EXPECT_EQ(prompts.shown().size(), 1u);
    });
}

// ---- A step given in the last second before the silence is told ----

struct LateStepCase {
    const char* name;
    int16_t function;
    // Given once the silence has lasted over nine seconds (photometry: its own cycle pause ends
    // then).
    std::function<void(SilenceTest&)> step;
};

void PrintTo(const LateStepCase& c, std::ostream* os) { *os << c.name; }

// A Goto, a Read or a Zero given, or a photometry cycle pause ending, in the last second of ten
// of silence: the silence is told once, at its bound counted from the last byte heard, not ten
// seconds after the step's readiness queries; and after the box nothing goes out, no readiness
// query either, until the operator's next step.
class LateStepTest : public SilenceTest, public ::testing::WithParamInterface<LateStepCase> {
public:
    // Toolbar button `position` clicked then, and the box awaited.
    void late_click(int position)
    {
        ASSERT_NO_FATAL_FAILURE(wait_for_nine_seconds());
        ASSERT_NO_FATAL_FAILURE(click_tool(position));
        wait_for_box();
    }
};

const LateStepCase kLateSteps[] = {
    {"LambdaGoto", FUNC_KINETIC,
     [](SilenceTest& t) {
         t.use_lambda_window([&](frmLambda& w) {
             ASSERT_NO_FATAL_FAILURE(t.wait_for_nine_seconds());
             w.cmbInst->setEditText(QStringLiteral("600"));
             QTest::mouseClick(w.cmdLambda[0], Qt::LeftButton);
             t.wait_for_box();
         });
     }},
    {"ToolbarRead", FUNC_KINETIC, [](SilenceTest& t) { static_cast<LateStepTest&>(t).late_click(3); }},
    {"ToolbarZero", FUNC_KINETIC, [](SilenceTest& t) { static_cast<LateStepTest&>(t).late_click(2); }},
    {"PhotometryCyclePause", FUNC_PHOTOMETRY, [](SilenceTest& t) { t.wait_for_box(); }},
};

TEST_P(LateStepTest, OneBoxAtTheBoundAndNothingSentAfterIt)
{
    const LateStepCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(on_line());
    PhotometryState& p = state.photometry_state;
    if (c.function == FUNC_PHOTOMETRY) {
        // Two cycles nine seconds apart: the silence begins as the pause does.
        p.cycle_number = 2;
        p.cycle_interval = 9;
    }
    main->select_function(c.function);
    ASSERT_EQ(state.current_function, c.function);
    ASSERT_NO_FATAL_FAILURE(wait_for_held_readings());
    if (c.function == FUNC_PHOTOMETRY) {
        ASSERT_NO_FATAL_FAILURE(click_tool(3));
        ASSERT_TRUE(spin_until([&] { return p.reading_count == p.wavelength_count; }, kPatientMs))
            << "the first cycle did not end";
    }
    LogCapture wire(QStringLiteral("taviro.link.debug=true"));
    prompts.expect(kLineLost);
    fall_silent();
    silence_.emplace();
    ASSERT_NO_FATAL_FAILURE(c.step(*this));
    ASSERT_TRUE(told_) << "the silence was not told within its bound";
    const qsizetype sent_by_the_box = sent(wire).size();
    // Thirty seconds from the silence's start.
    pass_own_time(std::max<qint64>(0, 30000 - silence_->own_ms()));
    EXPECT_EQ(prompts.shown().size(), 1u) << prompts.texts().join(" | ").toStdString();
    EXPECT_EQ(sent(wire).mid(sent_by_the_box), QStringList()) << "written after the box";
    EXPECT_FALSE(state.measuring);
    EXPECT_FALSE(state.pending_zero.pending);
    EXPECT_EQ(main->panel_text(4), "Off-line");
}

INSTANTIATE_TEST_SUITE_P(LastSecond, LateStepTest, ::testing::ValuesIn(kLateSteps),
                         [](const auto& info) { return std::string(info.param.name); });

// The Lambda window's Zero cut by a hang-up beside a kinetics window with no run: the port's box,
// the window's toolbar as it was (not the end of a run that never happened), the buttons back.
TEST_F(SilenceTest, LambdaZeroCutByAHangUpLeavesTheWindowsToolbar)
{
    ASSERT_NO_FATAL_FAILURE(on_line());
    main->select_function(FUNC_KINETIC);
    ASSERT_NO_FATAL_FAILURE(wait_for_held_readings());
    const ToolbarSnapshot toolbar = toolbar_snapshot(*main);
    use_lambda_window([&](frmLambda& w) {
        prompts.expect(QStringLiteral("was closed: the device hung up"));
        QTest::mouseClick(w.cmdLambda[1], Qt::LeftButton);
        ASSERT_TRUE(state.pending_zero.pending);
        sim.kill();
        sim.waitForFinished(3000);
        ASSERT_TRUE(spin_until([&] { return !prompts.shown().empty() && !state.pending_zero.pending; }, kPatientMs))
            << "the Zero still waits";
        EXPECT_EQ(prompts.shown().size(), 1u) << prompts.texts().join(" | ").toStdString();
        EXPECT_EQ(toolbar_snapshot(*main), toolbar);
        EXPECT_EQ(main->panel_text(2), "");
        EXPECT_EQ(main->panel_text(4), "Off-line");
        EXPECT_TRUE(w.cmdLambda[0]->isEnabled());
        EXPECT_TRUE(w.cmdLambda[1]->isEnabled());
    });
}

// ---- System setup's requests into a silent line ----

// The light check into a silent line is told once, as any silence: no number in panel 2,
// "Off-line", panel 6 no longer "Check light intensity...", the dialog's buttons back. The line
// returns: the check that was cut short says nothing, and asked again it works.
TEST_F(SilenceTest, SystemSetupLightCheckIntoASilentLine)
{
    ASSERT_NO_FATAL_FAILURE(on_line());
    ASSERT_NO_FATAL_FAILURE(wait_for_held_readings());
    use_system_setup([&](dlgSystem& dlg) {
        prompts.expect(kLineLost);
        fall_silent();
        const MachineTime since;
        QTest::mouseClick(dlg.cmdOption[3], Qt::LeftButton);
        EXPECT_EQ(main->panel_text(6), "Check light intensity...");
        ASSERT_TRUE(told_in_time(since));
        EXPECT_EQ(prompts.shown().size(), 1u) << prompts.texts().join(" | ").toStdString();
        EXPECT_EQ(main->panel_text(2), "");
        EXPECT_EQ(main->panel_text(4), "Off-line");
        EXPECT_EQ(main->panel_text(6), "Stopped");
        EXPECT_EQ(state.reply_route, ROUTE_MAIN);
        EXPECT_TRUE(dlg.cmdOk->isEnabled());
        EXPECT_TRUE(dlg.cmdOption[3]->isEnabled());
        go_on();
        pass_own_time(3000);
        EXPECT_EQ(prompts.shown().size(), 1u) << prompts.texts().join(" | ").toStdString();

        prompts.expect(QStringLiteral("Light intensity level OK."));
        QTest::mouseClick(dlg.cmdOption[3], Qt::LeftButton);
        EXPECT_TRUE(spin_until([&] { return prompts.shown().size() == 2; }, kPatientMs));
    });
}

// The line hangs up while the light check waits: the port's box alone, nothing in panel 2, the
// replies the main window's, and the dialog's buttons back.
TEST_F(SilenceTest, SystemSetupLightCheckCutByAHangUp)
{
    ASSERT_NO_FATAL_FAILURE(on_line());
    ASSERT_NO_FATAL_FAILURE(wait_for_held_readings());
    use_system_setup([&](dlgSystem& dlg) {
        prompts.expect(QStringLiteral("was closed: the device hung up"));
        QTest::mouseClick(dlg.cmdOption[3], Qt::LeftButton);
        ASSERT_FALSE(dlg.cmdOk->isEnabled());
        sim.kill();
        sim.waitForFinished(3000);
        ASSERT_TRUE(spin_until([&] { return !prompts.shown().empty(); }, kPatientMs)) << "the hang-up was not told";
        EXPECT_EQ(prompts.shown().size(), 1u) << prompts.texts().join(" | ").toStdString();
        EXPECT_EQ(main->panel_text(2), "");
        EXPECT_EQ(main->panel_text(4), "Off-line");
        EXPECT_EQ(state.reply_route, ROUTE_MAIN);
        EXPECT_TRUE(dlg.cmdOk->isEnabled());
        EXPECT_TRUE(dlg.cmdOption[3]->isEnabled());
    });
}

// The line falls silent as the baseline's dark read is written, before the instrument can take it:
// told once. When the line returns the instrument answers the dark read, and that late answer
// reaches the program but is not taken for the request: no gain read, no scan, no second box.
TEST_F(SilenceTest, SystemSetupBaselineCutAfterItsDarkRead)
{
    ASSERT_NO_FATAL_FAILURE(on_line());
    ASSERT_NO_FATAL_FAILURE(wait_for_held_readings());
    use_system_setup([&](dlgSystem& dlg) {
        std::optional<MachineTime> since;
        LogCapture wire(QStringLiteral("taviro.link.debug=true"));
        // Stopped while the link logs the dark read, before its byte is written.
        wire.on_line = [&](const QString& line) {
            if (!stopped_ && line.endsWith(QLatin1String(": sent 04"))) {
                fall_silent();
                since.emplace();
            }
        };
        const auto dark_values = [&] {
            return wire.lines_of(QStringLiteral("taviro.link")).filter(QRegularExpression(": received 55 ")).size();
        };
        prompts.expect(kLineLost);
        QTest::mouseClick(dlg.cmdOption[2], Qt::LeftButton);
        ASSERT_TRUE(spin_until([&] { return since.has_value(); }, kPatientMs)) << "the dark read did not go out";
        ASSERT_TRUE(told_in_time(*since));
        EXPECT_EQ(main->panel_text(4), "Off-line");
        EXPECT_TRUE(dlg.cmdOk->isEnabled());
        ASSERT_EQ(dark_values(), 0) << "the instrument answered before it was stopped";
        const qsizetype sent_by_the_box = sent(wire).size();
        go_on();
        // The instrument answers the dark read (its four values come), and the program sends nothing.
        ASSERT_TRUE(spin_until([&] { return dark_values() == 4; }, kPatientMs)) << "the late answer did not come";
        EXPECT_EQ(main->panel_text(4), "On-line");
        pass_own_time(3000);
        EXPECT_EQ(sent(wire).mid(sent_by_the_box), QStringList()) << "the late answer was taken for the request";
        EXPECT_FALSE(main->link().wait_window_shown());
        EXPECT_EQ(prompts.shown().size(), 1u) << prompts.texts().join(" | ").toStdString();
        EXPECT_TRUE(dlg.cmdOk->isEnabled());
    });
}

// ---- The port closed under the windows that wait on the instrument ----

enum class LineWindow { Lambda, Setup, Verify };

struct LineGoneStep {
    const char* name;
    LineWindow window;
    // The operator's step in the window once the line has hung up; it may leave the window.
    std::function<void(QWidget&)> step;
    bool refused;  // the step is refused with the closed port's box
};

void PrintTo(const LineGoneStep& c, std::ostream* os) { *os << c.name; }

class LineGoneStepTest : public SilenceTest, public ::testing::WithParamInterface<LineGoneStep> {};

void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

const LineGoneStep kLineGoneSteps[] = {
    {"LambdaGoto", LineWindow::Lambda, [](QWidget& w) { click(static_cast<frmLambda&>(w).cmdLambda[0]); }, true},
    {"LambdaZero", LineWindow::Lambda, [](QWidget& w) { click(static_cast<frmLambda&>(w).cmdLambda[1]); }, true},
    {"SetupSearchZero", LineWindow::Setup, [](QWidget& w) { click(static_cast<dlgSystem&>(w).cmdOption[1]); }, true},
    {"SetupScanBaseline", LineWindow::Setup, [](QWidget& w) { click(static_cast<dlgSystem&>(w).cmdOption[2]); }, true},
    {"SetupCheckLight", LineWindow::Setup, [](QWidget& w) { click(static_cast<dlgSystem&>(w).cmdOption[3]); }, true},
    {"SetupExit", LineWindow::Setup, [](QWidget& w) { click(static_cast<dlgSystem&>(w).cmdOk); }, false},
    {"SetupCloseRequest", LineWindow::Setup, [](QWidget& w) { w.close(); }, false},
    {"VerifyClosed", LineWindow::Verify, [](QWidget& w) { w.parentWidget()->close(); }, false},
};

// After a hang-up every step that would send a command and wait for the instrument is refused
// with the toolbar's words before anything changes, and the window stays usable; a window left
// says nothing runs: no panel 6 text of work that goes on.
TEST_P(LineGoneStepTest, EveryStepThatWouldWaitIsRefusedAndTheWindowServes)
{
    const LineGoneStep& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(on_line());
    ASSERT_NO_FATAL_FAILURE(wait_for_held_readings());
    const auto step = [&](QWidget& w) {
        ASSERT_NO_FATAL_FAILURE(hang_up());
        if (c.refused)
            prompts.expect(QStringLiteral("The port is closed. Please open it (panel 5) first."));
        c.step(w);
        EXPECT_EQ(prompts.shown().size(), c.refused ? 2u : 1u) << prompts.texts().join(" | ").toStdString();
        EXPECT_EQ(main->panel_text(6), c.refused ? "Port closed" : "Stopped");
        EXPECT_FALSE(state.pending_zero.pending);
        EXPECT_EQ(state.reply_route, ROUTE_MAIN);
        if (auto* lambda = qobject_cast<frmLambda*>(&w)) {
            EXPECT_TRUE(lambda->cmdLambda[0]->isEnabled());
            EXPECT_TRUE(lambda->cmdLambda[1]->isEnabled());
        }
        if (auto* setup = qobject_cast<dlgSystem*>(&w); setup && c.refused) {
            EXPECT_FALSE(setup->request_pending());
            EXPECT_TRUE(setup->cmdOk->isEnabled());
            for (QPushButton* b : setup->cmdOption)
                EXPECT_TRUE(b->isEnabled());
        }
    };
    const auto leave = [](QAbstractButton* exit) {
        if (exit->window()->isVisible())
            click(exit);
    };
    switch (c.window) {
    case LineWindow::Lambda:
        use_lambda_window([&](frmLambda& w) { step(w); });
        break;
    case LineWindow::Setup:
        use_modal<dlgSystem>([&] { main->menu_action(QStringLiteral("mnuFuncSysSetup"))->trigger(); },
                             [&](dlgSystem& w) { step(w); }, [&](dlgSystem& w) { leave(w.cmdOk); });
        break;
    case LineWindow::Verify: {
        main->menu_action(QStringLiteral("mnuFuncSysVerify"))->trigger();
        QWidget* verify = main->forms().loaded(QStringLiteral("frmVerify"));
        ASSERT_NE(verify, nullptr);
        step(*verify);
        break;
    }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main->forms().loaded(QStringLiteral("dlgSystem")), nullptr);
    EXPECT_EQ(main->forms().loaded(QStringLiteral("frmVerify")), nullptr);
    EXPECT_EQ(main->panel_text(6), c.refused ? "Port closed" : "Stopped");
    EXPECT_TRUE(main->menu_action(QStringLiteral("mnuSetComPort"))->isEnabled());
    EXPECT_TRUE(main->status_bar_enabled());
}

INSTANTIATE_TEST_SUITE_P(LineGone, LineGoneStepTest, ::testing::ValuesIn(kLineGoneSteps),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- System setup after a failed zero search, the line then lost ----

struct FailedSearchCase {
    const char* name;
    bool silence;        // the next search goes into a silent line; otherwise the line hangs up
    bool close_request;  // left by the window manager's close request; otherwise by "Exit"
};

void PrintTo(const FailedSearchCase& c, std::ostream* os) { *os << c.name; }

class FailedSearchTest : public SilenceTest, public ::testing::WithParamInterface<FailedSearchCase> {};

// A failed search keeps the dialog to the search alone while the instrument is there. Once the
// line is lost no search can succeed: the dialog offers Exit too, but no other request, and
// leaving it, by Exit or the window manager, gives the program back.
TEST_P(FailedSearchTest, TheDialogCanBeLeftOnceTheLineIsLost)
{
    const FailedSearchCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start(sim, {"--log", log_, "--control", control_path}));
    ASSERT_NO_FATAL_FAILURE(open_on_line([&] { main->show_port_dialog(); }));
    main->show();
    ASSERT_NO_FATAL_FAILURE(wait_for_held_readings());
    bool closed = false;
    use_modal<dlgSystem>([&] { main->menu_action(QStringLiteral("mnuFuncSysSetup"))->trigger(); },
                         [&](dlgSystem& dlg) {
        ASSERT_NO_FATAL_FAILURE(control("zero-search fail"));
        prompts.expect(QStringLiteral("Zero searching failed, please check light source"));
        click(dlg.cmdOption[1]);
        ASSERT_TRUE(spin_until([&] { return !prompts.shown().empty() && dlg.cmdOption[1]->isEnabled(); }, kPatientMs))
            << "the search did not fail";
        EXPECT_FALSE(dlg.cmdOk->isEnabled());
        EXPECT_FALSE(dlg.close()) << "left with the search failed on a line still there";
        prompts.clear();
        if (c.silence) {
            prompts.expect(kLineLost);
            fall_silent();
            const MachineTime since;
            click(dlg.cmdOption[1]);
            ASSERT_TRUE(told_in_time(since));
        } else {
            ASSERT_NO_FATAL_FAILURE(hang_up());
        }
        EXPECT_EQ(prompts.shown().size(), 1u) << prompts.texts().join(" | ").toStdString();
        EXPECT_TRUE(dlg.cmdOk->isEnabled());
        EXPECT_TRUE(dlg.cmdOption[1]->isEnabled());
        const std::pair<const char*, QWidget*> others[] = {{"Send request", dlg.cmdOption[0]},
                                                           {"Scan baseline", dlg.cmdOption[2]},
                                                           {"Check light intensity", dlg.cmdOption[3]},
                                                           {"the default wavelength", dlg.txtOption[0]}};
        for (const auto& [name, other] : others)
            EXPECT_FALSE(other->isEnabled()) << name << " offered after the line was lost";
        if (c.close_request)
            closed = dlg.close();
        else
            click(dlg.cmdOk);
        closed = closed || !dlg.isVisible();
    }, [](dlgSystem&) {});
    EXPECT_TRUE(closed) << "the dialog could not be left";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main->forms().loaded(QStringLiteral("dlgSystem")), nullptr);
    EXPECT_EQ(state.current_function, FUNC_IDLE);
    EXPECT_TRUE(main->menu_action(QStringLiteral("mnuSetComPort"))->isEnabled());
    EXPECT_TRUE(main->status_bar_enabled());
    if (!c.silence) {
        EXPECT_EQ(main->panel_text(6), "Stopped");
    }
}

INSTANTIATE_TEST_SUITE_P(SystemSetup, FailedSearchTest,
                         ::testing::Values(FailedSearchCase{"HangUpThenExit", false, false},
                                           FailedSearchCase{"HangUpThenCloseRequest", false, true},
                                           FailedSearchCase{"SilenceThenExit", true, false},
                                           FailedSearchCase{"SilenceThenCloseRequest", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- System setup open: a window on the instrument ----

enum class SetupOpen { Idle, AfterSendRequest, RequestLate };

class SetupOpenSilenceTest : public SilenceTest, public ::testing::WithParamInterface<SetupOpen> {};

// With System setup open, idle or after "Send request", the live reading's silence is told as it
// is with nothing open, within the same bound from the last byte heard; a request given in the
// silence's last second does not put it off. One box, no number in panel 2, "Off-line", and the
// dialog's buttons serve: the light check works once the instrument is back.
TEST_P(SetupOpenSilenceTest, TheSilenceIsToldOnceWithinItsBound)
{
    ASSERT_NO_FATAL_FAILURE(on_line());
    ASSERT_NO_FATAL_FAILURE(wait_for_held_readings());
    use_system_setup([&](dlgSystem& dlg) {
        if (GetParam() == SetupOpen::AfterSendRequest) {
            prompts.expect(QStringLiteral("Wavelength saved!"));
            click(dlg.cmdOption[0]);
            ASSERT_NO_FATAL_FAILURE(wait_for_held_readings());
            prompts.clear();
        }
        prompts.expect(kLineLost);
        fall_silent();
        const MachineTime since;
        if (GetParam() == SetupOpen::RequestLate) {
            ASSERT_NO_FATAL_FAILURE(wait_for_nine_seconds());
            click(dlg.cmdOption[3]);
        }
        ASSERT_TRUE(told_in_time(since));
        EXPECT_EQ(prompts.shown().size(), 1u) << prompts.texts().join(" | ").toStdString();
        EXPECT_EQ(main->panel_text(2), "");
        EXPECT_EQ(main->panel_text(4), "Off-line");
        EXPECT_EQ(state.reply_route, ROUTE_MAIN);
        EXPECT_TRUE(dlg.cmdOk->isEnabled());
        for (QPushButton* b : dlg.cmdOption)
            EXPECT_TRUE(b->isEnabled());
        go_on();
        prompts.expect(QStringLiteral("Light intensity level OK."));
        click(dlg.cmdOption[3]);
        EXPECT_TRUE(spin_until([&] { return prompts.shown().size() == 2; }, kPatientMs))
            << prompts.texts().join(" | ").toStdString();
        EXPECT_EQ(main->panel_text(4), "On-line");
    });
}

INSTANTIATE_TEST_SUITE_P(SystemSetup, SetupOpenSilenceTest,
                         ::testing::Values(SetupOpen::Idle, SetupOpen::AfterSendRequest, SetupOpen::RequestLate),
                         [](const auto& info) {
                             switch (info.param) {
                             case SetupOpen::Idle: return std::string("Idle");
                             case SetupOpen::AfterSendRequest: return std::string("AfterSendRequest");
                             default: return std::string("RequestLate");
                             }
                         });

// The spectrum's Read into a silent line, before any point came: the silence's box alone, no curve
// left, and the toolbar back.
TEST_F(SilenceTest, SpectrumReadIntoASilentLineIsToldOnce)
{
    ASSERT_NO_FATAL_FAILURE(on_line());
    ASSERT_NO_FATAL_FAILURE(open_spectrum([](dlgSpectrum&) {}));
    ASSERT_NO_FATAL_FAILURE(wait_for_held_readings());
    prompts.expect(kLineLost);
    fall_silent();
    const MachineTime since;
    ASSERT_NO_FATAL_FAILURE(click_tool(3));
    ASSERT_TRUE(told_in_time(since));
    pass_own_time(3000);
    EXPECT_EQ(prompts.shown().size(), 1u) << prompts.texts().join(" | ").toStdString();
    EXPECT_EQ(state.spectrum_state.curve_count, 0);
    EXPECT_FALSE(state.measuring);
    EXPECT_TRUE(main->toolbar_button_enabled(3));
}

// A scan ends by itself and the instrument rests: the quiet line is not silence, and the idle
// spectrum window shows no box.
TEST_F(SilenceTest, SpectrumIdleAfterAScanShowsNoBox)
{
    ASSERT_NO_FATAL_FAILURE(on_line());
    ASSERT_NO_FATAL_FAILURE(open_spectrum([](dlgSpectrum& setup) {
        setup.cmbInst[0]->setEditText(QStringLiteral("500"));
        setup.cmbInst[1]->setEditText(QStringLiteral("540"));
    }));
    main->toolbar_button(3)->trigger();
    ASSERT_TRUE(spin_until([&] { return state.spectrum_state.curve_count == 1 && !state.measuring; }, kPatientMs))
        << "the scan did not end";
    const qsizetype heard = commands().size();
    pass_own_time(15000);
    EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join(" | ").toStdString();
    EXPECT_EQ(main->panel_text(4), "On-line");
    EXPECT_EQ(commands().size(), heard) << "the program spoke to the resting instrument";
}

}  // namespace
}  // namespace taviro::test

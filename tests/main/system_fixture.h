#pragma once
// The system menu's windows (property setup, and the bandwidth verification's through its
// registration) on the real main window, its link on the in-memory line and the
// simulated instrument, with a fresh database file; simulated time is stepped by the test.

#include "function_cases.h"
#include "main_fixture.h"

#include "instrument-sim/memory_sim.h"
#include "instrument-sim/optics.h"
#include "instrument-sim/sim_control.h"
#include "link/instrument_link.h"
#include "link/message_queue.h"
#include "core/function_module.h"
#include "main/function_windows.h"
#include "main/system_windows.h"
#include "main/verify_module.h"
#include "platform/database.h"
#include "platform/grid.h"
#include "spectrum/dlgSpectrum.h"
#include "timescan/dlgTimescan.h"
#include "batch_chooser.h"
#include "link_texts.h"
#include "own_time_span.h"
#include "dialog_input.h"
#include "screen_input.h"
#include "test_env.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QStringList>
#include <memory>
#include <ostream>

namespace taviro::test {

// A Zero's or baseline's box comes while the program handles the reply that completes it: twenty
// link beats of its own time are ample for that one pass of its event loop and the simulated
// line's few steps before it.
inline constexpr qint64 kZeroBoxGrantMs = 20 * LINK_TICK_MS;

class SystemFixture : public MainFixture {
protected:
    // every_window: every window the program registers, the functions' too; otherwise the
    // system menu's alone.
    explicit SystemFixture(bool every_window = false) : every_window_(every_window) {}

    void SetUp() override
    {
        ASSERT_TRUE(Database::open(fresh_folder("system") + "/Taviro_Dorvik.db")) << qPrintable(Database::error());
        MainFixture::SetUp();
        if (every_window_) {
            register_function_windows(*main, state);
        } else {
            register_system_windows(*main, state);
            verify_module().register_windows(state, main->forms());
        }
        sim = std::make_unique<sim::MemorySim>(line, 11);
        // A baseline stored before: the blank's signal as the reference of every nm.
        for (int i = 0; i < kGridPoints; ++i)
            state.reference_signal[size_t(i)] = sim->instrument().optics().blank_signal(kGridFirstNm + i);
        main->link().set_event_pump([] {});
        // The wait window's nested loop: the instrument and the link go on until it is hidden.
        main->link().set_wait_runner([this](const WaitSpec& wait) { return run(wait.done, 60000); });
        QString error;
        ASSERT_TRUE(main->open_port(1, &error)) << qPrintable(error);
        state.link_ready = true;
    }

    void TearDown() override
    {
        EXPECT_TRUE(prompts.unmet().isEmpty()) << qPrintable(prompts.unmet().join(" | "));
        MainFixture::TearDown();
        sim.reset();
        Database::close();
    }

    // Simulated time in 1 ms steps with a link tick every 50 ms.
    bool run(const std::function<bool()>& done, double max_ms)
    {
        return sim->run_until(done, max_ms, 1.0, [this](double now) {
            if (hook)
                hook();
            while (now >= next_tick_ms) {
                next_tick_ms += LINK_TICK_MS;
                main->link().tick();
            }
        });
    }

    // On line and idle as a start-up with the light on leaves it: the instrument's band darks, and
    // the blank's signal as the baseline and the reference of every nm.
    void on_line_after_start_up()
    {
        main->show();
        main->toolbar_enable_function();
        for (int b = 0; b < 5; ++b)
            state.band_dark[size_t(b)] = int32_t(sim::Optics::dark_by_gain[sim::Optics::gain_of_band[b]]);
        for (int i = 0; i < kGridPoints; ++i)
            state.reference_signal[size_t(i)] = state.spectra[0][size_t(i)] =
                sim->instrument().optics().blank_signal(kGridFirstNm + i);
    }

    void control(const QString& line_text) { ASSERT_TRUE(sim::apply_control(sim->instrument(), line_text)); }

    // The instrument falls silent in the middle of a run: the program tells the operator once,
    // and then the instrument answers again.
    void cut_by_silence()
    {
        prompts.expect(kNoAnswer);
        control("silent");
        ASSERT_TRUE(run([&] { return prompts.unmet().isEmpty(); }, 30000)) << "the silence was not told";
        control("resume");
    }

    // The function's window from the Function menu's procedure, with what its run needs; its
    // parameter dialog cancelled, the spectrum's accepted as it stands.
    void open_function(const FunctionCase& f)
    {
        f.prepare(state);
        modal_answer = [](QDialog* dialog) {
            if (auto* setup = qobject_cast<dlgSpectrum*>(dialog))
                setup->cmdOk->click();
            return dialog->result();
        };
        main->select_function(f.code);
        modal_answer = nullptr;
        ASSERT_EQ(state.current_function, f.code);
    }

    bool toolbar_idle() const { return !state.measuring && offered("Read") && !state.pending_zero.pending; }

    // Zero with the blank, then Read of the sample through the toolbar, stopped once it took
    // something where it runs on.
    void run_once(const FunctionCase& f)
    {
        control("sample blank");
        click_tool("Zero");
        ASSERT_TRUE(run([&] { return toolbar_idle(); }, 30000)) << "the Zero did not end";
        run([] { return false; }, 200);
        control("sample bands");
        const int before = f.taken(state);
        click_tool("Read");
        ASSERT_TRUE(run([&] { return f.taken(state) > before; }, 30000)) << "the Read took nothing";
        if (offered("Stop") && !f.whole_run)
            click_tool("Stop");
        ASSERT_TRUE(run([&] { return toolbar_idle(); }, 30000)) << "the run did not end";
        run([] { return false; }, 200);
    }

    // A span that starts when the zero still pending has nine of its ten readings, so the
    // next completes it; to be noted when its box comes up.
    void time_to_zero_box(OwnTimeSpan& span)
    {
        hook = [this, &span] {
            if (state.pending_zero.reply_came && main->link().dispatcher().reading_index == 9)
                span.start();
        };
    }

    // The toolbar's button of `key` ("Zero", "Read", ...).
    QToolButton* button(const QString& key) const
    {
        auto* bar = main->findChild<QToolBar*>(QStringLiteral("tbToolBar"));
        for (QAction* action : bar ? bar->actions() : QList<QAction*>{})
            if (action->data().toString() == key)
                return qobject_cast<QToolButton*>(bar->widgetForAction(action));
        return nullptr;
    }
    // A click on a toolbar button as the operator gives it: a disabled button does nothing.
    void click_tool(const QString& key)
    {
        QToolButton* b = button(key);
        ASSERT_NE(b, nullptr) << qPrintable(key);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    bool offered(const QString& key) const { return button(key) && button(key)->isEnabled(); }

    // The commands the instrument received, as log lines ("06 01 f4").
    QStringList commands() const
    {
        QStringList out;
        for (const QByteArray& c : sim->instrument().commands())
            out << sim::command_log_line(c);
        return out;
    }

    // File > Load data (`data`) or Load parameter of batch `name`: the chooser picks it, a setup
    // dialog that opens is cancelled, and the link runs on for 2 s. The commands the instrument
    // received meanwhile.
    QStringList open_batch(bool data, const QString& name)
    {
        modal_answer = pick_batch(name);
        const qsizetype before = sim->instrument().commands().size();
        data ? main->mnuFileOpenD_Click() : main->mnuFileOpenP_Click();
        // The live readings take panel 6 back within the 2 s.
        status_after_load = main->panel_text(6);
        run([] { return false; }, 2000);
        modal_answer = nullptr;
        return commands().mid(before);
    }

    // The result window `window` opened from the Function menu's `menu` with its dialog accepted
    // (the time scan's with "Fixed interval" as `interval` says): its frame in the client area.
    QMdiSubWindow* open_from_menu(const char* menu, const char* window, bool interval)
    {
        modal_answer = [interval](QDialog* d) {
            if (auto* dialog = qobject_cast<dlgTimescan*>(d)) {
                dialog->Check2->setChecked(interval);
                return click_ok(dialog);
            }
            return int(QDialog::Accepted);
        };
        main->menu_action(menu)->trigger();
        modal_answer = nullptr;
        QWidget* shown = main->forms().loaded(QString::fromLatin1(window));
        return shown ? qobject_cast<QMdiSubWindow*>(shown->parentWidget()) : nullptr;
    }

    // Status panel 3, whose click opens the go-to-wavelength window.
    QLabel* lambda_panel() const
    {
        for (QLabel* label : main->statusBar()->findChildren<QLabel*>())
            if (label->toolTip() == QLatin1String("Lambda"))
                return label;
        return nullptr;
    }

    std::unique_ptr<sim::MemorySim> sim;
    QString status_after_load;  // panel 6 as the last open_batch left it
    double next_tick_ms = LINK_TICK_MS;
    std::function<void()> hook;  // runs at every simulated step, also inside the wait window

private:
    bool every_window_ = false;
};

// Every window on the X server, the main window shown and active, idle and on line as the
// start-up leaves it; skipped where there is no X server.
class OnScreenFixture : public SystemFixture {
protected:
    OnScreenFixture() : SystemFixture(true) {}

    void SetUp() override
    {
        SystemFixture::SetUp();
        if (!on_x_server())
            GTEST_SKIP() << "needs an X server: run under xvfb-run with QT_QPA_PLATFORM=xcb";
        main->toolbar_enable_function();
        ASSERT_TRUE(show_active(main.get()));
    }
};

}  // namespace taviro::test

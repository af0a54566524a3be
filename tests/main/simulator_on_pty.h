#pragma once
// The simulator program on a pseudo-terminal and the main window on the real serial backend, in
// real time: the fixture of the tests that run the program as the operator does.

#include "core/defaults.h"
#include "core/shared_state.h"
#include "core/target_wavelength.h"
#include "doubles/scripted_prompts.h"
#include "instrument-sim/optics.h"
#include "link/instrument_link.h"
#include "main/frmMain.h"
#include "main/frmPortSet.h"
#include "main/function_windows.h"
#include "platform/database.h"
#include "platform/modal.h"
#include "platform/serial_control.h"
#include "spectrum/dlgSpectrum.h"
#include "fakes.h"
#include "test_env.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace taviro::test {

// The messages the serial control hands over while the event loop runs `ms` by itself (no look
// every few milliseconds: the program's own wake-ups are what is counted), and the takes they
// came in: messages handed over between two of the program's sleeps came at one wake-up, however
// long a busy machine kept the program from finishing it.
struct Takes {
    int messages = 0;
    int takes = 0;
};

inline Takes takes_over(SerialControl& serial, int ms)
{
    Takes taken;
    bool asleep_since_last = true;
    const QMetaObject::Connection arrived = QObject::connect(
        &serial, &SerialControl::message_received, &serial, [&](const QByteArray&) {
            ++taken.messages;
            taken.takes += int(std::exchange(asleep_since_last, false));
        });
    const QMetaObject::Connection slept = QObject::connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &serial,
        [&] { asleep_since_last = true; });
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(arrived);
    QObject::disconnect(slept);
    return taken;
}

// The simulator program on a pseudo-terminal, the main window on the real serial backend, in
// real time; Base is the GoogleTest fixture it builds on.
template <class Base = ::testing::Test>
class SimulatorOnPtyFixture : public Base {
protected:
    void SetUp() override
    {
        const QString dir = fresh_folder("hang-up");
        tty = dir + "/tty";
        ASSERT_TRUE(Database::open(dir + "/Taviro_Dorvik.db"));
        previous_com1_ = qgetenv("TAVIRO_COM1");
        qputenv("TAVIRO_COM1", tty.toLocal8Bit());
        set_default_parameters(state);
        state.software_name = QStringLiteral("Taviro UV-Vis");
        state.default_wavelength = 500;
        set_target_wavelength(state, 500);
        state.baseline_missing = false;
        // The baseline stored before: the blank's signal at every nm.
        const sim::Optics optics;
        for (int i = 0; i < kGridPoints; ++i)
            state.reference_signal[size_t(i)] = state.spectra[0][size_t(i)] = optics.blank_signal(kGridFirstNm + i);
        state.photometry_state.cycle_number = 20;  // the run lasts well past the hang-up
        // The port dialog is answered with "Port open"; parameter dialogs are cancelled.
        previous_modal_ = set_modal_handler([](QDialog* dialog) {
            auto* port = qobject_cast<frmPortSet*>(dialog);
            if (!port)
                return int(QDialog::Rejected);
            port->Form_Activate();
            port->cmdPortOpen_Click();
            return port->result();
        });
        main = std::make_unique<frmMain>(state);
        register_function_windows(*main, state);
    }

    void TearDown() override
    {
        main.reset();
        for (QProcess* p : {&sim, &second_sim}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(3000))
                    p->kill();
            }
        }
        if (previous_com1_.isEmpty())
            qunsetenv("TAVIRO_COM1");
        else
            qputenv("TAVIRO_COM1", previous_com1_);
        set_modal_handler(previous_modal_);
        Database::close();
        expect_prompts_settled(prompts);
    }

    // A simulator linked at `tty`, with `more` of its options; it prints its pseudo-terminal once
    // the link is there.
    void start(QProcess& p, const QStringList& more = {})
    {
        p.start(QStringLiteral(TAVIRO_SIM_PROGRAM),
                QStringList{"--link", tty, "--seed", "5", "--sample", "bands"} + more);
        ASSERT_TRUE(p.waitForStarted(kPatientMs));
        ASSERT_TRUE(p.waitForReadyRead(kPatientMs)) << "the simulator printed no pseudo-terminal";
    }

    // "Port open" on COM1 in the port dialog `show` brings up, then the start-up sequence up to
    // the live reading; the function whose window is open is the current one again.
    void open_on_line(const std::function<void()>& show)
    {
        state.com_port = 1;
        show();
        ASSERT_TRUE(main->port_open());
        ASSERT_TRUE(spin_until([&] {
            return state.current_function != FUNC_STARTUP && main->panel_text(4) == "On-line";
        }, kPatientMs)) << main->panel_text(6).toStdString();
    }

    // A simulator started, the port opened through the port dialog and `function`'s window open.
    void on_line_with(int16_t function)
    {
        ASSERT_NO_FATAL_FAILURE(start(sim));
        ASSERT_NO_FATAL_FAILURE(open_on_line([&] { main->show_port_dialog(); }));
        main->select_function(function);
        ASSERT_EQ(state.current_function, function);
    }

    // The commands a simulator started with "--log" `path` received, as its log lines ("06 02 58").
    static QStringList logged_commands(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    // A line for the simulator's control channel (e.g. "sample bands"); the simulator was started
    // with "--control" control_path.
    void control(const char* line)
    {
        QFile fifo(control_path);
        ASSERT_TRUE(fifo.open(QIODevice::WriteOnly));
        ASSERT_GT(fifo.write(QByteArray(line) + '\n'), 0);
    }

    // `open` brings up a modal window of type W as the operator does; `use` runs in it, shown,
    // and `leave` closes it. Other modal windows go to the handler that was there before.
    template <class W>
    void use_modal(const std::function<void()>& open, const std::function<void(W&)>& use,
                   const std::function<void(W&)>& leave)
    {
        bool used = false;
        ModalHandler previous;
        previous = set_modal_handler([&](QDialog* dialog) {
            auto* window = qobject_cast<W*>(dialog);
            if (!window)
                return previous ? previous(dialog) : int(QDialog::Rejected);
            window->show();
            use(*window);
            used = true;
            leave(*window);
            return dialog->result();
        });
        open();
        set_modal_handler(previous);
        EXPECT_TRUE(used) << W::staticMetaObject.className() << " did not come up";
    }

    // The spectrum from the Function menu, its dialog filled by `fill` and accepted.
    void open_spectrum(const std::function<void(dlgSpectrum&)>& fill)
    {
        ModalHandler previous;
        previous = set_modal_handler([&](QDialog* dialog) {
            auto* setup = qobject_cast<dlgSpectrum*>(dialog);
            if (!setup)
                return previous ? previous(dialog) : int(QDialog::Rejected);
            fill(*setup);
            setup->cmdOk->click();
            return dialog->result();
        });
        main->select_function(FUNC_SPECTRUM);
        set_modal_handler(previous);
        ASSERT_EQ(state.current_function, FUNC_SPECTRUM);
    }

    // A click on toolbar button `position` (1 "Setup" ... 16 "Print") as the operator gives it;
    // the button must be offered.
    void click_tool(int position)
    {
        auto* bar = main->findChild<QToolBar*>(QStringLiteral("tbToolBar"));
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(main->toolbar_button_enabled(position)) << position;
        QTest::mouseClick(bar->widgetForAction(main->toolbar_button(position)), Qt::LeftButton);
    }

    // Waits until the instrument's readings feed panel 2 again with nothing awaited: the device
    // holds them for the read-outs.
    void wait_for_held_readings()
    {
        main->set_panel_text(2, "");
        ASSERT_TRUE(spin_until([&] {
            return main->panel_text(2).endsWith("A") && main->link().serial().idle_gather_ms() > 0;
        }, kPatientMs)) << "panel 2: " << main->panel_text(2).toStdString();
    }

    // On line with nothing awaited the readings feed only the read-outs, which show the mean of
    // ten: the program takes them ten or so at a time, about twice a second instead of at each
    // reading, and they still reach panel 2. About 40 come in two seconds; the last half
    // second's may still wait in the device.
    void expect_readings_taken_a_few_at_a_time()
    {
        main->set_panel_text(2, "");
        const Takes taken = takes_over(main->link().serial(), 2000);
        EXPECT_GE(taken.messages, 20) << "the readings stopped";
        EXPECT_LE(taken.takes, 8) << taken.messages << " readings";
        EXPECT_TRUE(main->panel_text(2).endsWith("A")) << main->panel_text(2).toStdString();
    }

    // Stops (SIGSTOP) or resumes (SIGCONT) the simulator as a cable that comes loose or back. A
    // simulator that is gone has no process id, and a signal to 0 would reach the whole process
    // group, the test runner with it.
    void signal_sim(int signal)
    {
        const qint64 pid = sim.processId();
        ASSERT_GT(pid, 0) << "the simulator is not running";
        ASSERT_EQ(::kill(pid_t(pid), signal), 0);
    }

    ScriptedPrompts prompts;
    SharedState state;
    std::unique_ptr<frmMain> main;
    QProcess sim;
    QProcess second_sim;
    QString tty;
    const QString control_path = fresh_folder("control") + "/control";

private:
    QByteArray previous_com1_;
    ModalHandler previous_modal_;
};

// The same with cases of type Param.
template <class Param>
using SimulatorOnPty = SimulatorOnPtyFixture<::testing::TestWithParam<Param>>;

}  // namespace taviro::test

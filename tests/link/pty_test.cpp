// The start-up sequence over a real pseudo-terminal: the taviro-sim program on one end, the
// link's QSerialPort backend on the other, in real time (bounded to a few seconds).
#include "link_fixture.h"

#include "core/settings_store.h"
#include "instrument-sim/optics.h"
#include "link/protocol.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>

using namespace taviro;
using namespace taviro::test;

namespace {

// Runs the simulator as a child process and drives the link against it through a real device path.
// The fixture's fakes and the link all work on the one `state`, and the fakes' callbacks lead back
// into the link. The test waits for the device to appear, opens the port, lets the event loop
// carry the start-up to idle, then checks the simulator's log, the database and the panels.
class PseudoTerminal : public ::testing::Test {
protected:
    void TearDown() override
    {
        EXPECT_TRUE(prompts.unexpected().isEmpty()) << qPrintable(prompts.unexpected().join(" | "));
        link.reset();
        // Still running only if an assertion left the test early; a full run has already ended the
        // simulator.
        if (sim.state() != QProcess::NotRunning) {
            sim.terminate();
            if (!sim.waitForFinished(3000))
                sim.kill();
        }
        Database::close();
    }

    ScriptedPrompts prompts;
    QProcess sim;
    SharedState state;
    FakeMainForm main_form{&state};
    FakeForms forms;
    // Declared last, so it would be destroyed before the state and the fakes it works with.
    std::unique_ptr<InstrumentLink> link;
};

TEST_F(PseudoTerminal, StartUpWithBaselineOverQSerialPort)
{
    const QString dir = fresh_folder("pty");
    const QString tty = dir + "/tty";
    const QString log = dir + "/log";
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start(QStringLiteral(TAVIRO_SIM_PROGRAM),
              {"--link", tty, "--log", log, "--sample", "bands", "--seed", "3"});
    ASSERT_TRUE(sim.waitForStarted(kPatientMs));
    // A started process has not necessarily created its device yet, so the path itself is awaited.
    ASSERT_TRUE(spin_until([&] { return QFileInfo::exists(tty); }, kPatientMs)) << "no pseudo-terminal";
    qputenv("TAVIRO_COM1", tty.toLocal8Bit());

    ASSERT_TRUE(Database::open(dir + "/Taviro_Dorvik.db"));
    load_settings(state);
    state.main_form = &main_form;
    state.forms = &forms;
    link = std::make_unique<InstrumentLink>(state);  // the QSerialPort backend
    // The callbacks look `link` up when called, so they must not fire once TearDown has reset it.
    forms.on_hide_wait_window = [this] { link->hide_wait_window(); };
    main_form.on_send_message = [this](int16_t c) { link->send_message(c); };
    main_form.on_send_lambda_zero = [this] { link->send_lambda_zero(); };

    // The port dialog's "Port open".
    state.current_function = FUNC_STARTUP;
    state.com_port = 1;
    QString error;
    ASSERT_TRUE(link->open_port(1, &error)) << qPrintable(error);
    main_form.toolbar_disable_function();
    link->set_scan_baseline_at_start(true);
    // Goes through `on_send_message` into the link, so the callbacks must be set by now.
    main_form.send_message(CMD_CONNECT);
    state.reply_route = ROUTE_MAIN;
    link->start_timer();

    // Two groups of readings after the move to the preset wavelength.
    const bool done = spin_until([&] {
        return state.current_function == FUNC_IDLE && main_form.panels[6] == "OK.";
    }, 10000);
    ASSERT_TRUE(done) << qPrintable(main_form.panels[6]);
    link->stop_timer();
    link->close_port();

    // The simulator is ended before its log is read, so that the log is complete.
    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(3000));
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(file.readAll()).split('\n', Qt::SkipEmptyParts);
    // The "05" is the baseline scan; the last command carries the preset wavelength, 0x01f4 = 500
    // nm.
    EXPECT_EQ(lines, (QStringList{"01", "03", "02", "04", "0d", "05", "06 01 f4"}));

    QSqlQuery q(Database::connection());
    // One row per nanometre from 320 to 1110 makes 791. The zero-padded names let the text min and
    // max follow numeric order.
    ASSERT_TRUE(q.exec("SELECT count(*), min(ParaName), max(ParaName) FROM system WHERE ParaName LIKE 'BL%'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 791);
    EXPECT_EQ(q.value(1).toString(), "BL000");
    EXPECT_EQ(q.value(2).toString(), "BL790");
    ASSERT_TRUE(q.exec("SELECT ParaValue FROM system WHERE ParaName='ComPort'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "1");

    sim::Optics optics;
    // The same sample as the simulator's `--sample bands`, so this local model gives the expected
    // value at 500 nm.
    optics.set_sample(sim::SampleKind::bands, 0);
    const QString shown = main_form.panels[2];
    ASSERT_TRUE(shown.endsWith('A')) << qPrintable(shown);
    // The unit letter is cut off before conversion: "0.512A" gives 0.512.
    EXPECT_NEAR(shown.chopped(1).toDouble(), optics.true_absorbance(500, 0), 0.003);
    EXPECT_EQ(main_form.panels[4], "On-line");
    EXPECT_TRUE(main_form.menus_enabled);
}

}  // namespace

// The real program under a virtual display against the simulator on a pseudo-terminal: Enter on
// the port dialog must bring the instrument through its start-up sequence, judged by the
// simulator's log and the database.
#include "platform/database.h"
#include "test_env.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Runs the built program in separate processes and judges it from outside. The first test starts
// the simulator, waits for its link, passes that link to the program through the environment and
// lets a script drive the dialog; log and database are read only once both processes have been
// waited for. The second test takes the display away and expects an orderly failure. Each test has
// its own temporary home, so no stored settings carry over. A log that cannot be opened reads as
// no lines, which then fails the sequence check.
QStringList log_lines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

TEST(EndToEnd, EnterOnThePortDialogRunsTheStartUpOnTheSimulator)
{
    if (QStandardPaths::findExecutable("xvfb-run").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "xvfb-run or xdotool is missing";
    const QString bin = QStringLiteral(TAVIRO_BIN_DIR);
    ASSERT_TRUE(QFileInfo::exists(bin + "/taviro") && QFileInfo::exists(bin + "/taviro-sim"));

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString link = home.path() + "/ttySIM";
    const QString log = home.path() + "/sim.log";

    QProcess sim;
    sim.start(bin + "/taviro-sim", {"--link", link, "--log", log, "--sample", "bands", "--seed", "3"});
    ASSERT_TRUE(sim.waitForStarted(taviro::test::kPatientMs));
    QElapsedTimer linking;
    linking.start();
    // A started process need not have made its link yet, so the link is polled for before the
    // program is given it as a port.
    while (!QFileInfo::exists(link) && !linking.hasExpired(taviro::test::kPatientMs))
        QThread::msleep(100);
    ASSERT_TRUE(QFileInfo::exists(link));

    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An inherited platform choice, such as offscreen, would keep the program off the virtual
    // display.
    env.remove("QT_QPA_PLATFORM");
    env.insert("TAVIRO_HOME", home.path());
    env.insert("TAVIRO_COM1", link);
    env.insert("XDG_CONFIG_HOME", home.path() + "/config");
    app.setProcessEnvironment(env);
    // Merged so that the failure message below also carries what was written to standard error.
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start("xvfb-run", {"-a", QStringLiteral(TAVIRO_E2E_SCRIPT), bin + "/taviro", log});
    // The script's own limits (the dialog, the start-up) end it before this one.
    ASSERT_TRUE(app.waitForStarted(taviro::test::kPatientMs));
    const bool finished = app.waitForFinished(4 * taviro::test::kPatientMs);
    if (!finished)
        app.kill();
    // Stopped before the assertion on finished, which returns from the test when it fails.
    sim.terminate();
    sim.waitForFinished(3000);
    ASSERT_TRUE(finished) << "the program did not finish in time";
    EXPECT_EQ(app.exitCode(), 0) << app.readAll().toStdString();

    // The start-up sequence with no stored baseline: connect, zero search, error data, dark,
    // gain table, full baseline scan, then the move to 500 nm.
    const QStringList lines = log_lines(log);
    const QStringList expected = {"01", "03", "02", "04", "0d", "05", "06 01 f4"};
    int at = 0;
    // Matches in order but lets other lines stand between: 01, 03, 03, 02 takes at through 1, 2,
    // 2, 3. The size test comes first to keep the index in range. In the last entry, hex 01f4 is
    // 500.
    for (const QString& line : lines)
        if (at < expected.size() && line == expected[at])
            ++at;
    EXPECT_EQ(at, expected.size()) << lines.join(" | ").toStdString();

    ASSERT_TRUE(taviro::Database::open(home.path() + "/Taviro_Dorvik.db"));
    {
        // The inner block destroys the query before the database is closed.
        QSqlQuery q(taviro::Database::connection());
        ASSERT_TRUE(q.exec("SELECT ParaValue FROM system WHERE ParaName='ComPort'"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), "1");
        ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM system WHERE ParaName LIKE 'BL%'"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 791);
    }
    taviro::Database::close();
}

}  // namespace

namespace {

TEST(EndToEnd, WithoutADisplayTheProgramSaysSoAndFails)
{
    QTemporaryDir home;
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Any of these left over from the session could still lead the program to a display.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(name);
    env.insert("TAVIRO_HOME", home.path());
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(TAVIRO_BIN_DIR) + "/taviro", {});
    ASSERT_TRUE(app.waitForFinished(taviro::test::kPatientMs));
    // Tells an exit by the program itself from a crash, for which the exit code means nothing.
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(app.exitCode(), 0);
    EXPECT_TRUE(app.readAllStandardError().contains("no display"));
    // The failure must come before a database is created.
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/Taviro_Dorvik.db"));
}

}  // namespace

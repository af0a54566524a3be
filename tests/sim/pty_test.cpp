// The taviro-sim program on a pseudo-terminal, talked to through its link with plain POSIX I/O.
#include "reply_stream.h"
#include "test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace taviro::sim {
namespace {

using clock_type = std::chrono::steady_clock;

// Each test starts the simulator executable as a child process, opens the link it creates and
// exchanges raw bytes with it. A command goes out in one write, and replies are gathered as framed
// messages until a predicate holds or time runs out, so a timeout shows up only in the checks that
// follow. Bytes of a cut message wait in a buffer owned by the test, which is handed to each read
// on the same descriptor. Between them the tests cover reply order, the command log, control
// lines, reopening, the wake-up count and the pace options.
int open_link(const QString& path)
{
    // O_NOCTTY keeps the pseudo-terminal from becoming the test's controlling terminal, and
    // O_NONBLOCK keeps a read from hanging when no bytes are there.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) {
        termios t{};
        tcgetattr(fd, &t);
        // Without raw mode the terminal layer could hold replies back until a newline, echo them,
        // or take a byte such as 3 for the interrupt character.
        cfmakeraw(&t);
        tcsetattr(fd, TCSANOW, &t);
    }
    return fd;
}

void send(int fd, std::initializer_list<int> values)
{
    // The assertion below can return only from a void function, and it leaves this helper, not the
    // calling test. A short write fails; it is not retried.
    QByteArray b;
    for (int v : values)
        b.append(static_cast<char>(v));
    ASSERT_EQ(::write(fd, b.constData(), b.size()), b.size());
}

// Reads messages until `enough` says so or kPatientMs pass. `rest` carries a message cut by
// the previous call, so readings still streaming from an earlier command stay framed.
std::vector<test::Message> read_until(int fd, QByteArray& rest,
                                      const std::function<bool(const std::vector<test::Message>&)>& enough)
{
    std::vector<test::Message> got;
    const auto deadline = clock_type::now() + std::chrono::milliseconds(taviro::test::kPatientMs);
    while (!enough(got) && clock_type::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        // Waiting in slices of 20 ms lets the deadline be checked even when nothing arrives; a
        // timeout and a poll error both go round again.
        if (poll(&p, 1, 20) <= 0)
            continue;
        char buffer[512];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            rest.append(buffer, static_cast<int>(n));
        // One read may bring several messages, so the result can hold more than `enough` asked
        // for. After 06 BB and two more bytes, the 6 is delivered and the other three bytes wait
        // in `rest`, since 187 takes six.
        for (test::Message& m : test::split_messages(rest))
            got.push_back(std::move(m));
    }
    return got;
}

std::vector<int> codes_without_readings(const std::vector<test::Message>& messages)
{
    // Readings (68) stream at their own pace, so how many fall between two replies varies; without
    // them the codes can be compared exactly.
    std::vector<int> out;
    for (const test::Message& m : messages)
        if (m.code != 68)
            out.push_back(m.code);
    return out;
}

bool has(const std::vector<test::Message>& got, int code, std::size_t count = 1)
{
    return std::size_t(std::count_if(got.begin(), got.end(), [&](const test::Message& m) { return m.code == code; }))
           >= count;
}

TEST(SimProgram, AnswersOnItsPseudoTerminalLogsAndTakesControlLines)
{
    const QDir dir(taviro::test::fresh_folder("sim-pty"));
    const QString link = dir.filePath("link");
    const QString log = dir.filePath("commands.log");
    const QString fifo = dir.filePath("control");
    QProcess sim;
    sim.start(TAVIRO_SIM_EXE, {"--link", link, "--log", log, "--control", fifo, "--pace", "10", "--seed", "7"});
    ASSERT_TRUE(sim.waitForStarted(taviro::test::kPatientMs));
    const auto deadline = clock_type::now() + std::chrono::milliseconds(taviro::test::kPatientMs);
    // A started process has not necessarily made its link yet, so the test polls for it before
    // opening.
    while (!QFileInfo::exists(link) && clock_type::now() < deadline)
        QThread::msleep(10);
    ASSERT_TRUE(QFileInfo::exists(link));

    int fd = open_link(link);
    ASSERT_GE(fd, 0);
    QByteArray rest;
    send(fd, {0x01});
    auto got = read_until(fd, rest, [](const auto& g) { return has(g, 1); });
    EXPECT_EQ(codes_without_readings(got), std::vector<int>{1});

    send(fd, {0x06, 0x01, 0xF4});
    got = read_until(fd, rest, [](const auto& g) { return has(g, 68, 3); });
    // The echo 6, one 187 and at least three readings make five messages; the size is asserted
    // first because the lines below index into the list.
    ASSERT_GE(got.size(), 5u);
    EXPECT_EQ(got[0].code, 6);
    EXPECT_EQ(got[1].code, 187);
    EXPECT_EQ(got[2].code, 68);

    QFile control(fifo);
    // Opening a fifo for writing blocks until a reader has it open. Unbuffered sends the line at
    // the write, ahead of command 3; a buffered one could stay in the QFile past it.
    ASSERT_TRUE(control.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    control.write("zero-search fail\n");
    send(fd, {0x03});
    // Either outcome ends the wait, so a search that answers 17 fails the comparison at once
    // instead of running into the timeout.
    got = read_until(fd, rest, [](const auto& g) { return has(g, 34) || has(g, 17); });
    EXPECT_EQ(codes_without_readings(got), (std::vector<int>{3, 34}));

    // The port may be closed and opened again.
    ::close(fd);
    fd = open_link(link);
    ASSERT_GE(fd, 0);
    // A message cut off on the old descriptor would otherwise be joined to the first reply of the
    // new one and shift its framing.
    rest.clear();
    send(fd, {0x78});
    got = read_until(fd, rest, [](const auto& g) { return has(g, 120); });
    ASSERT_EQ(codes_without_readings(got), std::vector<int>{120});
    EXPECT_EQ(got.back().bytes.size(), 6);
    ::close(fd);

    sim.terminate();
    // The link and the log are looked at only after the exit, when the program has had its chance
    // to remove the one and finish writing the other.
    EXPECT_TRUE(sim.waitForFinished(taviro::test::kPatientMs));
    EXPECT_FALSE(QFileInfo::exists(link));
    QFile log_file(log);
    ASSERT_TRUE(log_file.open(QIODevice::ReadOnly));
    // One line per command in lowercase hex, arguments included; the control line leaves no entry.
    EXPECT_EQ(QString::fromLatin1(log_file.readAll()), "01\n06 01 f4\n03\n78\n");
}

// Times the process slept and was woken, from /proc.
long long voluntary_switches(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Files in /proc report a size of 0, so the text is read whole and then split. Matching the
    // start of the line keeps out nonvoluntary_ctxt_switches, which contains the same words.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("voluntary_ctxt_switches:"))
            return line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    }
    return -1;
}

// At the instrument's pace the program sleeps until a reading is due: a few wake-ups a reading,
// where a turn every millisecond took about fifty. The readings still come, whole and in order.
TEST(SimProgram, SleepsBetweenReadings)
{
    const QDir dir(taviro::test::fresh_folder("sim-sleep"));
    const QString link = dir.filePath("link");
    QProcess sim;
    sim.start(TAVIRO_SIM_EXE, {"--link", link, "--seed", "3"});
    ASSERT_TRUE(sim.waitForStarted(taviro::test::kPatientMs));
    ASSERT_TRUE(sim.waitForReadyRead(taviro::test::kPatientMs)) << "the simulator printed no pseudo-terminal";
    const int fd = open_link(link);
    ASSERT_GE(fd, 0);
    QByteArray rest;
    send(fd, {0x06, 0x01, 0xF4});
    ASSERT_TRUE(has(read_until(fd, rest, [](const auto& g) { return has(g, 68); }), 68));

    // The count starts after the first reading, which leaves out the wake-ups of start-up and of
    // handling the command.
    const long long before = voluntary_switches(sim.processId());
    ASSERT_GE(before, 0);
    const auto got = read_until(fd, rest, [](const auto& g) { return has(g, 68, 20); });
    const long long wakeups = voluntary_switches(sim.processId()) - before;
    ASSERT_TRUE(has(got, 68, 20)) << "the readings stopped";
    for (const test::Message& m : got)
        EXPECT_EQ(m.code, 68);
    // Ten wake-ups a reading are allowed, 200 in all; a turn every millisecond, at about fifty a
    // reading, would come to some 1000.
    EXPECT_LT(wakeups, 10 * 20) << wakeups << " wake-ups for 20 readings";
    ::close(fd);
    sim.terminate();
    EXPECT_TRUE(sim.waitForFinished(taviro::test::kPatientMs));
}

// The pace options reach the instrument: with --no-range-end a range scan's last paced point is
// the last reply, so a readiness query right behind it is answered with nothing between. A
// malformed value is refused before the program starts.
TEST(SimProgram, TakesThePaceFromItsOptions)
{
    QProcess refused;
    refused.start(TAVIRO_SIM_EXE, {"--point-ms", "soon"});
    ASSERT_TRUE(refused.waitForFinished(taviro::test::kPatientMs));
    EXPECT_EQ(refused.exitCode(), 2);
    EXPECT_TRUE(refused.readAllStandardError().contains("bad --point-ms"));

    const QDir dir(taviro::test::fresh_folder("sim-pace"));
    const QString link = dir.filePath("link");
    QProcess sim;
    sim.start(TAVIRO_SIM_EXE, {"--link", link, "--point-ms", "20", "--no-range-end", "--seed", "5"});
    ASSERT_TRUE(sim.waitForStarted(taviro::test::kPatientMs));
    ASSERT_TRUE(sim.waitForReadyRead(taviro::test::kPatientMs)) << "the simulator printed no pseudo-terminal";
    const int fd = open_link(link);
    ASSERT_GE(fd, 0);
    QByteArray rest;
    // The limits go high byte first: 0x0190 is 400 and 0x0194 is 404. Both ends count, hence five
    // points.
    send(fd, {0x0B, 0x01, 0x90, 0x01, 0x94});  // 400..404 nm
    auto got = read_until(fd, rest, [](const auto& g) { return has(g, 136, 5); });
    // Sent only once the fifth point is in, so a closing reply to the scan would show up between
    // the last 136 and the 120.
    send(fd, {0x78});
    const auto ready = read_until(fd, rest, [](const auto& g) { return has(g, 120); });
    got.insert(got.end(), ready.begin(), ready.end());
    std::vector<int> codes;
    // Replies with code 119 may come in between; the expected order leaves them open.
    for (const test::Message& m : got)
        if (m.code != 119)
            codes.push_back(m.code);
    EXPECT_EQ(codes, (std::vector<int>{11, 187, 136, 136, 136, 136, 136, 120}));
    ::close(fd);
    sim.terminate();
    EXPECT_TRUE(sim.waitForFinished(taviro::test::kPatientMs));
}

}  // namespace
}  // namespace taviro::sim

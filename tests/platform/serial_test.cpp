// SerialControl framing and events over the in-memory line, and the device backend on a pty.
#include "instrument-sim/memory_line.h"
#include "platform/serial_control.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <numeric>
#include <pty.h>
#include <termios.h>
#include <sys/ioctl.h>
#include <thread>
#include <utility>
#include <unistd.h>

using namespace taviro;

namespace {

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

struct Line : ::testing::Test {
    MemoryLine line;
    SerialControl control{line.make_program_end()};
    std::vector<QByteArray> messages;

    void SetUp() override
    {
        // Code 1: one byte, code 2: six, code 3: seven; others unknown.
        control.set_frame_length([](unsigned char code) { return code == 1 ? 1 : code == 2 ? 6 : code == 3 ? 7 : 0; });
        QObject::connect(&control, &SerialControl::message_received,
                         [this](const QByteArray& m) { messages.push_back(m); });
        ASSERT_TRUE(control.open());
    }
};

}  // namespace

TEST_F(Line, TwoRepliesInOneDeliveryAreBothHandled)
{
    control.set_rthreshold(6);
    line.to_program(bytes({2, 10, 11, 12, 13, 14, 3, 20, 21, 22, 23, 24, 25, 1}));
    // Posted, never dispatched inside the backend's signal.
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(control.bytes_received(), 14);
    control.deliver_pending();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], bytes({2, 10, 11, 12, 13, 14}));
    EXPECT_EQ(messages[1], bytes({3, 20, 21, 22, 23, 24, 25}));
    // The lone byte stays below the threshold of six.
    EXPECT_EQ(control.in_buffer_count(), 1);
    control.set_rthreshold(1);
    control.deliver_pending();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[2], bytes({1}));
}

TEST_F(Line, SplitReplyIsHandedOverWhole)
{
    control.set_rthreshold(1);
    line.to_program(bytes({2}));
    control.deliver_pending();
    EXPECT_TRUE(messages.empty());
    line.to_program(bytes({1, 2, 3, 4, 5}));
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], bytes({2, 1, 2, 3, 4, 5}));
    EXPECT_EQ(control.in_buffer_count(), 0);
}

TEST_F(Line, UnknownCodeIsCutAtTheThreshold)
{
    control.set_rthreshold(3);
    line.to_program(bytes({0x55, 1, 2, 3, 4}));
    control.deliver_pending();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], bytes({0x55, 1, 2}));
    EXPECT_EQ(control.input(), bytes({3, 4}));
    EXPECT_EQ(control.in_buffer_count(), 0);
}

// A framing of the line's own protocol makes the cuts: bytes that make no message are handed over
// apart from the messages, a new garbled stretch told apart from more of one; bytes it waits on are
// looked at again when more arrive, and bytes thrown away start it afresh.
TEST_F(Line, TheFramingCutsMessagesAndGarbledBytes)
{
    struct Scripted : MessageFraming {
        std::vector<FrameCut> cuts;
        std::vector<int> asked;  // the bytes waiting at each cut
        int restarts = 0;
        FrameCut cut(const QByteArray& waiting, int) override
        {
            asked.push_back(int(waiting.size()));
            if (cuts.empty())
                return {};
            const FrameCut next = cuts.front();
            cuts.erase(cuts.begin());
            return next;
        }
        void restart() override { ++restarts; }
    };
    auto owned = std::make_unique<Scripted>();
    Scripted& framing = *owned;
    control.set_framing(std::move(owned));
    std::vector<std::pair<QByteArray, bool>> garbled;
    QObject::connect(&control, &SerialControl::garbled_received,
                     [&](const QByteArray& b, bool more) { garbled.emplace_back(b, more); });
    framing.cuts = {{FrameCut::Kind::Garbled, 2}, {FrameCut::Kind::Skip, 1}, {FrameCut::Kind::Message, 3}};
    control.set_rthreshold(1);
    line.to_program(bytes({1, 2, 3, 4, 5, 6, 7}));
    control.deliver_pending();
    ASSERT_EQ(garbled.size(), 2u);
    EXPECT_EQ(garbled[0], std::make_pair(bytes({1, 2}), false));
    EXPECT_EQ(garbled[1], std::make_pair(bytes({3}), true));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], bytes({4, 5, 6}));
    EXPECT_EQ(framing.asked, std::vector<int>({7, 5, 4, 1}));
    line.to_program(bytes({8}));
    control.deliver_pending();
    EXPECT_EQ(framing.asked.back(), 2);
    const int restarts = framing.restarts;
    control.discard_input();
    EXPECT_EQ(framing.restarts, restarts + 1);
}

// The line is quiet only once the device holds nothing more: bytes it still holds (a busy
// program late to read them) are taken first, and their arrival starts the wait for quiet again.
TEST(SerialQuiet, WhatTheDeviceStillHoldsIsTakenBeforeTheLineCountsAsQuiet)
{
    struct Holding : SerialBackend {
        QByteArray held;
        int asked = 0;
        bool open(const QString&, int, QString*) override { return true; }
        void close() override {}
        bool is_open() const override { return true; }
        void write(const QByteArray&) override {}
        void take_waiting() override
        {
            ++asked;
            if (!held.isEmpty())
                emit bytes_arrived(std::exchange(held, {}));
        }
    };
    struct Settling : MessageFraming {
        std::vector<int> settled;  // the bytes waiting at each settle
        FrameCut cut(const QByteArray&, int) override { return {}; }
        FrameCut settle(const QByteArray& waiting, int) override
        {
            settled.push_back(int(waiting.size()));
            return {FrameCut::Kind::Message, int(waiting.size())};
        }
    };
    auto owned_backend = std::make_unique<Holding>();
    Holding& device = *owned_backend;
    SerialControl control(std::move(owned_backend));
    auto owned = std::make_unique<Settling>();
    Settling& framing = *owned;
    control.set_framing(std::move(owned));
    ASSERT_TRUE(control.open());
    control.set_rthreshold(1);
    emit device.bytes_arrived(bytes({1, 2, 3}));
    control.deliver_pending();
    device.held = bytes({4, 5});
    control.line_quiet();
    EXPECT_EQ(device.asked, 1);
    EXPECT_TRUE(framing.settled.empty()) << "settled with bytes still in the device";
    control.line_quiet();
    EXPECT_EQ(framing.settled, std::vector<int>({5}));
}

TEST_F(Line, ZeroThresholdRaisesNoEvent)
{
    line.to_program(bytes({1, 1}));
    control.deliver_pending();
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(control.in_buffer_count(), 2);
}

TEST_F(Line, DiscardDropsBufferAndPendingEvents)
{
    control.set_rthreshold(1);
    line.to_program(bytes({1, 1, 1}));
    control.discard_input();
    QCoreApplication::processEvents();
    control.deliver_pending();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(control.in_buffer_count(), 0);
    // The line still works afterwards.
    line.to_program(bytes({1}));
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(Line, HandlerInNestedLoopKeepsReceiving)
{
    control.set_rthreshold(1);
    std::vector<int> order;
    QObject::connect(&control, &SerialControl::message_received, [&](const QByteArray& m) {
        order.push_back(m.at(0));
        if (m.at(0) == 2)
            QCoreApplication::processEvents();  // as a wait window would
        order.push_back(-m.at(0));
    });
    line.to_program(bytes({2, 0, 0, 0, 0, 0, 1}));
    QCoreApplication::processEvents();
    EXPECT_EQ(order, std::vector<int>({2, 1, -1, -2}));
}

// Many replies in one read are handed over in order, several per receive event. A reply whose
// handler opens a nested loop (as the wait window does) lets that loop receive the ones behind
// it, each once; the outer event then finds them gone. A reply cut short waits for its rest.
TEST_F(Line, ManyRepliesInOneReadAreHandedOverInOrderAcrossANestedLoop)
{
    control.set_rthreshold(6);
    constexpr int count = 100;
    std::vector<int> order;
    int depth = 0;
    int deepest = 0;
    auto has = [&](int n) { return std::find(order.begin(), order.end(), n) != order.end(); };
    QObject::connect(&control, &SerialControl::message_received, [&](const QByteArray& m) {
        ASSERT_EQ(m.size(), 6);
        order.push_back(m.at(1));
        deepest = std::max(deepest, ++depth);
        if (m.at(1) == 10) {
            for (int turn = 0; turn < 50 && !has(11); ++turn)
                QCoreApplication::processEvents();
        }
        --depth;
    });
    QByteArray burst;
    for (int n = 0; n < count; ++n)
        burst += bytes({2, n, n, n, n, n});
    burst += bytes({2, count});
    line.to_program(burst);
    EXPECT_TRUE(order.empty());  // posted, never handed over inside the backend's signal
    for (int turn = 0; turn < 50 && int(order.size()) < count; ++turn)
        QCoreApplication::processEvents();
    std::vector<int> expected(count);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(order, expected);
    EXPECT_EQ(deepest, 2);
    EXPECT_EQ(control.in_buffer_count(), 2);

    line.to_program(bytes({count, count, count, count}));
    for (int turn = 0; turn < 50 && int(order.size()) <= count; ++turn)
        QCoreApplication::processEvents();
    ASSERT_EQ(order.size(), std::size_t(count + 1));
    EXPECT_EQ(order.back(), count);
    EXPECT_EQ(control.in_buffer_count(), 0);
}

// Discarding inside a handler drops the replies still waiting behind it, even those a
// receive event is about to take in the same turn.
TEST_F(Line, DiscardInAHandlerDropsTheRepliesBehindIt)
{
    control.set_rthreshold(1);
    std::vector<int> seen;
    QObject::connect(&control, &SerialControl::message_received, [&](const QByteArray& m) {
        seen.push_back(m.at(0));
        if (seen.size() == 2)
            control.discard_input();
    });
    line.to_program(bytes({1, 1, 1, 1}));
    QCoreApplication::processEvents();
    control.deliver_pending();
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(control.in_buffer_count(), 0);
    line.to_program(bytes({1}));
    QCoreApplication::processEvents();
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(Line, OutputReachesTheFarEndOnlyWhileOpen)
{
    QByteArray heard;
    line.on_from_program = [&](const QByteArray& b) { heard += b; };
    control.output(bytes({120}));
    EXPECT_EQ(heard, bytes({120}));
    control.close();
    EXPECT_FALSE(line.program_end_open());
    control.output(bytes({1}));
    line.to_program(bytes({1}));
    EXPECT_EQ(heard, bytes({120}));
    EXPECT_EQ(control.in_buffer_count(), 0);
}

TEST_F(Line, OverflowAboveSixtyFourKibibytes)
{
    QSignalSpy spy(&control, &SerialControl::overflow);
    line.to_program(QByteArray(64 * 1024, 'a'));
    EXPECT_EQ(spy.count(), 0);
    line.to_program(QByteArray(1, 'a'));
    EXPECT_EQ(spy.count(), 1);
}

TEST(SerialDevice, ComPortNames)
{
    qunsetenv("TAVIRO_COM2");
    EXPECT_EQ(device_for_com_port(1), "/dev/ttyS0");
    EXPECT_EQ(device_for_com_port(4), "/dev/ttyS3");
    qputenv("TAVIRO_COM2", "/dev/ttyUSB0");
    EXPECT_EQ(device_for_com_port(2), "/dev/ttyUSB0");
    qunsetenv("TAVIRO_COM2");
}

TEST(SerialDevice, PseudoTerminalCarriesBytesBothWays)
{
    int master = -1, slave = -1;
    char name[256] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    qputenv("TAVIRO_COM3", name);
    SerialControl control;
    control.set_comm_port(3);
    control.set_rthreshold(1);
    QString error;
    // The pty refuses request-to-send; that must not fail the open.
    ASSERT_TRUE(control.open(&error)) << error.toStdString();
    control.output("\x78");
    QSignalSpy spy(&control, &SerialControl::message_received);
    ASSERT_EQ(write(master, "\x05", 1), 1);
    EXPECT_TRUE(spy.wait(3000));
    EXPECT_EQ(spy.value(0).value(0).toByteArray(), QByteArray("\x05"));
    char got = 0;
    ASSERT_EQ(read(master, &got, 1), 1);
    EXPECT_EQ(got, 0x78);
    control.close();
    qunsetenv("TAVIRO_COM3");
    ::close(slave);
    ::close(master);

    qputenv("TAVIRO_COM3", "/dev/no-such-device");
    SerialControl missing;
    missing.set_comm_port(3);
    EXPECT_FALSE(missing.open(&error));
    EXPECT_TRUE(error.contains("/dev/no-such-device")) << error.toStdString();
    qunsetenv("TAVIRO_COM3");
}

namespace {

// A pseudo-terminal whose far end the test writes; its own slave descriptor tells how many
// bytes the terminal holds for the program.
struct Pty {
    int master = -1;
    int slave = -1;
    char name[256] = {};
    Pty() { openpty(&master, &slave, name, nullptr, nullptr); }
    ~Pty()
    {
        ::close(slave);
        ::close(master);
    }
    int waiting() const
    {
        int n = 0;
        ioctl(slave, FIONREAD, &n);
        return n;
    }
};

bool spin_until(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

}  // namespace

// The device backend open on a pseudo-terminal, counting its reads.
class DeviceOnPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GE(pty.master, 0);
        QString error;
        ASSERT_TRUE(device->open(pty.name, 57600, &error)) << error.toStdString();
        QObject::connect(device.get(), &SerialBackend::bytes_arrived, [this](const QByteArray& b) {
            got += b;
            ++reads;
        });
    }
    void TearDown() override { device->close(); }

    Pty pty;
    std::unique_ptr<SerialBackend> device = make_device_backend();
    QByteArray got;
    int reads = 0;
};

// A stream in small pieces a millisecond apart arrives whole and in order, taken in reads that
// each gather several pieces rather than one wake-up per piece.
TEST_F(DeviceOnPty, StreamInSmallPiecesArrivesWholeInFewReads)
{
    constexpr int pieces = 200;
    QByteArray sent;
    for (int i = 0; i < pieces; ++i)
        sent += bytes({i, i + 1, i + 2});
    std::thread writer([&] {
        for (int i = 0; i < pieces; ++i) {
            EXPECT_EQ(write(pty.master, sent.constData() + 3 * i, 3), 3);
            usleep(1000);
        }
    });
    const bool all = spin_until([&] { return got.size() >= sent.size(); }, 10000);
    writer.join();
    EXPECT_TRUE(all);
    EXPECT_EQ(got, sent);
    EXPECT_LT(reads, pieces / 3) << "reads: " << reads;
}

// While only the instrument's own readings are awaited they gather in the device for as long
// as the program allows; awaiting an answer again, or writing, takes what waits at once.
TEST_F(DeviceOnPty, IdleReadingsGatherUntilAnAnswerIsAwaited)
{
    device->set_idle_gather_ms(250);

    // A six-byte reading every 50 ms for a second: taken about four times.
    QByteArray sent;
    std::thread readings([&] {
        for (int i = 0; i < 20; ++i) {
            const QByteArray reading = bytes({0x10, i, i, i, i, i});
            sent += reading;
            EXPECT_EQ(write(pty.master, reading.constData(), 6), 6);
            usleep(50000);
        }
    });
    spin_until([] { return false; }, 1000);
    readings.join();
    spin_until([&] { return got.size() >= sent.size(); }, 1000);
    EXPECT_EQ(got, sent);
    EXPECT_LE(reads, 7);

    for (const auto& take : std::initializer_list<std::function<void()>>{
             [&] { device->set_idle_gather_ms(0); }, [&] { device->write("q"); }}) {
        // The first bytes after a quiet spell are taken and a pause begins; the next wait.
        spin_until([] { return false; }, 300);
        got.clear();
        ASSERT_EQ(write(pty.master, "\x01", 1), 1);
        ASSERT_TRUE(spin_until([&] { return !got.isEmpty(); }, 1000));
        ASSERT_EQ(write(pty.master, "\x02", 1), 1);
        spin_until([] { return false; }, 60);
        EXPECT_EQ(got, QByteArray("\x01"));
        take();
        EXPECT_TRUE(spin_until([&] { return got.size() == 2; }, 100)) << got.toHex().toStdString();
        device->set_idle_gather_ms(250);
    }
}

namespace {

// `bytes` written to the terminal's far end and held there: no event is processed meanwhile.
void hold_in_the_terminal(const Pty& pty, const QByteArray& bytes)
{
    ASSERT_EQ(write(pty.master, bytes.constData(), size_t(bytes.size())), bytes.size());
    for (int i = 0; i < 3000 && pty.waiting() < bytes.size(); ++i)
        usleep(1000);
    ASSERT_EQ(pty.waiting(), bytes.size());
}

// What comes next is received as usual, and nothing of what was dropped.
void expect_only_what_comes_next(const Pty& pty, const QByteArray& got)
{
    ASSERT_EQ(write(pty.master, "\x07", 1), 1);
    EXPECT_TRUE(spin_until([&] { return !got.isEmpty(); }, 3000));
    spin_until([] { return false; }, 50);
    EXPECT_EQ(got, QByteArray("\x07"));
}

}  // namespace

// Discarding waiting input also drops what the terminal holds but the program has not read
// yet; what comes after is received as usual.
TEST(SerialDevice, DiscardDropsWhatTheDeviceHolds)
{
    Pty pty;
    ASSERT_GE(pty.master, 0);
    qputenv("TAVIRO_COM3", pty.name);
    SerialControl control;
    control.set_comm_port(3);
    control.set_rthreshold(1);
    QString error;
    ASSERT_TRUE(control.open(&error)) << error.toStdString();
    QByteArray got;
    QObject::connect(&control, &SerialControl::message_received, [&](const QByteArray& m) { got += m; });
    ASSERT_NO_FATAL_FAILURE(hold_in_the_terminal(pty, "\x01\x02\x03"));
    control.discard_input();
    EXPECT_EQ(pty.waiting(), 0);
    expect_only_what_comes_next(pty, got);
    control.close();
    qunsetenv("TAVIRO_COM3");
}

// Bytes that waited in the device before the port was opened (a reading of the last connection,
// the far end still open) belong to no conversation of this one: the open drops them, and what
// comes after is received as usual.
TEST(SerialDevice, BytesWaitingBeforeTheOpenAreDropped)
{
    Pty pty;
    ASSERT_GE(pty.master, 0);
    // Raw, as the simulator leaves its terminal: what arrives is held byte by byte, not by line.
    termios raw{};
    ASSERT_EQ(tcgetattr(pty.slave, &raw), 0);
    cfmakeraw(&raw);
    ASSERT_EQ(tcsetattr(pty.slave, TCSANOW, &raw), 0);
    ASSERT_NO_FATAL_FAILURE(hold_in_the_terminal(pty, QByteArray("\x44\x01\x02\x03\x00\x00", 6)));
    qputenv("TAVIRO_COM3", pty.name);
    SerialControl control;
    control.set_comm_port(3);
    control.set_rthreshold(1);
    QByteArray got;
    QObject::connect(&control, &SerialControl::message_received, [&](const QByteArray& m) { got += m; });
    QString error;
    ASSERT_TRUE(control.open(&error)) << error.toStdString();
    EXPECT_EQ(pty.waiting(), 0);
    expect_only_what_comes_next(pty, got);
    control.close();
    qunsetenv("TAVIRO_COM3");
}

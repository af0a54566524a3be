// SerialControl framing and events over the in-memory line, and the device backend on a pty.
#include "platform/serial_control.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <pty.h>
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

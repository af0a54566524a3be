// The simulator on the in-memory line: split writes, framing by the serial control, stepping.
#include "instrument-sim/memory_line.h"
#include "instrument-sim/memory_sim.h"
#include "platform/serial_control.h"
#include "reply_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace taviro::sim {
namespace {

TEST(MemorySim, FullBaselineArrivesWholeThroughRandomlySplitWrites)
{
    MemoryLine line;
    MemorySim sim(line, 42);
    auto end = line.make_program_end();
    std::vector<int> chunk_ends;
    int received = 0;
    // The running total turns each arrival into an offset in the whole stream, which can be
    // compared with message ends later. The handler is connected here because `end` is moved into
    // the control below.
    QObject::connect(end.get(), &SerialBackend::bytes_arrived, [&](const QByteArray& b) {
        received += static_cast<int>(b.size());
        chunk_ends.push_back(received);
    });
    SerialControl control(std::move(end));
    control.set_frame_length([](unsigned char code) { return test::reply_length(code); });
    ASSERT_TRUE(control.open());
    std::vector<QByteArray> messages;
    QObject::connect(&control, &SerialControl::message_received, [&](const QByteArray& m) {
        messages.push_back(m);
        // Message 5 comes back as a single byte, while the messages after it are six bytes each,
        // so the threshold rises from 1 to 6 once it is in.
        if (m.size() == 1 && m[0] == 5)
            control.set_rthreshold(6);
    });
    control.set_rthreshold(1);
    control.output(QByteArray(1, 5));
    // The command must reach the instrument within output() itself, as no simulated time has been
    // run yet.
    EXPECT_EQ(sim.instrument().commands().size(), 1);

    const bool done = sim.run_until([&] { return !messages.empty() && uint8_t(messages.back()[0]) == 121; },
                                    3000.0, 5.0);
    ASSERT_TRUE(done) << messages.size() << " messages, " << received << " bytes";
    // One echo, 791 readings and the closing 121: 1 + 792 * 6 = 4753 bytes.
    ASSERT_EQ(messages.size(), 793u);
    EXPECT_EQ(messages.front(), QByteArray(1, 5));
    std::set<int> boundaries{1};
    // The echo sits at index 0, so reading i is message i + 1, and blank_signal is asked for 320
    // up to 1110.
    for (int i = 0; i < 791; ++i) {
        test::Message m{uint8_t(messages[i + 1][0]), messages[i + 1]};
        ASSERT_EQ(m.code, 102);
        EXPECT_EQ(m.value(), sim.instrument().optics().blank_signal(320 + i));
        boundaries.insert(1 + 6 * (i + 1));
    }
    // The line cut messages (a write ending inside one) and joined them (one spanning two).
    const bool cut = std::any_of(chunk_ends.begin(), chunk_ends.end(), [&](int e) { return !boundaries.count(e); });
    EXPECT_TRUE(cut);
    EXPECT_LT(chunk_ends.size(), 793u * 2);
    // 4753 bytes at 57600 baud take about 824 ms of line time.
    EXPECT_NEAR(sim.instrument().now_ms(), 4753 * Instrument::byte_ms, 10.0);
}

TEST(MemorySim, RunUntilStopsAtItsLimitAndStepsTheCallerEachTime)
{
    MemoryLine line;
    MemorySim sim(line);
    auto end = line.make_program_end();
    ASSERT_TRUE(end->open(QString(), 57600, nullptr));
    QByteArray heard;
    QByteArray rest;
    std::vector<test::Message> messages;
    QObject::connect(end.get(), &SerialBackend::bytes_arrived, [&](const QByteArray& b) {
        heard += b;
        // split_messages takes the whole messages out of `rest` and leaves a cut one there for the
        // next arrival to complete; `heard` keeps every byte.
        rest += b;
        for (test::Message& m : test::split_messages(rest))
            messages.push_back(std::move(m));
    });

    sim.instrument().set_silent(true);
    end->write(QByteArray(1, 1));
    int ticks = 0;
    EXPECT_FALSE(sim.run_until([] { return false; }, 500.0, 50.0, [&](double) { ++ticks; }));
    // 500 ms in steps of 50 ms makes ten calls.
    EXPECT_EQ(ticks, 10);
    EXPECT_DOUBLE_EQ(sim.instrument().now_ms(), 500.0);
    EXPECT_TRUE(heard.isEmpty());

    sim.instrument().set_silent(false);
    end->write(QByteArray("\x06\x01\xf4", 3));
    // Ten readings at the default pace: about half a second of simulated time.
    const auto readings = [&] {
        return std::count_if(messages.begin(), messages.end(), [](const test::Message& m) { return m.code == 68; });
    };
    EXPECT_TRUE(sim.run_until([&] { return readings() >= 10; }, 2000.0, 1.0));
    // The clock carries on from 500. At about 50.53 ms a reading, eleven paces and 5 ms allow
    // until about 1061 ms.
    EXPECT_LT(sim.instrument().now_ms(), 500.0 + 11 * Instrument::default_pace_ms + 5);
    // The first byte ever heard answers command 6, so command 1, sent during the silence, got no
    // late reply.
    EXPECT_EQ(heard.left(1), QByteArray(1, 6));
}

}  // namespace
}  // namespace taviro::sim

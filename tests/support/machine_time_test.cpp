// The measure the timed bounds excuse load by: a handler that blocks the event loop is the
// program's own time, threads competing for the GUI thread's CPU are the machine's.
#include "machine_time.h"
#include "ticks.h"

#include <QTimer>
#include <atomic>
#include <chrono>
#include <ctime>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <vector>

namespace taviro::test {
namespace {

class MachineTimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!MachineTime().measured())
            GTEST_SKIP() << "the kernel gives no run-queue wait here: the bounds count beats";
    }
};

TEST_F(MachineTimeTest, SleepInAHandlerIsNotExcused)
{
    const MachineTime clock;
    bool done = false;
    QTimer::singleShot(0, [&] {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        done = true;
    });
    EXPECT_FALSE(wait_within_own([&] { return done; }, 1000, clock)) << "a loop blocked for 3 s came in time";
    EXPECT_TRUE(done);
    // All but the little the sanitizer's share of the CPU time may excuse is the program's own.
    EXPECT_GE(clock.own_ms(), 2900) << clock.taken_ms() << " ms of " << clock.elapsed_ms() << " excused";
}

// CPU time the calling thread has used, in milliseconds.
double thread_cpu_ms()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// Three threads spin on the GUI thread's CPU while a handler does 300 ms of work: the handler
// ends about four times as late, and the time the others held the CPU is excused.
TEST_F(MachineTimeTest, BusyThreadsOnTheSameCpuAreExcused)
{
    cpu_set_t before;
    ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof before, &before), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof one, &one), 0);
    std::atomic<bool> stop = false;
    std::vector<std::thread> busy;
    for (int i = 0; i < 3; ++i)
        busy.emplace_back([&] {
            pthread_setaffinity_np(pthread_self(), sizeof one, &one);
            while (!stop)
                ;
        });

    constexpr int work_ms = 300;
    const MachineTime clock;
    bool done = false;
    QTimer::singleShot(0, [&] {
        const double from = thread_cpu_ms();
        while (thread_cpu_ms() - from < work_ms)
            ;
        done = true;
    });
    const bool in_time = wait_within_own([&] { return done; }, work_ms + 200, clock);
    const qint64 elapsed = clock.elapsed_ms();
    const qint64 taken = clock.taken_ms();
    stop = true;
    for (std::thread& t : busy)
        t.join();
    pthread_setaffinity_np(pthread_self(), sizeof before, &before);

    EXPECT_TRUE(in_time) << taken << " ms of " << elapsed << " excused";
    EXPECT_GE(elapsed, 2 * work_ms) << "the threads did not compete";
    EXPECT_GE(taken, elapsed / 2) << "of " << elapsed << " ms";
}

}  // namespace
}  // namespace taviro::test

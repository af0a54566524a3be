// The measure the timed bounds excuse load by: a handler that blocks the event loop is the
// program's own time, threads competing for the GUI thread's CPU are the machine's.
#include "machine_time.h"
#include "ticks.h"

#include <QObject>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <string>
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
    EXPECT_GE(clock.own_ms(), 2900) << clock.report();
}

// CPU time the calling thread has used, in milliseconds.
double thread_cpu_ms()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

void spin_cpu_ms(double ms)
{
    const double from = thread_cpu_ms();
    while (thread_cpu_ms() - from < ms)
        ;
}

// Threads spinning on the calling thread's CPU, to which that thread is held while they run: the
// load of a machine with that many busy loops on every core, for this thread.
class BusyLoops {
public:
    explicit BusyLoops(int count)
    {
        if (count == 0)
            return;
        pthread_getaffinity_np(pthread_self(), sizeof before_, &before_);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        pinned_ = pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0;
        for (int i = 0; i < count; ++i)
            loops_.emplace_back([this, one] {
                pthread_setaffinity_np(pthread_self(), sizeof one, &one);
                while (!stop_)
                    ;
            });
    }
    ~BusyLoops()
    {
        stop_ = true;
        for (std::thread& t : loops_)
            t.join();
        if (pinned_)
            pthread_setaffinity_np(pthread_self(), sizeof before_, &before_);
    }
    bool pinned() const { return pinned_ || loops_.empty(); }

private:
    cpu_set_t before_{};
    bool pinned_ = false;
    std::atomic<bool> stop_ = false;
    std::vector<std::thread> loops_;
};

// A handler run once on the event loop while three threads spin on the GUI thread's CPU: whether
// it ended within `work_ms` + 200 ms of the program's own time, and what the wait saw.
struct BusyRun {
    bool pinned = false;
    bool in_time = false;
    qint64 elapsed = 0;
    Contention seen;
    std::string report;
};

BusyRun run_beside_three_busy_loops(const std::function<void()>& handler, int work_ms)
{
    BusyRun run;
    std::optional<BusyLoops> busy(std::in_place, 3);
    run.pinned = busy->pinned();
    if (!run.pinned)
        return run;
    const MachineTime clock;
    bool done = false;
    QTimer::singleShot(0, [&] {
        handler();
        done = true;
    });
    run.in_time = wait_within_own([&] { return done; }, work_ms + 200, clock);
    run.elapsed = clock.elapsed_ms();
    clock.taken_ms();  // a last look, before the loops stop
    run.seen = clock.seen();
    busy.reset();
    run.report = clock.report();
    std::printf("[ seen ] %s\n", run.report.c_str());
    return run;
}

// A handler does 300 ms of work beside them: it ends about four times as late, and the time the
// others held the CPU is excused.
TEST_F(MachineTimeTest, BusyThreadsOnTheSameCpuAreExcused)
{
    constexpr int work_ms = 300;
    const BusyRun run = run_beside_three_busy_loops([] { spin_cpu_ms(work_ms); }, work_ms);
    ASSERT_TRUE(run.pinned);
    EXPECT_TRUE(run.in_time) << run.report;
    EXPECT_GE(run.elapsed, 2 * work_ms) << "the threads did not compete";
    EXPECT_GE(qint64(run.seen.taken()), run.elapsed / 2) << "of " << run.elapsed << " ms";
}

// A handler that hands 300 ms of work to a helper of a Qt thread pool and waits on a semaphore
// until it is done, as the raster engine waits for its helpers with a large fill: the helper, on
// the busy CPU too, waits for it while the handler sits idle, and its wait is excused. (The busy
// loops are threads of this process too, but no helpers: their wait excuses nothing, see
// SleepUnderThreeBusyLoops.)
TEST_F(MachineTimeTest, APoolHelpersWaitForACpuIsExcused)
{
    constexpr int work_ms = 300;
    QThreadPool pool;  // its thread starts from the handler's, on its CPU, and stays till the end
    QSemaphore finished;
    const BusyRun run = run_beside_three_busy_loops(
        [&] {
            pool.start([&finished] {
                spin_cpu_ms(work_ms);
                finished.release();
            });
            finished.acquire();
        },
        work_ms);
    ASSERT_TRUE(run.pinned);
    EXPECT_TRUE(run.in_time) << run.report;
    EXPECT_GE(run.elapsed, 2 * work_ms) << "the threads did not compete";
    EXPECT_GE(run.seen.excused_other, run.elapsed / 3.0) << run.report;
}

// What a program does on its event loop once the wait starts; it sets `done` when it is through.
// Its timers are children of `context`, which the test outlives.
using Program = std::function<void(QObject* context, bool& done)>;

// One handler that spins for `ms` of its thread's CPU time.
Program spinning(double ms)
{
    return [ms](QObject* context, bool& done) {
        QTimer::singleShot(0, context, [ms, &done] {
            spin_cpu_ms(ms);
            done = true;
        });
    };
}

Program sleeping(int ms)
{
    return [ms](QObject* context, bool& done) {
        QTimer::singleShot(0, context, [ms, &done] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            done = true;
        });
    };
}

// A correct program: twenty beats of a 50 ms timer, each doing 10 ms of CPU work, the loop idle
// in between; a second in all.
void paced(QObject* context, bool& done)
{
    auto* beat = new QTimer(context);
    beat->setTimerType(Qt::PreciseTimer);
    QObject::connect(beat, &QTimer::timeout, context, [beat, &done, beats = 0]() mutable {
        spin_cpu_ms(10);
        if (++beats == 20) {
            beat->stop();
            done = true;
        }
    });
    beat->start(50);
}

struct HandlerCase {
    const char* name;
    Program program;
    int busy_loops;  // threads spinning on the GUI thread's CPU
    qint64 grant_ms;
    bool in_time;
    double spin_ms;  // CPU time a handler spins; 0: none
};

void PrintTo(const HandlerCase& c, std::ostream* os) { *os << c.name; }

const HandlerCase handler_cases[] = {
    {"SpinWithoutBusyLoops", spinning(3000), 0, 1000, false, 3000},
    {"SpinUnderThreeBusyLoops", spinning(3000), 3, 1000, false, 3000},
    {"SleepUnderThreeBusyLoops", sleeping(3000), 3, 1000, false, 0},
    {"WorkUnderThreeBusyLoops", spinning(300), 3, 1000, true, 300},
    {"PacedUnderThreeBusyLoops", paced, 3, 1500, true, 0},
};

class HandlerTest : public MachineTimeTest, public ::testing::WithParamInterface<HandlerCase> {};

// A handler that spins needs its CPU time whatever the load, and blocks the operator as surely
// as one that sleeps: both fail their grant with no busy loops beside them and with three on
// their CPU alike. A correct program under the same load keeps its grant: the load's share is
// excused.
TEST_P(HandlerTest, SpinningAndSleepingAreTheProgramsOwnTimeOnAnyLoad)
{
    const HandlerCase& c = GetParam();
    std::optional<BusyLoops> busy(std::in_place, c.busy_loops);
    ASSERT_TRUE(busy->pinned());
    const MachineTime clock;
    QObject context;
    bool done = false;
    c.program(&context, done);
    const bool in_time = wait_within_own([&] { return done; }, c.grant_ms, clock);
    EXPECT_TRUE(done);
    const qint64 elapsed = clock.elapsed_ms();
    const qint64 own = clock.own_ms();
    const Contention seen = clock.seen();
    busy.reset();

    std::printf("[ seen ] %s: %s\n", c.name, clock.report().c_str());
    EXPECT_EQ(in_time, c.in_time) << clock.report();
    if (c.busy_loops > 0 && c.spin_ms > 0) {
        EXPECT_GE(elapsed, 2 * c.spin_ms) << "the loops did not compete";
    }
    // Of the CPU time the build's own share aside, load excuses no more than the wait for a
    // CPU seen alongside: none on a quiet machine.
    if (c.spin_ms > 0) {
        EXPECT_GE(own + 20, c.spin_ms / kInstrumentation - seen.wait) << clock.report();
    }
}

INSTANTIATE_TEST_SUITE_P(Handlers, HandlerTest, ::testing::ValuesIn(handler_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace taviro::test

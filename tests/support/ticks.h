#pragma once
// Waits bounded in the program's own time: what passed less what the machine took from it
// (machine_time.h), so a loaded machine stretches the bound and a program that blocks its own
// event loop fails it alike on a quiet and on a loaded machine. Where the kernel does not say
// what it took, the bounds count the program's own ticks (pacer frames, link beats, line
// readings) as before: a late timer skips the beats it missed.

#include "machine_time.h"
#include "test_env.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace taviro::test {

// Counts the beats of a timer of `period_ms` on the event loop while it lives. As the program's
// own timers, a loop that runs late skips the beats it missed instead of catching up.
class Beats {
public:
    explicit Beats(int period_ms)
    {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { ++count_; });
        timer_.start(period_ms);
    }
    long long count() const { return count_; }

private:
    QTimer timer_;
    long long count_ = 0;
};

// Watches one of the program's timers: how often it fired, and how many beats of `beat_ms` it
// lost by firing late. A timer that keeps to a beat skips the beat a tick more than half a beat
// late falls on, so each such tick puts what the timer counts a beat later.
class TimerTicks {
public:
    TimerTicks(QTimer* timer, int beat_ms) : beat_ms_(beat_ms)
    {
        clock_.start();
        due_ = timer->isActive() ? timer->remainingTime() : -1;
        // Connected after the program's own handler, which sets the timer for its next tick.
        QObject::connect(timer, &QTimer::timeout, &context_, [this, timer] {
            const qint64 now = clock_.elapsed();
            ++ticks_;
            if (due_ >= 0)
                lost_ += std::max<qint64>(0, now - due_ + beat_ms_ / 2 - 1) / beat_ms_;
            due_ = timer->isActive() ? now + timer->remainingTime() : -1;
        });
    }
    long long ticks() const { return ticks_; }
    long long lost_beats() const { return lost_; }

private:
    int beat_ms_;
    QElapsedTimer clock_;
    qint64 due_;
    long long ticks_ = 0;
    long long lost_ = 0;
    QObject context_;
};

// Runs the event loop until `done` holds; false when `ticks` counted more than `most` first. What
// counts the ticks may hang (a line that stays quiet): after kPatientMs without a tick the wait
// fails too.
inline bool wait_within(const std::function<bool()>& done, const std::function<long long()>& ticks, long long most)
{
    const long long start = ticks();
    long long last = start;
    QElapsedTimer still;
    still.start();
    bool held = done();
    QEventLoop loop;
    QTimer poll;
    bool over = false;
    // A nested loop (a wait window) may run on past the quit: the first verdict stands.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (held || over)
            return;
        const long long now = ticks();
        if (now != last) {
            last = now;
            still.restart();
        }
        held = done();
        over = !held && (now - start > most || still.hasExpired(kPatientMs));
        if (held || over)
            loop.quit();
    });
    poll.start(2);
    if (!held)
        loop.exec();
    return held;
}

// Runs the event loop until `done` holds; false when the program's own time since `clock`
// started went over `grant_ms` first (also when `done` came true only after that: a handler that
// blocked the loop and then did it is late), or when the machine took more than kPatientMs on top.
inline bool wait_within_own(const std::function<bool()>& done, qint64 grant_ms, const MachineTime& clock)
{
    bool held = false;
    bool over = false;
    const auto look = [&] {
        // Read before `done`: what held at the look held by then.
        const qint64 own = clock.own_ms();
        held = done();
        over = own > grant_ms || clock.elapsed_ms() > grant_ms + kPatientMs;
        return held || over;
    };
    if (!look()) {
        QEventLoop loop;
        QTimer poll;
        bool ended = false;
        // A nested loop (a wait window) may run on past the quit: the first verdict stands.
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (!ended && look()) {
                ended = true;
                loop.quit();
            }
        });
        poll.start(2);
        loop.exec();
    }
    return held && !over;
}

// Runs the event loop for `ms` of the program's own time: a span in which the program is to do
// nothing (tell, send, tick) lasts as long for it on a loaded machine as on a quiet one.
inline void pass_own_time(qint64 ms)
{
    const MachineTime clock;
    wait_within_own([] { return false; }, ms, clock);
}

// Runs the event loop until `done` holds; false when more than `most` beats of `period_ms` of the
// program's own time pass first (where that is not measured, more than `most` beats of a timer).
// `other_pid`: a process the program waits on, whose wait for a CPU is excused too.
inline bool wait_within_beats(const std::function<bool()>& done, int period_ms, int most, qint64 other_pid = 0)
{
    const MachineTime clock(other_pid);
    if (clock.measured())
        return wait_within_own(done, qint64(most) * period_ms, clock);
    MachineTime::note_unmeasured();
    const Beats beats(period_ms);
    return wait_within(done, [&beats] { return beats.count(); }, most);
}

}  // namespace taviro::test

#pragma once
// Waits bounded in the program's own ticks (pacer frames, link beats, line readings) rather than
// in milliseconds: a loaded machine runs the program's timers late and they skip the beats they
// missed, so these counts stretch with the program, and behaviour that comes late still fails.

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

// Runs the event loop until `done` holds; false when more than `most` beats of `period_ms` pass
// first.
inline bool wait_within_beats(const std::function<bool()>& done, int period_ms, int most)
{
    const Beats beats(period_ms);
    return wait_within(done, [&beats] { return beats.count(); }, most);
}

}  // namespace taviro::test

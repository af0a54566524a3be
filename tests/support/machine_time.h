#pragma once
// How much of an interval the machine took from the program, and so how much was its own. The
// interval is measured on one thread of the program (the GUI thread), look by look: every reading
// of taken_ms() or own_ms() is a look (wait_within_own looks every 2 ms), and each look reckons
// what passed since the last one.
//
// - The thread's run-queue wait is the machine's, in full. Linux adds to the second field of the
//   thread's schedstat (ns) the time it was ready to run and waited for a CPU; the program would
//   have progressed then.
// - The thread's CPU time is its own. A handler that spins for 3 s of CPU needs those 3 s on any
//   load, and blocks the operator as surely as one that sleeps.
// - Contention: other busy threads on the CPU refill its caches after every preemption, and a busy
//   hardware thread on the same core shares its execution units, so the same code takes up to
//   about a third longer. Up to kContentionShare (a quarter) of the CPU time counts as the
//   machine's, but never more than the run-queue wait seen in the same look: on a quiet machine
//   none. A busy hardware thread beside a CPU that has no queue shows no wait and is not excused:
//   the grants leave room for it instead, the program's CPU time being a small part of each.
// - The sanitizer build (Debug, AddressSanitizer and UBSan) runs the program's code about twice
//   as long: a real-time run against the simulator uses 1.8 to 1.9 times the release build's CPU
//   time (Qt and the system libraries, where much of the GUI thread's time goes, are not
//   instrumented). That is the build, not contention: 1 - 1/kInstrumentation of the CPU time
//   counts as the machine's on any load, and the contention share is taken of the rest.
// - Time the thread slept or blocked is its own: a handler that sleeps, blocks on a lock or waits
//   for a process is never excused.
// - A process the program waits on (the simulator): the run-queue waits of its threads delay
//   what the program awaits, so they count as the machine's, but only against the time the
//   measured thread sat idle in the same look (neither on a CPU nor waiting for one), each look
//   at most that idle time: a wait of theirs while the program itself waited for a CPU held
//   nothing up that is not already excused. It is an approximation: within a look the two are
//   not matched in time, so part of such an overlap may still count, and a handler that sleeps
//   while the simulator waits for a CPU has up to that wait excused.
// - Time a hypervisor takes the virtual CPU away while the thread runs (steal) shows as neither
//   run nor wait, and counts as the program's; it was a quarter of a percent of the machine's
//   time in our load runs.
//
// So the program's own time is never less than (1 - kContentionShare) / kInstrumentation of its
// CPU time, plus every sleep: a handler spinning 3 s of CPU is charged at least 2250 ms (1125 in
// the sanitizer build) on any load, and fails a 1000 ms grant.

#include <QDir>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <pthread.h>
#include <string>
#include <unistd.h>

namespace taviro::test {

struct SchedFigures {
    long long run_ns = -1;   // on a CPU
    long long wait_ns = -1;  // runnable, waiting for a CPU
    bool valid() const { return run_ns >= 0 && wait_ns >= 0; }
};

inline SchedFigures sched_figures(const QString& path)
{
    QFile file(path);
    SchedFigures f;
    if (!file.open(QIODevice::ReadOnly))
        return f;
    const QList<QByteArray> fields = file.readAll().simplified().split(' ');
    bool run_ok = false;
    bool wait_ok = false;
    if (fields.size() >= 2) {
        const long long run = fields[0].toLongLong(&run_ok);
        const long long wait = fields[1].toLongLong(&wait_ok);
        if (run_ok && wait_ok)
            f = {run, wait};
    }
    return f;
}

// The figures of every thread of process `pid` (a program the test waits on), by thread id.
inline std::map<QString, SchedFigures> process_figures(qint64 pid)
{
    std::map<QString, SchedFigures> out;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const SchedFigures f = sched_figures(tasks + '/' + tid + QStringLiteral("/schedstat"));
        if (f.valid())
            out[tid] = f;
    }
    return out;
}

inline long long monotonic_ns()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

// A thread's figures at one moment of CLOCK_MONOTONIC.
struct ThreadMoment {
    long long at_ns = 0;
    long long run_ns = -1;
    long long wait_ns = -1;
};

// One thread of this process, whose figures any thread may read.
class ThreadClock {
public:
    // The calling thread.
    ThreadClock() : schedstat_(QStringLiteral("/proc/self/task/%1/schedstat").arg(gettid()))
    {
        has_cpu_clock_ = pthread_getcpuclockid(pthread_self(), &cpu_clock_) == 0;
    }

    ThreadMoment now() const
    {
        ThreadMoment m;
        m.at_ns = monotonic_ns();
        const SchedFigures f = sched_figures(schedstat_);
        m.wait_ns = f.wait_ns;
        m.run_ns = f.run_ns;
        // The schedstat run time of a thread on a CPU is as of its last tick; its CPU clock is
        // up to date.
        timespec t{};
        if (f.valid() && has_cpu_clock_ && clock_gettime(cpu_clock_, &t) == 0)
            m.run_ns = t.tv_sec * 1000000000LL + t.tv_nsec;
        return m;
    }

private:
    QString schedstat_;
    clockid_t cpu_clock_{};
    bool has_cpu_clock_ = false;
};

// Built in the sanitizer build: how many times as long its instrumentation makes the program's code.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr double kInstrumentation = 2.0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr double kInstrumentation = 2.0;
#else
inline constexpr double kInstrumentation = 1.0;
#endif
#else
inline constexpr double kInstrumentation = 1.0;
#endif

// The most of the (uninstrumented) CPU time that contention seen alongside may excuse.
inline constexpr double kContentionShare = 0.25;

// What one or more looks saw and what they excused, in ms.
struct Contention {
    double elapsed = 0;
    double run = 0;         // the thread on a CPU
    double wait = 0;        // the thread waiting for one
    double other_wait = 0;  // the other process's threads waiting for one
    double excused_contention = 0;
    double excused_instrumentation = 0;
    double excused_other = 0;
    double taken() const { return wait + excused_contention + excused_instrumentation + excused_other; }
    double own() const { return elapsed - taken(); }
    Contention& operator+=(const Contention& c)
    {
        elapsed += c.elapsed;
        run += c.run;
        wait += c.wait;
        other_wait += c.other_wait;
        excused_contention += c.excused_contention;
        excused_instrumentation += c.excused_instrumentation;
        excused_other += c.excused_other;
        return *this;
    }
};

// One look at a thread, from `from` to `to`: what passed and what the machine took of it.
// `other_wait_ns`: the run-queue wait of the other process's threads in the same time.
inline Contention contention_between(const ThreadMoment& from, const ThreadMoment& to, double other_wait_ns = 0)
{
    const double elapsed = double(to.at_ns - from.at_ns);
    const double run = double(std::max(0LL, to.run_ns - from.run_ns));
    const double wait = double(std::max(0LL, to.wait_ns - from.wait_ns));
    const double idle = std::max(0.0, elapsed - run - wait);
    const double work = run / kInstrumentation;
    constexpr double ms = 1e6;
    Contention c;
    c.elapsed = elapsed / ms;
    c.run = run / ms;
    c.wait = wait / ms;
    c.other_wait = other_wait_ns / ms;
    c.excused_contention = std::min(kContentionShare * work, wait) / ms;
    c.excused_instrumentation = (run - work) / ms;
    c.excused_other = std::min(other_wait_ns, idle) / ms;
    return c;
}

// What was seen, for a test's output.
inline std::string describe(const Contention& c)
{
    char text[400];
    std::snprintf(text, sizeof text,
                  "%.0f ms: %.0f on a CPU, %.0f waiting for one, the other process %.0f; excused %.0f (the wait, "
                  "%.0f of contention, %.0f of instrumentation, %.0f of the other process's wait); own %.0f",
                  c.elapsed, c.run, c.wait, c.other_wait, c.taken(), c.excused_contention,
                  c.excused_instrumentation, c.excused_other, c.own());
    return text;
}

// Measures an interval of one thread from its start, read on any one thread at a time; by
// default the calling thread's, from now. Optionally the threads of another process the program
// waits on count too, as the header says.
class MachineTime {
public:
    explicit MachineTime(qint64 other_pid = 0) : MachineTime(ThreadClock(), other_pid) {}

    // From `from`, a moment of `thread` taken earlier by any thread (one that watches a line).
    MachineTime(const ThreadClock& thread, const ThreadMoment& from) : thread_(thread), start_(from), last_(from)
    {
        measured_ = from.run_ns >= 0 && from.wait_ns >= 0 && kernel_counts_waits(from);
    }

    MachineTime(const MachineTime&) = delete;
    MachineTime& operator=(const MachineTime&) = delete;

    bool measured() const { return measured_; }
    qint64 elapsed_ms() const { return (monotonic_ns() - start_.at_ns) / 1000000; }

    // What the machine took since the start.
    qint64 taken_ms() const
    {
        look();
        return qint64(seen_.taken());
    }

    // The program's own time: what passed less what the machine took.
    qint64 own_ms() const
    {
        const qint64 elapsed = elapsed_ms();
        return elapsed - taken_ms();
    }

    // The figures up to the last look.
    Contention seen() const { return seen_; }

    // What was seen, for a test's output.
    std::string report() const
    {
        look();
        return describe(seen_);
    }

    // Says once in the test's output that the bounds fall back to counting beats here.
    static void note_unmeasured()
    {
        static bool said = false;
        if (!said)
            std::printf("[ note ] the kernel counts no run-queue wait: bounds are counted in beats\n");
        said = true;
    }

private:
    MachineTime(const ThreadClock& thread, qint64 other_pid) : MachineTime(thread, thread.now())
    {
        other_pid_ = other_pid;
        if (other_pid_ > 0)
            other_last_ = process_figures(other_pid_);
    }

    // A kernel that keeps no figure, or one whose figures never grow (as where a virtual
    // machine's host takes the time), measures nothing. A thread just started may not have
    // waited yet: the parent's or the first process's wait shows the kernel counts waits.
    static bool kernel_counts_waits(const ThreadMoment& from)
    {
        if (from.wait_ns > 0)
            return true;
        static const bool counts = sched_figures(QStringLiteral("/proc/%1/schedstat").arg(getppid())).wait_ns > 0
                                   || sched_figures(QStringLiteral("/proc/1/schedstat")).wait_ns > 0;
        return counts;
    }

    void look() const
    {
        if (!measured_)
            return;
        const ThreadMoment now = thread_.now();
        if (now.run_ns < 0 || now.wait_ns < 0)
            return;
        double other_wait = 0;
        if (other_pid_ > 0) {
            // A thread gone since the last look keeps what it had then; one born since counts whole.
            for (const auto& [tid, f] : process_figures(other_pid_)) {
                const auto before = other_last_.find(tid);
                other_wait += double(std::max(0LL, f.wait_ns - (before == other_last_.end() ? 0 : before->second.wait_ns)));
                other_last_[tid] = f;
            }
        }
        seen_ += contention_between(last_, now, other_wait);
        last_ = now;
    }

    ThreadClock thread_;
    ThreadMoment start_;
    bool measured_ = false;
    qint64 other_pid_ = 0;
    mutable ThreadMoment last_;
    mutable Contention seen_;
    mutable std::map<QString, SchedFigures> other_last_;
};

}  // namespace taviro::test

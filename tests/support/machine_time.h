#pragma once
// How much of an interval the machine took from the program. A loaded machine makes the GUI
// thread wait for a CPU; Linux adds that run-queue wait to the thread's schedstat (second field,
// nanoseconds) when the thread next gets the CPU. Time the thread spends running or sleeping
// inside a handler never shows there: a program that blocks its own event loop is not excused.

#include <QDir>
#include <QFile>
#include <QString>
#include <QElapsedTimer>
#include <cstdio>
#include <map>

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

// The share of the program's CPU time that is the machine's. A CPU shared with other busy threads
// (the core's other hardware thread, its caches) runs the program's own code up to about twice as
// long; the sanitizer build's instrumentation (a Debug build under AddressSanitizer and UBSan)
// makes it about four times as long again. Neither is the program's fault; a handler that
// sleeps or blocks uses no CPU, so none of its time is ever excused.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr double kInstrumentedShare = 0.875;
#else
inline constexpr double kInstrumentedShare = 0.5;
#endif

// Measures an interval from its construction on the thread it is read on, which must be the one
// it was made on: /proc/thread-self is the reading thread's. Optionally the threads of another
// process the program waits on count too: their wait for a CPU delays what the program awaits.
class MachineTime {
public:
    explicit MachineTime(qint64 other_pid = 0) : other_pid_(other_pid)
    {
        clock_.start();
        self_ = sched_figures(self_path());
        // A kernel that keeps no figure, or one that never grows (as where a virtual machine's
        // host takes the time), measures nothing.
        measured_ = self_.valid() && self_.wait_ns > 0;
        if (other_pid_ > 0)
            other_ = other_last_ = process_figures(other_pid_);
    }

    bool measured() const { return measured_; }
    qint64 elapsed_ms() const { return clock_.elapsed(); }

    // What the machine took since the start: the run-queue wait, and the sanitizer's share of
    // the CPU time.
    qint64 taken_ms() const
    {
        if (!measured_)
            return 0;
        const SchedFigures now = sched_figures(self_path());
        long long wait = now.wait_ns - self_.wait_ns;
        long long run = now.run_ns - self_.run_ns;
        if (other_pid_ > 0) {
            // A thread gone since the last look keeps what it had then.
            for (const auto& [tid, f] : process_figures(other_pid_))
                other_last_[tid] = f;
            for (const auto& [tid, f] : other_last_) {
                const auto start = other_.find(tid);
                const SchedFigures from = start == other_.end() ? SchedFigures{0, 0} : start->second;
                wait += f.wait_ns - from.wait_ns;
                run += f.run_ns - from.run_ns;
            }
        }
        return (wait + static_cast<long long>(run * kInstrumentedShare)) / 1000000;
    }

    // The program's own time: what passed less what the machine took.
    qint64 own_ms() const { return elapsed_ms() - taken_ms(); }

    // Says once in the test's output that the bounds fall back to counting beats here.
    static void note_unmeasured()
    {
        static bool said = false;
        if (!said)
            std::printf("[ note ] no run-queue wait in /proc/thread-self/schedstat: bounds are counted in beats\n");
        said = true;
    }

private:
    static QString self_path() { return QStringLiteral("/proc/thread-self/schedstat"); }

    qint64 other_pid_;
    QElapsedTimer clock_;
    SchedFigures self_;
    bool measured_ = false;
    std::map<QString, SchedFigures> other_;
    mutable std::map<QString, SchedFigures> other_last_;
};

}  // namespace taviro::test

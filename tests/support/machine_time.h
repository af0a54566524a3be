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
//   for a process is never excused, but for what the threads it waits on waited for a CPU
//   meanwhile (below).
// - Threads the measured thread waits on: the helpers of its process's thread pools (Qt's raster
//   engine shares large fills out to them and the GUI thread waits until they are done; Qt names
//   them kPoolThreadName, and the process's other threads, a test's busy loops among them, are
//   no helpers), the display server's where the program shows its windows on a local X server
//   (it waits for the server's replies and for each picture to be taken), and those of a process
//   the program waits on, if given (the simulator). Their run-queue waits delay what the thread
//   awaits, so they count as the machine's, but only against the time the measured thread sat
//   idle in the same look (neither on a CPU nor waiting for one), each look at most that idle
//   time: a wait of theirs while the thread itself ran or waited for a CPU held nothing up that
//   is not already excused. It is an approximation: within a look the two are not matched in
//   time, so part of such an overlap may still count, and a handler that sleeps while those
//   threads wait for a CPU has up to their wait excused. Threads that want no CPU meanwhile (the
//   helpers have nothing to do while the handler sleeps) excuse nothing.
// - Time a hypervisor takes the virtual CPU away while the thread runs (steal) shows as neither
//   run nor wait, and counts as the program's; it was a quarter of a percent to nearly one
//   percent of the machine's time in our load runs.
//
// So the program's own time is never less than (1 - kContentionShare) / kInstrumentation of its
// CPU time, plus every sleep less what the threads it waits on waited for a CPU meanwhile: a
// handler spinning 3 s of CPU is charged at least 2250 ms (1125 in the sanitizer build) on any
// load, and one sleeping 3 s while its helpers have nothing to do the whole 3 s; both fail a
// 1000 ms grant.

#include <QFile>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <pthread.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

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

// The name Qt gives the threads of its thread pools, the helpers it hands work to and waits for.
inline constexpr const char* kPoolThreadName = "Thread (pooled)";

// What a set of threads waited for a CPU: the threads of process `pid`, or only those named
// `name` if one is given. Their figures are read through descriptors kept open, so a look costs
// a read of the thread list and one read for each thread (a thread not named so is read for its
// name at each look instead: a thread just made may not have taken its name yet).
class ThreadWaits {
public:
    explicit ThreadWaits(qint64 pid, std::string name = {})
        : tasks_(QStringLiteral("/proc/%1/task").arg(pid).toStdString()), name_(std::move(name))
    {
        waited_ns();
    }
    ~ThreadWaits()
    {
        for (const auto& [tid, t] : threads_) {
            if (t.fd >= 0)
                ::close(t.fd);
        }
    }
    ThreadWaits(const ThreadWaits&) = delete;
    ThreadWaits& operator=(const ThreadWaits&) = delete;

    // Their wait since the last call (the first, made on construction, counts nothing). A thread
    // gone since keeps what it had then; one born since counts whole.
    long long waited_ns()
    {
        DIR* dir = ::opendir(tasks_.c_str());
        if (!dir)
            return 0;
        long long waited = 0;
        for (auto& [tid, t] : threads_)
            t.listed = false;
        while (const dirent* entry = ::readdir(dir)) {
            const pid_t tid = pid_t(std::strtol(entry->d_name, nullptr, 10));
            if (tid <= 0)
                continue;
            auto known = threads_.find(tid);
            if (known == threads_.end()) {
                const std::string file = name_.empty() ? "/schedstat" : "/comm";
                const int fd = ::open((tasks_ + '/' + entry->d_name + file).c_str(), O_RDONLY | O_CLOEXEC);
                if (fd < 0)
                    continue;
                known = threads_.emplace(tid, Thread{fd, name_.empty(), first_look_ ? -1 : 0, true}).first;
            }
            Thread& t = known->second;
            char text[96];
            ssize_t got = ::pread(t.fd, text, sizeof text - 1, 0);
            if (got > 0 && !t.named) {
                if (std::string(text, size_t(got)) != name_ + '\n') {
                    t.listed = true;
                    continue;
                }
                ::close(t.fd);
                t.fd = ::open((tasks_ + '/' + entry->d_name + "/schedstat").c_str(), O_RDONLY | O_CLOEXEC);
                t.named = true;
                got = t.fd < 0 ? -1 : ::pread(t.fd, text, sizeof text - 1, 0);
            }
            // A thread that ended is dropped: its number, if taken again, is another thread's.
            t.listed = got > 0;
            if (got <= 0)
                continue;
            text[got] = 0;
            char* end = nullptr;
            std::strtoll(text, &end, 10);
            const long long wait = std::strtoll(end, nullptr, 10);
            if (t.wait_ns >= 0)
                waited += std::max(0LL, wait - t.wait_ns);
            t.wait_ns = wait;
        }
        ::closedir(dir);
        for (auto it = threads_.begin(); it != threads_.end();) {
            if (it->second.listed) {
                ++it;
                continue;
            }
            if (it->second.fd >= 0)
                ::close(it->second.fd);
            it = threads_.erase(it);
        }
        first_look_ = false;
        return waited;
    }

private:
    struct Thread {
        int fd;             // its schedstat once named `name_`, its name until then
        bool named;
        long long wait_ns;  // at the last look; -1: none yet
        bool listed;
    };

    std::string tasks_;
    std::string name_;
    bool first_look_ = true;
    std::map<pid_t, Thread> threads_;
};

// The display server the program shows its windows on, where that is a local X server (the
// platform xcb): its process id from the lock file of DISPLAY; 0 for none.
inline qint64 display_server_pid()
{
    static const qint64 pid = [] {
        if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("xcb")))
            return qint64(0);
        const QString display = qEnvironmentVariable("DISPLAY");
        if (!display.startsWith(':'))
            return qint64(0);
        QFile lock(QStringLiteral("/tmp/.X%1-lock").arg(display.mid(1).section('.', 0, 0)));
        if (!lock.open(QIODevice::ReadOnly))
            return qint64(0);
        bool ok = false;
        const qint64 found = lock.readAll().trimmed().toLongLong(&ok);
        return ok && found > 0 && QFile::exists(QStringLiteral("/proc/%1/task").arg(found)) ? found : qint64(0);
    }();
    return pid;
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
    double other_wait = 0;  // the threads it waits on waiting for one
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
// `other_wait_ns`: the run-queue wait of the threads it waits on in the same time.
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
                  "%.0f ms: %.0f on a CPU, %.0f waiting for one, the threads it waits on %.0f; excused %.0f (the "
                  "wait, %.0f of contention, %.0f of instrumentation, %.0f of their wait); own %.0f",
                  c.elapsed, c.run, c.wait, c.other_wait, c.taken(), c.excused_contention,
                  c.excused_instrumentation, c.excused_other, c.own());
    return text;
}

// Measures an interval of one thread from its start, read on any one thread at a time; by
// default the calling thread's, from now. The threads it waits on count as the header says: the
// helpers of its process's thread pools, the display server's, and those of `other_pid`, a
// process the program waits on, if given.
class MachineTime {
public:
    explicit MachineTime(qint64 other_pid = 0) : MachineTime(ThreadClock(), other_pid) {}

    // From `from`, a moment of `thread` taken earlier by any thread (one that watches a line).
    MachineTime(const ThreadClock& thread, const ThreadMoment& from) : thread_(thread)
    {
        watch_waited_on(0);
        begin(from);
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
    MachineTime(const ThreadClock& thread, qint64 other_pid) : thread_(thread)
    {
        watch_waited_on(other_pid);
        begin(thread.now());  // after the threads' first figures: none of their waits before it counts
    }

    // The threads the measured one waits on: the helpers of its process's thread pools, the
    // display server's, and those of `other_pid` if given.
    void watch_waited_on(qint64 other_pid)
    {
        waited_on_.push_back(std::make_unique<ThreadWaits>(getpid(), kPoolThreadName));
        for (const qint64 pid : {display_server_pid(), other_pid}) {
            if (pid > 0)
                waited_on_.push_back(std::make_unique<ThreadWaits>(pid));
        }
    }

    void begin(const ThreadMoment& from)
    {
        start_ = last_ = from;
        measured_ = from.run_ns >= 0 && from.wait_ns >= 0 && kernel_counts_waits(from);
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
        for (const std::unique_ptr<ThreadWaits>& threads : waited_on_)
            other_wait += double(threads->waited_ns());
        seen_ += contention_between(last_, now, other_wait);
        last_ = now;
    }

    ThreadClock thread_;
    ThreadMoment start_;
    bool measured_ = false;
    std::vector<std::unique_ptr<ThreadWaits>> waited_on_;
    mutable ThreadMoment last_;
    mutable Contention seen_;
};

}  // namespace taviro::test

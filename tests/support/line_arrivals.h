#pragma once
// When the bytes the program takes from a serial line reached the line, with the figures of the
// program's GUI thread at that moment (machine_time.h), so the program's own time from the
// arrival of a message to what it made of it can be counted. A thread of the test waits on a
// descriptor of its own on the line's terminal and notes every arrival without reading it; the
// GUI thread notes each time the program's read notifier for the line fires. The bytes a
// notification reads arrived after the previous one fired: they are given the first arrival
// since then, which is no later than their own.

#include "machine_time.h"

#include "platform/serial_control.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace taviro::test {

class LineArrivals : public QObject {
public:
    // `tty`: the line's terminal (a link to it will do); `serial`: the program's end of it. Made on
    // the GUI thread.
    LineArrivals(const QString& tty, const SerialControl& serial)
        : serial_(serial), device_(QFileInfo(tty).canonicalFilePath())
    {
        line_ = ::open(device_.toLocal8Bit().constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        stop_ = eventfd(0, EFD_CLOEXEC);
        epoll_ = epoll_create1(EPOLL_CLOEXEC);
        if (line_ < 0 || stop_ < 0 || epoll_ < 0)
            return;
        // Edge-triggered: a wake-up at each arrival, while the bytes wait for the program.
        epoll_event line_event{EPOLLIN | EPOLLET, {.fd = line_}};
        epoll_event stop_event{EPOLLIN, {.fd = stop_}};
        if (epoll_ctl(epoll_, EPOLL_CTL_ADD, line_, &line_event) != 0
            || epoll_ctl(epoll_, EPOLL_CTL_ADD, stop_, &stop_event) != 0)
            return;
        watching_ = true;
        last_read_ns_ = monotonic_ns();
        thread_ = std::thread([this] { watch(); });
        QCoreApplication::instance()->installEventFilter(this);
    }

    ~LineArrivals() override
    {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(this);
        if (thread_.joinable()) {
            const uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = ::write(stop_, &one, sizeof one);
            thread_.join();
        }
        for (int fd : {line_, stop_, epoll_}) {
            if (fd >= 0)
                ::close(fd);
        }
    }

    bool watching() const { return watching_; }

    // The arrival of the byte the program counted as its `offset`-th received (from 0), as the
    // serial control counts them: of its read, the first arrival since the read before.
    std::optional<ThreadMoment> arrival_of(long long offset) const
    {
        std::optional<ThreadMoment> found;
        for (const Read& r : reads_) {
            if (r.received_before > offset)
                break;
            found = r.arrival;
        }
        return found;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::SockAct && is_line_notifier(watched))
            note_read();
        return false;
    }

private:
    struct Read {
        long long received_before;  // bytes the serial control had before this read
        ThreadMoment arrival;
    };

    void watch()
    {
        for (;;) {
            epoll_event events[4];
            const int n = epoll_wait(epoll_, events, 4, -1);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return;
            for (int i = 0; i < n; ++i) {
                if (events[i].data.fd == stop_)
                    return;
                const ThreadMoment now = gui_.now();
                std::lock_guard lock(mutex_);
                arrivals_.push_back(now);
                // A line that hung up stays ready: nothing more arrives on it.
                if (events[i].events & (EPOLLHUP | EPOLLERR))
                    epoll_ctl(epoll_, EPOLL_CTL_DEL, line_, nullptr);
            }
        }
    }

    bool is_line_notifier(QObject* watched)
    {
        auto* notifier = qobject_cast<QSocketNotifier*>(watched);
        if (!notifier || notifier->type() != QSocketNotifier::Read)
            return false;
        const qintptr fd = notifier->socket();
        if (fd == line_)
            return false;
        return QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).canonicalFilePath() == device_;
    }

    // On the GUI thread, before the program reads.
    void note_read()
    {
        const long long since = last_read_ns_;
        last_read_ns_ = monotonic_ns();
        std::optional<ThreadMoment> first;
        {
            std::lock_guard lock(mutex_);
            for (const ThreadMoment& a : arrivals_) {
                if (a.at_ns > since) {
                    first = a;
                    break;
                }
            }
            // Older arrivals were read before; the rest may still be this read's or the next's.
            std::erase_if(arrivals_, [since](const ThreadMoment& a) { return a.at_ns <= since; });
        }
        // An arrival the watching thread has not noted yet (it waits for a CPU too) is given
        // the read's own moment.
        reads_.push_back({serial_.bytes_received(), first ? *first : gui_.now()});
    }

    const SerialControl& serial_;
    const QString device_;
    const ThreadClock gui_;
    int line_ = -1;
    int stop_ = -1;
    int epoll_ = -1;
    bool watching_ = false;
    long long last_read_ns_ = 0;
    std::vector<Read> reads_;
    std::mutex mutex_;
    std::vector<ThreadMoment> arrivals_;
    std::thread thread_;
};

}  // namespace taviro::test

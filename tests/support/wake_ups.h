#pragma once
// What the GUI thread does while its event loop runs by itself for a while (no look of the test's
// every few milliseconds): how often the loop woke, what woke it, and the thread's CPU time. A
// program that polls, by a timer or by a notifier that stays ready, wakes at every poll however
// loaded the machine is; an idle one hardly wakes at all.

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace taviro::test {

struct LoopWakeUps {
    int wake_ups = 0;  // the event loop came back from waiting
    double cpu_ms = 0;  // the GUI thread's CPU time
    // Timer and socket-notifier events by receiver (its class, name and parent's class), for the
    // test's output.
    std::map<std::string, int> woken_by;

    std::string describe() const
    {
        std::vector<std::pair<int, std::string>> most;
        for (const auto& [who, count] : woken_by)
            most.emplace_back(count, who);
        std::sort(most.rbegin(), most.rend());
        std::string text = std::to_string(wake_ups) + " wake-ups, " + std::to_string(int(cpu_ms))
                           + " ms of the GUI thread's CPU time; events:";
        for (size_t i = 0; i < most.size() && i < 5; ++i)
            text += " " + most[i].second + " " + std::to_string(most[i].first);
        return text;
    }
};

// Runs the event loop `ms` by itself, on the GUI thread, and says what it did meanwhile.
inline LoopWakeUps wake_ups_over(int ms)
{
    struct Watch : QObject {
        LoopWakeUps seen;
        QObject* quit = nullptr;
        bool eventFilter(QObject* receiver, QEvent* event) override
        {
            const QEvent::Type type = event->type();
            if ((type == QEvent::Timer || type == QEvent::SockAct || type == QEvent::ZeroTimerEvent)
                && receiver != quit) {
                std::string name = receiver->metaObject()->className();
                if (!receiver->objectName().isEmpty())
                    name += " " + receiver->objectName().toStdString();
                if (const QObject* parent = receiver->parent())
                    name += std::string(" of ") + parent->metaObject()->className();
                ++seen.woken_by[name];
            }
            return false;
        }
    } watch;
    const auto thread_cpu_ms = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
    };
    QEventLoop loop;
    QTimer end;
    end.setSingleShot(true);
    end.setTimerType(Qt::PreciseTimer);
    QObject::connect(&end, &QTimer::timeout, &loop, &QEventLoop::quit);
    watch.quit = &end;
    QAbstractEventDispatcher* events = QAbstractEventDispatcher::instance();
    const QMetaObject::Connection woke
        = QObject::connect(events, &QAbstractEventDispatcher::awake, &watch, [&watch] { ++watch.seen.wake_ups; });
    QCoreApplication::instance()->installEventFilter(&watch);
    const double cpu_before = thread_cpu_ms();
    end.start(ms);
    loop.exec();
    watch.seen.cpu_ms = thread_cpu_ms() - cpu_before;
    QCoreApplication::instance()->removeEventFilter(&watch);
    QObject::disconnect(woke);
    return watch.seen;
}

}  // namespace taviro::test

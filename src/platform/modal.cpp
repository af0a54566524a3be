// The modal seam: dialogs shown through run_modal, blocking waits through wait_until.
#include "modal.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace taviro {

namespace {

ModalHandler& handler()
{
    static ModalHandler h;
    return h;
}

// The operator waits now open (innermost last); one without a window always counts.
struct OpenWait {
    QPointer<QWidget> window;
    bool windowless;
};
struct OperatorWaits {
    std::vector<OpenWait> open;
    long long ended = 0;
};

OperatorWaits& waits()
{
    static OperatorWaits w;
    return w;
}

bool is_input_event(QEvent::Type t)
{
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
        return true;
    default:
        return false;
    }
}

// Swallows input meant for one window (its widgets and its actions); its dialogs stay usable.
class InputBlocker : public QObject {
public:
    explicit InputBlocker(QWidget* blocked) : blocked_(blocked) { qApp->installEventFilter(this); }
    ~InputBlocker() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!blocked_)
            return false;
        const bool close = event->type() == QEvent::Close && watched == blocked_.data();
        if (!close && !is_input_event(event->type()))
            return false;
        return belongs_to_blocked(watched);
    }

private:
    bool belongs_to_blocked(QObject* o) const
    {
        // An action (menu or toolbar shortcut) counts as the widget it hangs under.
        while (o && !o->isWidgetType())
            o = o->parent();
        if (!o)
            return false;
        auto* w = static_cast<QWidget*>(o);
        return w == blocked_.data() || blocked_->isAncestorOf(w);
    }

    QPointer<QWidget> blocked_;
};

}  // namespace

OperatorWait::OperatorWait(QWidget* window)
{
    waits().open.push_back({window, window == nullptr});
}

namespace {

const char* const kWaitingOnDevice = "taviro_waiting_on_device";

}  // namespace

OperatorWait::~OperatorWait()
{
    const OpenWait closing = waits().open.back();
    waits().open.pop_back();
    // A window that waited on the device held no silence clock: closing it restarts none.
    if (closing.windowless || !closing.window || !closing.window->property(kWaitingOnDevice).toBool())
        ++waits().ended;
}

void set_waiting_on_device(QWidget* window, bool waiting)
{
    if (window)
        window->setProperty(kWaitingOnDevice, waiting);
}

bool operator_waiting()
{
    for (const OpenWait& w : waits().open) {
        if (w.windowless)
            return true;
        if (w.window && w.window->isEnabled() && !w.window->property(kWaitingOnDevice).toBool())
            return true;
    }
    return false;
}

OperatorWatch::OperatorWatch() : seen_ended_(waits().ended) {}

bool OperatorWatch::interrupted()
{
    const long long ended = waits().ended;
    const bool changed = ended != seen_ended_;
    seen_ended_ = ended;
    return changed || operator_waiting();
}

int run_modal(QDialog* dialog)
{
    OperatorWait wait(dialog);
    if (handler())
        return handler()(dialog);
    return dialog->exec();
}

ModalHandler set_modal_handler(ModalHandler h)
{
    ModalHandler previous = std::move(handler());
    handler() = std::move(h);
    return previous;
}

bool wait_until(const WaitSpec& wait)
{
    if (!wait.done || wait.done())
        return true;

    std::unique_ptr<InputBlocker> blocker;
    if (wait.blocked)
        blocker = std::make_unique<InputBlocker>(wait.blocked);

    QEventLoop loop;
    bool finished = false;
    long long last_activity = wait.activity ? wait.activity() : 0;
    QElapsedTimer idle;
    idle.start();
    OperatorWatch operator_watch;

    // `done` and the activity are looked at after every round of events; the timer only wakes
    // the loop when the silence would be over, so a wait costs no wake-up of its own.
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    auto check = [&] {
        if (!loop.isRunning())
            return;
        if (wait.done()) {
            finished = true;
            loop.quit();
            return;
        }
        if (!wait.activity)
            return;
        const long long now = wait.activity();
        if (now != last_activity || operator_watch.interrupted()) {
            last_activity = now;
            idle.restart();
        } else if (idle.elapsed() >= wait.idle_timeout_ms) {
            loop.quit();
            return;
        }
        if (!timer.isActive())
            timer.start(int(std::max<qint64>(1, wait.idle_timeout_ms - idle.elapsed())));
    };

    QObject::connect(&timer, &QTimer::timeout, &loop, check);
    QMetaObject::Connection after_events;
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        after_events = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &loop, check);
    QTimer::singleShot(0, &loop, check);

    loop.exec();
    QObject::disconnect(after_events);
    return finished;
}

}  // namespace taviro

// Paces widgets' paints to the display's frame with one clock for the whole program, so the
// widgets held within a frame reach the screen in one paint.
#include "frame_pacer.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace taviro {
namespace {

class FrameClock : public QObject {
public:
    explicit FrameClock(QObject* parent) : QObject(parent)
    {
        timer_.setSingleShot(true);
        timer_.setInterval(kFrameMs);
        connect(&timer_, &QTimer::timeout, this, &FrameClock::frame_ended);
    }

    void changed(QWidget* widget)
    {
        if (!timer_.isActive()) {
            timer_.start();  // after a quiet frame a change paints as usual, unless another follows
            return;
        }
        // Updates someone else turned off stay theirs to turn on.
        if (held(widget) || !widget->updatesEnabled())
            return;
        held_.emplace_back(widget);
        widget->setUpdatesEnabled(false);
    }

    void release(QWidget* widget)
    {
        for (auto it = held_.begin(); it != held_.end(); ++it) {
            if (*it == widget) {
                held_.erase(it);
                widget->setUpdatesEnabled(true);  // schedules the paint of the whole widget
                return;
            }
        }
    }

    bool held(const QWidget* widget) const
    {
        for (const QPointer<QWidget>& w : held_) {
            if (w == widget)
                return true;
        }
        return false;
    }

private:
    void frame_ended()
    {
        if (held_.empty())
            return;  // the frame was quiet: the next change paints at once
        const std::vector<QPointer<QWidget>> held = std::move(held_);
        held_.clear();
        std::vector<QPointer<QWidget>> windows;
        for (const QPointer<QWidget>& w : held) {
            if (!w)
                continue;
            w->setUpdatesEnabled(true);
            if (std::find(windows.begin(), windows.end(), w->window()) == windows.end())
                windows.emplace_back(w->window());
        }
        // Paint now, each window once: a paint left to the event loop would find the widget held
        // again by the next change and be lost.
        for (const QPointer<QWidget>& window : windows) {
            if (window) {
                QEvent paint_now(QEvent::UpdateRequest);
                QCoreApplication::sendEvent(window, &paint_now);
            }
        }
        timer_.start();
    }

    QTimer timer_;
    std::vector<QPointer<QWidget>> held_;
};

FrameClock* frame_clock()
{
    static QPointer<FrameClock> clock;
    if (!clock)
        clock = new FrameClock(QCoreApplication::instance());
    return clock;
}

}  // namespace

void pace_paint(QWidget* widget)
{
    if (widget)
        frame_clock()->changed(widget);
}

void release_paint(QWidget* widget)
{
    if (widget)
        frame_clock()->release(widget);
}

bool paint_held(const QWidget* widget)
{
    return frame_clock()->held(widget);
}

}  // namespace taviro

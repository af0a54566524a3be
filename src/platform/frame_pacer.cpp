// Paces widgets' paints to the display's frame with one clock for the whole program, so the
// widgets held within a frame reach the screen in one paint.
#include "frame_pacer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QRegion>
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
        // While changes stream in, each frame ends on the first change after kFrameMs; the clock
        // ends the frame only when no change came for half a frame more, so a stream's frames
        // cost no wake-up of their own.
        timer_.setInterval(kFrameMs + kFrameMs / 2);
        connect(&timer_, &QTimer::timeout, this, &FrameClock::frame_ended);
    }

    void changed(QWidget* widget)
    {
        if (!timer_.isActive()) {
            start_frame();  // after a quiet frame a change paints as usual, unless another follows
            return;
        }
        end_frame_if_due();
        // Updates someone else turned off stay theirs to turn on.
        if (held(widget) || !widget->updatesEnabled())
            return;
        held_.emplace_back(widget);
        widget->setUpdatesEnabled(false);
    }

    void update(QWidget* widget, const QRect& rect)
    {
        if (!timer_.isActive()) {
            start_frame();
            widget->update(rect);
            return;
        }
        end_frame_if_due();
        if (held(widget))
            return;  // the whole widget paints at the frame's end
        for (Pending& p : pending_) {
            if (p.widget == widget) {
                p.region += rect;
                return;
            }
        }
        pending_.push_back({widget, QRegion(rect)});
    }

    void release(QWidget* widget)
    {
        for (auto it = pending_.begin(); it != pending_.end(); ++it) {
            if (it->widget == widget) {
                widget->update(it->region);
                pending_.erase(it);
                break;
            }
        }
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

    bool pending(const QWidget* widget) const
    {
        for (const Pending& p : pending_) {
            if (p.widget == widget)
                return true;
        }
        return false;
    }

private:
    void start_frame()
    {
        timer_.start();
        frame_.start();
    }

    // A change that comes after its frame's end paints the frame first, then opens the next.
    void end_frame_if_due()
    {
        if (!ending_ && frame_.isValid() && frame_.elapsed() >= kFrameMs)
            frame_ended();
    }

    void frame_ended()
    {
        if (held_.empty() && pending_.empty())
            return;  // the frame was quiet: the next change paints at once
        if (ending_)
            return;  // a change made by the frame's own paint waits for the next frame
        ending_ = true;
        const std::vector<QPointer<QWidget>> held = std::move(held_);
        held_.clear();
        const std::vector<Pending> pending = std::move(pending_);
        pending_.clear();
        std::vector<QPointer<QWidget>> windows;
        auto paint_in = [&windows](QWidget* w) {
            if (std::find(windows.begin(), windows.end(), w->window()) == windows.end())
                windows.emplace_back(w->window());
        };
        for (const QPointer<QWidget>& w : held) {
            if (!w)
                continue;
            w->setUpdatesEnabled(true);
            paint_in(w);
        }
        for (const Pending& p : pending) {
            if (!p.widget)
                continue;
            p.widget->update(p.region);
            paint_in(p.widget);
        }
        // Paint now, each window once: a paint left to the event loop would find the widget held
        // again by the next change and be lost.
        for (const QPointer<QWidget>& window : windows) {
            if (window) {
                QEvent paint_now(QEvent::UpdateRequest);
                QCoreApplication::sendEvent(window, &paint_now);
            }
        }
        ending_ = false;
        start_frame();
    }

    // Rectangles asked for within the frame, painted at its end; the widget's updates stay on.
    struct Pending {
        QPointer<QWidget> widget;
        QRegion region;
    };

    QTimer timer_;
    QElapsedTimer frame_;  // since the frame began
    bool ending_ = false;
    std::vector<QPointer<QWidget>> held_;
    std::vector<Pending> pending_;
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

void pace_update(QWidget* widget, const QRect& rect)
{
    if (widget)
        frame_clock()->update(widget, rect);
}

void release_paint(QWidget* widget)
{
    if (widget)
        frame_clock()->release(widget);
}

bool paint_held(const QWidget* widget)
{
    return frame_clock()->held(widget) || frame_clock()->pending(widget);
}

}  // namespace taviro

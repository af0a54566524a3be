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
        // ends the frame only when no change came for two frames more (a stream read in batches
        // leaves gaps of a frame), so a stream's frames cost no wake-up of their own.
        timer_.setInterval(3 * kFrameMs);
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

    void update(QWidget* widget, const QRect& rect, const QRect& unsettled)
    {
        if (!timer_.isActive()) {
            start_frame();
            if (!rect.isEmpty())
                widget->update(rect);
            if (!unsettled.isEmpty())
                pending_.push_back({widget, QRegion(), QRegion(unsettled)});
            return;
        }
        end_frame_if_due();
        if (held(widget))
            return;  // the whole widget paints at the frame's end
        Pending* entry = nullptr;
        for (Pending& p : pending_) {
            if (p.widget == widget)
                entry = &p;
        }
        if (!entry)
            entry = &pending_.emplace_back(Pending{widget, QRegion(), QRegion()});
        entry->region += rect;
        // What this change settles is painted with the frame; what it leaves unsettled waits.
        entry->unsettled = entry->unsettled.subtracted(QRegion(rect)) + unsettled;
    }

    void release(QWidget* widget)
    {
        for (auto it = pending_.begin(); it != pending_.end(); ++it) {
            if (it->widget == widget) {
                widget->update(it->region + it->unsettled);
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

    // Takes `widget`, whose updates another clock turned off, to paint with the frame's end, or
    // at once when no frame is open.
    void take(QWidget* widget)
    {
        if (held(widget))
            return;
        if (timer_.isActive() && !ending_) {
            held_.emplace_back(widget);
            return;
        }
        widget->setUpdatesEnabled(true);
        QEvent paint_now(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(widget->window(), &paint_now);
    }

    // Gives up `widget`'s hold without painting it; its updates stay off. Whether it was held.
    bool forget(const QWidget* widget)
    {
        for (auto it = held_.begin(); it != held_.end(); ++it) {
            if (*it == widget) {
                held_.erase(it);
                return true;
            }
        }
        return false;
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
            end_frame(false);
    }

    // The clock ran out: no change came for a while, so the stream has stopped and what it left
    // unsettled paints too.
    void frame_ended() { end_frame(true); }

    void end_frame(bool stream_stopped)
    {
        if (ending_)
            return;  // a change made by the frame's own paint waits for the next frame
        const bool settled_quiet = held_.empty() && std::all_of(pending_.begin(), pending_.end(), [](const Pending& p) {
            return p.region.isEmpty();
        });
        if (settled_quiet && !stream_stopped) {
            start_frame();  // the change that ended the frame opens the next; unsettled columns wait
            return;
        }
        if (settled_quiet && pending_.empty())
            return;  // the frame was quiet: the clock stops and the next change paints at once
        ending_ = true;
        const std::vector<QPointer<QWidget>> held = std::move(held_);
        held_.clear();
        std::vector<Pending> pending = std::move(pending_);
        pending_.clear();
        if (!stream_stopped) {
            for (Pending& p : pending) {
                if (p.widget && !p.unsettled.isEmpty())
                    pending_.push_back({p.widget, QRegion(), p.unsettled});
                p.unsettled = QRegion();
            }
        }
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
            const QRegion region = p.region + p.unsettled;
            if (!p.widget || region.isEmpty())
                continue;
            p.widget->update(region);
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
        // A stream that stopped leaves no frame open: the next change, a new stream's first or
        // another window's, paints at once.
        if (!stream_stopped)
            start_frame();
    }

    // Rectangles asked for within the frame, painted at its end; the widget's updates stay on.
    // The unsettled part paints when the stream stops, unless a later change settles it first:
    // each frame then paints columns no other frame of the stream paints again.
    struct Pending {
        QPointer<QWidget> widget;
        QRegion region;
        QRegion unsettled;
    };

    QTimer timer_;
    QElapsedTimer frame_;  // since the frame began
    bool ending_ = false;
    std::vector<QPointer<QWidget>> held_;
    std::vector<Pending> pending_;
};

// One clock of each kind for the application, made on first use and owned by it.
template <class Clock>
Clock* app_clock()
{
    static QPointer<Clock> clock;
    if (!clock)
        clock = new Clock(QCoreApplication::instance());
    return clock;
}

FrameClock* frame_clock()
{
    return app_clock<FrameClock>();
}

// Paces read-outs to kReadoutMs: after a paint the changes of the next kReadoutMs are held, and
// the held text paints with the first frame after them.
class ReadoutClock : public QObject {
public:
    explicit ReadoutClock(QObject* parent) : QObject(parent)
    {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, &ReadoutClock::timed_out);
    }

    void changed(QWidget* widget)
    {
        Readout* r = find(widget);
        if (!r) {
            std::erase_if(readouts_, [](const Readout& x) { return !x.widget; });
            readouts_.push_back({widget, {}, false});
            r = &readouts_.back();
        }
        if (r->held) {
            if (r->painted.elapsed() >= kReadoutMs) {
                paint(*r);  // the frame's paint shows this change too
                rearm();
            }
            return;
        }
        if (!r->painted.isValid() || r->painted.elapsed() >= kReadoutMs) {
            r->painted.start();
            frame_clock()->changed(widget);
            return;
        }
        // The frame's hold becomes ours; updates someone else turned off stay theirs.
        if (!frame_clock()->forget(widget)) {
            if (!widget->updatesEnabled())
                return;
            widget->setUpdatesEnabled(false);
        }
        r->held = true;
        rearm();
    }

    void release(QWidget* widget)
    {
        Readout* r = find(widget);
        if (r && r->held) {
            r->held = false;
            r->painted.start();
            widget->setUpdatesEnabled(true);
        }
    }

    bool held(const QWidget* widget)
    {
        const Readout* r = find(widget);
        return r && r->held;
    }

private:
    struct Readout {
        QPointer<QWidget> widget;
        QElapsedTimer painted;  // since its last paint was let through
        bool held;
    };

    Readout* find(const QWidget* widget)
    {
        for (Readout& r : readouts_) {
            if (r.widget == widget)
                return &r;
        }
        return nullptr;
    }

    void paint(Readout& r)
    {
        r.held = false;
        r.painted.start();
        frame_clock()->take(r.widget);
    }

    // Set for the first held text's time, a frame and a half late: while a stream goes on, its
    // next change paints the text with a frame and sets the clock anew, so the clock wakes the
    // program only for the last text.
    void rearm()
    {
        qint64 next = -1;
        for (const Readout& r : readouts_) {
            if (!r.widget || !r.held)
                continue;
            const qint64 left = std::max<qint64>(0, kReadoutMs - r.painted.elapsed());
            if (next < 0 || left < next)
                next = left;
        }
        if (next < 0)
            timer_.stop();
        else
            timer_.start(static_cast<int>(next + kFrameMs + kFrameMs / 2));
    }

    // The last text of a read-out that stopped changing paints when its time is up.
    void timed_out()
    {
        for (Readout& r : readouts_) {
            if (r.widget && r.held && r.painted.elapsed() >= kReadoutMs)
                paint(r);
        }
        rearm();
    }

    QTimer timer_;
    std::vector<Readout> readouts_;
};

ReadoutClock* readout_clock()
{
    return app_clock<ReadoutClock>();
}

}  // namespace

void pace_readout(QWidget* widget)
{
    if (widget)
        readout_clock()->changed(widget);
}

void pace_paint(QWidget* widget)
{
    if (widget)
        frame_clock()->changed(widget);
}

void pace_update(QWidget* widget, const QRect& rect, const QRect& unsettled)
{
    if (widget)
        frame_clock()->update(widget, rect, unsettled);
}

void release_paint(QWidget* widget)
{
    if (!widget)
        return;
    readout_clock()->release(widget);
    frame_clock()->release(widget);
}

bool paint_held(const QWidget* widget)
{
    return readout_clock()->held(widget) || frame_clock()->held(widget) || frame_clock()->pending(widget);
}

}  // namespace taviro

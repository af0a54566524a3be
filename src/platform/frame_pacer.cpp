// Paces widgets' paints to the display's frame with one clock for the whole program, so the
// paints deferred within a frame reach the screen in one paint. Only the paints the changes ask
// for are deferred: a widget whose updates were off would be skipped when its window repaints,
// and the window's background would show where it stands.
#include "frame_pacer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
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

    void update(QWidget* widget, const QRect& rect, const QRect& unsettled)
    {
        if (!widget->updatesEnabled())
            return;  // whoever turned them off paints it when turning them on
        if (!timer_.isActive()) {
            start_frame();  // after a quiet frame a change paints as usual, unless another follows
            if (!rect.isEmpty())
                widget->update(rect);
            if (!unsettled.isEmpty())
                pending_.push_back({widget, QRegion(), QRegion(unsettled)});
            return;
        }
        end_frame_if_due();
        Pending* entry = find(widget);
        if (!entry)
            entry = &pending_.emplace_back(Pending{widget, QRegion(), QRegion()});
        entry->region += rect;
        // What this change settles is painted with the frame; what it leaves unsettled waits.
        entry->unsettled = entry->unsettled.subtracted(QRegion(rect)) + unsettled;
    }

    // Paints the whole of `widget` with the frame's end, or now when no frame is open.
    void take(QWidget* widget)
    {
        if (timer_.isActive() && !ending_) {
            update(widget, widget->rect(), QRect());
            return;
        }
        widget->update();
    }

    // Drops the paint `widget` waits for. Whether it waited.
    bool forget(const QWidget* widget)
    {
        const auto it = std::find_if(pending_.begin(), pending_.end(), [widget](const Pending& p) {
            return p.widget == widget;
        });
        if (it == pending_.end())
            return false;
        pending_.erase(it);
        return true;
    }

    bool pending(const QWidget* widget) const
    {
        return std::any_of(pending_.begin(), pending_.end(), [widget](const Pending& p) {
            return p.widget == widget;
        });
    }

private:
    // Rectangles asked for within the frame, painted at its end. The unsettled part paints when
    // the stream stops, unless a later change settles it first: each frame then paints columns
    // no other frame of the stream paints again.
    struct Pending {
        QPointer<QWidget> widget;
        QRegion region;
        QRegion unsettled;
    };

    Pending* find(const QWidget* widget)
    {
        for (Pending& p : pending_) {
            if (p.widget == widget)
                return &p;
        }
        return nullptr;
    }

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
        const bool settled_quiet = std::all_of(pending_.begin(), pending_.end(), [](const Pending& p) {
            return p.region.isEmpty();
        });
        if (settled_quiet && !stream_stopped) {
            start_frame();  // the change that ended the frame opens the next; unsettled columns wait
            return;
        }
        if (settled_quiet && pending_.empty())
            return;  // the frame was quiet: the clock stops and the next change paints at once
        ending_ = true;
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
        for (const Pending& p : pending) {
            const QRegion region = p.region + p.unsettled;
            if (!p.widget || region.isEmpty())
                continue;
            p.widget->update(region);
            if (std::find(windows.begin(), windows.end(), p.widget->window()) == windows.end())
                windows.emplace_back(p.widget->window());
        }
        // Paint now, each window once, so the frame's changes reach the screen together.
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

    QTimer timer_;
    QElapsedTimer frame_;  // since the frame began
    bool ending_ = false;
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

// Sets a label's text without the paint QLabel asks for at once: the pacer asks for it. The
// label's updates are off for this call alone, within which nothing paints.
void set_text_unpainted(QLabel* label, const QString& text)
{
    if (label->text() == text)
        return;
    label->setAttribute(Qt::WA_UpdatesDisabled, true);
    label->setText(text);
    label->setAttribute(Qt::WA_UpdatesDisabled, false);
}

// Paces read-outs to kReadoutMs: after a paint the paints asked for in the next kReadoutMs wait,
// and the last text paints with the first frame after them.
class ReadoutClock : public QObject {
public:
    explicit ReadoutClock(QObject* parent) : QObject(parent)
    {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, &ReadoutClock::timed_out);
    }

    void changed(QLabel* label, const QString& text)
    {
        if (!label->updatesEnabled()) {
            label->setText(text);  // whoever turned them off paints it when turning them on
            return;
        }
        set_text_unpainted(label, text);
        Readout* r = find(label);
        if (!r) {
            std::erase_if(readouts_, [](const Readout& x) { return !x.label; });
            readouts_.push_back({label, {}, false});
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
            frame_clock()->update(label, label->rect(), QRect());
            return;
        }
        frame_clock()->forget(label);  // the frame's paint of it waits for the read-out's time
        r->held = true;
        rearm();
    }

    bool held(const QWidget* widget)
    {
        const Readout* r = find(widget);
        return r && r->held;
    }

private:
    struct Readout {
        QPointer<QLabel> label;
        QElapsedTimer painted;  // since its last paint was asked for
        bool held;              // a paint waits for the read-out's time
    };

    Readout* find(const QWidget* widget)
    {
        for (Readout& r : readouts_) {
            if (r.label == widget)
                return &r;
        }
        return nullptr;
    }

    void paint(Readout& r)
    {
        r.held = false;
        r.painted.start();
        frame_clock()->take(r.label);
    }

    // Set for the first waiting text's time, a frame and a half late: while a stream goes on, its
    // next change paints the text with a frame and sets the clock anew, so the clock wakes the
    // program only for the last text.
    void rearm()
    {
        qint64 next = -1;
        for (const Readout& r : readouts_) {
            if (!r.label || !r.held)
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
            if (r.label && r.held && r.painted.elapsed() >= kReadoutMs)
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

void pace_readout(QLabel* label, const QString& text)
{
    if (label)
        readout_clock()->changed(label, text);
}

void pace_paint(QWidget* widget)
{
    if (widget)
        frame_clock()->update(widget, widget->rect(), QRect());
}

void pace_update(QWidget* widget, const QRect& rect, const QRect& unsettled)
{
    if (widget)
        frame_clock()->update(widget, rect, unsettled);
}

bool paint_held(const QWidget* widget)
{
    return readout_clock()->held(widget) || frame_clock()->pending(widget);
}

}  // namespace taviro

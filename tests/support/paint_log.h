#pragma once
// Logs the rectangle of each paint a widget gets, for tests of what a change repaints.

#include "platform/frame_pacer.h"
#include "ticks.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRect>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace taviro::test {

class PaintRects : public QObject {
public:
    explicit PaintRects(QWidget* widget) : widget_(widget) { widget_->installEventFilter(this); }
    ~PaintRects() override { stop(); }
    // Later paints (a grab, a test's own repaint) are not logged.
    void stop()
    {
        if (widget_)
            widget_->removeEventFilter(this);
        widget_ = nullptr;
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            rects.push_back(static_cast<QPaintEvent*>(event)->rect());
        return false;
    }

    std::vector<QRect> rects;

private:
    QWidget* widget_;
};

// Waits until the widget has had no paint for a while of the program's own time (machine_time.h),
// so the paints of its opening, late on a loaded machine, are not taken for the paints of the
// change under test: a while in which the machine kept the program from a CPU is no while. Nor is
// one in which the program never ran: a stall that no figure shows (a page read back from disk, a
// virtual CPU its host took away) counts as the program's own, and can fill the while before the
// event loop's first pass. So what fell due meanwhile (the pacer's frame, a posted paint) is
// delivered before the while is judged, and a paint the pacer still holds is no quiet.
inline bool wait_for_quiet_paints(QWidget* widget, int quiet_ms = 150, int tries = 30)
{
    PaintRects log(widget);
    for (int i = 0; i < tries; ++i) {
        log.rects.clear();
        pass_own_time(quiet_ms);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        if (log.rects.empty() && !paint_held(widget))
            return true;
    }
    return false;
}

// The frames within which a paint a change asked for is let go: a read-out's time, the frame and
// a half its clock waits beyond it, and the frame that paints it.
constexpr int kPaintFrames = (kReadoutMs + 2 * kFrameMs) / kFrameMs + 2;

// Runs the event loop until no paint asked for `widget` waits for its frame any more, then lets
// the paints asked for be made; whether they were let go and made within kPaintFrames frames of
// the program's own time, with what was seen if not.
inline ::testing::AssertionResult wait_for_paints(QWidget* widget)
{
    const auto let_go = [widget] { return !paint_held(widget); };
    const qint64 grant_ms = qint64(kPaintFrames) * kFrameMs;
    const MachineTime clock;
    const bool released = clock.measured() ? wait_within_own(let_go, grant_ms, clock)
                                           : wait_within_beats(let_go, kFrameMs, kPaintFrames);
    QCoreApplication::processEvents();
    if (!clock.measured())
        return released ? ::testing::AssertionSuccess()
                        : ::testing::AssertionFailure() << "a paint was held past " << kPaintFrames << " frames";
    // The paints themselves count: a slow paint keeps the next reading off the screen as long.
    const qint64 own = clock.own_ms();
    if (released && own <= grant_ms)
        return ::testing::AssertionSuccess();
    if (released)
        return ::testing::AssertionFailure() << "the paints took " << own << " ms of the program's own time, of "
                                             << grant_ms << ": " << clock.report();
    return ::testing::AssertionFailure() << "a paint was held past " << grant_ms
                                         << " ms of the program's own time: " << clock.report();
}

}  // namespace taviro::test

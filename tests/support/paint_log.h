#pragma once
// Logs the rectangle of each paint a widget gets, for tests of what a change repaints.

#include "platform/frame_pacer.h"
#include "ticks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRect>
#include <QTest>
#include <QWidget>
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

// Waits until the widget has had no paint for a while, so the paints of its opening (late on a
// loaded machine) are not taken for the paints of the change under test.
inline bool wait_for_quiet_paints(QWidget* widget, int quiet_ms = 150, int timeout_ms = 5000)
{
    PaintRects log(widget);
    QElapsedTimer total;
    total.start();
    while (total.elapsed() < timeout_ms) {
        log.rects.clear();
        QTest::qWait(quiet_ms);
        if (log.rects.empty())
            return true;
    }
    return false;
}

// The frames within which a paint a change asked for is let go: a read-out's time, the frame and
// a half its clock waits beyond it, and the frame that paints it.
constexpr int kPaintFrames = (kReadoutMs + 2 * kFrameMs) / kFrameMs + 2;

// Runs the event loop until no paint asked for `widget` waits for its frame any more, then lets
// the paints asked for be made; whether they were let go within kPaintFrames frames.
inline bool wait_for_paints(QWidget* widget)
{
    const bool released = wait_within_beats([widget] { return !paint_held(widget); }, kFrameMs, kPaintFrames);
    QCoreApplication::processEvents();
    return released;
}

}  // namespace taviro::test

#pragma once
// Logs the rectangle of each paint a widget gets, for tests of what a change repaints.

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRect>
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

}  // namespace taviro::test

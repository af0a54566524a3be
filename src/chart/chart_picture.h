#pragma once
// A chart picture box: a canvas image painted as it stands, with line controls (cross-hairs)
// under its drawings and one rectangle shape (rubber band) over it. Mouse positions are in chart
// units.

#include <QColor>
#include <QLine>
#include <QRect>
#include <QWidget>

#include "platform/canvas_surface.h"
#include <array>
#include <memory>

class QPainter;

namespace taviro {

// The chart canvas, drawing with one painter kept open: a full redraw is thousands of short
// segments and a frame's labels. A clear, a resize and a repaint finish the run first.
class ChartCanvas : public CanvasSurface {
public:
    using CanvasSurface::CanvasSurface;
    ~ChartCanvas() override;
    void flush();

    void line(double x1, double y1, double x2, double y2, QColor c) override;
    void box(double x1, double y1, double x2, double y2, QColor c) override;
    void filled_box(double x1, double y1, double x2, double y2, QColor c) override;
    void clear(QColor background = Qt::white) override;

protected:
    void draw_text(double x, double y, const QString& text) override;

private:
    QPainter& painter();

    std::unique_ptr<QPainter> painter_;
    // The pen line() last set on the painter, while nothing else has set one since: a curve's
    // segments share one colour.
    bool line_pen_set_ = false;
    QColor line_pen_color_;
};

// A horizontal or vertical line. It is painted only where the canvas shows the plot's fill, so a
// curve, a mark or the frame under it keeps its colour.
struct LineControl {
    bool visible = false;
    QLine line;
    QColor color = Qt::white;
};

// The plot's fill colour, the only canvas colour a line control paints over.
inline const QColor kLinePaper{255, 255, 224};

class ChartPicture : public QWidget {
    Q_OBJECT
public:
    explicit ChartPicture(QWidget* parent = nullptr);
    ~ChartPicture() override;

    CanvasSurface& canvas();
    // Resizes the widget and gives the canvas a new white image of that size.
    void set_picture_size(int width, int height);
    // The canvas made at least `size`, its drawing kept where it is and white beyond; the widget
    // keeps its size.
    void grow_canvas(const QSize& size);
    // The picture placed on `area` (pixels of its parent) with its drawing where it was: a larger
    // area shows more white paper, a smaller one hides part of the drawing. The canvas grows with
    // the area and never shrinks, so what a smaller area hid shows again when it grows.
    void place(const QRect& area);
    // Finishes pending drawing on the canvas and schedules a repaint; a stream of calls (a scan's
    // points) paints once a frame.
    void refresh();
    // A repaint of `changed` (widget pixels) alone, paced the same way, for a change that lies
    // inside it: a live plot's new columns cost a narrow strip, not the picture. The canvas's
    // run of lines stays open for the next point; the paint finishes it. `unsettled` holds the
    // newest columns, which the next point draws on again (see pace_update).
    void refresh(const QRect& changed, const QRect& unsettled = QRect());

    std::array<LineControl, 3> linTrack;  // vertical, horizontal, vertical over the derivative pane
    bool shpZoom_visible = false;
    QRect shpZoom;

signals:
    void mouse_down(Qt::MouseButton button, QPointF pos);
    void mouse_move(Qt::MouseButtons buttons, QPointF pos);
    void mouse_up(Qt::MouseButton button, QPointF pos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<ChartCanvas> canvas_;
};

}  // namespace taviro

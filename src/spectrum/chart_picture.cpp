// A chart picture box: a canvas image painted as it stands, with line controls (cross-hairs)
// and one rectangle shape (rubber band) drawn over it. Mouse positions are in chart units.

#include "chart_picture.h"

#include <QMouseEvent>
#include <QPainter>

namespace taviro {

// Keeps a chart in an off-screen image and paints it to the widget with the line controls and
// rubber band on top, so moving those never alters the chart. Callers draw on canvas() and then
// call refresh(). ChartCanvas::line() holds one painter open over a run of lines, and the other
// drawing calls shown here, resizing and painting flush it first. Mouse events go out as signals.
ChartCanvas::~ChartCanvas()
{
    flush();
}

void ChartCanvas::flush()
{
    // Destroying the painter ends its work on the image; with none open this does nothing.
    painter_.reset();
}

void ChartCanvas::line(double x1, double y1, double x2, double y2, QColor c)
{
    // Opened by the first line of a run and reused by the next ones, which saves setting up a
    // painter per line.
    if (!painter_)
        painter_ = std::make_unique<QPainter>(&image());
    painter_->setPen(QPen(c, 0));
    painter_->drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void ChartCanvas::box(double x1, double y1, double x2, double y2, QColor c)
{
    // Qt allows one active painter per image, so the line painter is closed before the base class
    // draws.
    flush();
    CanvasSurface::box(x1, y1, x2, y2, c);
}

void ChartCanvas::filled_box(double x1, double y1, double x2, double y2, QColor c)
{
    flush();
    CanvasSurface::filled_box(x1, y1, x2, y2, c);
}

void ChartCanvas::clear(QColor background)
{
    flush();
    CanvasSurface::clear(background);
}

void ChartCanvas::draw_text(double x, double y, const QString& text)
{
    flush();
    CanvasSurface::draw_text(x, y, text);
}

ChartPicture::ChartPicture(QWidget* parent)
    : QWidget(parent), canvas_(std::make_unique<ChartCanvas>(1, 1))
{
    // The image covers the whole widget: no background erase, so a repaint never flickers.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt reports moves only while a button is held.
    setMouseTracking(true);
}

ChartPicture::~ChartPicture() = default;

CanvasSurface& ChartPicture::canvas()
{
    return *canvas_;
}

void ChartPicture::set_picture_size(int width, int height)
{
    resize(width, height);
    // An unchanged size skips the resize and leaves the image alone. Otherwise the painter must be
    // closed first, as it is working on that image.
    if (canvas_->width() != width || canvas_->height() != height) {
        canvas_->flush();
        canvas_->resize(width, height);
    }
}

void ChartPicture::refresh()
{
    canvas_->flush();
    update();
}

void ChartPicture::paintEvent(QPaintEvent* event)
{
    canvas_->flush();
    QPainter p(this);
    p.drawImage(event->rect(), canvas_->image(), event->rect());
    for (const LineControl& l : linTrack) {
        if (!l.visible)
            continue;
        p.setPen(QPen(l.color, 0));
        p.drawLine(l.line);
    }
    if (shpZoom_visible) {
        p.setPen(QPen(Qt::black, 0, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        // A one-pixel outline reaches one pixel past the rectangle's width and height, so 10 would
        // cover 11; the adjustment keeps it inside shpZoom.
        p.drawRect(shpZoom.adjusted(0, 0, -1, -1));
    }
}

void ChartPicture::mousePressEvent(QMouseEvent* event)
{
    emit mouse_down(event->button(), event->position());
}

void ChartPicture::mouseMoveEvent(QMouseEvent* event)
{
    // A move carries the set of held buttons, since button() is NoButton for move events.
    emit mouse_move(event->buttons(), event->position());
}

void ChartPicture::mouseReleaseEvent(QMouseEvent* event)
{
    emit mouse_up(event->button(), event->position());
}

}  // namespace taviro

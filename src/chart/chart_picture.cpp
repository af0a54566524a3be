// A chart picture box: a canvas image painted as it stands, with line controls (cross-hairs)
// under its drawings and one rectangle shape (rubber band) over it.

#include "chart_picture.h"

#include "platform/frame_pacer.h"

#include <QMouseEvent>
#include <QPainter>

namespace taviro {
namespace {

// Paints a line control under the canvas's drawings: its pixels take the line's colour only where
// the canvas shows the plot's fill.
void draw_line_under(QPainter& p, const QImage& image, const LineControl& l)
{
    const QLine& line = l.line;
    // A slanted line is drawn over everything. The pixel test below fills a bounding rectangle,
    // which matches the line only when it runs straight across or down.
    if (line.x1() != line.x2() && line.y1() != line.y2()) {
        p.setPen(QPen(l.color, 0));
        p.drawLine(line);
        return;
    }
    // Both end points count, so a line from (200, 20) to (200, 301) gives a strip 1 wide and 282
    // high. A line wholly off the canvas leaves an empty strip and nothing to paint.
    const QRect r = QRect(line.p1(), line.p2()).normalized() & image.rect();
    if (r.isEmpty())
        return;
    // The strip is a copy, so the canvas never holds the line and hiding it takes only a repaint.
    // RGB32 makes each pixel one opaque QRgb, which the exact comparison with the paper colour
    // relies on.
    QImage under = image.copy(r).convertToFormat(QImage::Format_RGB32);
    const QRgb paper = kLinePaper.rgb();
    const QRgb ink = l.color.rgb();
    for (int y = 0; y < under.height(); ++y) {
        auto* px = reinterpret_cast<QRgb*>(under.scanLine(y));
        for (int x = 0; x < under.width(); ++x) {
            if (px[x] == paper)
                px[x] = ink;
        }
    }
    p.drawImage(r.topLeft(), under);
}

}  // namespace

ChartCanvas::~ChartCanvas()
{
    flush();
}

// Destroying the painter ends it. The next one starts with a default pen, so the remembered pen
// has to be forgotten too.
void ChartCanvas::flush()
{
    painter_.reset();
    line_pen_set_ = false;
}

// Opens the painter on first use after a flush. Code that replaces or reads the image must call
// flush() first, because an open painter still draws on it.
QPainter& ChartCanvas::painter()
{
    if (!painter_) {
        painter_ = std::make_unique<QPainter>(&image());
        line_pen_set_ = false;
    }
    return *painter_;
}

void ChartCanvas::line(double x1, double y1, double x2, double y2, QColor c)
{
    QPainter& p = painter();
    // The pen is set only when the colour changes: a curve of 280 segments in one colour sets it
    // once.
    if (!line_pen_set_ || line_pen_color_ != c) {
        p.setPen(QPen(c, 0));
        line_pen_set_ = true;
        line_pen_color_ = c;
    }
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void ChartCanvas::box(double x1, double y1, double x2, double y2, QColor c)
{
    // The helper is handed the shared painter and may set another pen, so the next line() must set
    // its own again.
    line_pen_set_ = false;
    paint_box(painter(), x1, y1, x2, y2, c);
}

void ChartCanvas::filled_box(double x1, double y1, double x2, double y2, QColor c)
{
    paint_filled_box(painter(), x1, y1, x2, y2, c);
}

void ChartCanvas::clear(QColor background)
{
    flush();
    CanvasSurface::clear(background);
}

void ChartCanvas::draw_text(double x, double y, const QString& text)
{
    line_pen_set_ = false;
    paint_text(painter(), x, y, text);
}

ChartPicture::ChartPicture(QWidget* parent)
    : QWidget(parent), canvas_(std::make_unique<ChartCanvas>(1, 1))
{
    // The image covers the whole widget: no background erase, so a repaint never flickers.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves would arrive only while a button is held.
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
    // At an unchanged size the canvas is left alone and keeps its drawing.
    if (canvas_->width() != width || canvas_->height() != height) {
        canvas_->flush();
        canvas_->resize(width, height);
    }
}

void ChartPicture::grow_canvas(const QSize& size)
{
    // Each dimension grows on its own: a 400 x 300 canvas asked for 500 x 200 becomes 500 x 300.
    const QSize grown = size.expandedTo(QSize(canvas_->width(), canvas_->height()));
    if (grown == QSize(canvas_->width(), canvas_->height()))
        return;
    canvas_->flush();
    // Taken before the resize; the copy keeps the old pixels alive while the canvas gets its new
    // image.
    const QImage drawn = canvas_->image();
    canvas_->resize(grown.width(), grown.height());
    QPainter p(&canvas_->image());
    p.drawImage(0, 0, drawn);
}

void ChartPicture::place(const QRect& area)
{
    // The canvas grows first, so a paint caused by the new geometry finds an image that covers the
    // widget, which has no background erase.
    grow_canvas(area.size());
    setGeometry(area);
}

void ChartPicture::refresh()
{
    canvas_->flush();
    pace_paint(this);
}

void ChartPicture::refresh(const QRect& changed, const QRect& unsettled)
{
    // The canvas's painter stays open for the next point's lines; the paint finishes it.
    pace_update(this, changed, unsettled);
}

void ChartPicture::paintEvent(QPaintEvent* event)
{
    // Lines still pending in the open painter must be in the image before it is read.
    canvas_->flush();
    QPainter p(this);
    p.drawImage(event->rect(), canvas_->image(), event->rect());
    for (const LineControl& l : linTrack) {
        if (l.visible)
            draw_line_under(p, canvas_->image(), l);
    }
    if (shpZoom_visible) {
        p.setPen(QPen(Qt::black, 0, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        // An outline drawn by drawRect reaches one pixel past the rectangle's width and height, so
        // a 5 x 5 band is passed as 4 x 4.
        p.drawRect(shpZoom.adjusted(0, 0, -1, -1));
    }
}

void ChartPicture::mousePressEvent(QMouseEvent* event)
{
    emit mouse_down(event->button(), event->position());
}

void ChartPicture::mouseMoveEvent(QMouseEvent* event)
{
    // A move has no button of its own, so the set of held buttons goes out instead.
    emit mouse_move(event->buttons(), event->position());
}

void ChartPicture::mouseReleaseEvent(QMouseEvent* event)
{
    emit mouse_up(event->button(), event->position());
}

}  // namespace taviro

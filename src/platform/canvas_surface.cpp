// The chart canvas: pixels in a QImage, metrics from the real fonts.
#include "canvas_surface.h"

#include <QFontMetricsF>
#include <QPainter>

namespace taviro {

namespace {

constexpr int dots_per_meter_96_dpi = 3780;

QImage white_image(int width, int height)
{
    QImage image(qMax(width, 1), qMax(height, 1), QImage::Format_RGB32);
    image.setDotsPerMeterX(dots_per_meter_96_dpi);
    image.setDotsPerMeterY(dots_per_meter_96_dpi);
    image.fill(Qt::white);
    return image;
}

}  // namespace

void install_font_substitutes()
{
    static const bool done = [] {
        QFont::insertSubstitution("Times New Roman", "Liberation Serif");
        QFont::insertSubstitution("Arial", "Liberation Sans");
        QFont::insertSubstitution("MS Sans Serif", "Liberation Sans");
        QFont::insertSubstitution("Courier New", "Liberation Mono");
        QFont::insertSubstitution("Symbol", "DejaVu Sans");
        return true;
    }();
    (void)done;
}

CanvasSurface::CanvasSurface(int width, int height) : owned_(white_image(width, height)), image_(&owned_)
{
    install_font_substitutes();
}

CanvasSurface::CanvasSurface(QImage* target) : image_(target)
{
    install_font_substitutes();
}

void CanvasSurface::resize(int width, int height)
{
    *image_ = white_image(width, height);
}

QFont CanvasSurface::qfont() const
{
    QFont f(font_name_);
    f.setPointSizeF(font_size_ > 0 ? font_size_ : 8);
    return f;
}

double CanvasSurface::text_width(const QString& s) const
{
    return QFontMetricsF(qfont(), image_).horizontalAdvance(s);
}

double CanvasSurface::text_height(const QString&) const
{
    return QFontMetricsF(qfont(), image_).height();
}

double CanvasSurface::average_char_width() const
{
    return QFontMetricsF(qfont(), image_).averageCharWidth();
}

double CanvasSurface::line_height() const
{
    return QFontMetricsF(qfont(), image_).height();
}

void CanvasSurface::draw_text(double x, double y, const QString& text)
{
    QPainter p(image_);
    p.setFont(qfont());
    p.setPen(color_);
    p.drawText(QPointF(x, y + QFontMetricsF(qfont(), image_).ascent()), text);
}

void CanvasSurface::line(double x1, double y1, double x2, double y2, QColor c)
{
    QPainter p(image_);
    p.setPen(QPen(c, 0));
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void CanvasSurface::box(double x1, double y1, double x2, double y2, QColor c)
{
    QPainter p(image_);
    p.setPen(QPen(c, 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(corner_rect(x1, y1, x2, y2));
}

void CanvasSurface::filled_box(double x1, double y1, double x2, double y2, QColor c)
{
    QPainter p(image_);
    // Both corners are inside the filled box: it includes the last row and column of pixels.
    p.fillRect(corner_rect(x1, y1, x2, y2).adjusted(0, 0, 1, 1), c);
}

void CanvasSurface::clear(QColor background)
{
    image_->fill(background);
    move_to(0, 0);
}

}  // namespace taviro

// The report preview backend of the drawing surface: banded pictures in twips.
#include "preview_surface.h"

#include <QPainter>
#include <QPicture>
#include <algorithm>
#include <cmath>

namespace taviro {

struct PreviewSurface::Band {
    std::vector<std::unique_ptr<QPicture>> pictures;
    std::unique_ptr<QPainter> recorder;  // open on pictures.back() while recording
};

PreviewSurface::PreviewSurface() = default;

PreviewSurface::~PreviewSurface()
{
    close_recording();
}

void PreviewSurface::set_band_height(double twips)
{
    close_recording();
    bands_.clear();
    band_height_ = std::max(1.0, twips);
}

QPainter& PreviewSurface::band_painter(double y)
{
    const size_t index = size_t(std::max(0.0, std::floor(y / band_height_)));
    if (bands_.size() <= index)
        bands_.resize(index + 1);
    auto& band = bands_[index];
    if (!band)
        band = std::make_unique<Band>();
    if (!band->recorder) {
        band->pictures.push_back(std::make_unique<QPicture>());
        band->recorder = std::make_unique<QPainter>(band->pictures.back().get());
    }
    ++operations_;
    return *band->recorder;
}

void PreviewSurface::close_recording() const
{
    for (auto& band : bands_)
        if (band && band->recorder) {
            band->recorder->end();
            band->recorder.reset();
        }
}

void PreviewSurface::draw_text(double x, double y, const QString& text)
{
    if (text.isEmpty())
        return;
    QPainter& p = band_painter(y);
    p.setFont(font_);
    p.setPen(color_);
    p.drawText(QPointF(x, y + metrics_.ascent), text);
}

void PreviewSurface::line(double x1, double y1, double x2, double y2, QColor c)
{
    QPainter& p = band_painter(std::min(y1, y2));
    p.setPen(QPen(c, 0));
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void PreviewSurface::box(double x1, double y1, double x2, double y2, QColor c)
{
    QPainter& p = band_painter(std::min(y1, y2));
    p.setPen(QPen(c, 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(corner_rect(x1, y1, x2, y2));
}

void PreviewSurface::filled_box(double x1, double y1, double x2, double y2, QColor c)
{
    QPainter& p = band_painter(std::min(y1, y2));
    p.setPen(QPen(c, 0));
    p.setBrush(c);
    p.drawRect(corner_rect(x1, y1, x2, y2));
    p.setBrush(Qt::NoBrush);
}

void PreviewSurface::clear(QColor background)
{
    close_recording();
    bands_.clear();
    background_ = background;
    operations_ = 0;
    move_to(0, 0);
}

void PreviewSurface::set_size(double width, double height)
{
    width_ = width;
    height_ = height;
}

void PreviewSurface::play(QPainter& painter, const QRectF& twips_rect) const
{
    close_recording();
    const QRectF area = twips_rect.intersected(QRectF(0, 0, width_, height_));
    if (area.isEmpty())
        return;
    painter.save();
    painter.fillRect(area, background_);
    painter.setClipRect(area, Qt::IntersectClip);
    // A band's drawing may reach into its neighbours (text below a band's last line, a tall box).
    const long first = std::max(0L, long(std::floor(area.top() / band_height_)) - 1);
    const long last = long(std::floor(area.bottom() / band_height_)) + 1;
    for (long i = first; i <= last && i < long(bands_.size()); ++i) {
        if (!bands_[size_t(i)])
            continue;
        for (const auto& picture : bands_[size_t(i)]->pictures)
            painter.drawPicture(0, 0, *picture);
    }
    painter.restore();
}

}  // namespace taviro

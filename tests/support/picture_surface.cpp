// The preview's drawing recorded into banded QPictures, for pixel comparisons.
#include "picture_surface.h"

#include <QPainter>
#include <QPicture>
#include <algorithm>
#include <cmath>

namespace taviro::test {

// Splits the drawing by height, so that a replay of one area runs through the bands near it and
// not the whole page. Each drawing call goes to the band of its top edge, whose recorder stays
// open from call to call until close_recording() ends it. Every replay ends the open recorders
// first, and a band drawn on afterwards gets a further picture, played after its earlier ones. The
// free functions at the end render such a replay to an image and count the pixels in which two
// images differ.
struct PictureSurface::Band {
    std::vector<std::unique_ptr<QPicture>> pictures;
    std::unique_ptr<QPainter> recorder;  // open on pictures.back() while recording
};

PictureSurface::PictureSurface() = default;

PictureSurface::~PictureSurface()
{
    close_recording();
}

void PictureSurface::set_band_height(double twips)
{
    // A band's index depends on the height, so what was recorded under the old one is dropped.
    close_recording();
    bands_.clear();
    band_height_ = std::max(1.0, twips);
}

QPainter& PictureSurface::band_painter(double y)
{
    // A y above the page goes to band 0. With bands 1000 high, y = 2500 gives index 2.
    const size_t index = size_t(std::max(0.0, std::floor(y / band_height_)));
    if (bands_.size() <= index)
        bands_.resize(index + 1);
    auto& band = bands_[index];
    if (!band)
        band = std::make_unique<Band>();
    // Beginning a painter on a QPicture discards what it holds, so recording resumes on a new one.
    if (!band->recorder) {
        band->pictures.push_back(std::make_unique<QPicture>());
        band->recorder = std::make_unique<QPainter>(band->pictures.back().get());
    }
    return *band->recorder;
}

void PictureSurface::close_recording() const
{
    for (auto& band : bands_)
        if (band && band->recorder) {
            band->recorder->end();
            band->recorder.reset();
        }
}

void PictureSurface::draw_text(double x, double y, const QString& text)
{
    if (text.isEmpty())
        return;
    QPainter& p = band_painter(y);
    p.setFont(font_);
    p.setPen(color_);
    // Callers give the top of the text, while drawText wants the baseline.
    p.drawText(QPointF(x, y + metrics_.ascent), text);
}

void PictureSurface::line(double x1, double y1, double x2, double y2, QColor c)
{
    QPainter& p = band_painter(std::min(y1, y2));
    // Width 0 makes a cosmetic pen: one pixel wide at any scale of the replay.
    p.setPen(QPen(c, 0));
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void PictureSurface::box(double x1, double y1, double x2, double y2, QColor c)
{
    QPainter& p = band_painter(std::min(y1, y2));
    p.setPen(QPen(c, 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(corner_rect(x1, y1, x2, y2));
}

void PictureSurface::filled_box(double x1, double y1, double x2, double y2, QColor c)
{
    QPainter& p = band_painter(std::min(y1, y2));
    p.setPen(QPen(c, 0));
    p.setBrush(c);
    p.drawRect(corner_rect(x1, y1, x2, y2));
    p.setBrush(Qt::NoBrush);
}

void PictureSurface::clear(QColor background)
{
    close_recording();
    bands_.clear();
    background_ = background;
    move_to(0, 0);
}

void PictureSurface::set_size(double width, double height)
{
    width_ = width;
    height_ = height;
}

void PictureSurface::play(QPainter& painter, const QRectF& twips_rect) const
{
    close_recording();
    const QRectF area = twips_rect.intersected(QRectF(0, 0, width_, height_));
    if (area.isEmpty())
        return;
    painter.save();
    painter.fillRect(area, background_);
    painter.setClipRect(area, Qt::IntersectClip);
    // Starts one band early, for drawings that begin there and reach down into the area: with
    // bands 1000 high, a top of 2500 starts at band 1.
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

QImage render_twips(const PlayTwips& play, const QRectF& twips_rect, double pixels_per_twip, int dpi)
{
    QImage image(int(std::lround(twips_rect.width() * pixels_per_twip)),
                 int(std::lround(twips_rect.height() * pixels_per_twip)), QImage::Format_RGB32);
    if (dpi > 0) {
        image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
        image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    }
    image.fill(Qt::white);
    QPainter p(&image);
    p.scale(pixels_per_twip, pixels_per_twip);
    // Applied after the scale, so the offset is in twips and the area's corner lands on pixel (0,
    // 0).
    p.translate(-twips_rect.topLeft());
    play(p, twips_rect);
    return image;
}

ImageDifference image_difference(const QImage& a, const QImage& b)
{
    ImageDifference d;
    if (a.size() != b.size()) {
        // Images of different size count as wholly different: 10x4 against 8x6 gives 10 * 6 = 60.
        d.pixels = qint64(std::max(a.width(), b.width())) * std::max(a.height(), b.height());
        d.first = {0, 0};
        return d;
    }
    const QImage ca = a.convertToFormat(QImage::Format_RGB32);
    const QImage cb = b.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < ca.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(ca.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(cb.constScanLine(y));
        for (int x = 0; x < ca.width(); ++x)
            if (ra[x] != rb[x]) {
                if (d.pixels++ == 0)
                    d.first = {x, y};
            }
    }
    return d;
}

}  // namespace taviro::test

// The chart canvas: pixels in a QImage, metrics from the real fonts.
#include "canvas_surface.h"

#include <QColorSpace>
#include <QFontMetricsF>
#include <QPainter>

#include <QHash>

#include <memory>
#include <mutex>
#include <vector>

namespace taviro {

namespace {

// Draws text, lines and boxes into a QImage, either the canvas's own or one handed in; image_
// points to the one in use. Each public drawing call opens a painter of its own and passes it to
// the matching paint_ function. Images no longer needed go through give_back to a spare list that
// white_image searches first, shared by all canvases under a mutex. Text metrics come from a font
// cache kept per thread. Resolution is set in dots per metre: 96 / 0.0254 is about 3780.
constexpr int dots_per_meter_96_dpi = 3780;

// Images of canvases resized or gone, for the next canvas of that size: a chart window is built
// again at every batch load, and a fresh image costs the mapping of its pages as well.
constexpr std::size_t kSpareImages = 4;
// Smaller images are cheap to make.
constexpr qsizetype kSpareBytesMin = 64 * 1024;

std::mutex spare_mutex;
// Call only with spare_mutex held, and keep the reference no longer than the lock.
std::vector<QImage>& spare_images()
{
    static std::vector<QImage> spare;
    return spare;
}

// Kept only as a fresh image would be: no other holder, and nothing set but the pixels.
bool reusable(const QImage& image)
{
    // isDetached() is false for a null image as well as a shared one, so neither gets in. At 4
    // bytes a pixel, 128 x 128 is exactly 65536 bytes and is kept, while 100 x 100 is not.
    return image.isDetached() && image.format() == QImage::Format_RGB32 && image.sizeInBytes() >= kSpareBytesMin &&
           image.dotsPerMeterX() == dots_per_meter_96_dpi && image.dotsPerMeterY() == dots_per_meter_96_dpi &&
           image.devicePixelRatio() == 1.0 && image.offset().isNull() && image.textKeys().isEmpty() &&
           !image.colorSpace().isValid();
}

// A refused image is not moved from and stays with the caller. When the list is full the oldest
// entry goes, so a fifth image pushes out the first.
void give_back(QImage&& image)
{
    if (!reusable(image))
        return;
    const std::lock_guard lock(spare_mutex);
    std::vector<QImage>& spare = spare_images();
    if (spare.size() >= kSpareImages)
        spare.erase(spare.begin());
    spare.push_back(std::move(image));
}

QImage white_image(int width, int height)
{
    // At least 1 x 1, because a QImage with a side of 0 is null and cannot be painted on.
    const QSize size(qMax(width, 1), qMax(height, 1));
    QImage image;
    {
        const std::lock_guard lock(spare_mutex);
        std::vector<QImage>& spare = spare_images();
        for (auto it = spare.begin(); it != spare.end(); ++it) {
            // Only an exact match is taken; a larger spare is not cut down.
            if (it->size() == size) {
                image = std::move(*it);
                spare.erase(it);
                break;
            }
        }
    }
    if (image.isNull()) {
        image = QImage(size, QImage::Format_RGB32);
        image.setDotsPerMeterX(dots_per_meter_96_dpi);
        image.setDotsPerMeterY(dots_per_meter_96_dpi);
    }
    // Needed on both paths: a spare still holds its old drawing, and a new QImage starts
    // uninitialized.
    image.fill(Qt::white);
    return image;
}

}  // namespace

// A font with its metrics for one resolution. `widths` is a cache filled from the const width(),
// hence mutable.
struct CanvasFont {
    QString name;
    double size = 0;
    int dots_per_meter = 0;
    QFont font;
    QFontMetricsF metrics;
    mutable QHash<QString, double> widths;

    double width(const QString& text) const
    {
        // Chart labels repeat; the bound keeps a long session's texts from piling up.
        constexpr qsizetype kWidthsMax = 1024;
        const auto found = widths.constFind(text);
        if (found != widths.constEnd())
            return *found;
        // At 1024 texts the whole cache is emptied, not just its oldest entry; later calls measure
        // again.
        if (widths.size() >= kWidthsMax)
            widths.clear();
        const double w = metrics.horizontalAdvance(text);
        widths.insert(text, w);
        return w;
    }
};

void install_font_substitutes()
{
    // The static makes the list run once per process, however many canvases are built. Qt uses a
    // substitute only where the named family is not installed.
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

// The image stays the caller's and must outlive the canvas; owned_ remains null.
CanvasSurface::CanvasSurface(QImage* target) : image_(target)
{
    install_font_substitutes();
}

CanvasSurface::~CanvasSurface()
{
    // For a canvas on a caller's image owned_ is null, and give_back refuses it.
    give_back(std::move(owned_));
}

void CanvasSurface::resize(int width, int height)
{
    // The old image goes back first, so a resize to the same size can pick it up again. A caller's
    // image is only replaced, never put among the spares.
    if (image_ == &owned_)
        give_back(std::move(owned_));
    *image_ = white_image(width, height);
}

QFont CanvasSurface::qfont() const
{
    QFont f(font_name_);
    // setPointSizeF needs a size above 0, so anything else becomes 8 points.
    f.setPointSizeF(font_size_ > 0 ? font_size_ : 8);
    return f;
}

const CanvasFont& CanvasSurface::canvas_font() const
{
    // One cache per thread needs no lock, even though width() writes to it. The entries are held
    // by pointer, so a returned reference stays valid when the vector grows.
    thread_local std::vector<std::unique_ptr<CanvasFont>> fonts;
    // The metrics follow the image's resolution, as a painter on it does.
    const int dots_per_meter = image_->dotsPerMeterY();
    for (const std::unique_ptr<CanvasFont>& f : fonts) {
        if (f->size == font_size_ && f->dots_per_meter == dots_per_meter && f->name == font_name_)
            return *f;
    }
    const QFont font = qfont();
    fonts.push_back(std::unique_ptr<CanvasFont>(
        new CanvasFont{font_name_, font_size_, dots_per_meter, font, QFontMetricsF(font, image_), {}}));
    return *fonts.back();
}

double CanvasSurface::text_width(const QString& s) const
{
    return canvas_font().width(s);
}

// The height belongs to the font, so the text makes no difference and an empty one is as high as
// any other.
double CanvasSurface::text_height(const QString&) const
{
    return canvas_font().metrics.height();
}

double CanvasSurface::average_char_width() const
{
    return canvas_font().metrics.averageCharWidth();
}

double CanvasSurface::line_height() const
{
    return canvas_font().metrics.height();
}

// y is the top of the text, but drawText takes the baseline, so the ascent is added: y = 10 with
// an ascent of 12 draws at 22.
void CanvasSurface::paint_text(QPainter& p, double x, double y, const QString& text) const
{
    const CanvasFont& f = canvas_font();
    p.setFont(f.font);
    p.setPen(color_);
    p.drawText(QPointF(x, y + f.metrics.ascent()), text);
}

// A pen of width 0 is cosmetic in Qt: one pixel wide under any scaling of the painter.
void CanvasSurface::paint_line(QPainter& p, double x1, double y1, double x2, double y2, QColor c)
{
    p.setPen(QPen(c, 0));
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void CanvasSurface::paint_box(QPainter& p, double x1, double y1, double x2, double y2, QColor c)
{
    p.setPen(QPen(c, 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(corner_rect(x1, y1, x2, y2));
}

// fillRect stops before its right and bottom edge: corners at x = 2 and 5 give 2 to 6 after the
// adjustment, which fills pixels 2, 3, 4 and 5.
void CanvasSurface::paint_filled_box(QPainter& p, double x1, double y1, double x2, double y2, QColor c)
{
    // Both corners are inside the filled box: it includes the last row and column of pixels.
    p.fillRect(corner_rect(x1, y1, x2, y2).adjusted(0, 0, 1, 1), c);
}

void CanvasSurface::draw_text(double x, double y, const QString& text)
{
    QPainter p(image_);
    paint_text(p, x, y, text);
}

void CanvasSurface::line(double x1, double y1, double x2, double y2, QColor c)
{
    QPainter p(image_);
    paint_line(p, x1, y1, x2, y2, c);
}

void CanvasSurface::box(double x1, double y1, double x2, double y2, QColor c)
{
    QPainter p(image_);
    paint_box(p, x1, y1, x2, y2, c);
}

void CanvasSurface::filled_box(double x1, double y1, double x2, double y2, QColor c)
{
    QPainter p(image_);
    paint_filled_box(p, x1, y1, x2, y2, c);
}

// Also takes the drawing position back to the top left corner, so text printed next starts there.
void CanvasSurface::clear(QColor background)
{
    image_->fill(background);
    move_to(0, 0);
}

}  // namespace taviro

#pragma once
// A report preview drawing recorded into banded QPictures and replayed by Qt: the reference a test
// compares the preview's own replay with, pixel for pixel.

#include "platform/twips_surface.h"

#include <QImage>
#include <QRectF>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPicture;

namespace taviro::test {

class PictureSurface : public TwipsSurface {
public:
    PictureSurface();
    ~PictureSurface() override;

    void line(double x1, double y1, double x2, double y2, QColor c) override;
    void box(double x1, double y1, double x2, double y2, QColor c) override;
    void filled_box(double x1, double y1, double x2, double y2, QColor c) override;
    void clear(QColor background = Qt::white) override;
    void set_size(double width, double height) override;
    void set_band_height(double twips) override;
    double width() const { return width_; }
    double height() const { return height_; }

    void play(QPainter& painter, const QRectF& twips_rect) const;

protected:
    void draw_text(double x, double y, const QString& text) override;

private:
    struct Band;
    QPainter& band_painter(double y);
    void close_recording() const;

    mutable std::vector<std::unique_ptr<Band>> bands_;
    double band_height_ = 975.0 * 16;
    double width_ = 0;
    double height_ = 0;
    QColor background_ = Qt::white;
};

// A preview drawing's part `twips_rect` painted as the preview's picture paints it: white, then the
// drawing at `pixels_per_twip`, on an image of `dpi` dots per inch (0: the image's default).
using PlayTwips = std::function<void(QPainter&, const QRectF&)>;
QImage render_twips(const PlayTwips& play, const QRectF& twips_rect, double pixels_per_twip = 96.0 / 1440,
                    int dpi = 0);

// Pixels that differ between two images (every pixel when their sizes differ), with the first one.
struct ImageDifference {
    qint64 pixels = 0;
    QPoint first{-1, -1};
};
ImageDifference image_difference(const QImage& a, const QImage& b);

}  // namespace taviro::test

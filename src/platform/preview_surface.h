#pragma once
// The report preview backend of the drawing surface: the drawing is recorded in twips into
// pictures, one per band of page height, and replayed for the visible part only.

#include "twips_surface.h"

#include <QRectF>
#include <memory>
#include <vector>

class QPainter;
class QPicture;

namespace taviro {

class PreviewSurface : public TwipsSurface {
public:
    PreviewSurface();
    ~PreviewSurface() override;

    void line(double x1, double y1, double x2, double y2, QColor c) override;
    void box(double x1, double y1, double x2, double y2, QColor c) override;
    void filled_box(double x1, double y1, double x2, double y2, QColor c) override;
    // Drops the drawing; the size stays until set_size.
    void clear(QColor background = Qt::white) override;

    // The picture's extent in twips; resizing keeps the drawing.
    void set_size(double width, double height) override;
    double width() const { return width_; }
    double height() const { return height_; }
    QColor background() const { return background_; }

    // Height in twips of the bands the recording is split into (a report's page height).
    void set_band_height(double twips) override;

    // Replays what lies in `twips_rect` onto `painter`, whose transform maps twips to its device.
    void play(QPainter& painter, const QRectF& twips_rect) const;
    // Number of drawing operations recorded since the last clear.
    int operation_count() const { return operations_; }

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
    int operations_ = 0;
};

}  // namespace taviro

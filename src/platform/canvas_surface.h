#pragma once
// A drawing surface painting into a QImage in pixels: the chart canvas.

#include "drawing_surface.h"

#include <QFont>
#include <QImage>

class QPainter;

namespace taviro {

struct CanvasFont;

class CanvasSurface : public DrawingSurface {
public:
    // Owns a white image of this size (96 dots per inch).
    CanvasSurface(int width, int height);
    // Paints into `target`, which must outlive the surface.
    explicit CanvasSurface(QImage* target);
    ~CanvasSurface() override;

    QImage& image() { return *image_; }
    const QImage& image() const { return *image_; }
    int width() const { return image_->width(); }
    int height() const { return image_->height(); }
    // A new white image of this size (owned image only; a given image is resized in place).
    void resize(int width, int height);

    // The font as Qt sees it: Times New Roman and Arial map to Liberation Serif and Sans.
    QFont qfont() const;

    void set_font_name(const QString& name) override { font_name_ = name; }
    QString font_name() const override { return font_name_; }
    void set_font_size(double points) override { font_size_ = points; }
    double font_size() const override { return font_size_; }
    void set_fore_color(QColor c) override { color_ = c; }
    QColor fore_color() const override { return color_; }

    double text_width(const QString& s) const override;
    double text_height(const QString& s) const override;

    void line(double x1, double y1, double x2, double y2, QColor c) override;
    void box(double x1, double y1, double x2, double y2, QColor c) override;
    void filled_box(double x1, double y1, double x2, double y2, QColor c) override;
    void clear(QColor background = Qt::white) override;

protected:
    void draw_text(double x, double y, const QString& text) override;
    double average_char_width() const override;
    double line_height() const override;

    // The drawings on a painter open on image(): a canvas that keeps one open uses these.
    void paint_text(QPainter& p, double x, double y, const QString& text) const;
    static void paint_line(QPainter& p, double x1, double y1, double x2, double y2, QColor c);
    static void paint_box(QPainter& p, double x1, double y1, double x2, double y2, QColor c);
    static void paint_filled_box(QPainter& p, double x1, double y1, double x2, double y2, QColor c);

private:
    // The font, its metrics and the widths of texts for the current name, size and resolution,
    // kept for the thread: every chart frame measures the same labels in the same font.
    const CanvasFont& canvas_font() const;

    QImage owned_;
    QImage* image_;
    QString font_name_ = QStringLiteral("Arial");
    double font_size_ = 8;
    QColor color_ = Qt::black;

};

// Maps the Windows font names the layouts use to fonts with the same metrics; done once.
void install_font_substitutes();

}  // namespace taviro

#pragma once
// A drawing surface for tests: logs every operation, with metrics that depend only on the font size.

#include "platform/drawing_surface.h"

#include <QStringList>
#include <vector>

namespace taviro {

struct DrawOp {
    enum class Kind { Text, Line, Box, FilledBox, Clear, NewPage, EndDocument };
    Kind kind = Kind::Text;
    // Text: top-left (x1, y1) and bottom-right (x1 + width, y1 + height). Lines and boxes: the corners.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    QColor color;
    QString text;
    QString font_name;
    double font_size = 0;
};

class RecordingSurface : public DrawingSurface {
public:
    // units_per_point: 20 for twips (paper, preview), 1 for pixels (a chart canvas).
    explicit RecordingSurface(double units_per_point = 20, double width = 0, double height = 0);

    // Every character is half the font size wide; a line is 1.15 times the font size high.
    double units_per_point() const { return units_per_point_; }
    double width() const { return width_; }
    double height() const { return height_; }
    void set_size(double width, double height) override { width_ = width; height_ = height; }

    // new_page throws SurfaceError when it would start page `page` (from 1); 0: never.
    void fail_at_page(int page) { fail_at_page_ = page; }
    int page_count() const { return page_; }

    const std::vector<DrawOp>& ops() const { return ops_; }
    void clear_ops() { ops_.clear(); }
    std::vector<DrawOp> ops_of(DrawOp::Kind kind) const;
    QStringList texts() const;                          // every text drawn, in order
    const DrawOp* find_text(const QString& part) const;  // first text containing part, or null
    int count(DrawOp::Kind kind) const;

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
    void new_page() override;
    void end_document() override;

protected:
    void draw_text(double x, double y, const QString& text) override;
    double average_char_width() const override;
    double line_height() const override;

private:
    void log(DrawOp::Kind kind, double x1, double y1, double x2, double y2, QColor c,
             const QString& text = {});

    double units_per_point_;
    double width_;
    double height_;
    QString font_name_ = QStringLiteral("Times New Roman");
    double font_size_ = 10;
    QColor color_ = Qt::black;
    int page_ = 1;
    int fail_at_page_ = 0;
    std::vector<DrawOp> ops_;
};

}  // namespace taviro

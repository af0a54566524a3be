#pragma once
// Font and colour state shared by the surfaces that draw in twips (printer and report preview).

#include "drawing_surface.h"
#include "twips_font.h"

#include <QFont>
#include <QFontMetricsF>

namespace taviro {

class TwipsSurface : public DrawingSurface {
public:
    void set_font_name(const QString& name) override;
    QString font_name() const override;
    void set_font_size(double points) override;
    double font_size() const override;
    void set_fore_color(QColor c) override;
    QColor fore_color() const override;

    double text_width(const QString& s) const override;
    double text_height(const QString& s) const override;

protected:
    // Times New Roman, 12 points, black.
    TwipsSurface();

    double average_char_width() const override;
    double line_height() const override;
    // Called after the font's name or size changed.
    virtual void font_changed() {}

    QFont font_;
    TwipsMetrics metrics_;
    QFontMetricsF font_metrics_{QFont()};
    double points_ = 12;
    QColor color_ = Qt::black;

private:
    void load_font(const QString& name);
};

}  // namespace taviro

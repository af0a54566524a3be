// Font and colour state of the twips surfaces.
#include "twips_surface.h"

namespace taviro {

// Holds the font and colour of a drawing surface and answers text measurements from metrics taken
// whenever the font is loaded. Both font setters call font_changed() after load_font(), so an
// override finds the new font and metrics in place.
TwipsSurface::TwipsSurface()
{
    load_font(QStringLiteral("Times New Roman"));
}

// Replaces all three members together, since widths come from font_metrics_ and heights from
// metrics_. It reads points_, so a new size must be stored first.
void TwipsSurface::load_font(const QString& name)
{
    font_ = twips_font(name, points_);
    metrics_ = twips_metrics(font_);
    font_metrics_ = QFontMetricsF(font_);
}

void TwipsSurface::set_font_name(const QString& name)
{
    load_font(name);
    font_changed();
}

QString TwipsSurface::font_name() const
{
    return font_.family();
}

void TwipsSurface::set_font_size(double points)
{
    points_ = points;
    load_font(font_.family());
    font_changed();
}

double TwipsSurface::font_size() const
{
    return points_;
}

void TwipsSurface::set_fore_color(QColor c)
{
    color_ = c;
}

QColor TwipsSurface::fore_color() const
{
    return color_;
}

double TwipsSurface::text_width(const QString& s) const
{
    return font_metrics_.horizontalAdvance(s);
}

double TwipsSurface::text_height(const QString&) const
{
    // The text is not looked at: one line's height, even for an empty string.
    return metrics_.height;
}

double TwipsSurface::average_char_width() const
{
    return metrics_.average_char_width;
}

double TwipsSurface::line_height() const
{
    return metrics_.height;
}

}  // namespace taviro

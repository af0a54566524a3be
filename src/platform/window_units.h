#pragma once
// Window layout values are twips (1440 per inch); widgets are placed in pixels. Every window
// converts through these, so one scale and one rounding rule hold everywhere: whole pixels and
// whole twips are the nearest, halves away from zero.

#include <QWidget>
#include <cmath>

namespace taviro {

inline constexpr double kTwipsPerInch = 1440.0;

// Pixels per twip at a logical resolution in dots per inch; a resolution of 0 or less counts as 96.
inline double pixels_per_twip(double dpi)
{
    return (dpi > 0 ? dpi : 96.0) / kTwipsPerInch;
}

// A widget's scale, taken from its X resolution for both directions.
inline double pixels_per_twip(const QWidget* w)
{
    return pixels_per_twip(double(w->logicalDpiX()));
}

inline int twips_to_px(const QWidget* w, double twips)
{
    return int(std::lround(twips * pixels_per_twip(w)));
}

// The least size of a window whose layout table holds down to `width` by `height` twips, in whole
// pixels rounded up: any smaller and a width or height in the table would be negative.
inline QSize least_layout_size(const QWidget* w, double width, double height)
{
    const double scale = pixels_per_twip(w);
    return {int(std::ceil(width * scale)), int(std::ceil(height * scale))};
}

// Unrounded, for layout arithmetic that converts back to pixels at the end.
inline double px_to_twips(const QWidget* w, double px)
{
    return px / pixels_per_twip(w);
}

// Whole twips, for values that are stored or shown.
inline int px_to_whole_twips(double px, double dpi)
{
    return int(std::lround(px / pixels_per_twip(dpi)));
}

inline int px_to_whole_twips(const QWidget* w, double px)
{
    return px_to_whole_twips(px, double(w->logicalDpiX()));
}

}  // namespace taviro

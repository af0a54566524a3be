#pragma once
// Window layout values are twips (1440 per inch); widgets are placed in pixels.

#include <QWidget>
#include <cmath>

namespace taviro {

inline int twips_to_px(const QWidget* w, double twips)
{
    return int(std::lround(twips * w->logicalDpiX() / 1440.0));
}

inline double px_to_twips(const QWidget* w, int px)
{
    return px * 1440.0 / w->logicalDpiX();
}

}  // namespace taviro

#pragma once
// What a result window's chart picture shows, pixel for pixel, for tests that compare two
// windows' drawings.

#include "chart/chart_picture.h"

#include <QImage>
#include <algorithm>

namespace taviro::test {

// The picture's canvas with every drawing it holds finished.
inline QImage shown_image(ChartPicture& picture)
{
    picture.refresh();
    return picture.canvas().image().copy();
}

// The two drawings over the part both canvases have (a canvas grows with its window and keeps
// white paper beyond its drawing).
inline bool same_drawing(const QImage& a, const QImage& b)
{
    const int w = std::min(a.width(), b.width());
    const int h = std::min(a.height(), b.height());
    return w > 0 && h > 0 && a.copy(0, 0, w, h) == b.copy(0, 0, w, h);
}

}  // namespace taviro::test

#pragma once
// What the open report preview window shows, compared pixel for pixel with the same report drawn
// into pictures (picture_surface.h).

#include "picture_surface.h"

#include "platform/window_units.h"
#include "report/frmReport.h"

#include <QPixmap>
#include <gtest/gtest.h>
#include <functional>

namespace taviro::test {

// `draw` draws the report the preview should show on the surface it is given.
inline ::testing::AssertionResult preview_shows(const std::function<void(DrawingSurface&)>& draw)
{
    frmReport* preview = report_preview_window();
    if (!preview)
        return ::testing::AssertionFailure() << "no preview window";
    PictureSurface reference;
    draw(reference);
    const QImage shown = preview->picReport->grab().toImage();
    const double scale = pixels_per_twip(preview->picReport);
    const QImage expected = render_twips([&](QPainter& p, const QRectF& r) { reference.play(p, r); },
                                         QRectF(0, 0, shown.width() / scale, shown.height() / scale), scale);
    if (expected.size() != shown.size())
        return ::testing::AssertionFailure() << "picture of " << shown.width() << "x" << shown.height()
                                             << " pixels, expected " << expected.width() << "x" << expected.height();
    const ImageDifference diff = image_difference(shown, expected);
    if (diff.pixels)
        return ::testing::AssertionFailure() << diff.pixels << " pixels differ, the first at " << diff.first.x()
                                             << "," << diff.first.y();
    QImage blank(shown.size(), QImage::Format_RGB32);
    blank.fill(Qt::white);
    if (image_difference(shown, blank).pixels == 0)
        return ::testing::AssertionFailure() << "nothing drawn";
    return ::testing::AssertionSuccess();
}

}  // namespace taviro::test

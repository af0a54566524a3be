// Saving the main window's geometry in twips.
#include "main_geometry.h"

#include <QSettings>
#include <QWidget>
#include <cmath>

namespace taviro {

TwipsGeometry geometry_in_twips(int left, int top, int width, int height, double dpi_x, double dpi_y)
{
    auto twips = [](int px, double dpi) { return std::lround(px * 1440.0 / (dpi > 0 ? dpi : 96.0)); };
    return {twips(left, dpi_x), twips(top, dpi_y), twips(width, dpi_x), twips(height, dpi_y)};
}

bool save_main_geometry(const QWidget& window)
{
    if (window.isMinimized())
        return false;
    // Left and top of the frame, size of the whole window as the operator sees it.
    const QRect frame = window.frameGeometry();
    const TwipsGeometry g = geometry_in_twips(frame.x(), frame.y(), frame.width(), frame.height(),
                                              window.logicalDpiX(), window.logicalDpiY());
    QSettings settings(QStringLiteral("Taviro"), QStringLiteral("Taviro UV-Vis"));
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(QStringLiteral("MainLeft"), QString::number(g.left));
    settings.setValue(QStringLiteral("MainTop"), QString::number(g.top));
    settings.setValue(QStringLiteral("MainWidth"), QString::number(g.width));
    settings.setValue(QStringLiteral("MainHeight"), QString::number(g.height));
    settings.endGroup();
    settings.sync();
    return true;
}

}  // namespace taviro

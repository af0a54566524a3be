// Saving the main window's geometry in twips.
#include "main_geometry.h"

#include "platform/window_units.h"

#include <QSettings>
#include <QWidget>

namespace taviro {

TwipsGeometry geometry_in_twips(int left, int top, int width, int height, double dpi_x, double dpi_y)
{
    return {px_to_whole_twips(left, dpi_x), px_to_whole_twips(top, dpi_y), px_to_whole_twips(width, dpi_x),
            px_to_whole_twips(height, dpi_y)};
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

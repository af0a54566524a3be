#pragma once
// Icons of the toolbar buttons and of status panels 3 and 5, drawn by hand into pixmaps.

#include <QString>

class QPixmap;

namespace taviro {

// The icon of the toolbar button with this key ("Setup", "Zero", ... "Print"); size in pixels.
QPixmap toolbar_icon(const QString& key, int size = 24);
// Status panel 3 (go to a wavelength) and panel 5 (the serial port).
QPixmap wavelength_panel_icon(int size = 16);
QPixmap port_panel_icon(int size = 16);
// The splash picture: white where the screen should show through.
QPixmap splash_picture();

}  // namespace taviro

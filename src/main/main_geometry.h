#pragma once
// The main window's position and size, written to the user's settings store when it closes.

class QWidget;

namespace taviro {

struct TwipsGeometry {
    long left = 0, top = 0, width = 0, height = 0;
};

// Pixels to twips: px * 1440 / logical dpi, per direction.
TwipsGeometry geometry_in_twips(int left, int top, int width, int height, double dpi_x, double dpi_y);

// Writes MainLeft, MainTop, MainWidth, MainHeight (twips, as decimal text) to group "Settings"
// of the settings store, unless the window is minimised. Returns whether it wrote them.
bool save_main_geometry(const QWidget& window);

}  // namespace taviro

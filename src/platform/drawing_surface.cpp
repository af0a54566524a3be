// The print line shared by every drawing surface: items, ";" and "," zones, end of line.
#include "drawing_surface.h"

#include <cmath>

namespace taviro {

QRectF corner_rect(double x1, double y1, double x2, double y2)
{
    return QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
}

void DrawingSurface::print_line(const std::vector<PrintItem>& items)
{
    if (items.empty()) {
        cur_x_ = 0;
        cur_y_ += line_height();
        return;
    }
    for (const PrintItem& item : items) {
        if (!item.text.isEmpty()) {
            draw_text(cur_x_, cur_y_, item.text);
            // The end of a line sends x back to 0, so the item's width is not needed there.
            if (item.sep != PrintSep::EndLine)
                cur_x_ += text_width(item.text);
        }
        switch (item.sep) {
        case PrintSep::Adjacent:
            break;
        case PrintSep::NextZone: {
            const double zone = 14 * average_char_width();
            if (zone > 0)
                cur_x_ = (std::floor(cur_x_ / zone + 1e-9) + 1) * zone;
            break;
        }
        case PrintSep::EndLine:
            cur_x_ = 0;
            cur_y_ += line_height();
            break;
        }
    }
}

}  // namespace taviro

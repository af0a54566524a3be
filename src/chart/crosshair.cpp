// The cross-hair of a chart picture with its read-out, and the rubber band that zooms.

#include "crosshair.h"

#include "chart_display.h"
#include "chart_picture.h"

#include "core/format.h"
#include "core/zoom_box_state.h"

#include <QLabel>
#include <algorithm>

namespace taviro {

void place_crosshair(ChartPicture& pic, bool visible, bool pane)
{
    // Each control is replaced whole, so an earlier move is undone even when the lines are hidden.
    // Nothing is repainted here; the caller refreshes the picture.
    auto& t = pic.linTrack;
    t[0] = {visible, QLine(200, 20, 200, 301), Qt::white};
    t[1] = {visible, QLine(60, 160, 341, 160), Qt::white};
    t[2] = {pane && visible, QLine(200, 350, 200, 491), Qt::white};
}

void move_crosshair(ChartPicture& pic, double x, int row, bool pane)
{
    auto& t = pic.linTrack;
    const int xi = round_to_long(x);
    // Only the coordinate that follows the mouse changes. The lines' ends come from
    // place_crosshair, which must therefore have run before.
    t[0].line = QLine(xi, t[0].line.y1(), xi, t[0].line.y2());
    t[2].line = QLine(xi, t[2].line.y1(), xi, t[2].line.y2());
    t[2].visible = pane;
    t[1].line = QLine(t[1].line.x1(), row, t[1].line.x2(), row);
}

void set_crosshair_visible(ChartPicture& pic, bool visible)
{
    pic.linTrack[0].visible = visible;
    pic.linTrack[1].visible = visible;
}

QString readout_text(const ReadoutFormat& format, int16_t mode, double x, std::optional<double> value)
{
    if (mode != 0 && mode != 1)
        return {};
    return format.x_name + format_number(x, format.x_format) + format.value_name
           + format_or_blank(value, mode == 0 ? format.abs_format : format.percent_format);
}

void start_zoom_band(ChartPicture& pic, ZoomBoxState& box, double x, double y)
{
    pic.shpZoom = QRect(round_to_long(x), round_to_long(y), 5, 5);
    pic.shpZoom_visible = true;
    set_crosshair_visible(pic, false);
    // The first corner is kept rounded; drag_zoom_band and end_zoom_band measure from it.
    box.zoom_x1 = static_cast<int16_t>(round_to_long(x));
    box.zoom_y1 = static_cast<int16_t>(round_to_long(y));
}

bool drag_zoom_band(ChartPicture& pic, const ZoomBoxState& box, double x, double y)
{
    // With the corner at column 100, x must reach 105. Short of that in either direction the band
    // keeps its last shape.
    if (x < box.zoom_x1 + 5 || y < box.zoom_y1 + 5)
        return false;
    // The 1 takes in the pointer's own column and row: from 100 to 150 the band is 51 wide.
    pic.shpZoom = QRect(box.zoom_x1, box.zoom_y1, round_to_long(x - box.zoom_x1 + 1),
                        round_to_long(y - box.zoom_y1 + 1));
    return true;
}

void end_zoom_band(ChartPicture& pic, ZoomBoxState& box, double x, double y)
{
    pic.shpZoom_visible = false;
    box.zoom_x2 = static_cast<int16_t>(round_to_long(x));
    box.zoom_y2 = static_cast<int16_t>(round_to_long(y));
    // From a corner at 100, a release at 102 or at 40 both give 105, so the box is never reversed
    // or empty.
    if (box.zoom_x2 - box.zoom_x1 < 5)
        box.zoom_x2 = static_cast<int16_t>(box.zoom_x1 + 5);
    if (box.zoom_y2 - box.zoom_y1 < 5)
        box.zoom_y2 = static_cast<int16_t>(box.zoom_y1 + 5);
}

bool inside_plot(QPointF pos)
{
    return pos.x() >= kPlotLeft && pos.x() <= kPlotRight && pos.y() >= kPlotTop && pos.y() <= kPlotBottom;
}

void finish_zoom_band(ChartPicture& pic, ZoomBoxState& box, QPointF pos, QLabel& band_readout,
                      const std::function<void()>& redraw)
{
    // A release outside the plot still counts: (500, 10) is taken as (340, 20).
    const double x = std::clamp(pos.x(), double(kPlotLeft), double(kPlotRight));
    const double y = std::clamp(pos.y(), double(kPlotTop), double(kPlotBottom));
    band_readout.clear();
    // The box must have its second corner before `redraw` uses it. The cross-hair comes back after
    // the drawing, and the refresh shows both changes together.
    end_zoom_band(pic, box, x, y);
    redraw();
    set_crosshair_visible(pic, true);
    pic.refresh();
}

}  // namespace taviro

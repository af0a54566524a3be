// Widget-free arithmetic of a chart over wavelength or time.

#include "chart_display.h"

#include "core/format.h"
#include "core/zoom_box_state.h"

#include <algorithm>

namespace taviro {

// Converts between plot pixels and data values by plain proportion, with no state of its own. 281
// columns lie 280 steps apart, so the scale divides by 280, not 281. zoom_box_range turns a box's
// corners into ranges, while auto_value_range takes its range from the curve's own values.
QColor segment_color(int y1, int y2, QColor curve)
{
    if (y1 == kPlotTop && y2 == kPlotTop)
        return Qt::black;
    if (y1 == kPlotBottom && y2 == kPlotBottom)
        return Qt::white;
    return curve;
}

int column_at_x(double x)
{
    // x = 200 gives column 140; a mouse beyond either side of the plot gets the nearest edge
    // column.
    return std::clamp<int>(round_to_long(x - kPlotLeft), 0, kLastColumn);
}

double value_at_y(double y, double high, double low)
{
    // Rows grow downwards, so the distance is taken from the bottom: y = 160 over 0 to 3 gives 140
    // * 3 / 280 = 1.5.
    return (kPlotBottom - y) * (high - low) / 280 + low;
}

void reset_zoom_box(ZoomBoxState& box)
{
    box.zoom_x1 = kPlotLeft;
    box.zoom_y1 = kPlotTop;
    box.zoom_x2 = kPlotRight;
    box.zoom_y2 = kPlotBottom;
}

double min_value_span(int16_t mode)
{
    return mode == 1 ? 0.01 : 0.001;
}

ChartRange zoom_box_range(const ZoomBoxState& box, const ChartRange& shown)
{
    const double ys = (shown.high - shown.low) / 280;
    const double xs = (shown.x_stop - shown.x_start) / 280.0;
    ChartRange r;
    r.high = (kPlotBottom - box.zoom_y1) * ys + shown.low;
    r.low = (kPlotBottom - box.zoom_y2) * ys + shown.low;
    r.x_start = (box.zoom_x1 - kPlotLeft) * xs + shown.x_start;
    r.x_stop = (box.zoom_x2 - kPlotLeft) * xs + shown.x_start;
    return r;
}

double zoomed_low(int16_t mode, double high, double low)
{
    const double span = min_value_span(mode);
    return high - low < span ? high - span : low;
}

ValueRange auto_value_range(std::span<const double> curve, int16_t mode)
{
    const auto values = curve.first(std::min<size_t>(curve.size(), kChartColumns));
    // The curve must hold at least one value, as both iterators are dereferenced.
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    double max = *hi;
    double min = *lo;
    if (mode == 0 || mode == 1) {
        const double span = min_value_span(mode);
        // A flat ABS curve at 0.5 opens to 0.4995 and 0.5005 before the margins are added.
        if (max - min < span) {
            max += span / 2;
            min -= span / 2;
        }
    }
    return {max + (max - min) / 100, min - (max - min) / 100};
}

}  // namespace taviro

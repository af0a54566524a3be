#pragma once
// Widget-free arithmetic of a chart over wavelength or time: the plot area, chart x and y to
// column and value, the colour of a clipped segment, and the value ranges of the automatic zoom
// and of the rubber band.

#include <QColor>
#include <array>
#include <cstdint>
#include <span>

namespace taviro {

struct ZoomBoxState;

// Chart geometry in chart units (pixels): plot area columns 60..340, rows 20..300.
inline constexpr int kPlotLeft = 60;
inline constexpr int kPlotRight = 340;
inline constexpr int kPlotTop = 20;
inline constexpr int kPlotBottom = 300;
inline constexpr int kChartColumns = 281;
inline constexpr int kLastColumn = kChartColumns - 1;

// Colour of a segment between rows y1 and y2: black along the top edge, white along the bottom.
QColor segment_color(int y1, int y2, QColor curve);

// Chart column (0..280) of the mouse's x.
int column_at_x(double x);
// The value at chart row y over the displayed value range.
double value_at_y(double y, double high, double low);

// The zoom box back to the whole plot area (60, 20, 340, 300).
void reset_zoom_box(ZoomBoxState& box);

// The least value span a zoom keeps: 0.01 for %T (mode 1), 0.001 otherwise.
double min_value_span(int16_t mode);

// A chart's shown ranges: x from start to stop over columns 0..280, values from high (row 20)
// to low (row 300).
struct ChartRange {
    double x_start = 0;
    double x_stop = 0;
    double high = 0;
    double low = 0;
};

// The ranges under the zoom box (first corner top left, second bottom right) over the shown
// ranges, before any rounding or least span. `shown.high` must lie above `shown.low`.
ChartRange zoom_box_range(const ZoomBoxState& box, const ChartRange& shown);
// The low of a zoomed value range: high - the mode's least span where the two lie closer.
double zoomed_low(int16_t mode, double high, double low);

// The automatic value range of the first 281 values of a column curve: its extremes, opened to
// the least span of mode 0 (ABS) or 1 (%T), with 1 % margins.
struct ValueRange {
    double high = 0;
    double low = 0;
};
ValueRange auto_value_range(std::span<const double> curve, int16_t mode);

}  // namespace taviro

#pragma once
// The cross-hair of a chart picture with its read-out, and the rubber band that zooms. Positions
// are in chart units; the plot area is columns 60..340, rows 20..300.

#include <QPointF>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class QLabel;

namespace taviro {

class ChartPicture;
struct ZoomBoxState;

// The cross-hair lines at the plot's centre (x 200, row 160), shown or hidden; the line over a
// pane below the chart (rows 350..491) shows only with `pane`.
void place_crosshair(ChartPicture& pic, bool visible, bool pane);
// The cross-hair moved to chart x and to `row`, the row of the value read there; the pane's
// line follows x and shows while `pane`.
void move_crosshair(ChartPicture& pic, double x, int row, bool pane);
// The chart's two cross-hair lines shown or hidden (hidden while a run draws or a band is drawn).
void set_crosshair_visible(ChartPicture& pic, bool visible);

// A read-out as the labels above a chart show it: x name, x, value name, value. The value takes
// abs_format in measure mode 0 and percent_format in mode 1; another mode shows no read-out
// (empty text). Where there is no value (past the end of a curve cut short) its place stays
// empty.
struct ReadoutFormat {
    QString x_name;          // "WL= ", "X1="
    QString x_format;        // "###0.00nm  "
    QString value_name;      // "Data= ", "Y1="
    QString abs_format;      // "#0.0000"
    QString percent_format;  // "##0.000"
};
QString readout_text(const ReadoutFormat& format, int16_t mode, double x, std::optional<double> value);

// The rubber band. The left button went down at (x, y), already inside the plot: a 5-unit band
// starts there, the cross-hair hides, and the box's first corner is set.
void start_zoom_band(ChartPicture& pic, ZoomBoxState& box, double x, double y);
// The mouse moved to (x, y) with the band showing: it follows only to the right and downwards
// (true when it followed).
bool drag_zoom_band(ChartPicture& pic, const ZoomBoxState& box, double x, double y);
// The left button came up at (x, y): the band hides and the box's second corner is set; a drag
// to the left or upwards becomes a band 5 units wide or high.
void end_zoom_band(ChartPicture& pic, ZoomBoxState& box, double x, double y);

// True when `pos` lies in the plot area (columns 60..340, rows 20..300), where the mouse reads.
bool inside_plot(QPointF pos);
// A left button came up at `pos` over a chart with a band: `band_readout` clears, the band ends at
// `pos` held inside the plot, `redraw` draws the view the box now gives, and the cross-hair shows.
void finish_zoom_band(ChartPicture& pic, ZoomBoxState& box, QPointF pos, QLabel& band_readout,
                      const std::function<void()>& redraw);

}  // namespace taviro

#pragma once
// Widget-free arithmetic of the fixed-span chart: the shown ranges (init, auto zoom, rubber band),
// the resampling walk of a stored curve onto the 281 chart columns (the screen redraw and the
// report both walk through here), the read-out and list texts, the 5-point smoothing.

#include "chart/peak_search.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace taviro {

class DrawingSurface;
struct SharedState;
struct TimescanState;

using SpanCurve = std::array<double, 281>;

// The shown ranges from the parameters, the zoom box back to the whole plot.
void init_timescan_display(TimescanState& t);
// The value range fitted to the active curve over the shown time range (1 % margins).
void timescan_zoom_auto(TimescanState& t);
// The stored rubber band applied to the shown ranges; a band under 1 s changes nothing.
void timescan_zoom_cursor(TimescanState& t);

// The walk of stored curve `curve` over the shown time range: put(column, value) for columns 0 to
// 280 in order, each column once, by straight lines between the stored points. The walk of a whole
// curve goes on until column 280 is filled; an interval that starts at point 280 holds that
// point's value. A curve cut short ends at the column of its last measured point.
// Sets display_span.
void walk_span_curve(TimescanState& t, int curve, const std::function<void(int column, double value)>& put);

// Every stored curve of state 1 or 2 walked over the shown range, in curve order:
// segment(curve, column, value at column - 1, value at column) for each column from 1 on. Leaves
// work_curve holding the active curve by column (zero where no active curve filled it) and
// work_columns the columns it filled.
void walk_shown_curves(TimescanState& t, const std::function<void(int curve, int column, double from, double to)>& segment);

// The redraw's curves: every stored curve of state 1 or 2 drawn on `pic` over the shown ranges
// (one segment per column, black on the top edge, white on the bottom), and work_curve left
// holding the active curve by column (zero where no active curve filled it).
void draw_span_curves(SharedState& state, DrawingSurface& pic);

// The live segment of point `point` of the running curve, scaled to the parameter range.
void draw_span_point(SharedState& state, DrawingSurface& pic, int point);

// Time at chart x; chart x of a typed time (nullopt outside the shown range).
double span_time_at_x(const TimescanState& t, double x);
std::optional<int> span_x_of_time(const TimescanState& t, double time);
// Value at chart row y over the shown value range.
double span_value_at_y(const TimescanState& t, double y);
// The active curve's value at a chart column as work_curve holds it; none past the end of a curve
// cut short. Without an active curve the cross-hair rides on 0.
std::optional<double> span_value_at_column(const TimescanState& t, int column);

// Read-outs: the cross-hair ("Time= ", mouse), the band's corners ("X1=", "X2="), a typed time.
// The cross-hair's value is blank where the column holds none.
QString span_cursor_text(const TimescanState& t, double time, std::optional<double> value);
QString span_band_text(const TimescanState& t, bool first_corner, double time, double value);
QString span_typed_text(const TimescanState& t, double time, double value);
// List cells of a tracked point: mouse-picked (two decimals of seconds) or typed (one).
QString span_track_time_text(double time, bool typed);
QString span_track_value_text(int16_t measure_mode, double value, bool typed);

// The peak and valley search over the columns of work_curve that hold the active curve, for the
// shown range (threshold 0.003 ABS, 0.3 %T).
MarkSearch span_mark_search(TimescanState& t);

// One pass of 5-point quadratic smoothing over the first `points` points (a whole curve: all
// 281), the ends by their own weights; points beyond them stay as they are.
SpanCurve smooth5(const SpanCurve& y, int points = 281);

}  // namespace taviro

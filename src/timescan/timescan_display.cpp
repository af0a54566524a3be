// Widget-free arithmetic of the fixed-span chart.

#include "timescan_display.h"

#include "chart/chart_display.h"
#include "chart/crosshair.h"
#include "core/format.h"
#include "core/palette_scaling.h"
#include "core/shared_state.h"
#include "platform/drawing_surface.h"

#include <algorithm>
#include <cmath>

namespace taviro {
namespace {

// Maps the 281 samples of a fixed-span curve onto chart columns, and chart positions back to times
// and values. The init and zoom functions set the shown window; walk_shown_curves then spreads
// each shown curve over the columns and leaves the active one (state 2) in work_curve. Cursor
// readouts and the mark search rely on that array and on display_span, so the curves must be
// walked again after a zoom before either is used.
double least_span(int16_t mode)
{
    return mode == 1 ? 0.01 : 0.001;
}

// The cursor formats carry one more decimal than the typed ones below, for time and for both kinds
// of value.
const ReadoutFormat kCursor{QStringLiteral("Time= "), QStringLiteral("###0.00sec  "), QStringLiteral("Data= "),
                            QStringLiteral("#0.0000"), QStringLiteral("##0.000")};
const ReadoutFormat kTyped{QStringLiteral("Time= "), QStringLiteral("###0.0sec  "), QStringLiteral("Data= "),
                           QStringLiteral("#0.000"), QStringLiteral("##0.00")};

}  // namespace

void init_timescan_display(TimescanState& t)
{
    // The window opens on the whole run and the parameter limits. display_span is set along with
    // its two ends because the time conversions read it directly.
    t.display_start = t.time_start;
    t.display_stop = t.span_time;
    t.display_high = t.high_value;
    t.display_low = t.low_value;
    t.display_span = t.span_time - t.time_start;
    reset_zoom_box(t);
}

void timescan_zoom_auto(TimescanState& t)
{
    // active_curve counts from 0 while the curve arrays are used from index 1, so a value of 0
    // means curve 1.
    const int c = t.active_curve + 1;
    if (c < 1 || c > 20)
        return;
    const double run = t.span_time - t.time_start;
    if (run <= 0)
        return;
    const auto& y = t.curve_data[size_t(c)];
    const int points = measured_points(t, c);
    if (points == 0)
        return;
    // Seeds high and low with a measured sample at or just left of the window's start, so both are
    // valid even if no sample falls inside. With a 280 s run starting at 0 and a window from 10.5
    // s, that is sample 10.
    const int i0 = std::clamp(int(std::trunc(t.display_start * 280 / run)), 0, points - 1);
    double hi = y[size_t(i0)];
    double lo = hi;
    for (int p = 0; p < points; ++p) {
        const double time = p * run / 280;
        if (time < t.display_start || time > t.display_stop)
            continue;
        hi = std::max(hi, y[size_t(p)]);
        lo = std::min(lo, y[size_t(p)]);
    }
    const double least = least_span(t.measure_mode);
    // A flat curve would give equal limits and no scale. At a constant 0.5 ABS this gives
    // 0.4995..0.5005, and the margin below widens it to 0.49949..0.50051.
    if (hi - lo < least) {
        hi += least / 2;
        lo -= least / 2;
    }
    const double margin = (hi - lo) / 100;
    t.display_high = hi + margin;
    t.display_low = lo - margin;
}

void timescan_zoom_cursor(TimescanState& t)
{
    // Written as a negation so that NaN limits are turned away as well.
    if (!(t.display_high > t.display_low))
        return;
    // Value per pixel: y 300 is the low limit and y 20 the high one. Pixels grow downwards, so
    // zoom_y1, the upper corner, gives the new high value.
    const double u = (t.display_high - t.display_low) / 280;
    const double high = (300 - t.zoom_y1) * u + t.display_low;
    const double low = (300 - t.zoom_y2) * u + t.display_low;
    const double w = (t.display_stop - t.display_start) / 280;
    const double t1 = (t.zoom_x1 - 60) * w + t.display_start;
    const double t2 = (t.zoom_x2 - 60) * w + t.display_start;
    // Refuses windows under 1 s, and corners in reverse order. The results are still locals here,
    // so the old window stays whole.
    if (t2 - t1 < 1)
        return;
    t.display_start = t1;
    t.display_stop = t2;
    t.display_high = high;
    // A box that is too flat keeps its top and gets the least height below it.
    t.display_low = high - low < least_span(t.measure_mode) ? high - least_span(t.measure_mode) : low;
}

// Calls put for rising columns from 0, each at most once, until the chart is full or the measured
// points run out. Callers depend on that order to join a column to the one before it. Also
// refreshes display_span, even when nothing is walked.
void walk_span_curve(TimescanState& t, int curve, const std::function<void(int, double)>& put)
{
    t.display_span = t.display_stop - t.display_start;
    const double run = t.span_time - t.time_start;
    if (curve < 1 || curve > 20 || run <= 0 || t.display_span <= 0)
        return;
    const auto& y = t.curve_data[size_t(curve)];
    // A curve cut short ends at its last measured point: nothing is walked beyond it.
    const int last = measured_points(t, curve) - 1;
    // n is the number of sample intervals shown and s the columns each one fills. For a 280 s run
    // from 0 with the window 70..140 s, n = 70, s = 4 and i0 = 70: sample 70 starts at column 0
    // and sample 71 at column 4, with straight-line values between.
    const double n = t.display_span / run * 280;
    const double s = 280 / n;
    const int i0 = round_to_long(t.display_start / run * 280);
    int next = 0;  // the first column not yet filled
    for (int j = 0; next <= kLastColumn; ++j) {
        // Past the last point of a whole curve the columns hold its value.
        const int a = std::min(i0 + j, 280);
        if (a < 0 || a > last)
            break;
        const double ya = y[size_t(a)];
        const double yb = a < last ? y[size_t(a + 1)] : ya;
        const double slope = (yb - ya) / s;
        const int k0 = round_to_long(s * j);
        // The last point of a cut-short curve has no successor to lead to, so it gets a single
        // column. In the example above, a curve ending at sample 100 stops at column 4 * 30 = 120.
        const int k1 = a < last || last == 280 ? round_to_long(s * (j + 1)) - 1 : k0;
        // Starting at next keeps a column already filled from being passed on twice when rounding
        // makes ranges meet.
        for (int k = std::max(k0, next); k <= std::min(k1, kLastColumn); ++k) {
            put(k, ya + (k - k0) * slope);
            next = k + 1;
        }
        if (k0 > kLastColumn || (a == last && last < 280))
            break;
    }
}

void walk_shown_curves(TimescanState& t, const std::function<void(int, int, double, double)>& segment)
{
    // Set here too, so that the span is current even when no curve is shown.
    t.display_span = t.display_stop - t.display_start;
    std::array<double, 282> active{};
    int active_columns = 0;
    for (int c = 1; c <= std::min<int>(t.curve_count, 20); ++c) {
        const int16_t st = t.curve_state[size_t(c)];
        if (st != 1 && st != 2)
            continue;
        walk_span_curve(t, c, [&](int k, double v) {
            // During the walk work_curve is scratch space: it holds this curve's previous column,
            // which the segment below starts from.
            t.work_curve[size_t(k)] = v;
            if (st == 2) {
                // Kept aside because curves walked later overwrite work_curve.
                active[size_t(k)] = v;
                active_columns = std::max(active_columns, k + 1);
            }
            if (k > 0)
                segment(c, k, t.work_curve[size_t(k - 1)], v);
        });
    }
    // Puts the active curve back for the readouts. Without one, the columns become 0 and
    // work_columns is 0.
    std::copy_n(active.begin(), kChartColumns, t.work_curve.begin());
    t.work_columns = int16_t(active_columns);
}

void draw_span_curves(SharedState& state, DrawingSurface& pic)
{
    TimescanState& t = state.timescan_state;
    walk_shown_curves(t, [&](int c, int k, double from, double to) {
        const int y0 = GetPixelY(state, from, t.display_high, t.display_low);
        const int y1 = GetPixelY(state, to, t.display_high, t.display_low);
        // Column 0 lies at x 60, so the segment from column k - 1 to k runs from k + 59 to k + 60.
        // The colours count from 0, the curves from 1.
        pic.line(k + 59, y0, k + 60, y1, segment_color(y0, y1, color_from_rgb(state.curve_colors[size_t(c - 1)])));
    });
}

void draw_span_point(SharedState& state, DrawingSurface& pic, int point)
{
    TimescanState& t = state.timescan_state;
    const int c = t.curve_count;
    if (point <= 0 || point > 280 || c < 1 || c > 20)
        return;
    const auto& y = t.curve_data[size_t(c)];
    // Scales by the parameter limits, not the zoomed window, and uses the point number as the
    // column: a live point is placed as on an unzoomed chart.
    const int y0 = GetPixelY(state, y[size_t(point - 1)], t.high_value, t.low_value);
    const int y1 = GetPixelY(state, y[size_t(point)], t.high_value, t.low_value);
    pic.line(point + 59, y0, point + 60, y1, segment_color(y0, y1, color_from_rgb(state.curve_colors[size_t(c - 1)])));
}

double span_time_at_x(const TimescanState& t, double x)
{
    return t.display_start + (x - 60) * t.display_span / 280;
}

std::optional<int> span_x_of_time(const TimescanState& t, double time)
{
    if (time < t.display_start || time > t.display_stop || t.display_span <= 0)
        return std::nullopt;
    // Inverse of span_time_at_x, rounded to a pixel. In a window of 0..70 s, 35 s gives 35 / 0.25
    // + 60 = 200.
    return std::clamp(round_to_long((time - t.display_start) / (t.display_span / 280) + 60), kPlotLeft, kPlotRight);
}

double span_value_at_y(const TimescanState& t, double y)
{
    return value_at_y(y, t.display_high, t.display_low);
}

std::optional<double> span_value_at_column(const TimescanState& t, int column)
{
    const int curves = std::min<int>(t.curve_count, 20);
    // Entry 0 is skipped as curves count from 1, and the max keeps a negative curve_count from
    // ending the range before it begins.
    const bool active = std::any_of(t.curve_state.begin() + 1, t.curve_state.begin() + 1 + std::max(curves, 0),
                                    [](int16_t st) { return st == 2; });
    // Without an active curve each chart column reads 0; with one, columns past its last measured
    // point give no value.
    if (!active)
        return column >= 0 && column < kChartColumns ? std::optional<double>(0.0) : std::nullopt;
    if (column < 0 || column >= std::min<int>(t.work_columns, kChartColumns))
        return std::nullopt;
    return t.work_curve[size_t(column)];
}

QString span_cursor_text(const TimescanState& t, double time, std::optional<double> value)
{
    return readout_text(kCursor, t.measure_mode, time, value);
}

QString span_band_text(const TimescanState& t, bool first_corner, double time, double value)
{
    ReadoutFormat f = kCursor;
    f.x_name = first_corner ? QStringLiteral("X1=") : QStringLiteral("X2=");
    f.value_name = first_corner ? QStringLiteral("Y1=") : QStringLiteral("Y2=");
    return readout_text(f, t.measure_mode, time, value);
}

QString span_typed_text(const TimescanState& t, double time, double value)
{
    return readout_text(kTyped, t.measure_mode, time, value);
}

QString span_track_time_text(double time, bool typed)
{
    return format_number(time, typed ? QStringLiteral("###0.0sec") : QStringLiteral("###0.00sec"));
}

QString span_track_value_text(int16_t measure_mode, double value, bool typed)
{
    if (measure_mode == 0)
        return format_number(value, typed ? QStringLiteral("#0.000") : QStringLiteral("#0.0000")) + "A";
    if (measure_mode == 1)
        return format_number(value, typed ? QStringLiteral("##0.00") : QStringLiteral("##0.000")) + "%T";
    return {};
}

MarkSearch span_mark_search(TimescanState& t)
{
    MarkSearch m;
    // This is a view of work_curve, not a copy, so walking the curves again changes what the
    // search sees, and `t` must outlive the result.
    m.curve = std::span<const double>(t.work_curve.data(), size_t(std::clamp<int>(t.work_columns, 0, kChartColumns)));
    m.threshold = t.measure_mode == 1 ? 0.3 : 0.003;
    m.half_window = 2;
    m.display_high = t.display_high;
    m.display_low = t.display_low;
    m.x_text = [&t](int column) {
        // Asking for a mark's time text also moves the record's point_time to that mark.
        t.point_time = column * t.display_span / 280 + t.display_start;
        return format_number(t.point_time, QStringLiteral("###0.0sec"));
    };
    // Copied, so the value texts keep the mode in force when the search was set up, while x_text
    // follows the live record.
    const int16_t mode = t.measure_mode;
    m.value_text = [mode](double v) {
        if (mode == 0)
            return format_number(v, QStringLiteral("#0.000")) + "A";
        if (mode == 1)
            return format_number(v, QStringLiteral("#0.00")) + "%T";
        return QString();
    };
    return m;
}

SpanCurve smooth5(const SpanCurve& y, int points)
{
    const int n = std::clamp(points, 0, 281);
    // Fewer than five points have no window: the curve stays as it is.
    if (n < 5)
        return y;
    SpanCurve s = y;
    const int e = n - 1;
    // Reads from y and writes to s, so smoothed values never feed their neighbours. The weights
    // add up to 35, which leaves a constant curve unchanged; a lone spike of 35 among zeros drops
    // to 17.
    for (int i = 2; i <= e - 2; ++i)
        s[i] = (-3 * y[i - 2] + 12 * y[i - 1] + 17 * y[i] + 12 * y[i + 1] - 3 * y[i + 2]) / 35;
    // The two points at each end lack a full window around them, so they use one-sided weights
    // over the nearest five samples, again adding up to their divisors. Samples from n on stay as
    // copied.
    s[0] = (69 * y[0] + 4 * y[1] - 6 * y[2] + 4 * y[3] - y[4]) / 70;
    s[1] = (2 * y[0] + 27 * y[1] + 12 * y[2] - 8 * y[3] + 2 * y[4]) / 35;
    s[e - 1] = (2 * y[e - 4] - 8 * y[e - 3] + 12 * y[e - 2] + 27 * y[e - 1] + 2 * y[e]) / 35;
    s[e] = (-y[e - 4] + 4 * y[e - 3] - 6 * y[e - 2] + 4 * y[e - 1] + 69 * y[e]) / 70;
    return s;
}

}  // namespace taviro

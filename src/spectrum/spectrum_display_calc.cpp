// Widget-free computations of the spectrum chart over whole nm: display range, column mapping,
// zooms, curve drawing onto a surface, read-out and list texts.

#include "spectrum_display_calc.h"

#include "scan_calc.h"

#include "chart/crosshair.h"

#include "core/format.h"
#include "core/palette_scaling.h"
#include "core/shared_state.h"
#include "platform/drawing_surface.h"

#include <algorithm>

namespace taviro {
namespace {

// A curve value at wavelength `nm`; a wavelength off the 320..1110 nm grid reads 0.
double grid_value(const SharedState& state, int curve, int nm)
{
    const int col = nm - kGridFirstNm;
    if (curve < 0 || curve > 20 || col < 0 || col >= kGridPoints)
        return 0;
    return state.spectra[curve][col];
}

// The segment that ends at chart column c (from column c - 1).
void segment(SharedState& state, DrawingSurface& pic, int c, QColor color)
{
    // Reads columns c - 1 and c from plot_curve, so c must be at least 1 and both values must be
    // stored before the call.
    const SpectrumState& s = state.spectrum_state;
    const int y1 = value_row(state, s.plot_curve[c - 1]);
    const int y2 = value_row(state, s.plot_curve[c]);
    pic.line(59 + c, y1, 60 + c, y2, segment_color(y1, y2, color));
}

const char* value_format(const SpectrumState& s)
{
    return s.measure_mode == 0 ? "#0.0000" : "#0.000";
}

}  // namespace

void init_spectrum(SpectrumState& s)
{
    // The scan range carries the 10 nm margins while the display range below does not: parameters
    // 400..500 give a scan of 390..510 and a display of 400..500.
    const NmSpan span = scan_span(s);
    s.scan_start = static_cast<int16_t>(span.first);
    s.scan_stop = static_cast<int16_t>(span.last);
    // Counts the intervals, not the readings: 390..510 gives 120, though it covers 121 whole nm.
    s.scan_points = static_cast<int16_t>(s.scan_stop - s.scan_start);
    // draw_live resumes from these counters, so they must return to zero together before a new
    // scan is plotted.
    s.received_points = 0;
    s.plot_column = 0;
    s.plot_offset = 0;
    s.display_start = static_cast<int16_t>(round_to_long(s.start_wavelength));
    s.display_stop = static_cast<int16_t>(round_to_long(s.stop_wavelength));
    s.display_span = static_cast<int16_t>(s.display_stop - s.display_start);
    s.display_high = s.high_value;
    s.display_low = s.low_value;
    // The nm per chart column, about 0.357 for a 100 nm display; wavelength_at_x and typed_column
    // both depend on it.
    s.column_step = s.display_span / 280.0;
    reset_zoom_box(s);
}

int column_wavelength(const SpectrumState& s, int column)
{
    return column_unit(s.display_start, s.display_span, column, NearestUnit::Position);
}

ColumnSpan nm_columns(const SpectrumState& s, int n)
{
    return step_columns(s.display_span, n);
}

void zoom_cursor(SpectrumState& s)
{
    // Written as a negation so that a NaN limit is refused along with an empty or reversed value
    // range.
    if (!(s.display_high > s.display_low))
        return;
    const ChartRange r =
        zoom_box_range(s, {double(s.display_start), double(s.display_stop), s.display_high, s.display_low});
    // Nothing has been stored yet, so a box that is too narrow leaves the value range unchanged as
    // well.
    if (r.x_stop - r.x_start < 12)
        return;
    // Only the two ends are stored; display_span and column_step still hold the figures of the
    // previous range on return.
    s.display_start = static_cast<int16_t>(round_to_long(r.x_start));
    s.display_stop = static_cast<int16_t>(round_to_long(r.x_stop));
    if (s.measure_mode != 0 && s.measure_mode != 1)
        return;
    s.display_high = r.high;
    s.display_low = zoomed_low(s.measure_mode, r.high, r.low);
}

void zoom_auto(SpectrumState& s)
{
    // Works on whatever plot_curve holds, which after draw_curves is the highest-numbered curve in
    // state 2, or zeros when there is none.
    const ValueRange r = auto_value_range(s.plot_curve, s.measure_mode);
    s.display_high = r.high;
    s.display_low = r.low;
}

void draw_curves(SharedState& state, DrawingSurface& pic)
{
    SpectrumState& s = state.spectrum_state;
    // plot_curve serves as the work buffer for each curve in turn, so the state 2 curve is
    // collected separately and put back at the end.
    std::array<double, kChartColumns> active{};
    const int count = std::clamp<int>(s.curve_count, 0, 20);
    for (int k = 1; k <= count; ++k) {
        const int st = s.curve_state[k];
        if (st != 1 && st != 2)
            continue;
        const QColor color = curve_color(state, k);
        // A stretch of exact zeros (limited %T points, unscanned columns) starts no segment.
        resample_columns(s.display_start, s.display_span, NearestUnit::Position,
                         [&](int nm) { return grid_value(state, k, nm); },
                         [&](int c, double v) {
                             // Stored before drawing, because segment reads this column from
                             // plot_curve as well as the one before it.
                             s.plot_curve[c] = v;
                             if (c > 0 && s.plot_curve[c - 1] != 0)
                                 segment(state, pic, c, color);
                             if (st == 2)
                                 active[c] = v;
                         });
        s.plot_column = kChartColumns;
    }
    s.plot_curve = active;
}

void draw_live(SharedState& state, DrawingSurface& pic)
{
    SpectrumState& s = state.spectrum_state;
    const int k = s.curve_count;
    if (k < 1 || k > 20)
        return;
    const QColor color = curve_color(state, k);
    // The nm of the newest point: scan_start 390 with 11 points received gives 400. With a display
    // from 400, the ten margin points before it draw nothing.
    const int last_nm = s.scan_start + s.received_points - 1;
    // The walk of draw_curves, taken as far as the points have come.
    if (s.display_span >= kLastColumn) {
        // Columns already plotted are not revisited; plot_column stays at the first column whose
        // nm has not arrived, and the next call resumes there.
        while (s.plot_column <= kLastColumn) {
            const int w = column_wavelength(s, s.plot_column);
            if (last_nm < w)
                return;
            s.plot_curve[s.plot_column] = grid_value(state, k, w);
            if (s.plot_column > 0)
                segment(state, pic, s.plot_column, color);
            ++s.plot_column;
        }
        return;
    }
    // Below 280 nm each nm covers several columns, so the walk goes by nm interval, with
    // plot_offset as the next one to draw. The last interval starts at display_stop and waits for
    // the point 2 nm beyond it, which the 10 nm scan margin supplies.
    while (s.display_span > 0 && s.plot_offset <= s.display_span) {
        const int n = int(s.plot_offset);
        // An nm interval is drawn once the point two nm beyond its start has arrived.
        if (last_nm - 2 < s.display_start + n)
            return;
        const ColumnSpan cs = nm_columns(s, n);
        const double a = grid_value(state, k, s.display_start + n);
        const double b = grid_value(state, k, s.display_start + n + 1);
        for (int j = 0; j <= cs.last - cs.first; ++j) {
            const int c = cs.first + j;
            // Columns beyond the last have no place on the chart, so the interval is cut off at
            // the edge.
            if (c > kLastColumn)
                return;
            s.plot_column = static_cast<int16_t>(c);
            // The values at both ends of the interval are fetched first, since each column between
            // them is worked out from the pair and its position j.
            s.plot_curve[c] = step_value(a, b, j, cs);
            if (c >= 1)
                segment(state, pic, c, color);
        }
        // Advanced only once the whole interval is drawn, so the next call starts with the
        // following nm.
        s.plot_offset = n + 1;
    }
}

double wavelength_at_x(const SpectrumState& s, double x)
{
    // The result is not rounded to a whole nm: with a display of 400..500, a point 140 pixels
    // right of the plot edge reads 450, and one pixel further about 450.36.
    return s.display_start + (x - kPlotLeft) * s.column_step;
}

double value_at_y(const SpectrumState& s, double y)
{
    return value_at_y(y, s.display_high, s.display_low);
}

QString crosshair_text(const SpectrumState& s, double wavelength, double value)
{
    static const ReadoutFormat format{"WL= ", "###0.00nm  ", "Data= ", "#0.0000", "##0.000"};
    return readout_text(format, s.measure_mode, wavelength, value);
}

QString band_start_text(const SpectrumState& s, double wavelength, double value)
{
    static const ReadoutFormat format{"X1=", "###0.00nm  ", "Y1=", "#0.0000", "#0.000"};
    return readout_text(format, s.measure_mode, wavelength, value);
}

QString band_drag_text(const SpectrumState& s, double wavelength, double value)
{
    static const ReadoutFormat format{"X2=", "###0.00nm  ", "Y2=", "#0.0000", "#0.000"};
    return readout_text(format, s.measure_mode, wavelength, value);
}

QString list_wavelength_text(double wavelength)
{
    return format_number(wavelength, "###0.00nm");
}

QString list_value_text(const SpectrumState& s, double value)
{
    return format_number(value, value_format(s));
}

std::optional<int> typed_column(const SpectrumState& s, double wavelength)
{
    // Rounding comes before the range test, so with a display ending at 500 a typed 500.4 is
    // accepted as 500, while 500.6 becomes 501 and is refused.
    const int n = round_to_long(wavelength);
    if (n < s.display_start || n > s.display_stop)
        return std::nullopt;
    // A zero step would divide by zero below; the whole display is then a single wavelength, so
    // column 0 stands for it.
    if (s.column_step == 0)
        return 0;
    // The inverse of wavelength_at_x: 450 on a 400..500 display gives column 140. The clamp keeps
    // the result a valid index into the curve.
    const int x = round_to_long((n - s.display_start) / s.column_step + kPlotLeft);
    return std::clamp(x - kPlotLeft, 0, kLastColumn);
}

int value_row(SharedState& state, double value)
{
    const SpectrumState& s = state.spectrum_state;
    return GetPixelY(state, value, s.display_high, s.display_low);
}

}  // namespace taviro

// Bandwidth verification without widgets: point geometry, profile curve, half-height crossings.
#include "verify_calc.h"

#include "chart/column_resample.h"
#include "core/format.h"
#include "core/palette_scaling.h"
#include "core/shared_state.h"
#include "platform/drawing_surface.h"

#include <cmath>

namespace taviro {

namespace {

// Turns raw counts into a live curve and a bandwidth. set_verify_defaults sets the chart range and
// init_verify copies it into the display fields, so the defaults come first. store_verify_point
// writes at point_index but does not advance it; draw_verify_curve then draws the segments that
// are due and remembers its place in drawn_points. compute_bandwidth works on the raw array alone,
// and draw_bandwidth puts its result on the picture.
constexpr double kFullScaleCounts = 8388608;  // 2.5 V
constexpr double kFullScaleVolts = 2.5;
constexpr int kMarkerColumnsPerNm = 10;

}  // namespace

// Point 39 falls on the line itself: 39 * 0.36 - 14.04 = 0. Point 78 is at +14.04 nm.
double verify_point_offset(int p)
{
    return p * kVerifyStepNm + kVerifyFirstOffsetNm;
}

// Linear in the counts: 4194304 gives 1.25 V, which verify_intensity_text shows as 50.000%I.
double verify_volts(double raw)
{
    return raw * kFullScaleVolts / kFullScaleCounts;
}

QString verify_offset_text(int p)
{
    return format_number(verify_point_offset(p), "0.0nm");
}

QString verify_intensity_text(double volts)
{
    // 2.5 V is 100 % relative intensity.
    return format_number(volts * 40, "##0.000") + "%I";
}

void set_verify_defaults(SharedState& state)
{
    VerifyState& v = state.verify_state;
    v.x_min = 0;
    // The last index, not the number of points: 79 points leave 78 intervals, and that is the
    // display_span init_verify derives.
    v.x_max = kVerifyPoints - 1;
    v.y_min = 0;
    v.y_max = kFullScaleVolts;
}

void init_verify(SharedState& state)
{
    VerifyState& v = state.verify_state;
    v.display_start = static_cast<int16_t>(round_to_long(v.x_min));
    v.first_point = v.display_start;
    v.display_stop = static_cast<int16_t>(round_to_long(v.x_max));
    v.display_span = static_cast<int16_t>(v.display_stop - v.display_start);
    v.point_index = 0;
    v.drawn_points = 0;
    v.display_high = v.y_max;
    v.display_low = v.y_min;
    v.point_volts.fill(0.0);
    v.plot_curve.fill(0.0);
}

int store_verify_point(SharedState& state, VerifyRawPoints& raw_points, double sample_data)
{
    VerifyState& v = state.verify_state;
    const int p = v.point_index;
    v.last_raw = sample_data;
    // The two arrays have their own sizes, so each store is guarded separately; last_raw takes the
    // value even when neither has room.
    if (p >= 0 && p < int(v.point_volts.size()))
        v.point_volts[p] = verify_volts(v.last_raw);
    if (p >= 0 && p < int(raw_points.size()))
        raw_points[p] = v.last_raw;
    return p;
}

void draw_verify_curve(SharedState& state, DrawingSurface& pic)
{
    VerifyState& v = state.verify_state;
    if (v.display_span <= 0)
        return;
    const int last_segment = int(v.point_volts.size()) - 2;
    // point_index has to be the newest stored point here: at 1, segment 0 between points 0 and 1
    // is due.
    while (v.display_start + v.drawn_points <= v.point_index - 1 + v.first_point) {
        const int seg = int(v.drawn_points);
        if (seg < 0 || seg > last_segment)
            return;
        // The chart's resampling walk, one point interval at a time as the points come.
        const ColumnSpan cs = step_columns(v.display_span, seg);
        const double a = v.point_volts[seg];
        const double b = v.point_volts[seg + 1];
        const int n = cs.last - cs.first;
        for (int j = 0; j <= n; ++j) {
            v.plot_column = static_cast<int16_t>(cs.first + j);
            if (v.plot_column > kLastColumn)
                return;
            // A segment that covers a single column has no distance to interpolate over and takes
            // the value of its later point.
            v.plot_curve[v.plot_column] = n == 0 ? b : step_value(a, b, j, cs);
            // Column 0 has no left neighbour to draw a line from; its value is only kept for
            // column 1.
            if (v.plot_column < 1)
                continue;
            const int y0 = GetPixelY(state, v.plot_curve[v.plot_column - 1], v.display_high, v.display_low);
            const int y1 = GetPixelY(state, v.plot_curve[v.plot_column], v.display_high, v.display_low);
            // A stretch clipped at the top is drawn in black, at the bottom in the background colour.
            pic.line(v.plot_column + kPlotLeft - 1, y0, v.plot_column + kPlotLeft, y1,
                     segment_color(y0, y1, QColor(255, 0, 0)));
        }
        v.drawn_points += 1;
    }
}

BandwidthResult compute_bandwidth(const VerifyRawPoints& r)
{
    constexpr int last = kVerifyPoints - 1;
    BandwidthResult out;
    out.baseline = (r[13] + r[65]) / 2;
    for (int i = 0; i <= last; ++i) {
        // The peak starts at 0, so a profile without a positive value keeps peak 0 at index 0.
        if (r[i] > out.peak) {
            out.peak = r[i];
            out.peak_index = i;
        }
    }
    const double h = (out.peak + out.baseline) / 2;
    out.half_level = h;
    const int peak = out.peak_index;

    // Rising flank: the crossing lies f1 percent of a step after point k1.
    for (int i = 0; i <= peak; ++i) {
        // The first point above h has a predecessor at or below it, so the divisor is positive.
        // With h = 600, r[30] = 500 and r[31] = 700, f1 is 50 and the crossing lies at 10.8 + 0.18
        // = 10.98 nm.
        if (r[i] > h) {
            if (i > 0) {
                const int k1 = i - 1;
                const double f1 = 100 * (h - r[k1]) / (r[i] - r[k1]);
                out.left_nm = k1 * kVerifyStepNm + f1 * kVerifyStepNm / 100;
            }
            break;
        }
    }
    // Falling flank: the crossing lies f2 percent of a step before point k2.
    for (int j = last; j >= peak; --j) {
        // Searching inwards from the far end finds the outermost crossing. For j = 78, k2 is 79,
        // still inside the 81 slots, and only there can the check on r[k2] fail.
        if (r[j] > h) {
            const int k2 = j + 1;
            if (r[k2] <= h) {
                const double f2 = 100 * (h - r[k2]) / (r[j] - r[k2]);
                out.right_nm = k2 * kVerifyStepNm - f2 * kVerifyStepNm / 100;
            }
            break;
        }
    }
    if (out.left_nm && out.right_nm)
        out.width_nm = *out.right_nm - *out.left_nm;
    return out;
}

void draw_bandwidth(const BandwidthResult& result, DrawingSurface& pic)
{
    const QColor black(0, 0, 0);
    auto marker = [&](double nm) {
        // Ten columns per nm fit the chart: 78 steps of 0.36 nm are 28.08 nm, or about 280
        // columns.
        const double x = kPlotLeft + kMarkerColumnsPerNm * nm;
        // The odd values of d give dashes of 5 with gaps of 5, from y = 25 to y = 300.
        for (int d = 1; d <= 55; d += 2)
            pic.line(x, 5 * d + 20, x, 5 * d + 25, black);
    };
    if (result.left_nm)
        marker(*result.left_nm);
    if (result.right_nm)
        marker(*result.right_nm);
    if (!result.width_nm)
        return;
    // The two lambda lines are the half widths either side of the centre, not the crossings.
    const double w = *result.width_nm;
    pic.set_fore_color(black);
    pic.move_to(kPlotLeft, 340);
    pic.print_text("Lambda(1)=" + format_number(-w / 2, "0.00") + " nm");
    pic.move_to(kPlotLeft, 355);
    pic.print_text("Lambda(2)=" + format_number(w / 2, "0.00") + " nm");
    pic.move_to(kPlotLeft, 370);
    pic.print_text("Bandwidth=" + format_number(w, "0.00") + " nm");
}

}  // namespace taviro

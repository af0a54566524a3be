// Timing of a kinetics sample on the reading clock, and its rate fit.

#include "kinetic/kinetic_calc.h"

#include "core/format.h"
#include "core/kinetic_state.h"
#include "core/palette_scaling.h"
#include "core/shared_state.h"

#include <algorithm>
#include <cmath>

namespace taviro {

namespace {

// Places a kinetics sample on columns 0 to 280 and fits a straight line through chosen columns.
// The sample lasts 4/3 of the rate time, so a sixth of the rate time (35 columns) precedes the
// rate window, which runs from column 35 to 245. Results stay in KineticState, which sets the
// order of calls: set_run_times after a change of delay, lag or rate, and calculate_rate_fit
// before fill_fit_data, which needs ka and kb. The sampled points for the table and the chart
// marks are picked along the same window.
int clamp_point(int32_t p)
{
    return std::clamp<int32_t>(p, 0, kKineticLastPoint);
}

// Point of fit point i when the rate time gives no usable steps: spread evenly over the window.
int even_point(int i, int n)
{
    // At least two points keep the divisor n - 1 above zero; with n = 3 the points are 35, 140 and
    // 245.
    n = std::max(n, kFitMinPoints);
    return clamp_point(round_to_long(kRateWindowFirstPoint +
                                     double(kRateWindowLastPoint - kRateWindowFirstPoint) * i / (n - 1)));
}

QString mark_text(int row)
{
    return str_number(row) + QStringLiteral("  V");
}

// A value as the tables show it: three decimals.
double shown_value(double v)
{
    // Formatting and reading back rounds the value, so a difference agrees with the cells on
    // screen: 0.1234 and 0.1236 show as 0.123 and 0.124 and differ by 0.001, not 0.000.
    return val(format_number(v, QStringLiteral("#0.000")));
}

}  // namespace

// Delay 5, lag 10 and rate 60 give 5 + 10 - 10 = 5 s. The result is negative when a sixth of the
// rate time exceeds delay plus lag.
double sampling_start_time(int delay_time, int lag_time, int rate_time)
{
    return delay_time + lag_time - rate_time / 6.0;
}

double plot_span_time(int rate_time)
{
    return rate_time / 3.0 + rate_time;
}

void set_run_times(KineticState& k)
{
    k.sampling_start = sampling_start_time(k.delay_time, k.lag_time, k.rate_time);
    k.plot_span = plot_span_time(k.rate_time);
}

// With lag 10 and rate 60 the columns are 80 / 280 s apart: column 35 falls at 10 s, the lag, and
// column 245 at 70 s, lag plus rate.
double point_time_after_delay(int lag_time, int rate_time, int point)
{
    return lag_time - rate_time / 6.0 + point * (rate_time / 3.0 + rate_time) / 280.0;
}

// The comparison is strict, so a point exactly at the end of the delay is left out. With lag 2 and
// rate 60 column 28 is at 0 s and column 29 is the first one drawn.
bool point_drawn(int lag_time, int rate_time, int point)
{
    return point * (rate_time / 3.0 + rate_time) / 280.0 > rate_time / 6.0 - lag_time;
}

int fit_point_count(int sampling_number)
{
    return std::clamp(sampling_number, kFitMinPoints, kFitMaxPoints);
}

int fit_point_index(int i, int n, int rate_time)
{
    n = std::max(n, kFitMinPoints);
    // Leaves before the scale is computed, since a rate time of 0 would divide by zero there.
    if (rate_time <= 0)
        return even_point(i, n);
    // Single precision throughout: the points per second and the fit-point spacing.
    const float s6 = float(rate_time / 6.0);
    const float scale = 280.0f / (s6 + s6 + float(rate_time));
    const float dt = float(rate_time / double(n - 1));
    // Adding s6 skips the stretch before the window. For rate 60 and n = 3, i = 1 gives 30 + 10 =
    // 40 s, times 3.5 columns per second = column 140.
    const float t = float(i) * dt + s6;
    return clamp_point(round_to_long(double(t * scale)));
}

RateFit rate_fit(const std::array<double, 281>& org_data, int sampling_number, int lag_time,
                 int rate_time, double factor)
{
    const int n = fit_point_count(sampling_number);
    std::vector<double> x(n);
    std::vector<double> y(n);
    double x_mean = 0;
    double y_mean = 0;
    for (int i = 0; i < n; ++i) {
        // x is the exact, evenly spaced time, while y comes from the nearest whole column, so the
        // two can differ by up to about half a column.
        x[i] = lag_time + i * double(rate_time) / (n - 1);
        y[i] = org_data[fit_point_index(i, n, rate_time)];
        x_mean += x[i];
        y_mean += y[i];
    }
    x_mean /= n;
    y_mean /= n;
    // Centred sums in double: long lags would otherwise cancel the denominator away.
    double sxx = 0;
    double sxy = 0;
    for (int i = 0; i < n; ++i) {
        sxx += (x[i] - x_mean) * (x[i] - x_mean);
        sxy += (x[i] - x_mean) * (y[i] - y_mean);
    }
    // Only a rate time of 0 puts every fit point at one time: the line is then flat.
    const double ka = sxx > 0 ? sxy / sxx : 0.0;
    RateFit fit;
    fit.ka = float(ka);
    // Uses ka in double, before it is narrowed to float, so the line passes through the mean point
    // as closely as possible.
    fit.kb = float(y_mean - ka * x_mean);
    fit.abs0 = float(y[0]);
    fit.dabs_dt = float(60.0 * ka);
    // Built on the already narrowed dabs_dt, so dc_dt is the factor times the stored per-minute
    // rate.
    fit.dc_dt = float(factor * double(fit.dabs_dt));
    return fit;
}

void calculate_rate_fit(KineticState& k)
{
    const RateFit fit = rate_fit(k.org_data, k.sampling_number, k.lag_time, k.rate_time, k.factor);
    k.ka = fit.ka;
    k.kb = fit.kb;
    k.abs0 = fit.abs0;
    k.dabs_dt = fit.dabs_dt;
    k.dc_dt = fit.dc_dt;
}

void fill_fit_data(KineticState& k)
{
    k.fit_data.fill(0);
    // Time and step in single precision, as the fit line is stepped across the chart.
    float x = float(k.lag_time);
    // One column's time. Column 35 starts at the lag time, and each pass adds this step, so
    // rounding accumulates along the line.
    const float step = (float(k.rate_time / 6.0) * 2.0f + float(k.rate_time)) / 280.0f;
    for (int j = 0; j <= 211; ++j) {
        const float f = k.ka * x + k.kb;
        k.fit_data[kRateWindowFirstPoint + j] = f;
        x = x + step;
    }
}

bool trace_whole(const KineticState& k)
{
    return k.trace_points > kKineticLastPoint;
}

std::optional<double> measured_at(const KineticState& k, int point)
{
    // The range is checked before the cast to size_t, which would turn a negative point into a
    // huge index.
    if (point < 0 || point >= measured_points(k))
        return std::nullopt;
    return k.org_data[size_t(point)];
}

// Outside points 35 to 246 a whole trace still yields a value here, the 0 left by fill_fit_data,
// rather than nothing.
std::optional<double> fitted_at(const KineticState& k, int point)
{
    if (!trace_whole(k) || point < 0 || point > kKineticLastPoint)
        return std::nullopt;
    return k.fit_data[size_t(point)];
}

// Leaves run_count alone; clear_kinetic_run resets it as well.
void clear_kinetic_data(SharedState& state)
{
    state.kinetic_state.org_data.fill(0);
    state.kinetic_state.fit_data.fill(0);
}

void clear_kinetic_run(SharedState& state)
{
    clear_kinetic_data(state);
    KineticState& k = state.kinetic_state;
    k.ka = 0;
    k.kb = 0;
    k.abs0 = 0;
    k.dabs_dt = 0;
    k.dc_dt = 0;
    k.run_count = 0;
}

std::vector<SampledPoint> sampled_points(const KineticState& k, int divide)
{
    const int n = fit_point_count(divide);
    const int rate = k.rate_time;
    // Infinite for a rate time of 0, but the loop then takes even_point and never uses it.
    const double scale2 = 280.0 / (rate / 3.0 + rate);
    const float dt2 = float(rate / double(n - 1));
    std::vector<SampledPoint> points(n);
    for (int i = 0; i < n; ++i) {
        SampledPoint& pt = points[i];
        pt.point = rate > 0 ? clamp_point(round_to_long(i * (double(dt2) * scale2) + kRateWindowFirstPoint))
                            : even_point(i, n);
        // Taken from the rounded column, not the ideal time: for rate 60 and five points the
        // second lands on 87.5, goes to column 88, and reads lag + 15.14 s instead of lag + 15.
        pt.time = float(point_time_after_delay(k.lag_time, rate, pt.point));
        pt.value = k.org_data[pt.point];
    }
    return points;
}

QStringList sampled_row_texts(int row, const SampledPoint& point, const SampledPoint* previous)
{
    QStringList cells;
    cells << mark_text(row) << format_number(point.time, QStringLiteral("###0.0sec"))
          << format_number(point.value, QStringLiteral("#0.000")) + QStringLiteral("A");
    if (previous)
        cells << format_number(shown_value(point.value) - shown_value(previous->value),
                               QStringLiteral("#0.000")) +
                     QStringLiteral("A");
    else
        cells << QString();
    return cells;
}

// Fills at most 99 rows, the limit of fit_point_count. Rows past peak_row_count keep older
// content, so readers must stop at that count. The stored y depends on the display range of this
// moment and must be stored again when the range changes.
std::vector<SampledPoint> store_sampled_points(SharedState& state, int divide)
{
    KineticState& k = state.kinetic_state;
    std::vector<SampledPoint> points = sampled_points(k, divide);
    for (size_t i = 0; i < points.size(); ++i) {
        MarkRow& mark = state.peak_rows[i];
        mark.selected = true;
        mark.x = int16_t(points[i].point);
        mark.y = int16_t(GetPixelY(state, points[i].value, k.display_high, k.display_low));
    }
    k.peak_row_count = int16_t(points.size());
    return points;
}

QStringList output_row_texts(int row, const KineticState& k)
{
    return {mark_text(row), format_number(val(k.wavelength_text), QStringLiteral("###0.00nm")),
            format_number(k.abs0, QStringLiteral("#0.000")) + QStringLiteral("A"),
            format_number(k.dabs_dt, QStringLiteral("#0.0000")),
            format_number(k.dc_dt, QStringLiteral("#0.0000"))};
}

}  // namespace taviro

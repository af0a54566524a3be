#pragma once
// Widget-free arithmetic of a kinetics sample: its timing on the reading clock and its rate fit.
// Times are seconds; points are the sample's 281 chart columns 0..280.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace taviro {

struct KineticState;
struct SharedState;

inline constexpr int kKineticLastPoint = 280;
// The rate window [lag, lag + rate] after the end of the delay spans these points.
inline constexpr int kRateWindowFirstPoint = 35;
inline constexpr int kRateWindowLastPoint = 245;
// Fit points: the dialog's range of the sampling number.
inline constexpr int kFitMinPoints = 2;
inline constexpr int kFitMaxPoints = 99;

// ---- Timing of a sample ----

// Time after the start of a read at which point 0 is due: delay + lag - rate / 6.
double sampling_start_time(int delay_time, int lag_time, int rate_time);
// Length of the sample: rate + rate / 3.
double plot_span_time(int rate_time);
// sampling_start and plot_span from the record's delay, lag and rate times.
void set_run_times(KineticState& k);

// Time of point p after the end of the delay: lag - rate / 6 + p * (rate / 3 + rate) / 280.
double point_time_after_delay(int lag_time, int rate_time, int point);
// True when point p lies after the end of the delay, so the trace draws it.
bool point_drawn(int lag_time, int rate_time, int point);
// True once the last point is stored (point_index past 280).
inline bool sample_complete(int point_index) { return point_index > kKineticLastPoint; }
// True when the trace holds every point of its read, not one stopped or cut short.
bool trace_whole(const KineticState& k);
// What the window shows at point p: the measured value, none past the end of a trace cut short;
// the fitted value, none for a trace cut short (it has no fit).
std::optional<double> measured_at(const KineticState& k, int point);
std::optional<double> fitted_at(const KineticState& k, int point);

// ---- Rate fit ----

// The number of fit points the fit uses for a sampling number: limited to 2..99.
int fit_point_count(int sampling_number);
// Point index of fit point i of n (n from fit_point_count) over a rate time, stepped in
// single precision as the chart places them; halves go to the even point.
int fit_point_index(int i, int n, int rate_time);

struct RateFit {
    float ka = 0;       // ABS per second
    float kb = 0;       // ABS at the end of the delay
    float abs0 = 0;     // measured ABS at the first fit point
    float dabs_dt = 0;  // ABS per minute
    float dc_dt = 0;    // unit per minute
};
// The least-squares line ABS = ka * T + kb through the fit points of org_data, T in seconds
// after the end of the delay.
RateFit rate_fit(const std::array<double, 281>& org_data, int sampling_number, int lag_time,
                 int rate_time, double factor);
// rate_fit of the record's trace and parameters, stored in ka, kb, abs0, dabs_dt, dc_dt.
void calculate_rate_fit(KineticState& k);
// fit_data: ka * T + kb on points 35 to 246 (the rate window and one point beyond), 0 elsewhere.
void fill_fit_data(KineticState& k);
// org_data and fit_data back to 0.
void clear_kinetic_data(SharedState& state);
// No run held: the trace, the fit and its results, and the run count back to 0, so the empty
// rule, the batch, the export and the report agree with an emptied window.
void clear_kinetic_run(SharedState& state);

// One sampled point of the fit, as the sampled-point table lists it.
struct SampledPoint {
    int point = 0;    // chart column 0..280
    float time = 0;   // s after the end of the delay
    double value = 0; // org_data at the point
};
std::vector<SampledPoint> sampled_points(const KineticState& k, int divide);
// Cells of sampled-table row `row` (1-based): " 1  V", "2.0sec", "0.123A", and the difference
// to the previous row's value as both are shown ("0.001A"; empty on row 1).
QStringList sampled_row_texts(int row, const SampledPoint& point, const SampledPoint* previous);
// sampled_points of `divide` points stored in peak_rows (selected, column, chart row of the
// value in the display range) and peak_row_count.
std::vector<SampledPoint> store_sampled_points(SharedState& state, int divide);

// Cells of output row n (1-based): " 1  V", "500.00nm", "0.123A", dABS/dT, dC/dT.
QStringList output_row_texts(int row, const KineticState& k);

}  // namespace taviro

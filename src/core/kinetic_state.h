#pragma once
// KineticState: kinetics parameters with their built-in values, the running sample, its trace and
// fit, the last results.

#include "report_state.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>

namespace taviro {

struct KineticState : ReportState {
    bool parameter_changed = true;
    QString wavelength_text = QStringLiteral("500");
    int16_t sampling_number = 5;
    int16_t lag_time = 2;    // s
    int16_t rate_time = 15;  // s
    int16_t delay_time = 0;  // s
    double factor = 1;
    QString unit = QStringLiteral("None");
    double low_value = 0;
    double high_value = 3;
    int16_t auto_zoom = 0;
    bool zero_done = true;
    double sampling_start = delay_time + lag_time - rate_time / 6.0;  // s
    double plot_span = rate_time + rate_time / 3.0;                   // s
    double signal = 0;
    double absorbance = 0;
    double transmittance = 0;
    double point_time = 0;
    float abs0 = 0;
    float dabs_dt = 0;  // ABS per minute
    float dc_dt = 0;    // unit per minute
    double display_high = 0;
    double display_low = 0;
    int16_t run_count = 0;
    int16_t track_row_count = 0;
    int16_t peak_row_count = 0;
    int16_t sample_count = 0;
    int16_t print_track_data = 1;
    int16_t print_sampled_data = 1;
    int16_t print_output_data = 1;
    int16_t point_index = 0;
    int32_t tick_count = 0;
    std::array<double, 281> org_data{};
    // Points of org_data the last read measured: 281 for a whole sample, fewer for one stopped
    // or cut short. Only these are drawn, exported and stored.
    int16_t trace_points = 281;
    std::array<double, 281> fit_data{};
    float ka = 0;  // ABS per second
    float kb = 0;
    bool zoomed = false;
    bool skip_dialog_once = false;
};

// The points of org_data that hold a measured value: trace_points within 0..281.
inline int measured_points(const KineticState& k)
{
    return std::clamp<int>(k.trace_points, 0, int(k.org_data.size()));
}

}  // namespace taviro

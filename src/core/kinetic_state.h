#pragma once
// KineticState: kinetics parameters, the running sample, its trace and fit, the last results.

#include "report_state.h"

#include <QString>
#include <array>
#include <cstdint>

namespace taviro {

struct KineticState : ReportState {
    bool parameter_changed = false;
    QString wavelength_text;
    int16_t sampling_number = 0;
    int16_t lag_time = 0;    // s
    int16_t rate_time = 0;   // s
    int16_t delay_time = 0;  // s
    double factor = 0;
    QString unit;
    double low_value = 0;
    double high_value = 0;
    int16_t auto_zoom = 0;
    bool zero_done = false;
    double sampling_start = 0;  // s: delay + lag - rate / 6
    double plot_span = 0;       // s: rate + rate / 3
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
    int16_t print_track_data = 0;
    int16_t print_sampled_data = 0;
    int16_t print_output_data = 0;
    int16_t point_index = 0;
    int32_t tick_count = 0;
    std::array<double, 281> org_data{};
    std::array<double, 281> fit_data{};
    float ka = 0;  // ABS per second
    float kb = 0;
    bool zoomed = false;
    bool skip_dialog_once = false;
};

}  // namespace taviro

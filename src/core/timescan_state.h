#pragma once
// TimescanState (fixed span, with its stored curves) and Timescan2State (fixed interval), with
// their built-in parameters.

#include "curve_set_state.h"
#include "report_state.h"
#include "zoom_box_state.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>

namespace taviro {

// Every point of a fixed-span curve: 0..280.
inline constexpr int16_t kWholeRunPoints = 281;

constexpr std::array<int16_t, 21> whole_curves()
{
    std::array<int16_t, 21> a{};
    a.fill(kWholeRunPoints);
    return a;
}

// The report fields, the curve set and the zoom box are the groups the chart records share.
struct TimescanState : ReportState, CurveSetState, ZoomBoxState {
    bool parameter_changed = true;
    int16_t measure_mode = 0;  // 0 ABS, 1 %T
    QString wavelength_text = QStringLiteral("500");
    double low_value = 0;
    double high_value = 3;
    double time_start = 0;  // s, always 0
    double span_time = 30;  // s
    double delay_time = 0;  // s
    double signal = 0;
    double absorbance = 0;
    double transmittance = 0;
    double percent_t = 0;
    double point_time = 0;
    double display_start = 0;  // s
    double display_stop = 0;   // s
    double display_span = 0;   // s
    double display_high = 0;
    double display_low = 0;
    int16_t point_index = 0;
    int32_t tick_count = 0;  // readings of 0.05053 s each
    std::array<std::array<double, 281>, 21> curve_data{};  // [curve 1..20][point 0..280]
    // Points measured of each curve, [curve 1..20]: 281 for a whole run, fewer for one stopped or
    // cut short. Only these are drawn, exported and stored.
    std::array<int16_t, 21> curve_points = whole_curves();
    std::array<double, 282> work_curve{};                  // by chart column
    // Columns of work_curve, from column 0, that hold the active curve: all 281 for a whole
    // curve, fewer for one cut short (the columns past its end hold no value), 0 for none.
    int16_t work_columns = 0;
    bool zero_done = true;
    int16_t track_row_count = 0;
    int16_t peak_row_count = 0;
    int16_t valley_row_count = 0;
    int16_t print_track_data = 1;
    int16_t print_peak_data = 1;
    int16_t print_valley_data = 1;
    int16_t auto_zoom = 0;
    bool zoomed = false;
    bool skip_dialog_once = false;
};

// The points of curve `curve` (1..20) that hold a measured value: curve_points within 0..281.
inline int measured_points(const TimescanState& t, int curve)
{
    return std::clamp<int>(t.curve_points[size_t(curve)], 0, kWholeRunPoints);
}

struct Timescan2State : ReportState, CurveSetState, ZoomBoxState {
    bool parameter_changed = true;
    int16_t measure_mode = 0;
    QString wavelength_text = QStringLiteral("500");
    double low_value = 0;
    double high_value = 3;
    double time_start = 0;
    double stop_time = 60;         // s after the delay
    double sampling_interval = 1;  // s
    double delay_time = 0;         // s
    double signal = 0;
    double absorbance = 0;
    double transmittance = 0;
    double percent_t = 0;
    double point_time = 0;
    double page_start = 0;      // s
    double chart_interval = 0;  // s
    double display_high = 0;
    double display_low = 0;
    int16_t point_index = 0;
    int32_t tick_count = 0;
    bool zero_done = true;
    int16_t track_row_count = 0;
    int16_t peak_row_count = 0;
    int16_t valley_row_count = 0;
    int16_t print_track_data = 1;
    int16_t page_number = 0;
    int16_t auto_zoom = 0;
    bool zoomed = false;
    bool skip_dialog_once = false;
};

}  // namespace taviro

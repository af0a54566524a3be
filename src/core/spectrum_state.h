#pragma once
// SpectrumState: scan parameters with their built-in values, display range, the screen curve and
// curve states.

#include "curve_set_state.h"
#include "report_state.h"
#include "zoom_box_state.h"

#include <QString>
#include <array>
#include <cstdint>

namespace taviro {

// The report fields, the curve set and the zoom box are the groups the chart records share.
struct SpectrumState : ReportState, CurveSetState, ZoomBoxState {
    int16_t derivative_order = 0;  // 0 none, 1..4
    bool parameter_changed = true;
    bool sample_scan = false;
    int16_t measure_mode = 0;  // 0 ABS, 1 %T
    double start_wavelength = 400;  // nm
    double stop_wavelength = 800;   // nm
    double low_value = 0;
    double high_value = 3;
    int16_t scan_speed = 1;  // 0 High, 1 Normal, 2 Low
    double point_signal = 0;
    double point_abs = 0;
    double point_trans = 0;
    double axis_label_value = 0;   // scratch
    double axis_label_offset = 0;  // scratch
    int16_t display_start = 400;  // nm
    int16_t display_stop = 800;   // nm
    double plot_offset = 0;
    double display_high = 0;
    double display_low = 0;
    double derivative_max = 0;
    double derivative_min = 0;
    int16_t display_span = 0;
    int16_t scan_start = 0;  // nm, start_wavelength - 10
    int16_t scan_stop = 0;   // nm, stop_wavelength + 10
    int16_t scan_points = 0;
    int16_t received_points = 0;
    int16_t plot_column = 0;
    double column_step = 0;  // nm per chart column
    std::array<double, 281> plot_curve{};  // one value per chart column
    int16_t auto_zoom = 0;
    int16_t auto_peak = 0;
    int16_t auto_valley = 0;
    int16_t track_row_count = 0;
    int16_t peak_row_count = 0;
    int16_t valley_row_count = 0;
    int16_t print_track_data = 1;
    int16_t print_peak_data = 1;
    int16_t print_valley_data = 1;
    int16_t print_read_data = 1;
    bool skip_dialog_once = false;
};

}  // namespace taviro

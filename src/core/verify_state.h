#pragma once
// VerifyState: the bandwidth verification run and its chart.

#include <array>
#include <cstdint>

namespace taviro {

struct VerifyState {
    double x_min = 0;
    double x_max = 0;
    double y_min = 0;  // V
    double y_max = 0;  // V
    int16_t display_start = 0;
    int16_t display_stop = 0;
    int16_t display_span = 0;
    int16_t first_point = 0;
    double display_low = 0;
    double display_high = 0;
    int16_t point_index = 0;
    double last_raw = 0;
    std::array<double, 281> point_volts{};  // by point index, 0..78 used
    double drawn_points = 0;
    int16_t plot_column = 0;
    std::array<double, 281> plot_curve{};  // V by chart column
};

}  // namespace taviro

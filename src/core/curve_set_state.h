#pragma once
// CurveSetState: the stored curves of a chart function (spectrum, fixed-span and fixed-interval
// time scans): how many, which are drawn, which one is active.

#include <array>
#include <cstdint>

namespace taviro {

struct CurveSetState {
    int16_t curve_count = 0;
    std::array<int16_t, 21> curve_state{};  // by curve number 1..20: 0 hidden, 1 visible, 2 active
    int16_t active_curve = 0;               // curve number - 1; -1 none
    int16_t overlay_screen = 1;             // 1: a new run adds its curve to those shown
};

}  // namespace taviro

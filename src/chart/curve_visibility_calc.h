#pragma once
// Widget-free rules of the curve visibility window over any chart with stored curves (the
// spectrum, the fixed-span time scan): rows on load, the states OK writes, and "Reset curve".
// The function that opens the window says in a CurveVisibility what is its own.

#include "core/forms.h"

#include <array>
#include <cstdint>
#include <functional>

namespace taviro {

struct CurveSetState;

// One function's curve set, filled from its record; it must outlive the window.
struct CurveVisibility {
    int16_t function_code = 0;        // whose result window is redrawn
    CurveSetState* curves = nullptr;  // null: the window serves no function
    // "Reset curve": zeroes the stored data of curve 1..20, then empties the window's own store.
    std::function<void(int curve)> clear_curve;
    void (ResultWindow::*clear_store)() = nullptr;
};

struct CurveRows {
    std::array<bool, 20> enabled{};
    std::array<bool, 20> ticked{};
    int chosen = -1;  // row of the chosen option, -1 none
};

// The rows as the window loads them; without a curve set every row is enabled and unticked.
CurveRows visibility_rows(const CurveVisibility& set);

// OK: ticked rows visible, the chosen row visible and active (and the active curve); rows
// without a stored curve end hidden. Returns false when the window serves no function.
bool apply_visibility(const CurveVisibility& set, const std::array<bool, 20>& ticked, int chosen);

// "Reset curve": the stored curves' data zeroed, no curve stored, every state hidden, active
// index 0. The window's own clearing is the caller's.
bool reset_curves(const CurveVisibility& set);

}  // namespace taviro

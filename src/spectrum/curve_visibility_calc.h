#pragma once
// Widget-free rules of the curve visibility window for the spectrum (2) and the fixed-span
// time scan (3): rows on load, the states OK writes, and "Reset curve".

#include <array>
#include <cstdint>

namespace taviro {

struct SharedState;

struct CurveRows {
    std::array<bool, 20> enabled{};
    std::array<bool, 20> ticked{};
    int chosen = -1;  // row of the chosen option, -1 none
};

// The rows as the window loads them; another code leaves every row enabled and unticked.
CurveRows visibility_rows(const SharedState& state, int16_t code);

// OK: ticked rows visible, the chosen row visible and active (and the active curve); rows
// without a stored curve end hidden. Returns false for a code the window does not serve.
bool apply_visibility(SharedState& state, int16_t code, const std::array<bool, 20>& ticked, int chosen);

// "Reset curve": the stored curves' data zeroed (the spectrum's baseline row stays), no curve
// stored, every state hidden, active index 0. The window's own clearing is the caller's.
bool reset_curves(SharedState& state, int16_t code);

}  // namespace taviro

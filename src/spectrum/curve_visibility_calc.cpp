// Widget-free rules of the curve visibility window for the spectrum (2) and the fixed-span
// time scan (3): rows on load, the states OK writes, and "Reset curve".

#include "curve_visibility_calc.h"

#include "core/shared_state.h"

#include <algorithm>

namespace taviro {
namespace {

// Maps between the stored state codes of curves and the rows of a 20-row list. The function code
// selects one of two curve sets, and the functions below work through pointers into it, so their
// writes land directly in the shared state. State arrays count curves from 1 while rows and the
// active index count from 0, so row i belongs to state i + 1. An unserved code gives null
// pointers, which each function tests before it reads or writes.
struct CurveRecord {
    std::array<int16_t, 21>* state = nullptr;
    int16_t* active = nullptr;
    int16_t* count = nullptr;
};

CurveRecord record(SharedState& s, int16_t code)
{
    if (code == FUNC_SPECTRUM)
        return {&s.spectrum_state.curve_state, &s.spectrum_state.active_curve, &s.spectrum_state.curve_count};
    if (code == FUNC_TIMESCAN)
        return {&s.timescan_state.curve_state, &s.timescan_state.active_curve, &s.timescan_state.curve_count};
    return {};
}

}  // namespace

CurveRows visibility_rows(const SharedState& state, int16_t code)
{
    CurveRows rows;
    // The cast only lets reading share record() with the writing functions; nothing is written
    // through r here.
    const CurveRecord r = record(const_cast<SharedState&>(state), code);
    if (!r.state) {
        rows.enabled.fill(true);
        return rows;
    }
    // The clamp keeps i + 1 inside the 21 state entries whatever count is stored.
    const int count = std::clamp<int>(*r.count, 0, 20);
    for (int i = 0; i < count; ++i) {
        const int16_t st = (*r.state)[i + 1];
        rows.enabled[i] = true;
        rows.ticked[i] = st == 1 || st == 2;
        if (st == 2) {
            // Choosing an option ticks its box.
            rows.chosen = i;
            rows.ticked[i] = true;
        }
    }
    return rows;
}

bool apply_visibility(SharedState& state, int16_t code, const std::array<bool, 20>& ticked, int chosen)
{
    const CurveRecord r = record(state, code);
    if (!r.state)
        return false;
    // All 20 states are rewritten, whatever the curve count. The chosen row wins over its tick:
    // chosen = 3 sets state 4 to 2 and the active index to 3 even when row 3 is unticked. With
    // chosen = -1 no row matches and the active index keeps its value.
    for (int i = 0; i < 20; ++i) {
        (*r.state)[i + 1] = ticked[i] ? 1 : 0;
        if (i == chosen) {
            (*r.state)[i + 1] = 2;
            *r.active = static_cast<int16_t>(i);
        }
    }
    return true;
}

bool reset_curves(SharedState& state, int16_t code)
{
    const CurveRecord r = record(state, code);
    if (!r.state)
        return false;
    // The count is read before it is zeroed below, because it bounds which data rows are cleared.
    const int count = std::clamp<int>(*r.count, 0, 20);
    for (int k = 1; k <= count; ++k) {
        if (code == FUNC_SPECTRUM)
            state.spectra[k].fill(0);
        else
            state.timescan_state.curve_data[k].fill(0);
    }
    *r.count = 0;
    *r.active = 0;
    for (int k = 1; k <= 20; ++k)
        (*r.state)[k] = 0;
    return true;
}

}  // namespace taviro

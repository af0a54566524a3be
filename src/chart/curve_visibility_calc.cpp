// Widget-free rules of the curve visibility window over any chart with stored curves.

#include "curve_visibility_calc.h"

#include "core/curve_set_state.h"

#include <algorithm>

namespace taviro {

CurveRows visibility_rows(const CurveVisibility& set)
{
    CurveRows rows;
    if (!set.curves) {
        rows.enabled.fill(true);
        return rows;
    }
    const CurveSetState& c = *set.curves;
    // The row arrays hold 20 entries, so a count outside 0..20 is cut to fit.
    const int count = std::clamp<int>(c.curve_count, 0, 20);
    for (int i = 0; i < count; ++i) {
        // States are numbered from 1 and rows from 0: row 0 reads state 1. Should several states
        // be 2, the last one is the chosen row.
        const int16_t st = c.curve_state[i + 1];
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

bool apply_visibility(const CurveVisibility& set, const std::array<bool, 20>& ticked, int chosen)
{
    if (!set.curves)
        return false;
    CurveSetState& c = *set.curves;
    for (int i = 0; i < 20; ++i) {
        c.curve_state[i + 1] = ticked[i] ? 1 : 0;
        // Choosing row 3 sets state 4 to 2 and the active curve to 3, ticked or not. A `chosen` of
        // -1 matches no row and leaves the active curve as it was.
        if (i == chosen) {
            c.curve_state[i + 1] = 2;
            c.active_curve = static_cast<int16_t>(i);
        }
    }
    return true;
}

bool reset_curves(const CurveVisibility& set)
{
    if (!set.curves)
        return false;
    CurveSetState& c = *set.curves;
    const int count = std::clamp<int>(c.curve_count, 0, 20);
    // An empty function would throw when called, hence the test.
    if (set.clear_curve) {
        for (int k = 1; k <= count; ++k)
            set.clear_curve(k);
    }
    c.curve_count = 0;
    c.active_curve = 0;
    // All 20 states are cleared, including those beyond the old count.
    for (int k = 1; k <= 20; ++k)
        c.curve_state[k] = 0;
    return true;
}

}  // namespace taviro

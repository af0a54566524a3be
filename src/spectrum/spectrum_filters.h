#pragma once
// Least-squares convolution filters over the active curve: 9- and 17-point smoothing and the
// 17-point derivatives of order 1 to 4. Curve points lie 1 nm apart in `spectra`.

#include "core/shared_state.h"

#include <array>

namespace taviro {

struct SpectrumState;

// One value per grid column (column i is 320 + i nm), the layout of a row of `spectra`.
using GridRow = std::array<double, kGridPoints>;

enum class SgFilter { Smooth9, Smooth17, Derivative1, Derivative2, Derivative3, Derivative4 };

// Half window h of a filter (the window is 2h + 1 points).
int filter_half_window(SgFilter filter);

// First and last grid column a filter computes over the scan range: scan_start - 320 + h + 1 to
// scan_stop - 320 - h, kept inside the grid. last < first when nothing is covered.
struct FilterColumns {
    int first = 0;
    int last = -1;
};
FilterColumns filter_columns(const SpectrumState& s, SgFilter filter);

// The filter over `input`: computed columns get their value, every other column 0. No computed
// value is used as input of a later column.
GridRow apply_filter(const SpectrumState& s, const GridRow& input, SgFilter filter);

// True while `active_curve` names a stored curve (0 .. curve_count - 1).
bool has_active_curve(const SpectrumState& s);

// Smooths the active curve in `spectra` over the computed columns; the rest of the row, the
// baseline row 0 and the measured copy stay. False (nothing changed) without an active curve.
bool Smooth9Point(SharedState& state);
bool Smooth17Point(SharedState& state);

// The derivative of the active curve into `derivative_data` (all 791 columns rewritten).
// False (nothing changed) without an active curve.
bool Derivate17Point1st(const SharedState& state, GridRow& derivative_data);
bool Derivate17Point2nd(const SharedState& state, GridRow& derivative_data);
bool Derivate17Point3rd(const SharedState& state, GridRow& derivative_data);
bool Derivate17Point4th(const SharedState& state, GridRow& derivative_data);

// The derivative of order 1..4 (the four members above by order); false for another order.
bool derivative_of_order(const SharedState& state, int order, GridRow& derivative_data);

}  // namespace taviro

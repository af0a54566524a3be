#pragma once
// Least-squares convolution filters over a curve stored one point per nm on the 320..1110 nm
// grid: 9- and 17-point smoothing and the 17-point derivatives of order 1 to 4.

#include "core/shared_state.h"

#include <array>

namespace taviro {

struct CurveSetState;

// One value per grid column (column i is 320 + i nm), the layout of a row of `spectra`.
using GridRow = std::array<double, kGridPoints>;

enum class SgFilter { Smooth9, Smooth17, Derivative1, Derivative2, Derivative3, Derivative4 };

// Half window h of a filter (the window is 2h + 1 points).
int filter_half_window(SgFilter filter);

// First and last grid column a filter computes over a scan from scan_start to scan_stop nm:
// scan_start - 320 + h + 1 to scan_stop - 320 - h, kept inside the grid. last < first when
// nothing is covered.
struct FilterColumns {
    int first = 0;
    int last = -1;
};
FilterColumns filter_columns(int scan_start, int scan_stop, SgFilter filter);

// The filter over `input`: the columns of `cols` get their value, every other column 0. No
// computed value is used as input of a later column.
GridRow apply_filter(const GridRow& input, SgFilter filter, const FilterColumns& cols);

// True while `active_curve` names a stored curve (0 .. curve_count - 1).
bool has_active_curve(const CurveSetState& c);

}  // namespace taviro

// The spectrum's filters of the active curve: smoothing and derivatives.

#include "spectrum_filters.h"

#include <cmath>

namespace taviro {
namespace {

// Runs the chart's convolution filters on the active curve's row, over the columns that the scan
// range gives for the chosen filter. Smoothing writes its result back into the shared grid, while
// a derivative goes to the caller's row and leaves the state alone. The public functions pick a
// filter and forward to one of two helpers, which return false when no curve is active.
FilterColumns scan_columns(const SpectrumState& s, SgFilter filter)
{
    return filter_columns(s.scan_start, s.scan_stop, filter);
}

bool smooth(SharedState& state, SgFilter filter)
{
    const SpectrumState& s = state.spectrum_state;
    if (!has_active_curve(s))
        return false;
    // active_curve counts from 0 and row 0 is the baseline, so curve 0 lies in row 1.
    auto& row = state.spectra[s.active_curve + 1];
    const FilterColumns cols = scan_columns(s, filter);
    const GridRow d = apply_filter(row, filter, cols);
    // A curve of arithmetic results near the double range can smooth to values beyond it.
    for (int i = cols.first; i <= cols.last; ++i)
        if (!std::isfinite(d[i]))
            return false;
    // Copying starts only once the whole range has passed the check, so a refused smoothing leaves
    // no half-changed row.
    for (int i = cols.first; i <= cols.last; ++i)
        row[i] = d[i];
    return true;
}

bool derive(const SharedState& state, SgFilter filter, GridRow& out)
{
    const SpectrumState& s = state.spectrum_state;
    if (!has_active_curve(s))
        return false;
    out = apply_filter(state.spectra[s.active_curve + 1], filter, scan_columns(s, filter));
    return true;
}

}  // namespace

bool Smooth9Point(SharedState& state) { return smooth(state, SgFilter::Smooth9); }
bool Smooth17Point(SharedState& state) { return smooth(state, SgFilter::Smooth17); }

bool Derivate17Point1st(const SharedState& state, GridRow& out) { return derive(state, SgFilter::Derivative1, out); }
bool Derivate17Point2nd(const SharedState& state, GridRow& out) { return derive(state, SgFilter::Derivative2, out); }
bool Derivate17Point3rd(const SharedState& state, GridRow& out) { return derive(state, SgFilter::Derivative3, out); }
bool Derivate17Point4th(const SharedState& state, GridRow& out) { return derive(state, SgFilter::Derivative4, out); }

}  // namespace taviro

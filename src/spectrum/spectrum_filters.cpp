// Least-squares convolution filters over the active curve: smoothing and derivatives.

#include "spectrum_filters.h"

#include <algorithm>

namespace taviro {
namespace {

struct Weights {
    int h;
    bool antisymmetric;      // w(-k) = -w(k), w(0) = 0; listed from k = 1
    std::array<int, 9> w;    // symmetric: k = 0..h; antisymmetric: k = 1..h
    double norm;
};

// The derivative weights include the order's factorial, so each result is the derivative
// itself in the curve's unit per nm^order.
const Weights& weights(SgFilter filter)
{
    static const Weights smooth9{4, false, {59, 54, 39, 14, -21}, 231};
    static const Weights smooth17{8, false, {883, 825, 660, 415, 135, -117, -260, -195, 195}, 4199};
    static const Weights d1{8, true, {358, 673, 902, 1002, 930, 643, 98, -748}, 23256};
    static const Weights d2{8, false, {-24, -23, -20, -15, -8, 1, 12, 25, 40}, 3876};
    static const Weights d3{8, true, {-7, -13, -17, -18, -15, -7, 7, 28}, 3876};
    static const Weights d4{8, false, {36, 31, 17, -3, -24, -39, -39, -13, 52}, 8398};
    switch (filter) {
    case SgFilter::Smooth9: return smooth9;
    case SgFilter::Smooth17: return smooth17;
    case SgFilter::Derivative1: return d1;
    case SgFilter::Derivative2: return d2;
    case SgFilter::Derivative3: return d3;
    case SgFilter::Derivative4: break;
    }
    return d4;
}

bool smooth(SharedState& state, SgFilter filter)
{
    const SpectrumState& s = state.spectrum_state;
    if (!has_active_curve(s))
        return false;
    auto& row = state.spectra[s.active_curve + 1];
    const GridRow d = apply_filter(s, row, filter);
    const FilterColumns cols = filter_columns(s, filter);
    for (int i = cols.first; i <= cols.last; ++i)
        row[i] = d[i];
    return true;
}

bool derive(const SharedState& state, SgFilter filter, GridRow& out)
{
    const SpectrumState& s = state.spectrum_state;
    if (!has_active_curve(s))
        return false;
    out = apply_filter(s, state.spectra[s.active_curve + 1], filter);
    return true;
}

}  // namespace

int filter_half_window(SgFilter filter)
{
    return weights(filter).h;
}

FilterColumns filter_columns(const SpectrumState& s, SgFilter filter)
{
    const int h = filter_half_window(filter);
    // The first column that could carry a full window is left out, as the instrument's
    // companion always did.
    const int first = std::max(s.scan_start - kGridFirstNm + h + 1, h);
    const int last = std::min(s.scan_stop - kGridFirstNm - h, kGridPoints - 1 - h);
    return {first, last};
}

GridRow apply_filter(const SpectrumState& s, const GridRow& input, SgFilter filter)
{
    const Weights& wt = weights(filter);
    const FilterColumns cols = filter_columns(s, filter);
    GridRow d{};
    for (int i = cols.first; i <= cols.last; ++i) {
        double sum = 0;
        if (wt.antisymmetric) {
            for (int k = 1; k <= wt.h; ++k)
                sum += wt.w[k - 1] * (input[i + k] - input[i - k]);
        } else {
            sum = wt.w[0] * input[i];
            for (int k = 1; k <= wt.h; ++k)
                sum += wt.w[k] * (input[i + k] + input[i - k]);
        }
        d[i] = sum / wt.norm;
    }
    return d;
}

bool has_active_curve(const SpectrumState& s)
{
    return s.active_curve >= 0 && s.active_curve < s.curve_count && s.active_curve < 20;
}

bool Smooth9Point(SharedState& state) { return smooth(state, SgFilter::Smooth9); }
bool Smooth17Point(SharedState& state) { return smooth(state, SgFilter::Smooth17); }

bool Derivate17Point1st(const SharedState& state, GridRow& out) { return derive(state, SgFilter::Derivative1, out); }
bool Derivate17Point2nd(const SharedState& state, GridRow& out) { return derive(state, SgFilter::Derivative2, out); }
bool Derivate17Point3rd(const SharedState& state, GridRow& out) { return derive(state, SgFilter::Derivative3, out); }
bool Derivate17Point4th(const SharedState& state, GridRow& out) { return derive(state, SgFilter::Derivative4, out); }

bool derivative_of_order(const SharedState& state, int order, GridRow& out)
{
    switch (order) {
    case 1: return Derivate17Point1st(state, out);
    case 2: return Derivate17Point2nd(state, out);
    case 3: return Derivate17Point3rd(state, out);
    case 4: return Derivate17Point4th(state, out);
    default: return false;
    }
}

}  // namespace taviro

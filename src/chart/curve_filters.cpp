// Least-squares convolution filters: smoothing and derivatives.

#include "curve_filters.h"

#include "core/curve_set_state.h"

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

}  // namespace

int filter_half_window(SgFilter filter)
{
    return weights(filter).h;
}

FilterColumns filter_columns(int scan_start, int scan_stop, SgFilter filter)
{
    const int h = filter_half_window(filter);
    // The first column that could carry a full window is left out, as the instrument's
    // companion always did.
    const int first = std::max(scan_start - kGridFirstNm + h + 1, h);
    const int last = std::min(scan_stop - kGridFirstNm - h, kGridPoints - 1 - h);
    return {first, last};
}

GridRow apply_filter(const GridRow& input, SgFilter filter, const FilterColumns& cols)
{
    const Weights& wt = weights(filter);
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

bool has_active_curve(const CurveSetState& c)
{
    return c.active_curve >= 0 && c.active_curve < c.curve_count && c.active_curve < 20;
}

}  // namespace taviro

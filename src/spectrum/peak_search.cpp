// Peak and valley search on the screen curve.

#include "peak_search.h"

#include "spectrum_display_calc.h"

#include "core/format.h"
#include "core/palette_scaling.h"
#include "core/shared_state.h"
#include "platform/drawing_surface.h"

#include <algorithm>
#include <cmath>

namespace taviro {
namespace {

// Finds the peaks or valleys of the curve held in plot_curve and lists them. mark_columns first
// compares every column with those a half window away, then drops candidates too shallow against
// the nearest opposite candidates, then thins out adjacent ones. search_marks walks the surviving
// columns, draws their boxes and fills the row table and count in the shared state, so the curve
// and the display range must be set before it runs.
constexpr int kLastColumn = 280;
constexpr int kMaxRows = 100;

}  // namespace

double mark_threshold(int measure_mode)
{
    return measure_mode == 0 ? 0.005 : measure_mode == 1 ? 0.05 : 0.0;
}

int mark_half_window(double scan_span)
{
    // The window narrows as the span widens, since a wide span packs more nm into each column: 100
    // nm gives 2, 30 nm gives 4, 10 nm gives 6.
    if (scan_span >= 40)
        return 2;
    if (scan_span >= 25)
        return 4;
    return 6;
}

std::vector<int> mark_columns(const SpectrumState& s, MarkKind kind)
{
    const auto& y = s.plot_curve;
    const double t = mark_threshold(s.measure_mode);
    const int w = mark_half_window(s.stop_wavelength - s.start_wavelength);
    std::array<bool, kLastColumn + 1> peak{};
    std::array<bool, kLastColumn + 1> valley{};
    // The bounds keep c - w and c + w inside 0..280, so the outermost w columns at each end are
    // never candidates.
    for (int c = w; c <= kLastColumn - w; ++c) {
        peak[c] = y[c] > y[c - w] && y[c] > y[c + w];
        valley[c] = y[c] < y[c - w] && y[c] < y[c + w];
    }
    // The searched kind is measured against the opposite kind; columns 0 and 279 (not the
    // last column) always stand as opposite candidates, so every search finds a neighbour.
    const bool peaks = kind == MarkKind::Peak;
    auto& found = peaks ? peak : valley;
    auto& other = peaks ? valley : peak;
    other[0] = true;
    other[kLastColumn - 1] = true;

    // A peak must stand above both neighbours; a valley must differ from both, either way.
    for (int p = 0; p <= kLastColumn; ++p) {
        if (!found[p])
            continue;
        int left = p - 1;
        // Stops at the nearest opposite candidate, even one too shallow to be a mark itself;
        // `other` is not filtered, so the order of testing does not matter.
        while (left > 0 && !other[left])
            --left;
        int right = p + 1;
        while (right < kLastColumn - 1 && !other[right])
            ++right;
        left = std::max(left, 0);
        right = std::min(right, kLastColumn - 1);
        // In ABS a peak of 0.520 between valleys of 0.516 and 0.400 fails, because its left rise
        // of 0.004 is not above 0.005.
        const bool keep = peaks ? (y[p] - y[left] > t && y[p] - y[right] > t)
                                : (std::abs(y[p] - y[left]) > t && std::abs(y[p] - y[right]) > t);
        found[p] = keep;
    }

    // Neighbour merge: of a candidate and its right neighbour only one stays.
    for (int c = 0; c < kLastColumn; ++c) {
        if (!found[c])
            continue;
        // With peak candidates 0.50, 0.52, 0.51 in columns 100 to 102, column 100 goes, 101 stays
        // and 102 is cleared. Of two equal neighbours the right one stays.
        const bool drop_this = peaks ? y[c + 1] >= y[c] : y[c + 1] <= y[c];
        if (drop_this) {
            found[c] = false;
        } else {
            found[c + 1] = false;
            ++c;  // the dropped column is skipped
        }
    }

    std::vector<int> out;
    for (int c = 0; c <= kLastColumn; ++c)
        if (found[c])
            out.push_back(c);
    return out;
}

std::vector<MarkRowTexts> search_marks(SharedState& state, DrawingSurface& pic, MarkKind kind)
{
    SpectrumState& s = state.spectrum_state;
    const bool peaks = kind == MarkKind::Peak;
    const QColor color = peaks ? QColor(0, 0, 255) : QColor(255, 0, 255);
    auto& table = peaks ? state.peak_rows : state.valley_rows;
    std::vector<MarkRowTexts> rows;
    for (int c : mark_columns(s, kind)) {
        const double v = s.plot_curve[c];
        const int py = GetPixelY(state, v, s.display_high, s.display_low);
        pic.box(c + 58, py - 2, c + 62, py + 2, color);
        if (int(rows.size()) == kMaxRows)
            break;
        // Rounded to whole nm despite the two decimals in the text: start 400, span 100 and column
        // 140 give 450.00nm.
        const int wl = round_to_long(s.display_start + c * double(s.display_span) / 280);
        const int r = int(rows.size()) + 1;
        QString value;
        if (s.measure_mode == 0)
            value = format_number(v, "#0.0000");
        else if (s.measure_mode == 1)
            value = format_number(v, "#0.000");
        rows.push_back({row_number_text(r, true), format_number(wl, "###0.00nm"), value});
        table[r - 1] = {true, static_cast<int16_t>(c), static_cast<int16_t>(py)};
    }
    (peaks ? s.peak_row_count : s.valley_row_count) = static_cast<int16_t>(rows.size());
    return rows;
}

}  // namespace taviro

// Peak and valley search on a chart's column curve.

#include "peak_search.h"

#include "chart_display.h"

#include "core/palette_scaling.h"
#include "core/shared_state.h"
#include "platform/drawing_surface.h"

#include <algorithm>
#include <cmath>

namespace taviro {
namespace {

constexpr int kMaxRows = 100;

}  // namespace

std::vector<int> mark_columns(std::span<const double> curve, MarkKind kind, double threshold, int half_window)
{
    // A curve cut short ends at its own last column, where a whole one ends at column 280.
    const auto y = curve.first(std::min(curve.size(), size_t(kChartColumns)));
    const int last = int(y.size()) - 1;
    const double t = threshold;
    const int w = half_window;
    if (w < 1 || last < 2 * w)
        return {};
    std::array<bool, kChartColumns> peak{};
    std::array<bool, kChartColumns> valley{};
    for (int c = w; c <= last - w; ++c) {
        peak[c] = y[c] > y[c - w] && y[c] > y[c + w];
        valley[c] = y[c] < y[c - w] && y[c] < y[c + w];
    }
    // The searched kind is measured against the opposite kind; the first column and the one
    // before the last always stand as opposite candidates, so every search finds a neighbour.
    const bool peaks = kind == MarkKind::Peak;
    auto& found = peaks ? peak : valley;
    auto& other = peaks ? valley : peak;
    other[0] = true;
    other[size_t(last - 1)] = true;

    // A peak must stand above both neighbours; a valley must differ from both, either way.
    for (int p = 0; p <= last; ++p) {
        if (!found[p])
            continue;
        int left = p - 1;
        while (left > 0 && !other[left])
            --left;
        int right = p + 1;
        while (right < last - 1 && !other[right])
            ++right;
        left = std::max(left, 0);
        right = std::min(right, last - 1);
        const bool keep = peaks ? (y[p] - y[left] > t && y[p] - y[right] > t)
                                : (std::abs(y[p] - y[left]) > t && std::abs(y[p] - y[right]) > t);
        found[p] = keep;
    }

    // Neighbour merge: of a candidate and its right neighbour only one stays.
    for (int c = 0; c < last; ++c) {
        if (!found[c])
            continue;
        const bool drop_this = peaks ? y[c + 1] >= y[c] : y[c + 1] <= y[c];
        if (drop_this) {
            found[c] = false;
        } else {
            found[c + 1] = false;
            ++c;  // the dropped column is skipped
        }
    }

    std::vector<int> out;
    for (int c = 0; c <= last; ++c)
        if (found[c])
            out.push_back(c);
    return out;
}

std::vector<MarkRowTexts> search_marks(SharedState& state, DrawingSurface& pic, MarkKind kind,
                                       const MarkSearch& search, std::array<MarkRow, 281>& table,
                                       int16_t& row_count)
{
    const bool peaks = kind == MarkKind::Peak;
    const QColor color = peaks ? QColor(0, 0, 255) : QColor(255, 0, 255);
    std::vector<MarkRowTexts> rows;
    for (int c : mark_columns(search.curve, kind, search.threshold, search.half_window)) {
        const double v = search.curve[c];
        const int py = GetPixelY(state, v, search.display_high, search.display_low);
        pic.box(c + 58, py - 2, c + 62, py + 2, color);
        if (int(rows.size()) == kMaxRows)
            break;
        const int r = int(rows.size()) + 1;
        rows.push_back({row_number_text(r, true), search.x_text ? search.x_text(c) : QString(),
                        search.value_text ? search.value_text(v) : QString()});
        table[r - 1] = {true, static_cast<int16_t>(c), static_cast<int16_t>(py)};
    }
    row_count = static_cast<int16_t>(rows.size());
    return rows;
}

}  // namespace taviro

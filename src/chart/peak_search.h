#pragma once
// Peak and valley search on a chart's column curve (one value per column 0..280): candidates,
// height test against the nearest opposite candidates, neighbour merge, the boxes on the chart
// and the list rows. The function says in a MarkSearch what is its own.

#include "mark_lists.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace taviro {

class DrawingSurface;
struct MarkRow;
struct SharedState;

enum class MarkKind { Peak, Valley };

// The chart columns (0..280) of the marks of `kind` in the first 281 values of `curve`, in
// increasing order. A candidate stands above (peak) or below (valley) both columns
// `half_window` away, and more than `threshold` from the nearest opposite candidate on each
// side; of two adjacent candidates one stays. A shorter curve (one cut short) is searched as a
// whole one that ends at its last value.
std::vector<int> mark_columns(std::span<const double> curve, MarkKind kind, double threshold, int half_window);

// One function's search: its curve, parameters, value range and the texts of a list row.
struct MarkSearch {
    std::span<const double> curve;  // the columns that hold a value, from column 0
    double threshold = 0;
    int half_window = 2;
    double display_high = 0;
    double display_low = 0;
    std::function<QString(int column)> x_text;        // the row's x cell ("500.00nm")
    std::function<QString(double value)> value_text;  // the row's value cell
};

// The whole search: draws each mark's box on `pic` (peaks blue, valleys magenta), writes the
// row table (peak_rows or valley_rows) and its count, and returns the list rows in order. At
// most 100 rows; the 101st mark gets its box and ends the search.
std::vector<MarkRowTexts> search_marks(SharedState& state, DrawingSurface& pic, MarkKind kind,
                                       const MarkSearch& search, std::array<MarkRow, 281>& table,
                                       int16_t& row_count);

}  // namespace taviro

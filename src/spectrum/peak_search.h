#pragma once
// Peak and valley search on the screen curve `plot_curve`: candidates, depth test, neighbour
// merge, the boxes on the chart and the list rows.

#include <QString>
#include <array>
#include <vector>

namespace taviro {

class DrawingSurface;
struct SharedState;
struct SpectrumState;

enum class MarkKind { Peak, Valley };

// Least rise (peak) or depth (valley) against the neighbouring candidates: 0.005 ABS, 0.05 %T,
// 0 for another measure mode.
double mark_threshold(int measure_mode);
// Half window in chart columns by the scan parameters' span in nm: 2 from 40 nm, 4 from 25 nm,
// 6 below.
int mark_half_window(double scan_span);

// The chart columns (0..280) of the marks of `kind` in plot_curve, in increasing order.
std::vector<int> mark_columns(const SpectrumState& s, MarkKind kind);

// The cells of one list row: label, wavelength, value.
using MarkRowTexts = std::array<QString, 3>;

// The whole search: draws each mark's box on `pic` (peaks blue, valleys magenta), writes the
// row table (peak_rows or valley_rows) and its count, and returns the list rows in order. At
// most 100 rows; the 101st mark gets its box and ends the search.
std::vector<MarkRowTexts> search_marks(SharedState& state, DrawingSurface& pic, MarkKind kind);

}  // namespace taviro

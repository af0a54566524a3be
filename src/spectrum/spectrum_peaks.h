#pragma once
// The spectrum's peak and valley search on the screen curve `plot_curve`: its threshold, its
// half window and the cells of its list rows; the search itself is the chart's.

#include "chart/peak_search.h"

namespace taviro {

class DrawingSurface;
struct SharedState;
struct SpectrumState;

// Least rise (peak) or depth (valley) against the neighbouring candidates: 0.005 ABS, 0.05 %T,
// 0 for another measure mode.
double mark_threshold(int measure_mode);
// Half window in chart columns by the scan parameters' span in nm: 2 from 40 nm, 4 from 25 nm,
// 6 below.
int mark_half_window(double scan_span);

// The chart columns (0..280) of the marks of `kind` in plot_curve, in increasing order.
std::vector<int> mark_columns(const SpectrumState& s, MarkKind kind);

// The search on plot_curve: boxes on `pic`, peak_rows or valley_rows and their count, and the
// list rows (wavelength "###0.00nm", value by measure mode).
std::vector<MarkRowTexts> search_marks(SharedState& state, DrawingSurface& pic, MarkKind kind);

}  // namespace taviro

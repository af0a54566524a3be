#pragma once
// Widget-free computations of the spectrum chart over whole nm: display range, column mapping,
// zooms, curve drawing onto a surface, read-out and list texts. The arithmetic that does not
// depend on the wavelength axis is the chart's.

#include "chart/chart_display.h"
#include "chart/column_resample.h"
#include "chart/mark_lists.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace taviro {

class DrawingSurface;
struct SharedState;
struct SpectrumState;

// Scan range, counters, display range and zoom rectangle back to the parameters.
void init_spectrum(SpectrumState& s);

// The whole nm shown at chart column `column` when at least one nm falls on each column.
int column_wavelength(const SpectrumState& s, int column);

// First and last chart column over which nm `n` (from display_start) is spread when fewer
// than 280 nm are displayed.
ColumnSpan nm_columns(const SpectrumState& s, int n);

// The display range from the rubber-band rectangle (nothing below a 12 nm width).
void zoom_cursor(SpectrumState& s);
// The value range from the screen curve, with a minimum span and 1 % margins.
void zoom_auto(SpectrumState& s);

// Curves 1..curve_count in state 1 or 2 drawn over the current range; `plot_curve` ends as the
// highest-numbered curve in state 2 (zeros when none). The frame is the caller's.
void draw_curves(SharedState& state, DrawingSurface& pic);
// Extends the live plot of curve `curve_count` as far as the received points allow.
void draw_live(SharedState& state, DrawingSurface& pic);

// Chart x to wavelength and chart y to value, as the read-outs show them.
double wavelength_at_x(const SpectrumState& s, double x);
double value_at_y(const SpectrumState& s, double y);

// Read-out texts; empty for a measure mode other than 0 and 1.
QString crosshair_text(const SpectrumState& s, double wavelength, double value);
QString band_start_text(const SpectrumState& s, double wavelength, double value);  // "X1=..."
QString band_drag_text(const SpectrumState& s, double wavelength, double value);   // "X2=..."

// List cells of a tracked point (its number cell is row_number_text, chart/mark_lists.h).
QString list_wavelength_text(double wavelength);   // "450.00nm"
QString list_value_text(const SpectrumState& s, double value);

// Column of a typed wavelength, or nothing when it lies outside the displayed range.
std::optional<int> typed_column(const SpectrumState& s, double wavelength);

// The chart row of a value over the display range (the shared value-to-row mapping).
int value_row(SharedState& state, double value);

}  // namespace taviro

#pragma once
// Widget-free computations of the spectrum chart: display range, column mapping, zooms,
// curve drawing onto a surface, read-out and list texts.

#include <QColor>
#include <QString>
#include <cstdint>
#include <optional>

namespace taviro {

class DrawingSurface;
struct SharedState;
struct SpectrumState;

// Chart geometry in chart units (pixels): plot area columns 60..340, rows 20..300.
inline constexpr int kPlotLeft = 60;
inline constexpr int kPlotRight = 340;
inline constexpr int kPlotTop = 20;
inline constexpr int kPlotBottom = 300;
inline constexpr int kChartColumns = 281;

// Scan range, counters, display range and zoom rectangle back to the parameters.
void init_spectrum(SpectrumState& s);

// The whole nm shown at chart column `column` when at least one nm falls on each column.
int column_wavelength(const SpectrumState& s, int column);

// First and last chart column over which nm `n` (from display_start) is spread when fewer
// than 280 nm are displayed.
struct ColumnSpan {
    int first = 0;
    int last = 0;
};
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

// Colour of a segment between rows y1 and y2: black along the top edge, white along the bottom.
QColor segment_color(int y1, int y2, QColor curve);

// Chart x to wavelength and chart y to value, as the read-outs show them.
double wavelength_at_x(const SpectrumState& s, double x);
double value_at_y(const SpectrumState& s, double y);
// Chart column (0..280) of the mouse's x.
int column_at_x(double x);

// Read-out texts; empty for a measure mode other than 0 and 1.
QString crosshair_text(const SpectrumState& s, double wavelength, double value);
QString band_start_text(const SpectrumState& s, double wavelength, double value);  // "X1=..."
QString band_drag_text(const SpectrumState& s, double wavelength, double value);   // "X2=..."

// List cells of a tracked point.
QString row_number_text(int row, bool selected);  // " 3  V"
QString list_wavelength_text(double wavelength);   // "450.00nm"
QString list_value_text(const SpectrumState& s, double value);

// Column of a typed wavelength, or nothing when it lies outside the displayed range.
std::optional<int> typed_column(const SpectrumState& s, double wavelength);

// The chart row of a value over the display range (the shared value-to-row mapping).
int value_row(SharedState& state, double value);

}  // namespace taviro

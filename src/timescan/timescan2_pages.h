#pragma once
// Widget-free arithmetic of the fixed-interval chart: readings read back from the readings
// table, the page of 280 intervals they lie on, the automatic range of a page, one segment, the
// read-out. Reading i sits in table row i + 1; page p shows readings p x 280 .. p x 280 + 280.
// Reading and row numbers are 32-bit: the product of a late page and 280 leaves 16 bits.

#include "chart/chart_display.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace taviro {

class DrawingSurface;
class TextTableModel;
struct SharedState;
struct Timescan2State;

// The reading at chart column `column` of page `page`.
int32_t page_reading(int32_t page, int32_t column);
// Readings the table holds (its rows less the header row).
int32_t table_readings(const TextTableModel& table);
// The value of reading `reading` as its table cell reads; nothing when the table lacks it.
std::optional<double> reading_value_at(const TextTableModel& table, int32_t reading);

// `init`: page_number and `shown_page` from the table's rows (rows / 280), page_start,
// chart_interval and the display range from the parameters.
void init_interval_axes(Timescan2State& r, const TextTableModel& table, int32_t& shown_page);

// The automatic range of page `page`: its readings p x 280 .. p x 280 + 279 that exist, opened to
// the measure mode's least span, with 1 % margins; nothing on a page without readings.
std::optional<ValueRange> page_auto_range(const TextTableModel& table, int32_t page, int16_t measure_mode);

// Draws the segment that ends at chart column `column` of page `page` (from reading q - 1 to q),
// over hi..lo, in the curve's colour (black along the top edge, white along the bottom). Nothing
// at column 0 or when reading q is not in the table. True when a segment was drawn.
bool draw_interval_segment(SharedState& state, DrawingSurface& pic, const TextTableModel& table,
                           int32_t page, int32_t column, double hi, double lo);

// The read-out at chart x on the shown page: "Time= " & the time ("###0.00sec  ") & "Data= " &
// the value with one decimal more than the table. Nothing when x lies outside the plot or no
// reading is there. `row` is the table row read.
struct IntervalReadout {
    QString text;
    int32_t row = 0;
    double value = 0;
};
std::optional<IntervalReadout> interval_readout(const Timescan2State& r, const TextTableModel& table,
                                                int32_t shown_page, double x, double y);

}  // namespace taviro

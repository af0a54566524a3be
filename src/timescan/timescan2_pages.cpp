// The fixed-interval chart's pages, segments, range and read-out over the readings table.
#include "timescan/timescan2_pages.h"

#include "timescan/timescan_calc.h"

#include "core/format.h"
#include "core/palette_scaling.h"
#include "core/shared_state.h"
#include "core/timescan_state.h"
#include "platform/drawing_surface.h"
#include "platform/text_table_model.h"

#include <cmath>
#include <vector>

namespace taviro {

// Column 280 of one page and column 0 of the next are the same reading: page 0, column 280 and
// page 1, column 0 both give 280. The curve therefore joins up across pages.
int32_t page_reading(int32_t page, int32_t column)
{
    return page * kPageIntervals + column;
}

int32_t table_readings(const TextTableModel& table)
{
    return std::max(table.rows() - 1, 0);
}

std::optional<double> reading_value_at(const TextTableModel& table, int32_t reading)
{
    // Reading 0 is in table row 1, below the header. The value is parsed from the cell text, so it
    // has the precision shown there.
    if (reading < 0 || reading >= table_readings(table))
        return std::nullopt;
    return val(table.text(reading + 1, 2));
}

void init_interval_axes(Timescan2State& r, const TextTableModel& table, int32_t& shown_page)
{
    // The header row counts here: a table with just the header gives page 0, and 301 rows give
    // page 1.
    const int32_t page = table.rows() / kPageIntervals;
    // The state's field has 16 bits and is capped, while shown_page and the start time use the
    // full page number.
    r.page_number = int16_t(std::min<int32_t>(page, INT16_MAX));
    shown_page = page;
    r.page_start = page_start_time(page, r.sampling_interval, r.time_start);
    r.chart_interval = r.sampling_interval;
    r.display_high = r.high_value;
    r.display_low = r.low_value;
}

std::optional<ValueRange> page_auto_range(const TextTableModel& table, int32_t page, int16_t measure_mode)
{
    std::vector<double> values;
    for (int32_t c = 0; c < kPageIntervals; ++c) {
        const std::optional<double> v = reading_value_at(table, page_reading(page, c));
        // Readings are stored without gaps, so the first missing one ends the page.
        if (!v)
            break;
        values.push_back(*v);
    }
    if (values.empty())
        return std::nullopt;
    return auto_value_range(values, measure_mode);
}

// Column 1 of page 1 joins readings 280 and 281. Column 0 draws nothing, because the segment
// ending there belongs to column 280 of the page before.
bool draw_interval_segment(SharedState& state, DrawingSurface& pic, const TextTableModel& table,
                           int32_t page, int32_t column, double hi, double lo)
{
    if (column <= 0)
        return false;
    const int32_t q = page_reading(page, column);
    const std::optional<double> v1 = reading_value_at(table, q - 1);
    const std::optional<double> v2 = reading_value_at(table, q);
    if (!v1 || !v2)
        return false;
    const int y1 = GetPixelY(state, *v1, hi, lo);
    const int y2 = GetPixelY(state, *v2, hi, lo);
    // The clamp keeps the index valid when no curve is counted yet: a count of 0 or 1 picks colour
    // 0.
    const QColor curve = color_from_rgb(state.curve_colors[size_t(std::clamp<int>(state.timescan2_state.curve_count - 1, 0, 20))]);
    pic.line(kPlotLeft - 1 + column, y1, kPlotLeft + column, y2, segment_color(y1, y2, curve));
    return true;
}

// The caller must pass the page for which page_start and chart_interval were set, or time and
// value would come from different pages.
std::optional<IntervalReadout> interval_readout(const Timescan2State& r, const TextTableModel& table,
                                                int32_t shown_page, double x, double y)
{
    if (x < kPlotLeft || x > kPlotRight || y < kPlotTop || y > kPlotBottom)
        return std::nullopt;
    const double column = x - kPlotLeft;
    // The 2 stands for the header and the reading itself. With 301 rows, column 19 of page 1 reads
    // row 300, the last one, and column 20 gives nothing.
    if (column + page_reading(shown_page, 0) + 2 > table.rows())
        return std::nullopt;
    IntervalReadout out;
    out.row = int32_t(std::lround(column + page_reading(shown_page, 0) + 1));
    if (out.row >= table.rows())
        return std::nullopt;
    const QString cell = table.text(out.row, 2);
    out.value = val(cell);
    const QString value_format = r.measure_mode == 1 ? QStringLiteral("##0.000") : QStringLiteral("#0.0000");
    // The time follows the unrounded cursor column, while the value comes from the nearest row.
    out.text = QStringLiteral("Time= ") +
               format_number(r.page_start + column * r.chart_interval, QStringLiteral("###0.00sec  ")) +
               QStringLiteral("Data= ") + format_number(out.value, value_format);
    return out;
}

}  // namespace taviro

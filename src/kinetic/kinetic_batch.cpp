// Kinetics batch rows: parameters, the trace and the output cells.
#include "kinetic/kinetic_batch.h"

#include "kinetic/kinetic_calc.h"
#include "kinetic/kinetic_dialog_calc.h"

#include "chart/value_limits.h"
#include "core/batch_values.h"
#include "core/kinetic_state.h"
#include "platform/text_table_model.h"

#include <algorithm>
#include <iterator>

namespace taviro {

// The row order is the storage format: read_kinetic_parameters takes the rows by position, so a
// row added or moved here must change there at the same place.
QStringList kinetic_parameter_rows(const KineticState& k, const ReportTexts& report)
{
    QStringList rows;
    rows << k.wavelength_text << integer_text(k.sampling_number) << integer_text(k.lag_time)
         << integer_text(k.rate_time) << integer_text(k.delay_time) << double_text(k.low_value)
         << double_text(k.high_value) << double_text(k.factor) << k.unit << integer_text(k.auto_zoom);
    append_report_rows(rows, report, k);
    rows << integer_text(k.print_track_data) << integer_text(k.print_sampled_data)
         << integer_text(k.print_output_data);
    return rows;
}

bool read_kinetic_parameters(const QStringList& rows, KineticState* k)
{
    BatchReader r(rows);
    // Reading goes into a copy, so fields that no row holds keep their values and a refusal at any
    // later check leaves `k` as it was.
    KineticState q = *k;
    q.wavelength_text = r.text();
    // The fit divides by the points less one and steps through the rate time.
    q.sampling_number = r.integer(kFitMinPoints, kFitMaxPoints);
    q.lag_time = r.integer();
    q.rate_time = r.integer();
    q.delay_time = r.integer();
    q.low_value = r.number();
    q.high_value = r.number();
    q.factor = r.number();
    q.unit = r.text();
    q.auto_zoom = r.integer();
    read_report_rows(r, q);
    q.print_track_data = r.integer();
    q.print_sampled_data = r.integer();
    q.print_output_data = r.integer();
    // The reads above are not checked one by one; this single test covers them and has to follow
    // the last.
    if (!r.complete())
        return false;
    // What the dialog keeps: each box within its limits, the chart range wide enough.
    const double boxes[] = {double(q.sampling_number), double(q.lag_time), double(q.rate_time),
                            double(q.delay_time),      q.low_value,        q.high_value,
                            q.factor};
    // The index is also the box number passed to inst_box_accepts, from 0 for the sampling number
    // to 6 for the factor, so the order of `boxes` matters.
    for (int i = 0; i < int(std::size(boxes)); ++i)
        if (!inst_box_accepts(i, boxes[i]))
            return false;
    // The box limits test each end of the chart range alone; range_refusal compares the two, so
    // 0.5 to 0.5 is refused here.
    if (!number_text_within(q.wavelength_text, kKineticLowestNm, kKineticHighestNm) ||
        !range_refusal(0, q.low_value, q.high_value).isEmpty())
        return false;
    *k = q;
    return true;
}

std::vector<BatchRow> kinetic_trace_rows(const KineticState& k)
{
    std::vector<BatchRow> rows;
    const int n = measured_points(k);
    rows.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        rows.push_back({i + 1, double_text(k.org_data[size_t(i)]), QVariant()});
    return rows;
}

// One sequence runs through all cells: row r, column c gets 4 * (r - 1) + c, so row 2, column 3 is
// 7. Column 0, the row number, is not stored. Without a table the cells are blank but their count
// stays the same.
std::vector<BatchRow> kinetic_output_rows(const KineticState& k, const TextTableModel* valley)
{
    std::vector<BatchRow> rows;
    const int n = std::clamp<int>(k.sample_count, 0, kKineticOutputRowsMax);
    int seq = 0;
    for (int r = 1; r <= n; ++r)
        for (int c = 1; c <= 4; ++c)
            rows.push_back({++seq, valley ? valley->text(r, c) : QString(), QVariant()});
    return rows;
}

bool read_kinetic_trace(const std::vector<StoredRow>& rows, std::array<double, 281>* trace, int16_t* points)
{
    // This bounds the writes to t[i] below, so it must come before the loop.
    if (rows.size() > size_t(kKineticTraceRows))
        return false;
    // With 120 stored rows, t[120] to t[280] stay 0 and `points` becomes 120.
    std::array<double, 281> t{};
    for (size_t i = 0; i < rows.size(); ++i) {
        int16_t seq = 0;
        if (!integer_from_stored(rows[i].seq, &seq) || seq != int(i) + 1 || !double_from_text(rows[i].value, &t[i]))
            return false;
    }
    *trace = t;
    *points = int16_t(rows.size());
    return true;
}

bool read_kinetic_outputs(const QStringList& cells, std::vector<QStringList>* rows)
{
    // Ten cells are refused (remainder 2); an empty list passes and gives no rows.
    if (cells.size() % 4 != 0 || cells.size() / 4 > kKineticOutputRowsMax)
        return false;
    rows->clear();
    for (int i = 0; i < cells.size(); i += 4)
        rows->push_back(cells.mid(i, 4));
    return true;
}

}  // namespace taviro

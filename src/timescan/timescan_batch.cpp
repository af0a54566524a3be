// Fixed-span time scan batch rows: parameters and curves.
#include "timescan_batch.h"

#include "timescan_dialog_calc.h"

#include "chart/value_limits.h"
#include "core/batch_values.h"

#include <algorithm>

namespace taviro {

// Converts the parameters and shown curves of a fixed-span scan into batch rows, and checks and
// rebuilds both on loading. Row order is the contract: writer and reader go through the fields in
// one sequence, with the report rows between the overlay flag and the track data flag. Both
// readers work on local data and assign their output only after the last check, so refused rows
// leave the caller's data as it was.
QStringList timescan_parameter_rows(const TimescanState& t, const ReportTexts& report)
{
    QStringList rows;
    rows << t.wavelength_text << double_text(t.span_time) << double_text(t.delay_time)
         << integer_text(t.measure_mode) << double_text(t.low_value) << double_text(t.high_value)
         << integer_text(t.auto_zoom) << integer_text(t.overlay_screen);
    append_report_rows(rows, report, t);
    rows << integer_text(t.print_track_data);
    return rows;
}

// Leaves the span out because only the fixed-span scan has one; read_timescan_parameters tests it
// separately. An empty range_refusal text means the two limits are accepted.
bool timescan_batch_values_ok(const QString& wavelength_text, double delay_time, int16_t measure_mode,
                              double low_value, double high_value)
{
    return number_text_within(wavelength_text, kTimescanLowestNm, kTimescanHighestNm) &&
           timescan_box_accepts(kDelayBox, delay_time, measure_mode) &&
           timescan_box_accepts(kLowBox, low_value, measure_mode) &&
           timescan_box_accepts(kHighBox, high_value, measure_mode) &&
           range_refusal(measure_mode, low_value, high_value).isEmpty();
}

bool read_timescan_parameters(const QStringList& rows, TimescanState* t)
{
    if (rows.size() != kTimescanParameterRows)
        return false;
    BatchReader r(rows);
    // Starting from a copy keeps the fields the rows don't carry, such as the curves, when q is
    // assigned back.
    TimescanState q = *t;
    q.wavelength_text = r.text();
    q.span_time = r.number();
    q.delay_time = r.number();
    // Other modes must not get through: the low and high boxes have no limits under them, so
    // timescan_box_accepts would take any value.
    q.measure_mode = r.integer(0, 1);
    q.low_value = r.number();
    q.high_value = r.number();
    q.auto_zoom = r.integer();
    q.overlay_screen = r.integer();
    read_report_rows(r, q);
    q.print_track_data = r.integer();
    // The span divides the run into its points.
    if (!r.complete() || !timescan_box_accepts(kSpanBox, q.span_time, q.measure_mode) ||
        !timescan_batch_values_ok(q.wavelength_text, q.delay_time, q.measure_mode, q.low_value, q.high_value))
        return false;
    *t = q;
    return true;
}

std::vector<SpanCurveRow> timescan_curve_rows(const TimescanState& t)
{
    std::vector<SpanCurveRow> rows;
    int16_t set = 0;
    for (int c = 1; c <= std::clamp<int>(t.curve_count, 0, 20); ++c) {
        if (t.curve_state[size_t(c)] != 1 && t.curve_state[size_t(c)] != 2)
            continue;
        // A curve cut short keeps only its measured points; one without any takes no number.
        const int points = measured_points(t, c);
        if (points == 0)
            continue;
        // Counts only after both skips, so the numbers have no gaps. With curve 2 hidden and curve
        // 3 empty, curves 1 and 4 are written as sets 1 and 2.
        ++set;
        for (int p = 0; p < points; ++p)
            rows.push_back({set, int16_t(p + 1), t.curve_data[size_t(c)][size_t(p)]});
    }
    return rows;
}

bool read_timescan_curves(const std::vector<QString>& values, const std::vector<QVariant>& data_sets,
                          const std::vector<QVariant>& seqs, std::vector<SpanCurveRow>* rows)
{
    const std::size_t n = values.size();
    if (data_sets.size() != n || seqs.size() != n)
        return false;
    std::vector<SpanCurveRow> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        SpanCurveRow& row = out[i];
        if (!integer_from_stored(data_sets[i], &row.data_set) || !integer_from_stored(seqs[i], &row.seq) ||
            !double_from_text(values[i], &row.value))
            return false;
        // Each curve runs from point 1 on without a gap; a new DataSet is the next number.
        const SpanCurveRow* before = i > 0 ? &out[i - 1] : nullptr;
        const bool next_point = before && row.data_set == before->data_set && row.seq == before->seq + 1;
        // The first row must be set 1, point 1. After (1, 281), the row (2, 1) is accepted, (3, 1)
        // skips a set, and (1, 282) follows on but fails the 281 limit below.
        const bool next_curve = row.seq == 1 && row.data_set == (before ? before->data_set + 1 : 1);
        if ((!next_point && !next_curve) || row.data_set > 20 || row.seq > 281)
            return false;
    }
    *rows = std::move(out);
    return true;
}

}  // namespace taviro

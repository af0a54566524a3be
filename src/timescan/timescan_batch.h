#pragma once
// The rows of a fixed-span time scan batch: 16 parameter rows and, for every shown stored curve,
// its 281 points, renumbered 1, 2, ... without gaps.

#include "core/report_texts.h"
#include "core/shared_state.h"

#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <vector>

namespace taviro {

inline constexpr int kTimescanParameterRows = 16;

QStringList timescan_parameter_rows(const TimescanState& t, const ReportTexts& report);

// What the dialog keeps of the values both time scans share: a wavelength number within
// kTimescanLowestNm..kTimescanHighestNm, the delay and the limits within their boxes' ranges for
// the measure mode, and the limits far enough apart.
bool timescan_batch_values_ok(const QString& wavelength_text, double delay_time, int16_t measure_mode,
                              double low_value, double high_value);

// Reads the 16 rows into the parameter fields of `t`; false (and `t` untouched) when damaged.
bool read_timescan_parameters(const QStringList& rows, TimescanState* t);

// One curve row: DataSet is the stored curve number, ParaSeqNo the point number + 1.
struct SpanCurveRow {
    int16_t data_set = 0;
    int16_t seq = 0;  // 1..281
    double value = 0;
};

// The rows of the shown curves (state 1 or 2) among 1..curve_count: the measured points of each,
// all 281 of a whole run; a curve without any measured point is left out.
std::vector<SpanCurveRow> timescan_curve_rows(const TimescanState& t);

// Checks the loaded rows, in DataSet, ParaSeqNo order: DataSets 1..k without gaps, each with
// ParaSeqNo 1..m in order (m at most 281: fewer for a curve cut short), numbers as values, k at
// most 20. False when any row breaks that.
bool read_timescan_curves(const std::vector<QString>& values, const std::vector<QVariant>& data_sets,
                          const std::vector<QVariant>& seqs, std::vector<SpanCurveRow>* rows);

}  // namespace taviro

#pragma once
// The rows of a kinetics batch: 20 parameter rows; a data batch adds the measured points of the
// trace ('D', 281 for a whole sample) and the four cells of every output row ('V').

#include "core/function_batches.h"
#include "core/report_texts.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace taviro {

struct KineticState;
struct SharedState;
class TextTableModel;

inline constexpr int kKineticTraceRows = 281;
inline constexpr int kKineticOutputRowsMax = 100;

QStringList kinetic_parameter_rows(const KineticState& k, const ReportTexts& report);
// Reads the 20 rows into the parameter fields of `k`; false (and `k` untouched) when damaged:
// a row missing or extra, a number that is none, or a value the dialog would not keep (the
// wavelength within 330..1110 nm, each box within its limits, the chart range at least 0.001).
bool read_kinetic_parameters(const QStringList& rows, KineticState* k);

// The measured points of the trace as 'D' rows 1..trace_points.
std::vector<BatchRow> kinetic_trace_rows(const KineticState& k);
// The output cells (columns 1 to 4 of rows 1..sample_count) as 'V' rows 1, 2, ...
std::vector<BatchRow> kinetic_output_rows(const KineticState& k, const TextTableModel* valley);

// Checks the stored trace (numbers at ParaSeqNo 1, 2, ... without a gap, at most 281: fewer for a
// sample cut short, whose points beyond them read 0) and output cells (groups of four, at most
// 100). `points` gets the number of stored points.
bool read_kinetic_trace(const std::vector<StoredRow>& rows, std::array<double, 281>* trace, int16_t* points);
bool read_kinetic_outputs(const QStringList& cells, std::vector<QStringList>* rows);

}  // namespace taviro

#pragma once
// The fixed-interval time scan's batches ("TIMESCAN2"): 17 parameter rows, a data batch's 16 'P'
// rows (without the stop time) and one 'D' row per reading holding its "Value" text; a load
// rebuilds "No." and "Time" from the row number and the loaded sampling interval.

#include "core/function_batches.h"
#include "core/report_texts.h"
#include "timescan/timescan_calc.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace taviro {

class TextTableModel;
struct Timescan2State;

// A data batch holds at most as many readings as a run: the 16-bit reading index.
inline constexpr int kTimescan2MaxDataRows = kReadingCap;

// The rows in ParaSeqNo order; `texts` are the setup dialog's report boxes.
QStringList timescan2_parameter_rows(const Timescan2State& r, const ReportTexts& texts);
QStringList timescan2_data_parameter_rows(const Timescan2State& r, const ReportTexts& texts);
// One 'D' row per reading of the readings table: ParaSeqNo j, the text of cell (j, 2), no DataSet.
std::vector<BatchRow> timescan2_data_rows(const TextTableModel& table);

// Reads a batch into a copy of `current`: 17 parameter rows, or 16 'P' rows and at most 32767
// numeric 'D' rows; the sampling interval within 0.1..9999 s, the stop time within 1..999999 s,
// the measure mode 0 or 1 and timescan_batch_values_ok.
// nullptr: the batch is damaged and nothing is taken.
std::unique_ptr<LoadedBatch> read_timescan2_batch(const Timescan2State& current, const QStringList& parameters,
                                                  const std::vector<StoredRow>* data);

// The registration's batches: the rows above, the report texts and reload through dlgTimescan.
const FunctionBatches& timescan2_batches();

}  // namespace taviro

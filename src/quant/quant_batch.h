#pragma once
// The rows of a quantitation batch: 2n + 20 parameter rows; a data batch's 2n + 19 'P' rows and
// two 'D' rows per sample; and the checked reading of both back into a record.

#include "core/quant_state.h"
#include "core/report_texts.h"

#include <QStringList>

namespace taviro {

class FunctionBatches;

inline constexpr int kQuantMaxStandards = 20;
inline constexpr int kQuantMaxSamples = 100;

// Parameter rows: the standards with their origin entry n; the report texts are the dialog's.
QStringList quant_parameter_rows(const QuantState& q, const ReportTexts& report);
// 'P' rows of a data batch: the standards without the origin entry, then the sample count.
QStringList quant_data_parameter_rows(const QuantState& q, const ReportTexts& report);
// 'D' rows: ABS and concentration of each sample.
QStringList quant_sample_rows(const QuantState& q);

// Reads rows into the stored fields of `q`; false (and `q` untouched) when the row count is not
// exact, a number is not one, n, the fit type or the standard type lies outside its range, or the
// record holds a value neither the dialog's OK nor a reading gives (the wavelength, n for the fit,
// a concentration out of range, a keyed-in absorbance beyond a reading's -0.3..4.5, known factors
// too large for a curve).
// A data batch's standards come back rounded to three decimals and its origin entry stays.
bool read_quant_parameters(const QStringList& rows, QuantState* q);
bool read_quant_data_parameters(const QStringList& rows, QuantState* q);
// Reads 'D' rows for `sample_count` samples into `q`; false when they are not 2m numbers.
bool read_quant_samples(const QStringList& rows, int sample_count, QuantState* q);

// The registration's batches.
const FunctionBatches& quant_batches();

}  // namespace taviro

#pragma once
// The rows of a spectrum batch: 21 parameter rows and, for every shown stored curve, one row per
// nm of the scan range, renumbered 1, 2, ... without gaps.

#include "core/report_texts.h"
#include "core/shared_state.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <vector>

namespace taviro {

inline constexpr int kSpectrumParameterRows = 21;

QStringList spectrum_parameter_rows(const SpectrumState& s, const ReportTexts& report);

// Reads the 21 rows into the parameter fields of `s`; false (and `s` untouched) when damaged: a
// row missing or extra, a number that is none, or a value the dialog would not keep (the scan
// range within 330..1100 nm and 2 nm wide, the limits and their span by measure mode, the
// measure mode and speed among their entries).
bool read_spectrum_parameters(const QStringList& rows, SpectrumState* s);

// One curve row: ParaSeqNo is the wavelength in nm, DataSet the stored curve number.
struct CurveRow {
    int16_t data_set = 0;
    int16_t wavelength = 0;  // nm
    double value = 0;
};

// The curve rows of the shown curves (state 1 or 2) among 1..curve_count, over scan_start to
// scan_stop (kept inside the 320..1110 nm grid).
std::vector<CurveRow> spectrum_curve_rows(const SharedState& state);

// Checks loaded rows (ParaValue, DataSet, ParaSeqNo texts): DataSet 1..20, wavelength 320..1110,
// a number as value; false when any row breaks that.
bool read_curve_row(const QString& value, const QVariant& data_set, const QVariant& wavelength, CurveRow* row);

}  // namespace taviro

#pragma once
// The rows of a photometry batch: N + 24 parameter rows, one data row per reading of the result
// table, and the table rebuilt from loaded data rows.

#include "core/photometry_state.h"
#include "core/report_texts.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace taviro {

inline constexpr int kPhotometryMaxWavelengths = 10;
inline constexpr int kPhotometryMaxReadings = 1000;

// The parameter rows in ParaSeqNo order; the report texts are those of the setup dialog.
QStringList photometry_parameter_rows(const PhotometryState& p, const ReportTexts& report);

// Reads parameter rows into the parameter fields of `p`; false (and `p` untouched) when a row is
// missing or extra, not a number where one is due, or a value the dialog would not keep (the
// limits of its boxes, an equation in use on a wavelength not in use).
bool read_photometry_parameters(const QStringList& rows, PhotometryState* p);

// The data rows: the texts of the first reading_count reading cells, cycle by cycle; a place a
// short row left empty is written empty, so every row loads back where it was.
// `cell(row, col)` reads the result table.
QStringList photometry_data_rows(const PhotometryState& p, const std::function<QString(int, int)>& cell);

// The result table rebuilt from loaded data rows: its row count and, for grid rows 1, 2, ...,
// the texts of columns 0 (label) to N, plus column N + 1 (R) where a cycle's N readings are all
// there (none empty) and the equation is on.
struct PhotometryTable {
    int grid_rows = 0;
    std::vector<QStringList> rows;
};
PhotometryTable photometry_table(const PhotometryState& p, const QStringList& data);

// The equation value of one table row (texts of columns 0..N), as the table shows it.
QString photometry_equation_text(const PhotometryState& p, const QStringList& row);

}  // namespace taviro

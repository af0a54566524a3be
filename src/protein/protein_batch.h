#pragma once
// The rows of a protein batch: 2n + 20 parameter rows (2n + 22 'P' rows with the two grid row
// counts after Kc), one 'D' row per used row of the standards grid and then of the samples grid,
// and those rows read back.

#include "core/protein_state.h"
#include "core/report_texts.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace taviro {

class TextTableModel;

// Cells a 'D' row stores: columns 1..5 of a standards row, 1..3 of a sample row.
inline constexpr int kProteinStandardFields = 5;
inline constexpr int kProteinSampleFields = 3;

// The parameter rows in ParaSeqNo order; with `data`, the standards and sample row counts
// follow Kc. The report texts are the setup dialog's.
QStringList protein_parameter_rows(const ProteinState& p, const ReportTexts& report, bool data);

// What a batch's parameter rows give: the parameter fields and, for a data batch, the two counts.
struct ProteinParameters {
    ProteinState fields;
    int standard_rows = 0;
    int sample_rows = 0;
};
// Reads parameter rows (`data`: the 'P' rows) over `base`; nullopt when a row is missing or
// extra, not a number where one is due, or out of range: what the dialog keeps (the assay, n
// 1..20 and enough for the fit type 1..4, replicates 1..5, the delay 0..50 s, concentrations
// 0..30000) and the counts within the grids.
std::optional<ProteinParameters> read_protein_parameters(const QStringList& rows, bool data, const ProteinState& base);

// One 'D' row from trimmed cell texts: every field as wide as the longest cell, at least 10.
QString protein_row_text(const QStringList& cells);
// The cells of a 'D' row of `fields` fields: 10 characters each for a row of at most 10 per
// field, else the row's length divided by the field count; nullopt when that does not divide.
std::optional<QStringList> protein_row_cells(const QString& row, int fields);

// The 'D' rows: rows 1..standard_row_count of fgdData (columns 1..5), then rows
// 1..sample_row_count of fgdSample (columns 1..3).
QStringList protein_data_rows(const ProteinState& p, const TextTableModel& fgdData, const TextTableModel& fgdSample);

// The grid rows a data batch's 'D' rows give (cells from column 0; the samples' labels rebuilt
// from the sample replicates, the standards' left empty for clear_form's); nullopt when the
// rows are not S + T, a row does not decode or a cell is neither empty nor a number (the "%CV"
// cells a number and "%").
struct ProteinGridRows {
    std::vector<QStringList> standards;
    std::vector<QStringList> samples;
};
std::optional<ProteinGridRows> protein_grid_rows(const ProteinParameters& loaded, const QStringList& rows);

}  // namespace taviro

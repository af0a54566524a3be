// Protein batch rows.

#include "protein_batch.h"

#include "protein_assays.h"
#include "protein_setup.h"

#include "quant/standard_curve.h"
#include "quant/standards_entry.h"

#include "core/batch_values.h"
#include "platform/text_table_model.h"

#include <algorithm>

namespace taviro {

namespace {

// Turns a protein run into the text rows of a batch and back. Writing puts the parameters in a
// fixed order and pads grid cells into equal-width fields; reading takes the same order, checks
// counts and ranges, and gives nullopt instead of a partial result. The parameter rows must be
// read first, because the row counts and the sample replicates they yield decide how the data rows
// are split and labelled.
constexpr int kFieldWidth = 10;
// The 16-bit row counter of the samples grid.
constexpr int kRowLimit = 32767;
// The "%CV" cells: 5 of a standards row, 3 of a sample row.
constexpr int kStandardCvField = 5;
constexpr int kSampleCvField = 3;

int standard_count(const ProteinState& p)
{
    // Keeps the loops over the concentration and absorbance lists within entries 0 to 20, whatever
    // the record holds.
    return std::clamp<int>(p.standard_count, 0, 20);
}

// Starts at column 1: column 0 holds the row's label, which is not stored but rebuilt on loading.
QStringList row_cells(const TextTableModel& t, int r, int fields)
{
    QStringList cells;
    for (int c = 1; c <= fields; ++c)
        cells << t.text(r, c).trimmed();
    return cells;
}

}  // namespace

QStringList protein_parameter_rows(const ProteinState& p, const ReportTexts& report, bool data)
{
    QStringList rows;
    rows << integer_text(p.assay_type) << integer_text(p.standard_replicates) << integer_text(p.sample_replicates)
         << integer_text(p.delay_time) << p.unit << integer_text(p.standard_count) << integer_text(p.fit_type);
    // Both lists run to k = n inclusive, so n standards give n + 1 entries; the last is the origin
    // entry that through-zero fits write.
    const int n = standard_count(p);
    for (int k = 0; k <= n; ++k)
        rows << double_text(p.standard_conc[std::size_t(k)]);
    for (int k = 0; k <= n; ++k)
        rows << double_text(p.standard_abs[std::size_t(k)]);
    rows << double_text(p.ka) << double_text(p.kb) << double_text(p.kc);
    if (data)
        rows << integer_text(p.standard_row_count) << integer_text(p.sample_row_count);
    append_report_rows(rows, report, p);
    rows << integer_text(p.print_standard_data);
    return rows;
}

std::optional<ProteinParameters> read_protein_parameters(const QStringList& rows, bool data, const ProteinState& base)
{
    // The number of standards decides the length of the list: read it first.
    int16_t n = 0;
    // The size test comes first so that rows[5], the standard count, exists before it is read.
    if (rows.size() < 6 || !integer_from_text(rows[5], &n) || n < 1 || n > 20)
        return std::nullopt;
    // With 5 standards this wants 30 rows, or 32 with the two grid counts; a row too many or too
    // few is refused before any field is taken.
    if (rows.size() != 2 * n + (data ? 22 : 20))
        return std::nullopt;

    // Works on a copy of base, so fields that the rows do not carry keep their values and a
    // refused batch leaves the caller's record alone.
    ProteinParameters out{base, 0, 0};
    ProteinState& p = out.fields;
    BatchReader in(rows);
    p.assay_type = in.integer(0, ASSAY_COUNT - 1);
    p.standard_replicates = in.integer(kProteinReplicatesMin, kProteinReplicatesMax);
    p.sample_replicates = in.integer(kProteinReplicatesMin, kProteinReplicatesMax);
    p.delay_time = in.integer(kProteinDelayMin, kProteinDelayMax);
    p.unit = in.text();
    p.standard_count = in.integer(1, 20);
    // As the dialog's OK: a fit tab, enough standards for it, each concentration within range
    // (the origin entry n is the fits' own).
    p.fit_type = in.integer(FIT_LINEAR_ZERO, FIT_QUADRATIC);
    // The reader's state is tested first so that the minimum is looked up for a fit type that was
    // really read.
    if (in.ok() && n < minimum_standards(p.fit_type))
        return std::nullopt;
    for (int k = 0; k <= n; ++k)
        p.standard_conc[std::size_t(k)] = k < n ? in.number(kStandardConcMin, kStandardConcMax) : in.number();
    for (int k = 0; k <= n; ++k)
        p.standard_abs[std::size_t(k)] = in.number();
    p.ka = in.number();
    p.kb = in.number();
    p.kc = in.number();
    if (data) {
        // The standards grid holds (R + 1) x n rows; the samples grid keeps room for one more sample.
        out.standard_rows = in.integer(0, (p.standard_replicates + 1) * n);
        // With 3 sample replicates the limit is 32762, so a further block of 4 rows ends at row
        // 32766, still within a 16-bit counter.
        out.sample_rows = in.integer(0, kRowLimit - p.sample_replicates - 2);
    }
    read_report_rows(in, p);
    p.print_standard_data = in.integer();
    if (!in.complete())
        return std::nullopt;
    return out;
}

// One long cell widens the whole row: five cells, the longest of 12 characters, give 60
// characters, from which protein_row_cells gets the width back as 60 / 5.
QString protein_row_text(const QStringList& cells)
{
    int width = kFieldWidth;
    for (const QString& c : cells)
        width = std::max(width, int(c.size()));
    QString row;
    for (const QString& c : cells)
        row += c.leftJustified(width, u' ');
    return row;
}

std::optional<QStringList> protein_row_cells(const QString& row, int fields)
{
    int width = kFieldWidth;
    // Up to 10 characters per field the width is fixed, so a five-field row of 47 characters is
    // still cut at 0, 10, 20, 30 and 40, with a shorter last cell.
    if (row.size() > kFieldWidth * fields) {
        if (row.size() % fields != 0)
            return std::nullopt;
        width = int(row.size()) / fields;
    }
    QStringList cells;
    for (int k = 0; k < fields; ++k)
        cells << row.mid(k * width, width).trimmed();
    return cells;
}

// Standards go before samples, and the loops use the same two counts that protein_parameter_rows
// stores; protein_grid_rows relies on both to find where the samples begin.
QStringList protein_data_rows(const ProteinState& p, const TextTableModel& fgdData, const TextTableModel& fgdSample)
{
    QStringList rows;
    for (int r = 1; r <= p.standard_row_count; ++r)
        rows << protein_row_text(row_cells(fgdData, r, kProteinStandardFields));
    for (int m = 1; m <= p.sample_row_count; ++m)
        rows << protein_row_text(row_cells(fgdSample, m, kProteinSampleFields));
    return rows;
}

namespace {

// A cell the window writes as a number: empty, or a number ("%CV" cells: followed by "%").
bool number_cell(const QString& cell, bool percent)
{
    if (cell.isEmpty())
        return true;
    // A filled "%CV" cell needs its sign, which is cut off before parsing: "4.210%" is read as
    // 4.210, while "4.210" is refused.
    if (percent && !cell.endsWith(u'%'))
        return false;
    double v = 0;
    return double_from_text(percent ? cell.chopped(1) : cell, &v);
}

std::optional<QStringList> number_cells(const QString& row, int fields, int cv_field)
{
    const auto cells = protein_row_cells(row, fields);
    if (!cells)
        return std::nullopt;
    // cv_field counts columns from 1 and k from 0, hence the k + 1.
    for (int k = 0; k < fields; ++k)
        if (!number_cell((*cells)[k], k + 1 == cv_field))
            return std::nullopt;
    return cells;
}

}  // namespace

std::optional<ProteinGridRows> protein_grid_rows(const ProteinParameters& loaded, const QStringList& rows)
{
    const int S = loaded.standard_rows;
    const int T = loaded.sample_rows;
    if (rows.size() != S + T)
        return std::nullopt;
    ProteinGridRows out;
    for (int r = 0; r < S; ++r) {
        const auto cells = number_cells(rows[r], kProteinStandardFields, kStandardCvField);
        if (!cells)
            return std::nullopt;
        // The empty string stands in for column 0, so the stored cells line up with grid columns 1
        // to 5.
        out.standards.push_back(QStringList{QString()} + *cells);
    }
    // A sample takes its replicates plus one average row. With 3 replicates the block is 4: row 5
    // is replicate 1 of sample 2, and row 8 is the average of sample 2.
    const int block = loaded.fields.sample_replicates + 1;
    for (int m = 1; m <= T; ++m) {
        const auto cells = number_cells(rows[S + m - 1], kProteinSampleFields, kSampleCvField);
        if (!cells)
            return std::nullopt;
        const QString label = m % block == 0 ? average_label(m / block) : replicate_label(m / block + 1, m % block);
        out.samples.push_back(QStringList{label} + *cells);
    }
    return out;
}

}  // namespace taviro

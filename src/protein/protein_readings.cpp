// Replicate readings into the standards and samples tables.

#include "protein_readings.h"

#include "protein_curve.h"
#include "protein_setup.h"

#include "quant/standard_curve.h"
#include "platform/text_table_model.h"

#include "core/format.h"
#include "core/protein_state.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace taviro {

namespace {

// Books one absorbance at a time into the standards or samples grid and keeps the record in step.
// The two row counters hold the last row in use, with the headings in row 0, so a reading goes to
// the row after it, and a finished standard or sample also takes up its "Avg" row. Standard means
// collect in standard_abs for the fit, whose coefficients then turn sample absorbances into
// concentrations.
const QString kAbsFormat = QStringLiteral("#0.000");
const QString kConcFormat = QStringLiteral("0.000");

// A value that is not a number shows as an empty cell, never as "NaN" or "Infinity".
QString cell_text(double v, const QString& pattern)
{
    return std::isfinite(v) ? format_number(v, pattern) : QString();
}

// Mean of the numbers shown in column `col` of rows first..last.
double column_mean(const TextTableModel& t, int col, int first, int last)
{
    // Divides by the number of rows, whatever the cells hold, so the range must span at least one
    // row. The callers ensure this by counting at least one replicate.
    double sum = 0;
    for (int r = first; r <= last; ++r)
        sum += val(t.text(r, col));
    return sum / double(last - first + 1);
}

// Replicates per sample; a record a batch load left at 0 or below counts one.
int sample_replicates(const ProteinState& p)
{
    return std::max<int>(p.sample_replicates, 1);
}

// The mean shown in the "Avg" row labelled `label` as the absorbance of its standard.
void take_mean(ProteinState& p, const QString& label, const QString& mean)
{
    // Cutting "Avg" from "Avg2" leaves 2, so the mean goes to index 1. Other numbers than 1 to 20
    // are ignored, which keeps an odd label from giving a wild index.
    const int s = int(val(label.mid(3)));
    if (s >= 1 && s <= 20)
        p.standard_abs[std::size_t(s - 1)] = val(mean);
}

}  // namespace

bool record_standard_reading(ProteinState& p, TextTableModel& fgdData, double absorbance)
{
    const int R = std::max<int>(p.standard_replicates, 1);
    fgdData.set_text(p.standard_row_count + 1, 2, cell_text(absorbance, kAbsFormat));
    ++p.standards_read;
    ++p.standard_row_count;

    // The label already in the next row decides whether the standard is complete, so the grid must
    // be labelled beforehand. With three replicates the third reading finds "Avg" in row 4,
    // averages rows 1 to 3 and leaves the counter at 4.
    const int avg_row = p.standard_row_count + 1;
    const QString label = fgdData.text(avg_row, 0);
    if (!label.startsWith(QStringLiteral("Avg")))
        return false;
    const QString mean = cell_text(column_mean(fgdData, 2, p.standard_row_count - R + 1, p.standard_row_count),
                                   kAbsFormat);
    fgdData.set_text(avg_row, 2, mean);
    take_mean(p, label, mean);
    ++p.standard_row_count;
    return true;
}

int standard_means_from_table(ProteinState& p, const TextTableModel& fgdData)
{
    const int rows = std::min<int>(p.standard_row_count, fgdData.rows() - 1);
    int means = 0;
    for (int r = 1; r <= rows; ++r) {
        const QString label = fgdData.text(r, 0);
        if (label.startsWith(QStringLiteral("Avg")) && !fgdData.text(r, 2).isEmpty()) {
            take_mean(p, label, fgdData.text(r, 2));
            ++means;
        }
    }
    return means;
}

bool standards_all_read(const ProteinState& p)
{
    return p.standards_read >= p.standard_replicates * p.standard_count;
}

std::optional<double> sample_conc(const ProteinState& p, double A)
{
    // ka multiplies A in the linear fits but A squared in the quadratic ones. With ka 2, kb 0.5
    // and A 0.5, type 2 gives 1.5 and type 3 gives 0.75.
    switch (p.fit_type) {
    case FIT_LINEAR_ZERO: return p.ka * A;
    case FIT_LINEAR: return p.ka * A + p.kb;
    case FIT_QUADRATIC_ZERO: return p.ka * A * A + p.kb * A;
    case FIT_QUADRATIC: return p.ka * A * A + p.kb * A + p.kc;
    default: return std::nullopt;
    }
}

bool sample_table_full(const ProteinState& p)
{
    // With three replicates the highest count that passes is 32760, since 32760 + 3 + 4 is exactly
    // 32767.
    return int(p.sample_row_count) + sample_replicates(p) + 4 > kSampleRowLimit;
}

bool record_sample_reading(ProteinState& p, TextTableModel& fgdSample, double absorbance)
{
    if (sample_table_full(p))
        return false;
    const int Rs = sample_replicates(p);
    const int block = Rs + 1;
    const int m = p.sample_row_count + 1;
    fgdSample.set_rows(std::max(fgdSample.rows(), m + 2));

    fgdSample.set_text(m, 1, cell_text(absorbance, kAbsFormat));
    // An absorbance of 0.1234 is shown as 0.123, and the concentration is worked out from 0.123.
    const double A = val(fgdSample.text(m, 1));
    const std::optional<double> conc = sample_conc(p, A);
    fgdSample.set_text(m, 2, conc ? cell_text(*conc, kConcFormat) : QString());
    p.sample_row_count = int16_t(m);
    // With three replicates a block is four rows: row 7 gives sample 2, replicate 3, and row 8
    // becomes its "Avg" row.
    fgdSample.set_text(m, 0, replicate_label(m / block + 1, m % block));

    if ((m + 1) % block == 0) {
        const int avg_row = m + 1;
        fgdSample.set_text(avg_row, 0, average_label(avg_row / block));
        fgdSample.set_text(avg_row, 1, cell_text(column_mean(fgdSample, 1, m - Rs + 1, m), kAbsFormat));
        fgdSample.set_text(avg_row, 2, cell_text(column_mean(fgdSample, 2, m - Rs + 1, m), kAbsFormat));
        if (Rs >= 3) {
            std::vector<double> c;
            for (int r = m - Rs + 1; r <= m; ++r)
                c.push_back(val(fgdSample.text(r, 2)));
            const QString cv = cell_text(percent_cv(c, val(fgdSample.text(avg_row, 2))), kAbsFormat);
            fgdSample.set_text(avg_row, 3, cv.isEmpty() ? cv : cv + QLatin1Char('%'));
        }
        p.sample_row_count = int16_t(avg_row);
    }
    // Leaves room for a whole further sample: after row 4 with three replicates the grid has nine
    // rows, 0 to 8.
    fgdSample.set_rows(p.sample_row_count + Rs + 2);
    return true;
}

}  // namespace taviro

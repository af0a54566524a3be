// Table shapes, row labels and run preparation of the protein window.

#include "protein_setup.h"

#include "protein_readings.h"

#include "quant/standards_entry.h"

#include "platform/text_table_model.h"

#include "core/format.h"
#include "core/protein_state.h"
#include "core/reading_conversion.h"

#include <algorithm>

namespace taviro {

namespace {

// Shapes the data and sample tables of the protein window and brings the record to the start of a
// run. protein_init_data_area and protein_clear_form both pass the record through no_run first and
// write the headings into emptied tables; the second also fills in the standards and sets
// reading_standards. protein_start_from_record reaches protein_clear_form by way of a temporary
// standards table. protein_clear_form tests no concentration for its range, so
// protein_clear_refusal is the check to ask beforehand.
const QString kConcFormat = QStringLiteral("0.000");

void data_headings(TextTableModel& fgdData)
{
    const char* const headings[6] = {"No.", "Conc.", "ABS", "Cal-Conc.", "Diff", "%CV"};
    for (int c = 0; c < 6; ++c)
        fgdData.set_text(0, c, QString::fromLatin1(headings[c]));
}

void sample_headings(TextTableModel& fgdSample)
{
    const char* const headings[4] = {"No.", "ABS", "Conc.", "%CV"};
    for (int c = 0; c < 4; ++c)
        fgdSample.set_text(0, c, QString::fromLatin1(headings[c]));
}

QStringList absorbance_texts()
{
    return {format_number(kAbsorbanceMin, QStringLiteral("#0.000")), format_number(kAbsorbanceMax, QStringLiteral("#0.000"))};
}

QStringList cv_texts()
{
    return {format_number(-999.999, QStringLiteral("#0.000")) + QLatin1Char('%')};
}

// The window holds no run: its counters, the standard to read, the fit with its table columns'
// values and the axes it set go; the parameters stay for the run they prepare.
void no_run(ProteinState& p)
{
    // A default record supplies the first axis ranges, so their numbers are not repeated here.
    const ProteinState fresh;
    p.standards_read = 0;
    p.standard_row_count = 0;
    p.sample_row_count = 0;
    p.reading_standards = false;
    p.curve_valid = false;
    p.standard_abs.fill(0);
    p.ka = 0;
    p.kb = 0;
    p.kc = 0;
    p.r_squared = 0;
    p.low_value = fresh.low_value;
    p.high_value = fresh.high_value;
    p.diff_axis_min = fresh.diff_axis_min;
    p.diff_axis_max = fresh.diff_axis_max;
}

}  // namespace

QString replicate_label(int s, int r)
{
    return str_number(s) + QLatin1Char('-') + str_number(r);
}

// Unlike replicate_label, the number has no sign place, so nothing stands between "Avg" and the
// digits.
QString average_label(int s)
{
    return QStringLiteral("Avg") + QString::number(s);
}

void protein_init_data_area(ProteinState& p, TextTableModel& fgdData, TextTableModel& fgdSample)
{
    no_run(p);
    // The heading plus 20 standards of 5 replicate rows and a mean row: 1 + 20 x 6 = 121, the size
    // protein_clear_form reaches at its upper bounds.
    fgdData.set_rows(121);
    fgdData.set_cols(6);
    fgdSample.set_rows(3);
    fgdSample.set_cols(4);
    fgdData.set_col_width(1, 1500);
    fgdData.set_col_width(3, 1500);
    fgdSample.set_col_width(2, 1500);
    fgdData.clear_texts();
    fgdSample.clear_texts();
    data_headings(fgdData);
    sample_headings(fgdSample);
}

std::array<QStringList, 6> protein_data_column_texts()
{
    QStringList labels;
    for (int s = 1; s <= 20; ++s) {
        for (int r = 1; r <= 5; ++r)
            labels << replicate_label(s, r);
        labels << average_label(s);
    }
    const QString least_diff = format_number(-kStandardConcMax, QStringLiteral("#0.000"));
    return {labels, {}, absorbance_texts(), {}, {least_diff}, cv_texts()};
}

// A sample of one replicate takes two rows, its reading and its mean, so half of kSampleRowLimit
// bounds the sample number. Labels of that highest number are enough, since no lower number has
// more digits.
std::array<QStringList, 4> protein_sample_column_texts()
{
    // One replicate a sample gives the most samples.
    const int most = kSampleRowLimit / 2;
    QStringList labels;
    for (int r = 1; r <= 5; ++r)
        labels << replicate_label(most, r);
    labels << average_label(most);
    return {labels, absorbance_texts(), {}, cv_texts()};
}

void protein_clear_form(ProteinState& p, const TextTableModel* standards, TextTableModel& fgdData,
                        TextTableModel& fgdSample)
{
    // Values a batch load did not check stay within the arrays and a bounded table.
    const int n = std::clamp<int>(p.standard_count, 0, 20);
    const int R = std::clamp<int>(p.standard_replicates, 0, kProteinReplicatesMax);
    const int Rs = std::clamp<int>(p.sample_replicates, 0, kProteinReplicatesMax);

    no_run(p);
    fgdSample.set_cols(4);
    // The heading, one sample's replicates and its mean row; with Rs = 1 these are 3 rows.
    fgdSample.set_rows(Rs + 2);
    fgdSample.clear_texts();
    fgdData.set_cols(6);
    // Each standard takes R + 1 rows below the heading: 3 standards of 2 replicates give 3 x 3 + 1
    // = 10 rows.
    fgdData.set_rows((R + 1) * n + 1);
    fgdData.clear_texts();
    sample_headings(fgdSample);
    data_headings(fgdData);

    int row = 1;
    for (int s = 1; s <= n; ++s) {
        for (int r = 1; r <= R; ++r)
            fgdData.set_text(row++, 0, replicate_label(s, r));
        fgdData.set_text(row++, 0, average_label(s));
    }

    // This has to follow no_run, which sets it to false.
    p.reading_standards = true;
    for (int s = 1; s <= n; ++s) {
        // The record keeps the number as read; only the table's text is cut to three decimals.
        p.standard_conc[s - 1] = standards ? val(standards->text(s, 1)) : 0.0;
        const QString conc = format_number(p.standard_conc[s - 1], kConcFormat);
        // The rows of standard s, mean row included, as the label loop laid them out: with R = 2,
        // standard 2 has rows 4 to 6.
        for (int r = (s - 1) * (R + 1) + 1; r <= s * (R + 1); ++r)
            fgdData.set_text(r, 1, conc);
    }

    // The largest value is sought among the first n only, as later entries may still hold
    // concentrations of a longer run. With n = 0 there is no element to read, so the old maximum
    // stays.
    p.conc_axis_min = 0;
    if (n > 0)
        p.conc_axis_max = *std::max_element(p.standard_conc.begin(), p.standard_conc.begin() + n);
}

void fill_protein_standards_from_record(const ProteinState& p, TextTableModel& standards)
{
    const int n = std::clamp<int>(p.standard_count, 0, 20);
    for (int s = 1; s <= n; ++s)
        standards.set_text(s, 1, number_text(p.standard_conc[std::size_t(s - 1)]));
}

void protein_start_from_record(ProteinState& p, TextTableModel& fgdData, TextTableModel& fgdSample)
{
    // Row 0 is left for a heading, so 20 standards need 21 rows; column 1 takes the
    // concentrations.
    TextTableModel standards(21, 2);
    fill_protein_standards_from_record(p, standards);
    protein_clear_form(p, &standards, fgdData, fgdSample);
}

// Uses the same bound on n and the same cell reading as protein_clear_form, so it judges the very
// values that one would copy. A null table is judged as concentration 0 in each row.
QString protein_clear_refusal(const ProteinState& p, const TextTableModel* standards)
{
    const int n = std::clamp<int>(p.standard_count, 0, 20);
    for (int s = 1; s <= n; ++s)
        if (!standard_conc_in_range(standards ? val(standards->text(s, 1)) : 0.0))
            return conc_range_refusal();
    return {};
}

}  // namespace taviro

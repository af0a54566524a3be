// init_data_area, the body of clear_form and the run the record prepares, on the result
// window's models.

#include "quant_setup.h"

#include "concentration_frame.h"
#include "curve_limits.h"
#include "equation_display.h"
#include "quant_calc.h"
#include "standard_curve.h"
#include "standards_entry.h"
#include "platform/text_table_model.h"

#include "core/batch_values.h"
#include "core/format.h"
#include "core/shared_state.h"

#include <algorithm>

namespace taviro {

namespace {

// Only the cell text is rounded by this: quant_clear_form stores the parsed value in the record
// first, so a concentration typed as 0.12345 shows as 0.123 while standard_conc keeps 0.12345.
const QString kConcFormat = QStringLiteral("0.000");

void sample_headings(TextTableModel& fgdSample)
{
    fgdSample.set_text(0, 0, QStringLiteral("No."));
    fgdSample.set_text(0, 1, QStringLiteral("ABS"));
    fgdSample.set_text(0, 2, QStringLiteral("Conc."));
}

// The window holds no run: its counters, the standard to read, the curve and both tables' rows
// go; the parameters stay for the run they prepare.
void no_run(QuantState& q, TextTableModel& fgdData, TextTableModel& fgdSample)
{
    q.standards_read = 0;
    q.sample_count = 0;
    q.standard_row_count = 0;
    q.sample_row_count = 0;
    q.reading_standards = false;
    q.curve_valid = false;
    // The headings go in after both tables are emptied; the other way round they would be wiped
    // with the rows.
    fgdData.clear_texts();
    fgdSample.clear_texts();
    fgdData.set_text(0, 0, QStringLiteral("No."));
    fgdData.set_text(0, 1, QStringLiteral("Conc."));
    fgdData.set_text(0, 2, QStringLiteral("ABS"));
    sample_headings(fgdSample);
}

// Coefficients no fit of this run gave.
void drop_coefficients(QuantState& q)
{
    q.ka = 0;
    q.kb = 0;
    q.kc = 0;
    q.r_squared = 0;
}

// Both callers store the coefficients and set curve_valid first, because the drawing and the
// equation work from the record. The limits are computed ahead of the drawing so that the curve is
// laid out on this run's axes.
void curve_and_equation(SharedState& state, const QuantDialogSource& dialog, const TextTableModel& fgdData,
                        DrawingSurface& picQuant, int16_t t)
{
    QuantState& q = state.quant_state;
    calcu_conc_limite(q, fgdData, t);
    if (t == 1 || t == 2)
        draw_1op(state, picQuant, dialog.known_factor_option);
    else if (t == 3 || t == 4)
        draw_2op(state, picQuant, dialog.known_factor_option);
    show_equation(picQuant, t, CurveFit{q.ka, q.kb, q.kc, q.r_squared});
}

}  // namespace

QString standard_row_label(int number)
{
    return str_number(number) + QStringLiteral("  V");
}

CurveFit known_factors(const TextTableModel& standards, int16_t fit_tab)
{
    CurveFit f;
    f.ka = val(standards.text(1, 1));
    // A factor the tab does not use is set to 0 whatever its cell holds: a row of 0.5, 0.1 and 3
    // gives 0.5, 0 and 0 for tab 1, and 0.5, 0.1 and 0 for tabs 2 and 3.
    f.kb = fit_tab == 2 || fit_tab == 3 || fit_tab == 4 ? val(standards.text(1, 2)) : 0;
    f.kc = fit_tab == 4 ? val(standards.text(1, 3)) : 0;
    return f;
}

bool known_factors_kept(const QuantState& q, int16_t fit_tab, const CurveFit& fit)
{
    // Sends a value through its stored text and back; if the text does not read back, the value
    // itself is judged again.
    auto kept = [](double v) {
        double stored = v;
        return double_from_text(double_text(v), &stored) ? stored : v;
    };
    // Both sets must pass, since rounding to the stored digits can move a factor that just fits
    // past the limit.
    const CurveFit stored{kept(fit.ka), kept(fit.kb), kept(fit.kc), fit.r_squared};
    return known_factors_drawable(q.low_value, q.high_value, fit_tab, fit) &&
           known_factors_drawable(q.low_value, q.high_value, fit_tab, stored);
}

// The type is compared first, as the numbers mean nothing between different types. With 5
// standards stored, a dialog number of 4 is refused, while 6 passes because the rebuild reads only
// the 5 stored rows.
QString quant_clear_layout_refusal(const QuantState& q, int dialog_type, double dialog_number)
{
    const QString accept_first = QStringLiteral("\r\nPlease press OK first.");
    if (dialog_type != q.standard_type)
        return QStringLiteral("The standard type has been changed and not yet accepted.") + accept_first;
    // Known factors have no standards rows: the number plays no part there.
    if ((dialog_type == 0 || dialog_type == 1) && dialog_number < q.standard_count)
        return QStringLiteral("The standard number has been lowered and not yet accepted.") + accept_first;
    return {};
}

QString quant_clear_refusal(const QuantState& q, const QuantDialogSource& dialog)
{
    const TextTableModel empty_table(0, 0);
    const TextTableModel& table = dialog.standards ? *dialog.standards : empty_table;
    // The record's count is limited to the 20 rows that a 21-row table has under its heading.
    const int n = std::clamp<int>(q.standard_count, 0, 20);
    if (q.standard_type == 0 || q.standard_type == 1) {
        for (int k = 1; k <= n; ++k)
            if (!standard_conc_in_range(val(table.text(k, 1))))
                return conc_range_refusal();
    }
    // A second pass, so a bad concentration in the last row is reported before a bad absorbance in
    // the first.
    if (q.standard_type == 1) {
        for (int k = 1; k <= n; ++k)
            if (!keyed_abs_in_range(val(table.text(k, 2))))
                return abs_range_refusal();
    }
    if (q.standard_type == 2 && !known_factors_kept(q, q.fit_type, known_factors(table, q.fit_type)))
        return QStringLiteral("Invalid input!");
    return {};
}

void init_data_area(QuantState& q, TextTableModel& fgdData, TextTableModel& fgdSample)
{
    // One heading row and 20 standards, the same 20 that the count is clamped to wherever the rows
    // are filled.
    fgdData.set_rows(21);
    fgdData.set_cols(3);
    fgdSample.set_rows(120);
    fgdSample.set_cols(3);
    for (int c = 0; c < 3; ++c) {
        fgdData.set_col_width(c, 1500);
        fgdSample.set_col_width(c, 1500);
    }
    no_run(q, fgdData, fgdSample);
}

void fill_standards_from_record(const QuantState& q, TextTableModel& standards)
{
    const int n = std::clamp<int>(q.standard_count, 0, 20);
    switch (q.standard_type) {
    case 0:
    case 1:
        // The record's arrays count from 0 and row 0 is the heading, so standard_conc[2] belongs
        // in row 3.
        for (int k = 0; k < n; ++k) {
            standards.set_text(k + 1, 1, number_text(q.standard_conc[k]));
            if (q.standard_type == 1)
                standards.set_text(k + 1, 2, format_number(q.standard_abs[k], kConcFormat));
        }
        break;
    case 2:
        standards.set_text(1, 1, number_text(q.ka));
        if (q.fit_type >= 2 && q.fit_type <= 4)
            standards.set_text(1, 2, number_text(q.kb));
        if (q.fit_type == 4)
            standards.set_text(1, 3, number_text(q.kc));
        break;
    default:
        break;
    }
}

void quant_clear_form(SharedState& state, const QuantDialogSource& dialog, TextTableModel& fgdData,
                      TextTableModel& fgdSample, DrawingSurface& picQuant)
{
    QuantState& q = state.quant_state;
    const TextTableModel empty_table(0, 0);
    const TextTableModel& table = dialog.standards ? *dialog.standards : empty_table;
    const int n = std::clamp<int>(q.standard_count, 0, 20);
    const int16_t t = q.fit_type;

    // This also clears curve_valid, which lets the test at the end tell whether this run produced
    // a curve. The values are read from the dialog's table, so emptying fgdData loses none of
    // them.
    no_run(q, fgdData, fgdSample);
    for (int k = 1; k <= n; ++k)
        fgdData.set_text(k, 0, standard_row_label(k));

    switch (q.standard_type) {
    case 0: {
        q.reading_standards = true;
        // The absorbances and the curve are this run's readings' to give.
        q.standard_abs.fill(0);
        drop_coefficients(q);
        for (int k = 0; k < n; ++k) {
            q.standard_conc[k] = val(table.text(k + 1, 1));
            fgdData.set_text(k + 1, 1, format_number(q.standard_conc[k], kConcFormat));
        }
        // No curve exists yet to give the axis, so it runs from 0 to the largest concentration: 1,
        // 5 and 2 give 0 to 5. With no standards the old maximum stays, as there is no element to
        // take.
        q.conc_axis_min = 0;
        if (n > 0)
            q.conc_axis_max = *std::max_element(q.standard_conc.begin(), q.standard_conc.begin() + n);
        break;
    }
    case 1: {
        for (int k = 0; k < n; ++k) {
            q.standard_conc[k] = val(table.text(k + 1, 1));
            fgdData.set_text(k + 1, 1, format_number(q.standard_conc[k], kConcFormat));
            q.standard_abs[k] = val(table.text(k + 1, 2));
            fgdData.set_text(k + 1, 2, format_number(q.standard_abs[k], kConcFormat));
            state.peak_rows[size_t(k)].selected = true;
        }
        // The keyed-in rows stand in the table: the reports go through them.
        q.standard_row_count = int16_t(n);
        // The fit works on the record, so the loop above must have stored every concentration and
        // absorbance by now. When it is refused, curve_valid is still false from no_run and the
        // empty chart is drawn below.
        if (quant_fit(q, t, dialog.tell_refused_fit)) {
            q.curve_valid = true;
            curve_and_equation(state, dialog, fgdData, picQuant, t);
        } else {
            drop_coefficients(q);
        }
        break;
    }
    case 2: {
        // Takes away the headings and the row labels written above, since factors have no
        // standards rows to show.
        fgdData.clear_texts();
        // Nothing is fitted here, so R2 is set to 1 outright; known_factors supplies only the
        // three coefficients.
        q.r_squared = 1.0;
        const CurveFit f = known_factors(table, t);
        q.ka = f.ka;
        q.kb = f.kb;
        q.kc = f.kc;
        q.curve_valid = true;
        curve_and_equation(state, dialog, fgdData, picQuant, t);
        break;
    }
    default:
        break;
    }
    // Reached without a curve by standards still to be read, a refused fit or an unknown standard
    // type.
    if (!q.curve_valid)
        draw_quant_frame(state, picQuant, nullptr);
}

void quant_start_from_record(SharedState& state, TextTableModel& fgdData, TextTableModel& fgdSample,
                             DrawingSurface& picQuant)
{
    const QuantState& q = state.quant_state;
    // Four columns, because Kc stands in column 3 of row 1. The table is filled before
    // quant_clear_form starts changing the same record, and it only has to last for that call.
    TextTableModel standards(21, 4);
    fill_standards_from_record(q, standards);
    QuantDialogSource source;
    source.standards = &standards;
    // With no dialog to ask, the option follows from the stored type.
    source.known_factor_option = q.standard_type == 2;
    source.tell_refused_fit = false;
    quant_clear_form(state, source, fgdData, fgdSample, picQuant);
}

}  // namespace taviro

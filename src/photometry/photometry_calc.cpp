// Photometry formulas without widgets.
#include "photometry/photometry_calc.h"

#include "core/format.h"
#include "core/photometry_state.h"

#include <algorithm>

namespace taviro {

namespace {

// Turns readings, parameters and dialog values into the texts, counts and results a photometry
// table needs, keeping no state of its own. photometry_format_string and photometry_col_count lay
// the table out, reading_text makes a cell, and equation_r with equation_text make the R column
// from a row of such cells. apply_photometry_values takes the dialog's values into the record
// through the small compare-and-store helpers and reports whether a measuring parameter changed.
int16_t to_int16(double value)
{
    // Clamping before the cast makes 40000 come out as 32767 instead of wrapping round.
    return static_cast<int16_t>(std::clamp<int32_t>(round_to_long(value), INT16_MIN, INT16_MAX));
}

// Stores `value` into `field` when it differs; returns whether it did.
template <typename Field, typename Value>
bool take(Field& field, const Value& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

// Counts compare the control's value as read; the record keeps it rounded.
bool take_rounded(int16_t& field, double value)
{
    // A box holding 3.4 over a stored 3 counts as a change each time, although the field is 3
    // again afterwards.
    if (static_cast<double>(field) == value)
        return false;
    field = to_int16(value);
    return true;
}

}  // namespace

ReadingText reading_text(int16_t measure_mode, double absorbance, double percent_t, float factor)
{
    ReadingText t;
    switch (measure_mode) {
    case 0:
        t.cell = format_number(absorbance, "#0.000");
        t.panel = t.cell + "A";
        t.value = absorbance;
        break;
    case 1:
        t.cell = format_number(percent_t, "##0.00");
        t.panel = t.cell + "%T";
        t.value = percent_t;
        break;
    case 2: {
        // The factor multiplies the absorbance as shown, rounded to three decimals.
        const double v = val(format_number(absorbance, "0.000")) * static_cast<double>(factor);
        // An absorbance of 1.2346 with factor 10000 is taken as 1.235, giving 12350 and so two
        // decimals; value keeps the product before this formatting.
        t.cell = format_number(v, (v >= 10000 || v <= -1000) ? "0.00" : "0.000");
        t.panel = t.cell + "C";
        t.value = v;
        break;
    }
    default:
        return t;
    }
    t.shown = true;
    return t;
}

// A column that is 0, negative or beyond the wavelengths in use counts as 0. Columns 1 and 2
// holding 0.500 and 0.200, op1 = 1, the other two columns 0, K1 = 2 and op2 = 0 give 2 * 0.3 + K2
// * 0 = 0.6.
double equation_r(const PhotometryState& p, const QStringList& row_texts)
{
    const std::array<int16_t, 4> columns{p.equation_wl1, p.equation_wl2, p.equation_wl3, p.equation_wl4};
    std::array<double, 4> w{};
    for (int i = 0; i < 4; ++i) {
        const int e = columns[i];
        if (e > 0 && e <= p.wavelength_count && e < row_texts.size())
            w[i] = val(row_texts[e]);
    }
    // Operator 0 adds; another value, -1 included, subtracts.
    const double p1 = p.equation_op1 == 0 ? w[0] + w[1] : w[0] - w[1];
    const double p2 = p.equation_op3 == 0 ? w[2] + w[3] : w[2] - w[3];
    return p.equation_op2 == 0 ? p.equation_k1 * p1 + p.equation_k2 * p2
                               : p.equation_k1 * p1 - p.equation_k2 * p2;
}

QString equation_text(int16_t measure_mode, double r, double last_value)
{
    switch (measure_mode) {
    case 0:
        return format_number(r, "#0.000");
    case 1:
        return format_number(r, "#0.00");
    case 2:
        // Decimals follow the row's last reading, not r: with a last reading of 12350, an r of 1.5
        // shows as 1.50.
        return format_number(r, (last_value >= 10000 || last_value <= -1000) ? "#0.00" : "#0.000");
    default:
        return {};
    }
}

bool equation_columns_in_use(const std::array<int16_t, 4>& columns, int wavelength_count)
{
    // 0 and -1 pass as no column: {1, 3, 0, -1} holds for 3 wavelengths and fails for 2.
    return std::all_of(columns.begin(), columns.end(),
                       [&](int16_t e) { return e <= wavelength_count; });
}

int run_length(const PhotometryState& p)
{
    return p.zeroing ? p.wavelength_count : p.wavelength_count * p.cycle_number;
}

QString row_label(int row, bool selected, bool zero)
{
    QString s = str_number(row) + (selected ? "  V" : "  X");
    if (zero)
        s += " Zero";
    return s;
}

QString photometry_format_string(const PhotometryState& p)
{
    QString f;
    switch (p.measure_mode) {
    case 0:
        f = "No. (Unit=ABS)|>";
        break;
    case 1:
        f = "No. (Unit=%T)|>";
        break;
    case 2:
        f = "No. (Unit=" + p.unit + ")|>";
        break;
    default:
        break;
    }
    const int n = std::clamp<int>(p.wavelength_count, 1, static_cast<int>(p.wavelength.size()));
    for (int i = 0; i < n; ++i) {
        f += format_number(p.wavelength[i], "      ###0") + "nm";
        if (i < n - 1)
            f += "|>";
    }
    if (p.advanced_equation == 1)
        f += "|>               R";
    return f;
}

int photometry_col_count(const PhotometryState& p)
{
    return p.wavelength_count + (p.advanced_equation != 0 ? 2 : 1);
}

bool table_needs_growth(int reading_count, int rows, int wavelength_count)
{
    // Row 0 is the header, so 20 rows with 3 wavelengths hold 57 readings; the result turns true
    // at 57, when the next reading has no row yet.
    return reading_count >= (rows - 1) * wavelength_count;
}

QString count_box_text(const QString& text)
{
    const double v = val(text);
    if (v <= 1)
        return "1";
    if (v >= 10)
        return "10";
    return text;
}

QString clamped_text(const QString& text, double lo, double hi, const QString& pattern)
{
    return format_number(std::clamp(val(text), lo, hi), pattern);
}

bool apply_photometry_values(PhotometryState& p, const PhotometryDialogValues& v)
{
    // The |= form runs the helper on its right even after a change was found; with || the first
    // change would stop the later fields from being stored.
    bool changed = false;
    changed |= take_rounded(p.wavelength_count, v.wavelength_count);
    // Uses the count just stored; wavelengths past it keep their old values.
    const int n = std::clamp<int>(p.wavelength_count, 0, static_cast<int>(v.wavelength.size()));
    for (int i = 0; i < n; ++i)
        changed |= take(p.wavelength[i], v.wavelength[i]);
    changed |= take(p.measure_mode, v.measure_mode);
    changed |= take(p.unit, v.unit);
    changed |= take(p.factor, v.factor);
    changed |= take_rounded(p.cycle_number, v.cycle_number);
    changed |= take_rounded(p.cycle_interval, v.cycle_interval);
    changed |= take(p.advanced_equation, v.advanced_equation);
    changed |= take(p.equation_k1, v.equation_k1);
    changed |= take(p.equation_k2, v.equation_k2);
    changed |= take(p.equation_wl1, v.equation_wl[0]);
    changed |= take(p.equation_wl2, v.equation_wl[1]);
    changed |= take(p.equation_wl3, v.equation_wl[2]);
    changed |= take(p.equation_wl4, v.equation_wl[3]);
    changed |= take(p.equation_op1, v.equation_op[0]);
    changed |= take(p.equation_op2, v.equation_op[1]);
    changed |= take(p.equation_op3, v.equation_op[2]);

    // Print settings and the report text are stored without counting as a change.
    p.print_date = v.print_flags[0];
    p.print_page_number = v.print_flags[1];
    p.print_parameter = v.print_flags[2];
    p.print_selected_data = v.print_flags[3];
    p.report_text = v.report_text;

    p.parameter_changed = changed;
    return changed;
}

}  // namespace taviro

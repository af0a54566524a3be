// Photometry batch rows: parameters, readings and the rebuilt result table.
#include "photometry_batch.h"

#include "photometry_calc.h"

#include "core/batch_values.h"
#include "core/format.h"

#include <algorithm>
#include <array>

namespace taviro {

QStringList photometry_parameter_rows(const PhotometryState& p, const ReportTexts& report)
{
    const int n = std::clamp<int>(p.wavelength_count, 0, int(p.wavelength.size()));
    QStringList rows;
    rows << integer_text(p.wavelength_count);
    for (int i = 0; i < n; ++i)
        rows << double_text(p.wavelength[i]);
    rows << integer_text(p.measure_mode) << p.unit << single_text(p.factor)
         << integer_text(p.cycle_number) << integer_text(p.cycle_interval);
    append_report_rows(rows, report, p);
    rows << integer_text(p.print_selected_data)
         << integer_text(p.advanced_equation) << integer_text(p.equation_wl1)
         << integer_text(p.equation_wl2) << integer_text(p.equation_wl3)
         << integer_text(p.equation_wl4) << integer_text(p.equation_op1)
         << integer_text(p.equation_op2) << integer_text(p.equation_op3)
         << double_text(p.equation_k1) << double_text(p.equation_k2);
    return rows;
}

bool read_photometry_parameters(const QStringList& rows, PhotometryState* p)
{
    BatchReader r(rows);
    PhotometryState q = *p;
    const int n = r.integer(1, kPhotometryMaxWavelengths);
    q.wavelength_count = int16_t(n);
    for (int i = 0; i < n; ++i)
        q.wavelength[i] = r.number(kPhotometryWavelengthLimit.lo, kPhotometryWavelengthLimit.hi);
    // -1: a text typed into the mode box that matches no entry, which the dialog accepts.
    q.measure_mode = r.integer(-1, 2);
    q.unit = r.text();
    q.factor = r.single();
    q.cycle_number = r.integer(int(kCycleNumberLimit.lo), int(kCycleNumberLimit.hi));
    q.cycle_interval = r.integer(int(kCycleIntervalLimit.lo), int(kCycleIntervalLimit.hi));
    read_report_rows(r, q);
    q.print_selected_data = r.integer();
    q.advanced_equation = r.integer();
    // Equation columns: -1 nothing chosen, 0 none, else a result column. The dialog keeps them
    // as chosen while the equation is off, so they may lie beyond the wavelengths in use.
    q.equation_wl1 = r.integer(-1, kPhotometryMaxWavelengths);
    q.equation_wl2 = r.integer(-1, kPhotometryMaxWavelengths);
    q.equation_wl3 = r.integer(-1, kPhotometryMaxWavelengths);
    q.equation_wl4 = r.integer(-1, kPhotometryMaxWavelengths);
    // Operators: 0 "+", 1 "-", -1 a typed text that matches neither.
    q.equation_op1 = r.integer(-1, 1);
    q.equation_op2 = r.integer(-1, 1);
    q.equation_op3 = r.integer(-1, 1);
    q.equation_k1 = r.number(kEquationKLimit.lo, kEquationKLimit.hi);
    q.equation_k2 = r.number(kEquationKLimit.lo, kEquationKLimit.hi);
    // As the dialog's OK: an equation in use takes only wavelengths in use.
    const std::array<int16_t, 4> columns{q.equation_wl1, q.equation_wl2, q.equation_wl3, q.equation_wl4};
    if (!r.complete() || !kFactorLimit.holds(q.factor) ||
        (q.advanced_equation != 0 && !equation_columns_in_use(columns, q.wavelength_count)))
        return false;
    *p = q;
    return true;
}

QStringList photometry_data_rows(const PhotometryState& p, const std::function<QString(int, int)>& cell)
{
    QStringList rows;
    const int n = p.wavelength_count;
    if (n < 1)
        return rows;
    for (int k = 0; k < p.reading_count; ++k)
        rows << cell(k / n + 1, k % n + 1);
    return rows;
}

QString photometry_equation_text(const PhotometryState& p, const QStringList& row)
{
    const int n = p.wavelength_count;
    const std::array<int16_t, 4> columns{p.equation_wl1, p.equation_wl2, p.equation_wl3, p.equation_wl4};
    std::array<double, 4> w{};
    for (int i = 0; i < 4; ++i) {
        const int col = columns[i];
        if (col >= 1 && col <= n && col < row.size())
            w[i] = val(row[col]);
    }
    const double x = p.equation_op1 == 0 ? w[0] + w[1] : w[0] - w[1];
    const double y = p.equation_op3 == 0 ? w[2] + w[3] : w[2] - w[3];
    const double r = p.equation_op2 == 0 ? p.equation_k1 * x + p.equation_k2 * y
                                         : p.equation_k1 * x - p.equation_k2 * y;
    if (p.measure_mode == 1)
        return format_number(r, "#0.00");
    // Factor*ABS follows the result window: two decimals when the cycle's last reading is large.
    if (p.measure_mode == 2 && n < row.size()) {
        const double last = val(row[n]);
        if (last >= 10000 || last <= -1000)
            return format_number(r, "#0.00");
    }
    return format_number(r, "#0.000");
}

PhotometryTable photometry_table(const PhotometryState& p, const QStringList& data)
{
    PhotometryTable t;
    const int n = p.wavelength_count;
    const int m = int(data.size());
    if (n < 1 || m == 0)
        return t;
    // 20 rows per step, enough for the header row and every cycle.
    t.grid_rows = 20 * (m / 20 / n + 1);
    for (int k = 0; k < m; ++k) {
        const int cycle = k / n;
        const int column = k % n;
        if (column == 0) {
            QStringList row;
            row << QStringLiteral(" ") + QString::number(cycle + 1) + QStringLiteral("  V");
            for (int c = 0; c < n; ++c)
                row << QString();
            t.rows.push_back(row);
        }
        QStringList& row = t.rows.back();
        row[column + 1] = data[k];
        // As in the window: R only for a row whose readings are all there.
        if (p.advanced_equation == 1 && (k + 1) % n == 0
            && std::none_of(row.cbegin() + 1, row.cend(), [](const QString& v) { return v.isEmpty(); }))
            row << photometry_equation_text(p, row);
    }
    return t;
}

}  // namespace taviro

#pragma once
// Photometry formulas without widgets: the conversion's limits, cell texts per measure mode,
// the two-term equation, the table's row and column sequencing, and the dialog's value rules.

#include "core/reading_conversion.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace taviro {

struct PhotometryState;

// The table holds this many readings; reading_flags has one entry more.
inline constexpr int kMaxPhotometryReadings = 1000;
inline constexpr int kPhotometryGridStartRows = 20;
inline constexpr int kPhotometryGridRowStep = 20;

// The photometry conversion: A capped at 3.0, not the 4.5 of the main window's own reading. A run
// against a reference without light is refused before it starts.
inline constexpr ConversionLimits kPhotometryLimits{3.0, false};

// What one reading writes: the cell text, the status panel 2 text, and the value v behind it
// (the factor mode's v decides the equation column's decimals). `shown` is false for an
// unknown mode, which writes nothing.
struct ReadingText {
    bool shown = false;
    QString cell;
    QString panel;
    double value = 0;
};
ReadingText reading_text(int16_t measure_mode, double absorbance, double percent_t, float factor);

// R = K1 * (W1 op1 W2) op2 K2 * (W3 op3 W4) from the texts of one table row (index = column).
// A column of 0, -1 or beyond the wavelengths in use gives a term of 0.
double equation_r(const PhotometryState& p, const QStringList& row_texts);
// R's cell text; empty for an unknown mode. `last_value` is the reading text's value.
QString equation_text(int16_t measure_mode, double r, double last_value);
// True when every equation column is "None", unchosen or a wavelength in use.
bool equation_columns_in_use(const std::array<int16_t, 4>& columns, int wavelength_count);

// Reading k (0-based) sits in row k / n + 1, column k mod n + 1.
inline int reading_row(int k, int n) { return k / n + 1; }
inline int reading_col(int k, int n) { return k % n + 1; }
// The first reading of the row after `reading_count` readings: a row holds the readings of one
// Read, so a short row (a batch of an earlier build may end with one) is never continued.
inline int next_row_start(int reading_count, int n) { return (reading_count + n - 1) / n * n; }
// True when the table has no room for a whole row after the readings it holds: a Zero or a
// Read would stop short of its row.
inline bool no_room_for_a_row(int reading_count, int n, int max_readings)
{
    const int w = n < 1 ? 1 : n;
    return next_row_start(reading_count, w) + w > max_readings;
}
// Readings a run takes: one row in a zero run, cycle_number rows otherwise.
int run_length(const PhotometryState& p);
// " 3  V", " 3  X", " 3  V Zero".
QString row_label(int row, bool selected, bool zero);
// Header, alignment and widths of the table for the current parameters.
QString photometry_format_string(const PhotometryState& p);
int photometry_col_count(const PhotometryState& p);
// True when the table of `rows` rows (header included) must grow after `reading_count` readings.
bool table_needs_growth(int reading_count, int rows, int wavelength_count);

// The limits a box of the dialog keeps when the focus leaves it, and the text it is written in.
struct PhotometryBoxLimit {
    double lo;
    double hi;
    const char* pattern;
    bool holds(double v) const { return v >= lo && v <= hi; }
};
inline constexpr PhotometryBoxLimit kPhotometryWavelengthLimit{330, 1100, "0"};  // nm
inline constexpr PhotometryBoxLimit kCycleNumberLimit{1, 99, "0"};
inline constexpr PhotometryBoxLimit kFactorLimit{0, 10000, "0.000"};
inline constexpr PhotometryBoxLimit kCycleIntervalLimit{0, 9999, "0"};  // s
inline constexpr PhotometryBoxLimit kEquationKLimit{0, 10000, "0.000"};

// Dialog text rules. The count box holds 1..10 at every keystroke.
QString count_box_text(const QString& text);
// Text of a box after the focus left it: clamped to lo..hi and written with `pattern`.
QString clamped_text(const QString& text, double lo, double hi, const QString& pattern);

// Everything the dialog's OK compares or stores, read from its controls.
struct PhotometryDialogValues {
    double wavelength_count = 0;           // value of the count box, stored rounded
    std::array<double, 10> wavelength{};
    int16_t measure_mode = 0;              // chosen index, -1 when none
    QString unit;
    float factor = 0;
    double cycle_number = 0;
    double cycle_interval = 0;
    int16_t advanced_equation = 0;
    double equation_k1 = 0;
    double equation_k2 = 0;
    std::array<int16_t, 4> equation_wl{};  // chosen indexes, -1 when none
    std::array<int16_t, 3> equation_op{};
    std::array<int16_t, 4> print_flags{};  // date, page number, parameter, selected data
    std::array<QString, 4> report_text;
};

// Stores the values into the record and returns whether a measurement parameter changed
// (also written into parameter_changed). Report texts and print options never count.
bool apply_photometry_values(PhotometryState& p, const PhotometryDialogValues& v);

}  // namespace taviro

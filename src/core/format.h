#pragma once
// Number text the way the windows, reports, files and database rows write it: always with "."
// as the decimal point, whatever the locale.

#include <QString>
#include <cstdint>
#include <optional>

namespace taviro {

// Formats with a digit pattern: "0" a digit always shown, "#" a digit shown only when
// significant, "." the decimal point, "," thousands grouping, every other character literal
// ("###0nm", "#0.000", "###0.0sec", "###.0000"). Halves round away from zero; a value that
// rounds to zero prints without a minus sign. An empty pattern gives number_text().
QString format_number(double value, const QString& pattern);
// format_number of a value; an empty text where there is none (a point past the end of a curve
// cut short, a fit not made).
QString format_or_blank(std::optional<double> value, const QString& pattern);

// General number text: up to 15 significant digits, no leading blank ("0.5", "-12", "1E-05").
QString number_text(double value);

// Sign-place text: number_text with a blank before a value that is not negative (" 1", "-1").
QString str_number(double value);

// Exact text of a double that reads back to the same value (database rows).
QString exact_number_text(double value);

// The number at the start of a text, 0 when there is none ("500nm" gives 500, "abc" 0).
// Blanks and tabs inside the number are skipped. A number too large for a double gives plus or
// minus infinity ("1e309"); one too small gives 0.
double val(const QString& text);

// The whole text (blanks around it allowed) as a number; false when it is not one.
bool parse_number(const QString& text, double* value);

// The nearest whole number, halves to the even one (2.5 gives 2, 3.5 gives 4, -2.5 gives -2);
// limited to the 32-bit range.
int32_t round_to_long(double value);

}  // namespace taviro

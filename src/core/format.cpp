// Pattern formatting, general and sign-place number text, leading-number parsing, rounding.

#include "format.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace taviro {

namespace {

struct Pattern {
    bool found = false;  // the pattern has a number section
    QString prefix;
    QString suffix;
    int int_required = 0;  // "0" before the point
    bool grouping = false;
    bool has_point = false;
    int dec_required = 0;  // "0" after the point
    int dec_total = 0;     // "0" and "#" after the point
};

bool is_number_char(QChar c)
{
    return c == u'#' || c == u'0' || c == u'.' || c == u',';
}

Pattern parse_pattern(const QString& pattern)
{
    Pattern p;
    // The number section starts at the first placeholder (or a point followed by one).
    int start = -1;
    for (int i = 0; i < pattern.size(); ++i) {
        QChar c = pattern[i];
        if (c == u'#' || c == u'0') {
            start = i;
            break;
        }
        if (c == u'.' && i + 1 < pattern.size() && (pattern[i + 1] == u'#' || pattern[i + 1] == u'0')) {
            start = i;
            break;
        }
    }
    if (start < 0) {
        p.prefix = pattern;
        return p;
    }
    p.found = true;
    int end = start;
    while (end < pattern.size() && is_number_char(pattern[end]))
        ++end;
    p.prefix = pattern.left(start);
    p.suffix = pattern.mid(end);
    bool after_point = false;
    for (int i = start; i < end; ++i) {
        QChar c = pattern[i];
        if (c == u'.') {
            if (after_point) {
                p.suffix = pattern.mid(i);
                break;
            }
            after_point = true;
            p.has_point = true;
        } else if (c == u',') {
            if (!after_point)
                p.grouping = true;
        } else if (after_point) {
            ++p.dec_total;
            if (c == u'0')
                p.dec_required = p.dec_total;
        } else if (c == u'0') {
            ++p.int_required;
        }
    }
    return p;
}

// Decimal digits of |value| rounded half away from zero at `decimals` places, from its
// 15-significant-digit text (so 2.675 rounds as the 2.675 the operator sees).
void round_digits(double magnitude, int decimals, QString* int_digits, QString* frac_digits)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", magnitude);
    // buf: d.dddddddddddddde[+-]xx
    QString digits;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits.append(QChar(*p));
    int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    // value = 0.digits * 10^(exponent + 1); the integer part has exponent + 1 digits.
    int int_len = exponent + 1;
    if (magnitude == 0) {
        digits = QStringLiteral("0");
        int_len = 1;
    }
    // Put the digits on a fixed grid: integer digits, then `decimals` fraction digits.
    QString all;
    if (int_len <= 0) {
        all = QString(1 - int_len, u'0') + digits;  // leading "0" of the integer part
        int_len = 1;
    } else {
        all = digits;
    }
    int keep = int_len + decimals;
    if (all.size() < keep)
        all += QString(keep - all.size(), u'0');
    bool round_up = all.size() > keep && all[keep] >= u'5';
    all.truncate(keep);
    if (round_up) {
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (all[i] == u'9') {
                all[i] = u'0';
            } else {
                all[i] = QChar(all[i].unicode() + 1);
                break;
            }
        }
        if (i < 0) {
            all.prepend(u'1');
            ++int_len;
        }
    }
    *int_digits = all.left(int_len);
    *frac_digits = all.mid(int_len);
}

// The text for a plain "#0.000"-like pattern (one required integer digit, only required
// decimals, nothing around it) of a finite value below 1e15, from the same 15 significant
// digits and rounding as the general path, without its string building: scans and timed runs
// format a value at every reading.
QString fixed_point_text(double value, int decimals)
{
    const double magnitude = std::fabs(value);
    // The 15 significant digits the general formatter rounds from: d.dddddddddddddde[+-]xx.
    char sci[40];
    const auto written = std::to_chars(sci, sci + sizeof sci, magnitude, std::chars_format::scientific, 14);
    const char* end = written.ptr;
    char digits[16];
    int count = 0;
    const char* p = sci;
    for (; p < end && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9' && count < 16)
            digits[count++] = *p;
    }
    int exponent = 0;
    if (p < end) {
        ++p;
        const bool negative = p < end && *p == '-';
        if (p < end && (*p == '-' || *p == '+'))
            ++p;
        for (; p < end; ++p)
            exponent = exponent * 10 + (*p - '0');
        if (negative)
            exponent = -exponent;
    }
    int int_len = exponent + 1;
    if (magnitude == 0) {
        digits[0] = '0';
        count = 1;
        int_len = 1;
    }
    // The digits on a grid of integer digits then `decimals` fraction digits.
    char grid[48];
    int size = 0;
    const int leading_zeros = int_len <= 0 ? 1 - int_len : 0;
    if (int_len <= 0)
        int_len = 1;
    const int keep = int_len + decimals;
    if (leading_zeros > keep) {
        // Rounds to zero whatever its digits.
        for (; size < keep; ++size)
            grid[size] = '0';
    } else {
        for (int i = 0; i < leading_zeros; ++i)
            grid[size++] = '0';
        for (int i = 0; i < count; ++i)
            grid[size++] = digits[i];
    }
    for (; size < keep; ++size)
        grid[size] = '0';
    const bool round_up = size > keep && grid[keep] >= '5';
    size = keep;
    char text[64];
    int at = 1;  // text[0] holds a carried '1'
    if (round_up) {
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (grid[i] == '9') {
                grid[i] = '0';
            } else {
                ++grid[i];
                break;
            }
        }
        if (i < 0) {
            text[0] = '1';
            at = 0;
            ++int_len;
        }
    }
    for (int i = 0; i < keep; ++i)
        text[1 + i] = grid[i];
    // text[at ..] holds int_len integer digits, then the decimals.
    const char* digits_begin = text + at;
    int first = 0;
    while (first < int_len - 1 && digits_begin[first] == '0')
        ++first;
    bool nonzero = false;
    for (int i = first; i < int_len + decimals; ++i)
        nonzero = nonzero || (digits_begin[i] >= '1' && digits_begin[i] <= '9');
    QString out;
    out.reserve(int_len - first + decimals + 2);
    if (value < 0 && nonzero)
        out += u'-';
    for (int i = first; i < int_len; ++i)
        out += QLatin1Char(digits_begin[i]);
    out += u'.';
    for (int i = int_len; i < int_len + decimals; ++i)
        out += QLatin1Char(digits_begin[i]);
    return out;
}

// "1.2500" -> "1.25", "3.000" -> "3"; text without a point stays.
void drop_trailing_fraction_zeros(QString& s)
{
    if (!s.contains(u'.'))
        return;
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
}

}  // namespace

QString format_number(double value, const QString& pattern)
{
    if (pattern.isEmpty())
        return number_text(value);
    if (!std::isfinite(value))
        return number_text(value);
    const Pattern p = parse_pattern(pattern);
    if (!p.found)
        return pattern;  // no placeholder at all: the pattern is literal text
    if (p.prefix.isEmpty() && p.suffix.isEmpty() && !p.grouping && p.has_point && p.int_required == 1 &&
        p.dec_required == p.dec_total && p.dec_total <= 15 && std::fabs(value) < 1e15)
        return fixed_point_text(value, p.dec_total);

    QString int_digits;
    QString frac_digits;
    round_digits(std::fabs(value), p.dec_total, &int_digits, &frac_digits);

    // Optional decimals: drop trailing zeros down to the required ones.
    while (frac_digits.size() > p.dec_required && frac_digits.endsWith(u'0'))
        frac_digits.chop(1);

    int first = 0;
    while (first < int_digits.size() && int_digits[first] == u'0')
        ++first;
    int_digits = int_digits.mid(first);
    if (int_digits.size() < p.int_required)
        int_digits = QString(p.int_required - int_digits.size(), u'0') + int_digits;
    if (p.grouping) {
        for (int i = int_digits.size() - 3; i > 0; i -= 3)
            int_digits.insert(i, u',');
    }

    bool nonzero = false;
    for (QChar c : int_digits + frac_digits)
        if (c >= u'1' && c <= u'9')
            nonzero = true;

    QString out;
    if (value < 0 && nonzero)
        out += u'-';
    out += p.prefix;
    out += int_digits;
    if (p.has_point)
        out += u'.' + frac_digits;
    out += p.suffix;
    return out;
}

QString format_or_blank(std::optional<double> value, const QString& pattern)
{
    return value ? format_number(*value, pattern) : QString();
}

QString number_text(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    if (value == 0)
        return QStringLiteral("0");
    char buf[64];
    // The form follows the value rounded to 15 digits: 999999999999999.9 is 1E+15.
    std::snprintf(buf, sizeof buf, "%.14E", value);
    const QString s = QString::fromLatin1(buf);
    const int e = s.indexOf(u'E');
    const int ev = s.mid(e + 1).toInt();
    if (ev >= 15 || ev < -4) {
        QString mant = s.left(e);
        drop_trailing_fraction_zeros(mant);
        QString es = QString::number(std::abs(ev)).rightJustified(2, u'0');
        return mant + u'E' + (ev < 0 ? u'-' : u'+') + es;
    }
    // %g takes the same exponent, so it prints the plain form here.
    std::snprintf(buf, sizeof buf, "%.15g", value);
    QString plain = QString::fromLatin1(buf);
    drop_trailing_fraction_zeros(plain);
    return plain;
}

QString str_number(double value)
{
    const QString s = number_text(value);
    return (value < 0 || s.startsWith(u'-')) ? s : u' ' + s;
}

QString exact_number_text(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

double val(const QString& text)
{
    QString num;
    int i = 0;
    const int n = text.size();
    auto skip_blanks = [&] {
        while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r'))
            ++i;
    };
    skip_blanks();
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        num += text[i];
        ++i;
    }
    bool any_digit = false;
    bool point = false;
    for (;;) {
        skip_blanks();
        if (i >= n)
            break;
        QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128) {
            num += c;
            any_digit = true;
        } else if (c == u'.' && !point) {
            num += c;
            point = true;
        } else {
            break;
        }
        ++i;
    }
    if (!any_digit)
        return 0;
    // Exponent: E or D, optional sign, digits.
    if (i < n && (text[i] == u'e' || text[i] == u'E' || text[i] == u'd' || text[i] == u'D')) {
        int j = i + 1;
        QString exp = QStringLiteral("e");
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            exp += text[j++];
        bool exp_digit = false;
        while (j < n && text[j].isDigit() && text[j].unicode() < 128) {
            exp += text[j++];
            exp_digit = true;
        }
        if (exp_digit)
            num += exp;
    }
    bool ok = false;
    const double v = num.toDouble(&ok);  // QString::toDouble always reads "." as the point
    if (ok)
        return v;
    // Too large for a double: the signed infinity, so a clamp takes the field's limit.
    return std::isinf(v) ? v : 0;
}

bool parse_number(const QString& text, double* value)
{
    bool ok = false;
    double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

int32_t round_to_long(double value)
{
    if (std::isnan(value))
        return 0;
    double r = std::nearbyint(value);  // default rounding mode: ties to even
    if (r >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (r <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

}  // namespace taviro

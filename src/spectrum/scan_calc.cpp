// Scan points: conversion, storage column, status texts.

#include "scan_calc.h"

#include "core/format.h"
#include "core/shared_state.h"

#include <charconv>
#include <cmath>

namespace taviro {

PointValues convert_sample_point(double sample, double dark, double baseline)
{
    PointValues p;
    p.signal = sample - dark;
    const double reference = baseline - dark;
    // No light in the reference: the point reads as blocked light instead of dividing by zero.
    const double t = reference == 0 ? 0.0 : p.signal / reference;
    if (t <= 0) {
        p.absorbance = 4.5;
    } else {
        p.absorbance = std::log10(1 / t);
        if (p.absorbance <= -0.3)
            p.absorbance = -0.3;
        else if (p.absorbance >= 4.5)
            p.absorbance = 4.5;
    }
    p.percent_t = 100 * t;
    if (p.percent_t <= 0)
        p.percent_t = 0;
    else if (p.percent_t >= 120)
        p.percent_t = 120;
    return p;
}

int next_point_column(const SpectrumState& s)
{
    const int col = s.scan_start + s.received_points - kGridFirstNm;
    return col >= 0 && col < kGridPoints ? col : -1;
}

QString baseline_point_panel(const SpectrumState& s, int w)
{
    double shown = w;
    if (w < s.display_start)
        shown = s.start_wavelength;
    else if (w > s.display_stop)
        shown = s.stop_wavelength;
    return format_number(shown, "###0nm");
}

QString fixed_point_text(double value, int decimals)
{
    const double magnitude = std::fabs(value);
    if (!std::isfinite(value) || magnitude >= 1e15 || decimals < 0 || decimals > 15) {
        QString pattern = QStringLiteral("0.");
        pattern += QString(decimals, u'0');
        return format_number(value, pattern);
    }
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
    std::copy(grid, grid + keep, text + 1);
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

PointPanels sample_point_panels(const SpectrumState& s)
{
    const double x = s.plot_column * double(s.display_stop - s.display_start) / 280 + s.display_start;
    if (x <= s.display_start)
        return {format_number(s.start_wavelength, "###0nm"), {}};
    if (x < s.display_stop) {
        const QString value = s.measure_mode == 1 ? fixed_point_text(s.point_trans, 3) + QStringLiteral("%T")
                                                  : fixed_point_text(s.point_abs, 4) + u'A';
        return {QString::number(round_to_long(x)) + QStringLiteral("nm"), value};
    }
    return {format_number(s.stop_wavelength, "###0nm"), {}};
}

}  // namespace taviro

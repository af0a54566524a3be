// The formatting helper: patterns, halves, negative zero, Val and Str, banker's rounding.

#include "core/format.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <utility>

namespace taviro {
namespace {

struct FormatCase {
    double value;
    const char* pattern;
    const char* expected;
};

TEST(Format, PatternsRoundHalvesAwayFromZeroWithoutNegativeZero)
{
    const FormatCase cases[] = {
        {0.1234, "#0.000", "0.123"},
        {0.0005, "#0.000", "0.001"},     // half away from zero
        {-0.0005, "#0.000", "-0.001"},
        {2.675, "0.00", "2.68"},         // the decimal the operator sees, not the binary one
        {1.0005, "0.000", "1.001"},
        {-0.0004, "#0.000", "0.000"},    // rounds to zero: no minus sign
        {-0.00001, "0.0000", "0.0000"},
        {0.0, "#0.0000", "0.0000"},
        {500, "###0nm", "500nm"},
        {499.5, "###0nm", "500nm"},
        {12.25, "###0.0sec", "12.3sec"},
        {0.5, "###.0000", ".5000"},      // no leading zero with "#" only
        {-0.5, "###.0000", "-.5000"},
        {100, "##0.00", "100.00"},
        {1234.5678, "##0.00", "1234.57"},  // more digits than placeholders are all shown
        {0, "#", ""},
        {7, "000", "007"},
        {400, "###0.00nm  ", "400.00nm  "},
        {0.1234, "0.000A", "0.123A"},
        {9.9996, "#0.000", "10.000"},    // carry into a new digit
        {12, "      ###0", "      12"},
        {3.14159, "0", "3"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(format_number(c.value, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.expected))
            << c.value << " with " << c.pattern;
}

TEST(Format, ValReadsTheLeadingNumber)
{
    const std::pair<const char*, double> cases[] = {
        {"500nm", 500},  {"  330", 330},    {"-0.25x", -0.25}, {"abc", 0},   {"", 0},
        {".5", 0.5},     {"1 2 3", 123},    {"1e3", 1000},     {"2.5.1", 2.5}, {"+7", 7},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_DOUBLE_EQ(val(QString::fromLatin1(text)), expected) << text;
}

TEST(Format, ValOverflowGivesSignedInfinity)
{
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<const char*, double> cases[] = {
        {"1e309", inf},          {"-1e309", -inf},   {"1E400nm", inf},  {"1d999", inf},
        {"99999999999999999999", 1e20},              {"1e-400", 0},     {"-1e-400", 0},
        {"1.7976931348623157e308", 1.7976931348623157e308},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(val(QString::fromLatin1(text)), expected) << text;
}

TEST(Format, StrAndGeneralNumberText)
{
    EXPECT_EQ(str_number(1), " 1");
    EXPECT_EQ(str_number(0), " 0");
    EXPECT_EQ(str_number(-3), "-3");
    EXPECT_EQ(number_text(0.5), "0.5");
    EXPECT_EQ(number_text(1.0 / 3.0), "0.333333333333333");
    EXPECT_EQ(number_text(123456789), "123456789");
    EXPECT_EQ(number_text(0.00001), "1E-05");
}

// The general text keeps 15 significant digits and takes its form from the value rounded to them:
// a value that rounds up to 1E+15 or to 0.0001 is written as that value is.
TEST(Format, GeneralNumberTextAtTheEdgesOfTheFifteenDigits)
{
    const std::pair<double, const char*> cases[] = {
        {999999999999999.0, "999999999999999"},
        {999999999999999.4, "999999999999999"},
        {999999999999999.9, "1E+15"},
        {-999999999999999.9, "-1E+15"},
        {99999999999999.99, "100000000000000"},
        {1e15, "1E+15"},
        {123456789012345678.0, "1.23456789012346E+17"},
        {0.0001, "0.0001"},
        {0.000099999999999999995, "0.0001"},
        {0.00009999999999999, "9.999999999999E-05"},
        {-0.000123456789012345678, "-0.000123456789012346"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(number_text(value).toStdString(), text);
}

TEST(Format, RoundToLongTiesToEven)
{
    const std::pair<double, int32_t> cases[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {2.4999, 2}, {-0.6, -1}, {1e12, INT32_MAX},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(round_to_long(value), expected) << value;
}

TEST(Format, ExactTextReadsBackToTheSameDouble)
{
    for (double v : {0.1, 1.0 / 3.0, 1234567.891011, -2.5e-7, 8388607.0}) {
        double back = 0;
        ASSERT_TRUE(parse_number(exact_number_text(v), &back));
        EXPECT_EQ(back, v);
    }
}

// A plain pattern ("#0.0000", the scan panels' at every point) takes a short path; its text is
// the general path's digit for digit (a suffix sends the same digits through the general path):
// rounding half away from zero on 15 significant digits, carries into a new integer digit, signs
// of values that round to zero, tiny and large values, and every value a point can take.
TEST(Format, PlainPatternsMatchTheGeneralPath)
{
    const auto both_ways = [](double v, const QString& plain) {
        // A value that is not finite prints as itself, suffix or not.
        const QString suffix = std::isfinite(v) ? QStringLiteral("A") : QString();
        return std::pair{format_number(v, plain) + suffix, format_number(v, plain + suffix)};
    };
    const double values[] = {0,       -0.0,        1,          -0.3,       4.5,       120,     2.675,
                             0.00005, -0.00005,    0.000049999, 0.99995,   -0.99995,  9.99995, 99.9995,
                             1e-300,  -1e-300,     5e-324,     123456.789, 1e14 + 0.5, 0.1 + 0.2, 1.00005,
                             -4.44444, 119.9996,   0.0004999999999, 3.14159265358979, 1e15, NAN, INFINITY};
    for (const double v : values) {
        for (const QString& plain : {QStringLiteral("#0.0000"), QStringLiteral("##0.000")}) {
            const auto [fast, general] = both_ways(v, plain);
            EXPECT_EQ(fast, general) << v << " " << plain.toStdString();
        }
    }
    // The whole range of absorbance and %T a point shows, on a fine grid.
    for (int i = -3000; i <= 120000; ++i) {
        const double v = i / 1000.0 + i * 1e-7;
        for (const QString& plain : {QStringLiteral("#0.0000"), QStringLiteral("##0.000")}) {
            const auto [fast, general] = both_ways(v, plain);
            ASSERT_EQ(fast, general) << v << " " << plain.toStdString();
        }
    }
}

}  // namespace
}  // namespace taviro

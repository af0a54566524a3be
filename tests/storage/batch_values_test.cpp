// Batch name rules and the stored text forms of numbers.
#include "core/batch_values.h"

#include <QVariant>
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

namespace taviro {
namespace {

// Table cases and random values check how batch names are judged and how numbers pass between
// memory and stored text. Writing rounds to a fixed number of significant digits, so a value may
// change on its first trip, but its text must not change again. Reading is strict: text that is
// not wholly a number in range is refused, never trimmed, wrapped or rounded. BatchReader applies
// that strictness to a sequence of rows and gives one verdict at the end.
TEST(BatchValues, NameRules)
{
    struct Case {
        QString name;
        BatchNameCheck check;
    };
    // Twenty characters is the longest accepted name. Hyphen and underscore pass along with ASCII
    // letters and digits, while letters outside ASCII, such as é, are refused.
    const Case cases[] = {
        {"", BatchNameCheck::Blank},
        {"myscan20030902", BatchNameCheck::Accepted},
        {"Mix-of_CAPS-123", BatchNameCheck::Accepted},
        {QString(20, 'x'), BatchNameCheck::Accepted},
        {QString(21, 'x'), BatchNameCheck::TooLong},
        {QString(21, ' '), BatchNameCheck::TooLong},  // length is tested before characters
        {QString(19, 'x') + " ", BatchNameCheck::BadCharacter},
        {" lead", BatchNameCheck::BadCharacter},
        {"a.b", BatchNameCheck::BadCharacter},
        {"it's", BatchNameCheck::BadCharacter},
        {QString::fromUtf8("caf\xc3\xa9"), BatchNameCheck::BadCharacter},
        {QString::fromUtf8("\xef\xbc\xa1"), BatchNameCheck::BadCharacter},  // full-width A
    };
    for (const Case& c : cases)
        EXPECT_EQ(check_batch_name(c.name), c.check) << qPrintable(c.name);
    EXPECT_EQ(batch_name_message(BatchNameCheck::BadCharacter), "The batch name is not a-z or 0-9");
}

// Doubles at most 15 significant digits, singles at most 7; the value read back from a text
// writes the same text again.
TEST(BatchValues, NumberTextsKeepFifteenOrSevenDigitsAndReadBackToThemselves)
{
    // The exponent form starts below 0.0001 and at 1E+15, and the choice is made after rounding.
    // 999999999999999.9 therefore becomes 1E+15, while 999999999999999 still fits in fifteen
    // digits and stays plain. Negative zero loses its sign.
    const struct {
        double value;
        const char* text;
    } doubles[] = {
        {500, "500"},
        {0.25, "0.25"},
        {-0.3, "-0.3"},
        {0.1234567890123456, "0.123456789012346"},
        {1.1999993180373019, "1.1999993180373"},
        {0.44000000000000006, "0.44"},
        {0.1 + 0.2, "0.3"},
        {-123456.789012345678, "-123456.789012346"},
        {1.0 / 3.0, "0.333333333333333"},
        {-0.0, "0"},
        {0.0001, "0.0001"},
        {0.00001234, "1.234E-05"},
        {999999999999999, "999999999999999"},
        {1e15, "1E+15"},
        {999999999999999.9, "1E+15"},
        {0.000099999999999999995, "0.0001"},
        {1e21, "1E+21"},
        {1e-300, "1E-300"},
        {5e-324, "4.94065645841247E-324"},
    };
    for (const auto& c : doubles) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(double_text(c.value), c.text);
        double back = 0;
        ASSERT_TRUE(double_from_text(double_text(c.value), &back));
        // The texts are compared, not the values: 0.1234567890123456 is written with fifteen
        // digits and reads back as a slightly different double.
        EXPECT_EQ(double_text(back), c.text);
        // Rounding to fifteen digits moves a value by at most half a unit in the last digit, which
        // is at most 5e-15 of the value.
        EXPECT_NEAR(back, c.value, std::fabs(c.value) * 5e-15);
    }
    // Near 10^7 neighbouring singles are 1 apart, so 9999999.5f is already 10000000 before it is
    // written. Just below 10^6 the step is 0.0625: 999999.95f is held as 999999.9375 and so ends
    // in .9.
    const struct {
        float value;
        const char* text;
    } singles[] = {
        {0.1f, "0.1"},
        {1.0f, "1"},
        {-65504.5f, "-65504.5"},
        {3.3333333f, "3.333333"},
        {1.1999993f, "1.199999"},
        {9999.999f, "9999.999"},
        {1234567.8f, "1234568"},
        {12345678.f, "1.234568E+07"},
        // The largest singles below 10^7, and those that round up to it.
        {9999999.0f, "9999999"},
        {9999999.5f, "1E+07"},
        {9999999.6f, "1E+07"},
        {999999.95f, "999999.9"},
        {0.0001f, "0.0001"},
        {1e-40f, "9.999946E-41"},
        {std::numeric_limits<float>::max(), "3.402823E+38"},
    };
    for (const auto& c : singles) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(single_text(c.value), c.text);
        float back = 0;
        ASSERT_TRUE(single_from_text(single_text(c.value), &back));
        EXPECT_EQ(single_text(back), c.text);
        EXPECT_NEAR(back, c.value, std::fabs(c.value) * 5e-7f);
    }
    EXPECT_EQ(integer_text(-1), "-1");
}

// The texts are printf's general form ("%.15g", "%.7g") with a capital E, whatever the value:
// batches written before and after read the same.
TEST(BatchValues, NumberTextsAreTheGeneralFormOfEveryValue)
{
    auto general = [](double v, int digits) {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, v);
        // printf would write negative zero as "-0", so both zeros are handled apart.
        return v == 0 ? QStringLiteral("0") : QString::fromLatin1(buffer).replace('e', 'E');
    };
    // The fixed seed lets a failing value turn up again on the next run.
    std::mt19937_64 random(20030902);
    for (int i = 0; i < 200000; ++i) {
        double v = 0;
        // Even rounds use raw bit patterns, which spread over the whole exponent range including
        // subnormals; uniformly drawn numbers would nearly all be large. Odd rounds scale values
        // up to about 100.3 by powers of two from -60 to 59.
        if (i % 2 == 0) {
            const std::uint64_t bits = random();
            std::memcpy(&v, &bits, sizeof v);
            if (!std::isfinite(v))
                continue;
        } else {
            // Readings, wavelengths and concentrations: a few digits at every scale.
            v = std::ldexp(double(random() % 100000) / 997.0, int(random() % 120) - 60) * (random() % 2 ? 1 : -1);
        }
        ASSERT_EQ(double_text(v), general(v, 15)) << v;
        // Narrowing can turn a large double into infinity or a tiny one into zero, so single_text
        // has to agree with printf there too.
        ASSERT_EQ(single_text(float(v)), general(double(float(v)), 7)) << v;
    }
}

TEST(BatchValues, StoredTextsAndIntegersConvertOnlyWhenWhole)
{
    // A sign, a leading or trailing point and either case of exponent are accepted; spaces,
    // decimal commas and hexadecimal are not. 1e-400 is refused although it would round to zero,
    // whereas the smallest subnormal still reads.
    const struct {
        const char* text;
        bool ok;
        double value;
    } numbers[] = {
        {"500.5", true, 500.5},  {"-0.3", true, -0.3},  {"1E+21", true, 1e21},
        {"2.5E-07", true, 2.5e-7}, {".5", true, 0.5},    {"5.", true, 5},
        {"+5", true, 5},         {"1e5", true, 1e5},    {"4.94065645841247E-324", true, 5e-324},
        {" 5", false, 0},        {"5 ", false, 0},      {"", false, 0},
        {"1,5", false, 0},       {"0x10", false, 0},    {"1e400", false, 0},
        {"1e-400", false, 0},    {"inf", false, 0},     {"nan", false, 0},
        {"1e", false, 0},        {"5-", false, 0},      {"\xef\xbc\x95", false, 0},  // full-width 5
    };
    for (const auto& c : numbers) {
        SCOPED_TRACE(c.text);
        double v = -1;
        EXPECT_EQ(double_from_text(QString::fromUtf8(c.text), &v), c.ok);
        if (c.ok) {
            EXPECT_EQ(v, c.value);
        }
    }
    // A text longer than any number this program writes still reads.
    double tiny = 0;
    EXPECT_TRUE(double_from_text("0." + QString(80, '0') + "1", &tiny));
    // Eighty zeros after the point put the 1 in the 81st decimal place.
    EXPECT_EQ(tiny, 1e-81);

    // A value outside the 16-bit range must fail, not wrap: 32768 would otherwise turn into
    // -32768. A real number or text counts only if it is whole, so 2.0 gives 2 but 2.5 is not
    // rounded, and a null value is refused.
    const struct {
        QVariant stored;
        bool ok;
        int16_t value;
    } integers[] = {
        {QVariant(qlonglong(810)), true, 810},   {QVariant(qlonglong(-32768)), true, -32768},
        {QVariant(qlonglong(32768)), false, 0},  {QVariant(qlonglong(-40000)), false, 0},
        {QVariant(7), true, 7},                  {QVariant(QStringLiteral("12")), true, 12},
        {QVariant(QStringLiteral("1.5")), false, 0}, {QVariant(QStringLiteral("abc")), false, 0},
        {QVariant(2.0), true, 2},                {QVariant(2.5), false, 0},
        {QVariant(), false, 0},
    };
    for (const auto& c : integers) {
        SCOPED_TRACE(qPrintable(c.stored.toString()));
        int16_t v = -1;
        EXPECT_EQ(integer_from_stored(c.stored, &v), c.ok);
        if (c.ok) {
            EXPECT_EQ(v, c.value);
        }
    }
}

TEST(BatchValues, ReaderMarksMissingMalformedAndOutOfRangeRows)
{
    struct Case {
        QStringList rows;
        bool ok;
    };
    // Only the first case has exactly one valid row for each of the three reads below. "3.0" fails
    // because an integer row must be written as one, and a surplus row fails even though
    // everything before it was good.
    const Case cases[] = {
        {{"3", "500.5", "text"}, true},
        {{"3", "500.5"}, false},
        {{"3", "500.5", "text", "extra"}, false},
        {{"3.0", "500.5", "text"}, false},
        {{"40000", "500.5", "text"}, false},
        {{"11", "500.5", "text"}, false},  // above the range asked for
        {{"3", "500,5", "text"}, false},
        {{"3", " 500", "text"}, false},
        {{"3", "nan", "text"}, false},
        {{"3", "", "text"}, false},
    };
    for (const Case& c : cases) {
        BatchReader r(c.rows);
        // The reads take the rows in order, so the sequence has to match the layout. A failed read
        // does not stop the later ones; with two rows, text() runs past the end and complete()
        // reports it.
        r.integer(0, 10);
        r.number();
        r.text();
        EXPECT_EQ(r.complete(), c.ok) << qPrintable(c.rows.join(','));
    }
}

}  // namespace
}  // namespace taviro

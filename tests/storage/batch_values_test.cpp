// Batch name rules and the stored text forms of numbers.
#include "core/batch_values.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace taviro {
namespace {

TEST(BatchValues, NameRules)
{
    struct Case {
        QString name;
        BatchNameCheck check;
    };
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

TEST(BatchValues, NumberTextsAreShortAndReadBackExactly)
{
    EXPECT_EQ(double_text(500), "500");
    EXPECT_EQ(double_text(0.25), "0.25");
    EXPECT_EQ(double_text(-0.3), "-0.3");
    EXPECT_EQ(integer_text(-1), "-1");
    EXPECT_EQ(single_text(0.1f), "0.1");
    for (double v : {0.1 + 0.2, 1e-300, -123456.789012345678, 1e21, 5e-324}) {
        double back = 0;
        ASSERT_TRUE(double_from_text(double_text(v), &back)) << v;
        EXPECT_EQ(back, v);
    }
    for (float v : {0.1f, 3.3333333f, 1e-40f, -65504.5f, std::numeric_limits<float>::max()}) {
        float back = 0;
        ASSERT_TRUE(single_from_text(single_text(v), &back)) << v;
        EXPECT_EQ(back, v);
    }
}

TEST(BatchValues, ReaderMarksMissingMalformedAndOutOfRangeRows)
{
    struct Case {
        QStringList rows;
        bool ok;
    };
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
        r.integer(0, 10);
        r.number();
        r.text();
        EXPECT_EQ(r.complete(), c.ok) << qPrintable(c.rows.join(','));
    }
}

}  // namespace
}  // namespace taviro

// The failure words by the engine's code as the driver passes it on: a primary code, an
// extended code reduced to its primary one, and no code at all.
#include "core/database_access.h"
#include "core/database_failure.h"

#include <gtest/gtest.h>

namespace taviro {
namespace {

struct Words {
    const char* code;
    const char* text;
};

class DatabaseFailureWords : public ::testing::TestWithParam<Words> {};

TEST_P(DatabaseFailureWords, ComeFromThePrimaryCode)
{
    SqlResult r;
    r.error_number = QString::fromLatin1(GetParam().code);
    EXPECT_EQ(database_failure_text(DatabaseTask::Save, r), QStringLiteral("Nothing was saved: ") + GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, DatabaseFailureWords,
    ::testing::Values(Words{"13", "the disk is full."}, Words{"8", "the database file is read-only."},
                      // SQLITE_READONLY_DBMOVED, SQLITE_IOERR_READ, SQLITE_IOERR_WRITE, SQLITE_BUSY_SNAPSHOT
                      Words{"1032", "the database file is read-only."},
                      Words{"266", "the database file could not be read or written."},
                      Words{"778", "the database file could not be read or written."},
                      Words{"517", "the database is in use by another program; please try again."},
                      // No engine code: nothing is claimed about the file.
                      Words{"", "the database refused it."}, Words{"3", "access to the database file was refused."}),
    [](const auto& info) {
        return *info.param.code ? std::string("Code") + info.param.code : std::string("NoCode");
    });

}  // namespace
}  // namespace taviro

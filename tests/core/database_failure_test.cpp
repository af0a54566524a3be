// The failure words by the engine's code as the driver passes it on: a primary code, an
// extended code reduced to its primary one, and no code at all; where the words say what to do,
// they name the file or folder of the database the program has open.
#include "core/database_access.h"
#include "core/database_failure.h"
#include "platform/database.h"
#include "test_env.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace taviro {
namespace {

struct Words {
    const char* code;
    const char* text;  // <file> and <folder> stand for the database's path and its folder
};

class DatabaseFailureWords : public ::testing::TestWithParam<Words> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Database::open(test::fresh_folder("words") + "/Taviro_Dorvik.db")) << qPrintable(Database::error());
    }
    void TearDown() override { Database::close(); }
};

TEST_P(DatabaseFailureWords, ComeFromThePrimaryCode)
{
    SqlResult r;
    r.error_number = QString::fromLatin1(GetParam().code);
    const QString path = QDir::toNativeSeparators(Database::path());
    const QString folder = QDir::toNativeSeparators(QFileInfo(Database::path()).absolutePath());
    EXPECT_EQ(database_failure_text(DatabaseTask::Save, r),
              QStringLiteral("Nothing was saved: ") +
                  QString::fromLatin1(GetParam().text).replace("<file>", path).replace("<folder>", folder));
}

INSTANTIATE_TEST_SUITE_P(
    Codes, DatabaseFailureWords,
    ::testing::Values(Words{"13", "the disk is full."}, Words{"8", "the database file is read-only."},
                      // SQLITE_READONLY_DBMOVED, SQLITE_IOERR_READ, SQLITE_IOERR_WRITE, SQLITE_BUSY_SNAPSHOT
                      Words{"1032", "the database file is read-only."},
                      Words{"266", "the database file could not be read or written.\n\nTry again; if it fails "
                                   "again, ask your administrator to check the disk and the data folder <folder>."},
                      Words{"778", "the database file could not be read or written.\n\nTry again; if it fails "
                                   "again, ask your administrator to check the disk and the data folder <folder>."},
                      Words{"517", "the database is in use by another program; please try again."},
                      // No engine code: nothing is claimed about the file.
                      Words{"", "the database refused it.\n\nAsk your administrator to check the database file "
                                "<file>, then try again."},
                      Words{"3", "access to the database file was refused."}),
    [](const auto& info) {
        return *info.param.code ? std::string("Code") + info.param.code : std::string("NoCode");
    });

}  // namespace
}  // namespace taviro

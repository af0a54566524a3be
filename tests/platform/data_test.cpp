// Data folder rules and the database file.
#include "platform/data_folder.h"
#include "platform/database.h"
#include "file_modes.h"
#include "test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace taviro;

// Checks which file names are accepted, how the data folder is found and made, and how the
// database file is created, reopened or refused. Database works through static calls on one
// current file: opening another path switches to it, and a refused open leaves none open but keeps
// its path and a reason. The damage and start tests first spoil a file or folder, then compare the
// refusal text. The damage test also compares the file's bytes.
TEST(DataFolder, PlainFileNames)
{
    // Both kinds of slash are refused on any platform. Of the names with dots only "." and ".."
    // themselves fail; "..x" is an ordinary name.
    const struct {
        const char* name;
        bool plain;
    } cases[] = {
        {"results", true}, {"a b.xls", true}, {"..x", true},  {"", false},
        {".", false},      {"..", false},     {"a/b", false}, {"..\\up", false},
        {"/etc/passwd", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_plain_file_name(c.name), c.plain) << c.name;
}

TEST(DataFolder, HomeVariableIsCreatedWhenMissing)
{
    // Neither "deeper" nor "still" exists yet, so the whole chain of folders has to be made.
    const QString home = test::fresh_folder("home") + "/deeper/still";
    // The environment belongs to the whole process, so the old value is put back at the end. The
    // checks in between are EXPECTs, which let the test reach that line even when one fails.
    const QByteArray previous = qgetenv("TAVIRO_HOME");
    qputenv("TAVIRO_HOME", home.toUtf8());
    EXPECT_EQ(data_folder(), home);
    EXPECT_TRUE(QFileInfo(home).isDir());
    EXPECT_EQ(data_path("Taviro_Dorvik.db"), home + "/Taviro_Dorvik.db");
    qputenv("TAVIRO_HOME", previous);
}

namespace {

QStringList column_list(const QString& table)
{
    QStringList out;
    QSqlQuery q(Database::connection());
    q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (q.next())
        out.append(q.value(1).toString() + " " + q.value(2).toString());
    return out;
}

QString setting(const QString& name)
{
    QSqlQuery q(Database::connection());
    q.prepare("SELECT ParaValue FROM system WHERE ParaName = ?");
    q.addBindValue(name);
    q.exec();
    return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
}

}  // namespace

TEST(Database, NewFileHasTablesIndexAndDefaults)
{
    const QString path = test::fresh_folder("db") + "/Taviro_Dorvik.db";
    ASSERT_TRUE(Database::open(path)) << Database::error().toStdString();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(column_list("system"), QStringList({"ParaName TEXT", "ParaValue TEXT"}));
    EXPECT_EQ(column_list("parameter"),
              QStringList({"BatchName TEXT", "FunctionName TEXT", "ParaSeqNo INTEGER", "ParaValue TEXT"}));
    EXPECT_EQ(column_list("data"), QStringList({"BatchName TEXT", "FunctionName TEXT", "ParaSeqNo INTEGER",
                                                "ParaValue TEXT", "ParaType TEXT", "DataSet INTEGER"}));

    QSqlQuery q(Database::connection());
    ASSERT_TRUE(q.exec("PRAGMA index_list(data)"));
    // Looks at the first index listed; its name is value 1 of the row and is needed to ask for its
    // columns.
    ASSERT_TRUE(q.next());
    QSqlQuery cols(Database::connection());
    cols.exec(QStringLiteral("PRAGMA index_info(%1)").arg(q.value(1).toString()));
    QStringList indexed;
    while (cols.next())
        indexed.append(cols.value(2).toString());
    // The order matters: SQLite can use the index for a function alone or a function and batch,
    // but not to look up a type by itself.
    EXPECT_EQ(indexed, QStringList({"FunctionName", "BatchName", "ParaType"}));

    // Setting names compare without regard to case.
    EXPECT_EQ(setting("default wl"), "500");
    EXPECT_EQ(setting("Corporation Name"), "Taviro");
    EXPECT_EQ(setting("PRODUCT NAME"), "UV-Vis Spectrophotometer");
    EXPECT_EQ(setting("Software Name"), "Taviro UV-Vis");
    q.exec("SELECT COUNT(*) FROM system");
    q.next();
    // Exactly the four settings read above, and no others.
    EXPECT_EQ(q.value(0).toInt(), 4);
}

// Opens one file, switches to a second and comes back. The row written to the first must still be
// there and the defaults must not be added a second time.
TEST(Database, ReopenKeepsRowsAndAddsNoDefaults)
{
    const QString first = test::fresh_folder("db") + "/Taviro_Dorvik.db";
    const QString second = test::fresh_folder("db") + "/Taviro_Dorvik.db";
    ASSERT_TRUE(Database::open(first));
    {
        // The query lives in its own block so that it is gone before the connection changes to
        // another file.
        QSqlQuery q(Database::connection());
        // DataSet is left out on purpose, so it must read back as null below.
        q.prepare("INSERT INTO data (BatchName, FunctionName, ParaSeqNo, ParaValue, ParaType) VALUES (?, ?, ?, ?, ?)");
        for (const QVariant& v : {QVariant("Batch'1"), QVariant(1), QVariant(3), QVariant("0.123"), QVariant("C")})
            q.addBindValue(v);
        ASSERT_TRUE(q.exec());
    }
    ASSERT_TRUE(Database::open(second));
    EXPECT_EQ(Database::path(), second);
    ASSERT_TRUE(Database::open(first));
    QSqlQuery q(Database::connection());
    // The doubled quote is SQL for one apostrophe, so this looks for BATCH'1 and finds Batch'1:
    // batch names also compare without regard to case.
    q.exec("SELECT ParaValue, DataSet FROM data WHERE BatchName = 'BATCH''1'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "0.123");
    EXPECT_TRUE(q.value(1).isNull());
    q.exec("SELECT COUNT(*) FROM system");
    q.next();
    // Still four after the second opening, so the defaults went in only once.
    EXPECT_EQ(q.value(0).toInt(), 4);
}

TEST(Database, UnusableFileIsRefusedWithItsReason)
{
    const QString folder = test::fresh_folder("db");
    QFile junk(folder + "/junk.db");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // 4096 bytes of "x" are the size of a database page but lack the header that SQLite looks for.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    EXPECT_FALSE(Database::open(folder + "/junk.db"));
    EXPECT_FALSE(Database::is_open());
    EXPECT_FALSE(Database::error().isEmpty());
    // SQLite makes a missing file but not missing folders, so this path cannot be opened.
    EXPECT_FALSE(Database::open(folder + "/no/such/folder/x.db"));
    EXPECT_FALSE(Database::error().isEmpty());
}

// What keeps the file from being opened at the start, in the operator's words: what is wrong with
// which path, and what to do. Modes bind as they bind a lab user, also when run as root.
struct StartCause {
    // Becomes the last part of the test's name, so it may hold only letters and digits.
    const char* name;
    // Makes the cause for the file `path` in `folder`; what it returns keeps it while it lives.
    std::function<std::unique_ptr<test::ModeFor>(const QString& folder, const QString& path)> make;
    const char* words;  // %1: the folder of the file
};

// Sets the mode and hands the caller the object that holds it. The check here stops a mode that
// was not set from passing as a cause.
std::unique_ptr<test::ModeFor> with_mode(const QString& path, unsigned mode)
{
    auto set = std::make_unique<test::ModeFor>(path, mode);
    EXPECT_TRUE(set->ok()) << qPrintable(path);
    return set;
}

class StartCauses : public ::testing::TestWithParam<StartCause> {};

TEST_P(StartCauses, AreToldInWords)
{
    const test::UserFileModes modes;
    const QString folder = test::fresh_folder("start");
    // If modes are not enforced, the read-only and unreadable cases would open normally, so the
    // test stops here.
    ASSERT_TRUE(test::UserFileModes::bite(folder)) << "modes do not bind here: the test would show nothing";
    const QString path = folder + "/Taviro_Dorvik.db";
    // Must stay in a named variable: a discarded result would end the cause before the file is
    // opened.
    const auto cause = GetParam().make(folder, path);
    // Only some of the texts contain %1. For the others arg() changes nothing apart from a Qt
    // warning about the unused argument.
    const QString expected = QString::fromLatin1(GetParam().words).arg(QFileInfo(path).absolutePath());
    EXPECT_FALSE(Database::open(path));
    EXPECT_FALSE(Database::is_open());
    EXPECT_EQ(Database::error(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Database, StartCauses,
    ::testing::Values(
        StartCause{"FolderWhereTheFileShouldBe",
                   [](const QString&, const QString& path) {
                       // A folder takes the file's own name. There is no mode to hold, so the
                       // result is null.
                       EXPECT_TRUE(QDir().mkdir(path));
                       return std::unique_ptr<test::ModeFor>();
                   },
                   "There is a folder where the database file should be. Move or rename that folder, then start the "
                   "program again."},
        StartCause{"ReadOnlyFolderWithoutTheFile",
                   [](const QString& folder, const QString&) { return with_mode(folder, 0555); },
                   "The data folder %1 is read-only, so the database file cannot be made in it. Make the folder "
                   "writable, or ask your administrator to, then start the program again."},
        StartCause{"FileThatMayNotBeRead",
                   [](const QString&, const QString& path) {
                       // Opening first makes a valid database, and closing lets go of it, so the
                       // mode alone is what stops the next open.
                       EXPECT_TRUE(Database::open(path));
                       Database::close();
                       return with_mode(path, 0);
                   },
                   "You may not read the file. Ask your administrator to let you read and write it, then start the "
                   "program again."},
        StartCause{"NoFolder",
                   [](const QString& folder, const QString&) {
                       // Removes the folder only now, after the test has used it to check that
                       // modes are enforced.
                       EXPECT_TRUE(QDir(folder).removeRecursively());
                       return std::unique_ptr<test::ModeFor>();
                   },
                   "The data folder %1 does not exist. Make the folder, or ask your administrator to, then start the "
                   "program again."}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// Returns an empty array when the file cannot be opened, the same as for an empty file.
QByteArray file_bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns nothing because ASSERT_TRUE needs a void function. A failure there leaves this function
// but not the test that called it.
void write_bytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A database file of several pages: a few hundred batch rows behind the settings.
QByteArray filled_database(const QString& path)
{
    EXPECT_TRUE(Database::open(path));
    {
        QSqlDatabase db = Database::connection();
        // One transaction for all 600 rows spares SQLite a separate commit to disk for each.
        db.transaction();
        QSqlQuery q(db);
        q.prepare("INSERT INTO data (BatchName, FunctionName, ParaSeqNo, ParaValue, ParaType) "
                  "VALUES (?, ?, ?, ?, 'D')");
        for (int i = 0; i < 600; ++i) {
            // Every 100 rows share a batch, giving Batch0 to Batch5.
            q.addBindValue(QStringLiteral("Batch%1").arg(i / 100));
            q.addBindValue("SPECTRUM");
            q.addBindValue(i);
            q.addBindValue(QString::number(i * 0.001, 'f', 4));
            EXPECT_TRUE(q.exec());
        }
        db.commit();
    }
    // Closes before reading, so the bytes are those of a finished file that nothing holds open.
    Database::close();
    return file_bytes(path);
}

}  // namespace

// Damage after the header, in the header and a cut file are all refused alike at open, and the
// file keeps every byte: nothing writes to it.
TEST(Database, DamagedFileIsRefusedBeforeAnythingWritesToIt)
{
    struct Case {
        const char* name;
        // Takes the bytes by value and returns the changed copy, so each case starts from the same
        // good file.
        std::function<QByteArray(QByteArray)> damage;
    };
    const Case cases[] = {
        {"page after the header", [](QByteArray b) {
             // Page 2 and on (4096-byte pages): a b-tree page header becomes garbage.
             for (int i = 4096; i < 4096 + 64; ++i)
                 b[i] = char(0xA5);
             return b;
         }},
        {"header", [](QByteArray b) { return b.replace(0, 16, QByteArray(16, 'x')); }},
        {"truncated", [](QByteArray b) { return b.left(b.size() / 2); }},
        {"last page zeroed", [](QByteArray b) {
             // Size and header stay right here, so the damage shows only when the last page itself
             // is looked at.
             b.replace(b.size() - 4096, 4096, QByteArray(4096, '\0'));
             return b;
         }},
    };
    const QString folder = test::fresh_folder("damaged");
    const QByteArray good = filled_database(folder + "/good.db");
    // With four pages or more, page 2 exists and is not the last, and cutting the file in half
    // removes whole pages.
    ASSERT_GE(good.size(), 4 * 4096);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + "/" + QString(c.name).replace(' ', '_') + ".db";
        // Kept for comparison after the refusal and again after the move.
        const QByteArray damaged = c.damage(good);
        write_bytes(path, damaged);
        EXPECT_FALSE(Database::open(path));
        EXPECT_FALSE(Database::is_open());
        // The path is remembered even though the open failed, so a message can name the file.
        EXPECT_EQ(Database::path(), path);
        EXPECT_EQ(Database::error(), Database::damaged_file_text());
        EXPECT_TRUE(Database::error().startsWith("The file is damaged. It was left as it is."));
        EXPECT_TRUE(Database::error().contains("move the file to another folder or rename it"));
        // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both files' contents on a
        // failure.
        EXPECT_TRUE(file_bytes(path) == damaged);
        // SQLite keeps its rollback journal beside the database while it writes, so a leftover
        // here would point to a write.
        EXPECT_FALSE(QFile::exists(path + "-journal"));
        // As the box says: the file moved aside, the next start begins an empty database.
        ASSERT_TRUE(QFile::rename(path, path + ".moved"));
        ASSERT_TRUE(Database::open(path)) << Database::error().toStdString();
        {
            QSqlQuery q(Database::connection());
            ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM data"));
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.value(0).toInt(), 0);
        }
        Database::close();
        // Starting a new database under the old name must not touch the damaged file that was
        // moved away.
        EXPECT_TRUE(file_bytes(path + ".moved") == damaged);
    }
    // The undamaged file opens and keeps its rows.
    ASSERT_TRUE(Database::open(folder + "/good.db")) << Database::error().toStdString();
    {
        QSqlQuery q(Database::connection());
        ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM data"));
        ASSERT_TRUE(q.next());
        // All 600 rows are back, so the refusals above were due to the damage and not to how the
        // file was made.
        EXPECT_EQ(q.value(0).toInt(), 600);
    }
    Database::close();
}

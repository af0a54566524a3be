// The database file as the lab meets it while the program runs, through File > Save data and
// Load data on the real main window: a copy of the file taken right after a save holds the
// batch; the file moved, deleted or replaced between two saves (nothing is written into a file
// the operator cannot find, a replacement keeps its batches and takes the save, one box says
// what happened); a file that cannot be opened put in its place, then deleted; the file emptied
// in place, and a journal of another user's beside it; a read-only file made writable again, side
// files and all; a read-only data folder at the start. Modes bind these tests as they bind a lab
// user, also when run as root.
#include "batch_save_fixture.h"

#include "core/settings_store.h"
#include "file_modes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace taviro::test {
namespace {

// The rows of batch `name` in `table` of the file at `path`, read by a connection of its own
// that neither makes nor changes the file; -1 when it cannot be read.
int stored(const QString& path, const QString& table, const QString& name)
{
    static int n = 0;
    const QString connection = QStringLiteral("reader%1").arg(++n);
    int rows = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (QFile::exists(path) && db.open()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BatchName=?").arg(table));
            q.addBindValue(name);
            if (q.exec() && q.next())
                rows = q.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return rows;
}

int stored_data(const QString& path, const QString& name)
{
    return stored(path, QStringLiteral("data"), name);
}

// The journal mode the file's header names: 1 rollback journal, 2 write-ahead log.
int file_format(const QString& path)
{
    QFile f(path);
    const QByteArray header = f.open(QIODevice::ReadOnly) ? f.read(20) : QByteArray();
    return header.size() == 20 ? int(header[18]) : -1;
}

// The file at `path` put in write-ahead mode and closed, as an earlier version of the program
// left it.
void as_an_earlier_version_left_it(const QString& path)
{
    {
        QSqlDatabase earlier = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("earlier"));
        earlier.setDatabaseName(path);
        ASSERT_TRUE(earlier.open());
        QSqlQuery q(earlier);
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) && q.next());
        ASSERT_EQ(q.value(0).toString(), "wal");
    }
    QSqlDatabase::removeDatabase(QStringLiteral("earlier"));
    ASSERT_EQ(file_format(path), 2);
}

// Exit and start again: the file at the path is opened as the start routine opens it.
void start_again(const QString& path, const QString&)
{
    Database::close();
    ASSERT_TRUE(Database::open(path)) << qPrintable(Database::error());
}

void move_file(const QString& from, const QString& to)
{
    ASSERT_TRUE(QFile::rename(from, to)) << qPrintable(from) << " -> " << qPrintable(to);
}

// Another program's database: a copy of this one with its batch "First" named "Theirs".
void put_other_database_in_place(const QString& path, const QString& folder)
{
    const QString other = folder + "/other.db";
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("VACUUM INTO '%1'").arg(other))) << qPrintable(q.lastError().text());
        db.close();
        db.setDatabaseName(other);
        ASSERT_TRUE(db.open());
        QSqlQuery rename(db);
        for (const char* table : {"data", "parameter"})
            ASSERT_TRUE(rename.exec(QStringLiteral("UPDATE %1 SET BatchName='Theirs' WHERE BatchName='First'")
                                        .arg(QLatin1String(table))));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    move_file(path, folder + "/old.db");
    move_file(other, path);
}

QByteArray file_bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// `bytes` written over the file at `path`, in place (the same file, as a copy over it makes it).
void write_in_place(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::ExistingOnly)) << qPrintable(path);
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A new file at `path` holding `bytes`, of mode `mode`.
void new_file(const QString& path, const QByteArray& bytes, unsigned mode)
{
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) << qPrintable(path);
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

const char* const kCompleted = "Save data completed!";

class DatabaseFileTest : public BatchSaveFixture {
protected:
    void SetUp() override
    {
        BatchSaveFixture::SetUp();
        path = Database::path();
        folder = QFileInfo(path).absolutePath();
    }

    QString in_folder(const QString& name) const { return folder + u'/' + name; }

    // The box of a save or load into a file no longer at the path.
    QString missing_text(const char* not_done) const
    {
        return QString::fromLatin1(not_done) +
               QStringLiteral(": the database file %1 is missing. It was moved or deleted while the program was "
                              "running.\n\nPut the file back and try again, or start the program again to begin an "
                              "empty database.")
                   .arg(path);
    }

    // The box of a save while another file, that cannot be opened, stands at the path.
    QString replaced_text(const char* by) const
    {
        return QStringLiteral("Nothing was saved: the database file %1 was replaced while the program was running, "
                              "by %2. Nothing of the earlier database file was touched.\n\nPut the database file "
                              "back and try again, or move the other file away and start the program again to begin "
                              "an empty database.")
            .arg(path, QLatin1String(by));
    }

    // One save that says it failed, with `text` as its one box.
    void save_fails(const QString& name, const QString& text)
    {
        const std::size_t before = prompts.shown().size();
        prompts.expect(text);
        save(true, name);
        ASSERT_EQ(prompts.shown().size(), before + 2) << qPrintable(prompts.texts().join(" | "));  // name, box
        EXPECT_EQ(prompts.shown().back().text, text);
        EXPECT_EQ(prompts.shown().back().icon, PromptIcon::Critical);
        EXPECT_EQ(main->panel_text(6), "Nothing was saved.");
        EXPECT_TRUE(prompts.unmet().isEmpty());
    }

    void save_lands(const QString& name)
    {
        save(true, name);
        EXPECT_EQ(main->panel_text(6), kCompleted);
        EXPECT_GT(stored_data(path, name), 0) << qPrintable(name) << " is not in the file at the path";
    }

    QString path;
    QString folder;
};

// Save data and Save parameter say they saved: a copy of the .db file alone, taken at that
// moment and read by a connection of its own, holds every row of the batch.
TEST_F(DatabaseFileTest, CopyTakenRightAfterASaveHoldsTheBatch)
{
    measure(QStringLiteral("Lab"));
    for (const bool data : {true, false}) {
        const QString table = data ? QStringLiteral("data") : QStringLiteral("parameter");
        SCOPED_TRACE(table.toStdString());
        save(data, QStringLiteral("Copied"));
        EXPECT_EQ(main->panel_text(6), data ? "Save data completed!" : "Save parameter completed!");
        const QString copy = in_folder(QStringLiteral("copy-%1.db").arg(table));
        ASSERT_TRUE(QFile::copy(path, copy));
        const int rows = rows_of(table, QStringLiteral("Copied"));
        ASSERT_GT(rows, 0);
        EXPECT_EQ(stored(copy, table, QStringLiteral("Copied")), rows);
    }
}

// What the lab does to the file between two saves, and where the batches are after.
struct FileChange {
    const char* name;
    // Done in the folder after the first save.
    std::function<void(const QString& path, const QString& folder)> change;
    // The second save lands in the file now at the path (a box says it is another file); else
    // one box names the path and nothing is saved.
    bool second_lands;
    const char* first_in;  // the file in the folder that holds the first batch then
    // What the box says to do, done; then a third save lands in the file at the path.
    std::function<void(const QString& path, const QString& folder)> remedy;
    QStringList at_path_after;  // the batches of the file at the path at the end
};

class FileChangedBetweenTwoSaves : public DatabaseFileTest, public ::testing::WithParamInterface<FileChange> {};

TEST_P(FileChangedBetweenTwoSaves, NothingIsWrittenIntoAFileTheOperatorCannotFind)
{
    const FileChange& c = GetParam();
    measure(QStringLiteral("Lab"));
    save_lands(QStringLiteral("First"));
    const int first_rows = rows_of(QStringLiteral("data"), QStringLiteral("First"));
    ASSERT_NO_FATAL_FAILURE(c.change(path, folder));

    if (c.second_lands) {
        prompts.expect(QStringLiteral("The database file %1 was replaced while the program was running.\n\nThe file "
                                      "now in its place is used, with the batches stored in it.")
                           .arg(path));
        save_lands(QStringLiteral("Second"));
        ASSERT_FALSE(prompts.shown().empty());
        EXPECT_EQ(prompts.shown().back().icon, PromptIcon::Information);
        EXPECT_TRUE(prompts.unmet().isEmpty());
    } else {
        save_fails(QStringLiteral("Second"), missing_text("Nothing was saved"));
        EXPECT_FALSE(QFile::exists(path)) << "a file was made in place of the one gone";
        // Load data too: the chooser lists nothing and says why, once.
        const std::size_t before = prompts.shown().size();
        prompts.expect(missing_text("The stored batches cannot be listed"));
        load(true, QStringLiteral("First"));
        EXPECT_EQ(prompts.shown().size(), before + 1);
        EXPECT_TRUE(prompts.unmet().isEmpty());
        EXPECT_FALSE(QFile::exists(path));
    }
    if (*c.first_in) {
        EXPECT_EQ(stored_data(in_folder(QString::fromLatin1(c.first_in)), QStringLiteral("First")), first_rows);
        EXPECT_EQ(stored_data(in_folder(QString::fromLatin1(c.first_in)), QStringLiteral("Second")), 0);
    }

    ASSERT_NO_FATAL_FAILURE(c.remedy(path, folder));
    save_lands(QStringLiteral("Third"));
    for (const char* batch : {"First", "Second", "Theirs", "Third"}) {
        const bool kept = c.at_path_after.contains(QString::fromLatin1(batch));
        EXPECT_EQ(stored_data(path, QString::fromLatin1(batch)) > 0, kept) << batch;
    }
    if (c.at_path_after.contains(QStringLiteral("Theirs"))) {
        load(true, QStringLiteral("Theirs"));
        EXPECT_EQ(main->panel_text(6), "Load data completed!");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FileChangedBetweenTwoSaves,
    ::testing::Values(
        FileChange{"Moved", [](const QString& path, const QString& folder) { move_file(path, folder + "/moved.db"); },
                   false, "moved.db",
                   // Put back, the file is the one the program had open: it goes on with it.
                   [](const QString& path, const QString& folder) { move_file(folder + "/moved.db", path); },
                   {"First", "Third"}},
        FileChange{"Deleted", [](const QString& path, const QString&) { ASSERT_TRUE(QFile::remove(path)); }, false, "",
                   start_again, {"Third"}},
        FileChange{"Replaced", put_other_database_in_place, true, "old.db", start_again,
                   {"Theirs", "Second", "Third"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Another file put in the database's place that the program cannot open: not a database, a
// damaged database, or one the operator may not read.
struct Replacement {
    const char* name;
    const char* by;  // what the box says stands at the path
    // Puts it at `path`; `earlier`: the program's file, moved away.
    std::function<void(const QString& path, const QString& earlier)> put;
};

void PrintTo(const Replacement& r, std::ostream* os) { *os << r.name; }

class ReplacedByAFileThatCannotBeOpened : public DatabaseFileTest,
                                          public ::testing::WithParamInterface<Replacement> {};

// A save names the path, says the file was replaced and by what, and that nothing of the earlier
// file was touched; nothing is written into either file. That file then deleted, a save says the
// database file is missing and makes no file in its place. Put back as that box says, the earlier
// file takes the next save with the batch it held.
TEST_P(ReplacedByAFileThatCannotBeOpened, ThenDeletedTheFileIsMissingAndNoneIsMade)
{
    const UserFileModes modes;
    ASSERT_TRUE(UserFileModes::bite(folder)) << "a file of mode 0 can be read here: the test would show nothing";
    measure(QStringLiteral("Lab"));
    save_lands(QStringLiteral("First"));
    const int first_rows = rows_of(QStringLiteral("data"), QStringLiteral("First"));
    const QString earlier = in_folder(QStringLiteral("earlier.db"));
    move_file(path, earlier);
    const QByteArray earlier_bytes = file_bytes(earlier);
    ASSERT_NO_FATAL_FAILURE(GetParam().put(path, earlier));
    const QFileInfo put(path);
    const qint64 put_size = put.size();
    const QDateTime put_time = put.lastModified();

    save_fails(QStringLiteral("Second"), replaced_text(GetParam().by));
    EXPECT_TRUE(file_bytes(earlier) == earlier_bytes) << "the earlier file was touched";
    EXPECT_EQ(QFileInfo(path).size(), put_size);
    EXPECT_EQ(QFileInfo(path).lastModified(), put_time);
    EXPECT_EQ(QDir(folder).entryList({"Taviro_Dorvik*"}, QDir::Files | QDir::Hidden), QStringList{"Taviro_Dorvik.db"});

    ASSERT_TRUE(QFile::remove(path));
    save_fails(QStringLiteral("Third"), missing_text("Nothing was saved"));
    EXPECT_FALSE(QFile::exists(path)) << "a file was made in place of the one gone";
    EXPECT_TRUE(QDir(folder).entryList({"Taviro_Dorvik*"}, QDir::Files | QDir::Hidden).isEmpty());

    move_file(earlier, path);
    save_lands(QStringLiteral("Fourth"));
    EXPECT_EQ(stored_data(path, QStringLiteral("First")), first_rows);
    EXPECT_EQ(stored_data(path, QStringLiteral("Second")), 0);
    EXPECT_EQ(stored_data(path, QStringLiteral("Third")), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReplacedByAFileThatCannotBeOpened,
    ::testing::Values(
        Replacement{"NotADatabase", "a file that is not a database",
                    [](const QString& path, const QString&) {
                        new_file(path, QByteArray("Lab notes, week 12: lamp changed, cuvettes cleaned.\n").repeated(200),
                                 0644);
                    }},
        Replacement{"DamagedDatabase", "a damaged database file",
                    [](const QString& path, const QString& earlier) {
                        QByteArray bytes = file_bytes(earlier);
                        ASSERT_GE(bytes.size(), 2 * 4096);
                        // Page 2 on (4096-byte pages): a b-tree page header becomes garbage.
                        bytes.replace(4096, 64, QByteArray(64, char(0xA5)));
                        new_file(path, bytes, 0644);
                    }},
        Replacement{"Unreadable", "a file that cannot be opened",
                    [](const QString& path, const QString& earlier) { new_file(path, file_bytes(earlier), 0); }}),
    [](const auto& info) { return std::string(info.param.name); });

// What befalls the file in place that the engine tells by a code alone: the file emptied while the
// program runs (the engine then finds no table in it), and a journal of another user's beside it
// (the engine opens it read-only and cannot write it, then deletes it as it rolls back; or it
// cannot open it at all, and it stays). The box says what happened and what to do: where trying
// again alone is not it, a second save says the same; done as it says, the next save lands, with
// the batches saved before.
struct InPlace {
    const char* name;
    bool another_users;  // needs a file of another user's, which only root can give away
    // Done to the file at `path` after the first save.
    std::function<void(const QString& path)> make;
    // The box's words after "Nothing was saved: ".
    std::function<QString(const QString& path)> reason;
    // What the box says to do besides trying again; `copy`: the file's bytes after the first save.
    std::function<void(const QString& path, const QByteArray& copy)> remedy;
};

QString emptied_reason(const QString& path)
{
    return QStringLiteral("the database file %1 was emptied while the program was running, so it holds nothing "
                          "now.\n\nPut a copy of the database file back in its place and try again, or start the "
                          "program again to begin an empty database")
        .arg(path);
}

QString write_failed_reason(const QString& path)
{
    return QStringLiteral("the database file could not be read or written.\n\nTry again; if it fails again, ask "
                          "your administrator to check the disk and the data folder %1")
        .arg(QFileInfo(path).absolutePath());
}

QString journal_reason(const QString& path)
{
    return QStringLiteral("you may not write the file %1-journal, which the database needs beside its file.\n\nAsk "
                          "your administrator to let you write that file, then try again")
        .arg(path);
}

// The journal given to the test's user, as an administrator does.
void journal_given_back(const QString& path, const QByteArray&)
{
    const QByteArray journal = QFile::encodeName(path + "-journal");
    ASSERT_EQ(::chown(journal.constData(), ::geteuid(), ::getegid()), 0);
    ASSERT_EQ(::chmod(journal.constData(), 0644), 0);
}

// An empty journal beside the file, of mode `mode` and another user's.
std::function<void(const QString&)> stray_journal(unsigned mode)
{
    return [mode](const QString& path) {
        const QString journal = path + "-journal";
        ASSERT_NO_FATAL_FAILURE(new_file(journal, {}, mode));
        ASSERT_EQ(::chown(QFile::encodeName(journal).constData(), 65534, 65534), 0);
    };
}

void PrintTo(const InPlace& c, std::ostream* os) { *os << c.name; }

class TroubleInPlace : public DatabaseFileTest, public ::testing::WithParamInterface<InPlace> {};

TEST_P(TroubleInPlace, TheBoxSaysWhatHappenedAndWhatToDo)
{
    const InPlace& c = GetParam();
    if (c.another_users && ::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    const UserFileModes modes;
    ASSERT_TRUE(UserFileModes::bite(folder)) << "a read-only file can be written here: the test would show nothing";
    measure(QStringLiteral("Lab"));
    save_lands(QStringLiteral("First"));
    const QByteArray copy = file_bytes(path);
    ASSERT_NO_FATAL_FAILURE(c.make(path));

    const QString text = QStringLiteral("Nothing was saved: ") + c.reason(path) + u'.';
    save_fails(QStringLiteral("Second"), text);
    if (c.remedy) {
        save_fails(QStringLiteral("Second"), text);
        ASSERT_NO_FATAL_FAILURE(c.remedy(path, copy));
    }
    save_lands(QStringLiteral("Third"));
    EXPECT_GT(stored_data(path, QStringLiteral("First")), 0);
    EXPECT_EQ(stored_data(path, QStringLiteral("Second")), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Troubles, TroubleInPlace,
    ::testing::Values(
        InPlace{"Emptied", false, [](const QString& path) { ASSERT_TRUE(QFile::resize(path, 0)); }, emptied_reason,
                write_in_place},
        InPlace{"JournalOfAnotherUser", true, stray_journal(0644), write_failed_reason, {}},
        InPlace{"UnreadableJournalOfAnotherUser", true, stray_journal(0600), journal_reason, journal_given_back}),
    [](const auto& info) { return std::string(info.param.name); });

// A file read-only when the program opens it, then made writable: the save refused while it is
// read-only lands at the next try, without a restart, whatever the engine left beside the file.
// Also for a file an earlier version left in write-ahead mode: opened read-only, the engine makes
// its shared-memory file and log read-only too.
struct ReadOnlyFile {
    const char* name;
    bool write_ahead;  // as an earlier version left it
};

class ReadOnlyFileMadeWritable : public DatabaseFileTest, public ::testing::WithParamInterface<ReadOnlyFile> {};

TEST_P(ReadOnlyFileMadeWritable, TheNextSaveLands)
{
    const UserFileModes modes;
    ASSERT_TRUE(UserFileModes::bite(folder)) << "a read-only file can be written here: the test would show nothing";
    measure(QStringLiteral("Lab"));
    save_lands(QStringLiteral("Before"));
    if (GetParam().write_ahead) {
        Database::close();
        ASSERT_NO_FATAL_FAILURE(as_an_earlier_version_left_it(path));
    }
    {
        const ModeFor read_only(path, 0444);
        ASSERT_TRUE(read_only.ok());
        ASSERT_NO_FATAL_FAILURE(start_again(path, folder));
        if (GetParam().write_ahead) {
            ASSERT_TRUE(QFile::exists(path + "-shm"));
            EXPECT_FALSE(QFileInfo(path + "-shm").permissions() & QFile::WriteOwner);
        }
        load(true, QStringLiteral("Before"));
        EXPECT_EQ(main->panel_text(6), "Load data completed!");
        save_fails(QStringLiteral("After"), QStringLiteral("Nothing was saved: the database file is read-only."));
    }
    save_lands(QStringLiteral("After"));
    EXPECT_EQ(file_format(path), 1);
    load(true, QStringLiteral("After"));
    EXPECT_EQ(main->panel_text(6), "Load data completed!");
}

INSTANTIATE_TEST_SUITE_P(Files, ReadOnlyFileMadeWritable,
                         ::testing::Values(ReadOnlyFile{"AsThisProgramMakesIt", false},
                                           ReadOnlyFile{"AsAnEarlierVersionLeftIt", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The data folder read-only when the program starts, with a file an earlier version made without
// the index on table parameter: it starts without a box and loads what is stored; a save says the
// folder is read-only, naming it, and lands once the folder is writable again, without a restart.
TEST_F(DatabaseFileTest, ReadOnlyDataFolderAtTheStart)
{
    const UserFileModes modes;
    ASSERT_TRUE(UserFileModes::bite(folder)) << "a read-only folder can be written here: the test would show nothing";
    measure(QStringLiteral("Lab"));
    save_lands(QStringLiteral("Stored"));
    const int16_t readings = state.photometry_state.reading_count;
    pragma(QStringLiteral("DROP INDEX parameter_function_batch"));
    {
        const ModeFor read_only(folder, 0555);
        ASSERT_TRUE(read_only.ok());
        const std::size_t boxes = prompts.shown().size();
        ASSERT_NO_FATAL_FAILURE(start_again(path, folder));
        load_settings(state);
        EXPECT_EQ(prompts.shown().size(), boxes) << qPrintable(prompts.texts().join(" | "));
        EXPECT_EQ(state.photometry_state.reading_count, 0);

        load(true, QStringLiteral("Stored"));
        EXPECT_EQ(main->panel_text(6), "Load data completed!");
        EXPECT_EQ(state.photometry_state.reading_count, readings);
        save_fails(QStringLiteral("Again"),
                   QStringLiteral("Nothing was saved: the data folder %1 is read-only.\n\nMake the folder writable, "
                                  "or ask your administrator to, then try again.")
                       .arg(folder));
    }
    EXPECT_EQ(QDir(folder).entryList({"Taviro_Dorvik*"}, QDir::Files | QDir::Hidden), QStringList{"Taviro_Dorvik.db"});
    save_lands(QStringLiteral("Again"));
}

}  // namespace
}  // namespace taviro::test

// Saves into a database file that cannot take them as they come, on the real main window and
// simulated instrument: another program saving the same name at the same moment, another
// program holding the file past the busy time-out, a full disk (also at the commit), a failing
// device and a read-only file. One name gives one batch; a save that fails says what was not
// done and why, panel 6 keeps saying it, nothing of it is written, and once the cause is gone the
// same save lands.
#include "batch_save_fixture.h"

#include "batch_rows.h"
#include "core/database_access.h"
#include "photometry/dlgPhotometry.h"
#include "platform/database.h"
#include "storage/DlgLoadData.h"
#include "sqlite_faults.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include <sqlite3.h>

#include <sys/syscall.h>
#include <unistd.h>

namespace taviro::test {
namespace {

pid_t this_thread_id()
{
    return pid_t(::syscall(SYS_gettid));
}

// True while thread `tid` of this process sleeps in the kernel's timed sleep, as SQLite does
// between its tries for a lock another connection holds.
bool sleeping(pid_t tid)
{
    QFile f(QStringLiteral("/proc/self/task/%1/wchan").arg(tid));
    return f.open(QIODevice::ReadOnly) && f.readAll().contains("nanosleep");
}

// Another program on the same database file: its own connection on its own thread, which takes
// the write lock at once (BEGIN IMMEDIATE), runs `statements` in that transaction and holds it
// until it is told to end.
class OtherProgram {
public:
    OtherProgram(const QString& path, const QStringList& statements)
    {
        held_ = held_promise_.get_future();
        go_ = go_promise_.get_future();
        thread_ = std::thread([this, path, statements] { run(path, statements); });
    }
    ~OtherProgram() { end(false); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // Waits until it holds the lock; false when it could not take it or run its statements.
    bool holding()
    {
        return held_.wait_for(std::chrono::milliseconds(kPatientMs)) == std::future_status::ready && held_.get();
    }
    // From now on: commits as soon as thread `tid` waits for the lock it holds.
    void commit_once_waited_for(pid_t tid)
    {
        waiter_ = tid;
        commit_ = true;
        go_promise_.set_value();
    }
    // Ends the transaction (committed or rolled back, if not done already) and the thread.
    void end(bool commit)
    {
        if (!thread_.joinable())
            return;
        caller_done_ = true;
        if (waiter_ == 0) {
            commit_ = commit;
            go_promise_.set_value();
        }
        thread_.join();
    }
    bool committed() const { return committed_; }

private:
    void run(const QString& path, const QStringList& statements)
    {
        const QString name = QStringLiteral("other_program");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            bool ok = db.open();
            QSqlQuery q(db);
            ok = ok && q.exec(QStringLiteral("BEGIN IMMEDIATE"));
            for (const QString& sql : statements)
                ok = ok && q.exec(sql);
            held_promise_.set_value(ok);
            go_.wait();
            if (waiter_ != 0) {
                while (!sleeping(waiter_) && !caller_done_)
                    std::this_thread::yield();
            }
            committed_ = ok && commit_ && q.exec(QStringLiteral("COMMIT"));
            if (!committed_)
                q.exec(QStringLiteral("ROLLBACK"));
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    std::promise<bool> held_promise_;
    std::future<bool> held_;
    std::promise<void> go_promise_;
    std::future<void> go_;
    std::atomic<pid_t> waiter_{0};
    std::atomic<bool> commit_{false};
    std::atomic<bool> caller_done_{false};
    std::atomic<bool> committed_{false};
    std::thread thread_;
};

class BatchDatabaseTest : public BatchSaveFixture {};

// Two programs save one name at the same moment: the other program holds the write lock with
// its batch written when this one saves, and commits while this one waits for the lock. This one
// then finds the name taken and says so, writing nothing; the batch stays one batch and loads.
TEST_F(BatchDatabaseTest, TwoProgramsSavingOneNameAtOnceStoreOneBatch)
{
    measure(QStringLiteral("Lab"));
    for (const bool data : {true, false}) {
        const QString table = data ? QStringLiteral("data") : QStringLiteral("parameter");
        SCOPED_TRACE(table.toStdString());
        save(data, QStringLiteral("Mine"));
        const int whole = rows_of(table, QStringLiteral("Mine"));
        const int16_t readings = state.photometry_state.reading_count;
        ASSERT_GT(whole, 0);
        const QString copy =
            data ? QStringLiteral("INSERT INTO data (BatchName,FunctionName,ParaSeqNo,ParaValue,ParaType,DataSet) "
                                  "SELECT 'Same',FunctionName,ParaSeqNo,ParaValue,ParaType,DataSet FROM data "
                                  "WHERE BatchName='Mine'")
                 : QStringLiteral("INSERT INTO parameter (BatchName,FunctionName,ParaSeqNo,ParaValue) "
                                  "SELECT 'Same',FunctionName,ParaSeqNo,ParaValue FROM parameter WHERE BatchName='Mine'");
        OtherProgram other(Database::path(), {copy});
        ASSERT_TRUE(other.holding());
        other.commit_once_waited_for(this_thread_id());
        prompts.expect("The batch name has already existed, please try another!");
        save(data, QStringLiteral("Same"));
        other.end(true);
        ASSERT_TRUE(other.committed());
        EXPECT_TRUE(prompts.unmet().isEmpty());
        EXPECT_EQ(rows_of(table, QStringLiteral("Same")), whole);

        load_name = QStringLiteral("Same");
        state.photometry_state.reading_count = 0;
        data ? main->mnuFileOpenD_Click() : main->mnuFileOpenP_Click();
        if (data) {
            EXPECT_EQ(main->panel_text(6), "Load data completed!");
            EXPECT_EQ(state.photometry_state.reading_count, readings);
        }
        EXPECT_EQ(state.photometry_state.report_text[0], "Lab");
    }
}

// A save into a file it cannot write: another program holds it past the busy time-out, the disk
// is full (the file may grow no more), or the file is read-only. The box says nothing was saved
// and why, with the critical icon; panel 6 says so too and keeps saying it while the live
// readings come; nothing of the batch is written.
TEST_F(BatchDatabaseTest, SaveThatCannotBeWrittenSaysNothingWasSaved)
{
    // The laboratory line is longer than a page of the file, so the batch needs room to grow.
    measure(QString(6000, u'x'));
    struct Case {
        const char* why;
        const char* text;
        std::function<void()> make;
        std::function<void()> undo;
    };
    std::unique_ptr<OtherProgram> other;
    const Case cases[] = {
        {"locked", "Nothing was saved: the database is in use by another program; please try again.",
         [&] {
             other = std::make_unique<OtherProgram>(Database::path(), QStringList{});
             ASSERT_TRUE(other->holding());
         },
         [&] { other.reset(); }},
        {"full", "Nothing was saved: the disk is full.",
         [] {
             const Recordset pages = open_recordset(QStringLiteral("PRAGMA page_count"));
             ASSERT_TRUE(pages.ok());
             pragma(QStringLiteral("PRAGMA max_page_count = %1").arg(pages.value(0, 0).toInt()));
         },
         [] { pragma(QStringLiteral("PRAGMA max_page_count = 1073741823")); }},
        {"read-only", "Nothing was saved: the database file is read-only.",
         [] { pragma(QStringLiteral("PRAGMA query_only = 1")); }, [] { pragma(QStringLiteral("PRAGMA query_only = 0")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const QString name = QStringLiteral("B_") + QString::fromLatin1(c.why).remove(u'-');
        ASSERT_NO_FATAL_FAILURE(c.make());
        prompts.expect(QString::fromLatin1(c.text));
        save(true, name);
        ASSERT_FALSE(prompts.shown().empty());
        const RecordedPrompt& box = prompts.shown().back();
        EXPECT_EQ(box.text, QString::fromLatin1(c.text));
        EXPECT_EQ(box.title, "System Message");
        EXPECT_EQ(box.icon, PromptIcon::Critical);
        EXPECT_EQ(main->panel_text(6), "Nothing was saved.");
        // The closing reading's live values come for three seconds; panel 6 keeps the failure.
        run([] { return false; }, 3000);
        EXPECT_TRUE(commands().last().startsWith("06")) << "no closing reading";
        EXPECT_EQ(main->panel_text(4), "On-line");
        EXPECT_EQ(main->panel_text(6), "Nothing was saved.");
        c.undo();
        EXPECT_EQ(rows_of(QStringLiteral("data"), name), 0);
        EXPECT_TRUE(prompts.unmet().isEmpty());
    }
    // With the file writable again the same save lands.
    save(true, QStringLiteral("B_after"));
    EXPECT_EQ(main->panel_text(6), "Save data completed!");
    EXPECT_GT(rows_of(QStringLiteral("data"), QStringLiteral("B_after")), 0);
}

// The engine's own reason, wherever the save fails, and a save that lands once the reason is
// gone, without a restart: the disk full or the device failing when the commit writes the file
// (extended codes reduced to their primary code), and a file that was read-only when the
// program opened it, made writable again.
TEST_F(BatchDatabaseTest, SaveSaysTheEnginesReasonAndLandsOnceItIsGone)
{
    SqliteFaults::install();
    ASSERT_TRUE(Database::reopen()) << qPrintable(Database::error());
    measure(QStringLiteral("Lab"));
    struct Case {
        const char* why;
        QString text;
        std::function<void()> make;
        std::function<void()> undo;
    };
    const Case cases[] = {
        {"full at commit", "Nothing was saved: the disk is full.", [] { SqliteFaults::fail_commit_writes(SQLITE_FULL); },
         [] { SqliteFaults::fail_commit_writes(0); }},
        {"write error at commit",
         QStringLiteral("Nothing was saved: the database file could not be read or written.\n\nTry again; if "
                        "it fails again, ask your administrator to check the disk and the data folder %1.")
             .arg(QFileInfo(Database::path()).absolutePath()),
         [] { SqliteFaults::fail_commit_writes(SQLITE_IOERR_WRITE); }, [] { SqliteFaults::fail_commit_writes(0); }},
        {"moved underneath at commit", "Nothing was saved: the database file is read-only.",
         [] { SqliteFaults::fail_commit_writes(SQLITE_READONLY_DBMOVED); }, [] { SqliteFaults::fail_commit_writes(0); }},
        {"read-only when opened", "Nothing was saved: the database file is read-only.",
         [] {
             SqliteFaults::open_read_only(true);
             const QString path = Database::path();
             Database::close();
             ASSERT_TRUE(Database::open(path)) << qPrintable(Database::error());
         },
         [] { SqliteFaults::open_read_only(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const QString name = QStringLiteral("B%1").arg(&c - cases);
        ASSERT_NO_FATAL_FAILURE(c.make());
        prompts.expect(c.text);
        save(true, name);
        ASSERT_FALSE(prompts.shown().empty());
        EXPECT_EQ(prompts.shown().back().text, c.text);
        EXPECT_EQ(main->panel_text(6), "Nothing was saved.");
        EXPECT_TRUE(prompts.unmet().isEmpty());
        c.undo();
        EXPECT_EQ(rows_of(QStringLiteral("data"), name), 0);

        save(true, name);
        EXPECT_EQ(main->panel_text(6), "Save data completed!");
        EXPECT_GT(rows_of(QStringLiteral("data"), name), 0);
    }
}

}  // namespace
}  // namespace taviro::test

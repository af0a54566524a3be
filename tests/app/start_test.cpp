// The real program at its start with a database file it cannot open (damaged, or a folder in its
// place): one box naming the file and saying in words what the operator can do, exit status 1
// before the main window, and what is at the path left as it was.
#include "platform/database.h"
#include "test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

QByteArray file_bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A database of several pages, as the program leaves it after some saved batches.
QByteArray filled_database(const QString& path)
{
    EXPECT_TRUE(taviro::Database::open(path));
    {
        QSqlDatabase db = taviro::Database::connection();
        db.transaction();
        QSqlQuery q(db);
        q.prepare("INSERT INTO data (BatchName, FunctionName, ParaSeqNo, ParaValue, ParaType) "
                  "VALUES ('Run', 'SPECTRUM', ?, ?, 'D')");
        for (int i = 0; i < 600; ++i) {
            q.addBindValue(i);
            q.addBindValue(QString::number(i * 0.001, 'f', 4));
            EXPECT_TRUE(q.exec());
        }
        db.commit();
    }
    taviro::Database::close();
    return file_bytes(path);
}

// What the program showed and said when started with TAVIRO_HOME at `home`: the windows shown
// with its box and its exit status, after Enter on the box; and its standard error.
struct StartRun {
    bool finished = false;
    QStringList out;
    QString errors;
};

StartRun start_program_in(const QString& home)
{
    const QString program = QStringLiteral(TAVIRO_BIN_DIR) + "/taviro";
    EXPECT_TRUE(QFile::exists(program));
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");
    env.insert("TAVIRO_HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/config");
    run.setProcessEnvironment(env);
    const QString errors = home + "/stderr.txt";
    run.start("xvfb-run", {"-a", QStringLiteral(TAVIRO_BOX_SCRIPT), program, errors});
    StartRun result;
    if (!run.waitForStarted(taviro::test::kPatientMs))
        return result;
    result.finished = run.waitForFinished(3 * taviro::test::kPatientMs);
    if (!result.finished)
        run.kill();
    result.out = QString::fromUtf8(run.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    result.errors = QString::fromLocal8Bit(file_bytes(errors));
    return result;
}

bool start_tools_missing()
{
    return QStandardPaths::findExecutable("xvfb-run").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty();
}

TEST(ProgramStart, DamagedDatabaseEndsTheProgramBeforeTheMainWindow)
{
    if (start_tools_missing())
        GTEST_SKIP() << "xvfb-run or xdotool is missing";

    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QByteArray good = filled_database(scratch.path() + "/good.db");
    ASSERT_GE(good.size(), 4 * 4096);

    struct Case {
        const char* name;
        std::function<QByteArray(QByteArray)> damage;
    };
    const Case cases[] = {
        {"page after the header", [](QByteArray b) { return b.replace(4096, 64, QByteArray(64, char(0xA5))); }},
        {"header", [](QByteArray b) { return b.replace(0, 16, QByteArray(16, 'x')); }},
        {"truncated", [](QByteArray b) { return b.left(b.size() / 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QString db = home.path() + "/Taviro_Dorvik.db";
        const QByteArray damaged = c.damage(good);
        {
            QFile f(db);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(damaged);
        }

        const StartRun run = start_program_in(home.path());
        ASSERT_TRUE(run.finished) << "the program did not end in time";

        // The box was the only window, and the program ended with status 1 after it.
        EXPECT_EQ(run.out, (QStringList{"window System Message", "status 1"}));
        EXPECT_TRUE(run.errors.contains("The database cannot be opened:\n" + db +
                                        "\n\nThe file is damaged. It was left as it is.\n\nTo start with an empty "
                                        "database, move the file to another folder or rename it, then start the "
                                        "program again."))
            << run.errors.toStdString();
        EXPECT_TRUE(file_bytes(db) == damaged);
        EXPECT_EQ(QDir(home.path()).entryList({"Taviro_Dorvik*"}, QDir::Files | QDir::Hidden),
                  QStringList{"Taviro_Dorvik.db"});
    }
}

// A folder where the file should be: the box names the path and says what to do, in words.
TEST(ProgramStart, FolderWhereTheDatabaseShouldBeIsToldInWords)
{
    if (start_tools_missing())
        GTEST_SKIP() << "xvfb-run or xdotool is missing";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString db = home.path() + "/Taviro_Dorvik.db";
    ASSERT_TRUE(QDir().mkdir(db));

    const StartRun run = start_program_in(home.path());
    ASSERT_TRUE(run.finished) << "the program did not end in time";
    EXPECT_EQ(run.out, (QStringList{"window System Message", "status 1"}));
    EXPECT_TRUE(run.errors.contains("The database cannot be opened:\n" + db +
                                    "\n\nThere is a folder where the database file should be. Move or rename that "
                                    "folder, then start the program again."))
        << run.errors.toStdString();
    EXPECT_TRUE(QFileInfo(db).isDir());
}

}  // namespace

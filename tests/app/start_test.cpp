// The real program at its start with a damaged database file: one box naming the file and what
// the operator can do, exit status 1 before the main window, and the file's bytes as they were.
#include "platform/database.h"
#include "test_env.h"

#include <QDir>
#include <QFile>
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

TEST(ProgramStart, DamagedDatabaseEndsTheProgramBeforeTheMainWindow)
{
    if (QStandardPaths::findExecutable("xvfb-run").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "xvfb-run or xdotool is missing";
    const QString program = QStringLiteral(TAVIRO_BIN_DIR) + "/taviro";
    ASSERT_TRUE(QFile::exists(program));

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

        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM");
        env.insert("TAVIRO_HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.path() + "/config");
        run.setProcessEnvironment(env);
        const QString errors = home.path() + "/stderr.txt";
        run.start("xvfb-run", {"-a", QStringLiteral(TAVIRO_BOX_SCRIPT), program, errors});
        ASSERT_TRUE(run.waitForStarted(taviro::test::kPatientMs));
        const bool finished = run.waitForFinished(3 * taviro::test::kPatientMs);
        if (!finished)
            run.kill();
        ASSERT_TRUE(finished) << "the program did not end in time";
        const QStringList out = QString::fromUtf8(run.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);

        // The box was the only window, and the program ended with status 1 after it.
        EXPECT_EQ(out, (QStringList{"window System Message", "status 1"}));
        EXPECT_TRUE(QString::fromLocal8Bit(file_bytes(errors))
                        .contains("The database cannot be opened:\n" + db +
                                  "\n\nThe file is damaged. It was left as it is.\n\nTo start with an empty "
                                  "database, move the file to another folder or rename it, then start the "
                                  "program again."))
            << file_bytes(errors).toStdString();
        EXPECT_TRUE(file_bytes(db) == damaged);
        EXPECT_EQ(QDir(home.path()).entryList({"Taviro_Dorvik*"}, QDir::Files | QDir::Hidden),
                  QStringList{"Taviro_Dorvik.db"});
    }
}

}  // namespace

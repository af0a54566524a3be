// The one SQLite connection: opened for the program's life, the file created with its tables.
#include "database.h"

#include "data_folder.h"
#include "logging.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace taviro {

namespace {

const char* const connection_name = "taviro";

struct State {
    QString path;
    QString error;
    bool open = false;
};

State& state()
{
    static State s;
    return s;
}

QString error_text(const QSqlError& e)
{
    QString text = e.driverText();
    if (!e.databaseText().isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral(": ")) + e.databaseText();
    return text.isEmpty() ? e.text() : text;
}

bool exec(QSqlQuery& q, const QString& sql, QString* error)
{
    if (q.exec(sql))
        return true;
    *error = error_text(q.lastError());
    return false;
}

// Tables, indexes and, for a new file, the default settings rows; one transaction.
bool prepare_schema(QSqlDatabase& db, QString* error)
{
    const bool fresh = !db.tables().contains(QStringLiteral("system"), Qt::CaseInsensitive);
    if (!db.transaction()) {
        *error = error_text(db.lastError());
        return false;
    }
    QSqlQuery q(db);
    const QStringList statements = {
        "CREATE TABLE IF NOT EXISTS system (ParaName TEXT COLLATE NOCASE, ParaValue TEXT)",
        "CREATE TABLE IF NOT EXISTS parameter (BatchName TEXT COLLATE NOCASE, "
        "FunctionName TEXT COLLATE NOCASE, ParaSeqNo INTEGER, ParaValue TEXT)",
        "CREATE TABLE IF NOT EXISTS data (BatchName TEXT COLLATE NOCASE, FunctionName TEXT COLLATE NOCASE, "
        "ParaSeqNo INTEGER, ParaValue TEXT, ParaType TEXT, DataSet INTEGER)",
        "CREATE INDEX IF NOT EXISTS data_function_batch_type ON data (FunctionName, BatchName, ParaType)",
        "CREATE INDEX IF NOT EXISTS parameter_function_batch ON parameter (FunctionName, BatchName)",
    };
    for (const QString& sql : statements) {
        if (!exec(q, sql, error)) {
            db.rollback();
            return false;
        }
    }
    if (fresh) {
        const QList<QPair<QString, QString>> rows = {
            {"Default WL", "500"},
            {"Corporation Name", "Taviro"},
            {"Product Name", "UV-Vis Spectrophotometer"},
            {"Software Name", "Taviro UV-Vis"},
        };
        q.prepare("INSERT INTO system (ParaName, ParaValue) VALUES (?, ?)");
        for (const auto& row : rows) {
            q.addBindValue(row.first);
            q.addBindValue(row.second);
            if (!q.exec()) {
                *error = error_text(q.lastError());
                db.rollback();
                return false;
            }
        }
    }
    if (!db.commit()) {
        *error = error_text(db.lastError());
        db.rollback();
        return false;
    }
    return true;
}

enum class FileCheck { Intact, Damaged, Failed };

// SQLite's primary result codes (the low byte of an extended code).
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADatabase = 26;

// Reads the whole file once (PRAGMA quick_check) before anything writes to it: damage in the
// header and damage in any later page are found alike. `detail` gets what the check reported.
FileCheck check_file(QSqlDatabase& db, QString* detail)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA quick_check"))) {
        const QSqlError e = q.lastError();
        *detail = error_text(e);
        const int primary = e.nativeErrorCode().toInt() & 0xff;
        if (primary == kSqliteCorrupt || primary == kSqliteNotADatabase)
            return FileCheck::Damaged;
        // Another program holds the file: it cannot be read now, which says nothing of damage.
        if (primary == kSqliteBusy || primary == kSqliteLocked)
            return FileCheck::Intact;
        return FileCheck::Failed;
    }
    QStringList problems;
    while (q.next())
        problems << q.value(0).toString();
    if (problems == QStringList{QStringLiteral("ok")})
        return FileCheck::Intact;
    *detail = problems.join(QStringLiteral("; "));
    return FileCheck::Damaged;
}

}  // namespace

bool Database::open(const QString& path)
{
    State& s = state();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (s.open && s.path == absolute)
        return true;
    close();
    s.path = absolute;
    s.error.clear();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection_name);
        db.setDatabaseName(absolute);
        // A file another process holds locked fails after 2 s instead of hanging.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
        const bool existing = QFileInfo(absolute).size() > 0;
        QString error;
        bool ok = db.open();
        if (!ok) {
            error = error_text(db.lastError());
        } else if (existing) {
            QString detail;
            switch (check_file(db, &detail)) {
            case FileCheck::Intact:
                break;
            case FileCheck::Damaged:
                qCWarning(lcPlatform).noquote() << "The database" << absolute << "is damaged:" << detail;
                error = damaged_file_text();
                ok = false;
                break;
            case FileCheck::Failed:
                error = detail;
                ok = false;
                break;
            }
        }
        if (ok)
            ok = prepare_schema(db, &error);
        if (ok) {
            s.open = true;
            return true;
        }
        s.error = error.isEmpty() ? QStringLiteral("The database could not be opened.") : error;
        qCWarning(lcPlatform).noquote() << "The database" << absolute << "could not be opened:" << s.error;
        db.close();
    }
    QSqlDatabase::removeDatabase(connection_name);
    return false;
}

QString Database::damaged_file_text()
{
    // The operator's way on: a missing file is created empty at the next start.
    return QStringLiteral("The file is damaged. It was left as it is.\n\nTo start with an empty database, move the "
                          "file to another folder or rename it, then start the program again.");
}

bool Database::reopen()
{
    const QString path = state().path;
    close();
    return !path.isEmpty() && open(path);
}

bool Database::open_default()
{
    return open(data_path("Taviro_Dorvik.db"));
}

void Database::close()
{
    State& s = state();
    if (QSqlDatabase::contains(connection_name)) {
        {
            QSqlDatabase db = QSqlDatabase::database(connection_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(connection_name);
    }
    s.open = false;
}

bool Database::is_open()
{
    return state().open;
}

QSqlDatabase Database::connection()
{
    if (!QSqlDatabase::contains(connection_name))
        return QSqlDatabase();
    return QSqlDatabase::database(connection_name, false);
}

QString Database::path()
{
    return state().path;
}

QString Database::error()
{
    State& s = state();
    if (s.open) {
        const QSqlError e = connection().lastError();
        if (e.isValid())
            return error_text(e);
    }
    return s.error;
}

}  // namespace taviro

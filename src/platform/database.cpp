// The one SQLite connection: opened for the program's life, the file created with its tables.
#include "database.h"

#include "data_folder.h"
#include "logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace taviro {

namespace {

const char* const connection_name = "taviro";

// A file as the file system knows it, whatever its name.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId&) const = default;
};

struct State {
    QString path;
    QString error;
    int error_code = 0;
    bool open = false;
    bool rollback_journal = false;
    std::optional<FileId> held;  // the file opened last at path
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

int engine_code(const QSqlError& e)
{
    return e.nativeErrorCode().toInt();
}

bool exec(QSqlQuery& q, const QString& sql, QString* error)
{
    if (q.exec(sql))
        return true;
    *error = error_text(q.lastError());
    return false;
}

std::optional<FileId> file_id(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

// Whether this process, with the rights it runs with now, may do `mode` (R_OK, W_OK) on `path`.
bool may(const QString& path, int mode)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) == 0;
}

// SQLite makes its side files with the database file's permissions and leaves them so. One
// made while the file was read-only stays read-only after the file is made writable, and a
// read-only shared-memory file or log turns every later connection read-only: each gets the
// file's permissions again.
void keep_side_files_in_step(const QString& path)
{
    struct stat file {};
    if (::stat(QFile::encodeName(path).constData(), &file) != 0)
        return;
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const QByteArray side = QFile::encodeName(path + QLatin1String(suffix));
        struct stat st {};
        if (::stat(side.constData(), &st) != 0 || (st.st_mode & 0777) == (file.st_mode & 0777))
            continue;
        if (::chmod(side.constData(), file.st_mode & 0777) != 0)
            qCWarning(lcPlatform).noquote() << "The permissions of" << QString::fromLocal8Bit(side)
                                            << "cannot be made those of the database file:" << qt_error_string(errno);
    }
}

// What keeps the file at `path` from being opened, in the operator's words, where the engine
// says no more than that it cannot open it; empty when the program cannot tell.
QString cannot_open_text(const QString& path)
{
    const QFileInfo file(path);
    const QString folder = QDir::toNativeSeparators(file.absolutePath());
    if (file.isDir())
        return QStringLiteral("There is a folder where the database file should be. Move or rename that folder, "
                              "then start the program again.");
    if (!file.exists()) {
        if (!QFileInfo(file.absolutePath()).isDir())
            return QStringLiteral("The data folder %1 does not exist. Make the folder, or ask your administrator "
                                  "to, then start the program again.")
                .arg(folder);
        if (!may(file.absolutePath(), W_OK | X_OK))
            return QStringLiteral("The data folder %1 is read-only, so the database file cannot be made in it. "
                                  "Make the folder writable, or ask your administrator to, then start the program "
                                  "again.")
                .arg(folder);
        return {};
    }
    if (!may(path, R_OK))
        return QStringLiteral("You may not read the file. Ask your administrator to let you read and write it, "
                              "then start the program again.");
    return {};
}

QString cannot_open_anyway_text()
{
    return QStringLiteral("The file cannot be opened. Check that it is this program's database file and that you "
                          "may read and write it, then start the program again.");
}

// A file this program made, or that already has what it needs, has nothing to add: opening it
// then writes nothing, so a read-only file or folder can still be read.
bool schema_complete(QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE lower(name) IN ('system','parameter','data',"
                               "'data_function_batch_type','parameter_function_batch')")) ||
        !q.next())
        return false;
    return q.value(0).toInt() == 5;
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

// Reads the whole file once (PRAGMA quick_check) before anything writes to it: damage in the
// header and damage in any later page are found alike. `detail` gets what the check reported,
// `code` for a damaged file whether it is no database at all or a damaged one.
FileCheck check_file(QSqlDatabase& db, QString* detail, int* code)
{
    QSqlQuery q(db);
    *code = sqlite::Corrupt;
    if (!q.exec(QStringLiteral("PRAGMA quick_check"))) {
        const QSqlError e = q.lastError();
        *detail = error_text(e);
        const int primary = engine_code(e) & 0xff;
        if (primary == sqlite::Corrupt || primary == sqlite::NotADatabase) {
            *code = primary;
            return FileCheck::Damaged;
        }
        // Another program holds the file: it cannot be read now, which says nothing of damage.
        if (primary == sqlite::Busy || primary == sqlite::Locked)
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

// The rollback journal: a commit writes its pages into the database file itself before it
// returns, so a copy or a move of that one file holds every batch saved, and no shared-memory
// file stays beside it whose permissions could outlast the file's. It costs a commit a sync of
// the journal and of the file where the write-ahead log took one. A file in write-ahead mode
// refuses the change while another program reads it or while it is read-only. `wait`: for
// another program up to the busy time-out, as a save does; otherwise not at all.
bool set_rollback_journal(QSqlDatabase& db, bool wait, QString* error, int* code)
{
    QSqlQuery q(db);
    if (!wait)
        q.exec(QStringLiteral("PRAGMA busy_timeout=0"));
    const bool ok = q.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    const QString mode = ok && q.next() ? q.value(0).toString() : QString();
    if (!ok) {
        *error = error_text(q.lastError());
        // A read-only file in write-ahead mode is refused as an I/O error on its shared memory.
        *code = may(db.databaseName(), W_OK) ? engine_code(q.lastError()) : sqlite::ReadOnly;
    }
    q.finish();
    if (!wait)
        q.exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(kBusyTimeoutMs));
    if (!ok)
        return false;
    if (mode == QLatin1String("delete"))
        return true;
    *error = QStringLiteral("the journal mode stays \"%1\"").arg(mode);
    *code = sqlite::Busy;
    return false;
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
    s.error_code = 0;
    keep_side_files_in_step(absolute);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection_name);
        db.setDatabaseName(absolute);
        // A file another process holds locked fails after 2 s instead of hanging.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
        const bool existing = QFileInfo(absolute).size() > 0;
        QString error;
        QString detail;
        int code = 0;
        bool ok = db.open();
        if (!ok) {
            detail = error_text(db.lastError());
            code = engine_code(db.lastError());
            error = cannot_open_text(absolute);
        } else if (existing) {
            int damage = 0;
            switch (check_file(db, &detail, &damage)) {
            case FileCheck::Intact:
                break;
            case FileCheck::Damaged:
                qCWarning(lcPlatform).noquote() << "The database" << absolute << "is damaged:" << detail;
                detail.clear();
                error = damaged_file_text();
                code = damage;
                ok = false;
                break;
            case FileCheck::Failed:
                ok = false;
                break;
            }
        }
        if (ok) {
            QString why;
            int journal_code = 0;
            // Not waited for: a program reading the file does not hold up the start.
            s.rollback_journal = set_rollback_journal(db, false, &why, &journal_code);
            if (!s.rollback_journal)
                qCWarning(lcPlatform).noquote() << "The database" << absolute << "keeps its journal mode for now:" << why;
        }
        if (ok && !schema_complete(db)) {
            const QStringList tables = db.tables();
            const bool has_tables = tables.contains(QStringLiteral("system"), Qt::CaseInsensitive) &&
                                    tables.contains(QStringLiteral("parameter"), Qt::CaseInsensitive) &&
                                    tables.contains(QStringLiteral("data"), Qt::CaseInsensitive);
            ok = prepare_schema(db, &detail);
            // Without an index the file is slower, not unusable: it is read on.
            if (!ok && has_tables) {
                qCWarning(lcPlatform).noquote() << "The database" << absolute << "lacks an index:" << detail;
                ok = true;
            }
        }
        if (ok) {
            s.open = true;
            s.held = file_id(absolute);
            return true;
        }
        if (!detail.isEmpty())
            qCWarning(lcPlatform).noquote() << "The database" << absolute << "could not be opened:" << detail;
        s.error = error.isEmpty() ? cannot_open_anyway_text() : error;
        s.error_code = code != 0 ? code : sqlite::CantOpen;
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
    State& s = state();
    const std::optional<FileId> held = s.held;
    const QString path = s.path;
    close();
    if (path.isEmpty())
        return false;
    if (open(path))
        return true;
    // Still the file to compare the path with: nothing was opened in its place.
    s.held = held;
    return false;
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
    s.rollback_journal = false;
    s.held.reset();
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

int Database::error_code()
{
    return state().error_code;
}

FileAtPath Database::file_at_path()
{
    const State& s = state();
    if (!s.held)
        return FileAtPath::Held;
    struct stat st {};
    if (::stat(QFile::encodeName(s.path).constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? FileAtPath::Missing : FileAtPath::Held;
    return FileId{st.st_dev, st.st_ino} == *s.held ? FileAtPath::Held : FileAtPath::Replaced;
}

bool Database::file_emptied()
{
    const State& s = state();
    if (!s.open || file_at_path() != FileAtPath::Held)
        return false;
    struct stat st {};
    return ::stat(QFile::encodeName(s.path).constData(), &st) == 0 && st.st_size == 0;
}

QString Database::unwritable_journal()
{
    const State& s = state();
    if (s.path.isEmpty())
        return {};
    const QString journal = s.path + QStringLiteral("-journal");
    return QFileInfo::exists(journal) && !may(journal, W_OK) ? journal : QString();
}

bool Database::use_rollback_journal()
{
    State& s = state();
    if (!s.open)
        return false;
    if (s.rollback_journal)
        return true;
    QSqlDatabase db = connection();
    QString why;
    int code = 0;
    s.rollback_journal = set_rollback_journal(db, true, &why, &code);
    if (!s.rollback_journal) {
        s.error = why;
        s.error_code = code;
    }
    return s.rollback_journal;
}

}  // namespace taviro

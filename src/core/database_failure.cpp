// Database failures in the operator's words.
#include "database_failure.h"

#include "database_access.h"

#include "platform/prompts.h"

namespace taviro {

namespace {

// Why, by SQLite's primary result code (the low byte of an extended code).
QString reason(const SqlResult& r)
{
    bool number = false;
    const int code = r.error_number.toInt(&number) & 0xff;
    if (!number)
        return QStringLiteral("the database refused it");
    switch (code) {
    case 13:  // SQLITE_FULL
        return QStringLiteral("the disk is full");
    case 5:  // SQLITE_BUSY
    case 6:  // SQLITE_LOCKED
        return QStringLiteral("the database is in use by another program; please try again");
    case 8:  // SQLITE_READONLY
        return QStringLiteral("the database file is read-only");
    case 3:   // SQLITE_PERM
    case 23:  // SQLITE_AUTH
        return QStringLiteral("access to the database file was refused");
    case 14:  // SQLITE_CANTOPEN
        return QStringLiteral("the database file cannot be opened");
    case 10:  // SQLITE_IOERR
        return QStringLiteral("the database file could not be read or written");
    case 11:  // SQLITE_CORRUPT
    case 26:  // SQLITE_NOTADB
        return QStringLiteral("the database file is damaged");
    default:
        return QStringLiteral("the database refused it");
    }
}

}  // namespace

QString database_failure_status(DatabaseTask task)
{
    switch (task) {
    case DatabaseTask::Save:
        return QStringLiteral("Nothing was saved.");
    case DatabaseTask::Load:
        return QStringLiteral("Nothing was loaded.");
    case DatabaseTask::Delete:
        return QStringLiteral("Nothing was deleted.");
    case DatabaseTask::List:
        return QStringLiteral("The stored batches cannot be listed.");
    }
    return {};
}

QString database_failure_text(DatabaseTask task, const SqlResult& result)
{
    QString status = database_failure_status(task);
    status.chop(1);
    return status + QStringLiteral(": ") + reason(result) + QStringLiteral(".");
}

void tell_database_failure(DatabaseTask task, const SqlResult& result)
{
    prompts().message(database_failure_text(task, result), QStringLiteral("System Message"), PromptIcon::Critical);
}

}  // namespace taviro

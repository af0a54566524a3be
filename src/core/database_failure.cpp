// Database failures in the operator's words.
#include "database_failure.h"

#include "database_access.h"

#include "platform/database.h"
#include "platform/prompts.h"

#include <QDir>
#include <QFileInfo>

namespace taviro {

namespace {

// One cause that the code alone settles. The text starts in lower case and has no full stop,
// because it is set between a colon and the closing stop of the whole message.
struct Reason {
    int code;  // SQLite's primary result code
    const char* text;
};

// Searched by primary code, and no code appears twice, so the order of the rows does not matter. A
// cause whose advice needs a path is handled in reason() before this table is reached.
const Reason kReasons[] = {
    {13, "the disk is full"},                                                // SQLITE_FULL
    {5, "the database is in use by another program; please try again"},     // SQLITE_BUSY
    {6, "the database is in use by another program; please try again"},     // SQLITE_LOCKED
    {8, "the database file is read-only"},                                   // SQLITE_READONLY
    {3, "access to the database file was refused"},                          // SQLITE_PERM
    {23, "access to the database file was refused"},                         // SQLITE_AUTH
    {14, "the database file cannot be opened"},                              // SQLITE_CANTOPEN
    {11, "the database file is damaged"},                                    // SQLITE_CORRUPT
    {26, "the database file is damaged"},                                    // SQLITE_NOTADB
};

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// What stands at the database's path in place of the file the program had open, by the code
// of its refused opening.
const char* replacement(int code)
{
    // Code 0, passed when the error number was not numeric, matches neither test and gets the
    // general wording at the end.
    if (code == sqlite::NotADatabase)
        return "a file that is not a database";
    if (code == sqlite::Corrupt)
        return "a damaged database file";
    return "a file that cannot be opened";
}

// Why, and what the operator can do where the file or its folder is the cause; otherwise by the
// primary code (the low byte of an extended one).
QString reason(const SqlResult& r)
{
    // The tests run from the most specific cause to the most general. The flags come before the
    // plain codes, since a missing file also carries the cannot-open code and would otherwise get
    // only the table's short text. Each text returned here leaves out its last full stop, which
    // database_failure_text() adds.
    const QString path = native(Database::path());
    if (r.file_missing)
        return QStringLiteral("the database file %1 is missing. It was moved or deleted while the program was "
                              "running.\n\nPut the file back and try again, or start the program again to begin an "
                              "empty database")
            .arg(path);
    bool number = false;
    // An empty or non-numeric error number gives 0 and leaves number false, so the tests on codes
    // below are skipped.
    const int extended = r.error_number.toInt(&number);
    // The low byte is the primary code: 1032 & 0xff is 8, which the table words as a read-only
    // file.
    const int code = extended & 0xff;
    // Both values go into one arg() call, so a path that itself contains %2 is not filled in by
    // the second value.
    if (r.file_replaced)
        return QStringLiteral("the database file %1 was replaced while the program was running, by %2. Nothing of "
                              "the earlier database file was touched.\n\nPut the database file back and try again, "
                              "or move the other file away and start the program again to begin an empty database")
            .arg(path, QLatin1String(replacement(number ? code : 0)));
    // Compared with the full extended code, and ahead of the table: its low byte is that of a
    // read-only file, which would blame the file instead of the folder.
    if (number && extended == sqlite::ReadOnlyDirectory)
        return QStringLiteral("the data folder %1 is read-only.\n\nMake the folder writable, or ask your "
                              "administrator to, then try again")
            .arg(native(QFileInfo(Database::path()).absolutePath()));
    // Set only along with an I/O or cannot-open code, so it has to be tested before both of those.
    if (!r.unwritable_journal.isEmpty())
        return QStringLiteral("you may not write the file %1, which the database needs beside its file.\n\nAsk "
                              "your administrator to let you write that file, then try again")
            .arg(native(r.unwritable_journal));
    if (r.file_emptied)
        return QStringLiteral("the database file %1 was emptied while the program was running, so it holds "
                              "nothing now.\n\nPut a copy of the database file back in its place and try again, or "
                              "start the program again to begin an empty database")
            .arg(path);
    // Tests the masked code, so every extended form of an I/O error gets this text.
    if (number && code == sqlite::IoErr)
        return QStringLiteral("the database file could not be read or written.\n\nTry again; if it fails again, "
                              "ask your administrator to check the disk and the data folder %1")
            .arg(native(QFileInfo(Database::path()).absolutePath()));
    // A primary code without a row here falls through to the general text below.
    for (const Reason& known : kReasons)
        if (number && known.code == code)
            return QString::fromLatin1(known.text);
    return QStringLiteral("the database refused it.\n\nAsk your administrator to check the database file %1, "
                          "then try again")
        .arg(path);
}

// What was not done, by task, without its full stop.
const char* const kNotDone[] = {"Nothing was saved",
                                "Nothing was loaded",
                                "Nothing was deleted",
                                "The stored batches cannot be listed",
                                "The COM port could not be remembered for the next start",
                                "The new baseline is in use, but it could not be stored for the next start"};

}  // namespace

QString database_failure_status(DatabaseTask task)
{
    // The task's value is the index into kNotDone, so the texts must stay in the order of the
    // DatabaseTask values, and a new task needs its text at the matching place.
    return QString::fromLatin1(kNotDone[int(task)]) + u'.';
}

QString database_failure_text(DatabaseTask task, const SqlResult& result)
{
    // For the first task and error number 13 this gives "Nothing was saved: the disk is full."
    return QString::fromLatin1(kNotDone[int(task)]) + QStringLiteral(": ") + reason(result) + u'.';
}

void tell_database_failure(DatabaseTask task, const SqlResult& result)
{
    prompts().message(database_failure_text(task, result), QStringLiteral("System Message"), PromptIcon::Critical);
}

// Called once the file now at the path has been reopened successfully, so the text can say it is
// in use and the icon is only informative. When that reopening fails, the result carries
// file_replaced instead and reason() words it.
void tell_database_replaced()
{
    prompts().message(QStringLiteral("The database file %1 was replaced while the program was running.\n\nThe file "
                                     "now in its place is used, with the batches stored in it.")
                          .arg(native(Database::path())),
                      QStringLiteral("System Message"), PromptIcon::Information);
}

}  // namespace taviro

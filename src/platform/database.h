#pragma once
// The SQLite database "Taviro_Dorvik.db": one connection for the program's life.

#include <QSqlDatabase>
#include <QString>

namespace taviro {

// How long a statement waits for a file another program holds locked, ms.
inline constexpr int kBusyTimeoutMs = 2000;

// SQLite's primary result codes (the low byte of an extended code), as the driver reports them.
namespace sqlite {
inline constexpr int Error = 1;
inline constexpr int Busy = 5;
inline constexpr int Locked = 6;
inline constexpr int ReadOnly = 8;
inline constexpr int IoErr = 10;
inline constexpr int Corrupt = 11;
inline constexpr int CantOpen = 14;
inline constexpr int NotADatabase = 26;
// The extended READONLY_DIRECTORY: the folder refuses the journal a write makes beside the file.
inline constexpr int ReadOnlyDirectory = ReadOnly | (6 << 8);
}  // namespace sqlite

// What stands at the database's path now, against the file the connection was opened on.
enum class FileAtPath { Held, Missing, Replaced };

class Database {
public:
    // Opens (creating when missing, with tables, index and default settings rows) the file. An
    // existing file is checked whole first: a damaged one is refused before anything writes to
    // it. A file that already has its tables is opened without a write, so a read-only file or
    // folder can still be read. Returns false and fills error() when it cannot be opened.
    static bool open(const QString& path);
    static bool open_default();  // data_path("Taviro_Dorvik.db")
    // Closes the connection and opens the same file again: a connection that failed to write
    // keeps no state of the failure. False as open() when the file cannot be opened now.
    static bool reopen();
    // error() for a damaged file: what happened to it and what the operator can do.
    static QString damaged_file_text();
    static void close();
    static bool is_open();
    static QSqlDatabase connection();
    static QString path();
    // Why the file could not be opened, in the operator's words (the engine's own in the log);
    // after that, the connection's last error.
    static QString error();
    // SQLite's result code of the last failed open or journal change.
    static int error_code();
    // Whether the file at path() is still the one opened last (the same device and inode), so
    // nothing is written into a file that was moved away; Held when no file is held.
    static FileAtPath file_at_path();
    // Whether the file opened last is still at path() with no byte in it: emptied in place while
    // it was open, as the program never leaves it.
    static bool file_emptied();
    // The rollback journal beside path() when one stands there that this process may not write
    // (another user's): the engine then stores nothing, nor reads the file while the journal holds
    // an unfinished write. Empty when there is none.
    static QString unwritable_journal();
    // Puts the file in rollback-journal mode where an earlier version left it in write-ahead
    // mode, so every commit lands in the file itself; true when it is in that mode. False, with
    // error() and error_code(), while the file refuses (read-only, or read by another program).
    static bool use_rollback_journal();
};

}  // namespace taviro

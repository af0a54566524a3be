#pragma once
// The SQLite database "Taviro_Dorvik.db": one connection for the program's life.

#include <QSqlDatabase>
#include <QString>

namespace taviro {

// How long a statement waits for a file another program holds locked, ms.
inline constexpr int kBusyTimeoutMs = 2000;

class Database {
public:
    // Opens (creating when missing, with tables, index and default settings rows) the file. An
    // existing file is checked whole first: a damaged one is refused before anything writes to
    // it. Returns false and fills error() when it cannot be opened.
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
    static QString error();
};

}  // namespace taviro

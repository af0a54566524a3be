#pragma once
// The file system under the program's database as a test sets it, without root or a mount: an
// SQLite file layer over the default one that, while told to, refuses the writes SQLite makes at
// a commit (to the database file itself, or to a write-ahead log) with an engine code, as a full
// disk or a failing device does, or opens database files read-only, as a file without write
// permission is opened.

namespace taviro::test {

class SqliteFaults {
public:
    // Puts the layer under every connection opened from now on, once per process.
    static void install();
    // Writes to the database file or a write-ahead log fail with `code` (SQLITE_FULL, an
    // extended code, ...); 0: none.
    static void fail_commit_writes(int code);
    // Database files opened from now on are opened read-only.
    static void open_read_only(bool read_only);
};

}  // namespace taviro::test

#pragma once
// File modes as an ordinary user meets them. Root reads and writes any file whatever its mode,
// and changes the mode of another user's; while a UserFileModes lives, the thread that made it
// (the one the program and the test run on) gives up the capabilities that let it, so a read-only
// file or folder is read-only to it too, and another user's file keeps its mode. Nothing changes
// for a process that never had them.

#include <QString>

namespace taviro::test {

class UserFileModes {
public:
    UserFileModes();
    ~UserFileModes();
    UserFileModes(const UserFileModes&) = delete;
    UserFileModes& operator=(const UserFileModes&) = delete;

    // Whether a file of mode 0444 made in `folder` now refuses to be opened for writing.
    static bool bite(const QString& folder);

private:
    unsigned effective_ = 0;  // the thread's effective capabilities before (their first word)
    bool changed_ = false;
};

// Sets the mode of a file or folder for its lifetime and gives the old one back after.
class ModeFor {
public:
    ModeFor(const QString& path, unsigned mode);
    ~ModeFor();
    ModeFor(const ModeFor&) = delete;
    ModeFor& operator=(const ModeFor&) = delete;
    bool ok() const { return ok_; }

private:
    QByteArray path_;
    unsigned old_ = 0;
    bool ok_ = false;
};

}  // namespace taviro::test

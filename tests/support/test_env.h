#pragma once
// Test environment: every test process works in its own temporary data folder.

#include <QString>
#include <QTemporaryDir>

namespace taviro::test {

// Points TAVIRO_HOME at a fresh temporary folder for its lifetime.
class TestHome {
public:
    TestHome();
    ~TestHome();
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QByteArray previous_;
};

// A fresh temporary folder path for one test (removed with the process's home).
QString fresh_folder(const QString& tag);

// /usr/bin/python3 (Debian's, with openpyxl); the PATH's python may be another one.
QString system_python();

}  // namespace taviro::test

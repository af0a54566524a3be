#pragma once
// Test environment: every test process works in its own temporary data folder; the helper
// programs that read output files back.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <string>

namespace taviro {
class ScriptedPrompts;
}

namespace taviro::test {

// The limit of a wait for what ends by itself (a process starting, a file appearing, the other
// end of a line answering): the wait ends as soon as it holds, so only a fault reaches the limit,
// on a loaded machine too. Behaviour that is at fault when late is bounded in the program's own
// ticks instead (ticks.h).
constexpr int kPatientMs = 60000;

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

// Fails the test (not at once) for each prompt shown unexpectedly and each expected one not shown.
void expect_prompts_settled(const ScriptedPrompts& prompts);

// Output lines of a Python script run by system_python() with one argument; `finished` is false
// when it did not end in time, `errors` what it wrote to stderr.
struct PythonRun {
    bool finished = false;
    QStringList lines;
    std::string errors;
};
PythonRun run_python(const char* script, const QString& argument);

// The text pdftotext reads from a PDF file (layout kept, pages ending in form feeds); a run that
// does not end in time fails the test.
QString pdf_text(const QString& path);
// The document's title as poppler's pdfinfo reads it ("" without one).
QString pdf_title(const QString& path);

}  // namespace taviro::test

// Per-process test home, fresh folders and the read-back helpers shared by every test folder.
#include "test_env.h"

#include "doubles/scripted_prompts.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <atomic>

namespace taviro::test {

// Points TAVIRO_HOME at a temporary folder while a TestHome lives, then puts the earlier value
// back. fresh_folder reads that variable at each call, so its folders vanish with the home only
// when a TestHome is alive by then. The other helpers run Python or poppler's tools as child
// processes, blocking until they end or a time limit passes, and hand back what was printed.
TestHome::TestHome() : previous_(qgetenv("TAVIRO_HOME"))
{
    qputenv("TAVIRO_HOME", dir_.path().toUtf8());
}

TestHome::~TestHome()
{
    // A variable that was set but empty also reads as empty here, and ends up unset.
    if (previous_.isEmpty())
        qunsetenv("TAVIRO_HOME");
    else
        qputenv("TAVIRO_HOME", previous_);
}

QString fresh_folder(const QString& tag)
{
    static std::atomic<int> counter{0};
    const QString base = qEnvironmentVariable("TAVIRO_HOME", QDir::tempPath());
    // The counter is shared by all tags: "db" and then "pdf" give db-1 and pdf-2.
    const QString path = base + "/" + tag + "-" + QString::number(++counter);
    QDir().mkpath(path);
    return path;
}

QString system_python()
{
    return QFileInfo::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3")
                                                 : QStringLiteral("python3");
}

void expect_prompts_settled(const ScriptedPrompts& prompts)
{
    EXPECT_TRUE(prompts.unexpected().isEmpty()) << qPrintable(prompts.unexpected().join(" | "));
    EXPECT_TRUE(prompts.unmet().isEmpty()) << qPrintable(prompts.unmet().join(" | "));
}

PythonRun run_python(const char* script, const QString& argument)
{
    QProcess py;
    py.start(system_python(), {"-c", script, argument});
    PythonRun run;
    // Also false when Python could not be started. The exit code is not kept: a script that raised
    // still counts as finished, with its traceback in `errors`.
    run.finished = py.waitForFinished(30000);
    run.lines = QString::fromUtf8(py.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    run.errors = py.readAllStandardError().toStdString();
    return run;
}

namespace {

// What one of poppler's tools prints; a run that does not end in time fails the test.
QString poppler_output(const QString& tool, const QStringList& arguments)
{
    QProcess p;
    p.start(tool, arguments);
    EXPECT_TRUE(p.waitForFinished(kPatientMs)) << tool.toStdString() << " did not end";
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

QString pdf_text(const QString& path)
{
    return poppler_output("pdftotext", {"-layout", path, "-"});
}

QString pdf_title(const QString& path)
{
    // "Title:" is six characters, so "Title:   Report" gives "Report".
    for (const QString& line : poppler_output("pdfinfo", {path}).split('\n'))
        if (line.startsWith("Title:"))
            return line.mid(6).trimmed();
    return {};
}

}  // namespace taviro::test

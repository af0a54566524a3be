#include "test_env.h"

#include <QDir>
#include <QFileInfo>
#include <atomic>

namespace taviro::test {

TestHome::TestHome() : previous_(qgetenv("TAVIRO_HOME"))
{
    qputenv("TAVIRO_HOME", dir_.path().toUtf8());
}

TestHome::~TestHome()
{
    if (previous_.isEmpty())
        qunsetenv("TAVIRO_HOME");
    else
        qputenv("TAVIRO_HOME", previous_);
}

QString fresh_folder(const QString& tag)
{
    static std::atomic<int> counter{0};
    const QString base = qEnvironmentVariable("TAVIRO_HOME", QDir::tempPath());
    const QString path = base + "/" + tag + "-" + QString::number(++counter);
    QDir().mkpath(path);
    return path;
}

QString system_python()
{
    return QFileInfo::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3")
                                                 : QStringLiteral("python3");
}

}  // namespace taviro::test

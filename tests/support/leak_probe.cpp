// Leaks an object on purpose, in a slot the event loop calls, as a fault of ours would: run with
// the sanitizer suite's environment it must end with LeakSanitizer's report. A suppression wide
// enough to hide it (one naming a Qt library, found on every such stack) would hide ours too.
#include <QCoreApplication>
#include <QObject>
#include <QTimer>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTimer::singleShot(0, &app, [] {
        new QObject;  // no parent, never deleted
        QCoreApplication::quit();
    });
    return app.exec();
}

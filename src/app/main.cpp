// The program's entry.
#include "core/shared_state.h"
#include "main/frmMain.h"
#include "main/start_program.h"
#include "platform/database.h"
#include "platform/prompts.h"

#include <QApplication>
#include <QGuiApplication>
#include <cstdio>

namespace {

// Whether a window system can be reached; Qt would abort without one.
bool display_available()
{
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty())
        return x11 || wayland;
    if (platform.startsWith("xcb"))
        return x11;
    if (platform.startsWith("wayland"))
        return wayland;
    // offscreen, vnc, linuxfb and the like need no window system.
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!display_available()) {
        std::fprintf(stderr,
                     "taviro: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                     "Start the program from a desktop session.\n");
        return 2;
    }
    QApplication::setOrganizationName(QStringLiteral("Taviro"));
    QApplication::setApplicationName(QStringLiteral("Taviro UV-Vis"));
    QApplication app(argc, argv);

    // A file that cannot be used (damaged anywhere, unreadable) ends the program before the main
    // window, and before anything writes to the file.
    if (!taviro::Database::open_default()) {
        const QString message = QStringLiteral("The database cannot be opened:\n%1\n\n%2")
                                    .arg(taviro::Database::path(), taviro::Database::error());
        std::fprintf(stderr, "taviro: %s\n", qPrintable(message));
        taviro::prompts().message(message, QStringLiteral("System Message"), taviro::PromptIcon::Critical);
        return 1;
    }

    taviro::SharedState state;
    std::unique_ptr<taviro::frmMain> main_window = taviro::start_program(state);
    const int status = app.exec();
    main_window.reset();
    taviro::Database::close();
    return status;
}

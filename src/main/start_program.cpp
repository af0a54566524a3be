// The start routine.
#include "start_program.h"

#include "core/palette_scaling.h"
#include "core/settings_store.h"
#include "core/shared_state.h"
#include "frmMain.h"
#include "frmSplash.h"
#include "function_windows.h"
#include "platform/prompts.h"
#include "platform/serial_control.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace taviro {

std::unique_ptr<frmMain> start_program(SharedState& state, StartOptions options)
{
    auto splash = std::make_unique<frmSplash>(1000);
    // The splash shows itself in its constructor, but it needs a pass of the event loop to be
    // painted.
    QCoreApplication::processEvents();
    // A blocking pause while the picture shows; events are let through so it paints.
    QElapsedTimer pause;
    pause.start();
    // The short sleep keeps the loop from using a whole processor core. With a pause of 0 the body
    // never runs.
    while (pause.elapsed() < options.splash_pause_ms) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    load_settings(state);
    // Moving the backend out leaves options.backend null; the other options stay usable below.
    auto main = std::make_unique<frmMain>(state, std::move(options.backend));
    // Registration must come before report_duplicate_windows, which reads the names this step puts
    // in the registry.
    register_function_windows(*main, state);
    splash.reset();
    init_colors(state);
    main->show();
    report_duplicate_windows(main->forms());
    if (options.show_port_dialog)
        main->show_port_dialog();
    return main;
}

void report_duplicate_windows(const FormRegistry& forms)
{
    // Without duplicates no box appears; otherwise there is one box per listed name.
    for (const QString& name : forms.duplicate_names())
        prompts().message(QStringLiteral("The window name \"%1\" is registered twice.").arg(name),
                          QStringLiteral("System Message"), PromptIcon::Critical);
}

}  // namespace taviro

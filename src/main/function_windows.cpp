// Where the windows are registered: the main window's own, then each function's through its
// registration.
#include "function_windows.h"

#include "chart/dlgZoom.h"
#include "core/function_module.h"
#include "core/shared_state.h"
#include "frmLambda.h"
#include "frmMain.h"
#include "system_windows.h"

#include <utility>

namespace taviro {

void register_shared_windows(frmMain& main, SharedState& state)
{
    main.forms().register_window(QStringLiteral("frmLambda"), [&main, &state]() {
        return FormRegistry::Created{new frmLambda(state, main, &main), nullptr};
    }, 0, UnloadPlace{0});
    // The dialog reads the function's record when it loads; a function switch unloads it.
    main.forms().register_window(QStringLiteral("dlgZoom"), [&main, &state]() {
        const FunctionModule* module = function_module(state, state.current_function);
        ZoomAxes axes = module && module->zoom_axes ? module->zoom_axes(state) : ZoomAxes{};
        return FormRegistry::Created{new dlgZoom(state, std::move(axes), &main), nullptr};
    }, 0, UnloadPlace{210});
}

void register_function_windows(frmMain& main, SharedState& state)
{
    register_shared_windows(main, state);
    if (state.modules)
        for (const FunctionModule* module : state.modules->all())
            if (module->register_windows)
                module->register_windows(state, main.forms());
    register_system_windows(main, state);
}

}  // namespace taviro

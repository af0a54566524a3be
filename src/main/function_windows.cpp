// Where the windows are registered: the main window's own, then each function's through its
// registration.
#include "function_windows.h"

#include "core/function_module.h"
#include "core/shared_state.h"
#include "frmLambda.h"
#include "frmMain.h"
#include "system_windows.h"

namespace taviro {

void register_function_windows(frmMain& main, SharedState& state)
{
    main.forms().register_window(QStringLiteral("frmLambda"), [&main, &state]() {
        return FormRegistry::Created{new frmLambda(state, main, &main), nullptr};
    });
    if (state.modules)
        for (const FunctionModule* module : state.modules->all())
            if (module->register_windows)
                module->register_windows(state, main.forms());
    register_system_windows(main, state);
}

}  // namespace taviro

// The system menu's property setup in the main window's registry.
#include "system_windows.h"

#include "dlgSystem.h"
#include "frmMain.h"

namespace taviro {

void register_system_windows(frmMain& main, SharedState& state)
{
    FormRegistry& forms = main.forms();
    forms.register_window(QStringLiteral("dlgSystem"), [&main, &state]() {
        return FormRegistry::Created{new dlgSystem(state, &main), nullptr};
    }, 0, UnloadPlace{400});
    forms.set_system_setup_lookup([&forms]() -> SystemSetupProcs* {
        return qobject_cast<dlgSystem*>(forms.loaded(QStringLiteral("dlgSystem")));
    });
}

}  // namespace taviro

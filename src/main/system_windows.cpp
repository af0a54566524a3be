// The system menu's windows in the main window's registry.
#include "system_windows.h"

#include "core/codes.h"
#include "dlgSystem.h"
#include "frmMain.h"
#include "frmVerify.h"

namespace taviro {

void register_system_windows(frmMain& main, SharedState& state)
{
    FormRegistry& forms = main.forms();
    forms.register_window(QStringLiteral("dlgSystem"), [&main, &state]() {
        return FormRegistry::Created{new dlgSystem(state, &main), nullptr};
    });
    forms.set_system_setup_lookup([&forms]() -> SystemSetupProcs* {
        return qobject_cast<dlgSystem*>(forms.loaded(QStringLiteral("dlgSystem")));
    });

    forms.register_window(
        QStringLiteral("frmVerify"),
        [&state]() {
            auto* window = new frmVerify(state);
            return FormRegistry::Created{window, window};
        },
        FUNC_VERIFY);
    FunctionWiring wiring;
    wiring.window = QStringLiteral("frmVerify");
    wiring.after_show = [](QWidget* window) {
        if (auto* verify = qobject_cast<frmVerify*>(window))
            verify->set_form_visible(true);
    };
    main.set_function_wiring(FUNC_VERIFY, std::move(wiring));
}

}  // namespace taviro

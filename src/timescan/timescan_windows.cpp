// The time scan parameter dialog in the window registry.

#include "timescan_windows.h"

#include "dlgTimescan.h"
#include "timescan_dialog_host.h"

#include "core/forms.h"
#include "core/function_module.h"
#include "core/main_form.h"
#include "core/shared_state.h"

#include <memory>

namespace taviro {
namespace {

// The dialog's host: the result windows through the registry, the rest through the main window.
class RegistryHost : public TimescanDialogHost {
public:
    explicit RegistryHost(SharedState& state) : state_(state) {}
    void clear_form(int16_t function_code) override { call_window(state_, function_code, &ResultWindow::clear_form); }
    void unload_form() override
    {
        if (state_.main_form)
            state_.main_form->unload_form();
    }
    void show_result_window(int16_t function_code) override
    {
        if (state_.main_form)
            state_.main_form->show_result_window(function_code);
    }

private:
    SharedState& state_;
};

}  // namespace

void register_timescan_dialog(SharedState& state, Forms& forms)
{
    // The dialog unloads itself from inside its OK, so the host must not belong to it.
    auto host = std::make_shared<RegistryHost>(state);
    forms.register_window(QStringLiteral("dlgTimescan"), [&state, host]() {
        QWidget* owner = state.main_form ? state.main_form->widget() : nullptr;
        return CreatedWindow{new dlgTimescan(state, host.get(), owner), nullptr};
    }, 0, UnloadPlace{330});
}

}  // namespace taviro

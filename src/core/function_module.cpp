// The registrations' lookups and the toolbar keys.
#include "function_module.h"

#include "core/logging.h"
#include "forms.h"
#include "shared_state.h"

#include <array>
#include <utility>

namespace taviro {

std::optional<ToolbarAction> toolbar_action(const QString& key)
{
    // The table is built on the first call and kept. Its size must match the rows: one row too
    // many does not compile, one too few leaves a null name that an empty key would match as
    // Setup.
    static const std::array<std::pair<const char*, ToolbarAction>, 14> keys = {{
        {"Setup", ToolbarAction::Setup},
        {"Zero", ToolbarAction::Zero},
        {"Read", ToolbarAction::Read},
        {"Stop", ToolbarAction::Stop},
        {"Auto", ToolbarAction::Auto},
        {"Zoom", ToolbarAction::Zoom},
        {"Original", ToolbarAction::Original},
        {"Peak", ToolbarAction::Peak},
        {"Smooth", ToolbarAction::Smooth},
        {"Derivative", ToolbarAction::Derivative},
        {"Scan add", ToolbarAction::ScanAdd},
        {"Color", ToolbarAction::Color},
        {"Report", ToolbarAction::Report},
        {"Print", ToolbarAction::Print},
    }};
    for (const auto& [name, action] : keys)
        if (key == QLatin1String(name))
            return action;
    return std::nullopt;
}

const FunctionModule* FunctionModules::find(int16_t function_code) const
{
    // The first match wins, so a second registration with the same code is never reached. Entries
    // are dereferenced unchecked; the list must hold no null pointer.
    for (const FunctionModule* m : modules_)
        if (m->code == function_code)
            return m;
    return nullptr;
}

const FunctionModule* FunctionModules::by_route(int16_t route) const
{
    // 0 marks a function without a route; without this test the first such registration would be
    // returned.
    if (route == 0)
        return nullptr;
    for (const FunctionModule* m : modules_)
        if (m->reading_route == route)
            return m;
    return nullptr;
}

const FunctionModule* function_module(const SharedState& state, int16_t function_code)
{
    // With no list set, the answer is the same as for an unknown code.
    return state.modules ? state.modules->find(function_code) : nullptr;
}

QString batch_function_name(const SharedState& state)
{
    const FunctionModule* m = function_module(state, state.current_function);
    return m ? m->function_name : QString();
}

ResultWindow* function_window(SharedState& state, int16_t function_code)
{
    // Passing true means that merely asking can create the window.
    return state.forms ? state.forms->result_window(function_code, true) : nullptr;
}

void call_window(SharedState& state, int16_t function_code, void (ResultWindow::*procedure)())
{
    if (ResultWindow* w = function_window(state, function_code)) {
        // The pointer to a virtual member runs the window's own override, or the empty base
        // version. Only this call is guarded: an exception from loading the window above reaches
        // the caller.
        try {
            (w->*procedure)();
        } catch (...) {
            log_caught(lcCore(), QStringLiteral("A result window's procedure"));
        }
    }
}

}  // namespace taviro

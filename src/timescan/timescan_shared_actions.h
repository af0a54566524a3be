#pragma once
// The toolbar actions both time scans share: zero and read on their route, stop, auto zoom
// (zero and auto as every function that draws a run has them).

#include "core/function_module.h"
#include "core/function_steps.h"
#include "core/forms.h"
#include "core/shared_state.h"

#include <cstdint>
#include <map>

namespace taviro {

// Without overlay a new read starts on an empty chart.
template <typename Record>
void start_on_empty_chart(Record& record)
{
    if (record.overlay_screen == 0)
        record.curve_count = 0;
}

template <typename Record>
std::map<ToolbarAction, FunctionStep> shared_actions(int16_t code, int16_t route, Record FunctionRecords::*record)
{
    std::map<ToolbarAction, FunctionStep> actions = zero_and_auto_actions(code, route);
    actions[ToolbarAction::Read] = [code, record](SharedState& state) {
        start_on_empty_chart(state.*record);
        call_window(state, code, &ResultWindow::read);
    };
    actions[ToolbarAction::Stop] = [code](SharedState& state) { call_window(state, code, &ResultWindow::stop_now); };
    return actions;
}

}  // namespace taviro

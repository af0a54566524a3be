// The protein assays' registration: toolbar actions, readings, the empty rule.
#include "protein/protein_module.h"

#include "core/codes.h"
#include "core/function_module.h"
#include "core/shared_state.h"
#include "link/route_readings.h"
#include "platform/text_table_model.h"

namespace taviro {

namespace {

FunctionModule make_module()
{
    FunctionModule m;
    m.code = FUNC_PROTEIN;
    m.function_name = QStringLiteral("PROTEIN");
    m.reading_route = ROUTE_PROTEIN;
    m.window = QStringLiteral("frmProtein");
    m.dialog = QStringLiteral("dlgProtein");
    m.skip_flag = [](SharedState& state) { return &state.protein_state.skip_dialog_once; };
    m.actions = {
        {ToolbarAction::Zero, [](SharedState& state) {
             state.reply_route = ROUTE_PROTEIN;
             call_window(state, FUNC_PROTEIN, &ResultWindow::zero);
         }},
        {ToolbarAction::Read, [](SharedState& state) {
             call_window(state, FUNC_PROTEIN, state.protein_state.reading_standards ? &ResultWindow::read_standard
                                                                                    : &ResultWindow::read_sample);
         }},
    };
    static const ZeroThenMeanReadings readings(FUNC_PROTEIN,
                                               [](const SharedState& state) { return state.protein_state.zero_done; });
    m.readings = &readings;
    m.toolbar_state = [](MainForm& form) { form.toolbar_enable_quant(); };
    // Empty while the result table's first value cell is.
    m.data_empty = [](SharedState& state) {
        ResultWindow* w = function_window(state, FUNC_PROTEIN);
        const TextTableModel* table = w ? w->result_table() : nullptr;
        return !table || table->text(1, 1).isEmpty();
    };
    return m;
}

}  // namespace

const FunctionModule& protein_module()
{
    static const FunctionModule module = make_module();
    return module;
}

}  // namespace taviro

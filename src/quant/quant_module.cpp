// The quantitation registration: toolbar actions with the sample-limit question, readings,
// the empty rule.
#include "quant/quant_module.h"

#include "core/codes.h"
#include "core/function_module.h"
#include "core/shared_state.h"
#include "link/route_readings.h"
#include "platform/prompts.h"
#include "platform/text_table_model.h"

namespace taviro {

namespace {

// Before a zero or a reading with 100 samples taken: restart from sample 1, or end the command
// with the count held at 100. False: the command ends here.
bool sample_limit_ok(SharedState& state)
{
    QuantState& q = state.quant_state;
    if (q.sample_count < 100)
        return true;
    const PromptAnswer answer = prompts().message(QStringLiteral("Data number >100, restart from 1 ?"),
                                                  QStringLiteral("Warning"), PromptIcon::None,
                                                  PromptButtons::OkCancel);
    if (answer != PromptAnswer::Ok) {
        q.sample_count = 100;
        if (state.main_form)
            state.main_form->toolbar_enable_quant();
        state.link_ready = true;
        return false;
    }
    q.sample_count = 0;
    return true;
}

FunctionModule make_module()
{
    FunctionModule m;
    m.code = FUNC_QUANTITATIVE;
    m.function_name = QStringLiteral("QUANTITATIVE");
    m.reading_route = ROUTE_QUANT;
    m.window = QStringLiteral("frmQuant");
    m.dialog = QStringLiteral("dlgQuant");
    m.skip_flag = [](SharedState& state) { return &state.quant_state.skip_dialog_once; };
    m.actions = {
        {ToolbarAction::Zero, [](SharedState& state) {
             if (!sample_limit_ok(state))
                 return;
             state.reply_route = ROUTE_QUANT;
             call_window(state, FUNC_QUANTITATIVE, &ResultWindow::zero);
         }},
        {ToolbarAction::Read, [](SharedState& state) {
             if (!sample_limit_ok(state))
                 return;
             call_window(state, FUNC_QUANTITATIVE, state.quant_state.reading_standards ? &ResultWindow::read_standard
                                                                                        : &ResultWindow::read_sample);
         }},
    };
    static const ZeroThenMeanReadings readings(FUNC_QUANTITATIVE,
                                               [](const SharedState& state) { return state.quant_state.zero_done; });
    m.readings = &readings;
    m.toolbar_state = [](MainForm& form) { form.toolbar_enable_quant(); };
    // Empty while the result table's first value cell is.
    m.data_empty = [](SharedState& state) {
        ResultWindow* w = function_window(state, FUNC_QUANTITATIVE);
        const TextTableModel* table = w ? w->result_table() : nullptr;
        return !table || table->text(1, 1).isEmpty();
    };
    return m;
}

}  // namespace

const FunctionModule& quant_module()
{
    static const FunctionModule module = make_module();
    return module;
}

}  // namespace taviro

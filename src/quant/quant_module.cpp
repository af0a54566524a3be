// The quantitation registration: windows, toolbar actions (Setup from the record, the
// sample-limit question), readings, batches and the empty rule.
#include "quant/quant_module.h"

#include "quant/dlgQuant.h"
#include "quant/frmQuant.h"
#include "quant/quant_batch.h"
#include "quant/quant_calc.h"
#include "quant/concentration_frame.h"

#include "core/codes.h"
#include "core/forms.h"
#include "core/function_module.h"
#include "core/function_steps.h"
#include "core/helpers.h"
#include "core/main_form.h"
#include "core/shared_state.h"
#include "link/route_readings.h"
#include "platform/prompts.h"
#include "platform/text_table_model.h"

namespace taviro {

namespace {

const QString kWindow = QStringLiteral("frmQuant");
const QString kDialog = QStringLiteral("dlgQuant");

// Before a zero or a reading with 100 samples taken: restart from sample 1, or end the command
// with the count held at 100. False: the command ends here.
bool sample_limit_ok(SharedState& state)
{
    QuantState& q = state.quant_state;
    if (q.sample_count < 100)
        return true;
    if (!ask_restart_from_one()) {
        q.sample_count = 100;
        if (state.main_form)
            state.main_form->toolbar_enable_end_of_run();
        state.link_ready = true;
        return false;
    }
    if (auto* w = dynamic_cast<frmQuant*>(function_window(state, FUNC_QUANTITATIVE)))
        w->restart_samples();
    else
        q.sample_count = 0;
    return true;
}

FunctionModule make_module()
{
    FunctionModule m;
    m.code = FUNC_QUANTITATIVE;
    m.function_name = QStringLiteral("QUANTITATIVE");
    m.reading_route = ROUTE_QUANT;
    m.window = kWindow;
    m.chart_frame = draw_quant_frame;
    m.menu = MenuEntry{QStringLiteral("mnuFuncQuant"), QStringLiteral("Quantitative"), 50};
    m.dialog = kDialog;
    m.skip_flag = [](SharedState& state) { return &state.quant_state.skip_dialog_once; };
    m.register_windows = [](SharedState& state, Forms& forms) {
        forms.register_window(kWindow, [&state, &forms]() {
            auto* window = new frmQuant(state);
            window->parameter_dialog = [&forms](bool load) {
                return qobject_cast<dlgQuant*>(load ? forms.ensure_loaded(kDialog) : forms.loaded(kDialog));
            };
            return CreatedWindow{window, window};
        }, FUNC_QUANTITATIVE, UnloadPlace{160});
        forms.register_window(kDialog, [&state, &forms]() {
            auto* dialog = new dlgQuant(state, [&forms]() -> QuantResultWindow* {
                return qobject_cast<frmQuant*>(forms.ensure_loaded(kWindow));
            }, state.main_form ? state.main_form->widget() : nullptr);
            return CreatedWindow{dialog, nullptr};
        }, 0, UnloadPlace{360});
    };
    m.after_show = [](QWidget* window) {
        if (auto* w = qobject_cast<frmQuant*>(window))
            w->set_form_visible(true);
    };
    m.actions = {
        {ToolbarAction::Setup, [](SharedState& state) {
             // The run rewrites the record behind the dialog (after the last standard the read
             // absorbances are keyed-in ones): each opening shows the record as it stands.
             if (auto* d = state.forms ? qobject_cast<dlgQuant*>(state.forms->ensure_loaded(kDialog)) : nullptr)
                 d->reload_parameter();
             if (state.main_form)
                 state.main_form->run_dialog(kDialog);
         }},
        {ToolbarAction::Zero, [](SharedState& state) {
             state.reply_route = ROUTE_QUANT;
             call_window(state, FUNC_QUANTITATIVE, &ResultWindow::zero);
         }},
        {ToolbarAction::Read, [](SharedState& state) {
             call_window(state, FUNC_QUANTITATIVE, state.quant_state.reading_standards ? &ResultWindow::read_standard
                                                                                        : &ResultWindow::read_sample);
         }},
    };
    m.zero_allowed = sample_limit_ok;
    m.read_allowed = [](SharedState& state) {
        const QuantState& q = state.quant_state;
        // A refused Read asks nothing that would empty the samples table.
        return curve_for_samples(q.reading_standards, q.curve_valid) && sample_limit_ok(state);
    };
    static const ZeroThenMeanReadings readings(FUNC_QUANTITATIVE,
                                               [](const SharedState& state) { return state.quant_state.zero_done; });
    m.readings = &readings;
    m.read_without_light =
        one_wavelength_without_light([](const SharedState& state) { return state.quant_state.wavelength_text; });
    m.end_of_run = end_of_run_row({4, 6, 7, 8, 9, 10, 11, 12, 13});
    m.batches = &quant_batches();
    // Empty while the samples table's first ABS cell is.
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

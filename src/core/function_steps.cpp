// Steps that several function registrations share.
#include "core/function_steps.h"

#include "core/forms.h"
#include "core/format.h"
#include "core/reading_conversion.h"
#include "core/shared_state.h"
#include "platform/param_dialog.h"

#include <QLineEdit>

namespace taviro {

// Provides ready-made pieces for function registrations: report texts read from a parameter
// dialog, the Zero and Auto toolbar steps, and a test for a reference without light. The steps and
// the test are closures that keep only the code, route or text getter they were built with.
// Everything else comes from the SharedState passed at each call, so they follow later changes to
// it.
ReportTexts dialog_report_texts(SharedState& state, const QString& dialog, const ReportTexts& stored)
{
    // A missing form registry, a null result and a form of another type all end as null here, so
    // each falls back to the stored texts.
    auto* d = state.forms ? dynamic_cast<ParameterDialog*>(state.forms->ensure_loaded(dialog)) : nullptr;
    if (!d)
        return stored;
    ReportTexts texts;
    for (size_t i = 0; i < texts.size(); ++i)
        texts[i] = d->txtReport[i] ? d->txtReport[i]->text() : QString();
    return texts;
}

std::map<ToolbarAction, FunctionStep> zero_and_auto_actions(int16_t code, int16_t route)
{
    return {
        {ToolbarAction::Zero, [code, route](SharedState& state) {
             // The route is set first, so it is already in place when zero() runs.
             state.reply_route = route;
             call_window(state, code, &ResultWindow::zero);
         }},
        {ToolbarAction::Auto, [code](SharedState& state) {
             call_window(state, code, &ResultWindow::zoom_auto);
             call_window(state, code, &ResultWindow::zoom_data);
         }},
    };
}

std::function<bool(const SharedState&)> one_wavelength_without_light(QString (*wavelength_text)(const SharedState&))
{
    return [wavelength_text](const SharedState& state) {
        return !reference_has_light_at(state, val(wavelength_text(state)));
    };
}

}  // namespace taviro

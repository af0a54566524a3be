// Where the function windows are created: one factory per window, one wiring per function.
#include "function_windows.h"

#include "core/chart_frame.h"
#include "core/codes.h"
#include "core/shared_state.h"
#include "frmLambda.h"
#include "frmMain.h"
#include "system_windows.h"
#include "photometry/dlgPhotometry.h"
#include "photometry/frmPhotometry.h"
#include "platform/canvas_surface.h"
#include "platform/grid.h"
#include "platform/modal.h"

#include <QLineEdit>
#include "spectrum/dlgSpectrum.h"
#include "spectrum/chart_picture.h"
#include "spectrum/dlgZoom.h"
#include "spectrum/frmAdvance.h"
#include "spectrum/frmDerv.h"
#include "spectrum/frmPopup.h"
#include "spectrum/frmColor.h"
#include "spectrum/frmSpectrum.h"

namespace taviro {

namespace {

// The dialog's four report boxes, the dialog loaded hidden when needed.
template <typename Dialog>
ReportTexts dialog_report_texts(FormRegistry& forms, const QString& name)
{
    ReportTexts texts;
    if (auto* dialog = static_cast<Dialog*>(forms.ensure_loaded(name)))
        for (int i = 0; i < 4; ++i)
            texts[i] = dialog->txtReport[i] ? dialog->txtReport[i]->text() : QString();
    return texts;
}

template <typename Dialog>
void dialog_reload(FormRegistry& forms, const QString& name)
{
    if (auto* dialog = static_cast<Dialog*>(forms.ensure_loaded(name)))
        dialog->reload_parameter();
}

template <typename Dialog>
FormRegistry::Factory dialog_factory(SharedState& state, frmMain& main)
{
    return [&state, &main]() { return FormRegistry::Created{new Dialog(state, &main), nullptr}; };
}

void wire_photometry(frmMain& main, SharedState& state)
{
    FormRegistry& forms = main.forms();
    forms.register_window(QStringLiteral("frmPhotometry"), [&state, &forms]() {
        auto* window = new frmPhotometry(state);
        window->parameter_dialog = [&forms]() {
            return static_cast<dlgPhotometry*>(forms.ensure_loaded(QStringLiteral("dlgPhotometry")));
        };
        return FormRegistry::Created{window, window};
    }, FUNC_PHOTOMETRY);
    forms.register_window(QStringLiteral("dlgPhotometry"), dialog_factory<dlgPhotometry>(state, main));

    FunctionWiring wiring;
    wiring.window = QStringLiteral("frmPhotometry");
    wiring.dialog = QStringLiteral("dlgPhotometry");
    wiring.skip_flag = &state.photometry_state.skip_dialog_once;
    wiring.after_show = [](QWidget* window) { static_cast<frmPhotometry*>(window)->set_form_visible(true); };
    wiring.data_empty = [&forms]() {
        auto* window = static_cast<frmPhotometry*>(forms.loaded(QStringLiteral("frmPhotometry")));
        return !window || !window->fgdData || window->fgdData->text(1, 1).isEmpty();
    };
    wiring.reload_parameter = [&forms]() { dialog_reload<dlgPhotometry>(forms, QStringLiteral("dlgPhotometry")); };
    wiring.report_texts = [&forms]() {
        return dialog_report_texts<dlgPhotometry>(forms, QStringLiteral("dlgPhotometry"));
    };
    wiring.result_grid = [&forms]() -> Grid* {
        auto* window = static_cast<frmPhotometry*>(forms.ensure_loaded(QStringLiteral("frmPhotometry")));
        return window ? window->fgdData : nullptr;
    };
    main.set_function_wiring(FUNC_PHOTOMETRY, std::move(wiring));
}

void wire_spectrum(frmMain& main, SharedState& state)
{
    FormRegistry& forms = main.forms();
    forms.register_window(QStringLiteral("frmSpectrum"), [&state, &forms]() {
        auto* window = new frmSpectrum(state);
        window->report_texts = [&forms]() {
            return dialog_report_texts<dlgSpectrum>(forms, QStringLiteral("dlgSpectrum"));
        };
        return FormRegistry::Created{window, window};
    }, FUNC_SPECTRUM);
    forms.register_window(QStringLiteral("dlgSpectrum"), dialog_factory<dlgSpectrum>(state, main));
    forms.register_window(QStringLiteral("dlgZoom"), dialog_factory<dlgZoom>(state, main));

    auto spectrum = [&forms]() {
        return static_cast<frmSpectrum*>(forms.ensure_loaded(QStringLiteral("frmSpectrum")));
    };
    FunctionWiring wiring;
    wiring.window = QStringLiteral("frmSpectrum");
    wiring.dialog = QStringLiteral("dlgSpectrum");
    wiring.skip_flag = &state.spectrum_state.skip_dialog_once;
    wiring.after_show = [](QWidget* window) { static_cast<frmSpectrum*>(window)->set_form_visible(true); };
    wiring.reload_parameter = [&forms]() { dialog_reload<dlgSpectrum>(forms, QStringLiteral("dlgSpectrum")); };
    wiring.report_texts = [&forms]() {
        return dialog_report_texts<dlgSpectrum>(forms, QStringLiteral("dlgSpectrum"));
    };
    wiring.actions[QStringLiteral("Zoom")] = [&forms]() {
        if (QWidget* zoom = forms.ensure_loaded(QStringLiteral("dlgZoom")))
            zoom->show();
    };
    wiring.actions[QStringLiteral("Original")] = [spectrum]() {
        frmSpectrum* window = spectrum();
        window->init();
        window->zoom_cursor();
        window->copy_org_data();
        window->zoom_data();
    };
    wiring.actions[QStringLiteral("Smooth")] = [spectrum, &state, &main]() {
        frmPopup tool(state, *spectrum(), &main);
        run_modal(&tool);
    };
    wiring.actions[QStringLiteral("Derivative")] = [spectrum, &state, &main]() {
        frmDerv tool(state, *spectrum(), &main);
        run_modal(&tool);
    };
    wiring.actions[QStringLiteral("Scan add")] = [spectrum, &state, &main]() {
        frmAdvance tool(state, *spectrum(), &main);
        run_modal(&tool);
    };
    wiring.actions[QStringLiteral("Color")] = [&state, &main]() {
        frmColor color(state, &main);
        run_modal(&color);
    };
    wiring.actions[QStringLiteral("ReadReset")] = [spectrum, &state]() {
        frmSpectrum* window = spectrum();
        draw_chart_frame(state, window->picSpectrum->canvas(), window);
        window->picSpectrum->update();
    };
    main.set_function_wiring(FUNC_SPECTRUM, std::move(wiring));
}

}  // namespace

void register_function_windows(frmMain& main, SharedState& state)
{
    main.forms().register_window(QStringLiteral("frmLambda"), [&main, &state]() {
        return FormRegistry::Created{new frmLambda(state, main, &main), nullptr};
    });
    wire_photometry(main, state);
    wire_spectrum(main, state);
    register_system_windows(main, state);
}

}  // namespace taviro

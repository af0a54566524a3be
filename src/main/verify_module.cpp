// The bandwidth verification's registration.
#include "verify_module.h"

#include "frmVerify.h"
#include "verify_frame.h"

#include "core/codes.h"
#include "core/function_module.h"
#include "core/shared_state.h"
#include "link/route_readings.h"

namespace taviro {

namespace {

const QString kWindow = QStringLiteral("frmVerify");

// No reading comes on a route of its own; each bandwidth point goes to the window when it is
// loaded.
class VerifyReadings : public RouteReadings {
public:
    void on_reading(ReadingLink&, int32_t) const override {}
    void on_bandwidth_point(ReadingLink& link, int32_t value) const override
    {
        if (ResultWindow* w = link.loaded_window(FUNC_VERIFY))
            w->show_data(value);
    }
};

FunctionModule make_module()
{
    FunctionModule m;
    m.code = FUNC_VERIFY;
    m.window = kWindow;
    m.chart_frame = draw_verify_frame;
    // No batches, no reports, no reading route: its points come as bandwidth replies.
    m.reports = false;
    static const VerifyReadings readings;
    m.readings = &readings;
    m.register_windows = [](SharedState& state, Forms& forms) {
        forms.register_window(kWindow, [&state]() {
            auto* window = new frmVerify(state);
            return CreatedWindow{window, window};
        }, FUNC_VERIFY, UnloadPlace{180});
    };
    m.after_show = [](QWidget* window) {
        if (auto* verify = qobject_cast<frmVerify*>(window))
            verify->set_form_visible(true);
    };
    m.actions = {
        {ToolbarAction::Read, [](SharedState& state) { call_window(state, FUNC_VERIFY, &ResultWindow::read); }},
    };
    // Only Read again, after the run; the status bar keeps what the run's start gave it.
    m.end_of_run = end_of_run_row({1, 2, 4, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16});
    m.end_of_run->status_bar = std::nullopt;
    return m;
}

}  // namespace

const FunctionModule& verify_module()
{
    static const FunctionModule module = make_module();
    return module;
}

}  // namespace taviro

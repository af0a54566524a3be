// The fixed-interval time scan's registration: windows, toolbar actions, timed readings.
#include "timescan/timescan2_module.h"

#include "timescan/dlgTimescan.h"
#include "timescan/frmTimescan2.h"
#include "timescan/timescan2_batch.h"
#include "timescan/timescan_chart.h"
#include "timescan/timescan_frame.h"

#include "core/codes.h"
#include "core/function_module.h"
#include "core/function_steps.h"
#include "core/main_form.h"
#include "core/shared_state.h"
#include "link/route_readings.h"
#include "platform/prompts.h"
#include "timescan/timescan_calc.h"

#include <QLineEdit>
#include "timescan/timescan_shared_actions.h"

namespace taviro {

namespace {

// Used both to register the window and as the module's window name, so the two cannot drift apart.
const QString kWindow = QStringLiteral("frmTimescan2");

// A reading every sampling interval after the delay, until the stop time or the reading cap.
class IntervalReadings : public RouteReadings {
public:
    // Each reading on the route passes through timescan2_tick, which tells the phase and what is
    // due. Zero and delay readings return early; the rest update the panel and may add a point,
    // end the run or report the cap.
    void on_reading(ReadingLink& link, int32_t value) const override
    {
        SharedState& state = link.state();
        // A reading that arrives while the link is not ready is dropped before timescan2_tick sees
        // it.
        if (!state.link_ready)
            return;
        const TimescanTick tick = timescan2_tick(state.timescan2_state);
        ResultWindow* w = link.window(FUNC_TIMESCAN2);
        switch (tick.phase) {
        case TimescanPhase::Zero:
            // The window may be missing; the readings are restarted all the same, so the sequence
            // does not depend on it.
            if (w)
                w->show_zero();
            link.restart_readings();
            return;
        case TimescanPhase::Delay:
            link.panel(1, tick.panel1);
            return;
        case TimescanPhase::Reading:
            break;
        }
        link.panel(6, tick.panel6);
        // The point is stored before the run is stopped, so a reading that is both due and last
        // still reaches the table. The cap message comes after both, when the data and the run are
        // already settled.
        if (tick.point_due && w)
            w->show_data(value);
        if (tick.run_ends && w)
            w->stop_now();
        if (tick.cap_reached && w)
            prompts().message(QString::fromLatin1(kReadingCapText), QStringLiteral("Warning"), PromptIcon::Critical);
    }
};

// The callbacks hold no copy of the scan's settings: they read the shared state when called. Those
// that capture it do so by reference, so it must outlive the registered forms and their windows.
FunctionModule make_timescan2()
{
    FunctionModule m;
    m.code = FUNC_TIMESCAN2;
    m.function_name = QStringLiteral("TIMESCAN2");
    m.reading_route = ROUTE_TIMESCAN2;
    m.window = kWindow;
    m.chart_frame = draw_timescan2_frame;
    m.dialog = QStringLiteral("dlgTimescan");
    // Hands out the address of the live flag, so the caller can change it as well as read it.
    m.skip_flag = [](SharedState& state) { return &state.timescan2_state.skip_dialog_once; };
    m.register_windows = [](SharedState& state, Forms& forms) {
        forms.register_window(kWindow, [&state]() {
            auto* window = new frmTimescan2(state);
            // The report heading's texts: the setup dialog's boxes.
            window->report_texts = [&state]() {
                return dialog_report_texts(state, QStringLiteral("dlgTimescan"), state.timescan2_state.report_text);
            };
            return CreatedWindow{window, window};
        }, FUNC_TIMESCAN2, UnloadPlace{140});
        // Its parameter dialog is the one both time scans share, registered with the fixed span's.
    };
    // The constructor leaves the table and chart hidden; this step makes them visible. A widget of
    // another type is left alone.
    m.after_show = [](QWidget* window) {
        if (auto* w = qobject_cast<frmTimescan2*>(window))
            w->set_form_visible(true);
    };
    // The common actions are assigned first, since this replaces the whole map; an Original entry
    // set earlier would be lost.
    m.actions = shared_actions(FUNC_TIMESCAN2, ROUTE_TIMESCAN2, &SharedState::timescan2_state);
    m.actions[ToolbarAction::Original] = [](SharedState& state) {
        Timescan2State& r = state.timescan2_state;
        // The display range goes back to the parameter limits before the window calls, so that
        // they find the restored range. The zoomed mark is cleared last, as after a batch load.
        r.display_high = r.high_value;
        r.display_low = r.low_value;
        call_window(state, FUNC_TIMESCAN2, &ResultWindow::zoom_cursor);
        call_window(state, FUNC_TIMESCAN2, &ResultWindow::zoom_data);
        r.zoomed = false;
    };
    // Static because the module keeps its address after this function has returned.
    static const IntervalReadings readings;
    m.readings = &readings;
    m.read_without_light =
        one_wavelength_without_light([](const SharedState& state) { return state.timescan2_state.wavelength_text; });
    m.zoom_axes = timescan2_zoom_axes;
    m.end_of_run = end_of_run_row({4, 9, 10, 11, 12, 13});
    m.batches = &timescan2_batches();
    m.data_empty = [](SharedState& state) { return state.timescan2_state.curve_count == 0; };
    return m;
}

}  // namespace

const FunctionModule& timescan2_module()
{
    // Built once at the first call; later calls return the same object, so pointers into it stay
    // valid.
    static const FunctionModule module = make_timescan2();
    return module;
}

}  // namespace taviro

// The kinetics registration: toolbar actions, the timed readings, the empty rule.
#include "kinetic/kinetic_module.h"

#include "core/codes.h"
#include "core/format.h"
#include "core/function_module.h"
#include "core/shared_state.h"
#include "link/route_readings.h"

namespace taviro {

namespace {

// Points from the sampling start on, 281 over the rate window and a third of it; before, the
// delay and then the lag time run, with the time since the end of the delay.
class KineticReadings : public TimedReadings {
public:
    KineticReadings() : TimedReadings(FUNC_KINETIC) {}

protected:
    TimedRun run(SharedState& state) const override
    {
        KineticState& k = state.kinetic_state;
        const double spacing = (k.rate_time / 3.0 + k.rate_time) / 280.0;
        return {&k.tick_count, k.zero_done, k.sampling_start, spacing, k.point_index};
    }
    QString reading_text() const override { return QStringLiteral("reading..."); }
    void waiting(ReadingLink& link, const TimedRun&, double t) const override
    {
        const double since_delay = t - link.state().kinetic_state.delay_time;
        link.panel(6, since_delay >= 0 ? QStringLiteral("lag time...") : QStringLiteral("delay..."));
        link.panel(1, format_number(since_delay, "###0.0sec"));
    }
};

FunctionModule make_module()
{
    FunctionModule m;
    m.code = FUNC_KINETIC;
    m.function_name = QStringLiteral("KINETIC");
    m.reading_route = ROUTE_KINETIC;
    m.window = QStringLiteral("frmKinetic");
    m.dialog = QStringLiteral("dlgKinetic");
    m.skip_flag = [](SharedState& state) { return &state.kinetic_state.skip_dialog_once; };
    m.actions = {
        {ToolbarAction::Zero, [](SharedState& state) {
             state.reply_route = ROUTE_KINETIC;
             call_window(state, FUNC_KINETIC, &ResultWindow::zero);
         }},
        {ToolbarAction::Read, [](SharedState& state) { call_window(state, FUNC_KINETIC, &ResultWindow::read); }},
        // Replies go back to the main window and the toolbar is offered again at once.
        {ToolbarAction::Stop, [](SharedState& state) {
             state.reply_route = ROUTE_MAIN;
             if (state.main_form)
                 state.main_form->toolbar_enable_kinetic();
         }},
        {ToolbarAction::Auto, [](SharedState& state) {
             call_window(state, FUNC_KINETIC, &ResultWindow::zoom_auto);
             call_window(state, FUNC_KINETIC, &ResultWindow::zoom_data);
         }},
    };
    static const KineticReadings readings;
    m.readings = &readings;
    m.toolbar_state = [](MainForm& form) { form.toolbar_enable_kinetic(); };
    m.data_empty = [](SharedState& state) { return state.kinetic_state.run_count == 0; };
    return m;
}

}  // namespace

const FunctionModule& kinetic_module()
{
    static const FunctionModule module = make_module();
    return module;
}

}  // namespace taviro

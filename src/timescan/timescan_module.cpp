// The time scans' registrations: toolbar actions, the timed readings, the empty rule.
#include "timescan/timescan_module.h"

#include "core/codes.h"
#include "core/function_module.h"
#include "core/shared_state.h"
#include "link/route_readings.h"

namespace taviro {

namespace {

// Without overlay a new read starts on an empty chart.
template <typename Record>
void start_on_empty_chart(Record& record)
{
    if (record.overlay_screen == 0)
        record.curve_count = 0;
}

// Fixed span: 281 points spread over the span, after the delay.
class SpanReadings : public TimedReadings {
public:
    SpanReadings() : TimedReadings(FUNC_TIMESCAN) {}

protected:
    TimedRun run(SharedState& state) const override
    {
        TimescanState& r = state.timescan_state;
        return {&r.tick_count, r.zero_done, r.delay_time, r.span_time / 280, r.point_index};
    }
};

// Fixed interval: a point every sampling interval after the delay, until the stop time.
class IntervalReadings : public TimedReadings {
public:
    IntervalReadings() : TimedReadings(FUNC_TIMESCAN2) {}

protected:
    TimedRun run(SharedState& state) const override
    {
        Timescan2State& r = state.timescan2_state;
        return {&r.tick_count, r.zero_done, r.delay_time, r.sampling_interval, r.point_index};
    }
    void after_reading(ReadingLink& link, double t) const override
    {
        const Timescan2State& r = link.state().timescan2_state;
        if (r.stop_time + r.delay_time <= t) {
            if (ResultWindow* w = link.window(FUNC_TIMESCAN2))
                w->stop_now();
        }
    }
};

// What both time scans share: zero and read on their route, stop, auto zoom.
template <typename Record>
std::map<ToolbarAction, FunctionStep> shared_actions(int16_t code, int16_t route, Record SharedState::*record)
{
    return {
        {ToolbarAction::Zero, [code, route](SharedState& state) {
             state.reply_route = route;
             call_window(state, code, &ResultWindow::zero);
         }},
        {ToolbarAction::Read, [code, record](SharedState& state) {
             start_on_empty_chart(state.*record);
             call_window(state, code, &ResultWindow::read);
         }},
        {ToolbarAction::Stop, [code](SharedState& state) { call_window(state, code, &ResultWindow::stop_now); }},
        {ToolbarAction::Auto, [code](SharedState& state) {
             call_window(state, code, &ResultWindow::zoom_auto);
             call_window(state, code, &ResultWindow::zoom_data);
         }},
    };
}

FunctionModule make_timescan()
{
    FunctionModule m;
    m.code = FUNC_TIMESCAN;
    m.function_name = QStringLiteral("TIMESCAN");
    m.reading_route = ROUTE_TIMESCAN;
    m.window = QStringLiteral("frmTimescan");
    m.dialog = QStringLiteral("dlgTimescan");
    m.skip_flag = [](SharedState& state) { return &state.timescan_state.skip_dialog_once; };
    m.actions = shared_actions(FUNC_TIMESCAN, ROUTE_TIMESCAN, &SharedState::timescan_state);
    m.actions[ToolbarAction::Peak] = [](SharedState& state) {
        call_window(state, FUNC_TIMESCAN, &ResultWindow::search_peak);
        call_window(state, FUNC_TIMESCAN, &ResultWindow::search_valley);
    };
    m.actions[ToolbarAction::Smooth] = [](SharedState& state) {
        call_window(state, FUNC_TIMESCAN, &ResultWindow::smooth_data);
    };
    static const SpanReadings readings;
    m.readings = &readings;
    m.toolbar_state = [](MainForm& form) { form.toolbar_enable_timescan(); };
    m.data_empty = [](SharedState& state) { return state.timescan_state.curve_count == 0; };
    return m;
}

FunctionModule make_timescan2()
{
    FunctionModule m;
    m.code = FUNC_TIMESCAN2;
    m.function_name = QStringLiteral("TIMESCAN2");
    m.reading_route = ROUTE_TIMESCAN2;
    m.window = QStringLiteral("frmTimescan2");
    m.dialog = QStringLiteral("dlgTimescan");
    m.skip_flag = [](SharedState& state) { return &state.timescan2_state.skip_dialog_once; };
    m.actions = shared_actions(FUNC_TIMESCAN2, ROUTE_TIMESCAN2, &SharedState::timescan2_state);
    static const IntervalReadings readings;
    m.readings = &readings;
    m.toolbar_state = [](MainForm& form) { form.toolbar_enable_timescan2(); };
    m.data_empty = [](SharedState& state) { return state.timescan2_state.curve_count == 0; };
    return m;
}

}  // namespace

const FunctionModule& timescan_module()
{
    static const FunctionModule module = make_timescan();
    return module;
}

const FunctionModule& timescan2_module()
{
    static const FunctionModule module = make_timescan2();
    return module;
}

}  // namespace taviro

// The fixed-span time scan's registration: toolbar actions, the timed readings, the empty rule.
#include "timescan/timescan_module.h"

#include "core/codes.h"
#include "core/function_module.h"
#include "core/function_steps.h"
#include "core/shared_state.h"
#include "link/route_readings.h"
#include "timescan/timescan_shared_actions.h"

#include "chart/chart_picture.h"
#include "chart/frmColor.h"
#include "core/batch_values.h"
#include "core/chart_frame.h"
#include "core/function_batches.h"
#include "core/main_form.h"
#include "platform/modal.h"
#include "timescan/dlgTimescan.h"
#include "timescan/frmTimescan.h"
#include "timescan/timescan_batch.h"
#include "timescan/timescan_chart.h"
#include "timescan/timescan_frame.h"
#include "timescan/timescan_windows.h"

#include <QLineEdit>

namespace taviro {

namespace {

// Fixed span: 281 points spread over the span, after the delay.
class SpanReadings : public TimedReadings {
public:
    SpanReadings() : TimedReadings(FUNC_TIMESCAN) {}

protected:
    TimedRun run(SharedState& state) const override
    {
        TimescanState& r = state.timescan_state;
        // 281 points enclose 280 gaps, so the reading interval is the span divided by 280: a span
        // of 560 s reads every 2 s. The tick counter goes out as a pointer into the shared state,
        // not as a value.
        return {&r.tick_count, r.zero_done, r.delay_time, r.span_time / 280, r.point_index};
    }
};

const QString kWindow = QStringLiteral("frmTimescan");

frmTimescan* span_window(SharedState& state)
{
    // Gives null when there is no form registry or the loaded form is not a frmTimescan, so
    // callers test the result before use.
    return state.forms ? qobject_cast<frmTimescan*>(state.forms->ensure_loaded(kWindow)) : nullptr;
}

// A parsed batch that waits to be applied. It owns its copies of the parameters and curve rows,
// and the live state changes only in take_parameters and show_data.
class SpanLoad : public LoadedBatch {
public:
    SpanLoad(const TimescanState& loaded, std::vector<SpanCurveRow> curves) : loaded_(loaded), curves_(std::move(curves)) {}
    void take_parameters(SharedState& state) override
    {
        // The fields are copied one by one because loaded_ began as a copy of the whole state at
        // reading time. Assigning it whole would also put the curves, counts and shown ranges back
        // to that moment.
        TimescanState& t = state.timescan_state;
        t.wavelength_text = loaded_.wavelength_text;
        t.span_time = loaded_.span_time;
        t.delay_time = loaded_.delay_time;
        t.measure_mode = loaded_.measure_mode;
        t.low_value = loaded_.low_value;
        t.high_value = loaded_.high_value;
        t.auto_zoom = loaded_.auto_zoom;
        t.overlay_screen = loaded_.overlay_screen;
        t.report_text = loaded_.report_text;
        t.print_date = loaded_.print_date;
        t.print_page_number = loaded_.print_page_number;
        t.print_parameter = loaded_.print_parameter;
        t.print_track_data = loaded_.print_track_data;
    }
    void show_data(SharedState& state, ResultWindow* w) override
    {
        TimescanState& t = state.timescan_state;
        for (const SpanCurveRow& r : curves_) {
            // Seq counts from 1 and the array from 0, so seq 281 fills slot 280. Each row also
            // overwrites its curve's point count, so the rows of a curve must come in ascending
            // seq and lie within the arrays.
            t.curve_data[size_t(r.data_set)][size_t(r.seq - 1)] = r.value;
            // A curve holds the points its batch stored: a short one stays short.
            t.curve_points[size_t(r.data_set)] = r.seq;
            if (w)
                w->load_org_data(r.data_set, int16_t(r.seq - 1), r.value);
        }
        // The last stored curve becomes the active one, the others visible.
        const int16_t k = curves_.empty() ? 0 : curves_.back().data_set;
        // The last row's data set becomes the curve count, so the highest curve must come last.
        // active_curve counts from 0: three curves give a count of 3 and an active curve of 2, an
        // empty batch gives 0 and -1.
        t.curve_count = k;
        t.active_curve = int16_t(k - 1);
        // State 1 is visible and 2 is active. With k = 3, curves 1 and 2 get state 1 and curve 3
        // gets state 2; curves above k keep the state they had.
        for (int c = 1; c < k; ++c)
            t.curve_state[size_t(c)] = 1;
        if (k > 0)
            t.curve_state[size_t(k)] = 2;
        // The data reaches the state even without a window. With one, the view is rebuilt only
        // now, after the counts and states it is to show are set.
        if (w) {
            w->init();
            w->zoom_cursor();
            w->zoom_data();
        }
        // Cleared after the zoom calls, so the flag ends false whatever they left in it.
        t.zoomed = false;
        if (w)
            w->set_track(true);
    }

private:
    TimescanState loaded_;
    std::vector<SpanCurveRow> curves_;
};

class SpanBatches : public FunctionBatches {
public:
    ReportTexts report_texts(SharedState& state) const override
    {
        return dialog_report_texts(state, QStringLiteral("dlgTimescan"), state.timescan_state.report_text);
    }
    void reload_parameter(SharedState& state) const override
    {
        if (auto* d = state.forms ? qobject_cast<dlgTimescan*>(state.forms->ensure_loaded(QStringLiteral("dlgTimescan"))) : nullptr)
            d->reload_parameter();
    }
    QStringList parameter_rows(SharedState& state) const override
    {
        return timescan_parameter_rows(state.timescan_state, report_texts(state));
    }
    std::vector<BatchRow> data_rows(SharedState& state) const override
    {
        std::vector<BatchRow> rows;
        for (const SpanCurveRow& r : timescan_curve_rows(state.timescan_state))
            rows.push_back({int(r.seq), double_text(r.value), int(r.data_set)});
        return rows;
    }
    std::unique_ptr<LoadedBatch> read(SharedState& state, const QStringList& parameters,
                                      const std::vector<StoredRow>* data) const override
    {
        // Parsing goes into a copy, so a refused batch leaves the live state untouched, and fields
        // the parser does not set keep their current values.
        TimescanState loaded = state.timescan_state;
        if (!read_timescan_parameters(parameters, &loaded))
            return nullptr;
        std::vector<SpanCurveRow> curves;
        // With a null data pointer the curve list stays empty and the load still succeeds with the
        // parameters alone.
        if (data) {
            std::vector<QString> values;
            // The three vectors run in parallel: index i holds value, set and seq of the same
            // stored row.
            std::vector<QVariant> sets;
            std::vector<QVariant> seqs;
            for (const StoredRow& row : *data) {
                values.push_back(row.value);
                sets.push_back(row.data_set);
                seqs.push_back(row.seq);
            }
            // Curves that cannot be read reject the whole batch, even though its parameters were
            // accepted.
            if (!read_timescan_curves(values, sets, seqs, &curves))
                return nullptr;
        }
        return std::make_unique<SpanLoad>(loaded, std::move(curves));
    }
};

// The toolbar's Read: without overlay the run becomes curve 1 on an empty chart.
void read_span(SharedState& state)
{
    TimescanState& t = state.timescan_state;
    // With overlay on, this block is skipped and the stored curves stay. Otherwise the count
    // returns to 0 and curve 1 is zeroed before the run starts.
    if (t.overlay_screen == 0) {
        t.curve_count = 0;
        std::fill_n(t.curve_data[1].begin(), 281, 0.0);
        if (frmTimescan* w = span_window(state)) {
            // The window is passed as the frame's controls too, so its value labels and caption
            // are reset along with the picture.
            draw_chart_frame(state, w->picTimescan->canvas(), w);
            w->picTimescan->refresh();
        }
    }
    call_window(state, FUNC_TIMESCAN, &ResultWindow::read);
}

FunctionModule make_timescan()
{
    FunctionModule m;
    m.code = FUNC_TIMESCAN;
    m.function_name = QStringLiteral("TIMESCAN");
    m.reading_route = ROUTE_TIMESCAN;
    m.window = QStringLiteral("frmTimescan");
    m.chart_frame = draw_timescan_frame;
    m.menu = MenuEntry{QStringLiteral("mnuFuncTimescan"), QStringLiteral("Time scan"), 30};
    m.dialog = QStringLiteral("dlgTimescan");
    // Hands out the flag's address, so the caller can change it as well as read it.
    m.skip_flag = [](SharedState& state) { return &state.timescan_state.skip_dialog_once; };
    // The shared actions must be assigned first: the entries below add to this map or replace its
    // entries, and a later assignment would drop them.
    m.actions = shared_actions(FUNC_TIMESCAN, ROUTE_TIMESCAN, &SharedState::timescan_state);
    m.actions[ToolbarAction::Peak] = [](SharedState& state) {
        call_window(state, FUNC_TIMESCAN, &ResultWindow::search_peak);
        call_window(state, FUNC_TIMESCAN, &ResultWindow::search_valley);
    };
    m.actions[ToolbarAction::Smooth] = [](SharedState& state) {
        call_window(state, FUNC_TIMESCAN, &ResultWindow::smooth_data);
    };
    m.actions[ToolbarAction::Read] = read_span;
    m.actions[ToolbarAction::Original] = [](SharedState& state) {
        // The original readings are copied back between the two zoom calls, so zoom_data works on
        // the restored curves.
        if (frmTimescan* w = span_window(state)) {
            w->init();
            w->zoom_cursor();
            w->copy_org_data();
            w->zoom_data();
            state.timescan_state.zoomed = false;
        }
    };
    m.actions[ToolbarAction::Color] = [](SharedState& state) {
        frmColor color(state, timescan_curve_visibility(state), state.main_form ? state.main_form->widget() : nullptr);
        run_modal(&color);
    };
    m.register_windows = [](SharedState& state, Forms& forms) {
        forms.register_window(kWindow, [&state]() {
            auto* window = new frmTimescan(state);
            // The report header asks this callback for its texts each time it is drawn. The lambda
            // holds the state by reference, so the state must outlive the window.
            window->report_texts = [&state]() {
                return dialog_report_texts(state, QStringLiteral("dlgTimescan"), state.timescan_state.report_text);
            };
            return CreatedWindow{window, window};
        }, FUNC_TIMESCAN, UnloadPlace{130});
        register_timescan_dialog(state, forms);
    };
    m.after_show = [](QWidget* window) {
        if (auto* w = qobject_cast<frmTimescan*>(window))
            w->set_form_visible(true);
    };
    // The module keeps a bare pointer, so the object must be static to outlive this function; the
    // same holds for the batches below.
    static const SpanReadings readings;
    m.readings = &readings;
    m.read_without_light =
        one_wavelength_without_light([](const SharedState& state) { return state.timescan_state.wavelength_text; });
    m.zoom_axes = timescan_zoom_axes;
    m.end_of_run = end_of_run_row({4, 11, 12});
    static const SpanBatches batches;
    m.batches = &batches;
    // Tests the same count that a read without overlay and a load without curves set to 0.
    m.data_empty = [](SharedState& state) { return state.timescan_state.curve_count == 0; };
    return m;
}

}  // namespace

const FunctionModule& timescan_module()
{
    // Built on the first call and kept until the program ends, so the reference stays valid for
    // callers that store it.
    static const FunctionModule module = make_timescan();
    return module;
}

}  // namespace taviro

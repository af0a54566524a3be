// The kinetics registration: toolbar actions, the timed readings, the empty rule.
#include "kinetic/kinetic_module.h"

#include "kinetic/dlgKinetic.h"
#include "kinetic/kinetic_batch.h"
#include "kinetic/kinetic_calc.h"
#include "kinetic/frmKinetic.h"
#include "kinetic/kinetic_chart.h"
#include "kinetic/kinetic_frame.h"
#include "kinetic/kinetic_window_procs.h"

#include "chart/mark_lists.h"
#include "core/codes.h"
#include "core/function_batches.h"
#include "core/format.h"
#include "core/function_module.h"
#include "core/function_steps.h"
#include "core/helpers.h"
#include "core/shared_state.h"
#include "link/route_readings.h"
#include "platform/grid.h"

#include <algorithm>

namespace taviro {

namespace {

// Points from the sampling start on, 281 over the rate window and a third of it; before, the
// delay and then the lag time run, with the time since the end of the delay.
class KineticReadings : public TimedReadings {
public:
    KineticReadings() : TimedReadings(FUNC_KINETIC) {}

protected:
    // Read from the state on each call. The start comes from the stored sampling_start, so
    // set_run_times must have run for the current times, while the spacing is worked out here: a
    // rate time of 60 s gives 80 / 280, about 0.286 s between points.
    TimedRun run(SharedState& state) const override
    {
        KineticState& k = state.kinetic_state;
        const double spacing = (k.rate_time / 3.0 + k.rate_time) / 280.0;
        return {&k.tick_count, k.zero_done, k.sampling_start, spacing, k.point_index};
    }
    QString reading_text() const override { return QStringLiteral("reading..."); }
    void waiting(ReadingLink& link, const TimedRun&, double t) const override
    {
        // Zero at the end of the delay, the same origin as point_time_after_delay. With a delay of
        // 5 s, t = 3 shows -2.0sec under "delay..." and t = 7 shows 2.0sec under "lag time...".
        const double since_delay = t - link.state().kinetic_state.delay_time;
        link.panel(6, since_delay >= 0 ? QStringLiteral("lag time...") : QStringLiteral("delay..."));
        link.panel(1, format_number(since_delay, "###0.0sec"));
    }
};

const QString kWindow = QStringLiteral("frmKinetic");
const QString kDialog = QStringLiteral("dlgKinetic");

QWidget* owner(SharedState& state)
{
    // Without a main form the dialog is created with no parent.
    return state.main_form ? state.main_form->widget() : nullptr;
}

frmKinetic* kinetic_window(SharedState& state)
{
    // Null without a form registry or when the loaded object is not a frmKinetic, so callers must
    // test the result.
    return state.forms ? qobject_cast<frmKinetic*>(state.forms->ensure_loaded(kWindow)) : nullptr;
}

// The result window as the dialog reaches it, loaded when it is not.
class DialogWindowLink : public QObject, public KineticWindowProcs {
public:
    explicit DialogWindowLink(SharedState& state) : state_(state) {}
    // Goes through call_window by function code, so the dialog needs no pointer to the result
    // window.
    void clear_form() override { call_window(state_, FUNC_KINETIC, &ResultWindow::clear_form); }

private:
    SharedState& state_;
};

// A checked kinetics batch: the parameters, and for a data batch the trace and output cells.
class KineticLoad : public LoadedBatch {
public:
    // Holds its own copies of everything read, so the shared state stays untouched until
    // take_parameters and show_data are called.
    KineticLoad(const KineticState& loaded, const std::array<double, 281>& trace, int16_t points,
                std::vector<QStringList> outputs, bool with_data)
        : loaded_(loaded), trace_(trace), points_(points), outputs_(std::move(outputs)), with_data_(with_data)
    {
    }
    // Replaces the whole record, including trace and counts, with the copy made when the batch was
    // read. It therefore has to run before show_data, or it would overwrite the trace stored
    // there.
    void take_parameters(SharedState& state) override { state.kinetic_state = loaded_; }
    void show_data(SharedState& state, ResultWindow* w) override
    {
        // A batch of parameters only has no trace to show, so the current one is not overwritten
        // with zeros.
        if (!with_data_)
            return;
        KineticState& k = state.kinetic_state;
        k.org_data = trace_;
        k.trace_points = points_;
        // May be null; the trace, the row flags and the counts are still restored then, and only
        // the drawing is skipped.
        auto* window = w ? dynamic_cast<frmKinetic*>(w) : nullptr;
        int16_t r = 0;
        for (const QStringList& cells : outputs_) {
            state.valley_rows[size_t(r)].selected = true;
            if (window) {
                // Output r goes to grid row r + 1. Column 0 takes the row number and the four
                // cells follow in columns 1 to 4, so each entry of outputs_ needs at least four
                // cells.
                window->fgdValley->set_text(r + 1, 0, row_number_text(r + 1, true));
                for (int c = 0; c < 4; ++c)
                    window->fgdValley->set_text(r + 1, c + 1, cells[c]);
            }
            ++r;
        }
        // A sample cut short counts as the run it was, with no output row: it can be saved again.
        k.run_count = int16_t(std::max<int>(r, points_ > 0 && !trace_whole(k) ? 1 : 0));
        // Counts output rows only, so the limit checked by read_allowed takes account of the
        // loaded rows.
        k.sample_count = r;
        if (!window)
            return;
        for (int i = 0; i < points_; ++i)
            window->draw_data(i);
        // A sample cut short comes back as the stop left it: without sampled points and fit.
        if (trace_whole(k)) {
            // The sampling number is that of the loaded batch, as take_parameters has already put
            // it into the state.
            window->draw_cross(k.sampling_number);
            window->calculate();
            window->draw_linear_fit();
        }
        // Reached for whole and cut traces alike, so a stopped sample can be tracked too.
        window->set_track(true);
    }

private:
    KineticState loaded_;
    std::array<double, 281> trace_;
    int16_t points_;
    std::vector<QStringList> outputs_;
    bool with_data_;
};

class KineticBatches : public FunctionBatches {
public:
    ReportTexts report_texts(SharedState& state) const override
    {
        return dialog_report_texts(state, kDialog, state.kinetic_state.report_text);
    }
    void reload_parameter(SharedState& state) const override
    {
        // Does nothing when there is no form registry or the loaded object is not the dialog.
        if (auto* d = state.forms ? qobject_cast<dlgKinetic*>(state.forms->ensure_loaded(kDialog)) : nullptr)
            d->reload_parameter();
    }
    QStringList parameter_rows(SharedState& state) const override
    {
        // Uses report_texts rather than the stored record directly, so the rows carry the same
        // texts that function returns.
        return kinetic_parameter_rows(state.kinetic_state, report_texts(state));
    }
    std::vector<BatchRow> data_rows(SharedState& state) const override
    {
        return kinetic_trace_rows(state.kinetic_state);
    }
    std::vector<BatchRow> value_rows(SharedState& state) const override
    {
        // Asks for the window with loaded() instead of ensure_loaded(); when that gives null the
        // output rows are built without a table.
        auto* window = state.forms ? qobject_cast<frmKinetic*>(state.forms->loaded(kWindow)) : nullptr;
        return kinetic_output_rows(state.kinetic_state, window ? &window->fgdValley->table() : nullptr);
    }
    bool has_value_rows() const override { return true; }
    std::unique_ptr<LoadedBatch> read(SharedState& state, const QStringList& parameters,
                                      const std::vector<StoredRow>* data) const override
    {
        // Passes no output values, so a data batch read this way is checked against an empty list.
        return read_with_values(state, parameters, data, {});
    }
    std::unique_ptr<LoadedBatch> read_with_values(SharedState& state, const QStringList& parameters,
                                                  const std::vector<StoredRow>* data,
                                                  const QStringList& values) const override
    {
        // Parsing works on a copy of the current record: a field the parser does not set keeps its
        // current value, and a failed read changes nothing in the state.
        KineticState loaded = state.kinetic_state;
        if (!read_kinetic_parameters(parameters, &loaded))
            return nullptr;
        std::array<double, 281> trace{};
        int16_t points = 0;
        std::vector<QStringList> outputs;
        // Null data means a batch of parameters only and skips both checks. With data, the outputs
        // are parsed only after the trace was accepted, and a failure of either rejects the whole
        // batch.
        if (data && (!read_kinetic_trace(*data, &trace, &points) || !read_kinetic_outputs(values, &outputs)))
            return nullptr;
        // Whether data was given is passed on separately, because an all-zero trace with 0 points
        // looks the same in both cases.
        return std::make_unique<KineticLoad>(loaded, trace, points, std::move(outputs), data != nullptr);
    }
};

FunctionModule make_module()
{
    FunctionModule m;
    m.code = FUNC_KINETIC;
    m.function_name = QStringLiteral("KINETIC");
    m.reading_route = ROUTE_KINETIC;
    m.window = QStringLiteral("frmKinetic");
    m.chart_frame = draw_kinetic_frame;
    m.menu = MenuEntry{QStringLiteral("mnuFuncKinetic"), QStringLiteral("Kinetic"), 40};
    m.dialog = QStringLiteral("dlgKinetic");
    // Hands out the flag's address, so the caller can clear it as well as read it.
    m.skip_flag = [](SharedState& state) { return &state.kinetic_state.skip_dialog_once; };
    // The factories below capture state by reference and run later, so the shared state must
    // outlive them.
    m.register_windows = [](SharedState& state, Forms& forms) {
        forms.register_window(kWindow, [&state]() {
            auto* window = new frmKinetic(state);
            window->report_texts = [&state]() {
                return dialog_report_texts(state, kDialog, state.kinetic_state.report_text);
            };
            return CreatedWindow{window, window};
        }, FUNC_KINETIC, UnloadPlace{150});
        forms.register_window(kDialog, [&state]() {
            auto* link = new DialogWindowLink(state);
            auto* dialog = new dlgKinetic(state, link, owner(state));
            // Makes the dialog the link's owner, so the link is deleted along with the dialog that
            // uses it.
            link->setParent(dialog);
            return CreatedWindow{dialog, nullptr};
        }, 0, UnloadPlace{340});
    };
    m.after_show = [](QWidget* window) {
        if (auto* w = qobject_cast<frmKinetic*>(window))
            w->set_form_visible(true);
    };
    // Assigned before the insert further down; assigning afterwards would throw away the Read,
    // Stop and Original entries.
    m.actions = zero_and_auto_actions(FUNC_KINETIC, ROUTE_KINETIC);
    // The output table holds 100 samples: a Read on a full one asks first, before "Preparing...";
    // OK starts again from sample 1.
    m.read_allowed = [](SharedState& state) {
        if (state.kinetic_state.sample_count < kKineticOutputRowsMax)
            return true;
        // A refusal returns before clear_form, so the full table and its data stay as they are.
        if (!ask_restart_from_one())
            return false;
        call_window(state, FUNC_KINETIC, &ResultWindow::clear_form);
        return true;
    };
    m.actions.insert({
        {ToolbarAction::Read, [](SharedState& state) { call_window(state, FUNC_KINETIC, &ResultWindow::read); }},
        // Replies go back to the main window and the toolbar is offered again at once.
        {ToolbarAction::Stop, [](SharedState& state) {
             state.reply_route = ROUTE_MAIN;
             if (state.main_form)
                 state.main_form->toolbar_enable_end_of_run();
         }},
        {ToolbarAction::Original, [](SharedState& state) {
             if (frmKinetic* window = kinetic_window(state)) {
                 window->init();
                 window->zoom_data();
                 // Set last, so the flag ends up false whatever the two calls before it leave
                 // there.
                 state.kinetic_state.zoomed = false;
             }
         }},
    });
    // Static because the module keeps only a pointer to it, which must stay valid after
    // make_module returns; the same holds for the batches object.
    static const KineticReadings readings;
    m.readings = &readings;
    m.read_without_light =
        one_wavelength_without_light([](const SharedState& state) { return state.kinetic_state.wavelength_text; });
    m.zoom_axes = kinetic_zoom_axes;
    m.end_of_run = end_of_run_row({4, 9, 10, 11, 12, 13});
    static const KineticBatches batches;
    m.batches = &batches;
    // Tests run_count and not sample_count, so a sample cut short, which has no output row, still
    // counts as data.
    m.data_empty = [](SharedState& state) { return state.kinetic_state.run_count == 0; };
    return m;
}

}  // namespace

const FunctionModule& kinetic_module()
{
    // Built on the first call; later calls return the same object, so references to it stay valid
    // until the program ends.
    static const FunctionModule module = make_module();
    return module;
}

}  // namespace taviro

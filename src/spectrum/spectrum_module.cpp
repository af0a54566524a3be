// The spectrum function's registration: windows and tool windows, toolbar actions, readings,
// batches.
#include "spectrum/spectrum_module.h"

#include "spectrum/dlgSpectrum.h"
#include "spectrum/frmAdvance.h"
#include "spectrum/frmDerv.h"
#include "spectrum/frmPopup.h"
#include "spectrum/frmSpectrum.h"
#include "spectrum/logging.h"
#include "spectrum/scan_calc.h"
#include "spectrum/spectrum_batch.h"
#include "spectrum/spectrum_chart.h"
#include "spectrum/spectrum_frame.h"

#include "chart/chart_picture.h"
#include "chart/frmColor.h"
#include "core/batch_values.h"
#include "core/chart_frame.h"
#include "core/codes.h"
#include "core/function_batches.h"
#include "core/function_module.h"
#include "core/shared_state.h"
#include "link/route_readings.h"
#include "platform/canvas_surface.h"
#include "platform/modal.h"

#include <QLineEdit>

namespace taviro {

namespace {

// Builds the one FunctionModule that ties the spectrum function to the program: how its windows
// are created, what the toolbar buttons do, where readings go and how batches are written and
// loaded. The callbacks take the shared state and reach the window either as frmSpectrum through
// the forms or as a ResultWindow. The module, its readings and its batches are function-local
// statics, so the pointers stored in the module stay valid after it is built.
const QString kWindow = QStringLiteral("frmSpectrum");
const QString kDialog = QStringLiteral("dlgSpectrum");

// Null without forms or when the loaded form is not a dlgSpectrum, so callers test the result
// before using it.
dlgSpectrum* dialog(SharedState& state)
{
    return state.forms ? qobject_cast<dlgSpectrum*>(state.forms->ensure_loaded(kDialog)) : nullptr;
}

frmSpectrum* spectrum_window(SharedState& state)
{
    return state.forms ? qobject_cast<frmSpectrum*>(state.forms->ensure_loaded(kWindow)) : nullptr;
}

QWidget* owner(SharedState& state)
{
    return state.main_form ? state.main_form->widget() : nullptr;
}

// A modal tool window over the spectrum window (smoothing, derivative, curve arithmetic).
template <typename Tool>
void run_tool(SharedState& state)
{
    // The tool is a local object and is destroyed as soon as run_modal returns.
    if (frmSpectrum* window = spectrum_window(state)) {
        Tool tool(state, *window, owner(state));
        run_modal(&tool);
    }
}

// Takes the header texts from the dialog's edit fields as they stand, stored or not. The texts in
// the state serve only when there is no dialog, and a missing field counts as an empty text.
ReportTexts dialog_report_texts(SharedState& state)
{
    dlgSpectrum* d = dialog(state);
    if (!d)
        return state.spectrum_state.report_text;
    ReportTexts texts;
    for (int i = 0; i < 4; ++i)
        texts[i] = d->txtReport[i] ? d->txtReport[i]->text() : QString();
    return texts;
}

// Readings on the spectrum's route only count; a scan's start names the scan, and its points and
// end go to the window when it is loaded. The scans run to 1110 nm, so every wavelength shows.
class SpectrumReadings : public RouteReadings {
public:
    void on_reading(ReadingLink&, int32_t) const override {}
    void on_measure_start(ReadingLink& link) const override
    {
        const SharedState& state = link.state();
        // With the reply route at ROUTE_MAIN the panel keeps its text.
        if (state.reply_route != ROUTE_MAIN)
            link.panel(6, state.spectrum_state.sample_scan ? QStringLiteral("Sample scanning...")
                                                           : QStringLiteral("Baseline scanning..."));
    }
    bool on_baseline_point(ReadingLink& link, int32_t value) const override
    {
        if (ResultWindow* w = link.loaded_window(FUNC_SPECTRUM))
            w->show_base_line(value);
        // True also when no window is loaded and the value was shown nowhere.
        return true;
    }
    void on_sample_point(ReadingLink& link, int32_t value) const override
    {
        if (ResultWindow* w = link.loaded_window(FUNC_SPECTRUM))
            w->show_data(value);
    }
    void on_scan_complete(ReadingLink& link) const override
    {
        if (ResultWindow* w = link.loaded_window(FUNC_SPECTRUM))
            w->scan_completed();
    }
    bool shows_every_wavelength() const override { return true; }
};

// Holds a batch that has already been parsed until it is applied. take_parameters has to run
// before show_data: it replaces the whole SpectrumState and would otherwise overwrite the curve
// count, active curve and curve states that show_data sets.
class SpectrumLoad : public LoadedBatch {
public:
    SpectrumLoad(const SpectrumState& loaded, std::vector<CurveRow> curves)
        : loaded_(loaded), curves_(std::move(curves))
    {
    }
    void take_parameters(SharedState& state) override { state.spectrum_state = loaded_; }
    void show_data(SharedState& state, ResultWindow* w) override
    {
        SpectrumState& s = state.spectrum_state;
        for (const CurveRow& c : curves_) {
            // Columns count from the grid's first wavelength, so kGridFirstNm itself lands in
            // column 0.
            const int16_t column = int16_t(c.wavelength - kGridFirstNm);
            state.spectra[c.data_set][column] = c.value;
            if (w)
                w->load_org_data(c.data_set, column, c.value);
        }
        // The last stored curve becomes the active one, all others visible.
        const int16_t count = curves_.empty() ? 0 : curves_.back().data_set;
        // The count is the data_set of the last row, so the rows must end with the highest set. If
        // they end with set 3, the count is 3, active_curve is 2, curves 1 and 2 get state 1 and
        // curve 3 gets state 2. Without rows the count is 0 and active_curve is -1, which means no
        // active curve.
        s.curve_count = count;
        s.active_curve = int16_t(count - 1);
        for (int c = 1; c < count; ++c)
            s.curve_state[c] = 1;
        if (count > 0)
            s.curve_state[count] = 2;
        // The window follows last, when the grid, the count and the curve states are all in place.
        if (w) {
            w->init();
            w->zoom_cursor();
            w->zoom_data();
            w->set_track(true);
        }
    }

private:
    SpectrumState loaded_;
    std::vector<CurveRow> curves_;
};

class SpectrumBatches : public FunctionBatches {
public:
    ReportTexts report_texts(SharedState& state) const override { return dialog_report_texts(state); }
    void reload_parameter(SharedState& state) const override
    {
        if (dlgSpectrum* d = dialog(state))
            d->reload_parameter();
    }
    QStringList parameter_rows(SharedState& state) const override
    {
        return spectrum_parameter_rows(state.spectrum_state, report_texts(state));
    }
    // Keeps the order of spectrum_curve_rows. That order matters when the batch is loaded again,
    // because the load takes its curve count from the last row.
    std::vector<BatchRow> data_rows(SharedState& state) const override
    {
        const std::vector<CurveRow> curves = spectrum_curve_rows(state);
        std::vector<BatchRow> rows;
        rows.reserve(curves.size());
        for (const CurveRow& c : curves)
            rows.push_back({int(c.wavelength), double_text(c.value), int(c.data_set)});
        return rows;
    }
    // Parses into local copies, so a batch that fails changes nothing in the state. One unreadable
    // parameter set or curve row refuses the whole batch with null. A null data pointer gives a
    // load with parameters but no curves.
    std::unique_ptr<LoadedBatch> read(SharedState& state, const QStringList& parameters,
                                      const std::vector<StoredRow>* data) const override
    {
        // Starting from the present state lets fields that the parameters do not set keep their
        // values.
        SpectrumState loaded = state.spectrum_state;
        if (!read_spectrum_parameters(parameters, &loaded))
            return nullptr;
        std::vector<CurveRow> curves;
        if (data) {
            curves.resize(data->size());
            for (std::size_t i = 0; i < data->size(); ++i) {
                const StoredRow& row = (*data)[i];
                if (!read_curve_row(row.value, row.data_set, row.seq, &curves[i]))
                    return nullptr;
            }
        }
        return std::make_unique<SpectrumLoad>(loaded, std::move(curves));
    }
};

// A new read without overlay starts on an empty chart.
void start_on_empty_chart(SharedState& state)
{
    SpectrumState& s = state.spectrum_state;
    // With overlay on, the earlier curves and their count stay, and the new scan joins them on the
    // chart.
    if (s.overlay_screen != 0)
        return;
    // Reset ahead of the drawing, so the count is 0 even if the chart cannot be cleared.
    s.curve_count = 0;
    // A failure to clear the chart is logged and goes no further, so the read that called this
    // still starts.
    try {
        if (frmSpectrum* window = spectrum_window(state)) {
            draw_chart_frame(state, window->picSpectrum->canvas(), window);
            window->picSpectrum->update();
        }
    } catch (...) {
        log_caught(lcSpectrum(), QStringLiteral("Clearing the chart"));
    }
}

FunctionModule make_module()
{
    FunctionModule m;
    m.code = FUNC_SPECTRUM;
    m.function_name = QStringLiteral("SPECTRUM");
    m.reading_route = ROUTE_SPECTRUM;
    m.window = kWindow;
    m.chart_frame = draw_spectrum_frame;
    m.menu = MenuEntry{QStringLiteral("mnuFuncSpectrum"), QStringLiteral("Spectrum"), 20};
    m.dialog = kDialog;
    // Gives out the address of the flag inside the shared state, so a caller can change it as well
    // as read it.
    m.skip_flag = [](SharedState& state) { return &state.spectrum_state.skip_dialog_once; };
    m.register_windows = [](SharedState& state, Forms& forms) {
        // The window is built when the forms call this function, not at registration. The lambda
        // keeps a reference to the state, which must therefore outlive the forms.
        forms.register_window(kWindow, [&state]() {
            auto* window = new frmSpectrum(state);
            // A callback rather than a copy, so the window sees the dialog's texts as they are at
            // each call.
            window->report_texts = [&state]() { return dialog_report_texts(state); };
            return CreatedWindow{window, window};
        }, FUNC_SPECTRUM, UnloadPlace{120});
        forms.register_window(kDialog, [&state]() { return CreatedWindow{new dlgSpectrum(state, owner(state)), nullptr}; },
                              0, UnloadPlace{320});
    };
    m.after_show = [](QWidget* window) {
        if (auto* w = qobject_cast<frmSpectrum*>(window))
            w->set_form_visible(true);
    };
    m.actions = {
        {ToolbarAction::Zero, [](SharedState& state) {
             // The route is set before the read starts, so that on_measure_start already finds it
             // and names the scan in the panel.
             state.reply_route = ROUTE_SPECTRUM;
             call_window(state, FUNC_SPECTRUM, &ResultWindow::read_base_line);
         }},
        {ToolbarAction::Read, [](SharedState& state) {
             // Without overlay the first curve's row is zeroed and the chart emptied, both before
             // the window starts to read. Row 0, the baseline, is kept because the new scan is a
             // sample.
             if (state.spectrum_state.overlay_screen == 0)
                 state.spectra[1].fill(0.0);
             start_on_empty_chart(state);
             call_window(state, FUNC_SPECTRUM, &ResultWindow::read);
         }},
        {ToolbarAction::Stop, [](SharedState& state) {
             if (state.main_form)
                 state.main_form->toolbar_enable_end_of_run();
         }},
        {ToolbarAction::Auto, [](SharedState& state) {
             call_window(state, FUNC_SPECTRUM, &ResultWindow::zoom_auto);
             call_window(state, FUNC_SPECTRUM, &ResultWindow::zoom_data);
         }},
        {ToolbarAction::Peak, [](SharedState& state) {
             call_window(state, FUNC_SPECTRUM, &ResultWindow::search_peak);
             call_window(state, FUNC_SPECTRUM, &ResultWindow::search_valley);
         }},
        {ToolbarAction::Original, [](SharedState& state) {
             if (frmSpectrum* window = spectrum_window(state)) {
                 window->init();
                 window->zoom_cursor();
                 window->copy_org_data();
                 window->zoom_data();
             }
         }},
        {ToolbarAction::Smooth, [](SharedState& state) { run_tool<frmPopup>(state); }},
        {ToolbarAction::Derivative, [](SharedState& state) { run_tool<frmDerv>(state); }},
        {ToolbarAction::ScanAdd, [](SharedState& state) { run_tool<frmAdvance>(state); }},
        {ToolbarAction::Color, [](SharedState& state) {
             // The curve visibilities are worked out as the window opens, and the colour window is
             // a local object like the other tools.
             frmColor color(state, spectrum_curve_visibility(state), owner(state));
             run_modal(&color);
         }},
    };
    static const SpectrumReadings readings;
    m.readings = &readings;
    // Only the points the scan reads count: a baseline dark elsewhere refuses nothing.
    m.read_without_light = [](const SharedState& state) {
        // A value in the returned optional means that the baseline lacks light somewhere in the
        // scan's span.
        return baseline_without_light(state, scan_span(state.spectrum_state)).has_value();
    };
    m.zoom_axes = spectrum_zoom_axes;
    m.end_of_run = end_of_run_row({4});
    static const SpectrumBatches batches;
    m.batches = &batches;
    // Goes by the curve count and not by the grid, so the chart counts as empty right after
    // start_on_empty_chart although old rows may still hold values.
    m.data_empty = [](SharedState& state) { return state.spectrum_state.curve_count == 0; };
    return m;
}

}  // namespace

// Built at the first call, and later calls return the same object.
const FunctionModule& spectrum_module()
{
    static const FunctionModule module = make_module();
    return module;
}

}  // namespace taviro

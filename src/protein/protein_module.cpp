// The protein assays' registration: toolbar actions (Setup from the record), readings, the empty rule.
#include "protein/protein_module.h"

#include "protein/dlgProtein.h"
#include "protein/frmProtein.h"
#include "protein/protein_batch.h"
#include "protein/protein_frame.h"
#include "protein/protein_readings.h"

#include "quant/quant_calc.h"

#include "core/codes.h"
#include "core/function_batches.h"
#include "core/function_module.h"
#include "core/function_steps.h"
#include "core/shared_state.h"
#include "link/route_readings.h"
#include "platform/prompts.h"
#include "platform/grid.h"
#include "platform/text_table_model.h"

#include <QLineEdit>

namespace taviro {

namespace {

// Builds the one FunctionModule through which the program runs the protein assays: windows,
// toolbar actions, the rule for allowing a reading, and batch storage. Its callbacks keep no
// measurements of their own; they work on protein_state in the shared state and on the forms found
// by the two keys below. Setup refreshes the dialog and runs it, while Zero and Read go to the
// result window. A stored batch passes through ProteinBatches::read, which returns a ProteinLoad
// that replaces the record and fills the grids in separate calls.
const QString kWindow = QStringLiteral("frmProtein");
const QString kDialog = QStringLiteral("dlgProtein");

// Goes through ensure_loaded, so asking for the window may create it. The cast gives null when the
// form under the key is of another class.
frmProtein* protein_window(Forms& forms)
{
    return dynamic_cast<frmProtein*>(forms.ensure_loaded(kWindow));
}

// Null means there is no protein window to work with; data_rows answers that with no rows.
frmProtein* loaded_window(SharedState& state)
{
    return dynamic_cast<frmProtein*>(function_window(state, FUNC_PROTEIN));
}

// Holds what read() prepared until the caller applies it. grids_ is empty for a batch read without
// data rows, and show_data then leaves the window's grids as they are.
class ProteinLoad : public LoadedBatch {
public:
    ProteinLoad(ProteinParameters loaded, std::optional<ProteinGridRows> grids)
        : loaded_(std::move(loaded)), grids_(std::move(grids))
    {
    }
    // The loaded copy is the state read() saw with the batch's fields laid over it, and nothing
    // runs between read() and this call.
    void take_parameters(SharedState& state) override { state.protein_state = loaded_.fields; }
    void show_data(SharedState& state, ResultWindow* window) override
    {
        auto* w = dynamic_cast<frmProtein*>(window);
        if (w && grids_)
            w->load_data(grids_->standards, grids_->samples);
    }

private:
    ProteinParameters loaded_;
    std::optional<ProteinGridRows> grids_;
};

class ProteinBatches : public FunctionBatches {
public:
    // The dialog's texts when it is loaded; else the stored ones, which its load would show.
    ReportTexts report_texts(SharedState& state) const override
    {
        auto* d = state.forms ? qobject_cast<dlgProtein*>(state.forms->loaded(kDialog)) : nullptr;
        if (!d)
            return state.protein_state.report_text;
        ReportTexts texts;
        for (std::size_t i = 0; i < 4; ++i)
            texts[i] = d->txtReport[i]->text();
        return texts;
    }
    void reload_parameter(SharedState& state) const override
    {
        if (auto* d = state.forms ? qobject_cast<dlgProtein*>(state.forms->ensure_loaded(kDialog)) : nullptr)
            d->reload_parameter();
    }
    // The last argument tells the two kinds of parameter rows apart: false here, true for the rows
    // stored beside data. read() passes data != nullptr for the same choice, so the three have to
    // stay in step.
    QStringList parameter_rows(SharedState& state) const override
    {
        return protein_parameter_rows(state.protein_state, report_texts(state), false);
    }
    QStringList data_parameter_rows(SharedState& state) const override
    {
        return protein_parameter_rows(state.protein_state, report_texts(state), true);
    }
    std::vector<BatchRow> data_rows(SharedState& state) const override
    {
        std::vector<BatchRow> rows;
        frmProtein* w = loaded_window(state);
        if (!w)
            return rows;
        // Standards and samples come back as one list, numbered from 1 across both. read() passes
        // the stored values on in the order it receives them, so the grids depend on that order
        // being kept.
        const QStringList texts =
            protein_data_rows(state.protein_state, w->fgdData->table(), w->fgdSample->table());
        for (int k = 0; k < texts.size(); ++k)
            rows.push_back({k + 1, texts[k], QVariant()});
        return rows;
    }
    std::unique_ptr<LoadedBatch> read(SharedState& state, const QStringList& parameters,
                                      const std::vector<StoredRow>* data) const override
    {
        // Everything is read and checked before anything changes.
        auto loaded = read_protein_parameters(parameters, data != nullptr, state.protein_state);
        if (!loaded)
            return nullptr;
        std::optional<ProteinGridRows> grids;
        if (data) {
            QStringList texts;
            for (const StoredRow& row : *data)
                texts << row.value;
            // The rows are interpreted with the batch's own parameters, because the shared record
            // is not replaced until take_parameters runs. This must also come before loaded is
            // moved from below.
            grids = protein_grid_rows(*loaded, texts);
            if (!grids)
                return nullptr;
        }
        return std::make_unique<ProteinLoad>(std::move(*loaded), std::move(grids));
    }
};

FunctionModule make_module()
{
    FunctionModule m;
    m.code = FUNC_PROTEIN;
    m.function_name = QStringLiteral("PROTEIN");
    m.reading_route = ROUTE_PROTEIN;
    m.window = kWindow;
    m.chart_frame = draw_protein_frame;
    m.menu = MenuEntry{QStringLiteral("mnuFuncProtein"), QStringLiteral("Protein analysis"), 60};
    m.dialog = kDialog;
    // Hands out the address of the flag inside the record, so the caller can change it as well as
    // test it.
    m.skip_flag = [](SharedState& state) { return &state.protein_state.skip_dialog_once; };
    // The factories run later and hold references to the state and the form registry, so both must
    // outlive the registration.
    m.register_windows = [](SharedState& state, Forms& forms) {
        forms.register_window(kWindow, [&state, &forms]() {
            auto* window = new frmProtein(state);
            // This one loads the dialog on demand, while loaded_dialog below looks up the one
            // already there. With a null dialog the report code falls back on the stored texts.
            window->parameter_dialog = [&forms]() { return qobject_cast<dlgProtein*>(forms.ensure_loaded(kDialog)); };
            window->loaded_dialog = [&forms]() { return qobject_cast<dlgProtein*>(forms.loaded(kDialog)); };
            return CreatedWindow{window, window};
        }, FUNC_PROTEIN, UnloadPlace{170});
        forms.register_window(kDialog, [&state, &forms]() {
            // The dialog gets a function instead of a window pointer, so the window is looked up,
            // and loaded if need be, at the time of use.
            auto* dialog = new dlgProtein(state, [&forms]() -> ProteinResultWindow* { return protein_window(forms); },
                                          state.main_form ? state.main_form->widget() : nullptr);
            return CreatedWindow{dialog, nullptr};
        }, 0, UnloadPlace{350});
    };
    m.after_show = [](QWidget* window) {
        if (auto* w = qobject_cast<frmProtein*>(window))
            w->set_form_visible(true);
    };
    m.actions = {
        {ToolbarAction::Setup, [](SharedState& state) {
             // Each opening shows the record as it stands, the result window on its first tab.
             if (auto* d = state.forms ? qobject_cast<dlgProtein*>(state.forms->ensure_loaded(kDialog)) : nullptr)
                 d->reload_parameter();
             if (state.main_form)
                 state.main_form->run_dialog(kDialog);
         }},
        {ToolbarAction::Zero, [](SharedState& state) {
             // The route is set first, so that it is in place when the window's zero() runs.
             state.reply_route = ROUTE_PROTEIN;
             call_window(state, FUNC_PROTEIN, &ResultWindow::zero);
         }},
        {ToolbarAction::Read, [](SharedState& state) {
             call_window(state, FUNC_PROTEIN, state.protein_state.reading_standards ? &ResultWindow::read_standard
                                                                                    : &ResultWindow::read_sample);
         }},
    };
    // Samples are read only against a curve fitted to this run's standards, and while the table
    // has room for one more.
    m.read_allowed = [](SharedState& state) {
        const ProteinState& p = state.protein_state;
        // The curve is checked before the room in the table, so a refusal for want of a curve
        // shows no message from here. Standards skip the room test because they go into another
        // table.
        if (!curve_for_samples(p.reading_standards, p.curve_valid))
            return false;
        if (!p.reading_standards && sample_table_full(p)) {
            prompts().message("The sample table is full!", "Warning", PromptIcon::Critical);
            return false;
        }
        return true;
    };
    // The module keeps a bare pointer to this object, and to the batches object below, so both are
    // static and outlive this call.
    static const ZeroThenMeanReadings readings(FUNC_PROTEIN,
                                               [](const SharedState& state) { return state.protein_state.zero_done; });
    m.readings = &readings;
    m.read_without_light =
        one_wavelength_without_light([](const SharedState& state) { return state.protein_state.wavelength_text; });
    m.end_of_run = end_of_run_row({4, 6, 7, 8, 9, 10, 11, 12, 13});
    static const ProteinBatches batches;
    m.batches = &batches;
    // Empty until the first standard's first reading: clear_form always fills the "Conc." cells.
    m.data_empty = [](SharedState& state) {
        // Row 1, column 2 is where record_standard_reading puts the first absorbance of a run. A
        // missing window or table counts as empty too.
        ResultWindow* w = function_window(state, FUNC_PROTEIN);
        const TextTableModel* table = w ? w->result_table() : nullptr;
        return !table || table->text(1, 2).isEmpty();
    };
    return m;
}

}  // namespace

const FunctionModule& protein_module()
{
    // Built on the first call and then shared, so the returned reference stays good for later
    // callers.
    static const FunctionModule module = make_module();
    return module;
}

}  // namespace taviro

// The photometry function's registration: windows, toolbar actions, readings, batches.
#include "photometry/photometry_module.h"

#include "photometry/dlgPhotometry.h"
#include "photometry/frmPhotometry.h"
#include "photometry/photometry_batch.h"

#include "core/codes.h"
#include "core/function_batches.h"
#include "core/function_module.h"
#include "core/reading_conversion.h"
#include "core/shared_state.h"
#include "link/route_readings.h"
#include "platform/text_table_model.h"

#include <QLineEdit>

namespace taviro {

namespace {

// Registers photometry with the rest of the program: make_module fills one FunctionModule with
// window and dialog factories, toolbar actions, checks before a run, the reading handler and the
// batch handler. The callbacks work on SharedState, where photometry_state holds the parameters
// and reading_flags describes the readings. The Zero and Read actions set zeroing, and
// PhotometryReadings looks at it once the dark values are done. PhotometryBatches turns parameters
// and table cells into rows for storing, and turns stored rows into a PhotometryLoad that is
// applied in two steps.
const QString kWindow = QStringLiteral("frmPhotometry");
const QString kDialog = QStringLiteral("dlgPhotometry");

// Null without a forms registry or when the loaded form is no dlgPhotometry, so callers check the
// result.
dlgPhotometry* dialog(SharedState& state)
{
    return state.forms ? qobject_cast<dlgPhotometry*>(state.forms->ensure_loaded(kDialog)) : nullptr;
}

TextTableModel* result_table(SharedState& state)
{
    ResultWindow* w = function_window(state, FUNC_PHOTOMETRY);
    return w ? w->result_table() : nullptr;
}

// Readings become a value ten at a time; the zero's dark values are followed by its reading.
class PhotometryReadings : public MeanReadings {
public:
    PhotometryReadings() : MeanReadings(FUNC_PHOTOMETRY) {}
    // After the dark values of a Zero this starts the reading that completes it. read() is called
    // on the window itself: the Read action would set zeroing to false first, and the run would no
    // longer count as a zero.
    void on_dark_done(ReadingLink& link) const override
    {
        if (!link.state().photometry_state.zeroing)
            return;
        if (ResultWindow* w = link.window(FUNC_PHOTOMETRY))
            w->read();
    }
    void on_measure_start(ReadingLink& link) const override { link.panel(6, QStringLiteral("Reading...")); }
};

// Keeps a parsed batch until it is applied. take_parameters must come before show_data, which lays
// out the table from the parameters then in the state and writes reading_count there.
class PhotometryLoad : public LoadedBatch {
public:
    PhotometryLoad(const PhotometryState& loaded, QStringList readings)
        : loaded_(loaded), readings_(std::move(readings))
    {
    }
    void take_parameters(SharedState& state) override { state.photometry_state = loaded_; }
    void show_data(SharedState& state, ResultWindow* window) override
    {
        // A batch without readings leaves table and flags as they are.
        if (readings_.isEmpty())
            return;
        PhotometryState& p = state.photometry_state;
        const PhotometryTable table = photometry_table(p, readings_);
        // The cast relies on read() having refused more than kPhotometryMaxReadings values; the
        // same limit bounds the flags written below.
        p.reading_count = int16_t(readings_.size());
        for (int k = 0; k < readings_.size(); ++k)
            state.reading_flags[k] = ReadingFlag{true, false};
        // Without a window the count and flags above are still stored; only the cells are left
        // out.
        if (TextTableModel* t = window ? window->result_table() : nullptr) {
            t->set_rows(table.grid_rows);
            // Row 0 of the grid is the header, so table row 0 goes to grid row 1. Columns are not
            // shifted, since column 0 is the row label.
            for (int r = 0; r < int(table.rows.size()); ++r)
                for (int c = 0; c < table.rows[r].size(); ++c)
                    t->set_text(r + 1, c, table.rows[r][c]);
        }
    }

private:
    PhotometryState loaded_;
    QStringList readings_;
};

class PhotometryBatches : public FunctionBatches {
public:
    // Texts in the dialog's boxes win over the stored ones, so edits not yet stored go into the
    // batch. The record's texts serve only when there is no dialog.
    ReportTexts report_texts(SharedState& state) const override
    {
        dlgPhotometry* d = dialog(state);
        if (!d)
            return state.photometry_state.report_text;
        ReportTexts texts;
        for (int i = 0; i < 4; ++i)
            texts[i] = d->txtReport[i] ? d->txtReport[i]->text() : QString();
        return texts;
    }
    void reload_parameter(SharedState& state) const override
    {
        if (dlgPhotometry* d = dialog(state))
            d->reload_parameter();
    }
    QStringList parameter_rows(SharedState& state) const override
    {
        return photometry_parameter_rows(state.photometry_state, report_texts(state));
    }
    // The values are the texts of the result table, fetched cell by cell through the callback, so
    // a batch holds what the table shows. Without a table each fetched text is empty. Rows are
    // numbered from 1.
    std::vector<BatchRow> data_rows(SharedState& state) const override
    {
        const TextTableModel* table = result_table(state);
        const QStringList readings = photometry_data_rows(state.photometry_state, [table](int row, int col) {
            return table ? table->text(row, col) : QString();
        });
        std::vector<BatchRow> rows;
        rows.reserve(readings.size());
        for (int k = 0; k < readings.size(); ++k)
            rows.push_back({k + 1, readings[k], QVariant()});
        return rows;
    }
    // Returns null to refuse a batch. A null `data` means parameters alone: the readings stay
    // empty and show_data then does nothing.
    std::unique_ptr<LoadedBatch> read(SharedState& state, const QStringList& parameters,
                                      const std::vector<StoredRow>* data) const override
    {
        // Everything is read and checked before anything changes.
        PhotometryState loaded = state.photometry_state;
        // Parsing works on the copy, so whatever the rows do not set keeps its current value.
        if (!read_photometry_parameters(parameters, &loaded))
            return nullptr;
        QStringList readings;
        if (data) {
            // Too many readings refuse the whole batch; none are cut off.
            if (data->size() > std::size_t(kPhotometryMaxReadings))
                return nullptr;
            for (const StoredRow& row : *data)
                readings << row.value;
        }
        return std::make_unique<PhotometryLoad>(loaded, readings);
    }
};

FunctionModule make_module()
{
    FunctionModule m;
    m.code = FUNC_PHOTOMETRY;
    m.function_name = QStringLiteral("PHOTOMETRY");
    m.reading_route = ROUTE_PHOTOMETRY;
    m.window = kWindow;
    m.menu = MenuEntry{QStringLiteral("mnuFuncPhotometry"), QStringLiteral("Photometry"), 10};
    m.dialog = kDialog;
    m.skip_flag = [](SharedState& state) { return &state.photometry_state.skip_dialog_once; };
    // The factories keep references to state and forms, so both must outlive the registered
    // windows.
    m.register_windows = [](SharedState& state, Forms& forms) {
        forms.register_window(kWindow, [&state, &forms]() {
            auto* window = new frmPhotometry(state);
            // The dialog is looked up at each call, not held, so the window can be created before
            // it.
            window->parameter_dialog = [&forms]() { return qobject_cast<dlgPhotometry*>(forms.ensure_loaded(kDialog)); };
            return CreatedWindow{window, window};
        }, FUNC_PHOTOMETRY, UnloadPlace{110});
        forms.register_window(kDialog, [&state]() {
            return CreatedWindow{new dlgPhotometry(state, state.main_form ? state.main_form->widget() : nullptr), nullptr};
        }, 0, UnloadPlace{310});
    };
    m.after_show = [](QWidget* window) {
        if (auto* w = qobject_cast<frmPhotometry*>(window))
            w->set_form_visible(true);
    };
    m.actions = {
        {ToolbarAction::Zero, [](SharedState& state) {
             // Set before zero() runs, because on_dark_done decides by this flag whether a reading
             // follows.
             state.photometry_state.zeroing = true;
             state.reply_route = ROUTE_PHOTOMETRY;
             call_window(state, FUNC_PHOTOMETRY, &ResultWindow::zero);
         }},
        {ToolbarAction::Read, [](SharedState& state) {
             // With the flag cleared, on_dark_done returns at once and starts no second reading.
             state.photometry_state.zeroing = false;
             call_window(state, FUNC_PHOTOMETRY, &ResultWindow::read);
         }},
        // Ends a run that waits out its cycle interval; the window gives the toolbar back.
        {ToolbarAction::Stop, [](SharedState& state) {
             call_window(state, FUNC_PHOTOMETRY, &ResultWindow::stop_now);
             if (state.main_form)
                 state.main_form->toolbar_enable_end_of_run();
         }},
    };
    // A full table refuses a Zero or a Read before panel 6 says "Preparing...".
    const auto room_for_a_row = [](SharedState& state) {
        if (!photometry_table_full(state.photometry_state))
            return true;
        tell_photometry_table_full();
        return false;
    };
    m.zero_allowed = room_for_a_row;
    m.read_allowed = room_for_a_row;
    // The module stores only the address, so the object is static; batches below is static for the
    // same reason.
    static const PhotometryReadings readings;
    m.readings = &readings;
    // A run reads every wavelength: one without light refuses the whole run.
    m.read_without_light = [](const SharedState& state) {
        // The count is also held against the array's size, so a large wavelength_count cannot
        // index past it. With no wavelengths the answer is false.
        const PhotometryState& p = state.photometry_state;
        for (int i = 0; i < p.wavelength_count && i < int(p.wavelength.size()); ++i)
            if (!reference_has_light_at(state, p.wavelength[i]))
                return true;
        return false;
    };
    m.end_of_run = end_of_run_row({4, 6, 7, 8, 9, 10, 11, 12, 13});
    static const PhotometryBatches batches;
    m.batches = &batches;
    // Empty while the table's first reading cell is.
    m.data_empty = [](SharedState& state) {
        // Cell (1, 1) is the first reading: row 0 is the header and column 0 the label. A missing
        // table counts as empty.
        const TextTableModel* table = result_table(state);
        return !table || table->text(1, 1).isEmpty();
    };
    return m;
}

}  // namespace

const FunctionModule& photometry_module()
{
    // Built at the first call and kept, so the returned reference stays valid and every caller
    // gets the same module.
    static const FunctionModule module = make_module();
    return module;
}

}  // namespace taviro

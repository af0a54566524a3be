// The fixed-interval time scan's batch rows, their checks and the window's rebuild from them.
#include "timescan/timescan2_batch.h"

#include "timescan/dlgTimescan.h"
#include "timescan/timescan_batch.h"
#include "timescan/timescan_calc.h"
#include "timescan/timescan_dialog_calc.h"

#include "core/batch_values.h"
#include "core/codes.h"
#include "core/forms.h"
#include "core/function_steps.h"
#include "core/shared_state.h"
#include "core/timescan_state.h"
#include "platform/text_table_model.h"

namespace taviro {

namespace {

// The 'P' rows of a data batch are the parameter rows without the stop time (row 3).
constexpr int kStopTimeRow = 2;
// The reader compares this count exactly: nine scan settings, the rows of append_report_rows and
// the print_track_data row must add up to 17. A row added to timescan2_parameter_rows needs both
// constants raised.
constexpr int kParameterRows = 17;
constexpr int kDataParameterRows = 16;

// Gives null when there is no forms registry, or when the loaded form is not a dlgTimescan, so
// callers test the result before use.
dlgTimescan* dialog(SharedState& state)
{
    return state.forms ? qobject_cast<dlgTimescan*>(state.forms->ensure_loaded(QStringLiteral("dlgTimescan")))
                       : nullptr;
}

// Holds a batch that has already passed its checks until the caller applies it. take_parameters
// must run before show_data, because show_data takes the sampling interval and measure mode from
// the shared state and not from loaded_.
class Timescan2Load : public LoadedBatch {
public:
    Timescan2Load(const Timescan2State& loaded, QStringList values)
        : loaded_(loaded), values_(std::move(values))
    {
    }
    // Replaces the whole state. Fields without a batch row fall back to what they held when
    // read_timescan2_batch made its copy.
    void take_parameters(SharedState& state) override { state.timescan2_state = loaded_; }
    void show_data(SharedState& state, ResultWindow* window) override
    {
        Timescan2State& r = state.timescan2_state;
        // The window holds one run, as after a read: a load replaces it, whatever was shown.
        r.curve_count = 1;
        r.active_curve = 0;
        r.curve_state[1] = 2;
        // Without a window the curve marks above are still set; just the table and the chart are
        // skipped.
        if (!window)
            return;
        // The table is filled before init is called, because init_interval_axes picks the page
        // from the number of table rows. One row more than the values leaves room for the header.
        if (TextTableModel* t = window->result_table()) {
            t->set_rows(1 + int(values_.size()));
            for (int k = 0; k < values_.size(); ++k) {
                // Just the "No." and "Time" texts of this row are used, so the value arguments are
                // plain zeros. The value cell gets the stored text itself, which keeps its digits
                // as they were saved.
                const QStringList row = interval_row_texts(k, r.sampling_interval, r.measure_mode, 0, 0);
                t->set_text(k + 1, 0, row[0]);
                t->set_text(k + 1, 1, row[1]);
                t->set_text(k + 1, 2, values_[k]);
            }
        }
        window->init();
        window->zoom_cursor();
        window->zoom_data();
        r.zoomed = false;
        window->set_track(true);
    }

private:
    Timescan2State loaded_;
    QStringList values_;
};

class Timescan2Batches : public FunctionBatches {
public:
    ReportTexts report_texts(SharedState& state) const override
    {
        return dialog_report_texts(state, QStringLiteral("dlgTimescan"), state.timescan2_state.report_text);
    }
    void reload_parameter(SharedState& state) const override
    {
        if (dlgTimescan* d = dialog(state))
            d->reload_parameter();
    }
    QStringList parameter_rows(SharedState& state) const override
    {
        return timescan2_parameter_rows(state.timescan2_state, report_texts(state));
    }
    QStringList data_parameter_rows(SharedState& state) const override
    {
        return timescan2_data_parameter_rows(state.timescan2_state, report_texts(state));
    }
    // A missing forms registry, window or table gives an empty list rather than an error.
    std::vector<BatchRow> data_rows(SharedState& state) const override
    {
        ResultWindow* w = state.forms ? state.forms->result_window(FUNC_TIMESCAN2, false) : nullptr;
        TextTableModel* t = w ? w->result_table() : nullptr;
        return t ? timescan2_data_rows(*t) : std::vector<BatchRow>{};
    }
    std::unique_ptr<LoadedBatch> read(SharedState& state, const QStringList& parameters,
                                      const std::vector<StoredRow>* data) const override
    {
        return read_timescan2_batch(state.timescan2_state, parameters, data);
    }
};

}  // namespace

// The order here is the stored format: read_timescan2_batch takes the rows back one after another
// in the same order. A row inserted, moved or dropped on one side must change on the other too,
// and one placed ahead of the stop time also shifts kStopTimeRow.
QStringList timescan2_parameter_rows(const Timescan2State& r, const ReportTexts& texts)
{
    QStringList rows = {r.wavelength_text,
                        double_text(r.sampling_interval),
                        double_text(r.stop_time),
                        double_text(r.delay_time),
                        integer_text(r.measure_mode),
                        double_text(r.low_value),
                        double_text(r.high_value),
                        integer_text(r.auto_zoom),
                        integer_text(r.overlay_screen)};
    append_report_rows(rows, texts, r);
    rows << integer_text(r.print_track_data);
    return rows;
}

QStringList timescan2_data_parameter_rows(const Timescan2State& r, const ReportTexts& texts)
{
    QStringList rows = timescan2_parameter_rows(r, texts);
    // Removal is by index, so the later rows move up by one: the delay time, fourth in a parameter
    // batch, is third in a data batch.
    rows.removeAt(kStopTimeRow);
    return rows;
}

std::vector<BatchRow> timescan2_data_rows(const TextTableModel& table)
{
    std::vector<BatchRow> rows;
    // The header row is not a reading, so 101 table rows give entries 1 to 100. A table without
    // any rows makes n -1: the loop does not run, and the reserve below needs its lower bound of 0
    // because a negative count would turn into a huge size_t.
    const int n = std::min(table.rows() - 1, kTimescan2MaxDataRows);
    rows.reserve(size_t(std::max(n, 0)));
    for (int j = 1; j <= n; ++j)
        rows.push_back({j, table.text(j, 2), QVariant()});
    return rows;
}

// The data pointer itself selects the kind of batch: null means a parameter batch, while an empty
// list is still a data batch and needs 16 rows. The checks run on a local copy, so a batch refused
// halfway leaves the live state as it was.
std::unique_ptr<LoadedBatch> read_timescan2_batch(const Timescan2State& current, const QStringList& parameters,
                                                  const std::vector<StoredRow>* data)
{
    const bool with_data = data != nullptr;
    if (parameters.size() != (with_data ? kDataParameterRows : kParameterRows))
        return nullptr;
    Timescan2State r = current;
    BatchReader in(parameters);
    r.wavelength_text = in.text();
    r.sampling_interval = in.number();
    // A data batch has no such row, so the stop time keeps the value of the current state. Reading
    // it anyway would shift each later field by one row.
    if (!with_data)
        r.stop_time = in.number();
    r.delay_time = in.number();
    r.measure_mode = in.integer(0, 1);
    r.low_value = in.number();
    r.high_value = in.number();
    r.auto_zoom = in.integer();
    r.overlay_screen = in.integer();
    // Must consume exactly the rows that append_report_rows wrote, or print_track_data would be
    // read from the wrong row.
    read_report_rows(in, r);
    r.print_track_data = in.integer();
    // A value the dialog would not keep would reach zero, read, the run's clock and the chart.
    if (!in.complete() || !timescan_box_accepts(kIntervalBox, r.sampling_interval, r.measure_mode) ||
        (!with_data && !timescan_box_accepts(kStopBox, r.stop_time, r.measure_mode)) ||
        !timescan_batch_values_ok(r.wavelength_text, r.delay_time, r.measure_mode, r.low_value, r.high_value))
        return nullptr;

    QStringList values;
    if (data) {
        if (data->size() > size_t(kTimescan2MaxDataRows))
            return nullptr;
        values.reserve(qsizetype(data->size()));
        // The number is parsed just to prove that the text is numeric; the text is what is kept.
        // One unreadable value refuses the whole batch, so a run is not loaded with gaps that
        // would shift the times of later readings.
        for (const StoredRow& row : *data) {
            double v = 0;
            if (!double_from_text(row.value, &v))
                return nullptr;
            values << row.value;
        }
    }
    return std::make_unique<Timescan2Load>(r, std::move(values));
}

const FunctionBatches& timescan2_batches()
{
    // Built at the first call and kept until the program ends, so the module can store its
    // address. The object has no fields; the state is passed in with each call.
    static const Timescan2Batches batches;
    return batches;
}

}  // namespace taviro

// Quantitation batch rows and their loading.
#include "quant/quant_batch.h"

#include "quant/curve_limits.h"
#include "quant/dlgQuant.h"
#include "quant/frmQuant.h"
#include "quant/standard_curve.h"
#include "quant/standards_entry.h"

#include "chart/value_limits.h"

#include "core/batch_values.h"
#include "core/codes.h"
#include "core/forms.h"
#include "core/format.h"
#include "core/function_batches.h"
#include "core/function_module.h"
#include "core/function_steps.h"
#include "core/reading_conversion.h"
#include "core/shared_state.h"
#include "platform/prompts.h"

#include <algorithm>
#include <memory>

namespace taviro {

namespace {

// Turns the quantitation record into ordered batch rows and reads such rows back. Both writers go
// through rows_of and both parameter readers through read_rows, so the two functions must list the
// same fields in the same order. A reader fills a copy of the record, checks it, and assigns it to
// the caller's record as its last step, which leaves a refused batch without effect. QuantBatches
// offers this to the batch code: read returns a QuantLoad holding the checked copy,
// take_parameters puts that copy into the shared state, and show_data then brings the samples to
// the record and the window.
const QString kDialog = QStringLiteral("dlgQuant");

// The rows both batches share up to the standards, the standards (n or n + 1 entries), and the
// rows after them.
QStringList rows_of(const QuantState& q, const ReportTexts& report, int entries)
{
    // Bounds the loops for a count out of range; with the origin entry the highest index reached
    // is 20. For three standards the parameter batch gets four entries per array and 26 rows, the
    // data batch three entries per array and 25 rows with its sample count.
    const int n = std::clamp<int>(q.standard_count, 0, kQuantMaxStandards);
    QStringList rows;
    rows << q.wavelength_text << double_text(q.low_value) << double_text(q.high_value) << q.unit
         << integer_text(q.standard_count) << integer_text(q.fit_type) << integer_text(q.standard_type);
    for (int i = 0; i < n + entries; ++i)
        rows << double_text(q.standard_conc[size_t(i)]);
    for (int i = 0; i < n + entries; ++i)
        rows << double_text(q.standard_abs[size_t(i)]);
    rows << double_text(q.ka) << double_text(q.kb) << double_text(q.kc);
    append_report_rows(rows, report, q);
    rows << integer_text(q.print_standard_data);
    return rows;
}

// Reads the shared rows; `extra` is 1 for the parameter batch's origin entry, 0 for a data
// batch, whose standards come back rounded to three decimals.
void read_rows(BatchReader& r, QuantState& q, int extra)
{
    // Rows carry no field names, so position alone decides where a value goes. A field added here
    // needs its place in rows_of too.
    q.wavelength_text = r.text();
    q.low_value = r.number();
    q.high_value = r.number();
    q.unit = r.text();
    // The count bounds the array loops below, so its range is checked as it is read.
    q.standard_count = r.integer(1, kQuantMaxStandards);
    // The dialog selects its option and fit tab by these.
    q.fit_type = r.integer(1, 4);
    q.standard_type = r.integer(0, 2);
    // Stops before the loops, because after a failed read the count cannot be relied on as an
    // array bound.
    if (!r.ok())
        return;
    const int n = q.standard_count;
    // With extra at 0, a stored 0.1234 comes back as 0.123; with extra at 1 the number is kept as
    // read.
    auto standard = [&r, extra]() {
        const double v = r.number();
        return extra ? v : val(format_number(v, QStringLiteral("0.000")));
    };
    // For a data batch the loop ends at n - 1, so entry n keeps what the record held before.
    for (int i = 0; i < n + extra; ++i)
        q.standard_conc[size_t(i)] = standard();
    for (int i = 0; i < n + extra; ++i)
        q.standard_abs[size_t(i)] = standard();
    q.ka = r.number();
    q.kb = r.number();
    q.kc = r.number();
    read_report_rows(r, q);
    q.print_standard_data = r.integer();
}

// What the dialog's OK accepts of a record read whole: the wavelength in its box's range, enough
// standards for the fit unless the factors are known, the standards' concentrations within their
// range, known factors the plot draws over the stored ABS axis, and keyed-in absorbances within
// what a reading gives: reading the last standard makes the read absorbances keyed-in ones, a
// blocked light's 4.5 or a blank's -0.002 among them.
bool dialog_would_accept(const QuantState& q)
{
    // Type 2 skips the minimum count, since its curve comes from the factors and not from the
    // standards.
    const int n = q.standard_count;
    if (!number_text_within(q.wavelength_text, kStandardsLowestNm, kStandardsHighestNm) ||
        (q.standard_type != 2 && n < minimum_standards(q.fit_type)))
        return false;
    for (int i = 0; i < n; ++i) {
        const double a = q.standard_abs[size_t(i)];
        if ((q.standard_type == 0 || q.standard_type == 1) && !standard_conc_in_range(q.standard_conc[size_t(i)]))
            return false;
        // The test is written as "not inside the range" so that a NaN, which fails both
        // comparisons, is refused as well.
        if (q.standard_type == 1 && !(a >= kAbsorbanceMin && a <= kAbsorbanceMax))
            return false;
    }
    // Types 0 and 1 are accepted once the loop has passed. R squared goes in as 0 because the rows
    // do not carry it.
    return q.standard_type != 2 ||
           known_factors_drawable(q.low_value, q.high_value, q.fit_type, CurveFit{q.ka, q.kb, q.kc, 0});
}

dlgQuant* dialog(SharedState& state)
{
    // Loads the dialog when it is not loaded yet. The result is null without a forms registry or
    // when the window is no dlgQuant, so callers test it.
    return state.forms ? qobject_cast<dlgQuant*>(state.forms->ensure_loaded(kDialog)) : nullptr;
}

// Holds a record that has passed the checks until it is applied. It owns its copy, so show_data
// can write the samples from it whatever has happened to the state's samples since
// take_parameters.
class QuantLoad : public LoadedBatch {
public:
    QuantLoad(const QuantState& loaded, bool with_data) : loaded_(loaded), with_data_(with_data) {}
    void take_parameters(SharedState& state) override { state.quant_state = loaded_; }
    void show_data(SharedState& state, ResultWindow* window) override
    {
        // A parameter batch carries no samples, so the samples, the table and the selected tab are
        // left alone.
        if (!with_data_)
            return;
        QuantState& q = state.quant_state;
        const int m = std::clamp<int>(loaded_.sample_count, 0, kQuantMaxSamples);
        q.sample_count = int16_t(m);
        q.sample_row_count = int16_t(m);
        for (int i = 0; i < m; ++i) {
            // The batch rows hold no marks, so every loaded sample starts marked; the report's
            // sample table skips rows that are not.
            state.valley_rows[size_t(i)].selected = true;
            q.sample_abs[size_t(i)] = loaded_.sample_abs[size_t(i)];
            q.sample_conc[size_t(i)] = loaded_.sample_conc[size_t(i)];
        }
        // Comes after the loop because load_old_data fills the table from the samples in
        // quant_state. Without a frmQuant the record is still filled and just the display steps
        // are skipped.
        auto* w = dynamic_cast<frmQuant*>(window);
        if (w)
            w->load_old_data();
        // A refused refit leaves no curve to read samples with.
        if (q.curve_valid)
            prompts().message(QStringLiteral("Please press RUN to read samples!"), QStringLiteral("Information"),
                              PromptIcon::Information);
        if (w)
            w->show_data_tab(2);
    }

private:
    QuantState loaded_;
    bool with_data_;
};

// Stateless adapter between the batch interface and the row functions below; what it works on
// comes in through the state argument.
class QuantBatches : public FunctionBatches {
public:
    ReportTexts report_texts(SharedState& state) const override
    {
        return dialog_report_texts(state, kDialog, state.quant_state.report_text);
    }
    void reload_parameter(SharedState& state) const override
    {
        if (dlgQuant* d = dialog(state))
            d->reload_parameter();
    }
    void after_parameter_load(SharedState& state) const override
    {
        // Standard type 0 has its absorbances read by the instrument, so a run starts with the
        // standards. For types 1 and 2 the loaded values already give what the curve needs, and
        // the run goes on to samples.
        const bool standards = state.quant_state.standard_type == 0;
        prompts().message(standards ? QStringLiteral("Please press RUN to read standards!")
                                    : QStringLiteral("Please press RUN to read samples!"),
                          QStringLiteral("Information"), PromptIcon::Information);
    }
    QStringList parameter_rows(SharedState& state) const override
    {
        return quant_parameter_rows(state.quant_state, report_texts(state));
    }
    QStringList data_parameter_rows(SharedState& state) const override
    {
        return quant_data_parameter_rows(state.quant_state, report_texts(state));
    }
    std::vector<BatchRow> data_rows(SharedState& state) const override
    {
        // Values alternate ABS and concentration and are numbered from 1: sample 1 takes rows 1
        // and 2, sample 2 rows 3 and 4.
        const QStringList values = quant_sample_rows(state.quant_state);
        std::vector<BatchRow> rows;
        rows.reserve(size_t(values.size()));
        for (int k = 0; k < values.size(); ++k)
            rows.push_back({k + 1, values[k], QVariant()});
        return rows;
    }
    std::unique_ptr<LoadedBatch> read(SharedState& state, const QStringList& parameters,
                                      const std::vector<StoredRow>* data) const override
    {
        // Everything is read and checked before anything changes.
        QuantState loaded = state.quant_state;
        // A null data pointer marks a parameter batch. Starting from a copy of the current record
        // keeps the fields that the rows do not carry.
        if (!data)
            return read_quant_parameters(parameters, &loaded) ? std::make_unique<QuantLoad>(loaded, false) : nullptr;
        if (!read_quant_data_parameters(parameters, &loaded))
            return nullptr;
        QStringList values;
        for (const StoredRow& row : *data)
            values << row.value;
        // The parameters must be read first, since they supply the sample count that the data rows
        // are checked against.
        if (!read_quant_samples(values, loaded.sample_count, &loaded))
            return nullptr;
        return std::make_unique<QuantLoad>(loaded, true);
    }
};

}  // namespace

QStringList quant_parameter_rows(const QuantState& q, const ReportTexts& report)
{
    return rows_of(q, report, 1);
}

QStringList quant_data_parameter_rows(const QuantState& q, const ReportTexts& report)
{
    QStringList rows = rows_of(q, report, 0);
    rows << integer_text(q.sample_count);
    return rows;
}

QStringList quant_sample_rows(const QuantState& q)
{
    QStringList rows;
    const int m = std::clamp<int>(q.sample_count, 0, kQuantMaxSamples);
    for (int i = 0; i < m; ++i)
        rows << double_text(q.sample_abs[size_t(i)]) << double_text(q.sample_conc[size_t(i)]);
    return rows;
}

bool read_quant_parameters(const QStringList& rows, QuantState* q)
{
    BatchReader r(rows);
    QuantState loaded = *q;
    read_rows(r, loaded, 1);
    // complete() is asked before the value checks, so these judge a record whose rows were all
    // read.
    if (!r.complete() || !range_drawable(loaded.low_value, loaded.high_value) || !dialog_would_accept(loaded))
        return false;
    *q = loaded;
    return true;
}

bool read_quant_data_parameters(const QStringList& rows, QuantState* q)
{
    BatchReader r(rows);
    QuantState loaded = *q;
    read_rows(r, loaded, 0);
    loaded.sample_count = r.integer(0, kQuantMaxSamples);
    if (!r.complete() || !range_drawable(loaded.low_value, loaded.high_value) || !dialog_would_accept(loaded))
        return false;
    // The row count is not stored; after loading, the samples table has one row per sample.
    loaded.sample_row_count = loaded.sample_count;
    *q = loaded;
    return true;
}

bool read_quant_samples(const QStringList& rows, int sample_count, QuantState* q)
{
    // Checked before the loop, so the count is a valid array bound: 3 samples need exactly 6 rows,
    // and 0 samples are accepted with no rows.
    if (sample_count < 0 || sample_count > kQuantMaxSamples || rows.size() != 2 * sample_count)
        return false;
    BatchReader r(rows);
    QuantState loaded = *q;
    for (int i = 0; i < sample_count; ++i) {
        loaded.sample_abs[size_t(i)] = r.number();
        loaded.sample_conc[size_t(i)] = r.number();
    }
    if (!r.complete())
        return false;
    *q = loaded;
    return true;
}

const FunctionBatches& quant_batches()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QuantBatches batches;
    return batches;
}

}  // namespace taviro

// Saving and loading the largest time scan data batches in a database file that already holds
// 50 other batches: a fixed-span batch of 20 curves and a fixed-interval batch of 32767
// readings. A load goes through the storage frame as "Load data" does: the function selected
// (a new result window), the dialog's parameters reloaded and the window rebuilt from the rows.
// Goals: fixed span under 100 ms, fixed interval under 1 s, each way.
//
// Run: QT_QPA_PLATFORM=offscreen <build>/bin/bench_timescan_batches
// Each figure is one save or one load; the median of 5 repetitions is the one to read.

#include "bench_main.h"
#include "silent_prompts.h"
#include "core/batch_values.h"
#include "core/codes.h"
#include "core/database_access.h"
#include "core/defaults.h"
#include "core/function_module.h"
#include "core/shared_state.h"
#include "platform/database.h"
#include "platform/prompts.h"
#include "platform/text_table_model.h"
#include "storage/batch_storage.h"
#include "storage/storage_host.h"
#include "timescan/dlgTimescan.h"
#include "timescan/frmTimescan.h"
#include "timescan/frmTimescan2.h"
#include "timescan/timescan2_module.h"
#include "timescan/timescan_module.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <optional>

namespace {

using namespace taviro;

constexpr int kIntervalReadings = 32767;
constexpr int kSpanCurves = 20;

// The main window's part for the two time scans: selecting a function unloads the other
// windows and loads a new result window; the shared dialog is loaded hidden when asked for.
class TimescanHost : public StorageHost, public Forms {
public:
    explicit TimescanHost(SharedState& state) : state_(state) {}
    void select_function(int16_t code) override
    {
        dialog_.reset();
        span_.reset();
        interval_.reset();
        state_.current_function = code;
        if (code == FUNC_TIMESCAN) {
            span_ = std::make_unique<frmTimescan>(state_);
            span_->set_form_visible(true);
            state_.timescan_state.skip_dialog_once = false;
        } else {
            interval_ = std::make_unique<frmTimescan2>(state_);
            interval_->set_form_visible(true);
            state_.timescan2_state.skip_dialog_once = false;
        }
    }
    QWidget* ensure_loaded(const QString& name) override
    {
        if (name == "dlgTimescan") {
            if (!dialog_)
                dialog_ = std::make_unique<dlgTimescan>(state_, nullptr);
            return dialog_.get();
        }
        if (name == "frmTimescan")
            return static_cast<frmTimescan*>(result_window(FUNC_TIMESCAN, true));
        if (name == "frmTimescan2")
            return static_cast<frmTimescan2*>(result_window(FUNC_TIMESCAN2, true));
        return nullptr;
    }
    ResultWindow* result_window(int16_t code, bool load) override
    {
        if (code == FUNC_TIMESCAN) {
            if (!span_ && load)
                span_ = std::make_unique<frmTimescan>(state_);
            return span_.get();
        }
        if (code == FUNC_TIMESCAN2) {
            if (!interval_ && load)
                interval_ = std::make_unique<frmTimescan2>(state_);
            return interval_.get();
        }
        return nullptr;
    }
    SystemSetupProcs* system_setup() override { return nullptr; }
    void hide_wait_window() override {}

private:
    SharedState& state_;
    std::unique_ptr<frmTimescan> span_;
    std::unique_ptr<frmTimescan2> interval_;
    std::unique_ptr<dlgTimescan> dialog_;
};

// A database file with 50 other time scan batches of both kinds, one function selected.
struct Setup {
    QTemporaryDir dir;
    FunctionModules modules{&timescan_module(), &timescan2_module()};
    SharedState state;
    TimescanHost host{state};
    BatchStorage storage{state, host};
    SilentPrompts silent;

    explicit Setup(int16_t code)
    {
        Database::open(dir.path() + "/Taviro_Dorvik.db");
        set_prompts(&silent);
        set_default_parameters(state);
        state.forms = &host;
        state.modules = &modules;
        state.timescan2_state.sampling_interval = 0.1;
        for (int b = 0; b < 50; ++b) {
            // Fixed-interval runs of 100 to 2060 readings and fixed-span runs of 1 to 5 curves.
            if (b % 2 == 0) {
                host.select_function(FUNC_TIMESCAN2);
                fill_interval(100 + 40 * b);
            } else {
                host.select_function(FUNC_TIMESCAN);
                fill_span(1 + b % 5);
            }
            storage.data_save(QStringLiteral("other%1").arg(b));
        }
        host.select_function(code);
        if (code == FUNC_TIMESCAN)
            fill_span(kSpanCurves);
        else
            fill_interval(kIntervalReadings);
    }
    ~Setup()
    {
        set_prompts(nullptr);
        Database::close();
    }

    void fill_interval(int readings)
    {
        ResultWindow* w = host.result_window(FUNC_TIMESCAN2, true);
        w->clear_form();
        TextTableModel& t = *w->result_table();
        t.set_rows(readings + 1);
        for (int i = 0; i < readings; ++i) {
            t.set_text(i + 1, 0, QString::number(i));
            t.set_text(i + 1, 1, QString::number(i / 10.0, 'f', 1));
            t.set_text(i + 1, 2, QString::number((i % 700) / 250.0, 'f', 3));
        }
        state.timescan2_state.curve_count = 1;
    }

    void fill_span(int curves)
    {
        TimescanState& t = state.timescan_state;
        ResultWindow* w = host.result_window(FUNC_TIMESCAN, true);
        w->clear_form();
        for (int c = 1; c <= curves; ++c) {
            for (int p = 0; p <= 280; ++p) {
                // Full-precision values, as readings are stored.
                const double v = c / 7.0 + p / 281.0 + 1e-9 * p;
                t.curve_data[size_t(c)][size_t(p)] = v;
                w->load_org_data(int16_t(c), int16_t(p), v);
            }
            t.curve_state[size_t(c)] = c == curves ? 2 : 1;
        }
        t.curve_count = int16_t(curves);
        t.active_curve = int16_t(curves - 1);
    }

    int stored_rows(const QString& name)
    {
        const Recordset rs = open_recordset("SELECT COUNT(*) FROM data WHERE ParaType='D' AND BatchName=?", {name});
        return rs.ok() ? rs.value(0, 0).toInt() : -1;
    }

    // The window and record hold the whole batch after a load.
    bool loaded_whole(int16_t code)
    {
        ResultWindow* w = host.result_window(code, false);
        if (!w || state.current_function != code)
            return false;
        if (code == FUNC_TIMESCAN)
            // The points come back as stored, to 15 significant digits.
            return state.timescan_state.curve_count == kSpanCurves &&
                   double_text(state.timescan_state.curve_data[kSpanCurves][280]) ==
                       double_text(20 / 7.0 + 280 / 281.0 + 1e-9 * 280);
        return w->result_table()->rows() == kIntervalReadings + 1 &&
               w->result_table()->text(kIntervalReadings, 2) == QString::number(((kIntervalReadings - 1) % 700) / 250.0, 'f', 3);
    }
};

void save_batch(benchmark::State& bs, int16_t code, int expected_rows)
{
    Setup setup(code);
    int n = 0;
    for (auto _ : bs)
        setup.storage.data_save(QStringLiteral("big%1").arg(n++));
    if (setup.silent.shown || setup.stored_rows(QStringLiteral("big0")) != expected_rows)
        bs.SkipWithError("the batch was not saved whole");
}

void load_batch(benchmark::State& bs, int16_t code)
{
    Setup setup(code);
    setup.storage.data_save(QStringLiteral("big"));
    // The window holds other data before the load, as after a run.
    if (code == FUNC_TIMESCAN)
        setup.fill_span(3);
    else
        setup.fill_interval(500);
    for (auto _ : bs)
        setup.storage.data_load(QStringLiteral("big"));
    if (setup.silent.shown || !setup.loaded_whole(code))
        bs.SkipWithError("the batch did not load whole");
}

void BM_SaveSpanBatch20Curves(benchmark::State& bs) { save_batch(bs, FUNC_TIMESCAN, kSpanCurves * 281); }
void BM_LoadSpanBatch20Curves(benchmark::State& bs) { load_batch(bs, FUNC_TIMESCAN); }
void BM_SaveIntervalBatch32767(benchmark::State& bs) { save_batch(bs, FUNC_TIMESCAN2, kIntervalReadings); }
void BM_LoadIntervalBatch32767(benchmark::State& bs) { load_batch(bs, FUNC_TIMESCAN2); }

// One save or load per repetition on a fresh database file; the median of 5 is reported.
BENCHMARK(BM_SaveSpanBatch20Curves)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->DisplayAggregatesOnly();
BENCHMARK(BM_LoadSpanBatch20Curves)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->DisplayAggregatesOnly();
BENCHMARK(BM_SaveIntervalBatch32767)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->DisplayAggregatesOnly();
BENCHMARK(BM_LoadIntervalBatch32767)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->DisplayAggregatesOnly();

}  // namespace

int main(int argc, char** argv)
{
    return taviro::run_benchmarks<QApplication>(argc, argv);
}

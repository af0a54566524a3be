// Saving and loading a fixed-interval data batch of 32767 readings in a database that already
// holds 50 other batches; the load includes rebuilding the result window's table and chart.

#include "bench_main.h"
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
#include "timescan/frmTimescan2.h"
#include "timescan/timescan2_module.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <optional>

namespace {

using namespace taviro;

// Answers every box with OK; a box during the benchmark would be a failure.
class SilentPrompts : public Prompts {
public:
    // Counts message boxes only: input_box returns an empty optional and leaves it alone. Both
    // benchmarks read it after their loop and report an error if it is not zero.
    int shown = 0;
    PromptAnswer message(const QString&, const QString&, PromptIcon, PromptButtons) override
    {
        ++shown;
        return PromptAnswer::Ok;
    }
    std::optional<QString> input_box(const QString&, const QString&, const QString&) override { return {}; }
};

// The main window's part: the fixed-interval window and its dialog, the dialog never shown.
class Timescan2Host : public StorageHost, public Forms {
public:
    explicit Timescan2Host(SharedState& state) : state_(state) {}
    // Drops the dialog, so the next ensure_loaded("dlgTimescan") builds a new one, and puts a
    // fresh window in place of the old. The code argument is only recorded in the shared state;
    // the window type is the same whatever its value.
    void select_function(int16_t code) override
    {
        dialog_.reset();
        window_ = std::make_unique<frmTimescan2>(state_);
        window_->set_form_visible(true);
        state_.current_function = code;
        state_.timescan2_state.skip_dialog_once = false;
    }
    QWidget* ensure_loaded(const QString& name) override
    {
        if (name == "dlgTimescan") {
            if (!dialog_)
                dialog_ = std::make_unique<dlgTimescan>(state_, nullptr);
            return dialog_.get();
        }
        // The downcast holds because window_ is the only object result_window hands out, and it is
        // a frmTimescan2.
        if (name == "frmTimescan2")
            return static_cast<frmTimescan2*>(result_window(FUNC_TIMESCAN2, true));
        return nullptr;
    }
    // With load false this only looks: the result is null while no window exists. With load true a
    // missing window is created and kept for later calls.
    ResultWindow* result_window(int16_t code, bool load) override
    {
        if (code != FUNC_TIMESCAN2)
            return nullptr;
        if (!window_ && load)
            window_ = std::make_unique<frmTimescan2>(state_);
        return window_.get();
    }
    SystemSetupProcs* system_setup() override { return nullptr; }
    void hide_wait_window() override {}

private:
    SharedState& state_;
    std::unique_ptr<frmTimescan2> window_;
    std::unique_ptr<dlgTimescan> dialog_;
};

// Member order matters: host and storage are built from state, so state is declared before them
// and destroyed after them.
struct Setup {
    QTemporaryDir dir;
    FunctionModules modules{&timescan2_module()};
    SharedState state;
    Timescan2Host host{state};
    BatchStorage storage{state, host};
    SilentPrompts silent;

    Setup()
    {
        Database::open(dir.path() + "/Taviro_Dorvik.db");
        set_prompts(&silent);
        set_default_parameters(state);
        state.forms = &host;
        state.modules = &modules;
        state.current_function = FUNC_TIMESCAN2;
        state.timescan2_state.sampling_interval = 0.1;
        host.select_function(FUNC_TIMESCAN2);
        for (int b = 0; b < 50; ++b) {
            // 50 other runs of 100 to 2100 readings.
            fill(100 + 40 * b);
            // Every pass clears and refills the one table, so each name gets its own length: b = 0
            // saves 100 readings, b = 49 saves 100 + 40 * 49 = 2060.
            storage.data_save(QStringLiteral("other%1").arg(b));
        }
        // Left in the window unsaved; each benchmark saves it under its own name.
        fill(32767);
    }
    // Runs before the members are destroyed, so the global prompts pointer is cleared while silent
    // still exists.
    ~Setup() { set_prompts(nullptr); }

    // Row 0 is left unwritten, hence the extra row and the i + 1. Column 1 steps by 0.1, matching
    // sampling_interval, and column 2 repeats every 700 readings: i = 701 goes to row 702 as
    // "701", "70.1", "0.004".
    void fill(int readings)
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
};

void BM_SaveLongestIntervalBatch(benchmark::State& bs)
{
    Setup setup;
    int n = 0;
    for (auto _ : bs) {
        // Building the name stays out of the timing. Five iterations give big0 to big4, so each
        // save writes under a new name.
        bs.PauseTiming();
        const QString name = QStringLiteral("big%1").arg(n++);
        bs.ResumeTiming();
        setup.storage.data_save(name);
    }
    if (setup.silent.shown || n == 0)
        bs.SkipWithError("a box was shown");
    const Recordset rs = open_recordset("SELECT COUNT(*) FROM data WHERE BatchName='big0'");
    bs.counters["rows"] = rs.value(0, 0).toDouble();
}
BENCHMARK(BM_SaveLongestIntervalBatch)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoadLongestIntervalBatch(benchmark::State& bs)
{
    Setup setup;
    setup.storage.data_save(QStringLiteral("big"));
    for (auto _ : bs)
        setup.storage.data_load(QStringLiteral("big"));
    // Passing false keeps the check from creating a window itself; 32768 is the 32767 readings
    // plus row 0.
    ResultWindow* w = setup.host.result_window(FUNC_TIMESCAN2, false);
    if (setup.silent.shown || !w || w->result_table()->rows() != 32768)
        bs.SkipWithError("the batch did not load");
}
BENCHMARK(BM_LoadLongestIntervalBatch)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    return taviro::run_benchmarks<QApplication>(argc, argv);
}

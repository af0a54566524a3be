// Saving and loading the largest spectrum data batch (20 curves over 320..1110 nm) in a database
// that already holds 50 other batches; the load includes rebuilding the result window.

#include "bench_main.h"
#include "silent_prompts.h"
#include "core/codes.h"
#include "core/database_access.h"
#include "core/defaults.h"
#include "core/function_module.h"
#include "core/shared_state.h"
#include "platform/database.h"
#include "platform/prompts.h"
#include "spectrum/dlgSpectrum.h"
#include "spectrum/frmSpectrum.h"
#include "spectrum/spectrum_module.h"
#include "storage/batch_storage.h"
#include "storage/storage_host.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <optional>

namespace {

using namespace taviro;

// The main window's part: the spectrum windows only, the dialog never shown.
class SpectrumHost : public StorageHost, public Forms {
public:
    explicit SpectrumHost(SharedState& state) : state_(state) {}
    void select_function(int16_t code) override
    {
        dialog_.reset();
        window_ = std::make_unique<frmSpectrum>(state_);
        window_->set_form_visible(true);
        state_.current_function = code;
        state_.spectrum_state.skip_dialog_once = false;
    }
    // The spectrum registration reaches its dialog and window by name.
    QWidget* ensure_loaded(const QString& name) override
    {
        if (name == "dlgSpectrum")
            return dialog();
        if (name == "frmSpectrum")
            return static_cast<frmSpectrum*>(result_window(FUNC_SPECTRUM, true));
        return nullptr;
    }
    ResultWindow* result_window(int16_t code, bool load) override
    {
        if (code != FUNC_SPECTRUM)
            return nullptr;
        if (!window_ && load)
            window_ = std::make_unique<frmSpectrum>(state_);
        return window_.get();
    }
    SystemSetupProcs* system_setup() override { return nullptr; }
    void hide_wait_window() override {}

private:
    dlgSpectrum* dialog()
    {
        if (!dialog_)
            dialog_ = std::make_unique<dlgSpectrum>(state_);
        return dialog_.get();
    }
    SharedState& state_;
    std::unique_ptr<frmSpectrum> window_;
    std::unique_ptr<dlgSpectrum> dialog_;
};

struct Setup {
    QTemporaryDir dir;
    FunctionModules modules{&spectrum_module()};
    SharedState state;
    SpectrumHost host{state};
    BatchStorage storage{state, host};
    SilentPrompts silent;

    Setup()
    {
        Database::open(dir.path() + "/Taviro_Dorvik.db");
        set_prompts(&silent);
        set_default_parameters(state);
        state.forms = &host;
        state.modules = &modules;
        state.current_function = FUNC_SPECTRUM;
        SpectrumState& s = state.spectrum_state;
        s.start_wavelength = 330;
        s.stop_wavelength = 1100;
        host.select_function(FUNC_SPECTRUM);
        fill(20);
        for (int b = 0; b < 50; ++b) {
            // 50 other spectrum batches of one to three full-range curves.
            fill(1 + b % 3);
            storage.data_save(QStringLiteral("other%1").arg(b));
        }
        fill(20);
    }
    ~Setup() { set_prompts(nullptr); }

    void fill(int curves)
    {
        SpectrumState& s = state.spectrum_state;
        host.result_window(FUNC_SPECTRUM, true)->clear_form();
        for (int c = 1; c <= curves; ++c) {
            s.curve_state[c] = 1;
            for (int k = 0; k < kGridPoints; ++k)
                state.spectra[c][k] = 0.001 * k + c / 7.0;
        }
        s.curve_count = int16_t(curves);
    }
};

void BM_SaveLargestSpectrumBatch(benchmark::State& bs)
{
    Setup setup;
    int n = 0;
    for (auto _ : bs) {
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
BENCHMARK(BM_SaveLargestSpectrumBatch)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LoadLargestSpectrumBatch(benchmark::State& bs)
{
    Setup setup;
    setup.storage.data_save(QStringLiteral("big"));
    for (auto _ : bs)
        setup.storage.data_load(QStringLiteral("big"));
    if (setup.silent.shown || setup.state.spectrum_state.curve_count != 20)
        bs.SkipWithError("the batch did not load");
}
BENCHMARK(BM_LoadLargestSpectrumBatch)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv)
{
    return taviro::run_benchmarks<QApplication>(argc, argv);
}

// Whole cost of one sample-scan point: bytes framed off the in-memory line, dispatched, converted
// against the baseline, stored in the curve and its measured copy, status panels written and
// the live plot extended on the chart canvas. One iteration is a full 400..800 nm scan
// (421 points); the per-point counter is the figure to watch. Goal: under 50 us a point.
#include "bench_main.h"
#include "../tests/support/fakes.h"

#include "spectrum/frmSpectrum.h"
#include "spectrum/spectrum_module.h"

#include "core/codes.h"
#include "core/function_module.h"
#include "core/palette_scaling.h"
#include "core/shared_state.h"
#include "instrument-sim/memory_line.h"
#include "link/instrument_link.h"
#include "link/protocol.h"
#include "platform/modal.h"
#include "platform/serial_control.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>

using namespace taviro;

namespace {

class Forms1 : public Forms {
public:
    ResultWindow* window = nullptr;
    ResultWindow* result_window(int16_t code, bool) override { return code == FUNC_SPECTRUM ? window : nullptr; }
    SystemSetupProcs* system_setup() override { return nullptr; }
    void hide_wait_window() override {}
};

void BM_SampleScanPoint(benchmark::State& st)
{
    SharedState state;
    test::FakeMainForm main_form(&state);
    Forms1 forms;
    MemoryLine line;
    const FunctionModules modules = {&spectrum_module()};
    state.main_form = &main_form;
    state.forms = &forms;
    state.modules = &modules;
    state.link_ready = true;
    state.current_function = FUNC_SPECTRUM;
    state.band_dark.fill(2000);
    init_colors(state);
    SpectrumState& s = state.spectrum_state;
    s.start_wavelength = 400;
    s.stop_wavelength = 800;
    s.high_value = 3;
    s.low_value = 0;
    for (int i = 0; i < kGridPoints; ++i)
        state.spectra[0][i] = 3000000;
    InstrumentLink link(state, line.make_program_end());
    link.set_wait_runner([](const WaitSpec&) { return true; });
    link.set_event_pump([] {});
    link.open_port(1, nullptr);
    link.serial().set_rthreshold(6);
    frmSpectrum window(state);
    forms.window = &window;

    // One scan's replies, absorbance bands over a flat baseline.
    std::vector<QByteArray> points;
    for (int nm = 390; nm <= 810; ++nm) {
        const double a = 0.8 * std::exp(-(nm - 550) * (nm - 550) / 800.0);
        points.push_back(test::reply24(REPLY_SAMPLE_POINT, int32_t(2000 + 2998000 * std::pow(10, -a))));
    }
    long long total_points = 0;
    double total_ns = 0;
    for (auto _ : st) {
        st.PauseTiming();
        QCoreApplication::processEvents();
        main_form.panel_log.clear();
        main_form.sent.clear();
        s.curve_count = 0;
        state.reply_route = ROUTE_SPECTRUM;
        window.read();
        st.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        for (const QByteArray& p : points) {
            line.to_program(p);
            link.serial().deliver_pending();
        }
        total_ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        total_points += static_cast<long long>(points.size());
        benchmark::DoNotOptimize(state.spectra[1][230]);
    }
    st.SetItemsProcessed(total_points);
    st.counters["us_per_point"] = total_ns / 1000.0 / double(total_points);
}
BENCHMARK(BM_SampleScanPoint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return taviro::run_benchmarks<QApplication>(argc, argv);
}

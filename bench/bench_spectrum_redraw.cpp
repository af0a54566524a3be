// Redraw of the spectrum chart after a zoom with 20 full-range curves: zoom_data onto the chart
// canvas plus one paint of the widget. Goal: under 10 ms.

#include "bench_main.h"
#include "core/palette_scaling.h"
#include "core/shared_state.h"
#include "chart/chart_picture.h"
#include "spectrum/frmSpectrum.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

void BM_SpectrumRedrawAfterZoom(benchmark::State& bench)
{
    taviro::SharedState state;
    taviro::init_colors(state);
    state.current_function = taviro::FUNC_SPECTRUM;
    taviro::SpectrumState& s = state.spectrum_state;
    s.start_wavelength = 330;
    s.stop_wavelength = 1100;
    s.high_value = 3;
    s.low_value = 0;
    taviro::frmSpectrum window(state);
    window.set_form_visible(true);
    window.show();
    for (int k = 1; k <= 20; ++k) {
        for (int c = 0; c < taviro::kGridPoints; ++c)
            state.spectra[k][c] = 0.1 * k + 0.5 * std::sin(c / 40.0 + k);
        s.curve_state[k] = 1;
    }
    s.curve_state[20] = 2;
    s.curve_count = 20;
    const bool spread = bench.range(0) != 0;
    for (auto _ : bench) {
        // Zoomed to the whole range (1 column per 2.75 nm) or to 60 nm (4.7 columns per nm).
        s.display_start = 330;
        s.display_stop = spread ? 390 : 1100;
        window.zoom_data();
        window.picSpectrum->repaint();
    }
}
BENCHMARK(BM_SpectrumRedrawAfterZoom)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return taviro::run_benchmarks<QApplication>(argc, argv);
}

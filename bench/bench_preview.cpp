// The report preview of a photometry report of 1000 one-wavelength readings at each zoom step:
// the drawing into the picture plus one paint of the visible page.
#include "bench_main.h"
#include "core/shared_state.h"
#include "photometry/photometry_report.h"
#include "platform/preview_surface.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

// Builds the state, the cell texts and the input once before the timed loop, so only the drawing
// and the painting of one viewport are measured.
void BM_PhotometryPreview(benchmark::State& bench)
{
    using namespace taviro;
    // The argument counts quarters: 1 gives zoom 0.25 and 4 gives 1.0.
    const float zoom = float(bench.range(0)) / 4.0f;
    auto state = std::make_unique<SharedState>();
    PhotometryState& p = state->photometry_state;
    p.wavelength_count = 1;
    p.reading_count = 1000;
    std::vector<QString> cells;
    for (int k = 0; k < 1000; ++k) {
        state->reading_flags[size_t(k)] = {true, k % 7 == 0};
        cells.push_back(QString::number(0.1 + k / 10000.0, 'f', 4));
    }
    PhotometryReportInput input;
    input.header = {"My laboratory", "Sample", "Operator", ""};
    // Report rows count from 1 and the vector from 0, so row 1 reads cells[0]. The lambda holds a
    // reference, so cells must outlive input.
    input.cell = [&cells](int row, int col) { return col == 1 ? cells[size_t(row - 1)] : QString(); };

    PreviewSurface surface;
    QImage viewport(800, 600, QImage::Format_RGB32);
    // A twip is 1/1440 inch, so at 96 pixels an inch the 800 x 600 viewport covers 12000 x 9000
    // twips.
    const double pixels_per_twip = 96.0 / 1440;
    for (auto _ : bench) {
        draw_photometry_report(surface, ReportTarget::Preview, zoom, *state, input);
        QPainter painter(&viewport);
        painter.scale(pixels_per_twip, pixels_per_twip);
        // The painter is already scaled to twips, so the visible rectangle is passed in twips too.
        surface.play(painter, QRectF(0, 0, viewport.width() / pixels_per_twip,
                                     viewport.height() / pixels_per_twip));
        painter.end();
        benchmark::DoNotOptimize(viewport.constBits());
    }
    // A page counts as 975 units of int(16 * zoom): 3900 at zoom 0.25, 15600 at zoom 1.
    bench.counters["pages"] = surface.height() / (975.0 * int(16 * zoom));
    bench.SetLabel("goal: zoom step < 100 ms");
}

BENCHMARK(BM_PhotometryPreview)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return taviro::run_benchmarks<QApplication>(argc, argv);
}

// The preview of a fixed-interval report of 32767 readings at zoom 0.5: the build of every page,
// then the paint of the first page alone.
#include "bench_main.h"
#include "core/format.h"
#include "core/palette_scaling.h"
#include "core/shared_state.h"
#include "platform/preview_surface.h"
#include "platform/text_table_model.h"
#include "timescan/timescan2_report.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kReadings = 32767;
const double kPixelsPerTwip = 96.0 / 1440;

struct Run {
    std::unique_ptr<taviro::SharedState> state = std::make_unique<taviro::SharedState>();
    taviro::TextTableModel table{kReadings + 1, 3};

    Run()
    {
        using namespace taviro;
        init_colors(*state);
        Timescan2State& r = state->timescan2_state;
        r.sampling_interval = 0.1;
        r.chart_interval = 0.1;
        r.display_high = 3;
        r.curve_count = 1;
        r.print_date = r.print_page_number = r.print_parameter = r.print_track_data = 1;
        for (int i = 0; i < kReadings; ++i) {
            table.set_text(i + 1, 0, QString::number(i));
            table.set_text(i + 1, 1, format_number(i * 0.1, "###0.0"));
            table.set_text(i + 1, 2, format_number((i % 500) / 250.0, "#0.000"));
        }
    }
    taviro::Timescan2ReportInput input() { return {&table, 0, {"My laboratory", "Sample", "Operator", ""}}; }
};

void BM_Timescan2PreviewBuild(benchmark::State& bench)
{
    using namespace taviro;
    Run run;
    PreviewSurface surface;
    for (auto _ : bench)
        draw_timescan2_report(surface, ReportTarget::Preview, 0.5f, *run.state, run.input());
    bench.counters["pages"] = surface.height() / (975.0 * report_unit(0.5f));
}

void BM_Timescan2PreviewFirstPagePaint(benchmark::State& bench)
{
    using namespace taviro;
    Run run;
    PreviewSurface surface;
    draw_timescan2_report(surface, ReportTarget::Preview, 0.5f, *run.state, run.input());
    QImage viewport(800, 600, QImage::Format_RGB32);
    for (auto _ : bench) {
        QPainter painter(&viewport);
        painter.scale(kPixelsPerTwip, kPixelsPerTwip);
        surface.play(painter, QRectF(0, 0, viewport.width() / kPixelsPerTwip, viewport.height() / kPixelsPerTwip));
        painter.end();
        benchmark::DoNotOptimize(viewport.constBits());
    }
}

BENCHMARK(BM_Timescan2PreviewBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Timescan2PreviewFirstPagePaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return taviro::run_benchmarks<QApplication>(argc, argv);
}

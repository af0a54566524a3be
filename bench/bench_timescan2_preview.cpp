// The preview of a fixed-interval report of 32767 readings at zoom 0.5: the build of every page,
// the paint of the first page, and the preview window's zoom step and redraw as the operator gets
// them (the window's report_make, the layout and the paint of the viewport); the heap the first
// preview of 10001 readings takes.
#include "bench_main.h"
#include "silent_prompts.h"
#include "core/codes.h"
#include "core/format.h"
#include "core/forms.h"
#include "core/palette_scaling.h"
#include "core/shared_state.h"
#include "platform/grid.h"
#include "platform/preview_surface.h"
#include "platform/text_table_model.h"
#include "report/frmReport.h"
#include "timescan/frmTimescan2.h"
#include "timescan/timescan2_report.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <memory>

namespace {

constexpr int kReadings = 32767;
const double kPixelsPerTwip = 96.0 / 1440;

void fill(taviro::TextTableModel& table, int readings)
{
    using namespace taviro;
    table.set_rows(readings + 1);
    for (int i = 0; i < readings; ++i) {
        table.set_text(i + 1, 0, QString::number(i));
        table.set_text(i + 1, 1, format_number(i * 0.1, "###0.0"));
        table.set_text(i + 1, 2, format_number((i % 500) / 250.0, "#0.000"));
    }
}

void set_run(taviro::SharedState& state)
{
    using namespace taviro;
    init_colors(state);
    Timescan2State& r = state.timescan2_state;
    r.sampling_interval = 0.1;
    r.chart_interval = 0.1;
    r.display_high = 3;
    r.curve_count = 1;
    r.print_date = r.print_page_number = r.print_parameter = r.print_track_data = 1;
}

const taviro::ReportTexts kTexts{"My laboratory", "Sample", "Operator", ""};

struct Run {
    std::unique_ptr<taviro::SharedState> state = std::make_unique<taviro::SharedState>();
    taviro::TextTableModel table{kReadings + 1, 3};

    Run()
    {
        set_run(*state);
        fill(table, kReadings);
    }
    taviro::Timescan2ReportInput input() { return {&table, 0, kTexts}; }
};

// The fixed-interval window as the registry hands it to the preview's zoom buttons.
class WindowRun : public taviro::Forms {
public:
    explicit WindowRun(int readings)
    {
        using namespace taviro;
        set_run(*state);
        state->current_function = FUNC_TIMESCAN2;
        state->forms = this;
        previous_prompts = set_prompts(&silent);
        window = std::make_unique<frmTimescan2>(*state);
        window->report_texts = [] { return kTexts; };
        fill(window->fgdTrack->table(), readings);
        // The window's load resets the run's display range.
        set_run(*state);
    }
    ~WindowRun() override
    {
        taviro::close_report_preview();
        state->forms = nullptr;
        taviro::set_prompts(previous_prompts);
    }
    taviro::ResultWindow* result_window(int16_t code, bool) override
    {
        return code == taviro::FUNC_TIMESCAN2 ? window.get() : nullptr;
    }
    taviro::SystemSetupProcs* system_setup() override { return nullptr; }
    void hide_wait_window() override {}

    // The File menu's preview at zoom 0.5, in a window of a usual size.
    taviro::frmReport& open_preview()
    {
        state->preview_zoom = 0.5f;
        window->report_make(state->preview_zoom);
        taviro::frmReport& preview = *taviro::report_preview_window();
        preview.resize(800, 600);
        preview.Form_Resize();
        preview.repaint();
        return preview;
    }

    taviro::SilentPrompts silent;
    taviro::Prompts* previous_prompts = nullptr;
    std::unique_ptr<taviro::SharedState> state = std::make_unique<taviro::SharedState>();
    std::unique_ptr<taviro::frmTimescan2> window;
};

void BM_Timescan2PreviewBuild(benchmark::State& bench)
{
    using namespace taviro;
    Run run;
    PreviewSurface surface;
    for (auto _ : bench)
        draw_timescan2_report(surface, ReportTarget::Preview, 0.5f, *run.state, run.input());
    bench.counters["pages"] = surface.height() / (975.0 * report_unit(0.5f));
    bench.SetLabel("goal: build < 300 ms");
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
    bench.SetLabel("goal: within a zoom step < 100 ms");
}

// The preview's "Zoom in" and "Zoom out" in turn (0.5 and 0.75), each painted on the screen.
void BM_Timescan2PreviewZoomStep(benchmark::State& bench)
{
    WindowRun run(kReadings);
    taviro::frmReport& preview = run.open_preview();
    bool in = true;
    for (auto _ : bench) {
        preview.Toolbar1_ButtonClick(in ? QStringLiteral("Zoom in") : QStringLiteral("Zoom out"));
        preview.repaint();
        in = !in;
    }
    if (run.silent.shown)
        bench.SkipWithError("a message box came up");
    bench.SetLabel("goal: zoom step < 100 ms");
}

// "Zoom in" at 1.0: the zoom stays and the report is drawn again.
void BM_Timescan2PreviewRedraw(benchmark::State& bench)
{
    WindowRun run(kReadings);
    taviro::frmReport& preview = run.open_preview();
    for (const char* key : {"Zoom in", "Zoom in"})
        preview.Toolbar1_ButtonClick(QString::fromLatin1(key));
    for (auto _ : bench) {
        preview.Toolbar1_ButtonClick(QStringLiteral("Zoom in"));
        preview.repaint();
    }
    if (run.silent.shown)
        bench.SkipWithError("a message box came up");
    bench.SetLabel("goal: redraw < 100 ms");
}

// Heap taken by the first preview of 10001 readings (window, picture and drawing), in MB.
void BM_Timescan2FirstPreviewHeap(benchmark::State& bench)
{
    double megabytes = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        WindowRun run(10001);
        const struct mallinfo2 before = mallinfo2();
        bench.ResumeTiming();
        run.open_preview();
        bench.PauseTiming();
        const struct mallinfo2 after = mallinfo2();
        megabytes = (double(after.uordblks + after.hblkhd) - double(before.uordblks + before.hblkhd)) / 1e6;
        taviro::close_report_preview();
        bench.ResumeTiming();
    }
    bench.counters["heap_MB"] = megabytes;
    bench.SetLabel("heap of the first preview of 10001 readings");
}

BENCHMARK(BM_Timescan2PreviewBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Timescan2PreviewFirstPagePaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Timescan2PreviewZoomStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Timescan2PreviewRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Timescan2FirstPreviewHeap)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    return taviro::run_benchmarks<QApplication>(argc, argv);
}

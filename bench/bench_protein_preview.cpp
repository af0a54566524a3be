// The preview of a protein report of 20 standards x 5 replicates and 500 samples x 3 replicates
// (about 2,100 table rows, over 30 pages) at each zoom step: the goal is under 100 ms a step.
#include "bench_main.h"
#include "core/format.h"
#include "core/palette_scaling.h"
#include "core/shared_state.h"
#include "platform/preview_surface.h"
#include "platform/text_table_model.h"
#include "protein/protein_report.h"
#include "protein/protein_setup.h"
#include "report/report_frame.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Owns the state and both filled tables for one benchmark run; input() hands out pointers to the
// tables, so a Run must outlive the inputs taken from it.
struct Run {
    std::unique_ptr<taviro::SharedState> state = std::make_unique<taviro::SharedState>();
    // Row 0 is left free above the data, which starts at row 1: 20 standards of 5 replicates and
    // an average fill rows 1 to 120.
    taviro::TextTableModel standards{121, 6};
    taviro::TextTableModel samples{2005, 4};

    Run()
    {
        using namespace taviro;
        init_colors(*state);
        ProteinState& p = state->protein_state;
        p.print_date = p.print_page_number = p.print_parameter = p.print_standard_data = 1;
        p.standard_count = 20;
        p.standard_replicates = 5;
        p.sample_replicates = 3;
        p.fit_type = 2;
        p.ka = 10;
        p.kb = 0.01;
        p.r_squared = 0.999;
        // The axis limits leave room around the data: the highest standard is 20 at 2.0, and the
        // differences are 0.010.
        p.high_value = 2.2;
        p.conc_axis_max = 22;
        p.diff_axis_max = 0.2;
        p.diff_axis_min = -0.2;
        p.standard_row_count = 120;
        // These must match the rows filled below: 20 * (5 + 1) and 500 * (3 + 1).
        p.sample_row_count = 2000;
        for (int r = 1; r <= 120; ++r) {
            // Six rows a standard: rows 1 to 6 give 1, row 7 gives 2. Each sixth row is the
            // average.
            const int s = (r - 1) / 6 + 1;
            standards.set_text(r, 0, r % 6 == 0 ? average_label(s) : replicate_label(s, (r - 1) % 6 + 1));
            standards.set_text(r, 1, format_number(s, "0.000"));
            standards.set_text(r, 2, format_number(s / 10.0, "#0.000"));
            standards.set_text(r, 3, format_number(s + 0.01, "#0.000"));
            standards.set_text(r, 4, "0.010");
        }
        for (int r = 1; r <= 2000; ++r) {
            // Four rows a sample: row 4 is the average of sample 1, row 5 is replicate 1 of sample
            // 2.
            samples.set_text(r, 0, r % 4 == 0 ? average_label(r / 4) : replicate_label(r / 4 + 1, r % 4));
            samples.set_text(r, 1, "0.512");
            samples.set_text(r, 2, "5.130");
        }
    }
    taviro::ProteinReportInput input()
    {
        return {{{"My laboratory", "Sample", "Operator", ""}, "Bradford Protein Analysis"}, &standards, &samples, {}};
    }
};

void BM_ProteinPreviewBuild(benchmark::State& bench)
{
    using namespace taviro;
    // The argument is the zoom in percent, so 25 gives 0.25.
    const float zoom = float(bench.range(0)) / 100.0f;
    Run run;
    PreviewSurface surface;
    // Only building the picture is timed, with no painting of it; the tables were filled when run
    // was constructed.
    for (auto _ : bench)
        draw_protein_report(surface, true, zoom, *run.state, run.input());
    bench.counters["pages"] = surface.height() / (975.0 * report_unit(zoom));
    bench.SetLabel("goal: zoom step < 100 ms");
}

BENCHMARK(BM_ProteinPreviewBuild)->Arg(25)->Arg(50)->Arg(75)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return taviro::run_benchmarks<QApplication>(argc, argv);
}

// Dispatcher cost per message: readings in groups of ten to the status panels, and baseline
// points, each alone and through the serial control's framing. Goal: well under 10 us a message
// dispatched; through the framing, fed a message at a time as a scan's points arrive, under 1 us
// (goal_ns_per_message beside the CPU time).
#include "bench_main.h"
#include "../tests/support/fakes.h"

#include "core/codes.h"
#include "core/shared_state.h"
#include "instrument-sim/memory_line.h"
#include "link/instrument_link.h"
#include "link/protocol.h"
#include "platform/serial_control.h"

#include <QApplication>
#include <benchmark/benchmark.h>

using namespace taviro;

namespace {

struct Bench {
    Bench() : main_form(&state)
    {
        state.main_form = &main_form;
        state.forms = &forms;
        state.link_ready = true;
        state.current_function = FUNC_IDLE;
        state.reply_route = ROUTE_MAIN;
        set_target_wavelength(state, 500);
        state.lambda_window_factor = 1.0f;
        state.reference_signal.fill(2000000);
        state.band_dark.fill(2000);
        link = std::make_unique<InstrumentLink>(state, line.make_program_end());
        link->set_wait_runner([](const WaitSpec&) { return true; });
        link->set_event_pump([] {});
        link->open_port(1, nullptr);
        link->serial().set_rthreshold(6);
    }
    // The command goes out and its first replies come: the messages that follow are framed in
    // its conversation.
    void converse(int16_t command, const QByteArray& opening)
    {
        link->send_message(command);
        link->tick();
        line.to_program(opening);
        link->serial().deliver_pending();
    }
    SharedState state;
    test::FakeMainForm main_form;
    test::FakeForms forms;
    MemoryLine line;
    std::unique_ptr<InstrumentLink> link;
};

// Baseline points wrap around before the index runs off the curve.
void wrap_baseline_index(Bench& b)
{
    if (b.link->dispatcher().baseline_index >= 791)
        b.link->dispatcher().baseline_index = 0;
}

// One message per iteration straight into the link.
void run_direct(benchmark::State& s, Bench& b, const QByteArray& message, bool baseline)
{
    for (auto _ : s) {
        if (baseline)
            wrap_baseline_index(b);
        b.link->recv_message(message);
        if (b.main_form.panel_log.size() > 4096)
            b.main_form.panel_log.clear();
    }
    s.SetItemsProcessed(s.iterations());
}

// One message per iteration: bytes arrive from the line, are framed and dispatched.
void run_through_framing(benchmark::State& s, Bench& b, const QByteArray& message, bool baseline)
{
    int pending_events = 0;
    int points = 0;
    for (auto _ : s) {
        // A scan's conversation has its 791 points: the next scan starts.
        if (baseline && points++ == BASELINE_SCAN_POINTS) {
            s.PauseTiming();
            b.converse(CMD_SCAN_BASELINE, test::msg({REPLY_BASELINE_START}));
            points = 1;
            s.ResumeTiming();
        }
        b.line.to_program(message);
        b.link->serial().deliver_pending();
        if (++pending_events == 4096) {  // lets the event loop run now and then
            s.PauseTiming();
            QCoreApplication::processEvents();
            b.main_form.panel_log.clear();
            pending_events = 0;
            s.ResumeTiming();
        }
    }
    s.SetItemsProcessed(s.iterations());
    s.counters["goal_ns_per_message"] = 1000;
}

void BM_ReadingToStatusPanels(benchmark::State& s)
{
    Bench b;
    run_direct(s, b, test::reply24(REPLY_READING, 1000000), false);
}
BENCHMARK(BM_ReadingToStatusPanels);

void BM_BaselinePoint(benchmark::State& s)
{
    Bench b;
    b.state.current_function = FUNC_STARTUP;
    run_direct(s, b, test::reply24(REPLY_BASELINE_POINT, 1500000), true);
}
BENCHMARK(BM_BaselinePoint);

void BM_ReadingThroughFraming(benchmark::State& s)
{
    Bench b;
    b.converse(CMD_GOTO_READ, test::msg({REPLY_GOTO_READ}) + test::reply24(REPLY_MEASURE_START, 0));
    run_through_framing(s, b, test::reply24(REPLY_READING, 1000000), false);
}
BENCHMARK(BM_ReadingThroughFraming);

void BM_BaselinePointThroughFraming(benchmark::State& s)
{
    Bench b;
    b.state.current_function = FUNC_STARTUP;
    b.converse(CMD_SCAN_BASELINE, test::msg({REPLY_BASELINE_START}));
    run_through_framing(s, b, test::reply24(REPLY_BASELINE_POINT, 1500000), true);
}
BENCHMARK(BM_BaselinePointThroughFraming);

}  // namespace

int main(int argc, char** argv)
{
    return taviro::run_benchmarks<QApplication>(argc, argv);
}

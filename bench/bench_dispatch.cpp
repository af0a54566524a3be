// Dispatcher cost per message: readings in groups of ten to the status panels, and baseline
// points, each alone and through the serial control's framing. Goal: well under 10 us a message.
#include "../tests/link/link_fakes.h"

#include "core/codes.h"
#include "core/shared_state.h"
#include "link/instrument_link.h"
#include "link/protocol.h"
#include "platform/serial_control.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace taviro;

namespace {

QByteArray six(uint8_t code, int32_t value)
{
    QByteArray m(6, '\0');
    m[0] = static_cast<char>(code);
    m[1] = static_cast<char>((value >> 16) & 0xFF);
    m[2] = static_cast<char>((value >> 8) & 0xFF);
    m[3] = static_cast<char>(value & 0xFF);
    return m;
}

struct Bench {
    Bench() : main_form(&state)
    {
        state.main_form = &main_form;
        state.forms = &forms;
        state.link_ready = true;
        state.current_function = FUNC_IDLE;
        state.reply_route = ROUTE_MAIN;
        state.target_wavelength = 500;
        state.lambda_window_factor = 1.0f;
        state.reference_signal.fill(2000000);
        state.band_dark.fill(2000);
        link = std::make_unique<InstrumentLink>(state, line.make_program_end());
        link->set_wait_runner([](const WaitSpec&) { return true; });
        link->set_event_pump([] {});
        link->open_port(1, nullptr);
        link->serial().set_rthreshold(6);
    }
    SharedState state;
    test::FakeMainForm main_form;
    test::FakeForms forms;
    MemoryLine line;
    std::unique_ptr<InstrumentLink> link;
};

void BM_ReadingToStatusPanels(benchmark::State& s)
{
    Bench b;
    const QByteArray reading = six(REPLY_READING, 1000000);
    for (auto _ : s) {
        b.link->recv_message(reading);
        if (b.main_form.panel_log.size() > 4096)
            b.main_form.panel_log.clear();
    }
    s.SetItemsProcessed(s.iterations());
}
BENCHMARK(BM_ReadingToStatusPanels);

void BM_BaselinePoint(benchmark::State& s)
{
    Bench b;
    b.state.current_function = FUNC_STARTUP;
    const QByteArray point = six(REPLY_BASELINE_POINT, 1500000);
    for (auto _ : s) {
        if (b.link->dispatcher().baseline_index >= 791)
            b.link->dispatcher().baseline_index = 0;
        b.link->recv_message(point);
        if (b.main_form.panel_log.size() > 4096)
            b.main_form.panel_log.clear();
    }
    s.SetItemsProcessed(s.iterations());
}
BENCHMARK(BM_BaselinePoint);

// Bytes arrive from the line, are framed and dispatched.
void BM_ReadingThroughFraming(benchmark::State& s)
{
    Bench b;
    const QByteArray reading = six(REPLY_READING, 1000000);
    int pending_events = 0;
    for (auto _ : s) {
        b.line.to_program(reading);
        b.link->serial().deliver_pending();
        if (++pending_events == 4096) {  // stale posted receive events pile up otherwise
            s.PauseTiming();
            QCoreApplication::processEvents();
            b.main_form.panel_log.clear();
            pending_events = 0;
            s.ResumeTiming();
        }
    }
    s.SetItemsProcessed(s.iterations());
}
BENCHMARK(BM_ReadingThroughFraming);

void BM_BaselinePointThroughFraming(benchmark::State& s)
{
    Bench b;
    b.state.current_function = FUNC_STARTUP;
    const QByteArray point = six(REPLY_BASELINE_POINT, 1500000);
    int pending_events = 0;
    for (auto _ : s) {
        if (b.link->dispatcher().baseline_index >= 791)
            b.link->dispatcher().baseline_index = 0;
        b.line.to_program(point);
        b.link->serial().deliver_pending();
        if (++pending_events == 4096) {  // stale posted receive events pile up otherwise
            s.PauseTiming();
            QCoreApplication::processEvents();
            b.main_form.panel_log.clear();
            pending_events = 0;
            s.ResumeTiming();
        }
    }
    s.SetItemsProcessed(s.iterations());
}
BENCHMARK(BM_BaselinePointThroughFraming);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Whole cost of one sample-scan point over a real pseudo-terminal: the taviro-sim program sends
// the scan at the line's byte rate in randomly split writes; the program's QSerialPort backend,
// framing, dispatcher, conversion, store, panels and live chart run as in the program. The line
// sets the wall time (about 1 ms a point), so the figure is this process's CPU time per point.
// Every point of the scan must arrive. Goal: under 50 us a point.
#include "../tests/link/link_fakes.h"
#include "bench_main.h"

#include "spectrum/frmSpectrum.h"

#include "core/codes.h"
#include "core/palette_scaling.h"
#include "core/shared_state.h"
#include "link/instrument_link.h"
#include "platform/modal.h"
#include "platform/serial_control.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <ctime>

using namespace taviro;
using test::spin_until;

namespace {

double process_cpu_us()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

class SpectrumForms : public Forms {
public:
    ResultWindow* window = nullptr;
    InstrumentLink* link = nullptr;
    ResultWindow* result_window(int16_t code, bool) override { return code == FUNC_SPECTRUM ? window : nullptr; }
    SystemSetupProcs* system_setup() override { return nullptr; }
    void hide_wait_window() override
    {
        if (link)
            link->hide_wait_window();
    }
};

void BM_SampleScanPointOverPty(benchmark::State& st)
{
    const QString sim_path = QCoreApplication::applicationDirPath() + "/taviro-sim";
    if (!QFileInfo::exists(sim_path)) {
        st.SkipWithError("taviro-sim is not built");
        return;
    }
    QTemporaryDir dir;
    const QString tty = dir.path() + "/tty";
    QProcess sim;
    sim.start(sim_path, {"--link", tty, "--sample", "bands", "--seed", "5"});
    for (int i = 0; i < 50 && !QFileInfo::exists(tty); ++i)
        QThread::msleep(100);
    qputenv("TAVIRO_COM1", tty.toUtf8());

    SharedState state;
    test::FakeMainForm main_form(&state);
    SpectrumForms forms;
    state.main_form = &main_form;
    state.forms = &forms;
    state.link_ready = true;
    state.current_function = FUNC_SPECTRUM;
    state.band_dark = {1000, 2000, 4000, 8000, 4000};
    init_colors(state);
    SpectrumState& s = state.spectrum_state;
    s.start_wavelength = 400;
    s.stop_wavelength = 800;
    s.scan_start = 390;
    s.scan_stop = 810;
    s.high_value = 3;
    s.low_value = 0;
    for (int i = 0; i < kGridPoints; ++i)
        state.spectra[0][i] = 3000000;

    InstrumentLink link(state);
    forms.link = &link;
    main_form.on_send_message = [&link](int16_t command) { link.send_message(command); };
    QString error;
    if (!link.open_port(1, &error)) {
        st.SkipWithError(qPrintable("cannot open the simulator's line: " + error));
        return;
    }
    link.start_timer();
    frmSpectrum window(state);
    forms.window = &window;

    const int expected = s.scan_stop - s.scan_start + 1;
    double cpu_us = 0;
    long long points = 0;
    bool all_arrived = true;
    for (auto _ : st) {
        s.curve_count = 0;
        s.received_points = 0;
        state.reply_route = ROUTE_SPECTRUM;
        const double cpu0 = process_cpu_us();
        window.read();
        const bool done = spin_until([&] { return s.received_points >= expected; }, 5000);
        cpu_us += process_cpu_us() - cpu0;
        points += s.received_points;
        all_arrived = all_arrived && done && s.received_points == expected;
        spin_until([] { return false; }, 100);  // lets the line fall quiet before the next scan
    }
    link.stop_timer();
    link.close_port();
    sim.terminate();
    sim.waitForFinished(3000);
    if (!all_arrived)
        st.SkipWithError("a scan lost points");
    st.counters["cpu_us_per_point"] = points ? cpu_us / double(points) : 0;
    st.counters["points_per_scan"] = double(expected);
}
BENCHMARK(BM_SampleScanPointOverPty)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return taviro::run_benchmarks<QApplication>(argc, argv);
}

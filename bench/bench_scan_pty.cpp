// Whole cost of one sample-scan point over a real pseudo-terminal: the taviro-sim program sends
// the scan at the line's byte rate in randomly split writes; the program's QSerialPort backend,
// framing, dispatcher, conversion, store, panels and live chart run as in the program. The line
// sets the wall time (about 1 ms a point), so the figure is this process's CPU time per point.
// Every point of the scan must arrive.
//
// BM_SampleScanPointOverPty: the spectrum window alone, not shown. Goal: under 50 us a point.
// BM_FullRangeScanOnScreen: the real main window and spectrum window shown on an X display
// (run under `xvfb-run -a`), Zero then Read over 330..1100 nm from the toolbar, so the painting
// and the flushing to the display are counted. Goal: under 5% of a core at line rate.
// BM_IdleOnLine/<function>: the same main window on line and idle, the instrument reading every
// 50.53 ms (the status panels follow the readings), with no function chosen or with a function's
// window open between runs: the program's share of a core and wake-ups a second, its CPU time per
// reading, and the simulator's own share and wake-ups. Medians of five windows. Goals: under 0.5%
// of a core, under 10 wake-ups a second, under 125 us a reading; the simulator under 1%.
// wakeups_per_point counts the times the program's thread slept and was woken during a scan:
// on a virtual machine each costs tens of microseconds, more than handling a point.
// With TAVIRO_BENCH_PAINTS=1 it also lists the paints by widget class and the timer events by
// timer (the count costs CPU of its own); with TAVIRO_BENCH_SHOT=file.png it saves the X screen
// after the last scan, to compare what the screen shows before and after a change; with
// TAVIRO_BENCH_WINDOWS=1 BM_IdleOnLine prints each window's figures, to see how far they spread.
#include "../tests/support/fakes.h"
#include "bench_main.h"

#include "spectrum/frmSpectrum.h"
#include "spectrum/spectrum_module.h"

#include "core/codes.h"
#include "core/function_module.h"
#include "core/defaults.h"
#include "core/palette_scaling.h"
#include "core/shared_state.h"
#include "link/instrument_link.h"
#include "link/protocol.h"
#include "main/frmMain.h"
#include "main/function_windows.h"
#include "platform/modal.h"
#include "doubles/scripted_prompts.h"
#include "platform/serial_control.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <sys/resource.h>
#include <memory>
#include <vector>

using namespace taviro;
using test::spin_until;

namespace {

// One 6-byte point reply at 57600 baud, 10 bits a byte.
constexpr double kLineUsPerPoint = 6 * 10 * 1e6 / 57600.0;

// Times this thread slept and was woken: each costs a context switch, the dearest part of a
// point when the loop wakes for every few bytes.
long long thread_wakeups()
{
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_nvcsw;
}

// Waits for `done`, looking after each round of events: a look on a timer would add wake-ups of
// its own to the figure being measured. The timer only ends a wait that takes too long.
bool wait_for(const std::function<bool()>& done, int ms)
{
    if (done())
        return true;
    QEventLoop loop;
    auto look = [&] {
        if (done())
            loop.quit();
    };
    const QMetaObject::Connection after_events =
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, look);
    QTimer::singleShot(ms, &loop, [&loop] { loop.quit(); });
    loop.exec();
    QObject::disconnect(after_events);
    return done();
}

double process_cpu_us()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// taviro-sim on a pseudo-terminal linked in a temporary folder, reached as COM1. Started
// detached: a child's pipes and exit watch would sit in every poll of the loop being measured.
class SimulatorLine {
public:
    bool start(benchmark::State& st)
    {
        const QString sim_path = QCoreApplication::applicationDirPath() + "/taviro-sim";
        if (!QFileInfo::exists(sim_path)) {
            st.SkipWithError("taviro-sim is not built");
            return false;
        }
        const QString tty = dir_.path() + "/tty";
        QProcess sim;
        sim.setProgram(sim_path);
        sim.setArguments({"--link", tty, "--sample", "bands", "--seed", "5"});
        sim.setStandardOutputFile(QProcess::nullDevice());
        sim.setStandardErrorFile(QProcess::nullDevice());
        if (!sim.startDetached(&pid_)) {
            st.SkipWithError("taviro-sim did not start");
            return false;
        }
        for (int i = 0; i < 50 && !QFileInfo::exists(tty); ++i)
            QThread::msleep(100);
        if (!QFileInfo::exists(tty)) {
            st.SkipWithError("taviro-sim did not open its line");
            return false;
        }
        qputenv("TAVIRO_COM1", tty.toUtf8());
        return true;
    }

    // The simulator's CPU time (from the scheduler, in microseconds) and the times it slept
    // and was woken, read from /proc.
    struct Use {
        double cpu_us = 0;
        long long wakeups = 0;
    };
    Use use() const
    {
        Use u;
        QFile schedstat(QStringLiteral("/proc/%1/schedstat").arg(pid_));
        if (schedstat.open(QIODevice::ReadOnly))
            u.cpu_us = schedstat.readAll().split(' ').value(0).toDouble() / 1e3;
        QFile status(QStringLiteral("/proc/%1/status").arg(pid_));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (line.startsWith("voluntary_ctxt_switches:"))
                    u.wakeups = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
            }
        }
        return u;
    }

    ~SimulatorLine()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_t(pid_), SIGTERM);
        for (int i = 0; i < 300 && ::kill(pid_t(pid_), 0) == 0; ++i)
            QThread::msleep(10);
    }

private:
    QTemporaryDir dir_;
    qint64 pid_ = 0;
};

// TAVIRO_BENCH_PAINTS=1 counts paint events by class and timer events by timer (the count itself
// costs CPU).
struct PaintCount : QObject {
    std::map<QString, int> paints;
    std::map<QString, int> timers;
    int requests = 0;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints[QString::fromLatin1(o->metaObject()->className()) + " " + o->objectName()];
        if (e->type() == QEvent::UpdateRequest)
            ++requests;
        if (e->type() == QEvent::Timer) {
            const QObject* owner = o->parent() ? o->parent() : o;
            const auto* timer = qobject_cast<const QTimer*>(o);
            ++timers[QString::fromLatin1(o->metaObject()->className()) + " of "
                     + QString::fromLatin1(owner->metaObject()->className())
                     + (timer ? QStringLiteral(" %1 ms").arg(timer->interval()) : QString())];
        }
        return false;
    }
};

void print_counts(const PaintCount& paint_count)
{
    for (const auto& [name, n] : paint_count.paints)
        std::fprintf(stderr, "paints %-40s %d\n", qPrintable(name), n);
    for (const auto& [name, n] : paint_count.timers)
        std::fprintf(stderr, "timer events %-40s %d\n", qPrintable(name), n);
    if (paint_count.requests)
        std::fprintf(stderr, "update requests %d\n", paint_count.requests);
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
    SimulatorLine line;
    if (!line.start(st))
        return;

    SharedState state;
    test::FakeMainForm main_form(&state);
    SpectrumForms forms;
    const FunctionModules modules = {&spectrum_module()};
    state.main_form = &main_form;
    state.forms = &forms;
    state.modules = &modules;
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
        const bool done = wait_for([&] { return s.received_points >= expected; }, 5000);
        cpu_us += process_cpu_us() - cpu0;
        points += s.received_points;
        all_arrived = all_arrived && done && s.received_points == expected;
        spin_until([] { return false; }, 100);  // lets the line fall quiet before the next scan
    }
    link.stop_timer();
    link.close_port();
    if (!all_arrived)
        st.SkipWithError("a scan lost points");
    st.counters["cpu_us_per_point"] = points ? cpu_us / double(points) : 0;
    st.counters["points_per_scan"] = double(expected);
}
BENCHMARK(BM_SampleScanPointOverPty)->Iterations(3)->Unit(benchmark::kMillisecond);

// The real main window on screen, on line with the simulator over its pseudo-terminal, as the
// start-up sequence leaves it. Any box fails the run instead of waiting for a click.
struct OnScreenProgram {
    SimulatorLine line;
    QTemporaryDir home;
    ScriptedPrompts prompts;
    SharedState state;
    std::unique_ptr<frmMain> main;

    bool start(benchmark::State& st)
    {
        const QString platform = QGuiApplication::platformName();
        if (platform == "offscreen" || platform == "minimal") {
            st.SkipWithError("needs an X display: run under xvfb-run -a");
            return false;
        }
        if (!line.start(st))
            return false;
        qputenv("TAVIRO_HOME", home.path().toUtf8());
        set_default_parameters(state);
        set_target_wavelength(state, 500);
        main = std::make_unique<frmMain>(state);
        register_function_windows(*main, state);
        main->resize(1024, 768);
        main->show();
        QString error;
        if (!main->open_port(1, &error)) {
            st.SkipWithError(qPrintable("cannot open the simulator's line: " + error));
            return false;
        }
        main->start_link_timer();
        state.link_ready = true;
        state.band_dark = {1000, 2000, 4000, 8000, 4000};
        return true;
    }
};

void BM_FullRangeScanOnScreen(benchmark::State& st)
{
    OnScreenProgram program;
    if (!program.start(st))
        return;
    SharedState& state = program.state;
    std::unique_ptr<frmMain>& main = program.main;
    ScriptedPrompts& prompts = program.prompts;
    init_colors(state);

    SpectrumState& s = state.spectrum_state;
    s.skip_dialog_once = true;
    main->select_function(FUNC_SPECTRUM);
    s.start_wavelength = 330;
    s.stop_wavelength = 1100;
    s.overlay_screen = 0;
    spin_until([] { return false; }, 300);  // the windows are mapped and painted once

    // Zero: the baseline of the range, from the toolbar as the operator takes it.
    main->tbToolBar_ButtonClick("Zero");
    if (!spin_until([&] { return !state.measuring; }, 15000) || !prompts.unexpected().isEmpty()) {
        st.SkipWithError("the baseline scan did not end");
        return;
    }
    spin_until([] { return false; }, 200);

    PaintCount paint_count;
    if (qEnvironmentVariableIsSet("TAVIRO_BENCH_PAINTS"))
        qApp->installEventFilter(&paint_count);
    const int expected = int(s.stop_wavelength - s.start_wavelength) + 21;
    double cpu_us = 0;
    long long points = 0;
    long long lost = 0;
    long long wakeups = 0;
    for (auto _ : st) {
        const double cpu0 = process_cpu_us();
        const long long wake0 = thread_wakeups();
        main->tbToolBar_ButtonClick("Read");
        const bool done = wait_for([&] { return s.received_points >= expected && !state.measuring; }, 15000);
        cpu_us += process_cpu_us() - cpu0;
        wakeups += thread_wakeups() - wake0;
        points += expected;
        lost += expected - (done ? s.received_points : 0);
        spin_until([] { return false; }, 200);  // lets the line fall quiet before the next scan
    }
    qApp->removeEventFilter(&paint_count);
    // TAVIRO_BENCH_SHOT=file.png: the X screen as the last scan left it, for comparing looks.
    if (const QString shot = qEnvironmentVariable("TAVIRO_BENCH_SHOT"); !shot.isEmpty()) {
        spin_until([] { return false; }, 300);
        QGuiApplication::primaryScreen()->grabWindow(0).save(shot);  // the X server's own pixels
    }
    print_counts(paint_count);
    if (!prompts.unexpected().isEmpty())
        st.SkipWithError(qPrintable("a box came: " + prompts.unexpected().join(" | ")));
    else if (lost > 0)
        st.SkipWithError("a scan lost points");
    const double per_point = points ? cpu_us / double(points) : 0;
    st.counters["cpu_us_per_point"] = per_point;
    st.counters["line_us_per_point"] = kLineUsPerPoint;
    st.counters["core_percent"] = 100.0 * per_point / kLineUsPerPoint;
    st.counters["goal_core_percent"] = 5;
    st.counters["points_per_scan"] = double(expected);
    st.counters["points_lost"] = double(lost);
    st.counters["wakeups_per_point"] = points ? double(wakeups) / double(points) : 0;
    main.reset();
}
BENCHMARK(BM_FullRangeScanOnScreen)->Iterations(5)->Unit(benchmark::kMillisecond);


// Figures of one idle window: the program's and the simulator's.
struct IdleFigures {
    double core_percent = 0;
    double wakeups_per_s = 0;
    double cpu_us_per_reading = 0;
    double readings = 0;
    double sim_core_percent = 0;
    double sim_wakeups_per_s = 0;
};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// The program on line and idle: after a go-to-wavelength the instrument reads every 50.53 ms and
// the readings feed the status panels, with no function chosen or with a function's window open
// between runs. Everything the program does between readings counts; so does the simulator's own
// cost, which lands in every figure taken on the machine. Each figure is the median of the five
// windows, printed beside its goal.
void BM_IdleOnLine(benchmark::State& st, int16_t function_code)
{
    OnScreenProgram program;
    if (!program.start(st))
        return;
    SharedState& state = program.state;
    std::unique_ptr<frmMain>& main = program.main;
    ScriptedPrompts& prompts = program.prompts;
    state.reference_signal.fill(3000000);
    init_colors(state);
    // Where the start-up sequence leaves the program: idle, the readings to the status panels, the
    // toolbar as the port dialog left it, menus and status bar on.
    main->toolbar_disable_function();
    main->enable_menus();
    main->set_status_bar_enabled(true);
    state.current_function = FUNC_IDLE;
    state.reply_route = ROUTE_MAIN;
    main->send_message(CMD_GOTO_READ);
    // The operator chooses the function and keeps its window open between runs.
    if (function_code != FUNC_IDLE) {
        const FunctionModule* module = function_module(state, function_code);
        if (!module) {
            st.SkipWithError("no such function");
            return;
        }
        if (bool* skip = module->skip_flag ? module->skip_flag(state) : nullptr)
            *skip = true;  // its parameter dialog would wait for a click
        main->select_function(function_code);
    }
    spin_until([] { return false; }, 1500);  // the instrument reaches the wavelength and reads

    PaintCount paint_count;
    if (qEnvironmentVariableIsSet("TAVIRO_BENCH_PAINTS"))
        qApp->installEventFilter(&paint_count);
    constexpr int kWindowMs = 4000;
    constexpr double kReadingBytes = 6;
    std::vector<IdleFigures> windows;
    double readings = 0;
    double wall_total_us = 0;
    for (auto _ : st) {
        IdleFigures f;
        const double cpu0 = process_cpu_us();
        const long long wake0 = thread_wakeups();
        const long long bytes0 = state.comm->bytes_received();
        const SimulatorLine::Use sim0 = program.line.use();
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        QTimer::singleShot(kWindowMs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
        const double wall_us = double(wall.nsecsElapsed()) / 1e3;
        const SimulatorLine::Use sim1 = program.line.use();
        const double cpu_us = process_cpu_us() - cpu0;
        f.readings = double(state.comm->bytes_received() - bytes0) / kReadingBytes;
        f.core_percent = 100.0 * cpu_us / wall_us;
        f.wakeups_per_s = double(thread_wakeups() - wake0) * 1e6 / wall_us;
        f.cpu_us_per_reading = f.readings > 0 ? cpu_us / f.readings : 0;
        f.sim_core_percent = 100.0 * (sim1.cpu_us - sim0.cpu_us) / wall_us;
        f.sim_wakeups_per_s = double(sim1.wakeups - sim0.wakeups) * 1e6 / wall_us;
        readings += f.readings;
        wall_total_us += wall_us;
        windows.push_back(f);
        if (qEnvironmentVariableIsSet("TAVIRO_BENCH_WINDOWS"))
            std::fprintf(stderr, "window: %.1f readings, %.2f%% of a core, %.1f wake-ups a second\n", f.readings, f.core_percent, f.wakeups_per_s);
    }
    qApp->removeEventFilter(&paint_count);
    print_counts(paint_count);
    if (!prompts.unexpected().isEmpty())
        st.SkipWithError(qPrintable("a box came: " + prompts.unexpected().join(" | ")));
    // Idle on line up to half a second of readings may still wait in the device.
    else if (readings < 0.9 * wall_total_us / 50530.0 - 10)
        st.SkipWithError("the readings did not come at the instrument's pace");
    auto median_of = [&](double IdleFigures::*field) {
        std::vector<double> values;
        for (const IdleFigures& f : windows)
            values.push_back(f.*field);
        return median(values);
    };
    st.counters["core_percent"] = median_of(&IdleFigures::core_percent);
    st.counters["goal_core_percent"] = 0.5;
    st.counters["wakeups_per_s"] = median_of(&IdleFigures::wakeups_per_s);
    st.counters["goal_wakeups_per_s"] = 10;
    st.counters["cpu_us_per_reading"] = median_of(&IdleFigures::cpu_us_per_reading);
    st.counters["goal_cpu_us_per_reading"] = 125;
    st.counters["readings"] = median_of(&IdleFigures::readings);
    st.counters["sim_core_percent"] = median_of(&IdleFigures::sim_core_percent);
    st.counters["goal_sim_core_percent"] = 1;
    st.counters["sim_wakeups_per_s"] = median_of(&IdleFigures::sim_wakeups_per_s);
    main.reset();
}
BENCHMARK_CAPTURE(BM_IdleOnLine, NoFunction, FUNC_IDLE)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IdleOnLine, Photometry, FUNC_PHOTOMETRY)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IdleOnLine, Spectrum, FUNC_SPECTRUM)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IdleOnLine, TimeScan, FUNC_TIMESCAN)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IdleOnLine, Kinetics, FUNC_KINETIC)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IdleOnLine, Quantitation, FUNC_QUANTITATIVE)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IdleOnLine, Protein, FUNC_PROTEIN)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IdleOnLine, TimeScanInterval, FUNC_TIMESCAN2)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return taviro::run_screen_benchmarks<QApplication>(argc, argv);
}

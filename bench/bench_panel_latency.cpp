// How soon a status panel's new text is on the screen: the real main window shown on an X display
// (run under `xvfb-run -a`), a text set in one panel at a time as the program sets them, and the
// X server's own pixels of that panel looked at until they show the label as it paints the text.
// Each iteration is one text, timed from set_panel_text to the first look that finds it. A text
// stands 20 to 250 ms once shown before the next comes, as a step's texts do: the panel holds a
// text that follows the last one closely. Goal, on a machine at rest: under 100 ms, the worst text
// included. The screen tests only ask that each text gets there and stays.
#include "bench_main.h"
#include "silent_prompts.h"

#include "core/defaults.h"
#include "core/shared_state.h"
#include "main/frmMain.h"
#include "main/function_windows.h"
#include "platform/serial_control.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

using namespace taviro;

namespace {

constexpr double kGoalMs = 100;
// A text not on the screen after this long counts as lost.
constexpr int kGiveUpMs = 5000;
// How long each text stands once shown, in turn.
constexpr int kStandMs[] = {20, 60, 120, 250};

// The panel's label: the status bar's labels from left to right are panels 1 to 6.
QLabel* panel_label(frmMain& main, int panel)
{
    QStatusBar* bar = main.statusBar();
    QList<QLabel*> labels = bar->findChildren<QLabel*>();
    std::sort(labels.begin(), labels.end(),
              [bar](QLabel* a, QLabel* b) { return a->mapTo(bar, QPoint()).x() < b->mapTo(bar, QPoint()).x(); });
    return labels.size() >= 6 ? labels[panel - 1] : nullptr;
}

// Whether the X server shows `label` as it paints `text` now.
bool on_screen(QLabel* label, const QString& text)
{
    if (label->text() != text)
        return false;
    const QImage expected = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint at = label->mapToGlobal(QPoint(0, 0));
    const QImage shown = QGuiApplication::primaryScreen()
                             ->grabWindow(0, at.x(), at.y(), label->width(), label->height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    return shown == expected;
}

// Runs the event loop for `ms`, or until `done` holds when given, looking every millisecond.
bool run_for(int ms, const std::function<bool()>& done = nullptr)
{
    QEventLoop loop;
    QTimer look;
    look.setTimerType(Qt::PreciseTimer);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done && done())
            loop.quit();
    });
    look.start(1);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return done && done();
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

void BM_PanelTextToScreen(benchmark::State& st)
{
    const QString platform = QGuiApplication::platformName();
    if (platform == "offscreen" || platform == "minimal") {
        st.SkipWithError("needs an X display: run under xvfb-run -a");
        return;
    }
    const int panel = int(st.range(0));
    QTemporaryDir home;
    qputenv("TAVIRO_HOME", home.path().toUtf8());
    SilentPrompts silent;
    Prompts* previous = set_prompts(&silent);
    SharedState state;
    set_default_parameters(state);
    auto main = std::make_unique<frmMain>(state);
    register_function_windows(*main, state);
    main->resize(1024, 768);
    main->show();
    QLabel* label = panel_label(*main, panel);
    const QString first = QStringLiteral("Ready");
    main->set_panel_text(panel, first);
    if (!label || !run_for(kGiveUpMs, [&] { return on_screen(label, first); })) {
        st.SkipWithError("the window did not come on the screen");
        set_prompts(previous);
        return;
    }

    std::vector<double> latencies;
    int lost = 0;
    int n = 0;
    for (auto _ : st) {
        // Texts of one length, as a step's are, so the panel's width stays.
        const QString text = QStringLiteral("Step %1...").arg(++n % 10);
        QElapsedTimer clock;
        clock.start();
        main->set_panel_text(panel, text);
        const bool shown = run_for(kGiveUpMs, [&] { return on_screen(label, text); });
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        st.SetIterationTime(ms / 1e3);
        if (shown)
            latencies.push_back(ms);
        else
            ++lost;
        run_for(kStandMs[n % std::size(kStandMs)]);
    }
    main.reset();
    set_prompts(previous);
    if (lost > 0)
        st.SkipWithError("a text never reached the screen");
    st.counters["median_ms"] = percentile(latencies, 0.5);
    st.counters["p90_ms"] = percentile(latencies, 0.9);
    st.counters["max_ms"] = latencies.empty() ? 0 : *std::max_element(latencies.begin(), latencies.end());
    st.counters["goal_max_ms"] = kGoalMs;
    st.SetLabel("goal: each text on the screen < 100 ms");
}
BENCHMARK(BM_PanelTextToScreen)->Arg(1)->Arg(2)->Arg(4)->Arg(6)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return taviro::run_screen_benchmarks<QApplication>(argc, argv);
}

#pragma once
// The main of the benchmark programs: the registered benchmarks inside a Qt application.

#include <QByteArray>
#include <QStandardPaths>
#include <QtGlobal>
#include <benchmark/benchmark.h>

namespace taviro {

// Runs the registered benchmarks in an application of type App (QCoreApplication, or
// QApplication on the offscreen platform unless another was chosen). Unknown arguments are refused.
template <class App>
int run_benchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The benchmarks of what reaches the screen: on a display (xvfb-run) the windows go to it, since the
// paint and the flush are the point; without one they run offscreen. Settings and data stay in
// the test folders.
template <class App>
int run_screen_benchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QStandardPaths::setTestModeEnabled(true);
    return run_benchmarks<App>(argc, argv);
}

}  // namespace taviro

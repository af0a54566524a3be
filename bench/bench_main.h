#pragma once
// The main of the benchmark programs: the registered benchmarks inside a Qt application.

#include <QByteArray>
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

}  // namespace taviro

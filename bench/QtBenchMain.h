// The main of a benchmark program over offscreen Qt windows: the application object, then the host
// (the windows the benchmarks share, made once), the benchmarks, and the host gone before Qt is.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>

#include <memory>

namespace vell::bench {

template <typename Host>
int RunWithQtHost(int argc, char** argv, Host*& current)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    auto host = std::make_unique<Host>();
    current = host.get();
    benchmark::RunSpecifiedBenchmarks();
    current = nullptr;
    host.reset();
    benchmark::Shutdown();
    return 0;
}

} // namespace vell::bench

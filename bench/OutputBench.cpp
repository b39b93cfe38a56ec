// The "Calculation Output" bar under a large calculation's output: 20 000 lines added one by one, each
// selected as it arrives, and the cost of one more line when the list already holds many, so that a
// cost that grows with the list shows as a rising time per line. Offscreen, as the widget tests run.
#include "app/CUID_Output.h"
#include "platform/qt/FrameWnd.h"

#include "bench/QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>

#include <cstdio>
#include <memory>

namespace {

constexpr int kLines = 20000;

// One main frame with the output bar docked at the bottom, made once for every benchmark.
class OutputHost {
public:
    OutputHost()
    {
        // Frames go with their windows.
        m_frame = new CFrameWnd;
        m_frame->Create(nullptr, "Output", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600));
        m_frame->EnableDocking(CBRS_ALIGN_ANY);
        m_output.Create(m_frame, CUID_Output::IDD, CBRS_BOTTOM | WS_VISIBLE, CBRS_EX_STDCONTEXTMENU, 0xE830);
        m_output.UpdateData(FALSE);
        m_frame->ShowWindow(SW_SHOW);
    }

    ~OutputHost() { m_frame->DestroyWindow(); }

    CUID_Output& Output() { return m_output; }

private:
    CFrameWnd* m_frame = nullptr;
    CUID_Output m_output;
};

// Made in main, once the application exists, and gone before it goes.
OutputHost* g_host = nullptr;

OutputHost& Host()
{
    return *g_host;
}

void Line(char (&buffer)[96], int index)
{
    std::snprintf(buffer, sizeof buffer, "Calculating Project: demo, Design Version: 1, Iteration %d of %d ...", index,
                  kLines);
}

void BM_AddLine20000(benchmark::State& state)
{
    CUID_Output& output = Host().Output();
    char buffer[96];
    for (auto _ : state) {
        state.PauseTiming();
        output.Clear();
        QApplication::processEvents();
        state.ResumeTiming();
        for (int i = 0; i < kLines; ++i) {
            Line(buffer, i);
            output.AddLine(buffer);
        }
        QApplication::processEvents();
    }
    state.counters["per_line"] =
        benchmark::Counter(static_cast<double>(kLines), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AddLine20000)->Unit(benchmark::kMillisecond)->Iterations(3);

// 1 000 lines more after the list holds range(0) lines already.
void BM_AddLineAfter(benchmark::State& state)
{
    CUID_Output& output = Host().Output();
    const int filled = static_cast<int>(state.range(0));
    constexpr int kBatch = 1000;
    char buffer[96];
    for (auto _ : state) {
        state.PauseTiming();
        output.Clear();
        for (int i = 0; i < filled; ++i) {
            Line(buffer, i);
            output.AddLine(buffer);
        }
        QApplication::processEvents();
        state.ResumeTiming();
        for (int i = 0; i < kBatch; ++i) {
            Line(buffer, filled + i);
            output.AddLine(buffer);
        }
        QApplication::processEvents();
    }
    state.counters["per_line"] =
        benchmark::Counter(static_cast<double>(kBatch), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AddLineAfter)->Arg(0)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return vell::bench::RunWithQtHost(argc, argv, g_host);
}

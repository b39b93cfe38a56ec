// What the calculation dialog costs a run, offscreen, with the user-interface thread running the Qt
// event loop as the program does:
// - one SendMessage from a worker thread to a window of the user-interface thread and back (the
//   median of the round trips is the counter to watch);
// - a run of 1000 components that do no work, with the dialog shown and its output bar filling,
//   against the same run without a dialog (its messages go nowhere). The difference per component
//   is what the dialog's messages cost.
#include "app/CUID_CalculationDlg.h"
#include "app/CUID_Output.h"
#include "framework/CDS_Component.h"
#include "model/AppServices.h"
#include "model/CDS_CalculationScheduler.h"
#include "model/CDS_SystemManager.h"
#include "model/UserInterfaceSinks.h"
#include "platform/base/Messages.h"
#include "platform/qt/FrameWnd.h"

#include "bench/CalculatedComponent.h"
#include "bench/QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kRoundTrips = 2000;
constexpr int kComponents = 1000;
constexpr UINT kPing = WM_USER + 0x50;

using Clock = std::chrono::steady_clock;

// Ready once per iteration; calculates nothing.
using EmptyComponent = CalculatedComponent;

// The main frame as far as the system manager's output goes: the real output bar.
class OutputFrame : public IMainFrameSink {
public:
    explicit OutputFrame(CUID_Output& output) : m_output(output) {}
    HWND GetSafeHwnd() override { return nullptr; }
    IChildFrameSink* GetActiveChildFrame() override { return nullptr; }
    IProjectBrowserSink* GetProjectBrowser() override { return nullptr; }
    IOutputWindowSink* GetOutputBar() override { return &m_output; }
    IParameterGroupBarSink* GetParameterGroupBar() override { return nullptr; }
    IProgressWindowSink* GetProgressDialog() override { return nullptr; }
    void FillDesignVersionCombo(ISystemManagerDocument*) override {}
    void ClearDesignVersionCombo() override {}
    void FillSweepIterationCombo(int, int) override {}
    void ClearSweepIterationCombo() override {}
    void SetCombosSystemManager(CDS_SystemManager*) override {}
    BOOL CombosServe(CDS_SystemManager*) override { return TRUE; }
    void NotifyDockerViews() override {}
    void RemoveDockerView(IUnknown*) override {}

private:
    CUID_Output& m_output;
};

// The project as the scheduler sees it. The run's end refreshes the views: the event loop stops there.
class BenchDocument : public ICalculationDocument {
public:
    CDS_DesignVersionMgr* GetDesignVersionMgr() override { return nullptr; }
    IModelSystemManager* GetSystemManager() override { return &systemManager; }
    CString GetTitle() override { return "Bench"; }
    void UpdateAllViews() override
    {
        if (loop != nullptr)
            loop->quit();
    }

    CDS_SystemManager systemManager;
    QEventLoop* loop = nullptr;
};

// A frame with the output bar, and a window that answers pings; made once.
class DialogHost {
public:
    DialogHost() : m_outputFrame(m_output)
    {
        m_frame = new CFrameWnd; // goes with its window
        m_frame->Create(nullptr, "Output", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600));
        m_frame->EnableDocking(CBRS_ALIGN_ANY);
        m_output.Create(m_frame, CUID_Output::IDD, CBRS_BOTTOM | WS_VISIBLE, CBRS_EX_STDCONTEXTMENU, 0xE830);
        m_output.UpdateData(FALSE);
        m_frame->ShowWindow(SW_SHOW);
        m_pingWindow.CreateEx(0, nullptr, "Ping", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    }
    ~DialogHost()
    {
        m_pingWindow.DestroyWindow();
        m_frame->DestroyWindow();
    }

    HWND PingWindow() const { return m_pingWindow.GetSafeHwnd(); }
    IMainFrameSink& Frame() { return m_outputFrame; }
    CUID_Output& Output() { return m_output; }

private:
    CFrameWnd* m_frame = nullptr;
    CUID_Output m_output;
    OutputFrame m_outputFrame;
    CWnd m_pingWindow;
};

DialogHost* g_host = nullptr;

// Round trips from a worker to a window of this thread, which meanwhile runs the Qt event loop.
void BM_SendMessageRoundTrip(benchmark::State& state)
{
    const HWND window = g_host->PingWindow();
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(kRoundTrips) * 16);
    for (auto _ : state) {
        QEventLoop loop;
        std::vector<double> times(kRoundTrips);
        std::thread worker([&] {
            for (double& time : times) {
                const auto start = Clock::now();
                ::SendMessage(window, kPing, 0, 0);
                time = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            }
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec();
        worker.join();
        double total = 0;
        for (const double time : times)
            total += time;
        state.SetIterationTime(total * 1e-6);
        micros.insert(micros.end(), times.begin(), times.end());
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p90_us"] = micros[micros.size() * 9 / 10];
    state.SetItemsProcessed(state.iterations() * kRoundTrips);
}
BENCHMARK(BM_SendMessageRoundTrip)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Argument: the number of workers; 1 for a run with the dialog shown, 0 for one without a dialog.
void BM_RunOfEmptyComponents(benchmark::State& state)
{
    const int workers = static_cast<int>(state.range(0));
    const bool withDialog = state.range(1) != 0;
    std::vector<std::unique_ptr<EmptyComponent, ReleaseComponent>> components;
    for (int i = 0; i < kComponents; ++i)
        components.emplace_back(new EmptyComponent);

    BenchDocument document;
    document.systemManager.SetMainFrame(&g_host->Frame());
    vell::AppServices services;
    if (withDialog)
        services.createCalculationDialog = &CUID_CalculationDlg::MakeFor;
    vell::SetAppServices(services);
    CDS_CalculationScheduler scheduler;
    vell::SetAppServices({});
    scheduler.SetDocument(&document);
    auto* dialog = dynamic_cast<CUID_CalculationDlg*>(scheduler.GetCalculationDialog());
    if (dialog != nullptr) {
        dialog->m_nScope = 2;
        dialog->m_nThreads = workers;
        dialog->m_bShowOutput = 0;
        dialog->UpdateData(FALSE);
        scheduler.ShowDialog();
    }

    for (auto _ : state) {
        g_host->Output().Clear();
        for (const auto& component : components)
            scheduler.AddComponent(component.get());
        if (dialog == nullptr) {
            scheduler.SetWorkerCount(workers);
            scheduler.StartCurrentIteration();
            scheduler.WaitForThreads();
            scheduler.Abort();
            continue;
        }
        QEventLoop loop;
        document.loop = &loop;
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(CUID_CalculationDlg::IDC_START, BN_CLICKED),
                            reinterpret_cast<LPARAM>(dialog->m_ctlStart.GetSafeHwnd()));
        loop.exec();
        document.loop = nullptr;
        scheduler.WaitForThreads();
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
    state.counters["us_per_component"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kComponents * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RunOfEmptyComponents)
    ->ArgsProduct({{1, 4}, {0, 1}})
    ->ArgNames({"workers", "dialog"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return vell::bench::RunWithQtHost(argc, argv, g_host);
}

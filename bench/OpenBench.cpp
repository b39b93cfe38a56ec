// Opening a project of 2 500, 10 000 and 40 000 components over ten design versions (chains of the
// sample library's fibers, two linked ports each): the file read into a new document as the program
// reads it, and the project opened the way the program opens it, through the project template into
// the main frame (offscreen): the project window with its layout, report, sweep, view and result
// pages, the browser's pages and the bars refilled. The read alone is the yardstick: opening should
// cost at most twice the read, at every size, so no window may grow faster than the file does.
//
// Also, for a project's sweep iterations: the heap an open holds per iteration, and what a run of every
// iteration costs per iteration through the calculation dialog.
#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/CUID_CalculationDlg.h"
#include "app/CVellich_DesignDoc.h"
#include "app/CVellich_DesignLayoutView.h"
#include "app/resource.h"
#include "bench/ActiveProject.h"
#include "bench/CalculatedComponent.h"
#include "bench/FiberProject.h"
#include "bench/QtBenchMain.h"
#include "bench/SampleLibraries.h"
#include "model/AppServices.h"
#include "model/CDS_DesignVersionMgr.h"
#include "model/CDS_SystemManager.h"
#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"
#include "platform/qt/QtText.h"
#include "platform/qt/DocTemplate.h"
#include "platform/qt/WinApp.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QTemporaryDir>

#include <malloc.h>
#include <map>
#include <time.h>
#include <memory>
#include <vector>

namespace {

// The main frame as the program makes it, with its bars and the project template, and the saved
// projects by size, each in a file.
class OpenHost {
public:
    OpenHost()
    {
        vell::bench::Libraries("open");
        m_app = std::make_unique<CWinApp>("Vellichord");
        m_app->SetRegistryKey("Corvanta Corporation");
        m_template = new CMultiDocTemplate(IDR_VELLICTYPE, RUNTIME_CLASS(CVellich_DesignDoc), RUNTIME_CLASS(CChildFrame),
                                           RUNTIME_CLASS(CVellich_DesignLayoutView));
        m_app->AddDocTemplate(m_template); // the application owns it
        m_frame = new CMainFrame;          // goes with its window
        m_frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW);
        m_app->m_pMainWnd = m_frame;
        m_frame->MoveWindow(0, 0, 1200, 800);
        m_frame->ShowWindow(SW_SHOW);
        // The active project is the one of the project window in front, as the program has it.
        vell::AppServices services = vell::GetAppServices();
        // Each project's scheduler makes its calculation dialog, as in the program.
        services.createCalculationDialog = &CUID_CalculationDlg::MakeFor;
        services.activeSystemManager = [this]() -> CDS_SystemManager* {
            CMDIChildWnd* active = m_frame->MDIGetActive();
            auto* document = active != nullptr ? dynamic_cast<CVellich_DesignDoc*>(active->GetActiveDocument()) : nullptr;
            return document != nullptr ? document->GetSystemManager() : nullptr;
        };
        vell::SetAppServices(services);
        QApplication::processEvents();
    }
    ~OpenHost()
    {
        m_frame->DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_app->m_pMainWnd = nullptr;
        vell::bench::SetActiveSystemManager(nullptr);
    }

    const std::vector<BYTE>& Saved(int components)
    {
        std::vector<BYTE>& bytes = m_saved[components];
        if (bytes.empty())
            bytes = vell::bench::SavedFiberProject(components);
        return bytes;
    }

    // The saved project of that size as a file on disk, for the document framework to open.
    CString SavedFile(int components)
    {
        const QString path = m_folder.filePath(QStringLiteral("open-%1.vkd").arg(components));
        if (!QFile::exists(path)) {
            const std::vector<BYTE>& bytes = Saved(components);
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly)
                || file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()))
                       != static_cast<qint64>(bytes.size()))
                return CString();
        }
        return vell::FromQString(path);
    }

    CMultiDocTemplate& Template() { return *m_template; }

private:
    std::map<int, std::vector<BYTE>> m_saved;
    QTemporaryDir m_folder;
    std::unique_ptr<CWinApp> m_app;
    CMultiDocTemplate* m_template = nullptr;
    CMainFrame* m_frame = nullptr;
};

OpenHost* g_host = nullptr;

// The file read into the new project window's document, as the document framework reads it.
void Read(CVellich_DesignDoc& document, const std::vector<BYTE>& bytes)
{
    CMemFile file(const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    document.Serialize(ar);
    ar.Close();
    static_cast<IExtObject&>(*document.GetDesignVersionMgr()).SetSystemManager(document.GetSystemManager());
}

// Seconds per iteration over millionths of the components: microseconds per component.
void CountPerComponent(benchmark::State& state, int components)
{
    state.counters["us/component"] =
        benchmark::Counter(components / 1e6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The model-only read: the yardstick.
void BM_ReadProject(benchmark::State& state)
{
    const int components = static_cast<int>(state.range(0));
    const std::vector<BYTE>& bytes = g_host->Saved(components);
    for (auto _ : state) {
        // A new project window's document is made before the file is read.
        state.PauseTiming();
        auto document = std::make_unique<CVellich_DesignDoc>();
        document->SetTitle("bench");
        state.ResumeTiming();
        Read(*document, bytes);
        benchmark::DoNotOptimize(document->GetCurrentDesignVersion()->GetCount());
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
    CountPerComponent(state, components);
}

// The project opened as File, Open opens it: the template reads the file into a new document and
// makes its project window with every page and view, the browser's pages and the bars are refilled
// for it, and what the pages put off to the event loop's next turn runs too.
void BM_OpenProject(benchmark::State& state)
{
    const int components = static_cast<int>(state.range(0));
    const CString path = g_host->SavedFile(components);
    if (path.IsEmpty()) {
        state.SkipWithError("the project file could not be written");
        return;
    }
    for (auto _ : state) {
        CDocument* document = g_host->Template().OpenDocumentFile(path);
        QApplication::processEvents();
        if (document == nullptr) {
            state.SkipWithError("the project did not open");
            return;
        }
        // Closing the project is not part of opening it.
        state.PauseTiming();
        document->OnCloseDocument();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    CountPerComponent(state, components);
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator, which takes the place of the C library's under the sanitizer build.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

// The heap in use, as the allocator counts it.
double HeapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<double>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
#endif
}

// The CPU time of every thread of the process.
double ProcessCpuSeconds()
{
    timespec time{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

// Three chained fibers and `iterations` sweep iterations, as the file holds them.
std::vector<BYTE> SavedIterationsProject(int iterations)
{
    auto document = std::make_unique<CVellich_DesignDoc>();
    document->SetTitle("bench");
    CDS_DesignVersion& designVersion = *document->GetCurrentDesignVersion();
    vell::bench::PlaceFiberChain(designVersion, 3);
    static_cast<IExtObject&>(designVersion).SetIterationCount(iterations);
    return vell::bench::StoreBytes([&](CArchive& ar) { document->Serialize(ar); });
}

// The heap a project of 3 components holds per sweep iteration: read alone (the document), and opened
// as File, Open opens it (the document with its project window, the browser's pages and the tool
// bar's iteration list). Measured on the first open, then the project closes each time.
void BM_OpenIterations(benchmark::State& state)
{
    const int iterations = static_cast<int>(state.range(0));
    const std::vector<BYTE> bytes = SavedIterationsProject(iterations);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("iterations.vkd"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()))
               != static_cast<qint64>(bytes.size())) {
        state.SkipWithError("the project file could not be written");
        return;
    }
    file.close();
    double readBytes = 0;
    double openBytes = 0;
    bool measured = false;
    for (auto _ : state) {
        const double beforeRead = HeapInUse();
        auto read = std::make_unique<CVellich_DesignDoc>();
        Read(*read, bytes);
        const double afterRead = HeapInUse();
        read.reset();
        const double beforeOpen = HeapInUse();
        CDocument* document = g_host->Template().OpenDocumentFile(vell::FromQString(path));
        QApplication::processEvents();
        if (document == nullptr) {
            state.SkipWithError("the project did not open");
            return;
        }
        if (!measured) {
            readBytes = afterRead - beforeRead;
            openBytes = HeapInUse() - beforeOpen;
            measured = true;
        }
        state.PauseTiming();
        document->OnCloseDocument();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["read_bytes/iteration"] = readBytes / iterations;
    state.counters["open_bytes/iteration"] = openBytes / iterations;
}

// A run of every sweep iteration of a project of three components that do no work, started from its
// calculation dialog as the user starts it, on one worker, with the output bar showing and the tool
// bar's iteration list following the run: the CPU of every thread per iteration (flat from 100 to
// 10 000 iterations when each iteration's notices cost what that iteration changes), and the heap
// the run leaves held per iteration (its output lines: the next run clears them).
void BM_RunIterations(benchmark::State& state)
{
    const int iterations = static_cast<int>(state.range(0));
    auto* document = dynamic_cast<CVellich_DesignDoc*>(g_host->Template().OpenDocumentFile(nullptr));
    if (document == nullptr) {
        state.SkipWithError("no project");
        return;
    }
    document->GetSystemManager()->SetIterationCount(iterations);
    QApplication::processEvents();
    CDS_CalculationScheduler& scheduler = *document->GetCalculationScheduler();
    auto* dialog = dynamic_cast<CUID_CalculationDlg*>(scheduler.GetCalculationDialog());
    if (dialog == nullptr) {
        state.SkipWithError("no calculation dialog");
        return;
    }
    std::vector<std::unique_ptr<CalculatedComponent, ReleaseComponent>> components;
    for (int i = 0; i < 3; ++i)
        components.emplace_back(new CalculatedComponent);
    double cpuSeconds = 0;
    double heldBytes = 0;
    for (auto _ : state) {
        document->OnCalculate();
        for (const auto& component : components)
            scheduler.AddComponent(component.get());
        dialog->m_nScope = 1;
        dialog->m_nThreads = 1;
        dialog->m_bShowOutput = 1;
        dialog->UpdateData(FALSE);
        const double heapBefore = HeapInUse();
        const double cpuBefore = ProcessCpuSeconds();
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(CUID_CalculationDlg::IDC_START, BN_CLICKED),
                            reinterpret_cast<LPARAM>(dialog->m_ctlStart.GetSafeHwnd()));
        QEventLoop loop;
        QTimer ended;
        QObject::connect(&ended, &QTimer::timeout, &loop, [&] {
            if (!scheduler.IsRunning())
                loop.quit();
        });
        ended.start(1);
        loop.exec();
        scheduler.WaitForThreads();
        cpuSeconds += ProcessCpuSeconds() - cpuBefore;
        heldBytes += HeapInUse() - heapBefore;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["cpu_us/iteration"] = cpuSeconds * 1e6 / (runs * iterations);
    state.counters["held_bytes/iteration"] = heldBytes / (runs * iterations);
    document->OnCloseDocument();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

BENCHMARK(BM_RunIterations)->Arg(100)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunIterations)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenIterations)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Each size's open runs right after its read, so that both start from the heap the same earlier runs
// left: a larger project read before would otherwise leave the open alone a heap to grow again.
BENCHMARK(BM_ReadProject)->Arg(2500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenProject)->Arg(2500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadProject)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenProject)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadProject)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenProject)->Arg(40000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return vell::bench::RunWithQtHost(argc, argv, g_host);
}

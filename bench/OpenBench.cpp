// Opening a project of 2 500, 10 000 and 40 000 components over ten design versions (chains of the
// sample library's fibers, two linked ports each): the file read into a new document as the program
// reads it, and the same read followed by what the program does next when it opens a project, the
// project browser's pages refilled for it (offscreen). The read alone is the yardstick: opening
// should cost at most twice the read, at every size, so the browser must not grow faster than the
// file does.
#include "app/CVellich_DesignDoc.h"
#include "bench/QtBenchMain.h"
#include "bench/SampleLibraries.h"
#include "browser/CUI_ProjectBrowser.h"
#include "model/CDS_DesignVersionMgr.h"
#include "model/CDS_SystemManager.h"
#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"
#include "platform/qt/FrameWnd.h"

#include <QApplication>

#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kDesignVersions = 10;

std::vector<BYTE> SavedProject(int components)
{
    auto document = std::make_unique<CVellich_DesignDoc>();
    document->SetTitle("bench");
    CDS_DesignVersionMgr& designVersions = *document->GetDesignVersionMgr();
    for (int i = 0; i < kDesignVersions; ++i) {
        CDS_DesignVersion* designVersion = document->GetCurrentDesignVersion();
        if (i > 0) {
            designVersion = new CDS_DesignVersion;
            designVersions.AddTailObject(designVersion);
            designVersions.Adopt(designVersion);
            static_cast<IExtObject*>(designVersion)->SetSystemManager(document->GetSystemManager());
        }
        vell::bench::PlaceFiberChain(*designVersion, components / kDesignVersions);
    }
    return vell::bench::StoreBytes([&](CArchive& ar) { document->Serialize(ar); });
}

// A frame with the browser bar, and the saved projects by size.
class OpenHost {
public:
    OpenHost()
    {
        vell::bench::Libraries("open");
        m_frame = new CFrameWnd; // goes with its window
        m_frame->Create(nullptr, "Open", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 800));
        m_frame->EnableDocking(CBRS_ALIGN_ANY);
        m_bar.Create(m_frame, "Project Browser", WS_CHILD | WS_VISIBLE | CBRS_LEFT, CBRS_EX_STDCONTEXTMENU, 101);
        m_frame->ShowWindow(SW_SHOW);
        QApplication::processEvents();
    }
    ~OpenHost()
    {
        m_frame->DestroyWindow();
        Activate(nullptr);
    }

    static void Activate(CVellich_DesignDoc* document)
    {
        vell::AppServices services = vell::GetAppServices();
        CDS_SystemManager* systemManager = document ? document->GetSystemManager() : nullptr;
        services.activeSystemManager = [systemManager] { return systemManager; };
        if (!document)
            services.activeSystemManager = nullptr;
        vell::SetAppServices(services);
    }

    const std::vector<BYTE>& Saved(int components)
    {
        std::vector<BYTE>& bytes = m_saved[components];
        if (bytes.empty())
            bytes = SavedProject(components);
        return bytes;
    }

    CUI_ProjectBrowser& Bar() { return m_bar; }

private:
    std::map<int, std::vector<BYTE>> m_saved;
    CFrameWnd* m_frame = nullptr;
    CUI_ProjectBrowser m_bar;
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

void RunOpen(benchmark::State& state, bool withBrowser)
{
    OpenHost& host = *g_host;
    const int components = static_cast<int>(state.range(0));
    const std::vector<BYTE>& bytes = host.Saved(components);
    for (auto _ : state) {
        // A new project window's document is made before the file is read.
        state.PauseTiming();
        auto document = std::make_unique<CVellich_DesignDoc>();
        document->SetTitle("bench");
        state.ResumeTiming();
        Read(*document, bytes);
        if (withBrowser) {
            OpenHost::Activate(document.get());
            host.Bar().RefillPages(static_cast<CDocument*>(document.get()));
        }
        benchmark::DoNotOptimize(document->GetCurrentDesignVersion()->GetCount());
        // Closing the project is not part of opening it.
        state.PauseTiming();
        if (withBrowser) {
            host.Bar().ClearPages();
            OpenHost::Activate(nullptr);
        }
        document.reset();
        state.ResumeTiming();
    }
    // Seconds per iteration over millionths of the components: microseconds per component.
    state.counters["us/component"] =
        benchmark::Counter(components / 1e6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The model-only read: the yardstick.
void BM_ReadProject(benchmark::State& state)
{
    RunOpen(state, false);
}

// The read and the browser's pages filled for the project, as opening it in the program does.
void BM_OpenProject(benchmark::State& state)
{
    RunOpen(state, true);
}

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

// The project browser on a large project: 10 000 optical splitters with three outputs each (four
// ports, three results) spread over three design versions. Measures the Layout page's refill, one
// component renamed in this project and in a 100-component one (a search that walked the tree would
// show as a rising time), all 10 000 components renamed through the bar, the Results page's refill
// (40 000 items) and the 30 000 result changes a calculation reports through the bar. Offscreen.
#include "app/CVellich_DesignDoc.h"
#include "bench/ActiveProject.h"
#include "bench/QtBenchMain.h"
#include "bench/SampleLibraries.h"
#include "browser/CUI_ProjectBrowser.h"
#include "framework/IComponent.h"
#include "framework/IExtObjectMgr.h"
#include "framework/IParameter.h"
#include "framework/PARAMETER.h"
#include "model/CDS_DesignVersionMgr.h"
#include "model/CDS_SystemManager.h"
#include "model/CDS_ComponentRegistration.h"
#include "platform/qt/FrameWnd.h"

#include <memory>
#include <vector>

namespace {

constexpr int kComponents = 10000;
constexpr int kSmallProject = 100;
// The most components one design version numbers.
constexpr int kPerDesignVersion = 4095;

IExtObject* MakeSplitter()
{
    IExtObject* splitter = CDS_ComponentRegistration::CreateComponent(CLSID_SampleComponentLibrary, "Optical Splitter");
    splitter->AddRef();
    auto* component = dynamic_cast<IComponent*>(splitter);
    auto* outputs = dynamic_cast<IParameter*>(component->GetParameters()->FindByName("Outputs"));
    PARAMETER record;
    record.ReadFrom(outputs);
    record.m_nValue = 3;
    component->ApplyParameterRecord(record, nullptr, nullptr);
    component->PropertiesApplied();
    return splitter;
}

// `count` splitters, filling design versions of at most 4095 each.
std::unique_ptr<CVellich_DesignDoc> MakeProject(int count)
{
    auto document = std::make_unique<CVellich_DesignDoc>();
    document->SetTitle("bench");
    CDS_DesignVersionMgr& designVersions = *document->GetDesignVersionMgr();
    CDS_DesignVersion* designVersion = document->GetCurrentDesignVersion();
    for (int i = 0, onSheet = 0; i < count; ++i, ++onSheet) {
        if (onSheet == kPerDesignVersion) {
            designVersion = new CDS_DesignVersion;
            designVersions.AddTailObject(designVersion);
            designVersions.Adopt(designVersion);
            static_cast<IExtObject*>(designVersion)->SetSystemManager(document->GetSystemManager());
            onSheet = 0;
        }
        IExtObject* splitter = MakeSplitter();
        // Numbered within its design version, which becomes its parent.
        designVersion->Adopt(splitter);
        designVersion->AddTail(splitter);
    }
    return document;
}

std::vector<DWORD> ComponentIds(CVellich_DesignDoc& document)
{
    std::vector<DWORD> ids;
    CDS_DesignVersionMgr& designVersions = *document.GetDesignVersionMgr();
    for (POSITION at = designVersions.GetHeadPosition(); at != nullptr;) {
        CDS_DesignVersion* designVersion = designVersions.GetNext(at);
        for (POSITION position = designVersion->GetHeadPosition(); position != nullptr;)
            ids.push_back(designVersion->GetNext(position)->GetID());
    }
    return ids;
}

// A frame with the browser bar, and the two projects; the large one active unless a benchmark
// makes the small one active.
class BrowserHost {
public:
    BrowserHost()
    {
        vell::bench::Libraries("browser");
        m_large = MakeProject(kComponents);
        m_small = MakeProject(kSmallProject);
        m_frame = new CFrameWnd; // goes with its window
        m_frame->Create(nullptr, "Browser", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 800));
        m_frame->EnableDocking(CBRS_ALIGN_ANY);
        m_bar.Create(m_frame, "Project Browser", WS_CHILD | WS_VISIBLE | CBRS_LEFT, CBRS_EX_STDCONTEXTMENU, 101);
        m_frame->ShowWindow(SW_SHOW);
        Activate(*m_large);
    }
    ~BrowserHost()
    {
        m_frame->DestroyWindow();
        vell::bench::SetActiveSystemManager(nullptr);
    }

    void Activate(CVellich_DesignDoc& document) { vell::bench::SetActiveSystemManager(document.GetSystemManager()); }

    CUI_ProjectBrowser& Bar() { return m_bar; }
    CVellich_DesignDoc& Large() { return *m_large; }
    CVellich_DesignDoc& Small() { return *m_small; }

private:
    std::unique_ptr<CVellich_DesignDoc> m_large;
    std::unique_ptr<CVellich_DesignDoc> m_small;
    CFrameWnd* m_frame = nullptr;
    CUI_ProjectBrowser m_bar;
};

BrowserHost* g_host = nullptr;

// One page of the bar filled again for the large project; the counter is what the page then lists.
template <class Page>
void MeasureRefill(benchmark::State& state, Page& (CUI_ProjectBrowser::*pageOf)())
{
    BrowserHost& host = *g_host;
    host.Activate(host.Large());
    Page& page = (host.Bar().*pageOf)();
    for (auto _ : state)
        page.Refill(&host.Large());
    state.counters["items"] = static_cast<double>(page.GetCount());
}

void BM_LayoutPageRefill(benchmark::State& state)
{
    MeasureRefill(state, &CUI_ProjectBrowser::GetLayoutPage);
}
BENCHMARK(BM_LayoutPageRefill)->Unit(benchmark::kMillisecond)->Iterations(3);

// One component's new name on the Layout page; range(0) is the project's size.
void BM_LayoutPageRenameOne(benchmark::State& state)
{
    BrowserHost& host = *g_host;
    CVellich_DesignDoc& document = state.range(0) == kComponents ? host.Large() : host.Small();
    host.Activate(document);
    CUI_LayoutPrPage& page = host.Bar().GetLayoutPage();
    page.Refill(&document);
    const std::vector<DWORD> ids = ComponentIds(document);
    // The last component of the last design version: the far end of any walk.
    const DWORD id = ids.back();
    IExtObject* component = document.GetSystemManager()->GetObjectFromID(id);
    bool flip = false;
    for (auto _ : state) {
        component->SetName(flip ? "Splitter A" : "Splitter B");
        flip = !flip;
        page.OnObjectRenamed(id, document.GetSystemManager());
    }
    host.Activate(host.Large());
}
BENCHMARK(BM_LayoutPageRenameOne)->Arg(kSmallProject)->Arg(kComponents)->Unit(benchmark::kMicrosecond);

void BM_BarRenameAll(benchmark::State& state)
{
    BrowserHost& host = *g_host;
    host.Activate(host.Large());
    host.Bar().RefillPages(static_cast<CDocument*>(&host.Large()));
    const std::vector<DWORD> ids = ComponentIds(host.Large());
    CDS_SystemManager* systemManager = host.Large().GetSystemManager();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        for (const DWORD id : ids) {
            CString name;
            name.Format("Splitter %d.%d", round, static_cast<int>(id & 0xFFFF0000u) >> 16);
            systemManager->GetObjectFromID(id)->SetName(name);
        }
        state.ResumeTiming();
        for (const DWORD id : ids)
            host.Bar().OnObjectRenamed(id, systemManager);
    }
    state.counters["per_rename"] = benchmark::Counter(static_cast<double>(ids.size()),
                                                      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BarRenameAll)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ResultsPageRefill(benchmark::State& state)
{
    MeasureRefill(state, &CUI_ProjectBrowser::GetResultsPage);
}
BENCHMARK(BM_ResultsPageRefill)->Unit(benchmark::kMillisecond)->Iterations(3);

// After a calculation every result of every component is reported changed; the Results page
// resets each text.
void BM_BarResultRenames(benchmark::State& state)
{
    BrowserHost& host = *g_host;
    host.Activate(host.Large());
    host.Bar().RefillPages(static_cast<CDocument*>(&host.Large()));
    CDS_SystemManager* systemManager = host.Large().GetSystemManager();
    std::vector<DWORD> results;
    for (const DWORD id : ComponentIds(host.Large())) {
        IExtObjectMgr& owned = *dynamic_cast<IComponent*>(systemManager->GetObjectFromID(id))->GetResults();
        for (POSITION position = owned.GetHeadPosition(); position != nullptr;)
            results.push_back(owned.GetNext(position)->GetID());
    }
    for (auto _ : state) {
        for (const DWORD id : results)
            host.Bar().OnObjectRenamed(id, systemManager);
    }
    state.counters["results"] = static_cast<double>(results.size());
}
BENCHMARK(BM_BarResultRenames)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return vell::bench::RunWithQtHost(argc, argv, g_host);
}

// The project browser on a large project: 10 000 optical splitters with three outputs each (four
// ports, three results) spread over three design versions. Measures the Layout page's refill, one
// component renamed in this project and in a 100-component one (a search that walked the tree would
// show as a rising time), all 10 000 components renamed through the bar, the Results page's refill
// (40 000 items) and the 30 000 result changes a calculation reports through the bar. Offscreen.
//
// Then edits of many components in the program's main frame, the browser and the other bars
// following through the system manager: the selection a rubber band over everything leaves and its
// announcement, the same for a click on the empty sheet, Delete, Undo of the delete and Paste (the
// view's commands), on sheets of 100, 1 000 and 4 000 linked attenuators, each reported as CPU time
// per component (flat when an edit costs each object the same).
#include "app/CChildFrame.h"
#include "app/CGM_SelectTool.h"
#include "app/CMainFrame.h"
#include "app/CVellich_DesignDoc.h"
#include "app/CVellich_DesignLayoutView.h"
#include "app/LayoutViewClipboard.h"
#include "app/LayoutViewEditCommands.h"
#include "app/resource.h"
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
#include "framework/ILayoutObject.h"
#include "platform/base/UiServices.h"
#include "platform/qt/FrameWnd.h"
#include "platform/qt/WinApp.h"
#include "platform/qt/SECZoomView.h"

#include <QApplication>

#include <functional>
#include <string>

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
// The edit benchmarks' main frame, which goes with the host, before the application.
void CloseEdits();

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
        CloseEdits();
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

// ---- Selections of many components in the main frame -----------------------------------------------

constexpr int kEditSide = 40;
constexpr int kEditPitch = 60;
constexpr int kEditColumns = 64;
constexpr int kEditMargin = 20;
// Room for 4 000 in rows, and an empty strip on the right for the clicks that deselect.
constexpr int kEditSheetWidth = kEditColumns * kEditPitch + 400;
constexpr int kEditSheetHeight = (4000 / kEditColumns + 1) * kEditPitch + 100;
// Where the rubber band starts, off every component, port and link (the link from a row's end to the
// next row's start runs along the sheet's top), the empty strip's click, and where a paste onto the
// empty sheet is asked for: the first component's corner.
const CPoint kEditBandStart(kEditSheetWidth - 10, kEditSheetHeight - 10);
const CPoint kEditEmptyPoint(kEditSheetWidth - 150, kEditPitch);
const CPoint kEditPastePoint(kEditMargin, kEditMargin);

// The main frame as the program makes it, with a project window on `components` attenuators in
// rows, each linked to the next, the view zoomed out to show the whole sheet.
class EditHost {
public:
    explicit EditHost(int components) : m_components(components)
    {
        m_app = std::make_unique<CWinApp>("Vellichord");
        m_app->SetRegistryKey("Corvanta Corporation");
        // As the application does at start-up: without them Copy has no format to write.
        RegisterLayoutClipboardFormats();
        // A box would wait for a user the benchmark has not got; its text is the benchmark's error.
        m_savedBoxes = vell::SetMessageBoxService([this](const vell::MessageBoxRequest& request) {
            m_box = request.text.GetString();
            return IDOK;
        });
        m_frame = new CMainFrame; // goes with its window
        m_frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW);
        m_app->m_pMainWnd = m_frame;
        m_frame->MoveWindow(0, 0, 1200, 800);
        m_frame->ShowWindow(SW_SHOW);
        m_document = std::make_unique<CVellich_DesignDoc>();
        m_document->m_bAutoDelete = FALSE;
        m_document->SetTitle("edits");
        m_document->SetLayoutSize(kEditSheetWidth, kEditSheetHeight);
        Populate(*m_document->GetCurrentDesignVersion(), components);
        m_document->GetSystemManager()->SetMainFrame(m_frame);
        vell::bench::SetActiveSystemManager(m_document->GetSystemManager());
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CVellich_DesignLayoutView);
        context.m_pCurrentDoc = m_document.get();
        auto* child = new CChildFrame; // goes with its window
        child->Create(nullptr, "edits.vkd", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, m_frame,
                      &context);
        child->InitialUpdateFrame(m_document.get(), TRUE);
        child->MDIMaximize();
        m_view = child->GetActiveDesignLayoutView();
        m_frame->RecalcLayout();
        m_frame->GetProjectBrowserBar()->RefillPages(static_cast<CDocument*>(m_document.get()));
        // The whole sheet in the window: a tenth of its size.
        m_view->SetZoomMode(SEC_ZOOMNORMAL);
        m_view->ZoomPercent(10);
        m_view->ScrollToPosition(CPoint(0, 0));
        Settle();
    }
    ~EditHost()
    {
        m_frame->DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_document.reset();
        m_app->m_pMainWnd = nullptr;
        m_app.reset();
        vell::bench::SetActiveSystemManager(nullptr);
        vell::SetMessageBoxService(m_savedBoxes);
    }
    EditHost(const EditHost&) = delete;
    EditHost& operator=(const EditHost&) = delete;

    int Components() const { return m_components; }
    int OnSheet() { return m_document->GetCurrentDesignVersion()->GetCount(); }
    const std::string& Box() const { return m_box; }

    // A click on the sheet, as the select tool records it for the commands that follow.
    void Click(CPoint at)
    {
        m_view->m_ptLast = at;
        m_view->m_bClickedInLayout = TRUE;
    }
    // What a rubber band over every component leaves: the press's point as the last click, the
    // layout view's selection, and each selected object announced to the system manager as the
    // select tool announces it, as one change set.
    void SelectAll()
    {
        Click(kEditBandStart);
        m_view->ClearSelection();
        m_view->m_Selection.SelectInRect(CRect(0, 0, kEditSheetWidth, kEditSheetHeight),
                                         m_document->GetCurrentDesignVersion());
        Announce();
    }
    // What a click on the empty sheet leaves.
    void ClickEmpty()
    {
        Click(kEditEmptyPoint);
        m_view->ClearSelection();
        Announce();
    }
    // The view's commands as its menu items and keys run them; Delete and Paste look at the last
    // click, which the gestures above leave off every link and port.
    void Delete()
    {
        m_view->EditCommands().DeleteSelection();
        Settle();
    }
    void Undo()
    {
        m_view->OnEditUndo();
        Settle();
    }
    void Copy()
    {
        m_view->Clipboard().Copy();
        Settle();
    }
    void Paste()
    {
        m_view->Clipboard().Paste();
        Settle();
    }
    int Selected() { return m_view->GetSelectionCount(); }

private:
    static void Populate(CDS_Layout& sheet, int components)
    {
        IExtObject* previous = nullptr;
        for (int i = 0; i < components; ++i) {
            IExtObject* attenuator = CDS_ComponentRegistration::CreateComponent(CLSID_SampleComponentLibrary, "Attenuator");
            attenuator->AddRef();
            const int x = kEditMargin + (i % kEditColumns) * kEditPitch;
            const int y = kEditMargin + (i / kEditColumns) * kEditPitch;
            dynamic_cast<ILayoutObject*>(attenuator)->SetRect(CRect(x, y, x + kEditSide, y + kEditSide), FALSE);
            sheet.Adopt(attenuator);
            sheet.AddTail(attenuator);
            if (previous != nullptr)
                vell::bench::PortOf(previous, "Out")->Connect(vell::bench::PortOf(attenuator, "In"), TRUE);
            previous = attenuator;
        }
    }

    void Announce()
    {
        CDS_SystemManager* systemManager = m_document->GetSystemManager();
        const ModelChangeSet changeSet(systemManager);
        systemManager->UpdateAllBrowserPages();
        for (const CGM_SelectTool::SelectionNotice& notice : CGM_SelectTool::SelectionNotices(m_view->m_Selection))
            systemManager->UpdateComponent(notice.id, notice.action, notice.targets);
        Settle();
    }
    // What the window does before it answers the user again: layouts and paints.
    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    int m_components;
    std::unique_ptr<CWinApp> m_app;
    std::unique_ptr<CVellich_DesignDoc> m_document;
    CMainFrame* m_frame = nullptr;
    CVellich_DesignLayoutView* m_view = nullptr;
    vell::MessageBoxService m_savedBoxes;
    std::string m_box;
};

std::unique_ptr<EditHost> g_edit;

void CloseEdits()
{
    g_edit.reset();
}

// The host of that size, made again when the size changes.
EditHost& Edit(benchmark::State& state)
{
    const auto components = static_cast<int>(state.range(0));
    if (!g_edit || g_edit->Components() != components) {
        g_edit.reset();
        vell::bench::Libraries("browser");
        g_edit = std::make_unique<EditHost>(components);
    }
    return *g_edit;
}

void ReportPerComponent(benchmark::State& state, EditHost& host, bool reachedAll)
{
    vell::bench::ReportPerElement(state, host.Components(), "per component");
    if (!reachedAll || !host.Box().empty()) {
        static std::string why;
        why = "the edit did not reach every component: " + std::to_string(host.Selected()) + " selected, "
              + std::to_string(host.OnSheet()) + " on the sheet; message: " + host.Box();
        state.SkipWithError(why.c_str());
    }
}

void BM_EditSelectAll(benchmark::State& state)
{
    EditHost& host = Edit(state);
    bool all = true;
    for (auto _ : state) {
        state.PauseTiming();
        host.ClickEmpty();
        state.ResumeTiming();
        host.SelectAll();
        all = all && host.Selected() == host.Components();
    }
    ReportPerComponent(state, host, all);
}

void BM_EditDeselect(benchmark::State& state)
{
    EditHost& host = Edit(state);
    bool all = true;
    for (auto _ : state) {
        state.PauseTiming();
        host.SelectAll();
        all = all && host.Selected() == host.Components();
        state.ResumeTiming();
        host.ClickEmpty();
    }
    ReportPerComponent(state, host, all);
}

void BM_EditDelete(benchmark::State& state)
{
    EditHost& host = Edit(state);
    bool all = true;
    for (auto _ : state) {
        state.PauseTiming();
        host.SelectAll();
        all = all && host.Selected() == host.Components();
        state.ResumeTiming();
        host.Delete();
        state.PauseTiming();
        all = all && host.OnSheet() == 0;
        host.Undo();
        state.ResumeTiming();
    }
    ReportPerComponent(state, host, all);
}

void BM_EditUndoDelete(benchmark::State& state)
{
    EditHost& host = Edit(state);
    bool all = true;
    for (auto _ : state) {
        state.PauseTiming();
        host.SelectAll();
        host.Delete();
        all = all && host.OnSheet() == 0;
        state.ResumeTiming();
        host.Undo();
        all = all && host.OnSheet() == host.Components();
    }
    ReportPerComponent(state, host, all);
}

// The sheet's components copied and deleted, then pasted onto the empty sheet; the paste is undone
// between rounds, and the delete after the last.
void BM_EditPaste(benchmark::State& state)
{
    EditHost& host = Edit(state);
    host.SelectAll();
    bool all = host.Selected() == host.Components();
    host.Copy();
    host.Delete();
    all = all && host.OnSheet() == 0;
    host.Click(kEditPastePoint);
    for (auto _ : state) {
        host.Paste();
        state.PauseTiming();
        all = all && host.OnSheet() == host.Components();
        host.Undo();
        all = all && host.OnSheet() == 0;
        state.ResumeTiming();
    }
    host.Undo();
    ReportPerComponent(state, host, all);
}

#define VELL_EDIT_SIZES ->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(3)
BENCHMARK(BM_EditSelectAll) VELL_EDIT_SIZES;
BENCHMARK(BM_EditDeselect) VELL_EDIT_SIZES;
BENCHMARK(BM_EditDelete) VELL_EDIT_SIZES;
BENCHMARK(BM_EditUndoDelete) VELL_EDIT_SIZES;
BENCHMARK(BM_EditPaste) VELL_EDIT_SIZES;
#undef VELL_EDIT_SIZES

} // namespace

int main(int argc, char** argv)
{
    return vell::bench::RunWithQtHost(argc, argv, g_host);
}

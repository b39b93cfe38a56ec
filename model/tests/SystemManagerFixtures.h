// A project as the document holds it (design versions, views, a system manager) with a user
// interface of fakes that write every call they receive into one log, for the system manager and
// view tests.
#pragma once

#include "framework/CDS_Component.h"
#include "framework/IComponentGraph.h"
#include "framework/IParameter.h"
#include "framework/IPort.h"
#include "framework/IResult.h"
#include "model/AppServices.h"
#include "model/CDS_DesignVersionMgr.h"
#include "model/CDS_ExternalGraph.h"
#include "model/CDS_Optimization.h"
#include "model/CDS_SystemManager.h"
#include "model/CDS_View.h"
#include "model/CDS_ViewMgr.h"
#include "model/ISubsystem.h"
#include "model/UserInterfaceSinks.h"
#include "platform/base/Messages.h"

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace vell::test {

// Formats an identifier as uppercase hexadecimal without leading zeros, the form every logged call
// uses: 0x10010000 becomes "10010000" and a view's 0x1001 becomes "1001". Sixteen characters hold
// the eight digits of any 32-bit value plus the terminator.
inline std::string Hex(DWORD id)
{
    char text[16];
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(id));
    return text;
}

// The calls, in order, and the thread each ran on.
struct CallLog {
    // Kept in step with threads: Add pushes to both vectors, so entry i of each describes the same
    // call. The worker-thread test compares threads against the owner thread's id.
    std::vector<std::string> calls;
    std::vector<std::thread::id> threads;

    // Every fake below calls this, so one log holds the calls of all windows and the document in
    // the order the system manager made them.
    void Add(std::string call)
    {
        calls.push_back(std::move(call));
        threads.push_back(std::this_thread::get_id());
    }
    // Tests call this just before the step they check, so calls made while building the project
    // stay out of the expectation.
    void Clear()
    {
        calls.clear();
        threads.clear();
    }
};

class FakeBrowser : public IProjectBrowserSink {
public:
    explicit FakeBrowser(CallLog& log) : m_log(log) {}
    void OnObjectAdded(DWORD id, CDS_SystemManager*) override { m_log.Add("browser added " + Hex(id)); }
    void OnObjectRenamed(DWORD id, CDS_SystemManager*) override { m_log.Add("browser renamed " + Hex(id)); }
    void OnObjectRemoved(DWORD id, CDS_SystemManager*) override { m_log.Add("browser removed " + Hex(id)); }
    // Logs "document" when handed a document and "active" for a null one, which is how the tests
    // tell a new project's refill from one for the active project.
    void RefillPages(ISystemManagerDocument* document) override
    {
        m_log.Add(document ? "browser refill document" : "browser refill active");
    }
    void ClearPages() override { m_log.Add("browser clear"); }
    void SelectObject(DWORD id) override { m_log.Add("browser select " + Hex(id)); }
    void RefreshSelectionStates() override { m_log.Add("browser selection"); }
    // Answers with the public serves flag, so a test can make the browser claim another project.
    BOOL Serves(CDS_SystemManager*) override { return serves; }

    // FALSE: the browser shows another project.
    BOOL serves = TRUE;

private:
    // A reference, so the log must outlive this fake; Project does this by declaring its log
    // before the frame.
    CallLog& m_log;
};

// Sweep page fake; AddSweptParameters and its deep form read the component's ID, so both need a
// non-null component.
class FakeSweepPage : public ISweepPageSink {
public:
    explicit FakeSweepPage(CallLog& log) : m_log(log) {}
    void Refill() override { m_log.Add("sweep refill"); }
    void AddParameterID(DWORD id) override { m_log.Add("sweep add " + Hex(id)); }
    void RemoveParameterIDs(DWORD id) override { m_log.Add("sweep remove " + Hex(id)); }
    void AddSweptParameters(IExtObject* component) override { m_log.Add("sweep swept " + Hex(component->GetID())); }
    void AddSweptParametersDeep(IExtObject* component) override
    {
        m_log.Add("sweep swept deep " + Hex(component->GetID()));
    }
    // Logs the count in decimal, e.g. "sweep iteration 4" after SetIterationCount(4).
    void SetIteration(int value) override { m_log.Add("sweep iteration " + std::to_string(value)); }
    void ReloadCurrentCell() override { m_log.Add("sweep reload"); }

private:
    CallLog& m_log;
};

// Results page fake; its removal takes one identifier, logged as "results remove <hex>".
class FakeResultsPage : public IResultsPageSink {
public:
    explicit FakeResultsPage(CallLog& log) : m_log(log) {}
    void Refill() override { m_log.Add("results refill"); }
    void AddResultID(DWORD id) override { m_log.Add("results add " + Hex(id)); }
    void RemoveResultIDs(DWORD id) override { m_log.Add("results remove " + Hex(id)); }
    void SetIteration(int value) override { m_log.Add("results iteration " + std::to_string(value)); }

private:
    CallLog& m_log;
};

// Its only call, UpdateReport, is logged as the bare word "report".
class FakeReportPage : public IReportPageSink {
public:
    explicit FakeReportPage(CallLog& log) : m_log(log) {}
    void UpdateReport() override { m_log.Add("report"); }

private:
    CallLog& m_log;
};

// Has no overrides and logs nothing; it exists so the child frame has a layout view to return.
class FakeLayoutView : public ILayoutViewSink {};

// Output window fake; each line is logged after "output ", converted from CString to std::string.
class FakeOutput : public IOutputWindowSink {
public:
    explicit FakeOutput(CallLog& log) : m_log(log) {}
    void AddLine(const CString& text) override { m_log.Add("output " + std::string(text)); }
    void Clear() override { m_log.Add("output clear"); }

private:
    CallLog& m_log;
};

// Progress fake; each form logs its numbers in decimal and the text last. ShowProgress ignores its
// bitmap handle, so a null handle can be passed.
class FakeProgress : public IProgressWindowSink {
public:
    explicit FakeProgress(CallLog& log) : m_log(log) {}
    void SetProgressPos(int position) override { m_log.Add("progress pos " + std::to_string(position)); }
    void SetProgressText(const CString& text) override { m_log.Add("progress text " + std::string(text)); }
    void HideProgress() override { m_log.Add("progress hide"); }
    void ShowProgress(HBITMAP, int position, const CString& text) override
    {
        m_log.Add("progress image " + std::to_string(position) + " " + std::string(text));
    }
    void ShowProgressBitmap(UINT bitmap, int position, const CString& text) override
    {
        m_log.Add("progress bitmap " + std::to_string(bitmap) + " " + std::to_string(position) + " " +
                  std::string(text));
    }
    void ShowProgressAnimation(UINT animation, int lastFrame, int position, const CString& text) override
    {
        m_log.Add("progress animation " + std::to_string(animation) + " " + std::to_string(lastFrame) + " " +
                  std::to_string(position) + " " + std::string(text));
    }

private:
    CallLog& m_log;
};

// Parameter group bar fake; AddParameter logs its flag in decimal after the hex ID, e.g. "group
// add 10015001 0".
class FakeGroupBar : public IParameterGroupBarSink {
public:
    explicit FakeGroupBar(CallLog& log) : m_log(log) {}
    void AddParameter(DWORD id, int flag) override { m_log.Add("group add " + Hex(id) + " " + std::to_string(flag)); }
    void RemoveParameter(DWORD id) override { m_log.Add("group remove " + Hex(id)); }
    void AddComponent(DWORD id) override { m_log.Add("group add component " + Hex(id)); }
    void RemoveComponent(DWORD id) override { m_log.Add("group remove component " + Hex(id)); }
    void Refresh() override { m_log.Add("group refresh"); }
    void UpdateValues() override { m_log.Add("group values"); }
    // A null layout logs "group layout none"; otherwise the layout's ID is logged, e.g. "group
    // layout 10000000" for design version 1.
    void SetDesignVersion(CDS_Layout* layout) override
    {
        m_log.Add(layout ? "group layout " + Hex(static_cast<IExtObject*>(layout)->GetID()) : "group layout none");
    }
    // Logs nothing, so rebinding the bar never shows in the log; only the layout and refresh that
    // follow it do.
    void SetSystemManager(CDS_SystemManager*) override {}
    BOOL Serves(CDS_SystemManager*) override { return serves; }

    // FALSE: the bar shows another project's layout.
    BOOL serves = TRUE;

private:
    CallLog& m_log;
};

// Owns the sweep, results, report and layout page fakes and hands out their addresses. The pages
// share the frame's log, so their calls interleave with the frame's own in true order.
class FakeChildFrame : public IChildFrameSink {
public:
    explicit FakeChildFrame(CallLog& log) : sweep(log), results(log), report(log), m_log(log) {}
    // Fixed answers: the layout tab is always reported active and the sweep tab never.
    BOOL IsLayoutTabActive() override { return TRUE; }
    BOOL IsParameterSweepsTabActive() override { return FALSE; }
    ISweepPageSink* GetParameterSweepsView() override { return &sweep; }
    IResultsPageSink* GetResultsView() override { return &results; }
    IReportPageSink* GetReportView() override { return &report; }
    ILayoutViewSink* GetActiveLayoutView() override { return &layoutView; }
    void RefreshAllViews() override { m_log.Add("child refresh all"); }
    void OpenView(CDS_View* view) override { m_log.Add("child open view " + Hex(view->GetID())); }
    void CloseView(CDS_View* view) override { m_log.Add("child close view " + Hex(view->GetID())); }
    void UpdateViewTitle(CDS_View* view) override { m_log.Add("child title " + Hex(view->GetID())); }
    void RefreshView(CDS_View* view) override { m_log.Add("child refresh view " + Hex(view->GetID())); }
    void ShowView(CDS_View* view) override { m_log.Add("child show view " + Hex(view->GetID())); }
    // Logs the view's ID and then the graph's, e.g. "child remove graph 1002 1000D001".
    void RemoveGraphFromViews(CDS_View* view, DWORD graphId) override
    {
        m_log.Add("child remove graph " + Hex(view->GetID()) + " " + Hex(graphId));
    }
    // The subsystem is cast across to IExtObject to read its ID; the tests pass CDS_Subsystem
    // objects here.
    void RenameSubsystemLayout(ISubsystem* subsystem) override
    {
        m_log.Add("child rename subsystem " + Hex(dynamic_cast<IExtObject*>(subsystem)->GetID()));
    }
    void ShowMainLayout() override { m_log.Add("child main layout"); }
    // Always reports the page as closed.
    BOOL CloseSubsystemLayout(ISubsystem* subsystem) override
    {
        m_log.Add("child close subsystem " + Hex(dynamic_cast<IExtObject*>(subsystem)->GetID()));
        return TRUE;
    }

    FakeSweepPage sweep;
    FakeResultsPage results;
    FakeReportPage report;
    FakeLayoutView layoutView;

private:
    CallLog& m_log;
};

// The main frame; its window answers the refresh of the pages with 7.
class FakeMainFrame : public IMainFrameSink, public vell::MessageTarget {
public:
    // Creates a message window bound to this object, so WindowProc receives what is sent to
    // GetSafeHwnd; the destructor destroys that window.
    explicit FakeMainFrame(CallLog& log)
        : browser(log), output(log), progress(log), groupBar(log), childFrame(log), m_log(log)
    {
        vell::CreateMessageWindow(this);
    }
    ~FakeMainFrame() override { DestroyWindow(MessageWindow()); }

    // Only WM_MAINFRAME_REFRESH_PAGES is logged, and it answers 7 so a test can see the frame's
    // answer come back through the window. Every other message returns 0.
    LRESULT WindowProc(UINT message, WPARAM, LPARAM) override
    {
        if (message != WM_MAINFRAME_REFRESH_PAGES)
            return 0;
        m_log.Add("frame refresh pages");
        return 7;
    }

    HWND GetSafeHwnd() override { return MessageWindow(); }
    // With hasChildFrame false this returns null, which the tests use to check that updates skip
    // the child frame.
    IChildFrameSink* GetActiveChildFrame() override { return hasChildFrame ? &childFrame : nullptr; }
    IProjectBrowserSink* GetProjectBrowser() override { return &browser; }
    IOutputWindowSink* GetOutputBar() override { return &output; }
    IParameterGroupBarSink* GetParameterGroupBar() override { return &groupBar; }
    IProgressWindowSink* GetProgressDialog() override { return &progress; }
    void FillDesignVersionCombo(ISystemManagerDocument*) override { m_log.Add("frame versions"); }
    void ClearDesignVersionCombo() override { m_log.Add("frame clear versions"); }
    void FillSweepIterationCombo(int count, int current) override
    {
        m_log.Add("frame iterations " + std::to_string(count) + " " + std::to_string(current));
    }
    void ClearSweepIterationCombo() override { m_log.Add("frame clear iterations"); }
    void SetCombosSystemManager(CDS_SystemManager*) override {}
    // Answers with combosServe, so a test can make the design version and iteration combos belong
    // to another project.
    BOOL CombosServe(CDS_SystemManager*) override { return combosServe; }
    void NotifyDockerViews() override { m_log.Add("frame dockers"); }
    void RemoveDockerView(IUnknown*) override { m_log.Add("frame remove docker"); }

    // Public, so tests can flip these between steps.
    bool hasChildFrame = true;
    // FALSE: the combos show another project.
    BOOL combosServe = TRUE;
    // Each window fake shares the frame's log; they are built in declaration order, and childFrame
    // builds its own pages in turn.
    FakeBrowser browser;
    FakeOutput output;
    FakeProgress progress;
    FakeGroupBar groupBar;
    FakeChildFrame childFrame;

private:
    CallLog& m_log;
};

// A component with one of each sub-object: parameter "Gain", result "Power", graph "Spectrum" and
// port "Out".
class Unit : public CDS_Component {
public:
    // Each add call registers one sub-object with the component and keeps the returned interface.
    // The parameter is bound to m_dGain, so that field lives exactly as long as the component.
    explicit Unit(const char* name)
    {
        SetName(name);
        m_pGain = AddFloatParameter(&m_dGain, "Gain", "dB", -100, 100, "Main");
        m_pPower = AddResult("Power");
        m_pSpectrum = AddGraph("Spectrum", "f", "P");
        m_pOut = AddPort(2, 0.5, "Out", 1, &GUID_AnySignal);
    }

    // Identifiers are read through IExtObject; the sub-object accessors reach it by dynamic_cast
    // from their interfaces.
    DWORD ID() { return static_cast<IExtObject*>(this)->GetID(); }
    DWORD GainID() { return IDOf(m_pGain); }
    DWORD PowerID() { return IDOf(m_pPower); }
    DWORD SpectrumID() { return IDOf(m_pSpectrum); }
    DWORD OutID() { return IDOf(m_pOut); }
    IExtObject* Gain() { return dynamic_cast<IExtObject*>(m_pGain); }
    IExtObject* Power() { return dynamic_cast<IExtObject*>(m_pPower); }
    IExtObject* Spectrum() { return dynamic_cast<IExtObject*>(m_pSpectrum); }
    IExtObject* Out() { return dynamic_cast<IExtObject*>(m_pOut); }

private:
    // The object must implement IExtObject, since the cast result is used directly.
    static DWORD IDOf(IUnknown* object) { return dynamic_cast<IExtObject*>(object)->GetID(); }

    double m_dGain = 0.0;
    IParameter* m_pGain = nullptr;
    IResult* m_pPower = nullptr;
    IComponentGraph* m_pSpectrum = nullptr;
    IPort* m_pOut = nullptr;
};

// An optimization that works on one component's objects.
class UnitOptimization : public CDS_Optimization {
public:
    // Keeps one parameter ID; DependsOn matches only that exact ID.
    explicit UnitOptimization(DWORD parameterId) : m_dwParameter(parameterId) {}
    BOOL DependsOn(DWORD id) override { return id == m_dwParameter ? TRUE : FALSE; }
    // Compares the parameter ID's upper 16 bits with the component ID. A's gain 0x10015001 masked
    // gives 0x10010000, which is A's ID, so the optimization references A and not C at 0x20010000.
    BOOL ReferencesComponent(IExtObject* component) override
    {
        return (m_dwParameter & 0xFFFF0000u) == component->GetID() ? TRUE : FALSE;
    }

private:
    DWORD m_dwParameter;
};

// The document: two design versions (1, current, and 2) and the view list, with the system manager
// handed the document and the fake main frame, and made the active project's.
class Project : public ISystemManagerDocument {
public:
    // frame is built from log first, so the window fakes have their log before anything else. The
    // system manager then gets the document and frame, and app services are installed. Those
    // services are process-wide: the most recently built Project's are in force, and destroying
    // any Project resets them to empty.
    Project() : frame(log)
    {
        systemManager.SetDocument(this);
        systemManager.SetMainFrame(&frame);
        vell::AppServices services;
        services.activeSystemManager = [this] { return &systemManager; };
        // These services log instead of acting: activating logs whether a scheduler was given, and
        // releasing logs whether it is this document's scheduler.
        services.setActiveScheduler = [this](CDS_CalculationScheduler* scheduler) {
            log.Add(scheduler ? "app scheduler" : "app scheduler none");
        };
        services.releaseActiveScheduler = [this](CDS_CalculationScheduler* scheduler) {
            log.Add(scheduler == this->scheduler ? "app scheduler released" : "app scheduler of another released");
        };
        vell::SetAppServices(services);

        // Only design version 2 is added here; design version 1 is already present and current, as
        // the tests' Version(1) and 0x10000000 show.
        auto* second = new CDS_DesignVersion;
        designVersions.Adopt(second);
        designVersions.AddTail(second);
        designVersions.SetSystemManager(&systemManager);
        views.SetSystemManager(&systemManager);
    }
    ~Project() { vell::SetAppServices({}); }
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;

    // Dereferences FindByNumber's result, so the number must exist: 1 or 2 unless a test adds
    // more.
    CDS_DesignVersion& Version(int number) { return *designVersions.FindByNumber(number); }

    // Placed as the layout tools do; the sheet holds the reference its creation gave.
    Unit& Place(int version, const char* name)
    {
        auto* unit = new Unit(name);
        IExtObject* object = unit;
        object->AddRef();
        // The unit is adopted by the design version before being appended to its list, the same
        // order used for design version 2 above and for subsystems in the tests.
        CDS_DesignVersion& designVersion = Version(version);
        designVersion.Adopt(object);
        designVersion.AddTail(object);
        return *unit;
    }

    // Appends a graph built from two IDs to the design version's external graph list and
    // initializes it as a child. In the tests, graphs on version 1 are numbered 0x1000D001,
    // 0x1000D002 in the order they are added.
    CDS_ExternalGraph& AddExternalGraph(int version, DWORD x, DWORD y)
    {
        auto* graph = new CDS_ExternalGraph(x, y);
        CDS_ExternalGraphMgr& graphs = *Version(version).GetExternalGraphMgr();
        graphs.AddTailObject(graph);
        graphs.InitChild(graph);
        return *graph;
    }

    // Same pattern for the optimization list; the first optimization on version 1 is 0x10008001 in
    // the tests.
    UnitOptimization& AddOptimization(int version, DWORD parameterId)
    {
        auto* optimization = new UnitOptimization(parameterId);
        CDS_OptimizationMgr& optimizations = *Version(version).GetOptimizationMgr();
        optimizations.AddTailObject(optimization);
        optimizations.InitChild(optimization);
        return *optimization;
    }

    // The view is appended and initialized before its IDs go in. Views are numbered 0x1001, 0x1002
    // and so on in the order added, with no design version in the top digits.
    CDS_View& AddView(std::initializer_list<DWORD> ids)
    {
        auto* view = new CDS_View;
        views.AddTailObject(view);
        views.InitChild(view);
        for (DWORD id : ids)
            view->AddId(id);
        return *view;
    }

    // Looks up a global parameter by name in that version's parameter list and dereferences the
    // result, so the name must exist there.
    DWORD GlobalID(int version, const char* name)
    {
        return Version(version).GetParameterMgr()->FindByName(name)->GetID();
    }

    // ISystemManagerDocument
    CDS_DesignVersionMgr* GetDesignVersionMgr() override { return &designVersions; }
    CDS_ViewMgr* GetViewMgr() override { return &views; }
    // Returns saveMonitorData, which starts FALSE; a manager with no document answers TRUE
    // instead.
    BOOL GetSaveMonitorData() override { return saveMonitorData; }
    // Logs "doc modified" whatever the flag, so the log cannot tell setting from clearing.
    void SetModifiedFlag(BOOL) override { log.Add("doc modified"); }
    void UpdateAllViews() override { log.Add("doc views"); }
    // Null unless a test points scheduler at its own CDS_CalculationScheduler, which must then
    // outlive the calls.
    CDS_CalculationScheduler* GetCalculationScheduler() override { return scheduler; }

    // Declared before frame because every fake holds a reference into it. Members are destroyed in
    // reverse order, so the log outlives the frame and the frame outlives the system manager.
    CallLog log;
    FakeMainFrame frame;
    // In the document's order: the system manager first, so that it goes last.
    CDS_SystemManager systemManager;
    CDS_DesignVersionMgr designVersions;
    CDS_ViewMgr views;
    BOOL saveMonitorData = FALSE;
    CDS_CalculationScheduler* scheduler = nullptr;
};

} // namespace vell::test

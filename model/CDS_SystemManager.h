// The project's system manager: the service object through which design objects, plug-in
// components and the user interface reach the rest of the application. Every project document
// embeds one. It finds objects by identifier across the project's design versions and its views,
// turns a change of an object (identifier, action, targets) into refreshes of the parts of the
// user interface that show it, writes to the output window and drives the progress window.
//
// Threads. The manager belongs to the thread that constructs it, the user-interface thread. Every
// ISystemManager operation runs there: called from another thread (a component calculating on a
// worker), it is sent to the owner thread as a message and the caller waits until it has been
// handled, so the user interface and the project are only ever touched by their own thread. The
// owner thread must handle its messages meanwhile (it does whenever it waits for the calculation's
// threads). The class's other methods are for the user-interface thread only.
#pragma once

#include "model/IModelSystemManager.h"

#include <memory>

class CDS_CalculationScheduler;
class CDS_DesignVersion;
class CDS_DesignVersionMgr;
class CDS_Layout;
class CDS_OptimizationMgr;
class CDS_ViewMgr;
class IChildFrameSink;
class ILayoutViewSink;
class IMainFrameSink;
class IOutputWindowSink;
class IParameterGroupBarSink;
class IProgressWindowSink;
class IProjectBrowserSink;
class IReportPageSink;
class IResultsPageSink;
class ISweepPageSink;
struct ISubsystem;

namespace vell {
class OwnerThreadCalls;
}

// What the system manager needs of the project document that embeds it. The document owns the
// design version list and the view list and outlives the system manager's use of them.
class ISystemManagerDocument {
public:
    virtual CDS_DesignVersionMgr* GetDesignVersionMgr() = 0;
    virtual CDS_ViewMgr* GetViewMgr() = 0;
    virtual BOOL GetSaveMonitorData() = 0;
    // The class library's document operations.
    virtual void SetModifiedFlag(BOOL modified) = 0;
    virtual void UpdateAllViews() = 0;
    // One object changed: the views repaint what it can have changed. A document that cannot tell
    // updates them all.
    virtual void UpdateViewsOfObject(DWORD /*id*/) { UpdateAllViews(); }
    // The document's calculation scheduler; null when it has none.
    virtual CDS_CalculationScheduler* GetCalculationScheduler() = 0;

protected:
    ~ISystemManagerDocument() = default;
};

class CDS_SystemManager : public IModelSystemManager {
public:
    // Every update target starts selected. Constructed on the user-interface thread.
    CDS_SystemManager();
    ~CDS_SystemManager() override;
    CDS_SystemManager(const CDS_SystemManager&) = delete;
    CDS_SystemManager& operator=(const CDS_SystemManager&) = delete;

    // Set by the document right after constructing the manager: the document itself and the
    // application's main window. Neither is owned.
    void SetDocument(ISystemManagerDocument* document) { m_pDocument = document; }
    ISystemManagerDocument* GetDocument() const { return m_pDocument; }
    void SetMainFrame(IMainFrameSink* mainFrame) { m_pMainFrame = mainFrame; }
    IMainFrameSink* GetMainFrame() const { return m_pMainFrame; }

    // ISystemManager. The manager lives with its document: no reference counting. The update
    // operations answer 1 when they handled the notification, 0 without a document or when the
    // identifier names no design version where one is needed; only the low 16 bits of the action
    // and of the targets count.
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override { return 0; }
    ULONG Release() override { return 0; }
    // TRUE without a document.
    BOOL GetSaveMonitorData() override;
    void OutputText(CString text) override;
    // Dispatches by the identifier's kind; 0 for kinds without a handler.
    LONG UpdateObject(DWORD id, LONG action, LONG targets) override;
    LONG UpdateParameterGroupsForAction(DWORD id, LONG action, LONG targets) override;
    LONG UpdateComponent(DWORD id, LONG action, LONG targets) override;
    LONG UpdatePort(DWORD id, LONG action, LONG targets) override;
    // Component graphs and external graphs.
    LONG UpdateGraph(DWORD id, LONG action, LONG targets) override;
    LONG UpdateResult(DWORD id, LONG action, LONG targets) override;
    // UPDATE_PARAMETER_SWEPT and UPDATE_PARAMETER_NOT_SWEPT in the targets move the parameter in or
    // out of the sweep page whatever the selection.
    LONG UpdateParameter(DWORD id, LONG action, LONG targets) override;
    IExtObject* FindGlobalObject(const char* name) override;
    // 0 selects every target; with UPDATE_TARGETS_INVERT every target but those set; otherwise
    // exactly those set. The selection stays until the next call.
    void SetUpdateTargets(LONG targets) override;
    // The main frame's answer to WM_MAINFRAME_REFRESH_PAGES; 0 without a main frame.
    LRESULT PostMainFrameUpdate() override;
    // The progress window of the main frame; nothing when there is none.
    void SetProgress(int position, CString text) override;
    void SetProgressText(CString text) override;
    void SetProgressPos(int position) override;
    void HideProgress() override;
    void ShowProgressAnimation(UINT animation, int lastFrame, int position, CString text) override;
    void ShowProgressImage(HBITMAP bitmap, int position, CString text) override;
    void ShowProgressBitmap(UINT bitmap, int position, CString text) override;

    // TRUE when the target flag that the bit selects is set (UPDATE_TARGET_...).
    BOOL IsUpdateTarget(LONG targetBit) const;

    // The object an identifier names, or null: design versions, components and their ports,
    // parameters, results and graphs, global parameters, optimizations, external graphs and views.
    IExtObject* GetObjectFromID(DWORD id) override;
    // The refresh after a change of an optimization.
    LONG UpdateObjectInViews(DWORD id, LONG action, LONG targets) override;
    // The top-level component of the identifier's design version numbered by its component field,
    // or null.
    IExtObject* GetComponentFromID(DWORD id) override;
    // The design version the user works on, or null.
    CDS_DesignVersion* GetCurrentDesignVersion() override;
    // The refresh after a change of a design version; 0 without touching the targets for identifier
    // 0 and for a design version that does not exist.
    LONG UpdateDesignVersion(DWORD id, LONG action, LONG targets) override;
    // Makes the iteration current on the layout (the current design version when null), has its
    // components report their results again (a layout's only while the document's scheduler is not
    // running) and refreshes what shows it; TRUE.
    BOOL SetCurrentIteration(int iteration, CDS_Layout* layout) override;
    // Refills the results page, redraws the child frame's pages and has the docked component
    // windows refresh; TRUE.
    BOOL RefreshResultViews() override;

    // Single refreshes, whatever the targets. UpdateAllBrowserPages re-applies the project
    // browser's selection states; ShowMainLayout shows the main layout in the active child frame;
    // UpdateParameterGroups refreshes the values of the parameter-group bar.
    void UpdateAllBrowserPages() override;
    void ShowMainLayout() override;
    void UpdateReportTab() override;
    void RefillResultsTab() override;
    void UpdateSweepPage() override;
    void UpdateParameterGroups() override;

    // The project browser hears of the outermost set, and its end comes to the browser that heard
    // its beginning.
    void BeginChangeSet() override;
    void EndChangeSet() override;

    // The design version numbered by the identifier's top four bits, or null.
    CDS_DesignVersion* GetDesignVersionFromID(DWORD id);
    // The innermost subsystem of the identifier's design version that holds the object, or null.
    ISubsystem* GetSubsystemFromID(DWORD id);
    DWORD GetCurrentDesignVersionID();
    // The current design version's active sheet (an entered subsystem's inner sheet or the design
    // version itself), or null.
    CDS_Layout* GetActiveLayout();
    CDS_OptimizationMgr* GetOptimizationMgr();
    CDS_ViewMgr* GetViewMgr();
    // Makes the design version the identifier names current; FALSE when the identifier is not a
    // design version's or names none.
    BOOL ActivateDesignVersion(DWORD id);
    // The same for one of the document's design versions, unchecked; FALSE only without a document.
    BOOL ActivateDesignVersionPtr(CDS_DesignVersion* designVersion);

    // The refresh after a change of the document as a whole (1 opened, 2 changed, 3 closed,
    // 4 activated); 0 without a document.
    LONG UpdateLayout(ISystemManagerDocument* document, LONG action, LONG targets);
    // The refresh after a change of a view; 0 unless the identifier is a view's.
    LONG UpdateProjectObject(DWORD id, LONG action, LONG targets) override;
    // Gives the current design version the iteration count and refreshes every page that shows
    // iterations, whatever the targets.
    void SetIterationCount(int count);

    // Parts of the user interface; null when the window does not exist. The pages are those of the
    // main window's active child frame.
    IChildFrameSink* GetActiveChildFrame() override;
    ISweepPageSink* GetSweepPage();
    IResultsPageSink* GetResultsPage();
    IReportPageSink* GetReportPage();
    ILayoutViewSink* GetActiveLayoutView();
    BOOL IsLayoutTabActive();
    BOOL IsSweepTabActive();
    IProjectBrowserSink* GetProjectBrowser();
    IParameterGroupBarSink* GetParameterGroupBar();
    IOutputWindowSink* GetOutputWindow();
    IProgressWindowSink* GetProgressDialog();
    // Empties the output window.
    void ClearOutput();

private:
    // The nine target flags in the order of the targets word's table.
    enum TargetFlag {
        FlagProjectBrowser,
        FlagReserved1,
        FlagSweepPage,
        FlagViews,
        FlagReserved10,
        FlagReport,
        FlagResultsPage,
        FlagReserved80,
        FlagParameterGroups,
        FlagCount
    };

    // Runs the call on the owner thread and answers its result; a default value when the owner
    // thread's message window is gone.
    template <typename Call>
    auto OnOwnerThread(Call call);
    bool IsOwnerThread() const;

    // The parts of the user interface an update step refreshes: null when the flag is not set or
    // the window does not exist.
    IProjectBrowserSink* BrowserTarget();
    // The project browser whether or not it serves this project, for the steps that make it serve
    // this one.
    IProjectBrowserSink* BrowserTakeover();
    ISweepPageSink* SweepPageTarget();
    IChildFrameSink* ViewsTarget();
    IReportPageSink* ReportTarget();
    IResultsPageSink* ResultsPageTarget();
    IParameterGroupBarSink* GroupBarTarget();
    // The project browser and the group bar while they serve this project: with several projects
    // open they show one of them, which the others' notices must leave alone.
    IProjectBrowserSink* OwnBrowser();
    IParameterGroupBarSink* OwnGroupBar();
    // The main frame while its design-version and sweep-iteration combos serve this project.
    IMainFrameSink* OwnCombos();

    // The update fan-out: one prologue (the document, then the targets) and the steps of each kind
    // of object for each action.
    struct UpdateContext;
    struct UpdateSteps;
    LONG RunUpdate(const UpdateSteps& steps, UpdateContext context, LONG action);
    // RunUpdate for an object by its id, moved to the owner thread when called from another.
    LONG RunUpdateOnOwner(const UpdateSteps& steps, DWORD id, LONG action, LONG targets);
    // Hands the progress dialog, when there is one, to `show` on the owner thread.
    template <typename Show>
    void OnProgressDialog(Show show);

    // Steps that several updates share.
    void SetModified();
    void UpdateAllDocumentViews();
    void RefreshDocumentViews();
    // The group bar shows the active layout of this project: ShowActiveLayoutInGroupBar while the
    // bar serves this project, TakeOverGroupBar whichever project it served before (a new project,
    // a project window that comes to the front).
    void ShowActiveLayoutInGroupBar();
    void TakeOverGroupBar();
    void ShowActiveLayoutIn(IParameterGroupBarSink* bar);
    void ClearGroupBar();
    // FillCombos refills the combos while they serve this project; TakeOverCombos makes them
    // serve it and refills them, whichever project they served before.
    void FillCombos(CDS_DesignVersion* designVersion);
    void TakeOverCombos();
    void ShowInCombos(IMainFrameSink& frame, CDS_DesignVersion* designVersion);
    void ClearCombos();
    void RemoveDockedWindows(CDS_DesignVersion& designVersion);
    void CloseSubsystemLayouts(CDS_DesignVersion& designVersion);
    // The object-removed notice to the design version's external graph and optimization lists.
    void NotifyDesignVersionLists(DWORD id, bool externalGraphs, bool optimizations);
    void NotifyViewListRemoved(DWORD id);

    ISystemManagerDocument* m_pDocument = nullptr;
    IMainFrameSink* m_pMainFrame = nullptr;
    BOOL m_bTargets[FlagCount];
    int m_nChangeSetDepth = 0;
    IProjectBrowserSink* m_pChangeSetBrowser = nullptr;
    std::unique_ptr<vell::OwnerThreadCalls> m_pOwnerCalls;
};

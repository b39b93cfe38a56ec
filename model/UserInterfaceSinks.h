// The parts of the user interface that the system manager refreshes when an object of the project
// changes: the main frame with its project browser, output window, progress window and
// parameter-group bar, and the active child frame with its pages. The user interface implements
// them; the design model only calls them, always on the user-interface thread, and never owns
// them. A getter answers null when the window does not exist, and the caller then skips the step.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Messages.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

class CDS_Layout;
class CDS_SystemManager;
class CDS_View;
class ISystemManagerDocument;
struct IExtObject;
struct ISubsystem;
struct IUnknown;

// Sent to the main frame's window (wParam 0, lParam 0): it redraws the pages of its child frames.
inline constexpr UINT WM_MAINFRAME_REFRESH_PAGES = WM_USER + 25;

// The project browser's pages (tree items per object).
class IProjectBrowserSink {
public:
    // Insert, update or delete the tree items of an object. The system manager is that of the
    // project the object belongs to, or null for the active one.
    virtual void OnObjectAdded(DWORD id, CDS_SystemManager* systemManager) = 0;
    virtual void OnObjectRenamed(DWORD id, CDS_SystemManager* systemManager) = 0;
    virtual void OnObjectRemoved(DWORD id, CDS_SystemManager* systemManager) = 0;
    // Rebuilds the pages of the document (null: the active one); ClearPages empties them.
    virtual void RefillPages(ISystemManagerDocument* document) = 0;
    virtual void ClearPages() = 0;
    // Selects the object on the layout, results and graphs pages.
    virtual void SelectObject(DWORD id) = 0;
    // Re-applies the items' selection marks.
    virtual void RefreshSelectionStates() = 0;
    // Whether the notices of that project are for the pages: TRUE while they show that project or
    // none. Several notices name no project, so the sender asks first.
    virtual BOOL Serves(CDS_SystemManager* systemManager) = 0;
    // The notices of one edit of many objects (a selection, a paste, a delete, an undo) come
    // between these two, which the sender pairs: the pages may hold back laying out their rows and
    // showing the selection until the set ends, so that the edit costs them once, not once per
    // object. What they show after the set is what the same notices would have left one by one.
    virtual void BeginChangeSet() {}
    virtual void EndChangeSet() {}

protected:
    ~IProjectBrowserSink() = default;
};

// The "Parameter Sweeps" page: the sweep-iteration grid of the current design version.
class ISweepPageSink {
public:
    virtual void Refill() = 0;
    virtual void AddParameterID(DWORD parameterId) = 0;
    // The identifier names one parameter, every parameter of a design version or of a component.
    virtual void RemoveParameterIDs(DWORD id) = 0;
    // Adds the component's swept parameters; the deep form also walks a subsystem's inner components.
    virtual void AddSweptParameters(IExtObject* component) = 0;
    virtual void AddSweptParametersDeep(IExtObject* component) = 0;
    virtual void SetIteration(int value) = 0;
    virtual void ReloadCurrentCell() = 0;

protected:
    ~ISweepPageSink() = default;
};

// The "Results" page: the result grid.
class IResultsPageSink {
public:
    virtual void Refill() = 0;
    virtual void AddResultID(DWORD resultId) = 0;
    // The identifier names one result, every result of a design version or of a component.
    virtual void RemoveResultIDs(DWORD id) = 0;
    // Stored as the page's current iteration.
    virtual void SetIteration(int value) = 0;

protected:
    ~IResultsPageSink() = default;
};

// The "Report" page.
class IReportPageSink {
public:
    virtual void UpdateReport() = 0;

protected:
    ~IReportPageSink() = default;
};

// The active layout view. The model hands it on to the user interface and calls nothing on it.
class ILayoutViewSink {
protected:
    ~ILayoutViewSink() = default;
};

// The output window of the main frame.
class IOutputWindowSink {
public:
    // Appends one line and selects it.
    virtual void AddLine(const CString& text) = 0;
    virtual void Clear() = 0;

protected:
    ~IOutputWindowSink() = default;
};

// The main frame's modeless progress window.
class IProgressWindowSink {
public:
    virtual void SetProgressPos(int position) = 0;
    virtual void SetProgressText(const CString& text) = 0;
    virtual void HideProgress() = 0;
    virtual void ShowProgress(HBITMAP bitmap, int position, const CString& text) = 0;
    virtual void ShowProgressBitmap(UINT bitmapResource, int position, const CString& text) = 0;
    virtual void ShowProgressAnimation(UINT animationResource, int lastFrame, int position, const CString& text) = 0;

protected:
    ~IProgressWindowSink() = default;
};

// The parameter-group bar of the main frame.
class IParameterGroupBarSink {
public:
    virtual void AddParameter(DWORD parameterId, int flag) = 0;
    virtual void RemoveParameter(DWORD parameterId) = 0;
    // The component's parameters that carry a group name.
    virtual void AddComponent(DWORD componentId) = 0;
    virtual void RemoveComponent(DWORD componentId) = 0;
    // Rebuilds the group list and the grid.
    virtual void Refresh() = 0;
    // Refreshes the values without rebuilding the parameter list.
    virtual void UpdateValues() = 0;
    // The layout (a design version or a subsystem's inner sheet) whose parameters the bar shows;
    // null for none.
    virtual void SetDesignVersion(CDS_Layout* layout) = 0;
    // The project of that layout, handed with it (null with none): the bar looks its parameters up
    // there, whichever project window is active.
    virtual void SetSystemManager(CDS_SystemManager* systemManager) = 0;
    // Whether the notices of that project's parameters are for the bar: TRUE while it shows that
    // project's layout or none. The other notices name no project, so the sender asks first.
    virtual BOOL Serves(CDS_SystemManager* systemManager) = 0;

protected:
    ~IParameterGroupBarSink() = default;
};

// The MDI child frame of a project window.
class IChildFrameSink {
public:
    virtual BOOL IsLayoutTabActive() = 0;
    virtual BOOL IsParameterSweepsTabActive() = 0;
    virtual ISweepPageSink* GetParameterSweepsView() = 0;
    virtual IResultsPageSink* GetResultsView() = 0;
    virtual IReportPageSink* GetReportView() = 0;
    virtual ILayoutViewSink* GetActiveLayoutView() = 0;
    // Redraws the four splitter panes and every graph view page.
    virtual void RefreshAllViews() = 0;
    // Open, close, retitle, refill or bring forward the page of a view.
    virtual void OpenView(CDS_View* view) = 0;
    virtual void CloseView(CDS_View* view) = 0;
    virtual void UpdateViewTitle(CDS_View* view) = 0;
    virtual void RefreshView(CDS_View* view) = 0;
    virtual void ShowView(CDS_View* view) = 0;
    // Removes that graph's curve from every pane and page showing the view.
    virtual void RemoveGraphFromViews(CDS_View* view, DWORD graphId) = 0;
    // Retitles the inner layout page of a subsystem.
    virtual void RenameSubsystemLayout(ISubsystem* subsystem) = 0;
    // Brings the "Layout" tab and the design version's main layout page forward.
    virtual void ShowMainLayout() = 0;
    // Removes the inner layout page that shows the subsystem; TRUE when there was one.
    virtual BOOL CloseSubsystemLayout(ISubsystem* subsystem) = 0;

protected:
    ~IChildFrameSink() = default;
};

// The application's main frame window.
class IMainFrameSink {
public:
    // The window that WM_MAINFRAME_REFRESH_PAGES goes to.
    virtual HWND GetSafeHwnd() = 0;
    virtual IChildFrameSink* GetActiveChildFrame() = 0;
    virtual IProjectBrowserSink* GetProjectBrowser() = 0;
    virtual IOutputWindowSink* GetOutputBar() = 0;
    virtual IParameterGroupBarSink* GetParameterGroupBar() = 0;
    virtual IProgressWindowSink* GetProgressDialog() = 0;
    // Refills the design-version combo box with the document's design versions and selects the
    // current one; Clear empties it.
    virtual void FillDesignVersionCombo(ISystemManagerDocument* document) = 0;
    virtual void ClearDesignVersionCombo() = 0;
    // Refills the sweep-iteration combo box and selects the current iteration; Clear empties it.
    virtual void FillSweepIterationCombo(int iterationCount, int currentIteration) = 0;
    virtual void ClearSweepIterationCombo() = 0;
    // The project whose design versions and iterations the combos show, handed before they are
    // filled (null: none). Whether the notices of that project are for the combos: TRUE while they
    // show it or none. The combos serve the project in front; a project behind must not change them.
    virtual void SetCombosSystemManager(CDS_SystemManager* systemManager) = 0;
    virtual BOOL CombosServe(CDS_SystemManager* systemManager) = 0;
    // Asks every docked component window to refresh.
    virtual void NotifyDockerViews() = 0;
    // Destroys the docking windows kept for that component-window interface.
    virtual void RemoveDockerView(IUnknown* componentWindow) = 0;

protected:
    ~IMainFrameSink() = default;
};

// What the project browser's pages ask of the application shell: the active project window (child
// frame) with its layout pages, the layout view's selection and repainting, the document's views,
// the clipboard and the guard against leaving a layout selection half done. The pages never keep
// any of these: every call asks for the active ones again, and each answers nothing (or FALSE) when
// there is no active project window or layout view.
//
// The application's own shell serves by default, once the application has made its main frame;
// tests put one of theirs in place to see each call.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

class CDS_View;
struct IExtObject;
struct ISubsystem;

class IBrowserShell {
public:
    virtual ~IBrowserShell() = default;

    // The layout-selection guard: FALSE (after showing its own message) while the user is in the
    // middle of a layout selection.
    virtual BOOL IsLayoutSelectionComplete() = 0;

    // ---- The active child frame
    virtual BOOL HasActiveChildFrame() = 0;
    virtual BOOL IsLayoutTabActive() = 0;
    // The "Layout" tab with the design version's main layout page.
    virtual void ShowMainLayout() = 0;
    virtual void OpenSubsystemLayout(ISubsystem* subsystem) = 0;
    // Pane 1 to 4 of the frame's splitter page shows the view.
    virtual void ShowViewInSplitterPane(int pane, CDS_View* view) = 0;

    // ---- The layout view of the frame's active layout page. HasLayoutView first brings the Layout
    // tab forward (the main layout) when another tab shows.
    virtual BOOL HasLayoutView() = 0;
    virtual void ClearSelection() = 0;
    virtual void AddToSelection(IExtObject* object) = 0;
    virtual void RemoveFromSelection(IExtObject* object) = 0;
    virtual BOOL IsSelected(IExtObject* object) = 0;
    virtual int GetSelectionCount() = 0;
    // Logical units, empty without a selection.
    virtual CRect GetSelectionRect() = 0;
    // Invalidates (with erase) the device area of a logical rectangle.
    virtual void InvalidateLogicalRect(const CRect& logical) = 0;
    // The view's own update without a hint, and its overview window's.
    virtual void UpdateLayoutView() = 0;
    virtual void UpdateOverview() = 0;
    // The layout view's commands the pages forward (the command identifiers of the page menus).
    virtual void LayoutViewCommand(UINT nID) = 0;
    // Pastes the clipboard's layout objects at the layout's origin.
    virtual void PasteFromClipboard() = 0;
    virtual BOOL ClipboardHasLayoutObjects() = 0;

    // ---- The active document's views
    virtual void UpdateAllViews() = 0;
    // With the rectangle hint: the views repaint that layout area only.
    virtual void UpdateAllViewsRect(const CRect& logical) = 0;
};

// The shell the pages use; SetBrowserShell(null) goes back to the application's. Before the
// application registers its own, a shell that answers nothing serves.
IBrowserShell& GetBrowserShell();
void SetBrowserShell(IBrowserShell* shell);
// The application's shell, not owned; registered when the main frame is made.
void SetApplicationBrowserShell(IBrowserShell* shell);

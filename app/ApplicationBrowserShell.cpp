/*
 * Answers the browser bar's shell interface for the project window in front. Methods resolve the
 * active child frame, layout view or document through the active system manager on every call.
 * When there is none they do nothing or return FALSE, zero or an empty rectangle. Looking up the
 * layout view switches a frame that shows another tab to its main layout, so even queries can
 * change what is on screen. One instance, created on the first call to ApplicationBrowserShell,
 * serves every caller.
 */
#include "app/ApplicationBrowserShell.h"

#include "app/CChildFrame.h"
#include "app/Commands.h"
#include "app/CRectObject.h"
#include "app/CVellich_DesignDoc.h"
#include "app/CVellich_DesignLayoutView.h"
#include "model/AppServices.h"
#include "model/CDS_SystemManager.h"
#include "platform/qt/Clipboard.h"

namespace {

// The shell answers for the project window in front of the user, which is the one the browser bar
// shows: it follows the activation of the project windows.
CChildFrame* ActiveChildFrame()
{
    CDS_SystemManager* systemManager = GetActiveSystemManager();
    // The dynamic_cast gives null for a frame that is not a CChildFrame, so callers test a single
    // null.
    return systemManager != nullptr ? dynamic_cast<CChildFrame*>(systemManager->GetActiveChildFrame()) : nullptr;
}

CDocument* ActiveDocument()
{
    CDS_SystemManager* systemManager = GetActiveSystemManager();
    return systemManager != nullptr ? dynamic_cast<CDocument*>(systemManager->GetDocument()) : nullptr;
}

class ApplicationShell final : public IBrowserShell {
public:
    // No tool of the layout view holds a selection open across other windows' clicks: its drags
    // run to their end inside the view's own mouse loop.
    BOOL IsLayoutSelectionComplete() override { return TRUE; }

    BOOL HasActiveChildFrame() override { return ActiveChildFrame() != nullptr; }
    BOOL IsLayoutTabActive() override
    {
        CChildFrame* frame = ActiveChildFrame();
        return frame != nullptr && frame->IsLayoutTabActive();
    }
    void ShowMainLayout() override
    {
        if (CChildFrame* frame = ActiveChildFrame())
            frame->ShowMainLayout();
    }
    void OpenSubsystemLayout(ISubsystem* subsystem) override
    {
        // A null subsystem is ignored like a missing frame.
        if (CChildFrame* frame = ActiveChildFrame(); frame != nullptr && subsystem != nullptr)
            frame->OpenSubsystemLayout(subsystem);
    }
    void ShowViewInSplitterPane(int pane, CDS_View* view) override
    {
        if (CChildFrame* frame = ActiveChildFrame(); frame != nullptr && view != nullptr)
            frame->SetSplitterPaneView(pane, view);
    }

    // This goes through LayoutView, so asking the question may switch the frame to its main
    // layout.
    BOOL HasLayoutView() override { return LayoutView() != nullptr; }
    void ClearSelection() override
    {
        if (CVellich_DesignLayoutView* view = LayoutView())
            view->ClearSelection();
    }
    void AddToSelection(IExtObject* object) override
    {
        // Only the selection list changes here. Repainting is left to InvalidateLogicalRect or
        // UpdateLayoutView.
        if (CVellich_DesignLayoutView* view = LayoutView(); view != nullptr && object != nullptr)
            view->m_Selection.AddTail(object);
    }
    void RemoveFromSelection(IExtObject* object) override
    {
        if (CVellich_DesignLayoutView* view = LayoutView(); view != nullptr && object != nullptr)
            view->m_Selection.Remove(object);
    }
    BOOL IsSelected(IExtObject* object) override
    {
        CVellich_DesignLayoutView* view = LayoutView();
        return view != nullptr && object != nullptr && view->m_Selection.Find(object) != nullptr;
    }
    int GetSelectionCount() override
    {
        CVellich_DesignLayoutView* view = LayoutView();
        return view != nullptr ? view->GetSelectionCount() : 0;
    }
    CRect GetSelectionRect() override
    {
        CVellich_DesignLayoutView* view = LayoutView();
        return view != nullptr ? view->GetSelectionRect() : CRect();
    }
    void InvalidateLogicalRect(const CRect& logical) override
    {
        // The rectangle is converted from logical to device coordinates before invalidation, and
        // TRUE erases the background.
        if (CVellich_DesignLayoutView* view = LayoutView())
            view->InvalidateRect(view->LogicalToDevice(logical), TRUE);
    }
    void UpdateLayoutView() override
    {
        // The view is passed as its own sender, with hint 0 and no hint object.
        if (CVellich_DesignLayoutView* view = LayoutView())
            view->OnUpdate(view, 0, nullptr);
    }
    void UpdateOverview() override
    {
        if (CVellich_DesignLayoutView* view = LayoutView())
            view->UpdateOverviewWnd(view);
    }
    void LayoutViewCommand(UINT nID) override
    {
        CVellich_DesignLayoutView* view = LayoutView();
        if (view == nullptr)
            return;
        // Command ids not listed are ignored.
        switch (nID) {
        case ID_COMPONENT_PROPERTIES:
            view->EditCommands().ShowSelectionProperties();
            return;
        case ID_BACK_ONE:
            view->EditCommands().MoveSelectionBackOne();
            return;
        case ID_FORWARD_ONE:
            view->EditCommands().MoveSelectionForwardOne();
            return;
        case ID_TO_BACK:
            view->EditCommands().MoveSelectionToBack();
            return;
        case ID_TO_FRONT:
            view->EditCommands().MoveSelectionToFront();
            return;
        case ID_LOOK_INSIDE:
            view->LookInsideSelection();
            return;
        default:
            return;
        }
    }
    void PasteFromClipboard() override
    {
        if (CVellich_DesignLayoutView* view = LayoutView())
            view->Clipboard().PasteFromClipboard(FALSE, 5, 5);
    }
    BOOL ClipboardHasLayoutObjects() override
    {
        // A format of 0 means none was registered, and the check keeps 0 from ever being asked
        // about.
        return g_nCopySelectionFormat != 0 && IsClipboardFormatAvailable(g_nCopySelectionFormat);
    }

    void UpdateAllViews() override
    {
        if (CDocument* document = ActiveDocument())
            document->UpdateAllViews(nullptr);
    }
    void UpdateAllViewsRect(const CRect& logical) override
    {
        CDocument* document = ActiveDocument();
        if (document == nullptr)
            return;
        // The hint lives on the stack, so views receive a pointer that is valid only during
        // UpdateAllViews.
        CRectObject hint(logical);
        document->UpdateAllViews(nullptr, HINT_RECT, &hint);
    }

private:
    // The frame is switched to its main layout if another tab is active, and its active design
    // layout view is then returned. That view may still be null.
    static CVellich_DesignLayoutView* LayoutView()
    {
        CChildFrame* frame = ActiveChildFrame();
        if (frame == nullptr)
            return nullptr;
        if (!frame->IsLayoutTabActive())
            frame->ShowMainLayout();
        return frame->GetActiveDesignLayoutView();
    }
};

} // namespace

IBrowserShell& ApplicationBrowserShell()
{
    // A function-local static is built once, on the first call, with initialization that is
    // thread-safe in C++11 and later.
    static ApplicationShell application;
    return application;
}

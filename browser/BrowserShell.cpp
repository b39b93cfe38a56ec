/*
 * Chooses the shell the browser pages talk to: a shell set with SetBrowserShell first, then the
 * application's, and otherwise a static NoShell. NoShell's queries answer FALSE, zero or an empty
 * rectangle, and its commands do nothing. Both registered pointers are plain globals that this
 * file does not own.
 */
#include "browser/BrowserShell.h"

namespace {

// Without an application there is no project window, layout view or document to ask.
class NoShell final : public IBrowserShell {
public:
    // Answering TRUE means the guard never stops a page when there is no application.
    BOOL IsLayoutSelectionComplete() override { return TRUE; }
    BOOL HasActiveChildFrame() override { return FALSE; }
    BOOL IsLayoutTabActive() override { return FALSE; }
    void ShowMainLayout() override {}
    void OpenSubsystemLayout(ISubsystem*) override {}
    void ShowViewInSplitterPane(int, CDS_View*) override {}
    BOOL HasLayoutView() override { return FALSE; }
    void ClearSelection() override {}
    void AddToSelection(IExtObject*) override {}
    void RemoveFromSelection(IExtObject*) override {}
    BOOL IsSelected(IExtObject*) override { return FALSE; }
    int GetSelectionCount() override { return 0; }
    CRect GetSelectionRect() override { return CRect(); }
    void InvalidateLogicalRect(const CRect&) override {}
    void UpdateLayoutView() override {}
    void UpdateOverview() override {}
    void LayoutViewCommand(UINT) override {}
    void PasteFromClipboard() override {}
    BOOL ClipboardHasLayoutObjects() override { return FALSE; }
    void UpdateAllViews() override {}
    void UpdateAllViewsRect(const CRect&) override {}
};

IBrowserShell* g_shell = nullptr;
IBrowserShell* g_application = nullptr;

} // namespace

IBrowserShell& GetBrowserShell()
{
    static NoShell none;
    // The override wins, and clearing it with SetBrowserShell(nullptr) falls back without touching
    // the application's pointer.
    if (g_shell != nullptr)
        return *g_shell;
    return g_application != nullptr ? *g_application : none;
}

void SetBrowserShell(IBrowserShell* shell)
{
    g_shell = shell;
}

void SetApplicationBrowserShell(IBrowserShell* shell)
{
    g_application = shell;
}

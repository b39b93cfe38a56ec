/*
 * Stores a frame's window placement, title and bar dock state as a tree of application-profile
 * keys, restores them, and keeps the recent-workspace list in the same profile.
 * SECPersistentTreeNode is only a section path whose reads and writes go through the application's
 * CWinAppProfile, and each child appends a backslash and its name. SaveWorkspace clears the
 * workspace section, creates the root, writes the dock state and hands the root to SaveFrames,
 * which passes the "Frames" node through FramesUnder to SaveFrameState. OpenWorkspace follows the
 * same path with LoadBarState and OpenFrameState. A successful save under a new name, and every
 * successful open, moves the name to the front of m_recent and rewrites the whole recent section.
 */
#include "platform/qt/SECWorkspaceManagerEx.h"

#include "platform/base/ResourceModule.h"
#include "platform/base/UiServices.h"
#include "platform/qt/FrameWnd.h"
#include "platform/qt/WinApp.h"

#include <QWidget>

namespace {

// The strings are registered when this file's globals are initialised; the bool exists only so
// that the comma expression runs.
const bool kStrings = (vell::ApplicationResources().AddStrings({
                           {SECWorkspaceManagerEx::IDS_SAVE_WORKSPACE, "Save Workspace"},
                           {SECWorkspaceManagerEx::IDS_INVALID_WORKSPACE,
                            "Invalid workspace. Operation has been cancelled."},
                       }),
                       true);

// Entry and node names below the workspace root; workspaces stored under other names are not found
// by these lookups.
constexpr const char* kDockState = "DockState";
constexpr const char* kFrames = "Frames";
constexpr const char* kMainFrame = "MainFrame";
constexpr const char* kPlacement = "WindowPlacement";
constexpr const char* kTitle = "Title";

// Null when there is no application object, so every profile access below checks the result first.
CWinAppProfile* AppProfile()
{
    CWinApp* app = AfxGetApp();
    return app ? &app->Profile() : nullptr;
}

RECT ToRect(const QRect& rect)
{
    // Right and bottom are exclusive, so QRect(10, 20, 100, 50) gives {10, 20, 110, 70}.
    // QRect::right() would give one less.
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

} // namespace

BOOL vell::GetWindowPlacement(const CWnd& wnd, WINDOWPLACEMENT* placement)
{
    QWidget* widget = wnd.GetWidget();
    if (!widget || !placement)
        return FALSE;
    *placement = WINDOWPLACEMENT{};
    // After the reset, length already holds sizeof(WINDOWPLACEMENT), which SetWindowPlacement
    // demands, and both points are -1. Minimised is tested before maximised.
    const Qt::WindowStates state = widget->windowState();
    if (state & Qt::WindowMinimized) {
        placement->showCmd = SW_SHOWMINIMIZED;
        // A window that is both minimised and maximised records that a restore should bring it
        // back to maximised.
        if (state & Qt::WindowMaximized)
            placement->flags = WPF_RESTORETOMAXIMIZED;
    } else if (state & Qt::WindowMaximized) {
        placement->showCmd = SW_SHOWMAXIMIZED;
    } else {
        // In the normal state, the visibility of the widget decides between shown and hidden.
        placement->showCmd = widget->isVisible() ? SW_SHOWNORMAL : SW_HIDE;
    }
    // Qt keeps the normal rectangle of a window that is not in its normal state apart.
    const QRect normal = (state & (Qt::WindowMinimized | Qt::WindowMaximized)) && widget->normalGeometry().isValid()
                             ? widget->normalGeometry()
                             : widget->geometry();
    placement->rcNormalPosition = ToRect(normal);
    return TRUE;
}

BOOL vell::SetWindowPlacement(CWnd& wnd, const WINDOWPLACEMENT* placement)
{
    QWidget* widget = wnd.GetWidget();
    // The length field must match, as it does for a placement filled by GetWindowPlacement or read
    // back by ReadBinary.
    if (!widget || !placement || placement->length != sizeof(WINDOWPLACEMENT))
        return FALSE;
    const RECT& normal = placement->rcNormalPosition;
    // Other state flags, such as full screen, are kept; only minimised and maximised are dropped
    // before the geometry is applied.
    Qt::WindowStates state = widget->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    // The normal rectangle is set in the normal state, so that Qt keeps it as the one to restore to.
    widget->setWindowState(state);
    // An empty or inverted rectangle leaves the current geometry unchanged.
    if (normal.right > normal.left && normal.bottom > normal.top)
        widget->setGeometry(normal.left, normal.top, normal.right - normal.left, normal.bottom - normal.top);
    // SW_SHOWNORMAL, SW_HIDE and any other command leave the window in the normal state, and
    // visibility is not touched here.
    switch (placement->showCmd) {
    case SW_SHOWMAXIMIZED:
        state |= Qt::WindowMaximized;
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        state |= Qt::WindowMinimized;
        if (placement->flags & WPF_RESTORETOMAXIMIZED)
            state |= Qt::WindowMaximized;
        break;
    default:
        break;
    }
    widget->setWindowState(state);
    return TRUE;
}

SECPersistentTreeNode SECPersistentTreeNode::AddChild(LPCTSTR name) const
{
    // For example, "Workspaces\Demo" with "Frames" becomes "Workspaces\Demo\Frames".
    return SECPersistentTreeNode(m_section + '\\' + name);
}

BOOL SECPersistentTreeNode::Exists() const
{
    CWinAppProfile* profile = AppProfile();
    if (!profile || !profile->GetRegistryKey())
        return FALSE;
    // The key is opened read-only under HKEY_CURRENT_USER just to test that it is there, and it is
    // closed at once.
    const CString path =
        CString("Software\\") + profile->GetRegistryKey() + '\\' + profile->GetProfileName() + '\\' + m_section;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return FALSE;
    RegCloseKey(key);
    return TRUE;
}

BOOL SECPersistentTreeNode::Create() const
{
    CWinAppProfile* profile = AppProfile();
    // Only success matters: the section key handle is closed straight away.
    HKEY key = profile ? profile->GetSectionKey(m_section) : nullptr;
    if (!key)
        return FALSE;
    RegCloseKey(key);
    return TRUE;
}

BOOL SECPersistentTreeNode::WriteBinary(LPCTSTR entry, const void* data, UINT bytes) const
{
    CWinAppProfile* profile = AppProfile();
    return profile && profile->WriteProfileBinary(m_section, entry, static_cast<const BYTE*>(data), bytes);
}

BOOL SECPersistentTreeNode::WriteString(LPCTSTR entry, LPCTSTR value) const
{
    CWinAppProfile* profile = AppProfile();
    return profile && profile->WriteProfileString(m_section, entry, value);
}

BOOL SECPersistentTreeNode::ReadBinary(LPCTSTR entry, void* data, UINT bytes) const
{
    CWinAppProfile* profile = AppProfile();
    BYTE* stored = nullptr;
    UINT size = 0;
    // The returned buffer is released with delete[] below, whether or not its size fits.
    if (!profile || !profile->GetProfileBinary(m_section, entry, &stored, &size))
        return FALSE;
    // Data is copied only on an exact size match. A stored 40-byte value read into a 44-byte
    // placement fails and leaves the caller's buffer untouched.
    const bool fits = size == bytes;
    if (fits)
        std::copy(stored, stored + size, static_cast<BYTE*>(data));
    delete[] stored;
    return fits ? TRUE : FALSE;
}

BOOL SECPersistentTreeNode::ReadString(LPCTSTR entry, CString& value) const
{
    CWinAppProfile* profile = AppProfile();
    if (!profile)
        return FALSE;
    // A default no stored string can equal tells a missing value apart from an empty one.
    static const char kMissing[] = "\x01missing";
    const CString stored = profile->GetProfileString(m_section, entry, kMissing);
    if (stored == kMissing)
        return FALSE;
    value = stored;
    return TRUE;
}

IMPLEMENT_DYNCREATE(SECWorkspaceManagerEx, CObject)

SECWorkspaceManagerEx* SECWorkspaceManagerEx::CreateWorkspaceManager(CFrameWnd* pFrame, CRuntimeClass* pManagerClass)
{
    // The class must derive from SECWorkspaceManagerEx for the static_cast below to hold.
    if (!pManagerClass || !pManagerClass->IsDerivedFrom(RUNTIME_CLASS(SECWorkspaceManagerEx)))
        return nullptr;
    auto* manager = static_cast<SECWorkspaceManagerEx*>(pManagerClass->CreateObject());
    if (!manager)
        return nullptr;
    manager->m_pFrame = pFrame;
    // The stored list is loaded first, so that later additions and removals rewrite it rather than
    // replacing it.
    manager->ReadRecentList();
    return manager;
}

SECPersistentTreeNode SECWorkspaceManagerEx::WorkspaceRoot(const CString& strName)
{
    // For example, "Demo" gives "Workspaces\Demo\WorkState_v1_1".
    return SECPersistentTreeNode("Workspaces\\" + strName).AddChild(StateRoot);
}

BOOL SECWorkspaceManagerEx::PromptWorkspaceName(UINT, CString&)
{
    // By default the user is never asked, so an empty name makes saving and opening answer FALSE.
    return FALSE;
}

BOOL SECWorkspaceManagerEx::SaveWorkspace(const CString& strWorkspaceName)
{
    CString name = strWorkspaceName;
    // An empty name needs a prompt that both succeeds and returns a non-empty name.
    if (name.IsEmpty() && (!PromptWorkspaceName(IDS_SAVE_WORKSPACE, name) || name.IsEmpty()))
        return FALSE;
    CWinAppProfile* profile = AppProfile();
    if (!profile || !profile->GetRegistryKey())
        return FALSE;

    // The state is written whole: bars and frames of an earlier save must not outlive it.
    const SECPersistentTreeNode workspace("Workspaces\\" + name);
    if (workspace.Exists())
        profile->WriteProfileString(workspace.Section(), nullptr, nullptr);
    const SECPersistentTreeNode root = WorkspaceRoot(name);
    // The root exists even for a frame with nothing to store, so the workspace opens again.
    if (!root.Create())
        return FALSE;
    if (m_pFrame)
        m_pFrame->SaveBarState(root.AddChild(kDockState).Section());
    SaveFrames(&root);

    // The comparison ignores case, so saving "demo" while "Demo" is current leaves the current
    // name and the recent list as they are.
    if (name.CompareNoCase(m_strCurrent) != 0) {
        m_strCurrent = name;
        AddToRecentList(name);
    }
    m_bSaved = TRUE;
    return TRUE;
}

BOOL SECWorkspaceManagerEx::OpenWorkspace(const CString& strWorkspaceName, BOOL bSilent)
{
    CString name = strWorkspaceName;
    // An empty name is prompted for in the same way as in SaveWorkspace.
    if (name.IsEmpty() && (!PromptWorkspaceName(IDS_SAVE_WORKSPACE, name) || name.IsEmpty()))
        return FALSE;
    const SECPersistentTreeNode root = WorkspaceRoot(name);
    // A missing root also drops the name from the recent list, so a stale recent entry is gone
    // after one failed open.
    if (!root.Exists()) {
        if (!bSilent)
            AfxMessageBox(IDS_INVALID_WORKSPACE, MB_OK | MB_ICONEXCLAMATION);
        RemoveFromRecentList(name);
        return FALSE;
    }
    if (m_pFrame)
        m_pFrame->LoadBarState(root.AddChild(kDockState).Section());
    OpenFrames(&root);
    // Unlike saving, opening always moves the name to the front of the recent list, even when it
    // is already current.
    m_strCurrent = name;
    AddToRecentList(name);
    m_bSaved = TRUE;
    return TRUE;
}

BOOL SECWorkspaceManagerEx::OpenMostRecentWorkspace()
{
    if (m_recent.empty())
        return FALSE;
    // The name is copied because OpenWorkspace rewrites m_recent, which would leave a reference
    // into it dangling.
    const CString latest = m_recent.front();
    return OpenWorkspace(latest, FALSE);
}

BOOL SECWorkspaceManagerEx::SaveFrames(const SECPersistentTreeNode* pParent)
{
    return FramesUnder(pParent, &SECWorkspaceManagerEx::SaveFrameState);
}

BOOL SECWorkspaceManagerEx::OpenFrames(const SECPersistentTreeNode* pParent)
{
    return FramesUnder(pParent, &SECWorkspaceManagerEx::OpenFrameState);
}

BOOL SECWorkspaceManagerEx::FramesUnder(
    const SECPersistentTreeNode* pParent,
    BOOL (SECWorkspaceManagerEx::*frameState)(CFrameWnd*, const SECPersistentTreeNode*))
{
    if (!pParent)
        return FALSE;
    const SECPersistentTreeNode frames = pParent->AddChild(kFrames);
    (this->*frameState)(m_pFrame, &frames);
    return TRUE;
}

BOOL SECWorkspaceManagerEx::SaveFrameState(CFrameWnd* pFrame, const SECPersistentTreeNode* pNode)
{
    // Saving also requires the manager's own frame, which OpenFrameState does not check.
    if (!pNode || !pFrame || !m_pFrame)
        return FALSE;
    const SECPersistentTreeNode node = pNode->AddChild(kMainFrame);
    WINDOWPLACEMENT placement;
    // The placement is written only when it could be read. The section was cleared beforehand, so
    // a failure leaves no placement stored.
    if (vell::GetWindowPlacement(*pFrame, &placement))
        node.WriteBinary(kPlacement, &placement, sizeof placement);
    CString text;
    pFrame->GetWindowText(text);
    node.WriteString(kTitle, StoredTitle(text));
    return TRUE;
}

BOOL SECWorkspaceManagerEx::OpenFrameState(CFrameWnd* pFrame, const SECPersistentTreeNode* pNode)
{
    if (!pNode || !pFrame)
        return FALSE;
    const SECPersistentTreeNode node = pNode->AddChild(kMainFrame);
    WINDOWPLACEMENT placement;
    // ReadBinary fails on a missing value or a size mismatch, so an uninitialised placement never
    // reaches SetWindowPlacement.
    if (node.ReadBinary(kPlacement, &placement, sizeof placement))
        vell::SetWindowPlacement(*pFrame, &placement);
    CString title;
    // An empty stored title keeps the frame's current one. OnUpdateFrameTitle refreshes the
    // caption after SetTitle.
    if (node.ReadString(kTitle, title) && !title.IsEmpty()) {
        pFrame->SetTitle(title);
        pFrame->OnUpdateFrameTitle(TRUE);
    }
    return TRUE;
}

void SECWorkspaceManagerEx::ReadRecentList()
{
    m_recent.clear();
    CWinAppProfile* profile = AppProfile();
    if (!profile)
        return;
    // Missing or empty slots are skipped and the gaps close up: Workspace1 "A", no Workspace2, and
    // Workspace3 "B" give {A, B}.
    for (int index = 1; index <= MaxRecent; ++index) {
        CString entry;
        entry.Format("Workspace%d", index);
        const CString name = profile->GetProfileString(RecentSection, entry);
        if (!name.IsEmpty())
            m_recent.push_back(name);
    }
}

void SECWorkspaceManagerEx::WriteRecentList() const
{
    CWinAppProfile* profile = AppProfile();
    // Without a registry key nothing is written.
    if (!profile || !profile->GetRegistryKey())
        return;
    for (int index = 1; index <= MaxRecent; ++index) {
        CString entry;
        entry.Format("Workspace%d", index);
        // Slots past the end of the list get a null value, which deletes the entry, so a shortened
        // list leaves no old names behind.
        if (index <= static_cast<int>(m_recent.size()))
            profile->WriteProfileString(RecentSection, entry, m_recent[static_cast<size_t>(index - 1)]);
        else
            profile->WriteProfileString(RecentSection, entry, nullptr);
    }
}

void SECWorkspaceManagerEx::AddToRecentList(const CString& strName)
{
    // Matches differing only in case are removed before the name goes to the front. {B, a, C, D}
    // plus "A" gives {A, B, C, D}, and {A, B, C, D} plus "E" gives {E, A, B, C} after the trim.
    std::erase_if(m_recent, [&](const CString& name) { return name.CompareNoCase(strName) == 0; });
    m_recent.insert(m_recent.begin(), strName);
    if (m_recent.size() > static_cast<size_t>(MaxRecent))
        m_recent.resize(static_cast<size_t>(MaxRecent));
    WriteRecentList();
}

void SECWorkspaceManagerEx::RemoveFromRecentList(const CString& strName)
{
    const size_t before = m_recent.size();
    std::erase_if(m_recent, [&](const CString& name) { return name.CompareNoCase(strName) == 0; });
    // The profile is rewritten only when something was actually removed.
    if (m_recent.size() != before)
        WriteRecentList();
}

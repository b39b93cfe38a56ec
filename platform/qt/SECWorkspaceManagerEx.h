// The workspace manager: saves a frame's window placement, title and dock state under a workspace
// name and restores them, and keeps the list of recently used workspaces.
//
// Where it lies: every workspace is a tree of keys below the application's profile, section
// "Workspaces\<name>", rooted at "WorkState_v1_1". The root holds the dock state of the frame's bars
// ("DockState-Summary", "DockState-Bar<n>", as CFrameWnd::SaveBarState writes them) and the node
// "Frames", which the frame nodes go into. The recent list is the section "Recent Workspace List" with
// the entries "Workspace1" (the latest) to "Workspace4".
#pragma once

#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

#include <vector>

class CFrameWnd;
class CWnd;

// Where a top-level window is and how it shows, 44 bytes as stored.
struct WINDOWPLACEMENT {
    UINT length = sizeof(WINDOWPLACEMENT);
    UINT flags = 0;
    UINT showCmd = 0;
    POINT ptMinPosition = {-1, -1};
    POINT ptMaxPosition = {-1, -1};
    RECT rcNormalPosition = {0, 0, 0, 0};
};
static_assert(sizeof(WINDOWPLACEMENT) == 44, "the stored placement is 44 bytes");

// A minimised window that was maximised before goes back to maximised.
constexpr UINT WPF_RESTORETOMAXIMIZED = 0x0002;

namespace vell {

// The window's show state and its normal rectangle (screen coordinates, the rectangle it has when
// neither minimised nor maximised). FALSE without a window.
BOOL GetWindowPlacement(const CWnd& wnd, WINDOWPLACEMENT* placement);
// Moves the window to the normal rectangle and gives it the show state; a hidden window keeps hidden
// and takes the state when it shows. A placement of another length is refused.
BOOL SetWindowPlacement(CWnd& wnd, const WINDOWPLACEMENT* placement);

} // namespace vell

// One node of a stored workspace: a key below the application's profile.
class SECPersistentTreeNode {
public:
    explicit SECPersistentTreeNode(const CString& section) : m_section(section) {}

    const CString& Section() const { return m_section; }
    SECPersistentTreeNode AddChild(LPCTSTR name) const;
    BOOL Exists() const;
    // Makes the node's key when it is missing.
    BOOL Create() const;

    BOOL WriteBinary(LPCTSTR entry, const void* data, UINT bytes) const;
    BOOL WriteString(LPCTSTR entry, LPCTSTR value) const;
    // FALSE when the value is missing, of another type, or (binary) of another size.
    BOOL ReadBinary(LPCTSTR entry, void* data, UINT bytes) const;
    BOOL ReadString(LPCTSTR entry, CString& value) const;

private:
    CString m_section;
};

class SECWorkspaceManagerEx : public CObject {
    DECLARE_DYNCREATE(SECWorkspaceManagerEx)
public:
    static constexpr const char* StateRoot = "WorkState_v1_1";
    static constexpr const char* RecentSection = "Recent Workspace List";
    static constexpr int MaxRecent = 4;
    // Prompts of the name request and the refusal of a workspace that cannot be opened.
    static constexpr UINT IDS_SAVE_WORKSPACE = 20689;
    static constexpr UINT IDS_INVALID_WORKSPACE = 20690;

    SECWorkspaceManagerEx() = default;
    ~SECWorkspaceManagerEx() override = default;

    // A manager of `pManagerClass` (derived from this class) for the frame, its recent list read from
    // the application's profile; null for another class. The caller owns it.
    static SECWorkspaceManagerEx* CreateWorkspaceManager(CFrameWnd* pFrame, CRuntimeClass* pManagerClass);

    // An empty name is asked of the user first (a refusal answers FALSE). The state replaces what the
    // workspace held; a name other than the current one becomes current and the latest of the list.
    virtual BOOL SaveWorkspace(const CString& strWorkspaceName);
    // A workspace that was never saved answers FALSE, with a message unless bSilent, and leaves the
    // recent list.
    virtual BOOL OpenWorkspace(const CString& strWorkspaceName, BOOL bSilent = FALSE);
    // The latest workspace of the recent list, not silently; FALSE with an empty list.
    BOOL OpenMostRecentWorkspace();

    // The "Frames" node below the parent and the frame's node in it; FALSE without a parent.
    virtual BOOL SaveFrames(const SECPersistentTreeNode* pParent);
    virtual BOOL OpenFrames(const SECPersistentTreeNode* pParent);
    // The node "MainFrame" with the placement and the title; FALSE without a node or a frame.
    virtual BOOL SaveFrameState(CFrameWnd* pFrame, const SECPersistentTreeNode* pNode);
    virtual BOOL OpenFrameState(CFrameWnd* pFrame, const SECPersistentTreeNode* pNode);

    CFrameWnd* GetFrame() const { return m_pFrame; }
    const CString& GetCurrentWorkspaceName() const { return m_strCurrent; }
    BOOL IsWorkspaceSaved() const { return m_bSaved; }
    // The latest first.
    const std::vector<CString>& GetRecentWorkspaces() const { return m_recent; }

protected:
    // The workspace name the user chooses; FALSE when refused. Nobody is asked by default.
    virtual BOOL PromptWorkspaceName(UINT nIDPrompt, CString& strName);
    // The title a workspace keeps of the frame's window text.
    virtual CString StoredTitle(const CString& strWindowText) const { return strWindowText; }

private:
    static SECPersistentTreeNode WorkspaceRoot(const CString& strName);
    void ReadRecentList();
    void WriteRecentList() const;
    void AddToRecentList(const CString& strName);
    void RemoveFromRecentList(const CString& strName);
    // SaveFrames and OpenFrames: the main frame's state, saved or opened, under the parent's frame
    // node; FALSE without a parent.
    BOOL FramesUnder(const SECPersistentTreeNode* pParent,
                     BOOL (SECWorkspaceManagerEx::*frameState)(CFrameWnd*, const SECPersistentTreeNode*));

    CFrameWnd* m_pFrame = nullptr;
    CString m_strCurrent;
    BOOL m_bSaved = FALSE;
    std::vector<CString> m_recent;
};

// The MDI frame: its pane is the MDI client (a Qt MDI area inside a window with its own HWND), which
// holds the child frames. The active child frame comes first on the command route, its menu (when
// it has one) shows in the menu bar, and its document's title in the frame's title.
#pragma once

#include "platform/qt/FrameWnd.h"

class CMDIChildWnd;
class QMdiArea;

namespace vell {
class MdiClientWnd;
}

// MDITile kinds.
constexpr UINT MDITILE_VERTICAL = 0x0000;
constexpr UINT MDITILE_HORIZONTAL = 0x0001;

// The Window menu's commands.
constexpr UINT ID_WINDOW_NEW = 0xE130;
constexpr UINT ID_WINDOW_ARRANGE = 0xE131;
constexpr UINT ID_WINDOW_CASCADE = 0xE132;
constexpr UINT ID_WINDOW_TILE_HORZ = 0xE133;
constexpr UINT ID_WINDOW_TILE_VERT = 0xE134;
constexpr UINT ID_NEXT_PANE = 0xE150;
constexpr UINT ID_PREV_PANE = 0xE151;

class CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIFrameWnd)
public:
    CMDIFrameWnd();
    ~CMDIFrameWnd() override;

    HWND m_hWndMDIClient = nullptr;

    // The MDI client; FALSE when it cannot be made.
    virtual BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu);
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

    // The active child frame (and whether it is maximized), null when there is none.
    CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
    void MDIActivate(CWnd* pWndActivate);
    void MDINext();
    void MDIPrev();
    void MDIMaximize(CWnd* pWnd);
    void MDIRestore(CWnd* pWnd);
    void MDICascade();
    void MDITile(int nType = MDITILE_HORIZONTAL);
    // The child frames in the order they were made.
    std::vector<CMDIChildWnd*> MDIChildren() const;

    CFrameWnd* GetActiveFrame() override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    // The active child frame first, then this frame and the application.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
    // Keys pressed anywhere in the frame (a docking bar's tree, a grid) meet the active child's
    // table first, then the frame's own.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The Qt MDI area of the client, for the workbook.
    QMdiArea* MdiArea() const;

protected:
    // Asks the document of every child frame before the frame and its children go.
    void OnClose() override;
    BOOL OnMDIWindowCmd(UINT nID);
    void OnUpdateMDIWindowCmd(CCmdUI* pCmdUI);

    DECLARE_MESSAGE_MAP()

private:
    friend class CMDIChildWnd;
    friend class vell::MdiClientWnd;
    // The MDI client tells of an activation (by the user or by MDIActivate).
    void ChildActivated(CMDIChildWnd* pChild);
    void ChildAdded(CMDIChildWnd* pChild);
    void ChildGone(CMDIChildWnd* pChild);

    vell::MdiClientWnd* m_pClient = nullptr;
    CMDIChildWnd* m_pActiveChild = nullptr;
    std::vector<CMDIChildWnd*> m_children;
};

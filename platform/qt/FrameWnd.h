// A frame: the window that holds a view (or, for an MDI frame, the MDI client), its menu, its
// control bars and its status bar, and that routes commands. The frame lays out its children in
// RecalcLayout: the menu bar at the top, then the status bar and the bars docked at its sides, the
// pane window (AFX_IDW_PANE_FIRST) in what is left.
//
// Commands chosen in the frame's menus and keys of its accelerator table arrive as WM_COMMAND and
// travel along OnCmdMsg: the active view (which asks its document), this frame, then the application
// when this frame is the top-level one. Update handlers run before a menu shows and, for bars and
// status panes, when the application is idle (WM_IDLEUPDATECMDUI).
#pragma once

#include "platform/base/CString.h"
#include "platform/qt/Accelerators.h"
#include "platform/qt/Menu.h"
#include "platform/qt/Wnd.h"

#include <memory>
#include <vector>

class CControlBar;
class CDocTemplate;
class CDocument;
class CFrameWnd;
class CView;
class QMenuBar;
struct CRuntimeClass;

namespace vell {
class CommandActions;
struct FrameParts;
} // namespace vell

// Window ids of the frame's parts.
constexpr UINT AFX_IDW_CONTROLBAR_FIRST = 0xE800;
constexpr UINT AFX_IDW_CONTROLBAR_LAST = 0xE8FF;
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;
constexpr UINT AFX_IDW_DOCKBAR_TOP = 0xE81B;
constexpr UINT AFX_IDW_DOCKBAR_LEFT = 0xE81C;
constexpr UINT AFX_IDW_DOCKBAR_RIGHT = 0xE81D;
constexpr UINT AFX_IDW_DOCKBAR_BOTTOM = 0xE81E;
constexpr UINT AFX_IDW_DOCKBAR_FLOAT = 0xE81F;
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
constexpr UINT AFX_IDW_PANE_LAST = 0xE9FF;

// The frame's built-in commands: the View menu's bar toggles use the bar's id as command.
constexpr UINT ID_VIEW_TOOLBAR = 0xE800;
constexpr UINT ID_VIEW_STATUS_BAR = 0xE801;

// The string shown in the message pane while nothing else is (in the string table; "Ready" without).
constexpr UINT AFX_IDS_IDLEMESSAGE = 0xE001;

// Frame messages.
constexpr UINT WM_CHILDACTIVATE = 0x0022;
constexpr UINT WM_MDIACTIVATE = 0x0222;
constexpr UINT WM_SETMESSAGESTRING = 0x0362;
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;
constexpr UINT WM_INITIALUPDATE = 0x0364;

// Frame styles: the title shows the active document's title after the frame's own.
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;
constexpr DWORD FWS_PREFIXTITLE = 0x00040000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;

// What a frame needs to make its view: the view's class, the document it shows, and where it goes.
struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Left to the window system when passed to Create.
    static const CRect rectDefault;

    CString m_strTitle;

    // A top-level frame (or, with WS_CHILD, a child of pParentWnd) with the menu `lpszMenuName`
    // names by number (MAKEINTRESOURCE), if any.
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr,
                DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
    // The frame with the title (string nIDResource up to its first '\n'), menu and accelerators of the
    // resource id.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    // Called by Create before the window is made; FALSE cancels the creation.
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // Makes the client windows; by default the view of the context's view class.
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    // A view of the context's class as child `nID`; null when the class makes no view.
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    // Sends WM_INITIALUPDATE to the views and makes the first one active.
    virtual void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);

    // Places the menu bar, the control bars and the pane window in the client area.
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    // The area bars leave for the pane window, in client coordinates.
    CRect GetPaneArea() const { return m_rcPane; }

    // 1 while a view of this frame shows its print preview; the view sets and clears it.
    int m_bPrintPreviewMode = 0;

    virtual CView* GetActiveView() const;
    virtual void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    // The frame whose view is active: this one, or the active MDI child of an MDI frame.
    virtual CFrameWnd* GetActiveFrame();
    virtual CDocument* GetActiveDocument();
    // The frame's views go active and inactive with the frame (MDI activation).
    virtual void ActivateFrame(int nCmdShow = -1);

    // Pane 0 of the status bar (the message bar).
    void SetMessageText(LPCTSTR lpszText);
    void SetMessageText(UINT nID);
    virtual CWnd* GetMessageBar();
    // The prompt of a command: its string-table text up to the first '\n'.
    virtual void GetMessageString(UINT nID, CString& rMessage) const;

    // The window text from m_strTitle and, with FWS_ADDTOTITLE, the active document's title.
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle; }
    CString GetTitle() const { return m_strTitle; }

    // The menu shown in the menu bar. The frame does not own a menu passed here.
    CMenu* GetMenu() const { return m_pMenuShown; }
    BOOL SetMenu(CMenu* pMenu);
    // The menu and accelerators LoadFrame loaded.
    CMenu* GetDefaultMenu() { return m_menuDefault.GetSafeHmenu() ? &m_menuDefault : nullptr; }
    HACCEL m_hAccelTable = nullptr;
    // The actions of the frame's commands (shared with its MDI children's menus).
    virtual vell::CommandActions& Actions();

    // Control bars
    void EnableDocking(DWORD dwDockStyle);
    DWORD GetDockingSides() const { return m_dwDockSides; }
    // Docks at the side (AFX_IDW_DOCKBAR_*; 0: the first side the bar allows), at the end of its
    // first row.
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    // Floats the bar in a tool window whose top-left corner is `point` (screen coordinates).
    // Docks at the side by column, row, share of the row's length and size across the side; a bar
    // already at that column and row goes after it.
    void DockControlBarEx(CControlBar* pBar, UINT nDockBarID = 0, int nCol = 0, int nRow = 0, float fPctWidth = 1.0f,
                          int nHeight = 150);
    // Every bar of pBar's row gets this size across its side (the row's edge dragged).
    void SetDockRowSize(CControlBar* pBar, int size);
    void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = 0x2000 /* CBRS_ALIGN_TOP */);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    CControlBar* GetControlBar(UINT nID);
    // The frame's bars in the order they were created.
    const std::vector<CControlBar*>& ControlBars() const { return m_bars; }
    // Where the bars are (side, row, column, share, size, floating rectangle, visibility), kept in the
    // application's profile under "<section>-Summary" and "<section>-Bar<n>".
    void SaveBarState(LPCTSTR lpszProfileName) const;
    void LoadBarState(LPCTSTR lpszProfileName);

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Dropped files are opened as documents (the application's OpenDocumentFile), in order; the frame
    // comes to the front first.
    virtual void OnDropFiles(struct HDROP__* hDropInfo);

    // Runs the update handlers of the menu bar's commands, the bars and the status panes.
    virtual void OnIdleUpdateCmdUI();

    // A view that goes stops being the active one.
    void ForgetView(CView* pView);
    // The Qt menu bar (hidden while the frame shows no menu).
    QMenuBar* MenuBar() const;

    // Bars register and unregister themselves here when they are created and destroyed.
    void AddControlBar(CControlBar* pBar);
    void RemoveControlBar(CControlBar* pBar);
    // Asks for a RecalcLayout once the current message is done (bars that show, hide or move).
    void DelayRecalcLayout();

protected:
    // The frame title resource nIDResource names: its string up to the first '\n'.
    static CString ResourceTitle(UINT nIDResource);
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void PostNcDestroy() override;
    void OnClose() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnSetFocus(CWnd* pOldWnd) override;

    // The bar toggles of the View menu for bars with ids in the control-bar range.
    BOOL OnBarCheck(UINT nID);
    void OnUpdateControlBarMenu(CCmdUI* pCmdUI);

    // Whether this frame is the top-level one (not an MDI child): it goes on to the application.
    virtual bool RoutesToApplication() const { return true; }
    // The menu bar shows `menu`; called by SetMenu and by MDI frames when the active child changes.
    void ShowMenuInBar(CMenu* pMenu);
    // A command prompt while a menu item is highlighted; the idle message when the menu closes.
    void WatchMenuPrompts(CMenu* pMenu);
    // The menu LoadFrame loaded is there: a top-level frame shows it.
    virtual void OnDefaultMenuLoaded();
    // The window that RecalcLayout gives what the bars leave.
    virtual CWnd* PaneWindow();

    CMenu m_menuDefault;
    UINT m_nIDMenuToLoad = 0;
    CCreateContext* m_pCreateContext = nullptr; // during creation only
    DWORD m_dwFrameStyle = 0;

    DECLARE_MESSAGE_MAP()

private:
    struct OwnMessages;
    friend class CControlBar;
    void LayoutDockedBars(CRect& area);

    CView* m_pViewActive = nullptr;
    CMenu* m_pMenuShown = nullptr;
    std::unique_ptr<vell::FrameParts> m_parts;
    std::vector<CControlBar*> m_bars;
    DWORD m_dwDockSides = 0;
    CRect m_rcPane;
    bool m_bRecalcPending = false;
    bool m_bInRecalcLayout = false;
};

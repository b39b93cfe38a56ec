// A window: one QWidget with an HWND of platform/base, so messages reach it from any thread. Qt's
// events arrive as the class library's messages, with its arguments (client coordinates, MK_ flags,
// virtual-key codes), and run through WindowProc: the class's tables first, then the virtual
// handlers, then DefWindowProc. Input messages (mouse and keys) are offered to PreTranslateMessage
// first; paint, timers and posted messages never are, so no filter can lose them.
//
// The window paints into a back-buffer image the size of its client area and shows that image:
// OnEraseBkgnd and OnPaint run from Qt's paint event, and drawing outside a paint goes into the same
// buffer followed by an Invalidate.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/base/Messages.h"
#include "platform/com/DispatchDriver.h"
#include "platform/qt/CmdTarget.h"

#include <map>
#include <memory>

class CDC;
class CFont;
struct HFONT__;
struct HICON__;
class CFrameWnd;
class CDataExchange;
class CScrollBar;
class CWnd;
class QEvent;
class QImage;
class QMouseEvent;
class QRect;
class QWidget;
struct HRGN__;
struct SCROLLINFO;

namespace vell {
class WndWidget;
struct NonClientState;
}

// Mouse key states (wParam of mouse messages, nFlags of the mouse handlers).
constexpr UINT MK_LBUTTON = 0x0001;
constexpr UINT MK_RBUTTON = 0x0002;
constexpr UINT MK_SHIFT = 0x0004;
constexpr UINT MK_CONTROL = 0x0008;
constexpr UINT MK_MBUTTON = 0x0010;
constexpr UINT MK_XBUTTON1 = 0x0020;
constexpr UINT MK_XBUTTON2 = 0x0040;

// Virtual-key codes. Letters and digits are their upper-case ASCII codes ('A', '0').
constexpr UINT VK_LBUTTON = 0x01;
constexpr UINT VK_RBUTTON = 0x02;
constexpr UINT VK_MBUTTON = 0x04;
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_MENU = 0x12;
constexpr UINT VK_PAUSE = 0x13;
constexpr UINT VK_CAPITAL = 0x14;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_SNAPSHOT = 0x2C;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_HELP = 0x2F;
constexpr UINT VK_LWIN = 0x5B;
constexpr UINT VK_APPS = 0x5D;
constexpr UINT VK_NUMPAD0 = 0x60;
constexpr UINT VK_NUMPAD1 = 0x61;
constexpr UINT VK_NUMPAD2 = 0x62;
constexpr UINT VK_NUMPAD3 = 0x63;
constexpr UINT VK_NUMPAD4 = 0x64;
constexpr UINT VK_NUMPAD5 = 0x65;
constexpr UINT VK_NUMPAD6 = 0x66;
constexpr UINT VK_NUMPAD7 = 0x67;
constexpr UINT VK_NUMPAD8 = 0x68;
constexpr UINT VK_NUMPAD9 = 0x69;
constexpr UINT VK_MULTIPLY = 0x6A;
constexpr UINT VK_ADD = 0x6B;
constexpr UINT VK_SUBTRACT = 0x6D;
constexpr UINT VK_DECIMAL = 0x6E;
constexpr UINT VK_DIVIDE = 0x6F;
constexpr UINT VK_F1 = 0x70;
constexpr UINT VK_F2 = 0x71;
constexpr UINT VK_F3 = 0x72;
constexpr UINT VK_F4 = 0x73;
constexpr UINT VK_F5 = 0x74;
constexpr UINT VK_F6 = 0x75;
constexpr UINT VK_F7 = 0x76;
constexpr UINT VK_F8 = 0x77;
constexpr UINT VK_F9 = 0x78;
constexpr UINT VK_F10 = 0x79;
constexpr UINT VK_F11 = 0x7A;
constexpr UINT VK_F12 = 0x7B;
constexpr UINT VK_F24 = 0x87;
constexpr UINT VK_NUMLOCK = 0x90;
constexpr UINT VK_SCROLL = 0x91;
constexpr UINT VK_OEM_1 = 0xBA;
constexpr UINT VK_OEM_PLUS = 0xBB;
constexpr UINT VK_OEM_COMMA = 0xBC;
constexpr UINT VK_OEM_MINUS = 0xBD;
constexpr UINT VK_OEM_PERIOD = 0xBE;
constexpr UINT VK_OEM_2 = 0xBF;
constexpr UINT VK_OEM_3 = 0xC0;
constexpr UINT VK_OEM_4 = 0xDB;
constexpr UINT VK_OEM_5 = 0xDC;
constexpr UINT VK_OEM_6 = 0xDD;
constexpr UINT VK_OEM_7 = 0xDE;

// Key message flags (nFlags of the key handlers: the high word of the message's lParam).
constexpr UINT KF_EXTENDED = 0x0100;
constexpr UINT KF_ALTDOWN = 0x2000;
constexpr UINT KF_REPEAT = 0x4000;
constexpr UINT KF_UP = 0x8000;

// The hit-test code of WM_SETCURSOR for the client area.
constexpr UINT HTCLIENT = 1;

// Window styles. Only WS_CHILD, WS_VISIBLE and WS_DISABLED change how the window behaves, and for a
// top-level tool window (WS_EX_TOOLWINDOW) WS_POPUP without any frame style; the others are kept for
// GetStyle.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
// Extended style kept for GetExStyle only.
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// The extended style of a small tool window: its title bar is thin and it stays out of the task bar.
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// SetWindowPos flags.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;

// OnSize types.
constexpr UINT SIZE_RESTORED = 0;
constexpr UINT SIZE_MINIMIZED = 1;
constexpr UINT SIZE_MAXIMIZED = 2;

// Scroll-bar codes (the low word of WM_HSCROLL/WM_VSCROLL's wParam).
constexpr UINT SB_LINEUP = 0;
constexpr UINT SB_LINELEFT = 0;
constexpr UINT SB_LINEDOWN = 1;
constexpr UINT SB_LINERIGHT = 1;
constexpr UINT SB_PAGEUP = 2;
constexpr UINT SB_PAGELEFT = 2;
constexpr UINT SB_PAGEDOWN = 3;
constexpr UINT SB_PAGERIGHT = 3;
constexpr UINT SB_THUMBPOSITION = 4;
constexpr UINT SB_THUMBTRACK = 5;
constexpr UINT SB_TOP = 6;
constexpr UINT SB_LEFT = 6;
constexpr UINT SB_BOTTOM = 7;
constexpr UINT SB_RIGHT = 7;
constexpr UINT SB_ENDSCROLL = 8;

// GetWindow relations.
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;

// The position CreateEx leaves to the window system.
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

struct CREATESTRUCT {
    LPVOID lpCreateParams;
    HANDLE hInstance;
    HANDLE hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCTSTR lpszName;
    LPCTSTR lpszClass;
    DWORD dwExStyle;
};
using LPCREATESTRUCT = CREATESTRUCT*;

using TIMERPROC = void (*)(HWND hwnd, UINT message, UINT_PTR idEvent, DWORD time);

// The coordinates of a mouse message's lParam, sign included.
constexpr int GET_X_LPARAM(LPARAM lParam) { return static_cast<short>(LOWORD(static_cast<DWORD_PTR>(lParam))); }
constexpr int GET_Y_LPARAM(LPARAM lParam) { return static_cast<short>(HIWORD(static_cast<DWORD_PTR>(lParam))); }

class CWnd : public CCmdTarget, public vell::MessageTarget {
    DECLARE_DYNAMIC(CWnd)
public:
    CWnd();
    // Destroys the window if it still exists; a class that deletes itself does so in PostNcDestroy.
    ~CWnd() override;

    // Null until created and again once destroyed.
    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return GetSafeHwnd(); }

    // The window object of a handle; null for a handle that is no window of ours.
    static CWnd* FromHandle(HWND hwnd);
    static CWnd* FromHandlePermanent(HWND hwnd) { return FromHandle(hwnd); }

    // Insert-after markers of SetWindowPos.
    static const CWnd wndTop;
    static const CWnd wndBottom;

    // The class name is kept for the record only. FALSE when the window exists already or OnCreate
    // answers -1 (the window is then destroyed again).
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, void* pContext = nullptr);
    virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                          const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                  int nWidth, int nHeight, HWND hWndParent, UINT nID, LPVOID lpParam = nullptr);
    // WM_DESTROY to this window and then to its children, WM_NCDESTROY to the children and then to
    // this window, whose OnNcDestroy forgets the handle and calls PostNcDestroy (which may delete
    // the object: touch nothing of it afterwards).
    virtual BOOL DestroyWindow();

    // The tables, the virtual handlers, then DefWindowProc; an exception of any type that leaves
    // them goes to OnEscapedException.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Sees every mouse and key message of this window and its children before dispatch; TRUE eats it.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Offers the message to PreTranslateMessage from the window `hWndStop`'s descendant pMsg->hwnd
    // up to `hWndStop`; TRUE when one of them ate it.
    static BOOL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // Windows
    CWnd* GetParent() const;
    // Makes the window a child of pWndNewParent (at the same position, now in the new parent's client
    // coordinates), or a top-level window with null; it keeps its visibility. Answers the old parent.
    CWnd* SetParent(CWnd* pWndNewParent);
    // The nearest frame above this window (null for a top-level window), and the outermost one
    // (this window when it is a top-level frame).
    CFrameWnd* GetParentFrame() const;
    CFrameWnd* GetTopLevelFrame() const;
    CWnd* GetDlgItem(int nID) const;
    int GetDlgCtrlID() const { return static_cast<int>(m_nID); }
    int SetDlgCtrlID(int nID);
    // The child windows in creation (z) order: GW_CHILD the first child, GW_HWNDNEXT/PREV/FIRST/LAST
    // among this window's siblings, GW_OWNER the owner of a top-level window.
    CWnd* GetWindow(UINT nCmd) const;
    CWnd* GetNextWindow(UINT nFlag = GW_HWNDNEXT) const { return GetWindow(nFlag); }
    DWORD GetStyle() const;
    // Changes the kept style bits (not WS_VISIBLE or WS_DISABLED: ShowWindow and EnableWindow do);
    // FALSE when nothing changed.
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    DWORD GetExStyle() const { return m_dwExStyle; }
    BOOL ShowWindow(int nCmdShow);
    // Files dragged from the desktop and dropped on the window (or a child that takes no drops)
    // arrive as WM_DROPFILES.
    void DragAcceptFiles(BOOL bAccept = TRUE);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    void SetWindowText(LPCTSTR lpszString);
    int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const;
    void GetWindowText(CString& rString) const;
    // WM_SETFONT and WM_GETFONT: the window shows its text in the font; the caller keeps the font
    // alive as long as the window uses it. GetFont is null until a font was set.
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    CFont* GetFont() const;
    // WM_SETICON: the icon the window system shows for the window (its title bar, task switcher,
    // an MDI child's caption); the caller keeps it alive. Answers the previous icon.
    HICON__* SetIcon(HICON__* hIcon, BOOL bBigIcon);
    int GetWindowTextLength() const;

    // Geometry: the client area starts at (0, 0); window rectangles are in screen coordinates.
    void GetClientRect(LPRECT lpRect) const;
    void GetWindowRect(LPRECT lpRect) const;
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    // Positions are in the parent's client coordinates (the screen's for a top-level window).
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);

    // Painting
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    void ValidateRect(LPCRECT lpRect);
    // Paints now what is invalid.
    void UpdateWindow();
    // The bounds of what the next paint covers; FALSE when nothing is invalid.
    BOOL GetUpdateRect(LPRECT lpRect, BOOL bErase = FALSE);
    // Moves what the buffer shows (all of the client area, or lpRect) and invalidates what the move
    // uncovered; with lpRect null the child windows move too.
    void ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect = nullptr, LPCRECT lpClipRect = nullptr);
    // The image the window shows, the size of the client area. Paint DCs draw on it.
    QImage& BackBuffer();

    // The frame a window draws itself (NonClient.h); without one the whole window is client area.
    BOOL HasDrawnFrame() const { return m_nc != nullptr; }
    // The image the drawn frame is painted on, the size of the window; CWindowDC draws on it.
    QImage& WindowBuffer();
    // The client area's top-left corner in window coordinates.
    CPoint ClientOrigin() const;
    // Paints the drawn frame again now (WM_NCPAINT); nothing without one.
    void RedrawFrame();
    // The window region in window coordinates: only its pixels show and take the mouse. The window
    // owns the region from now on and deletes it when it is replaced or the window goes; null
    // removes it. Non-zero when done.
    int SetWindowRgn(HRGN__* hRgn, BOOL bRedraw);

    // The window's own vertical scroll bar (WS_VSCROLL, nBar SB_VERT) of a window with a drawn frame:
    // it stands at the right of the client area while its range is not empty, and what the user does
    // with it arrives as WM_VSCROLL with the SB_ code and no scroll bar window. Other bars, or a
    // window without one, answer 0 and change nothing.
    int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE);
    int GetScrollPos(int nBar) const;
    void SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
    void GetScrollRange(int nBar, int* lpMinPos, int* lpMaxPos) const;
    BOOL SetScrollInfo(int nBar, SCROLLINFO* lpScrollInfo, BOOL bRedraw = TRUE);
    // nMask as SCROLLINFO's fMask (SIF_ALL when left out).
    BOOL GetScrollInfo(int nBar, SCROLLINFO* lpScrollInfo, UINT nMask = 0x17);
    // During OnPaint: the area being painted, in client coordinates.
    const RECT& GetPaintRect() const { return m_rcPaint; }

    // Dialog items: the child controls by id, spoken to by message, so they work for any control
    // class that answers the messages.
    CWnd* GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
    CWnd* GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
    void SetDlgItemText(int nID, LPCTSTR lpszString);
    int GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const;
    int GetDlgItemText(int nID, CString& rString) const;
    // The text read as a decimal number; *lpTrans FALSE (and 0) when it is none or does not fit.
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
    void CheckDlgButton(int nIDButton, UINT nCheck);
    UINT IsDlgButtonChecked(int nIDButton) const;
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
    // The first checked button of the range; 0 when none is.
    int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton);
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    // Makes this object the control `nID` of `pParent`: the window is made anew for this object at
    // the control's place, id, style, text, state and tab position, in place of the control there
    // (a control a template made is deleted with its window). TRUE at once when it already is.
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);

    // Data exchange between the members and the controls (DDX_/DDV_ functions); FALSE when a check
    // failed, which has told the user and put the focus on the control at fault.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* pDX);

    // Container side of in-process controls: creates the control of `clsid` as a child window of
    // `pParentWnd` and keeps its dispatch interface for the wrapper calls below. The control's window
    // belongs to the control; this object only calls it. FALSE when the class is not registered or
    // its window cannot be made.
    BOOL CreateControl(REFCLSID clsid, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                       UINT nID);
    // The control's window; null before CreateControl.
    CWnd* GetControlWnd() const;
    IDispatch* GetControlDispatch() const { return m_controlDriver ? m_controlDriver->GetDispatch() : nullptr; }
    // Wrapper calls by dispatch id; throw vell::DispatchException when the call fails.
    template <class R = void, class... A>
    R InvokeHelper(DISPID dispid, WORD wFlags, const A&... args) const
    {
        return ControlDriver().template InvokeHelper<R>(dispid, wFlags, args...);
    }
    template <class R>
    R GetProperty(DISPID dispid) const
    {
        return ControlDriver().template GetProperty<R>(dispid);
    }
    template <class V>
    void SetProperty(DISPID dispid, const V& value) const
    {
        ControlDriver().SetProperty(dispid, value);
    }

    // Timers: WM_TIMER through OnTimer, or the callback when one is given. The same id restarts it.
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr);
    BOOL KillTimer(UINT_PTR nIDEvent);

    // Mouse capture: the window gets every mouse message, also those over other windows, in its own
    // client coordinates, until ReleaseCapture or another window takes the capture.
    CWnd* SetCapture();
    static CWnd* GetCapture();

    // Keyboard focus.
    CWnd* SetFocus();
    static CWnd* GetFocus();
    // Makes the top-level window that holds this one the active window, so that the keyboard focus
    // given to it arrives; the window that was active before, or null.
    CWnd* SetActiveWindow();

    // The widget, for the layer's own classes (frames, dialogs, controls); null when not created.
    QWidget* GetWidget() const;

    // Handlers, with the class library's arguments. The defaults hand the message on to
    // DefWindowProc (Default).
    virtual int OnCreate(LPCREATESTRUCT lpCreateStruct);
    virtual void OnDestroy();
    virtual void OnNcDestroy();
    virtual void PostNcDestroy();
    virtual void OnClose();
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(CDC* pDC);
    virtual void OnSize(UINT nType, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnTimer(UINT_PTR nIDEvent);
    virtual void OnShowWindow(BOOL bShow, UINT nStatus);
    virtual void OnEnable(BOOL bEnable);
    virtual void OnSetFocus(CWnd* pOldWnd);
    virtual void OnKillFocus(CWnd* pNewWnd);
    virtual BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    // A button pressed over this window or, unanswered, over a child: an MA_ answer. The default
    // lets the parent answer first and activates otherwise.
    virtual int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    virtual void OnContextMenu(CWnd* pWnd, CPoint pos);
    virtual void OnCaptureChanged(CWnd* pWnd);
    // What the window wants of the keys a dialog would take (DLGC_ flags of Dialog.h).
    virtual UINT OnGetDlgCode();
    virtual void OnMouseMove(UINT nFlags, CPoint point);
    virtual void OnLButtonDown(UINT nFlags, CPoint point);
    virtual void OnLButtonUp(UINT nFlags, CPoint point);
    virtual void OnLButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnRButtonDown(UINT nFlags, CPoint point);
    virtual void OnRButtonUp(UINT nFlags, CPoint point);
    virtual void OnRButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnMButtonDown(UINT nFlags, CPoint point);
    virtual void OnMButtonUp(UINT nFlags, CPoint point);
    virtual void OnMButtonDblClk(UINT nFlags, CPoint point);
    // pt in screen coordinates; TRUE when the wheel was used.
    virtual BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    // WM_HSCROLL/WM_VSCROLL from a scroll bar, slider or up-down control: nSBCode an SB_ or TB_ code,
    // nPos the position for the thumb codes. pScrollBar is the sending control's window as the class
    // library hands it over, also when it is a slider or an up-down control: compare it or cast it
    // to the control's own class, call nothing through it unless it is a CScrollBar.
    virtual void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    virtual void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    // LOWORD(wParam) the command id, HIWORD(wParam) the notification code (0 for menus and
    // accelerators), lParam the control's HWND or 0. Routes through OnCmdMsg.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // lParam points at the notification header; TRUE with *pResult when handled.
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);

protected:
    // Hands the message being handled to DefWindowProc.
    LRESULT Default();
    // Called inside the catch handler when an exception leaves the handling of `message`; answers
    // the message's result. The window reports the error (ReportCurrentException) and goes on: -1
    // for WM_CREATE, so a window whose creation threw is not made, 0 for every other message.
    virtual LRESULT OnEscapedException(UINT message);
    // Keeps a strip at the right and at the bottom of the widget out of the client area (where a
    // view's scroll bars stand); WM_SIZE follows when the client size changes.
    void SetNonClientEdges(int right, int bottom);
    // From now on the window draws its frame itself (NonClient.h): the strips follow its style, now
    // and after every ModifyStyle, and a top-level window shows no frame of the window system's.
    void UseDrawnFrame();

private:
    friend class vell::WndWidget;
    struct TimerEntry;
    struct MessageHandlers;
    struct DefaultHandlers;
    struct NonClientDefaults;
    struct WidgetEvents;

    // The virtual handlers; FALSE when the message is none of theirs.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    void DestroyChildren();
    void ReleaseWidget();
    // Called by the widget's Qt events.
    bool HandleWidgetEvent(QEvent* event);
    // Asks the window under a pressed button whether the press activates and reaches it
    // (WM_MOUSEACTIVATE); false when the press is eaten or the window went away.
    bool MouseActivate(QMouseEvent* mouse, UINT message);
    void PaintFromWidget();
    void WidgetGone();
    void TimerFired(int qtTimerId);
    CRect ClientRect() const;
    CSize ClientSize() const;
    void ResizeBackBuffer();
    void DispatchInput(MSG& msg);
    // The drawn frame (NonClient.cpp): strips from the style, the scroll bar placed, sizes told.
    void LayoutNonClient();
    // A mouse event on a window with a drawn frame that belongs to the frame or to a move or size
    // under way; true when it was taken.
    bool HandleNonClientMouse(QMouseEvent* mouse, UINT message);
    // The default handling of the non-client messages; FALSE for any other message.
    BOOL DefNonClient(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    void BeginSizeMove(UINT command, CPoint screen);
    void TrackSizeMove(CPoint screen);
    void EndSizeMove();
    // The caption's close button held down: its pushed look follows the mouse; a release over it closes.
    void TrackCloseButton(CPoint screen, UINT message);
    void DrawCloseButton();
    // Client coordinates of the widget's point, and the widget's of a client point.
    QRect WidgetRectOfClient(const CRect& client) const;

    UINT m_nID = 0;
    CString m_strWindowText;
    HFONT__* m_hFont = nullptr;
    HICON__* m_hIcon = nullptr;
    DWORD m_dwStyle = 0;
    DWORD m_dwExStyle = 0;
    HWND m_hWndOwner = nullptr;
    vell::WndWidget* m_widget = nullptr;
    std::unique_ptr<QImage> m_backBuffer;
    // What the next paint must repaint, in client coordinates; empty when valid.
    CRect m_rcInvalid;
    bool m_bErasePending = false;
    RECT m_rcPaint{0, 0, 0, 0};
    CSize m_lastSize;
    int m_nonClientRight = 0;
    int m_nonClientBottom = 0;
    const MSG* m_pCurrentMsg = nullptr;
    std::map<UINT_PTR, std::unique_ptr<TimerEntry>> m_timers;
    std::unique_ptr<vell::DispatchDriver> m_controlDriver;
    HWND m_hWndControl = nullptr;
    std::unique_ptr<vell::NonClientState> m_nc;

    const vell::DispatchDriver& ControlDriver() const;
};

BOOL ReleaseCapture();

namespace vell {

// Makes the DC that draws on a window's back buffer (the toolkit DC installs it). Without a
// factory the background is erased with the window colour and OnEraseBkgnd is not called.
using BackBufferDCFactory = std::unique_ptr<CDC> (*)(CWnd& window);
BackBufferDCFactory SetBackBufferDCFactory(BackBufferDCFactory factory);

// The answer to WM_GETTEXT (wParam the buffer's capacity, lParam the buffer) for a window showing
// `text`: as much as fits, terminated; the characters copied.
LRESULT AnswerGetText(const CString& text, WPARAM wParam, LPARAM lParam);

// The Qt virtual key of a key event turned into the Windows virtual-key code; 0 when it has none.
UINT VirtualKeyFromQt(int qtKey, bool keypad);

} // namespace vell

// Down when the high bit is set: VK_SHIFT, VK_CONTROL, VK_MENU and the mouse buttons, as the
// desktop reports them now.
SHORT GetKeyState(int nVirtKey);

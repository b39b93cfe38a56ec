/*
 * Ties a child frame to a Qt MDI sub-window inside its MDI frame's area. Create finds the frame's
 * MDI client and makes the child a WS_CHILD window of it. OnCreate then puts the child's widget in
 * a sub-window, sizes it and registers the child with the frame. OnDestroy undoes that and hands
 * the maximized state to whichever child the frame activates next. A SubWindowLink event filter
 * turns the sub-window's close into a posted WM_CLOSE, and WindowProc passes activation, title and
 * icon messages to OwnMessages before the frame's procedure, copying title and icon onto the
 * sub-window.
 */
#include "platform/qt/MDIChildWnd.h"

#include "platform/qt/DocTemplate.h"
#include "platform/qt/Document.h"
#include "platform/qt/HandlerTable_p.h"
#include "platform/qt/MDIFrameWnd.h"
#include "platform/qt/QtIcons_p.h"
#include "platform/qt/QtText.h"
#include "platform/qt/View.h"
#include "platform/qt/WinApp.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <utility>

// The Qt sub-window of a child frame; its close box (and a workbook tab's) asks the child to close,
// which decides as a frame does.
struct CMDIChildWnd::SubWindowLink : QObject {
    explicit SubWindowLink(HWND child) : m_child(child) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Close)
            return false;
        // Ignoring the event keeps Qt from closing the sub-window itself; the posted WM_CLOSE is
        // handled later from the queue, where the child decides whether to destroy itself.
        event->ignore();
        ::PostMessage(m_child, WM_CLOSE, 0, 0);
        return true;
    }

    HWND m_child;
    // A QPointer goes null if Qt deletes the sub-window, so SubWindow then returns null instead of
    // a freed pointer.
    QPointer<QMdiSubWindow> sub;
};

IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

CMDIChildWnd::CMDIChildWnd() = default;

CMDIChildWnd::~CMDIChildWnd() = default;

BOOL CMDIChildWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext)
{
    // The main window is used only when it is an MDI frame; without an MDI client window the child
    // cannot be made and Create returns FALSE.
    if (!pParentWnd)
        pParentWnd = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    CWnd* client = pParentWnd ? CWnd::FromHandle(pParentWnd->m_hWndMDIClient) : nullptr;
    if (!client)
        return FALSE;
    // Set before CFrameWnd::Create because OnCreate reads it to reach the frame's MDI area.
    m_pMDIFrame = pParentWnd;
    const UINT menu = m_nIDMenuToLoad;
    // The menu id is passed as an integer resource name; zero means the frame loads no menu.
    return CFrameWnd::Create(lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, client,
                             menu ? reinterpret_cast<LPCTSTR>(static_cast<UINT_PTR>(menu)) : nullptr, 0, pContext);
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    const CString title = ResourceTitle(nIDResource);
    m_hAccelTable = LoadAccelerators(nullptr, nIDResource);
    // A multiple-document template of the same id lends its shared menu; otherwise the child loads
    // its own menu only when a menu resource with that id exists.
    auto* docTemplate = dynamic_cast<CMultiDocTemplate*>(pContext ? pContext->m_pNewDocTemplate : nullptr);
    if (docTemplate && docTemplate->GetResourceID() == nIDResource)
        m_pSharedMenu = docTemplate->GetSharedMenu();
    if (!m_pSharedMenu && vell::MenuResource::Find(nIDResource))
        m_nIDMenuToLoad = nIDResource;
    return Create(nullptr, title, dwDefaultStyle, rectDefault, dynamic_cast<CMDIFrameWnd*>(pParentWnd), pContext);
}

vell::CommandActions& CMDIChildWnd::Actions()
{
    return m_pMDIFrame ? m_pMDIFrame->Actions() : CFrameWnd::Actions();
}

int CMDIChildWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    QMdiArea* area = m_pMDIFrame ? m_pMDIFrame->MdiArea() : nullptr;
    if (!area)
        return -1;
    // Taken before the widget goes into the sub-window; the sub-window is later made this size
    // plus its own border, the difference between its size and its widget's.
    const QSize size = GetWidget()->size();
    m_link = std::make_unique<SubWindowLink>(m_hWnd);
    m_link->sub = area->addSubWindow(GetWidget());
    m_link->sub->installEventFilter(m_link.get());
    // The sub-window's own keys (Ctrl+W and Ctrl+F4 close it) would take keys from the program's
    // tables, which alone turn keys into commands.
    if (QMenu* systemMenu = m_link->sub->systemMenu()) {
        for (QAction* action : systemMenu->actions())
            action->setShortcuts({});
    }
    m_link->sub->setWindowTitle(vell::ToQString(m_strTitle));
    // Only an explicit position with a non-empty size is kept: a 640x480 widget in a 650x510
    // sub-window around it gives 650x510; any other case gets 400 by 300.
    if (lpCreateStruct->x != CW_USEDEFAULT && !size.isEmpty())
        m_link->sub->resize(size + (m_link->sub->size() - m_link->sub->widget()->size()));
    else
        m_link->sub->resize(400, 300);
    m_pMDIFrame->ChildAdded(this);
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // A visible child is shown and made active at once; a hidden one only remembers WS_MAXIMIZE
    // for its first ActivateFrame.
    if (lpCreateStruct->style & WS_VISIBLE) {
        if (lpCreateStruct->style & WS_MAXIMIZE)
            m_link->sub->showMaximized();
        else
            m_link->sub->show();
        m_pMDIFrame->MDIActivate(this);
    } else {
        m_bMaximizeWhenShown = (lpCreateStruct->style & WS_MAXIMIZE) != 0;
    }
    return 0;
}

void CMDIChildWnd::OnDestroy()
{
    CMDIFrameWnd* frame = m_pMDIFrame;
    QPointer<QMdiSubWindow> sub = m_link ? m_link->sub : nullptr;
    // Only the active child shows maximized (the area restores the others as it activates one), so
    // the state of the windows goes with the one closing: the child that follows it takes it on.
    const bool wasMaximized = sub && sub->isMaximized();
    CFrameWnd::OnDestroy();
    // The MDI area picks the child that goes active next; the frame follows unless it picked none.
    if (sub) {
        // The filter goes first so that no later Close event on the sub-window posts WM_CLOSE to a
        // destroyed child; deleteLater leaves the deletion to the event loop.
        sub->removeEventFilter(m_link.get());
        if (QMdiArea* area = sub->mdiArea())
            area->removeSubWindow(sub);
        sub->deleteLater();
    }
    if (frame) {
        // ChildGone chooses the new active child (the last-made remaining one when this one was
        // active), which then takes on the maximized state.
        frame->ChildGone(this);
        if (CMDIChildWnd* next = wasMaximized ? frame->MDIGetActive() : nullptr; next && !next->IsMaximized())
            next->MDIMaximize();
    }
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const
{
    return m_pMDIFrame;
}

QMdiSubWindow* CMDIChildWnd::SubWindow() const
{
    return m_link ? m_link->sub.data() : nullptr;
}

void CMDIChildWnd::ActivateFrame(int nCmdShow)
{
    QMdiSubWindow* sub = SubWindow();
    // Without a sub-window or a frame the child behaves as a plain frame.
    if (!sub || !m_pMDIFrame) {
        CFrameWnd::ActivateFrame(nCmdShow);
        return;
    }
    if (nCmdShow == SW_HIDE) {
        sub->hide();
        return;
    }
    BOOL activeMaximized = FALSE;
    // Read before this child is activated, since afterwards the active child is this one.
    CMDIChildWnd* active = m_pMDIFrame->MDIGetActive(&activeMaximized);
    GetWidget()->show();
    // The remembered WS_MAXIMIZE is used only once, and SW_SHOWNORMAL overrides it.
    const bool maximize = std::exchange(m_bMaximizeWhenShown, false);
    // Maximized when asked, when remembered, or when another active child is maximized: with a
    // maximized active child, a child shown with -1 opens maximized too, keeping the area's look.
    if (nCmdShow == SW_SHOWMAXIMIZED || (maximize && nCmdShow != SW_SHOWNORMAL) ||
        (active && active != this && activeMaximized))
        sub->showMaximized();
    else if (!sub->isVisible())
        sub->show();
    m_pMDIFrame->MDIActivate(this);
}

void CMDIChildWnd::MDIDestroy()
{
    DestroyWindow();
}

void CMDIChildWnd::MDIActivate()
{
    if (m_pMDIFrame)
        m_pMDIFrame->MDIActivate(this);
}

void CMDIChildWnd::MDIMaximize()
{
    if (QMdiSubWindow* sub = SubWindow())
        sub->showMaximized();
}

void CMDIChildWnd::MDIRestore()
{
    if (QMdiSubWindow* sub = SubWindow())
        sub->showNormal();
}

BOOL CMDIChildWnd::IsMaximized() const
{
    QMdiSubWindow* sub = SubWindow();
    return sub && sub->isMaximized() ? TRUE : FALSE;
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CDocument* document = GetActiveDocument();
    CString title = m_strTitle;
    // Without FWS_ADDTOTITLE or an active document the child keeps m_strTitle.
    if (bAddToTitle && (m_dwFrameStyle & FWS_ADDTOTITLE) && document)
        title = document->GetTitle();
    CString current;
    GetWindowText(current);
    if (current != title)
        SetWindowText(title);
    // The MDI frame's title carries the active child's document title, so the frame is refreshed
    // only when this child is the active one.
    if (m_pMDIFrame && m_pMDIFrame->MDIGetActive() == this)
        m_pMDIFrame->OnUpdateFrameTitle(TRUE);
}

void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd*, CWnd* pDeactivateWnd)
{
    CView* view = GetActiveView();
    if (!view)
        return;
    // The view sees the child's activation both as its frame's activation and as its own; the
    // deactivated window is passed only when it is a frame.
    view->OnActivateFrame(bActivate ? WA_ACTIVE : WA_INACTIVE, dynamic_cast<CFrameWnd*>(pDeactivateWnd));
    view->OnActivateView(bActivate, view, view);
}

void CMDIChildWnd::OnChildActivate() {}

// The child frame's own messages, ahead of the frame's; the window text and icon also go to the
// sub-window that shows the frame in the workspace.
struct CMDIChildWnd::OwnMessages {
    using Handler = LRESULT (*)(CMDIChildWnd&, UINT, WPARAM, LPARAM);

    static Handler Find(UINT message);

    static LRESULT MdiActivate(CMDIChildWnd& child, UINT, WPARAM wParam, LPARAM lParam)
    {
        // WM_MDIACTIVATE carries the deactivated child in wParam and the activated one in lParam,
        // and the same message goes to both children; this child is being activated exactly when
        // lParam is its own handle.
        const HWND activated = reinterpret_cast<HWND>(lParam);
        child.OnMDIActivate(activated == child.m_hWnd ? TRUE : FALSE, CWnd::FromHandle(activated),
                            CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
        return 0;
    }
    static LRESULT ChildActivate(CMDIChildWnd& child, UINT, WPARAM, LPARAM)
    {
        child.OnChildActivate();
        return 0;
    }
    static LRESULT SetText(CMDIChildWnd& child, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // The frame handles the text first, then the sub-window gets the same text the message
        // carried, so the workspace shows the current title.
        const LRESULT result = child.CFrameWnd::WindowProc(message, wParam, lParam);
        if (QMdiSubWindow* sub = child.SubWindow())
            sub->setWindowTitle(vell::ToQString(reinterpret_cast<LPCTSTR>(lParam)));
        return result;
    }
    static LRESULT SetIcon(CMDIChildWnd& child, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // As with the text, the frame keeps the icon first and the sub-window shows a converted
        // copy.
        const LRESULT result = child.CFrameWnd::WindowProc(message, wParam, lParam);
        if (QMdiSubWindow* sub = child.SubWindow())
            sub->setWindowIcon(vell::IconToQIcon(reinterpret_cast<HICON>(lParam)));
        return result;
    }
};

CMDIChildWnd::OwnMessages::Handler CMDIChildWnd::OwnMessages::Find(UINT message)
{
    // The table is built once, at compile time, and Find returns null for any message not in it.
    static constexpr auto table = vell::MakeHandlerTable<UINT, Handler>({
        {WM_MDIACTIVATE, &MdiActivate},
        {WM_CHILDACTIVATE, &ChildActivate},
        {WM_SETTEXT, &SetText},
        {WM_SETICON, &SetIcon},
    });
    return table.Find(message);
}

LRESULT CMDIChildWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const OwnMessages::Handler handler = OwnMessages::Find(message);
    // Messages without a handler here reach the frame's procedure unchanged.
    return handler ? handler(*this, message, wParam, lParam) : CFrameWnd::WindowProc(message, wParam, lParam);
}

/*
 * Runs a view's life and routing. OnCreate joins the document named by the creation context, the
 * destructor leaves it, OnDestroy takes the view off its frame and PostNcDestroy deletes the
 * object, so the C++ object lasts exactly as long as its window. Painting runs OnPrepareDC and
 * then OnDraw on a paint DC, and printing reuses the same OnDraw. WindowProc first looks the
 * message up in a small table of the view's own handlers and otherwise falls back to the generic
 * window handling. Commands that the window's tables do not take go on to the document.
 */
#include "platform/qt/View.h"

#include "platform/qt/Document.h"
#include "platform/qt/HandlerTable_p.h"
#include "platform/qt/OleControl.h"
#include "platform/qt/PaintDC.h"

#include <QWidget>

IMPLEMENT_DYNAMIC(CView, CWnd)

CView::CView() = default;

CView::~CView()
{
    // The test covers a view that never joined a document, for example one created with no
    // context.
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

BOOL CView::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                   UINT nID, void* pContext)
{
    return CWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext);
}

int CView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // lpCreateParams carries the CCreateContext passed to Create. A view made without a context,
    // or with no current document, joins no document.
    auto* context = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
    if (context && context->m_pCurrentDoc)
        context->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy()
{
    // The frame forgets the view before the base class tears the window down, so the frame holds
    // no pointer to an object that PostNcDestroy is about to delete.
    if (CFrameWnd* frame = GetParentFrame())
        frame->ForgetView(this);
    CWnd::OnDestroy();
}

void CView::PostNcDestroy()
{
    // Views are made by run-time class and go with their window.
    delete this;
}

void CView::OnPaint()
{
    CPaintDC dc(this);
    // OnPrepareDC runs first so a derived view can set up the DC before drawing; the base version
    // does nothing.
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

void CView::OnPrepareDC(CDC*, CPrintInfo*) {}

void CView::OnInitialUpdate()
{
    // The null sender and zero hint mean "everything changed", so the first update repaints the
    // whole view.
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, LPARAM, CObject*)
{
    // Invalidate(TRUE) also erases the background before the repaint.
    Invalidate(TRUE);
}

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*)
{
    // Focus moves only to the view being activated, and only when its widget exists and is shown.
    // A hidden or uncreated view leaves focus where it is.
    if (bActivate && pActivateView == this && GetWidget() && GetWidget()->isVisible())
        SetFocus();
}

void CView::OnActivateFrame(UINT, CFrameWnd*) {}

BOOL CView::OnPreparePrinting(CPrintInfo*)
{
    return TRUE;
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CView::OnPrint(CDC* pDC, CPrintInfo*)
{
    // Printing draws through the same OnDraw as the screen, using the DC that the print loop hands
    // in.
    OnDraw(pDC);
}

void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // A view with no document ends the route here with FALSE.
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

bool CView::InsideControl() const
{
    // Walks up the parents, and whichever comes first, a frame or a control, decides. A view with
    // neither above it counts as outside any control.
    for (CWnd* window = GetParent(); window != nullptr; window = window->GetParent()) {
        if (dynamic_cast<CFrameWnd*>(window) != nullptr)
            return false;
        if (dynamic_cast<COleControl*>(window) != nullptr)
            return true;
    }
    return false;
}

// The view's own messages; a click also goes on to the handlers every window has.
struct CView::OwnMessages {
    using Handler = LRESULT (*)(CView&, UINT, WPARAM, LPARAM);

    static Handler Find(UINT message);

    static LRESULT InitialUpdate(CView& view, UINT, WPARAM, LPARAM)
    {
        view.OnInitialUpdate();
        return 0;
    }
    // A click makes the view its frame's active view, as the desktop's mouse activation does; a view
    // inside a control is the control's own and leaves its container's frame alone.
    static LRESULT ButtonDown(CView& view, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // The frame is looked up only for a view outside a control. SetActiveView runs only when
        // the view is not already active, so repeated clicks do not activate it again.
        if (CFrameWnd* frame = view.InsideControl() ? nullptr : view.GetParentFrame();
            frame && frame->GetActiveView() != &view)
            frame->SetActiveView(&view);
        return view.CWnd::WindowProc(message, wParam, lParam);
    }
};

CView::OwnMessages::Handler CView::OwnMessages::Find(UINT message)
{
    // Built once. Messages that are not listed get no handler, and WindowProc sends them to
    // CWnd::WindowProc.
    static constexpr auto table = vell::MakeHandlerTable<UINT, Handler>({
        {WM_INITIALUPDATE, &InitialUpdate},
        {WM_LBUTTONDOWN, &ButtonDown},
        {WM_RBUTTONDOWN, &ButtonDown},
        {WM_MBUTTONDOWN, &ButtonDown},
    });
    return table.Find(message);
}

LRESULT CView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const OwnMessages::Handler handler = OwnMessages::Find(message);
    return handler ? handler(*this, message, wParam, lParam) : CWnd::WindowProc(message, wParam, lParam);
}

DROPEFFECT CView::OnDragEnter(COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

DROPEFFECT CView::OnDragOver(COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

void CView::OnDragLeave() {}

BOOL CView::OnDrop(COleDataObject*, DROPEFFECT, CPoint)
{
    return FALSE;
}

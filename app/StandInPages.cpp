#include "app/StandInPages.h"

#include "platform/gdi/CDC.h"

IMPLEMENT_DYNAMIC(CEmptyPageView, CView)
IMPLEMENT_DYNCREATE(CVellich_DesignIterGridView, CEmptyPageView)
IMPLEMENT_DYNCREATE(CVellich_DesignResultGridView, CEmptyPageView)
IMPLEMENT_DYNCREATE(CVellich_DesignStatisticView, CEmptyPageView)
IMPLEMENT_DYNCREATE(CUIF_SplitterGraphView, CWnd)
IMPLEMENT_DYNCREATE(CUIF_GraphView, CWnd)

void CEmptyPageView::OnDraw(CDC*) {}

BOOL CUIF_SplitterGraphView::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    return CWnd::Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 0, 0), pParentWnd, nIDTemplate);
}

BOOL CUIF_GraphView::Create(UINT nIDTemplate, CWnd* pParentWnd, CDS_View* view)
{
    m_pView = view;
    return CWnd::Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 0, 0), pParentWnd, nIDTemplate);
}

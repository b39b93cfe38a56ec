#include "app/StandInPages.h"

#include "platform/gdi/CDC.h"

IMPLEMENT_DYNAMIC(CEmptyPageView, CView)
IMPLEMENT_DYNCREATE(CVellich_DesignIterGridView, CEmptyPageView)
IMPLEMENT_DYNCREATE(CVellich_DesignStatisticView, CEmptyPageView)

void CEmptyPageView::OnDraw(CDC*) {}

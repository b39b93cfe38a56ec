#include "graph2d/CCustomGraphView.h"

void CCustomGraphView::ShowProgress(const CString& text, int)
{
    m_progressTexts.push_back(text);
}

void CCustomGraphView::InvalidateView()
{
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CCustomGraphView::OnDraw(CDC*) {}

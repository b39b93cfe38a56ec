#include "app/CChildFrame.h"

#include "platform/qt/View.h"

IMPLEMENT_DYNCREATE(CChildFrame, SECWorksheet)

CChildFrame::CChildFrame() = default;

CChildFrame::~CChildFrame() = default;

ILayoutViewSink* CChildFrame::GetActiveLayoutView()
{
    return dynamic_cast<ILayoutViewSink*>(GetActiveView());
}

void CChildFrame::RefreshAllViews()
{
    if (CView* view = GetActiveView())
        view->Invalidate();
}

#include "app/CVellich_DesignLayoutView.h"

#include "app/CVellich_DesignDoc.h"
#include "model/CDS_DesignVersion.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"

IMPLEMENT_DYNCREATE(CVellich_DesignLayoutView, SECPanView)

BEGIN_MESSAGE_MAP(CVellich_DesignLayoutView, SECPanView)
END_MESSAGE_MAP()

CVellich_DesignLayoutView::CVellich_DesignLayoutView()
{
    SetScrollSizes(MM_TEXT, CSize(640, 480));
}

CVellich_DesignLayoutView::~CVellich_DesignLayoutView()
{
    // The selection borrows its objects from the layout.
    m_Selection.RemoveAll();
}

CVellich_DesignDoc* CVellich_DesignLayoutView::GetDocument() const
{
    return dynamic_cast<CVellich_DesignDoc*>(SECPanView::GetDocument());
}

void CVellich_DesignLayoutView::ClearSelection()
{
    m_Selection.RemoveAll();
}

void CVellich_DesignLayoutView::UpdateScrollSizes()
{
    if (CVellich_DesignDoc* document = GetDocument())
        SetScrollSizes(MM_TEXT, document->GetLayoutSize());
}

void CVellich_DesignLayoutView::OnInitialUpdate()
{
    UpdateScrollSizes();
    SECPanView::OnInitialUpdate();
}

void CVellich_DesignLayoutView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint)
{
    UpdateScrollSizes();
    SECPanView::OnUpdate(pSender, lHint, pHint);
}

void CVellich_DesignLayoutView::OnDraw(CDC* pDC)
{
    CVellich_DesignDoc* document = GetDocument();
    if (document == nullptr)
        return;
    const CSize size = document->GetLayoutSize();
    CBrush sheet(RGB(255, 255, 255));
    pDC->FillRect(CRect(0, 0, size.cx, size.cy), &sheet);
    if (CDS_DesignVersion* designVersion = document->GetCurrentDesignVersion())
        designVersion->Draw(pDC);
}

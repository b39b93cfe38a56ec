// Temporary definitions so the tree links while the layout view, its drawing aids and its tools are
// built; removed when they are.
#include "app/CDS_UserToolMgr.h"
#include "app/CGD_Animation.h"
#include "app/CGD_Grid.h"
#include "app/CGM_Tracker.h"
#include "app/CUIW_Label.h"
#include "app/CVellich_DesignDoc.h"
#include "app/CVellich_DesignLayoutView.h"

// Drawing aids.
void CGD_Grid::SetSize(int cx, int cy) { m_nWidth = cx; m_nHeight = cy; }
void CGD_Grid::Draw(CDC*) {}
int CGD_Grid::SnapX(int x) { return x; }
int CGD_Grid::SnapY(int y) { return y; }
CPoint CGD_Grid::SnapPoint(int x, int y) { return CPoint(x, y); }
CRect CGD_Grid::SnapRect(int l, int t, int r, int b) { return CRect(l, t, r, b); }
BOOL CGD_Grid::IsSnapOn() { return FALSE; }
BOOL CGD_Grid::IsGridShown() { return FALSE; }
void CGD_Animation::Run() {}
CDC* CGD_Animation::GetWindowDC() { return nullptr; }
void CGD_RectAnimation::Init(CRect, CRect, int, int) {}
void CGD_RectAnimation::NextFrame() {}
void CGD_RectAnimation::DrawFrame() {}
void CGD_RectAnimation::FinishFrame() {}
CUIW_Label::~CUIW_Label() = default;
BOOL CUIW_Label::Create(CWnd*) { return FALSE; }
void CUIW_Label::SetText(const CString& text) { m_strText = text; }
CSize CUIW_Label::GetSize() { return CSize(); }
void CUIW_Label::MoveTo(int, int) {}
int CUIW_Label::OnCreate(LPCREATESTRUCT lpCreateStruct) { return CWnd::OnCreate(lpCreateStruct); }
void CUIW_Label::OnPaint() { CWnd::OnPaint(); }
void CUIW_Label::OnDestroy() { CWnd::OnDestroy(); }

// The layout view.
UINT g_nCopySelectionFormat = 0;
UINT g_nComponentListFormat = 0;
UINT g_nComponentFormat = 0;
void RegisterLayoutClipboardFormats() {}
IMPLEMENT_DYNCREATE(CVellich_DesignLayoutView, SECPanView)
BEGIN_MESSAGE_MAP(CVellich_DesignLayoutView, SECPanView)
END_MESSAGE_MAP()
CVellich_DesignLayoutView::CVellich_DesignLayoutView() { SetScrollSizes(MM_TEXT, CSize(640, 480)); }
CVellich_DesignLayoutView::~CVellich_DesignLayoutView() { m_Selection.RemoveAll(); }
CVellich_DesignDoc* CVellich_DesignLayoutView::GetDocument() const { return dynamic_cast<CVellich_DesignDoc*>(SECPanView::GetDocument()); }
CDS_SystemManager* CVellich_DesignLayoutView::GetSystemManager() { return nullptr; }
void CVellich_DesignLayoutView::ClearSelection() { m_Selection.RemoveAll(); }
CRect CVellich_DesignLayoutView::GetSelectionBoundingRect() { return CRect(); }
CRect CVellich_DesignLayoutView::GetSelectionRect() { return CRect(); }
CRect CVellich_DesignLayoutView::LogicalToDevice(const CRect& rect) { return rect; }
CRect CVellich_DesignLayoutView::DeviceToLogical(const CRect& rect) { return rect; }
CPoint CVellich_DesignLayoutView::LogicalToDevicePoint(CPoint point) { return point; }
CPoint CVellich_DesignLayoutView::DeviceToLogicalPoint(CPoint point) { return point; }
void CVellich_DesignLayoutView::MoveSelection(int, int, const CRect&) {}
void CVellich_DesignLayoutView::OffsetSelection(int, int) {}
void CVellich_DesignLayoutView::SetSelectedObjectRect(const CRect&) {}
void CVellich_DesignLayoutView::AddObjectToLayout(IExtObject*) {}
BOOL CVellich_DesignLayoutView::PlaceComponent(int, int) { return FALSE; }
void CVellich_DesignLayoutView::DrawZoomRect(const CRect&) {}
HGLOBAL CVellich_DesignLayoutView::CacheDragData(IExtObject*, COleDataSource*) { return nullptr; }
void CVellich_DesignLayoutView::ZoomIn() {}
void CVellich_DesignLayoutView::ZoomOut() {}
void CVellich_DesignLayoutView::OnDraw(CDC*) {}
void CVellich_DesignLayoutView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) { SECPanView::OnPrepareDC(pDC, pInfo); }
void CVellich_DesignLayoutView::OnInitialUpdate() { SECPanView::OnInitialUpdate(); }
void CVellich_DesignLayoutView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) { SECPanView::OnUpdate(pSender, lHint, pHint); }
void CVellich_DesignLayoutView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) { SECPanView::OnActivateView(bActivate, pActivateView, pDeactiveView); }
void CVellich_DesignLayoutView::ShowOverviewWnd(CRect rect) { SECPanView::ShowOverviewWnd(rect); }
DROPEFFECT CVellich_DesignLayoutView::OnDragEnter(COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
DROPEFFECT CVellich_DesignLayoutView::OnDragOver(COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
void CVellich_DesignLayoutView::OnDragLeave() {}
BOOL CVellich_DesignLayoutView::OnDrop(COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }
LRESULT CVellich_DesignLayoutView::OnAutoScroll(WPARAM, LPARAM) { return 0; }
void CVellich_DesignLayoutView::AutoScrollTimerProc(HWND, UINT, UINT_PTR, DWORD) {}
int CVellich_DesignLayoutView::OnCreate(LPCREATESTRUCT lpCreateStruct) { return SECPanView::OnCreate(lpCreateStruct); }
void CVellich_DesignLayoutView::OnLButtonDown(UINT nFlags, CPoint point) { SECPanView::OnLButtonDown(nFlags, point); }
void CVellich_DesignLayoutView::OnLButtonUp(UINT nFlags, CPoint point) { SECPanView::OnLButtonUp(nFlags, point); }
void CVellich_DesignLayoutView::OnLButtonDblClk(UINT nFlags, CPoint point) { SECPanView::OnLButtonDblClk(nFlags, point); }
void CVellich_DesignLayoutView::OnRButtonDown(UINT nFlags, CPoint point) { SECPanView::OnRButtonDown(nFlags, point); }
void CVellich_DesignLayoutView::OnRButtonUp(UINT nFlags, CPoint point) { SECPanView::OnRButtonUp(nFlags, point); }
void CVellich_DesignLayoutView::OnRButtonDblClk(UINT nFlags, CPoint point) { SECPanView::OnRButtonDblClk(nFlags, point); }
void CVellich_DesignLayoutView::OnMouseMove(UINT nFlags, CPoint point) { SECPanView::OnMouseMove(nFlags, point); }
void CVellich_DesignLayoutView::OnContextMenu(CWnd* pWnd, CPoint point) { SECPanView::OnContextMenu(pWnd, point); }
BOOL CVellich_DesignLayoutView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) { return SECPanView::OnSetCursor(pWnd, nHitTest, message); }
void CVellich_DesignLayoutView::OnKeyDown(UINT, UINT, UINT) {}

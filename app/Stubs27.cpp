// Temporary definitions so the tree links while the layout view, its drawing aids and its tools are
// built; removed when they are.
#include "app/CDS_UserToolMgr.h"
#include "app/CGM_LayoutTool.h"
#include "app/CGM_SelectTool.h"
#include "app/CGM_Tracker.h"
#include "app/CGM_UserTool.h"
#include "app/CVellich_DesignDoc.h"
#include "app/CVellich_DesignLayoutView.h"

// Tools.
IMPLEMENT_DYNAMIC(CGM_UserTool, CObject)
void CGM_UserTool::OnDeactivate(CWnd*) {}
void CGM_UserTool::OnActivate() {}
void CGM_UserTool::UpdateCursor(CWnd* pView, UINT nFlags, int x, int y) { SetToolCursor(pView, nFlags, x, y); }
void CGM_UserTool::SetToolCursor(CWnd*, UINT, int, int) {}
int CGM_UserTool::HitTest(CWnd*, int, int) { return 0; }
CVellich_DesignLayoutView* CGM_UserTool::GetLayoutView(CWnd* pView) { return dynamic_cast<CVellich_DesignLayoutView*>(pView); }
CVellich_DesignDoc* CGM_UserTool::GetDocument(CWnd*) { return nullptr; }
CDS_DesignVersion* CGM_UserTool::GetDesignVersion(CWnd*) { return nullptr; }
CDS_Layout* CGM_UserTool::GetActiveLayout(CWnd*) { return nullptr; }
BOOL CGM_UserTool::IsSubsystemEntered(CWnd*) { return FALSE; }
CMainFrame* CGM_UserTool::GetMainFrame() { return nullptr; }
void CGM_UserTool::SetStatusText(const char*) {}
void CGM_PlainTool::OnRButtonDown(CWnd*, UINT, int, int) {}
BOOL CGM_PlainTool::OnSetCursor(CWnd*, CWnd*, UINT nHitTest, UINT) { return nHitTest == HTCLIENT; }
CDS_UserToolMgr::CDS_UserToolMgr() = default;
CDS_UserToolMgr::~CDS_UserToolMgr() = default;
void CDS_UserToolMgr::SelectTool(int nTool) { m_nCurrentTool = nTool; }
CGM_UserTool* CDS_UserToolMgr::GetCurrentTool() { return nullptr; }
CGM_UserTool* CDS_UserToolMgr::GetTool(int) { return nullptr; }
const ToolCommand* CDS_UserToolMgr::ToolCommands(int& count) { count = 0; return nullptr; }
CGM_LayoutTool::CGM_LayoutTool() = default;
CGM_LayoutTool::~CGM_LayoutTool() = default;
void CGM_LayoutTool::OnLButtonDown(CWnd*, UINT, int, int) {}
void CGM_LayoutTool::OnLButtonUp(CWnd*, UINT, int, int) {}
void CGM_LayoutTool::OnLButtonDblClk(CWnd*, UINT, int, int) {}
void CGM_LayoutTool::OnRButtonDown(CWnd*, UINT, int, int) {}
void CGM_LayoutTool::OnRButtonUp(CWnd*, UINT, int, int) {}
void CGM_LayoutTool::OnRButtonDblClk(CWnd*, UINT, int, int) {}
void CGM_LayoutTool::OnMouseMove(CWnd*, UINT, int, int) {}
void CGM_LayoutTool::OnContextMenu(CWnd*, CWnd*, int, int) {}
BOOL CGM_LayoutTool::OnSetCursor(CWnd*, CWnd*, UINT nHitTest, UINT) { return nHitTest == HTCLIENT; }
CGM_UserTool* CGM_LayoutTool::GetCurrentTool() { return nullptr; }
CGM_UserTool* CGM_LayoutTool::GetSubTool(int) { return nullptr; }
int CGM_LayoutTool::ChooseSubTool(CWnd*, UINT, int, int) { return SubToolSelect; }
CGM_Tracker::CGM_Tracker() = default;
void CGM_Tracker::DrawSelection(CDC*) {}
void CGM_Tracker::OnChangedRect(const CRect&) {}
UINT CGM_Tracker::GetHandleMask() const { return 0; }
void CGM_SelectTool::OnLButtonDown(CWnd*, UINT, int, int) {}
void CGM_SelectTool::OnLButtonDblClk(CWnd*, UINT, int, int) {}
void CGM_SelectTool::OnMouseMove(CWnd*, UINT, int, int) {}
void CGM_SelectTool::OnContextMenu(CWnd*, CWnd*, int, int) {}
BOOL CGM_SelectTool::OnSetCursor(CWnd*, CWnd*, UINT nHitTest, UINT) { return nHitTest == HTCLIENT; }
void CGM_SelectTool::SetContextMenuStates(CWnd*, CMenu*, CPoint) {}

#include "app/CGM_DrawObjectTools.h"

#include "app/CDS_UserToolMgr.h"
#include "app/CVellich_DesignDoc.h"
#include "app/CVellich_DesignLayoutView.h"
#include "framework/CDS_LayoutObject.h"
#include "framework/ILayoutObject.h"
#include "model/CDS_BitmapBox.h"
#include "model/CDS_Circle.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_Line.h"
#include "model/CDS_Rectangle.h"
#include "model/CDS_TextLabel.h"
#include "model/CDS_UndoRedoAdd.h"
#include "platform/base/Messages.h"
#include "platform/base/ResourceModule.h"
#include "platform/base/UiServices.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CommonDialogs.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/PaintDC.h"

#include <memory>

namespace {

constexpr CSize kDragFrameEdge(1, 1);

// The view's back buffer, or nothing for a window that is not shown.
std::unique_ptr<CClientDC> InvertingDC(CWnd* pView)
{
    if (pView == nullptr || pView->GetSafeHwnd() == nullptr)
        return nullptr;
    auto dc = std::make_unique<CClientDC>(pView);
    // With the default black pen, every pixel the pen touches is inverted: drawn twice, it is back.
    dc->SetROP2(R2_NOTXORPEN);
    return dc;
}

void InvertLine(CDC& dc, CPoint from, CPoint to)
{
    dc.MoveTo(from);
    dc.LineTo(to);
}

} // namespace

// ---- What every drawing-object tool does

CGM_DrawObjectTool::CGM_DrawObjectTool(const char* kindName, int minimumSize)
    : m_pszKindName(kindName), m_nMinimumSize(minimumSize)
{
}

void CGM_DrawObjectTool::OnLButtonDown(CWnd*, UINT, int x, int y)
{
    m_nAnchorX = x;
    m_nAnchorY = y;
    m_rect.SetRect(x, y, x, y);
    m_rectLast = m_rect;
    BeginOutline();
}

void CGM_DrawObjectTool::OnMouseMove(CWnd* pView, UINT nFlags, int x, int y)
{
    if ((nFlags & MK_LBUTTON) == 0)
        return;
    m_rect.SetRect(m_nAnchorX, m_nAnchorY, x, y);
    m_rect.NormalizeRect();
    std::unique_ptr<CClientDC> dc = InvertingDC(pView);
    if (dc != nullptr) {
        DrawDragFrame(*dc);
        TrackOutline(*dc, CPoint(x, y));
    }
    m_rectLast = m_rect;
}

void CGM_DrawObjectTool::DrawDragFrame(CDC& dc)
{
    dc.DrawDragRect(&m_rect, kDragFrameEdge, &m_rectLast, kDragFrameEdge);
}

void CGM_DrawObjectTool::TrackOutline(CDC&, CPoint) {}

void CGM_DrawObjectTool::OnLButtonUp(CWnd* pView, UINT, int, int)
{
    // Too small a drag leaves its outline to the next repaint.
    if (m_rect.Width() < m_nMinimumSize || m_rect.Height() < m_nMinimumSize)
        return;
    // The frame on the screen is the last one drawn; inverting it once more takes it away.
    if (std::unique_ptr<CClientDC> dc = InvertingDC(pView))
        dc->DrawDragRect(&m_rectLast, kDragFrameEdge, nullptr, kDragFrameEdge);
    if (!BeforeCreate(pView))
        return;
    CreateObject(pView);
}

void CGM_DrawObjectTool::CreateObject(CWnd* pView)
{
    CVellich_DesignLayoutView* view = GetLayoutView(pView);
    CVellich_DesignDoc* document = GetDocument(pView);
    CDS_DesignVersion* designVersion = GetDesignVersion(pView);
    if (view == nullptr || document == nullptr || designVersion == nullptr)
        return;
    // The factory's reference; it passes to the sheet when the object is listed, and an object
    // refused on the way is released with it.
    auto object = vell::ComPtr<IExtObject>::Adopt(CDS_LayoutObject::CreateByKind(IID_ILayoutObject, m_pszKindName));
    if (object == nullptr)
        return;
    auto record = std::make_unique<CDS_UndoRedoAdd>();
    object->SetName(m_pszKindName);
    if (!FinishObject(pView, object.get()))
        return;
    if (auto* layoutObject = dynamic_cast<ILayoutObject*>(object.get()))
        layoutObject->SetRect(view->DeviceToLogical(m_rect), TRUE);

    IExtObject* listed = object.Detach();
    designVersion->Adopt(listed);
    designVersion->AddTail(listed);
    record->AddObject(listed);
    designVersion->AddUndoRecord(record.release()); // the history owns it

    document->SetModifiedFlag();
    view->Invalidate();
}

BOOL CGM_DrawObjectTool::BeforeCreate(CWnd*)
{
    return TRUE;
}

BOOL CGM_DrawObjectTool::FinishObject(CWnd*, IExtObject*)
{
    return TRUE;
}

BOOL CGM_DrawObjectTool::OnSetCursor(CWnd*, CWnd*, UINT nHitTest, UINT)
{
    if (nHitTest != HTCLIENT)
        return FALSE;
    ::SetCursor(LoadCursor(AfxGetResourceHandle(), IDC_DRAW_OBJECT_CURSOR));
    return TRUE;
}

// ---- Circle

CGM_CircleTool::CGM_CircleTool() : CGM_DrawObjectTool(CDS_Circle::KindName, MinimumSize) {}

void CGM_CircleTool::TrackOutline(CDC& dc, CPoint)
{
    // The outline alone: a filled ellipse would invert what lies inside it.
    dc.SelectStockObject(NULL_BRUSH);
    if (m_bShown)
        dc.Ellipse(&m_rectLast);
    dc.Ellipse(&m_rect);
    m_bShown = 1;
}

// ---- Rectangle

CGM_RectTool::CGM_RectTool() : CGM_DrawObjectTool(CDS_Rectangle::KindName, MinimumSize) {}

// ---- Line

CGM_LineTool::CGM_LineTool() : CGM_DrawObjectTool(CDS_Line::KindName, MinimumSize) {}

LONG CGM_LineTool::Direction(CPoint anchor, CPoint end)
{
    const bool anchorLeft = anchor.x < end.x;
    const bool anchorAbove = anchor.y < end.y;
    if (anchorLeft)
        return anchorAbove ? LINE_DIRECTION_DOWN_RIGHT : LINE_DIRECTION_UP_RIGHT;
    return anchorAbove ? LINE_DIRECTION_DOWN_LEFT : LINE_DIRECTION_UP_LEFT;
}

void CGM_LineTool::BeginOutline()
{
    m_nEndX = m_nAnchorX;
    m_nEndY = m_nAnchorY;
    m_bShown = 0;
}

void CGM_LineTool::TrackOutline(CDC& dc, CPoint cursor)
{
    const CPoint anchor(m_nAnchorX, m_nAnchorY);
    if (m_bShown)
        InvertLine(dc, anchor, CPoint(m_nEndX, m_nEndY));
    InvertLine(dc, anchor, cursor);
    m_bShown = 1;
    m_nEndX = cursor.x;
    m_nEndY = cursor.y;
}

BOOL CGM_LineTool::FinishObject(CWnd*, IExtObject* pObject)
{
    if (auto* line = dynamic_cast<CDS_Line*>(pObject))
        line->SetDirection(Direction(CPoint(m_nAnchorX, m_nAnchorY), CPoint(m_nEndX, m_nEndY)));
    return TRUE;
}

// ---- Text label

// A single click makes a label too: its rectangle follows its text once drawn.
CGM_LabelTool::CGM_LabelTool() : CGM_DrawObjectTool(CDS_TextLabel::KindName, 0) {}

BOOL CGM_LabelTool::FinishObject(CWnd*, IExtObject* pObject)
{
    pObject->EditProperties();
    auto* label = dynamic_cast<CDS_TextLabel*>(pObject);
    return label != nullptr && !label->GetText().IsEmpty();
}

// ---- Bitmap

CGM_BitmapTool::CGM_BitmapTool() : CGM_DrawObjectTool(CDS_BitmapBox::KindName, MinimumSize) {}

BOOL CGM_BitmapTool::BeforeCreate(CWnd* pView)
{
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, FileFilter, pView);
    if (dialog.DoModal() != IDOK) {
        pView->Invalidate();
        return FALSE;
    }
    m_strFileName = dialog.GetPathName();
    return TRUE;
}

BOOL CGM_BitmapTool::FinishObject(CWnd* pView, IExtObject* pObject)
{
    auto* box = dynamic_cast<CDS_BitmapBox*>(pObject);
    if (box != nullptr && box->LoadImage(m_strFileName))
        return TRUE;
    pView->Invalidate();
    AfxMessageBox("Invalid Image File");
    return FALSE;
}

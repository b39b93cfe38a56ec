#include "app/CGM_Tracker.h"

#include "app/CVellich_DesignLayoutView.h"
#include "model/CDS_Properties.h"

namespace {

// The handle masks of the handle modes: bit n stands for the tracker's hit code n.
constexpr UINT NoHandles = 0x00;
constexpr UINT LeftAndRightHandles = (1U << CRectTracker::hitRight) | (1U << CRectTracker::hitLeft);
constexpr UINT TopAndBottomHandles = (1U << CRectTracker::hitTop) | (1U << CRectTracker::hitBottom);
constexpr UINT AllHandles = 0xFF;

UINT UserTrackerStyle()
{
    return CDS_Properties::GetTrackerStyle() | CRectTracker::resizeInside;
}

} // namespace

CGM_Tracker::CGM_Tracker()
{
    m_nStyle = UserTrackerStyle();
    m_sizeMin = CSize(10, 10);
    m_nHandleSize = 7;
    m_rect.SetRectEmpty();
}

void CGM_Tracker::DrawSelection(CDC* pDC)
{
    if (m_pView == nullptr)
        return;
    // The user may have chosen another style in the options since the last drawing.
    m_nStyle = UserTrackerStyle();
    m_rect = m_pView->LogicalToDevice(m_pView->GetSelectionBoundingRect());
    // An empty selection's rectangle sits at the sheet's origin: a frame there would be a stray mark
    // that only a full repaint draws.
    if (m_pView->GetSelectionCount() == 0)
        return;
    Draw(pDC);
}

void CGM_Tracker::OnChangedRect(const CRect&)
{
    if (m_pView == nullptr)
        return;
    const CRect logical = m_pView->DeviceToLogical(m_rect);
    const CRect snapped = m_pView->m_Grid.SnapRect(logical.left, logical.top, logical.right, logical.bottom);
    // Converting back and forth at a zoom may round: leave the rectangle alone unless it snapped.
    if (snapped == logical)
        return;
    m_rect = m_pView->LogicalToDevice(snapped);
}

UINT CGM_Tracker::GetHandleMask() const
{
    switch (m_nHandleMode) {
    case 1:
        return LeftAndRightHandles;
    case 2:
        return TopAndBottomHandles;
    case 3:
        return AllHandles;
    default:
        return NoHandles;
    }
}

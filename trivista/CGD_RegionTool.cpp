/*
 * Places one region per tool run. A press creates it at the data point, each drag step sets its
 * second corner, and the release finishes it and ends the tool. With Ctrl held at activation the
 * tool instead creates one at once with second corner (1, 1, 1), opens its dialog and ends. Escape
 * drops a region being dragged but leaves the tool active.
 */
#include "trivista/CGD_RegionTool.h"

#include "trivista/CGD_Region.h"
#include "trivista/CGD_ToolManager.h"
#include "trivista/IGraphHost.h"
#include "platform/qt/Wnd.h"

namespace trivista {

void CGD_RegionTool::SetManager(CGD_ToolManager* manager, BOOL ctrlHeld)
{
    CGD_Tool::SetManager(manager, ctrlHeld);
    if (!ctrlHeld)
        return;
    auto* region = new CGD_Region(FALSE);
    manager->AddAndSelectObject(region);
    SetRegionSecondCorner(region, 1.0, 1.0, 1.0);
    // The info window is attached before the dialog, so an accepted region already has its
    // section.
    region->SetInfoWindow(manager->GetInfoWindow());
    KeepIfAccepted(manager, region);
    // Ends this tool: nothing of it may be touched afterwards.
    manager->ResetTool();
}

void CGD_RegionTool::OnLButtonDown(UINT, int x, int y)
{
    auto* region = new CGD_Region(FALSE);
    StartPlacing(region, x, y);
    region->SetInfoWindow(m_pManager->GetInfoWindow());
}

void CGD_RegionTool::OnMouseMove(UINT flags, int x, int y)
{
    if (!m_pPlacing || flags != MK_LBUTTON)
        return;
    tagVertex v{0, 0, 0, 0};
    // A point that cannot be converted leaves the second corner as it was.
    if (!m_pManager->ScreenToData(x, y, &v, TRUE, FALSE))
        return;
    SetRegionSecondCorner(m_pPlacing, v.x, v.y, v.z);
    m_pPlacing->UpdateInfoText();
    m_pManager->Redraw(TRUE);
}

void CGD_RegionTool::OnLButtonUp(UINT, int, int)
{
    // FinishPlacing orders the corners, caches the rectangle and may fire DataSelect before the
    // tool ends.
    FinishPlacing();
    m_pManager->ResetTool();
}

void CGD_RegionTool::OnKeyDown(UINT key)
{
    // Unlike the shared handler, Escape here only redraws, so the next press starts a new region.
    if (!DiscardOnEscape(key))
        return;
    m_pManager->Redraw(TRUE);
}

} // namespace trivista

/*
 * Places markers. A press creates a marker, starts placing it, gives it the next letter from the
 * shared counter and attaches it to the manager's info window. The release finishes placing,
 * redraws only in 3D and resets the tool. With Ctrl held, choosing the tool creates a marker at
 * once and passes it to KeepIfAccepted.
 */
#include "trivista/CGD_MarkerTool.h"

#include "trivista/CGD_Marker.h"
#include "trivista/CGD_ToolManager.h"
#include "trivista/IGraphHost.h"
#include "platform/qt/Wnd.h"

namespace trivista {

namespace {

constexpr UINT IDS_HINT_MOVE_MARKER = 57667;

} // namespace

void CGD_MarkerTool::SetManager(CGD_ToolManager* manager, BOOL ctrlHeld)
{
    CGD_Tool::SetManager(manager, ctrlHeld);
    if (!ctrlHeld)
        return;
    auto* marker = new CGD_Marker;
    manager->AddAndSelectObject(marker);
    // The letter is taken before KeepIfAccepted runs, so the counter moves on whether or not the
    // marker is kept.
    marker->SetLetter(NextMarkerLetter());
    marker->SetInfoWindow(manager->GetInfoWindow());
    KeepIfAccepted(manager, marker);
    SetHintText(LoadToolHint(IDS_HINT_MOVE_MARKER));
    // Ends this tool: nothing of it may be touched afterwards.
    manager->ResetTool();
}

void CGD_MarkerTool::OnLButtonDown(UINT, int x, int y)
{
    auto* marker = new CGD_Marker;
    StartPlacing(marker, x, y);
    marker->SetLetter(NextMarkerLetter());
    marker->SetInfoWindow(m_pManager->GetInfoWindow());
    m_pManager->Redraw(TRUE);
    m_nLastX = x;
    m_nLastY = y;
    SetHintText(LoadToolHint(IDS_HINT_MOVE_MARKER));
}

void CGD_MarkerTool::OnLButtonUp(UINT, int, int)
{
    FinishPlacing();
    // The 2D view is not redrawn on release here; only a host that reports 1 gets the redraw.
    if (m_pManager->GetHost()->Is3DView() == 1)
        m_pManager->Redraw(TRUE);
    m_pManager->ResetTool();
}

} // namespace trivista

#include "trivista/CGD_MarkerTool.h"

#include "trivista/CGD_Marker.h"
#include "trivista/CGD_ToolManager.h"
#include "trivista/IGraphHost.h"
#include "platform/qt/Wnd.h"

namespace {

constexpr UINT IDS_HINT_MOVE_MARKER = 57667;

void ShowMoveHint(IGraphHost* host)
{
    if (CWnd* hint = host->GetHintTextHwnd() ? CWnd::FromHandle(host->GetHintTextHwnd()) : nullptr)
        hint->SetWindowText(LoadToolHint(IDS_HINT_MOVE_MARKER));
}

} // namespace

CGD_MarkerTool::~CGD_MarkerTool()
{
    if (m_pPlacing && m_pManager)
        m_pManager->DeleteObject(m_pPlacing);
}

void CGD_MarkerTool::SetManager(CGD_ToolManager* manager, BOOL ctrlHeld)
{
    CGD_Tool::SetManager(manager, ctrlHeld);
    if (!ctrlHeld)
        return;
    auto* marker = new CGD_Marker;
    manager->AddAndSelectObject(marker);
    marker->SetLetter(NextMarkerLetter());
    marker->SetInfoWindow(manager->GetInfoWindow());
    if (marker->Properties() == 1)
        marker->FinishPlacement();
    else
        manager->DeleteObject(marker);
    ShowMoveHint(manager->GetHost());
    // Ends this tool: nothing of it may be touched afterwards.
    manager->ResetTool();
}

void CGD_MarkerTool::OnLButtonDown(UINT, int x, int y)
{
    auto* marker = new CGD_Marker;
    m_pPlacing = marker;
    m_pManager->AddAndSelectObject(marker);
    tagVertex v{0, 0, 0, 0};
    m_pManager->ScreenToData(x, y, &v, TRUE, FALSE);
    ClampToDataRange(&v);
    marker->SetPosition(v.x, v.y, v.z);
    marker->SetLetter(NextMarkerLetter());
    marker->SetInfoWindow(m_pManager->GetInfoWindow());
    m_pManager->Redraw(TRUE);
    m_nLastX = x;
    m_nLastY = y;
    ShowMoveHint(m_pManager->GetHost());
}

void CGD_MarkerTool::OnMouseMove(UINT flags, int x, int y)
{
    if (!m_pPlacing || flags != MK_LBUTTON)
        return;
    m_pPlacing->Move(m_nLastX, m_nLastY, x, y, MK_LBUTTON, FALSE);
    m_nLastX = x;
    m_nLastY = y;
    m_pManager->Redraw(TRUE);
}

void CGD_MarkerTool::OnLButtonUp(UINT, int, int)
{
    if (m_pPlacing) {
        m_pPlacing->FinishPlacement();
        m_pPlacing = nullptr;
    }
    if (m_pManager->GetHost()->Is3DView() == 1)
        m_pManager->Redraw(TRUE);
    m_pManager->ResetTool();
}

void CGD_MarkerTool::OnKeyDown(UINT key)
{
    if (key != VK_ESCAPE || !m_pPlacing)
        return;
    CGD_Marker* marker = m_pPlacing;
    m_pPlacing = nullptr;
    m_pManager->DeleteObject(marker);
    m_pManager->ResetTool();
}

/*
 * Places labels. A press creates a label, adds and selects it, anchors it at the clicked data
 * point and puts its text 50 pixels up and to the right in 2D, or at the top of the data range in
 * 3D. The release finishes placing, redraws and resets the tool. With Ctrl held, choosing the tool
 * creates one label and passes it to KeepIfAccepted.
 */
#include "trivista/CGD_LabelTool.h"

#include "trivista/CGD_Label.h"
#include "trivista/CGD_ToolManager.h"
#include "trivista/IGraphHost.h"
#include "platform/qt/Wnd.h"

namespace trivista {

void CGD_LabelTool::SetManager(CGD_ToolManager* manager, BOOL ctrlHeld)
{
    CGD_Tool::SetManager(manager, ctrlHeld);
    if (!ctrlHeld)
        return;
    auto* label = new CGD_Label;
    manager->AddAndSelectObject(label);
    KeepIfAccepted(manager, label);
    // Ends this tool: nothing of it may be touched afterwards.
    manager->ResetTool();
}

void CGD_LabelTool::OnLButtonDown(UINT, int x, int y)
{
    auto* label = new CGD_Label;
    m_pPlacing = label;
    m_pManager->AddAndSelectObject(label);
    IGraphHost* host = m_pManager->GetHost();
    tagVertex low{};
    tagVertex high{};
    host->GetDataRange(&low, &high);
    tagVertex v{0, 0, 0, 0};
    m_pManager->ScreenToData(x, y, &v, TRUE, TRUE);
    ClampToDataRange(&v);
    label->SetPosition(v.x, v.y, v.z);
    if (host->Is3DView() == 0) {
        tagVertex text{0, 0, 0, 0};
        // Screen y grows downward, so y - 50 puts the text 50 pixels above the press point.
        m_pManager->ScreenToData(x + 50, y - 50, &text, TRUE, TRUE);
        label->m_TextX = text.x;
        label->m_TextY = text.y;
        label->m_TextZ = text.z;
    } else {
        label->m_TextX = v.x;
        label->m_TextY = v.y;
        // In 3D the text stands straight above the anchor, at the top z of the data range.
        label->m_TextZ = high.z;
    }
    m_nLastX = x;
    m_nLastY = y;
}

void CGD_LabelTool::OnLButtonUp(UINT, int, int)
{
    FinishPlacing();
    m_pManager->Redraw(TRUE);
    m_pManager->ResetTool();
}

} // namespace trivista

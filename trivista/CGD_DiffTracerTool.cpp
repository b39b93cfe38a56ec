/*
 * Runs the difference-tracer tool. It creates one CGD_DiffTracer through the manager, sets its
 * fixed point by a click or a drag, and moves its current point with the mouse. If Ctrl is held
 * when the tool is set, the tracer is made at once and placed through its properties dialog;
 * cancelling deletes it and ends the tool. Otherwise the first left click creates it. Since
 * m_pTracer then stays set, later clicks never create another tracer.
 */
#include "trivista/CGD_DiffTracerTool.h"

#include "trivista/CGD_DiffTracer.h"
#include "trivista/CGD_GraphObject.h"
#include "trivista/CGD_GraphObjectList.h"
#include "trivista/CGD_ToolManager.h"
#include "trivista/CGD_TracerTool.h"
#include "trivista/IGraphHost.h"

namespace trivista {

CGD_DiffTracerTool::~CGD_DiffTracerTool()
{
    DiscardOwned(m_pTracer);
}

CGD_DiffTracer* CGD_DiffTracerTool::AddTracer()
{
    auto* tracer = new CGD_DiffTracer;
    // The tracer uses the host's data sets for its value look-ups.
    tracer->m_pGraphObjectList = m_pManager->GetHost()->GetGraphObjectList();
    m_pManager->AddAndSelectObject(tracer);
    return tracer;
}

void CGD_DiffTracerTool::SetManager(CGD_ToolManager* manager, BOOL ctrlHeld)
{
    CGD_Tool::SetManager(manager, ctrlHeld);
    if (ctrlHeld) {
        m_pTracer = AddTracer();
        if (!m_pTracer->Properties()) {
            CGD_DiffTracer* tracer = m_pTracer;
            m_pTracer = nullptr;
            manager->DeleteObject(tracer);
            // Ends this tool: nothing of it may be touched afterwards.
            manager->ResetTool();
            return;
        }
        m_pTracer->SetInfoWindow(manager->GetInfoWindow());
        // Unselected, so the current marker and line are drawn.
        m_pTracer->SetSelected(FALSE);
    }
    m_strHint = LoadToolHint(IDS_HINT_FIXED_POSITION);
    SetHintText("<LClick> Set Fixed position");
}

void CGD_DiffTracerTool::OnLButtonDown(UINT, int x, int y)
{
    if (m_pTracer)
        return;
    m_pTracer = AddTracer();
    m_pTracer->SetSelected(FALSE);
    tagVertex v{0, 0, 0, 0};
    m_pManager->ScreenToData(x, y, &v, TRUE, FALSE);
    m_pTracer->SetPosition(v.x, v.y, v.z);
    m_pTracer->SetInfoWindow(m_pManager->GetInfoWindow());
    m_pManager->Redraw(TRUE);
    SetHintText(m_strHint);
}

void CGD_DiffTracerTool::OnMouseMove(UINT flags, int x, int y)
{
    CGD_GraphObjectList* list = m_pManager->GetHost()->GetGraphObjectList();
    CGD_GraphObject* active = list ? list->GetActive() : nullptr;
    if (!m_pTracer || !active)
        return;
    tagVertex v{0, 0, 0, 0};
    m_pManager->ScreenToData(x, y, &v, TRUE, UseSurfaceDepth(*active));
    ClampToDataRange(&v);
    // Only the left button alone drags the fixed point. Any other button or key held with it moves
    // the current point instead.
    if (flags == MK_LBUTTON) {
        m_pTracer->SetPosition(v.x, v.y, v.z);
        // Selected, which hides the current marker during the drag.
        m_pTracer->SetSelected(TRUE);
    } else {
        m_pTracer->SetCurrentPoint(v.x, v.y, v.z);
    }
    m_pManager->Redraw(TRUE);
}

void CGD_DiffTracerTool::OnLButtonUp(UINT, int x, int y)
{
    if (!m_pTracer)
        return;
    tagVertex v{0, 0, 0, 0};
    m_pManager->ScreenToData(x, y, &v, TRUE, FALSE);
    // Both points take the release position, so the delta restarts at zero.
    m_pTracer->SetCurrentPoint(v.x, v.y, v.z);
    m_pTracer->SetPosition(v.x, v.y, v.z);
    m_pTracer->SetSelected(FALSE);
    m_pManager->Redraw(TRUE);
}

void CGD_DiffTracerTool::OnLButtonDblClk(UINT, int, int)
{
    // A double click reopens the tracer's dialog.
    if (m_pTracer)
        m_pTracer->Properties();
}

} // namespace trivista

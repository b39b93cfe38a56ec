/*
 * Moves a tracer to the data point under the mouse on the active graph object and adds a marker
 * where the user double-clicks. SetManager must run first: it makes the tracer, links it to the
 * host's graph object list and the manager's info window, and adds it to the scene as the selected
 * object. Each mouse move then maps the screen point to data, clamps it and moves the tracer, with
 * a redraw every time.
 */
#include "trivista/CGD_TracerTool.h"

#include "trivista/CGD_GraphObject.h"
#include "trivista/CGD_GraphObjectList.h"
#include "trivista/CGD_ToolManager.h"
#include "trivista/CGD_Tracer.h"
#include "trivista/IGraphHost.h"

namespace trivista {

BOOL UseSurfaceDepth(const CGD_GraphObject& set)
{
    // Wire frame and dot modes draw no filled surface, so surface depth is used only for the other
    // modes, and only when the set is not shown as contours alone.
    const bool flatStyle = set.m_nDrawMode == CGD_GraphObject::kWireFrame || set.m_nDrawMode == CGD_GraphObject::kDots;
    return !flatStyle && !set.m_bContoursOnly;
}

CGD_TracerTool::~CGD_TracerTool()
{
    DiscardOwned(m_pTracer);
}

void CGD_TracerTool::SetManager(CGD_ToolManager* manager, BOOL ctrlHeld)
{
    CGD_Tool::SetManager(manager, ctrlHeld);
    m_pTracer = new CGD_Tracer;
    m_pTracer->m_pGraphObjectList = manager->GetHost()->GetGraphObjectList();
    m_pTracer->SetInfoWindow(manager->GetInfoWindow());
    manager->AddAndSelectObject(m_pTracer);
    SetHintText(LoadToolHint(IDS_HINT_ADD_MARKER));
}

void CGD_TracerTool::OnMouseMove(UINT, int x, int y)
{
    CGD_GraphObjectList* list = m_pManager->GetHost()->GetGraphObjectList();
    CGD_GraphObject* active = list ? list->GetActive() : nullptr;
    // Nothing moves before SetManager has made the tracer, or while the list has no active set.
    if (!m_pTracer || !active)
        return;
    tagVertex v{0, 0, 0, 0};
    if (!m_pManager->ScreenToData(x, y, &v, TRUE, UseSurfaceDepth(*active)))
        return;
    // The position is clamped first, so the tracer stays inside the data range even when the mouse
    // is off the data.
    ClampToDataRange(&v);
    m_pTracer->SetPosition(v.x, v.y, v.z);
    m_pManager->Redraw(TRUE);
}

void CGD_TracerTool::OnLButtonDblClk(UINT, int x, int y)
{
    m_pManager->AddMarkerAt(x, y);
}

} // namespace trivista

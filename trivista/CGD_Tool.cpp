/*
 * Implements the base tool's shared services and the select tool, which the manager keeps as a
 * member and uses as its default mode. The base class keeps the manager pointer set in SetManager
 * and reaches the host, scene and redraw through it; derived tools call DiscardObject and
 * SetHintText. The select tool keeps the selected object, the last mouse point and two flags.
 * m_bPressed is set by a left press off the selection and allows 3D rotation. m_bDragging marks a
 * drag of the selection and keeps the host's right-button menu off until the drag ends.
 */
#include "trivista/CGD_Tool.h"

#include "trivista/CGD_Object.h"
#include "trivista/CGD_ObjectManager.h"
#include "trivista/CGD_ToolManager.h"
#include "trivista/IGraphHost.h"
#include "platform/qt/Wnd.h"

#include <algorithm>

namespace trivista {

namespace {

// World rotation per pixel of mouse travel in RotateWorld: a 50-pixel move to the right passes 50
// * 0.02 = 1.0 as the first angle.
constexpr double kRotationPerPixel = 0.02;

// True while the left or right button is held; modifier bits alone give false.
bool HasButton(UINT flags)
{
    return (flags & (MK_LBUTTON | MK_RBUTTON)) != 0;
}

} // namespace

// Maps a hint id to its fixed text; an id with no case gives an empty string.
CString LoadToolHint(UINT id)
{
    switch (id) {
    case IDS_HINT_ADD_MARKER: return "<LDClick> Add Marker";
    case IDS_HINT_FIXED_POSITION: return "<LDClick> Open Properties, <LClick> Set Fixed Position";
    case 57667: return "<LDClick> Open Properties, <LClick>+<MMove> Move Marker";
    case IDS_HINT_SELECT:
        return "<LClick> Select Obj, <LDClick>or<Enter> Open properties for selected Obj, <LClick>+<MMove> Move "
               "selected Obj, <Del> Delete selected Obj, <Tab> Next Obj";
    case IDS_HINT_ZOOM: return "<LClick>+<MMove> - Zoom selected, <+> - Zoom In, <-> - Zoom Out, <0> - Zoom to all";
    case IDS_HINT_PAN: return "<LClick>+<MMove> - Pan graph";
    default: return CString();
    }
}

void CGD_Tool::SetManager(CGD_ToolManager* manager, BOOL)
{
    m_pManager = manager;
}

void CGD_Tool::OnRButtonDown(UINT, int, int) {}

// The object leaves the info window while it still exists, and the manager's DeleteObject drops it
// from the selection before removing it from the scene deletes it.
void CGD_Tool::DiscardObject(CGD_Object* object) const
{
    object->RemoveFromInfoWindow();
    m_pManager->DeleteObject(object);
    m_pManager->Redraw(TRUE);
}

void CGD_Tool::SetHintText(const CString& text) const
{
    const HWND hint = m_pManager && m_pManager->GetHost() ? m_pManager->GetHost()->GetHintTextHwnd() : nullptr;
    if (CWnd* window = hint ? CWnd::FromHandle(hint) : nullptr)
        window->SetWindowText(text);
}

void CGD_Tool::DrawFeedback() {}

// Each coordinate is raised to the low bound, then cut to the high one: with an x range of 0..10,
// -3 becomes 0 and 12 becomes 10. A tool without a manager or host leaves the point unchanged.
void CGD_Tool::ClampToDataRange(tagVertex* point)
{
    IGraphHost* host = m_pManager ? m_pManager->GetHost() : nullptr;
    if (!host)
        return;
    tagVertex low{};
    tagVertex high{};
    host->GetDataRange(&low, &high);
    point->x = std::min(std::max(point->x, low.x), high.x);
    point->y = std::min(std::max(point->y, low.y), high.y);
    point->z = std::min(std::max(point->z, low.z), high.z);
}

void CGD_SelectTool::SetManager(CGD_ToolManager* manager, BOOL ctrlHeld)
{
    CGD_Tool::SetManager(manager, ctrlHeld);
    // Needs the manager's host to be set already, as Init does before this call.
    IGraphHost* host = manager->GetHost();
    host->RButtonMenuEnabled = 1;
    // The hint handle and text are cached so that ShowHint can restore the select hint after other
    // text, such as the position text, has replaced it.
    m_hHint = host->GetHintTextHwnd();
    m_strHint = LoadToolHint(IDS_HINT_SELECT);
    ShowHint();
}

void CGD_SelectTool::ShowHint()
{
    if (CWnd* hint = m_hHint ? CWnd::FromHandle(m_hHint) : nullptr)
        hint->SetWindowText(m_strHint);
}

// The old selection is cleared before the new one is set, so along this path only one object
// carries the selected flag; Select(nullptr) leaves nothing selected.
void CGD_SelectTool::Select(CGD_Object* object)
{
    if (m_pSelected)
        m_pSelected->SetSelected(FALSE);
    m_pSelected = object;
    if (m_pSelected)
        m_pSelected->SetSelected(TRUE);
}

void CGD_SelectTool::OnLButtonDown(UINT flags, int x, int y)
{
    m_nLastX = x;
    m_nLastY = y;
    CGD_Object* hit = m_pObjects ? m_pObjects->HitTest(x, y) : nullptr;
    // A press on the current selection starts its drag in place: Move gets the same point as start
    // and end and is not final. m_bPressed stays off, so the following moves cannot rotate the
    // world.
    if (m_pSelected && hit == m_pSelected) {
        m_pSelected->Move(x, y, x, y, flags, FALSE);
        return;
    }
    m_pManager->SetSystemCursor(kSystemArrow);
    m_bPressed = TRUE;
    // A miss selects nothing and brings back the select hint.
    Select(hit);
    if (!hit)
        ShowHint();
    m_pManager->Redraw(TRUE);
}

void CGD_SelectTool::OnMouseMove(UINT flags, int x, int y)
{
    IGraphHost* host = m_pManager->GetHost();
    // A buttonless move while still marked as dragging means the release never reached
    // OnLButtonUp, so the drag ends and the right-button menu returns.
    if (m_bDragging && !HasButton(flags)) {
        m_bDragging = FALSE;
        host->RButtonMenuEnabled = 1;
    }
    // Only a real move counts: a message at the last point neither drags nor changes the cursor.
    // Otherwise a pressed left button in the 3D view rotates the world instead.
    if (m_pSelected && (x != m_nLastX || y != m_nLastY)) {
        if (HasButton(flags)) {
            DragSelected(flags, x, y);
        } else {
            // A zero cursor from the object falls back to the arrow.
            const UINT cursor = m_pSelected->GetCursor(x, y);
            m_pManager->SetSystemCursor(cursor ? cursor : kSystemArrow);
        }
    } else if (m_bPressed && host->Is3DView() == 1) {
        RotateWorld(flags, x, y);
    }
    if (m_pManager->GetShowToolTips())
        UpdateToolTip(x, y);
}

void CGD_SelectTool::DragSelected(UINT flags, int x, int y)
{
    // Move gets the step from the last point to this one, so the last point must advance after
    // each call.
    m_bDragging = TRUE;
    m_pManager->GetHost()->RButtonMenuEnabled = 0;
    m_pSelected->Move(m_nLastX, m_nLastY, x, y, flags, FALSE);
    m_nLastX = x;
    m_nLastY = y;
    m_pManager->Redraw(TRUE);
}

void CGD_SelectTool::RotateWorld(UINT flags, int x, int y)
{
    // Rotation needs the left button alone: any other button or a modifier in flags ends it until
    // the next press.
    if (flags != MK_LBUTTON) {
        m_bPressed = FALSE;
        return;
    }
    IGraphHost* host = m_pManager->GetHost();
    IVellDraw3D* side = nullptr;
    IVellDraw* draw = host->GetVellDraw();
    // The 3D interface is queried on each move and released after use; without it the view still
    // redraws.
    if (draw && SUCCEEDED(draw->GetVellDraw3D(&side)) && side) {
        side->RotateWorld((x - m_nLastX) * kRotationPerPixel, (y - m_nLastY) * kRotationPerPixel);
        side->Release();
    }
    host->SetRedrawNeeded();
    m_pManager->Redraw(TRUE);
    m_nLastX = x;
    m_nLastY = y;
}

// A tooltip shows only on the second move over the same object. The first move hides any old tip
// and records the object, and leaving every object hides it too.
void CGD_SelectTool::UpdateToolTip(int x, int y)
{
    CGD_Object* hit = m_pObjects ? m_pObjects->HitTest(x, y) : nullptr;
    if (!hit) {
        m_pManager->HideToolTip();
        return;
    }
    if (hit != m_pToolTipObject) {
        m_pManager->HideToolTip();
        m_pToolTipObject = hit;
        return;
    }
    const CString text = hit->GetToolTipText();
    if (!text.IsEmpty())
        m_pManager->ShowToolTip(text);
}

void CGD_SelectTool::OnLButtonUp(UINT flags, int x, int y)
{
    // A drag ends with a final Move at the release point; after a rotation or a plain click only
    // m_bPressed is cleared.
    if (m_bDragging) {
        m_bDragging = FALSE;
        m_pManager->GetHost()->RButtonMenuEnabled = 1;
        if (m_pSelected)
            m_pSelected->Move(x, y, x, y, flags, TRUE);
    }
    m_bPressed = FALSE;
}

// Records the point only, so the next move measures from here.
void CGD_SelectTool::OnRButtonDown(UINT, int x, int y)
{
    m_nLastX = x;
    m_nLastY = y;
}

void CGD_SelectTool::OnLButtonDblClk(UINT flags, int, int)
{
    if (!m_pSelected)
        return;
    // Shift+double click goes to the object's own handler instead of its properties; a redraw
    // follows only when Properties returns nonzero.
    if (flags & MK_SHIFT) {
        m_pSelected->OnShiftDoubleClick();
        return;
    }
    if (m_pSelected->Properties())
        m_pManager->Redraw(TRUE);
}

void CGD_SelectTool::OnKeyDown(UINT key)
{
    // The selection and tooltip pointers are cleared before RemoveObject deletes the object, so
    // neither is left pointing at it. An object that refuses CanDelete stays.
    if (key == VK_DELETE && m_pSelected) {
        if (m_pSelected->CanDelete()) {
            CGD_Object* doomed = m_pSelected;
            m_pSelected = nullptr;
            if (m_pToolTipObject == doomed)
                m_pToolTipObject = nullptr;
            if (m_pObjects)
                m_pObjects->RemoveObject(doomed);
            m_pManager->SetSystemCursor(kSystemArrow);
            m_pManager->Redraw(TRUE);
        }
    } else if (key == VK_TAB) {
        // Tab moves to the object that follows the selection in the object manager's order; the
        // key then also reaches the new selection below.
        Select(m_pObjects ? m_pObjects->GetNextObject(m_pSelected) : nullptr);
        m_pManager->SetSystemCursor(kSystemArrow);
        m_pManager->Redraw(TRUE);
    }
    // Enter opens the properties of the selection, which after Tab is the new one and after Delete
    // is none.
    if (key == VK_RETURN && m_pSelected && m_pSelected->Properties())
        m_pManager->Redraw(TRUE);
    if (m_pSelected)
        m_pSelected->OnKeyDown(key);
}

} // namespace trivista

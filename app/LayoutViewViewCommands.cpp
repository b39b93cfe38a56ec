// The layout view's own view commands: zoom steps and levels, the overview window and pan modes, and
// moving into and out of subsystems with the rectangle animation.
#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/CVellich_DesignDoc.h"
#include "app/CVellich_DesignLayoutView.h"
#include "framework/CExtObject.h"
#include "model/CDS_ComponentProperties.h"
#include "model/CDS_ComponentRegistration.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_Subsystem.h"
#include "model/ISubsystem.h"
#include "platform/qt/CmdUI.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/Menu.h"
#include "platform/qt/SECPanWnd.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

namespace {

// Handles the layout view's zoom, overview-window, pan and subsystem commands, and most handlers
// pass straight to the view's zoom and pan calls. Zoom percents come from a fixed table that maps
// each menu command to its percent. The overview window is placed on the right third of the
// primary screen. Entering and leaving a subsystem first plays a rectangle animation in the client
// area. It then updates the current design version and asks the child frame to open or close the
// subsystem's layout, while creating a subsystem borrows the view's place-object slot for a single
// placement.
struct ZoomPercentCommand {
    UINT id;
    int percent;
};

// OnZoomPercentCommand looks commands up here by id; these are the same eight ids the View menu's
// Zoom Percent popup lists.
constexpr ZoomPercentCommand kZoomPercents[] = {
    {ID_ZOOM_10, 10},   {ID_ZOOM_50, 50},   {ID_ZOOM_75, 75},   {ID_ZOOM_100, 100},
    {ID_ZOOM_150, 150}, {ID_ZOOM_200, 200}, {ID_ZOOM_400, 400}, {ID_ZOOM_800, 800},
};

CRect DesktopRect()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen, the overview is placed on a 1024 by 768 desktop at the origin.
    if (screen == nullptr)
        return CRect(0, 0, 1024, 768);
    // Width and height are added to left and top rather than using QRect::right() and bottom(),
    // which Qt reports one pixel short of the far edge.
    const QRect geometry = screen->geometry();
    return CRect(geometry.left(), geometry.top(), geometry.left() + geometry.width(),
                 geometry.top() + geometry.height());
}

} // namespace

void CVellich_DesignLayoutView::OnZoomInCommand()
{
    ZoomIn();
}

void CVellich_DesignLayoutView::OnZoomOutCommand()
{
    ZoomOut();
}

void CVellich_DesignLayoutView::OnZoomToWindow()
{
    ZoomToFitOnce();
}

void CVellich_DesignLayoutView::OnZoomOneToOne()
{
    SetZoomMode(SEC_ZOOMNORMAL);
    ZoomPercent(100);
    // Unlike the percent commands, this one repaints at once.
    Invalidate();
}

void CVellich_DesignLayoutView::OnZoomPercentCommand(UINT nID)
{
    // An id that is not in the table leaves the zoom unchanged.
    for (const ZoomPercentCommand& command : kZoomPercents) {
        if (command.id == nID) {
            SetZoomMode(SEC_ZOOMNORMAL);
            ZoomPercent(command.percent);
            return;
        }
    }
}

void CVellich_DesignLayoutView::OnZoomPercentMenu()
{
    CMenu menu;
    // If the menu resource or its first popup is missing, nothing is shown.
    if (!menu.LoadMenu(IDR_ZOOM_PERCENT))
        return;
    CMenu* percents = menu.GetSubMenu(0);
    if (percents == nullptr)
        return;
    CPoint cursor;
    GetCursorPos(&cursor);
    // The popup opens at the mouse with this view as its owner, so the chosen ID_ZOOM_ command
    // reaches OnZoomPercentCommand.
    percents->TrackPopupMenu(TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
}

CRect CVellich_DesignLayoutView::OverviewRectFor(const CRect& desktop)
{
    // Takes the rightmost third of the desktop, and the bottom is set from the width. For
    // 0,0,1024,768: 1024/3 is 341, left is 682, and the box is 682,0,1024,342.
    const int left = desktop.left + 2 * ((desktop.right - desktop.left) / 3);
    return CRect(left, desktop.top, desktop.right, desktop.right - left);
}

void CVellich_DesignLayoutView::OnOverviewWindow()
{
    // The command toggles: an existing overview is hidden, and otherwise one is created at
    // OverviewRectFor and shown.
    if (GetOverviewWnd() != nullptr) {
        HideOverviewWnd();
        return;
    }
    ShowOverviewWnd(OverviewRectFor(DesktopRect()));
    if (SECPanWnd* overview = GetOverviewWnd())
        overview->ShowWindow(SW_SHOW);
}

void CVellich_DesignLayoutView::OnUpdateOverviewWindow(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(GetOverviewWnd() != nullptr ? 1 : 0);
}

void CVellich_DesignLayoutView::OnPanMode(UINT nID)
{
    // Any id other than ID_PAN_INSTANT selects delayed panning, and OnUpdatePanMode maps ids the
    // same way, so the radio mark follows the mode last set.
    SetPanMode(nID == ID_PAN_INSTANT ? SEC_PANINSTANT : SEC_PANDELAY);
}

void CVellich_DesignLayoutView::OnUpdatePanMode(CCmdUI* pCmdUI)
{
    const UINT mode = pCmdUI->m_nID == ID_PAN_INSTANT ? SEC_PANINSTANT : SEC_PANDELAY;
    pCmdUI->SetRadio(GetPanMode() == mode ? TRUE : FALSE);
}

void CVellich_DesignLayoutView::LookInsideSelection()
{
    CRect client;
    GetClientRect(&client);
    // The animation grows from the selection's bounding box, converted from logical to device
    // units, to the whole client area, and it runs before the layout changes.
    m_Animation.Init(LogicalToDevice(GetSelectionBoundingRect()), client, LookInsideSteps, m_nLookInsideDelay);
    m_Animation.Run();

    CVellich_DesignDoc* document = GetDocument();
    CDS_DesignVersion* designVersion = document != nullptr ? document->GetCurrentDesignVersion() : nullptr;
    // Only a single selected object that is a CDS_Subsystem is entered. Any other selection still
    // plays the animation and refreshes the views, but the layout is not changed.
    if (designVersion != nullptr && m_Selection.GetCount() == 1) {
        IExtObject* object = m_Selection.GetHead();
        auto* subsystem = dynamic_cast<CDS_Subsystem*>(object);
        if (subsystem != nullptr) {
            designVersion->SetEnteredSubsystem(subsystem);
            // The selection is cleared before the child frame opens the subsystem's layout.
            ClearSelection();
            if (auto* childFrame = dynamic_cast<CChildFrame*>(GetParentFrame()))
                childFrame->OpenSubsystemLayout(subsystem);
        }
    }
    if (document != nullptr)
        document->UpdateAllViews(nullptr);
}

void CVellich_DesignLayoutView::CloseSubsystem()
{
    CRect client;
    GetClientRect(&client);
    const CPoint centre((client.left + client.right) / 2, (client.top + client.bottom) / 2);
    // The reverse animation shrinks the client area down to a 2 by 2 box at its centre.
    m_Animation.Init(client, CRect(centre.x - 1, centre.y - 1, centre.x + 1, centre.y + 1), LookInsideSteps,
                     m_nLookInsideDelay);
    m_Animation.Run();

    CVellich_DesignDoc* document = GetDocument();
    CDS_DesignVersion* designVersion = document != nullptr ? document->GetCurrentDesignVersion() : nullptr;
    // Without a document or design version the animation still plays, but no layout is closed.
    if (designVersion == nullptr)
        return;
    if (auto* childFrame = dynamic_cast<CChildFrame*>(GetParentFrame()))
        childFrame->CloseSubsystemLayout(designVersion->GetEnteredSubsystem());
}

void CVellich_DesignLayoutView::OnLookInside()
{
    LookInsideSelection();
}

void CVellich_DesignLayoutView::OnCloseSubsystem()
{
    CloseSubsystem();
}

BOOL CVellich_DesignLayoutView::CreateSubsystem()
{
    // Returns FALSE if the component cannot be created or placed. On success the document is
    // marked modified and all views refresh.
    IExtObject* subsystem =
        CDS_ComponentRegistration::CreateComponent(CLSID_SubsystemComponent, CDS_Subsystem::RegistrationName);
    if (subsystem == nullptr)
        return FALSE;
    subsystem->AddRef(); // the sheet's reference once placed
    // m_pPlaceObject is swapped only for this call, so PlaceComponent places the new subsystem at
    // m_ptLast. It is then restored whether or not placement worked.
    IUnknown* const placing = m_pPlaceObject;
    m_pPlaceObject = subsystem;
    const BOOL placed = PlaceComponent(m_ptLast.x, m_ptLast.y);
    m_pPlaceObject = placing;
    if (!placed) {
        // Gives back the reference taken above for the sheet, since nothing was placed.
        subsystem->Release();
        return FALSE;
    }
    if (CVellich_DesignDoc* document = GetDocument()) {
        document->SetModifiedFlag();
        document->UpdateAllViews(nullptr);
    }
    return TRUE;
}

void CVellich_DesignLayoutView::OnCreateSubsystem()
{
    CreateSubsystem();
}

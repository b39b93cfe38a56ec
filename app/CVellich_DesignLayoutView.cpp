/*
 * Shows one design version's sheet and lets the user edit it: OnDraw paints the grid, the current
 * design version, any dragged object, the selection tracker and the area around the sheet, while
 * mouse messages go first to the current tool of m_ToolMgr and then to the pan view base. The
 * selection holds objects borrowed from the design version, and the tracker frames it in window
 * pixels. Every conversion between sheet units and pixels prepares a fresh DC through OnPrepareDC,
 * so the current zoom and scroll position always apply. Placing and moving keep objects inside the
 * sheet's margin and mark the document modified, and adding an object also notifies the system
 * manager. Document changes reach OnUpdate with hints that let it repaint one component or one
 * rectangle instead of the whole view, and drags carry a component's four-byte id under a
 * registered clipboard format while a timer scrolls the sheet when the cursor is held outside the
 * window.
 */
#include "app/CVellich_DesignLayoutView.h"

#include "app/CChildFrame.h"
#include "app/CGD_ResourceManager.h"
#include "app/CGM_DrawTool.h"
#include "app/CGM_UserTool.h"
#include "app/CMainFrame.h"
#include "app/CRectObject.h"
#include "app/CUI_PanWnd.h"
#include "app/CVellich_DesignDoc.h"
#include "app/resource.h"
#include "framework/CDS_Component.h"
#include "framework/CExtObject.h"
#include "framework/IComponent.h"
#include "framework/ILayoutObject.h"
#include "framework/IPort.h"
#include "framework/ISystemManager.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_Properties.h"
#include "model/CDS_SystemManager.h"
#include "model/CDS_UndoRedoAdd.h"
#include "model/IRelayPort.h"
#include "platform/base/GlobalMemory.h"
#include "platform/base/Messages.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/qt/Clipboard.h"
#include "platform/qt/CmdUI.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/PaintDC.h"
#include "platform/qt/WinApp.h"

#include <algorithm>
#include <cstring>

// The clipboard format ids of the layout's drag and drop; each stays 0 until
// RegisterLayoutClipboardFormats runs, and the drag handlers below test data objects against them.
UINT g_nCopySelectionFormat = 0;
UINT g_nComponentListFormat = 0;
UINT g_nComponentFormat = 0;

// Fills the three format ids by registering their names.
void RegisterLayoutClipboardFormats()
{
    g_nCopySelectionFormat = RegisterClipboardFormat("Copy Format: Copy Selection");
    g_nComponentListFormat = RegisterClipboardFormat("COMPONENT_LIST");
    g_nComponentFormat = RegisterClipboardFormat("COMPONENT");
}

namespace {

// Objects are kept this far inside the sheet's edges when they move or are placed.
constexpr int kSheetMargin = 5;
// The outside of the sheet is filled this far; the sheet never reaches it.
constexpr int kOutsideNear = -5000;
constexpr int kOutsideFar = 10000;
// The old tracker area repainted when a deleted object leaves the selection.
constexpr int kTrackerRepaintMargin = 10;
// Thickness in pixels of each edge of the drag feedback rectangle drawn by OnDragOver and OnDrop.
constexpr CSize kDragRectEdge(2, 2);

// Indices of the pens the view takes from the resource manager's shared resources: shadow, sheet
// border and dashed zoom rectangle.
constexpr int kShadowPen = 1;
constexpr int kBorderPen = 0;
constexpr int kDashPen = 7;

// Casts the shared resource at the index to a pen; the constructor fetches the three pens once.
CPen* SharedPen(int index)
{
    return static_cast<CPen*>(CGD_ResourceManager::GetResource(index));
}

// Null when the object does not implement ILayoutObject; every caller skips such objects.
ILayoutObject* LayoutObjectOf(IExtObject* object)
{
    return dynamic_cast<ILayoutObject*>(object);
}

template <typename Visit>
void ForEachSelected(CDS_ComponentMgr& selection, Visit visit)
{
    // GetNext advances the position before the visitor runs.
    for (POSITION position = selection.GetHeadPosition(); position != nullptr;)
        visit(selection.GetNext(position));
}

// The border ports that the component's ports lead to, each measured on the entered sheet.
template <typename Visit>
void ForEachLinkedRelayPort(IExtObject* object, Visit visit)
{
    // Objects that are not components, components without a port list, and ports without a
    // connection or whose counterpart is not a relay port are all skipped without a call.
    IComponent* component = vell::QueryBorrowed<IComponent>(object, IID_IComponent);
    if (component == nullptr)
        return;
    IExtObjectMgr* ports = component->GetPorts();
    if (ports == nullptr)
        return;
    for (POSITION position = ports->GetHeadPosition(); position != nullptr;) {
        IPort* port = vell::QueryBorrowed<IPort>(ports->GetNext(position), IID_IPort);
        if (port == nullptr || port->GetConnectedPort() == nullptr)
            continue;
        if (IRelayPort* relay = vell::QueryBorrowed<IRelayPort>(port->GetConnectedPort(), IID_IRelayPort))
            visit(relay);
    }
}

// Null when the main window is not a CMainFrame; every caller tests it.
CMainFrame* MainFrame()
{
    return dynamic_cast<CMainFrame*>(AfxGetMainWnd());
}

// WPARAM is unsigned, so a coordinate posted as -3 arrives as a huge value; going through INT_PTR
// gives back -3, which OnAutoScroll needs to tell a cursor left of or above the client area.
int SignedParam(WPARAM value)
{
    return static_cast<int>(static_cast<INT_PTR>(value));
}

// Where the dragged selection would land: the first selected object centred on the point and snapped,
// in client pixels; FALSE without a selected layout object.
BOOL DropRectAt(CVellich_DesignLayoutView& view, CPoint point, CRect& rect)
{
    if (view.m_Selection.GetCount() == 0)
        return FALSE;
    ILayoutObject* first = LayoutObjectOf(view.m_Selection.GetHead());
    if (first == nullptr)
        return FALSE;
    const CRect object = first->GetRect();
    const CPoint centre = view.DeviceToLogicalPoint(point);
    // Example: a 40 x 20 object dropped at logical (100, 100) gives left 80 and top 90, snapped by
    // the grid before conversion back to pixels.
    const int left = centre.x - object.Width() / 2;
    const int top = centre.y - object.Height() / 2;
    const CRect snapped = view.m_Grid.SnapRect(left, top, left + object.Width(), top + object.Height());
    rect = view.LogicalToDevice(snapped);
    return TRUE;
}

} // namespace

// A draw-tool gesture begun with the right button held places nothing, so the sheet need not scroll
// for it.
BOOL CVellich_DesignLayoutView::IsPlacementWithRightButton()
{
    // Only the draw tool can report a right-button gesture; every other tool answers FALSE.
    if (m_ToolMgr.GetCurrentToolIndex() != ToolDraw)
        return FALSE;
    auto* drawTool = dynamic_cast<CGM_DrawTool*>(m_ToolMgr.GetCurrentTool());
    return drawTool != nullptr && drawTool->IsRightButtonPress();
}

IMPLEMENT_DYNCREATE(CVellich_DesignLayoutView, SECPanView)

BEGIN_MESSAGE_MAP(CVellich_DesignLayoutView, SECPanView)
    ON_WM_CREATE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_RBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_CONTEXTMENU()
    ON_WM_SETCURSOR()
    ON_WM_KEYDOWN()
    ON_MESSAGE(CVellich_DesignLayoutView::WM_AUTOSCROLL, OnAutoScroll)
    // Clipboard (ahead of the tool commands' range, which holds Duplicate's ids)
    ON_COMMAND(ID_EDIT_CUT, OnEditCut)
    ON_COMMAND(ID_LAYOUT_CUT, OnEditCut)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditCut)
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
    ON_COMMAND(ID_LAYOUT_COPY, OnEditCopy)
    ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
    ON_COMMAND(ID_LAYOUT_PASTE, OnEditPaste)
    ON_COMMAND(ID_EDIT_DUPLICATE, OnEditDuplicate)
    ON_COMMAND(ID_LAYOUT_DUPLICATE, OnEditDuplicate)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateNeedsSelection)
    ON_UPDATE_COMMAND_UI(ID_EDIT_DUPLICATE, OnUpdateNeedsSelection)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
    // View commands; ahead of the tool range, which would otherwise take 32840 to 32942.
    ON_COMMAND(ID_ZOOM_IN, OnZoomInCommand)
    ON_COMMAND(ID_ZOOM_OUT, OnZoomOutCommand)
    ON_COMMAND(ID_ZOOM_TO_WINDOW, OnZoomToWindow)
    ON_COMMAND(ID_ZOOM_ONE_TO_ONE, OnZoomOneToOne)
    ON_COMMAND(ID_ZOOM_PERCENT, OnZoomPercentMenu)
    ON_COMMAND(ID_OVERVIEW_WINDOW, OnOverviewWindow)
    ON_UPDATE_COMMAND_UI(ID_OVERVIEW_WINDOW, OnUpdateOverviewWindow)
    // One id each: the ranges of these commands interleave.
    ON_COMMAND_RANGE(ID_PAN_DELAY, ID_PAN_DELAY, OnPanMode)
    ON_COMMAND_RANGE(ID_PAN_INSTANT, ID_PAN_INSTANT, OnPanMode)
    ON_UPDATE_COMMAND_UI(ID_PAN_DELAY, OnUpdatePanMode)
    ON_UPDATE_COMMAND_UI(ID_PAN_INSTANT, OnUpdatePanMode)
    ON_COMMAND_RANGE(ID_ZOOM_10, ID_ZOOM_10, OnZoomPercentCommand)
    ON_COMMAND_RANGE(ID_ZOOM_50, ID_ZOOM_50, OnZoomPercentCommand)
    ON_COMMAND_RANGE(ID_ZOOM_75, ID_ZOOM_75, OnZoomPercentCommand)
    ON_COMMAND_RANGE(ID_ZOOM_100, ID_ZOOM_100, OnZoomPercentCommand)
    ON_COMMAND_RANGE(ID_ZOOM_150, ID_ZOOM_150, OnZoomPercentCommand)
    ON_COMMAND_RANGE(ID_ZOOM_200, ID_ZOOM_200, OnZoomPercentCommand)
    ON_COMMAND_RANGE(ID_ZOOM_400, ID_ZOOM_400, OnZoomPercentCommand)
    ON_COMMAND_RANGE(ID_ZOOM_800, ID_ZOOM_800, OnZoomPercentCommand)
    ON_COMMAND(ID_LOOK_INSIDE, OnLookInside)
    ON_COMMAND(ID_CLOSE_SUBSYSTEM, OnCloseSubsystem)
    ON_COMMAND(ID_CREATE_SUBSYSTEM, OnCreateSubsystem)
    ON_COMMAND_RANGE(ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
    ON_COMMAND(ID_LOAD_COMPONENT, LoadComponent)
    ON_COMMAND(ID_SAVE_COMPONENT_AS, SaveComponentAs)
    // End of view commands.
    // Editing commands (before the tool range, which would take the ones inside it).
    ON_COMMAND(ID_LAYOUT_DELETE, DeleteSelection)
    ON_COMMAND(ID_LAYOUT_FLIP, FlipSelection)
    ON_UPDATE_COMMAND_UI(ID_LAYOUT_DELETE, OnUpdateDelete)
    ON_UPDATE_COMMAND_UI(ID_LAYOUT_FLIP, OnUpdateNeedsSelection)
    ON_COMMAND(ID_BACK_ONE, MoveSelectionBackOne)
    ON_COMMAND(ID_FORWARD_ONE, MoveSelectionForwardOne)
    ON_COMMAND(ID_TO_BACK, MoveSelectionToBack)
    ON_COMMAND(ID_TO_FRONT, MoveSelectionToFront)
    ON_COMMAND(ID_COMPONENT_PROPERTIES, ShowSelectionProperties)
    ON_COMMAND(ID_DESIGN_VERSION_PARAMETERS, ShowDesignVersionProperties)
    ON_COMMAND(ID_PORT_PROPERTIES, ShowPortProperties)
    ON_COMMAND(ID_LAYOUT_SIZE, ChangeLayoutSize)
    ON_COMMAND(ID_UNDO_ACTIVE_SHEET, OnUndoActiveSheet)
    ON_COMMAND_EX_RANGE(ID_LAYOUT_TOOL, ID_DRAW_BITMAP, OnToolCommand)
    ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
    ON_COMMAND(ID_EDIT_REDO, OnEditRedo)
END_MESSAGE_MAP()

CVellich_DesignLayoutView::CVellich_DesignLayoutView()
{
    // Tracker and animation act on this window; the scroll size stays zero until OnInitialUpdate
    // sets it from the sheet size.
    m_Tracker.SetView(this);
    m_Animation.SetWindow(this);
    SetScrollSizes(MM_TEXT, CSize(0, 0));
    SetZoomMode(SEC_ZOOMNORMAL);
    m_pShadowPen = SharedPen(kShadowPen);
    m_pBorderPen = SharedPen(kBorderPen);
    m_pDashPen = SharedPen(kDashPen);
}

CVellich_DesignLayoutView::~CVellich_DesignLayoutView()
{
    // The selection borrows its objects from the layout.
    m_Selection.RemoveAll();
    // A component chosen but never placed is still the view's.
    if (m_pPlaceObject != nullptr)
        m_pPlaceObject->Release();
    m_pPlaceObject = nullptr;
    // The overview bar is detached so it no longer refers to this view.
    if (CMainFrame* frame = MainFrame())
        frame->GetOverviewBar()->SetPanView(nullptr);
}

// Null when the view is attached to another kind of document, which every caller here checks.
CVellich_DesignDoc* CVellich_DesignLayoutView::GetDocument() const
{
    return dynamic_cast<CVellich_DesignDoc*>(SECPanView::GetDocument());
}

CDS_SystemManager* CVellich_DesignLayoutView::GetSystemManager()
{
    CVellich_DesignDoc* document = GetDocument();
    return document != nullptr ? document->GetSystemManager() : nullptr;
}

// ---- Selection

void CVellich_DesignLayoutView::ClearSelection()
{
    // With nothing selected the tracker is left as it is.
    if (m_Selection.GetCount() == 0)
        return;
    m_Selection.RemoveAll();
    // The tracker follows the now empty selection's bounding rectangle, converted to pixels.
    m_Tracker.m_rect = LogicalToDevice(GetSelectionBoundingRect());
}

CRect CVellich_DesignLayoutView::GetSelectionBoundingRect()
{
    CRect rect;
    m_Selection.GetBoundingRect(rect);
    return rect;
}

// The selection's bounding rectangle widened by the inner rectangles of the relay ports that
// selected components connect to, each normalized before the union so a flipped rectangle cannot
// shrink it.
CRect CVellich_DesignLayoutView::GetSelectionRect()
{
    CRect rect = GetSelectionBoundingRect();
    ForEachSelected(m_Selection, [&rect](IExtObject* object) {
        ForEachLinkedRelayPort(object, [&rect](IRelayPort* relay) {
            RECT box{};
            relay->GetInnerRect(&box);
            CRect port(box);
            port.NormalizeRect();
            rect.UnionRect(&rect, &port);
        });
    });
    rect.NormalizeRect();
    return rect;
}

// The whole area the selection paints: GetSelectionRect, every selected layout object's bounding
// rectangle and, when something is selected, the tracker's handles.
CRect CVellich_DesignLayoutView::GetSelectionDrawnRect()
{
    CRect drawn = GetSelectionRect();
    ForEachSelected(m_Selection, [&drawn](IExtObject* object) {
        if (ILayoutObject* layoutObject = LayoutObjectOf(object)) {
            CRect bounds = layoutObject->GetBoundingRect();
            bounds.NormalizeRect();
            drawn.UnionRect(&drawn, &bounds);
        }
    });
    if (m_Selection.GetCount() == 0)
        return drawn;
    // The handles keep their size in pixels at any zoom.
    CRect handles;
    m_Tracker.GetTrueRect(&handles);
    CRect inPixels = LogicalToDevice(drawn);
    inPixels.NormalizeRect();
    inPixels.UnionRect(&inPixels, &handles);
    // Two pixels more cover the rounding of text and lines to pixels at small zooms.
    inPixels.InflateRect(2, 2);
    drawn = DeviceToLogical(inPixels);
    drawn.NormalizeRect();
    return drawn;
}

// ---- Conversions

namespace {

// Window units follow the current zoom and scroll position: every conversion prepares a fresh DC.
template <typename Value>
Value Convert(CVellich_DesignLayoutView& view, Value value, bool toDevice)
{
    CDC dc;
    // A memory DC compatible with the screen is enough, since only the mapping that OnPrepareDC
    // gives it is used.
    dc.CreateCompatibleDC(nullptr);
    view.OnPrepareDC(&dc);
    if (toDevice)
        dc.LPtoDP(&value);
    else
        dc.DPtoLP(&value);
    return value;
}

} // namespace

CRect CVellich_DesignLayoutView::LogicalToDevice(const CRect& rect)
{
    return Convert(*this, rect, true);
}

CRect CVellich_DesignLayoutView::DeviceToLogical(const CRect& rect)
{
    return Convert(*this, rect, false);
}

CPoint CVellich_DesignLayoutView::LogicalToDevicePoint(CPoint point)
{
    return Convert(*this, point, true);
}

CPoint CVellich_DesignLayoutView::DeviceToLogicalPoint(CPoint point)
{
    return Convert(*this, point, false);
}

// ---- Moving and placing

void CVellich_DesignLayoutView::MoveSelection(int dx, int dy, const CRect& target)
{
    CVellich_DesignDoc* document = GetDocument();
    if (document == nullptr || document->GetCurrentDesignVersion() == nullptr)
        return;
    // The shift is corrected so the target rectangle stays kSheetMargin inside the sheet. Example
    // on a 640-wide sheet: target.left 2 adds 5 - 2 = 3 to dx; target.right 638 adds 640 - 638 - 5
    // = -3.
    const CSize sheet = document->GetLayoutSize();
    if (target.left < kSheetMargin)
        dx += kSheetMargin - target.left;
    if (target.top < kSheetMargin)
        dy += kSheetMargin - target.top;
    if (sheet.cx < target.right + kSheetMargin)
        dx += sheet.cx - target.right - kSheetMargin;
    if (sheet.cy < target.bottom + kSheetMargin)
        dy += sheet.cy - target.bottom - kSheetMargin;
    ForEachSelected(m_Selection, [&](IExtObject* object) {
        ILayoutObject* layoutObject = LayoutObjectOf(object);
        if (layoutObject == nullptr)
            return;
        CRect rect = layoutObject->GetRect();
        rect.OffsetRect(dx, dy);
        // Each object is moved by the corrected shift and snapped on its own, so objects can end
        // slightly apart from one joint shift.
        layoutObject->SetRect(m_Grid.SnapRect(rect.left, rect.top, rect.right, rect.bottom), TRUE);
    });
    document->SetModifiedFlag();
}

void CVellich_DesignLayoutView::OffsetSelection(int dx, int dy)
{
    // The tracker's current frame, converted to sheet units, is the rectangle MoveSelection keeps
    // inside the sheet's margins.
    MoveSelection(dx, dy, DeviceToLogical(m_Tracker.m_rect));
}

void CVellich_DesignLayoutView::SetSelectedObjectRect(const CRect& rect)
{
    CVellich_DesignDoc* document = GetDocument();
    if (document == nullptr || document->GetCurrentDesignVersion() == nullptr || m_Selection.GetCount() == 0)
        return;
    ILayoutObject* layoutObject = LayoutObjectOf(m_Selection.GetHead());
    if (layoutObject == nullptr)
        return;
    layoutObject->SetRect(rect, TRUE);
    document->SetModifiedFlag();
    const CSize sheet = document->GetLayoutSize();
    // The rectangle is first set as given and then set again shifted inside the margins; only its
    // position changes, never its size. Example on a 640 x 480 sheet: (630, 10, 670, 30) moves by
    // 640 - 5 - 670 = -35 to (595, 10, 635, 30).
    CRect inside = rect;
    if (inside.left < kSheetMargin)
        inside.OffsetRect(kSheetMargin - inside.left, 0);
    if (inside.top < kSheetMargin)
        inside.OffsetRect(0, kSheetMargin - inside.top);
    if (inside.right > sheet.cx - kSheetMargin)
        inside.OffsetRect(sheet.cx - kSheetMargin - inside.right, 0);
    if (inside.bottom > sheet.cy - kSheetMargin)
        inside.OffsetRect(0, sheet.cy - kSheetMargin - inside.bottom);
    layoutObject->SetRect(inside, TRUE);
}

void CVellich_DesignLayoutView::AddObjectToLayout(IExtObject* pObject)
{
    CVellich_DesignDoc* document = GetDocument();
    CDS_DesignVersion* designVersion = document != nullptr ? document->GetCurrentDesignVersion() : nullptr;
    CDS_SystemManager* systemManager = GetSystemManager();
    if (pObject == nullptr || designVersion == nullptr || systemManager == nullptr)
        return;
    // The new object becomes the only selected one: the old selection is cleared before it joins
    // and the tracker is framed around it after.
    ClearSelection();
    // The object takes the design version's iteration count before it joins the design version's
    // list.
    pObject->SetIterationCount(static_cast<IExtObject*>(designVersion)->GetIterationCount());
    designVersion->Adopt(pObject);
    // Appended at the tail of the design version's list.
    designVersion->AddTail(pObject);
    m_Selection.AddTail(pObject);
    m_Tracker.m_rect = LogicalToDevice(GetSelectionBoundingRect());
    // The system manager hears of the addition and then refreshes the results tab, sweep page and
    // parameter groups, in that order, once the object is on the sheet and selected.
    systemManager->UpdateComponent(pObject->GetID(), UPDATE_ACTION_ADDED, 0);
    systemManager->RefillResultsTab();
    systemManager->UpdateSweepPage();
    systemManager->UpdateParameterGroups();
}

BOOL CVellich_DesignLayoutView::PlaceComponent(int x, int y)
{
    // The component chosen for placing, borrowed as an IExtObject; FALSE and nothing placed when
    // none is chosen, no design version is current or there is no system manager.
    IExtObject* object =
        m_pPlaceObject != nullptr ? vell::QueryBorrowed<IExtObject>(m_pPlaceObject, IID_IExtObject) : nullptr;
    CVellich_DesignDoc* document = GetDocument();
    CDS_DesignVersion* designVersion = document != nullptr ? document->GetCurrentDesignVersion() : nullptr;
    CDS_SystemManager* systemManager = GetSystemManager();
    if (object == nullptr || designVersion == nullptr || systemManager == nullptr)
        return FALSE;
    auto* record = new CDS_UndoRedoAdd; // the layout's history takes it below
    systemManager->UpdateAllBrowserPages();
    if (ILayoutObject* layoutObject = LayoutObjectOf(object)) {
        const CSize sheet = document->GetLayoutSize();
        const CRect rect = layoutObject->GetRect();
        const int width = rect.Width();
        const int height = rect.Height();
        // The object is centred on (x, y) in sheet units and kept kSheetMargin inside the sheet.
        // Example on a 640-wide sheet with a 40-wide object at x 630: centredLeft is 610, and 640
        // < 40 + 5 + 610, so left becomes 640 - 40 - 5 = 595 before the grid snaps the corner.
        const int centredLeft = x - width / 2;
        const int centredTop = y - height / 2;
        int left = std::max(centredLeft, kSheetMargin);
        int top = std::max(centredTop, kSheetMargin);
        if (sheet.cx < width + kSheetMargin + centredLeft)
            left = sheet.cx - width - kSheetMargin;
        if (sheet.cy < height + kSheetMargin + centredTop)
            top = sheet.cy - height - kSheetMargin;
        const CPoint corner = m_Grid.SnapPoint(left, top);
        layoutObject->SetRect(CRect(corner.x, corner.y, corner.x + width, corner.y + height), TRUE);
    }
    auto* versionObject = static_cast<IExtObject*>(designVersion);
    // Iteration count and current iteration both come from the design version, so the new
    // component starts on the iteration being shown.
    object->SetIterationCount(versionObject->GetIterationCount());
    object->SetCurrentIteration(versionObject->GetCurrentIteration());
    AddObjectToLayout(object);
    // The shown notice follows the added notice that AddObjectToLayout sends.
    systemManager->UpdateComponent(object->GetID(), UPDATE_ACTION_SHOWN, 0);
    // The undo record is filled and handed to the design version last, once the object is already
    // on the sheet.
    record->AddObject(object);
    designVersion->AddUndoRecord(record);
    return TRUE;
}

void CVellich_DesignLayoutView::DrawZoomRect(const CRect& rect)
{
    if (GetSafeHwnd() == nullptr)
        return;
    CClientDC dc(this);
    // With NOTXOR drawing the same rectangle twice restores the pixels, so a caller erases an old
    // zoom rectangle by drawing it once more; SaveDC and RestoreDC put back the mode and pen.
    const int saved = dc.SaveDC();
    dc.SetROP2(R2_NOTXORPEN);
    if (m_pDashPen != nullptr)
        dc.SelectObject(m_pDashPen);
    dc.Rectangle(&rect);
    dc.RestoreDC(saved);
}

HGLOBAL CVellich_DesignLayoutView::CacheDragData(IExtObject* pObject, COleDataSource* pSource)
{
    if (pObject == nullptr || pSource == nullptr)
        return nullptr;
    // The identifier, not the object's address: an address does not fit the four bytes and means
    // nothing outside this process.
    const DWORD id = pObject->GetID();
    // A movable block of exactly the id's four bytes; when locking fails it is freed and null
    // returned, so nothing is cached.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(id));
    if (block == nullptr)
        return nullptr;
    void* bytes = GlobalLock(block);
    if (bytes == nullptr) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(bytes, &id, sizeof(id));
    GlobalUnlock(block);
    pSource->CacheGlobalData(static_cast<CLIPFORMAT>(g_nComponentFormat), block);
    return block;
}

// ---- Zoom

void CVellich_DesignLayoutView::ZoomIn()
{
    if (GetZoomMode() != SEC_ZOOMNORMAL)
        SetZoomMode(SEC_ZOOMNORMAL);
    SECZoomView::ZoomIn(nullptr, 1.25f);
    // The tracker is held in sheet units across the change of zoom level and converted back
    // afterwards, so its frame stays on the selected objects.
    const CRect tracker = DeviceToLogical(m_Tracker.m_rect);
    // The level is then multiplied by the configured zoom factor.
    SetZoomLevel(GetZoomLevel() * static_cast<float>(CDS_Properties::GetZoomFactor()));
    m_Tracker.m_rect = LogicalToDevice(tracker);
    Invalidate();
}

void CVellich_DesignLayoutView::ZoomOut()
{
    if (GetZoomMode() != SEC_ZOOMNORMAL)
        SetZoomMode(SEC_ZOOMNORMAL);
    SECZoomView::ZoomOut(nullptr, 1.25f);
    const CRect tracker = DeviceToLogical(m_Tracker.m_rect);
    const double factor = CDS_Properties::GetZoomFactor();
    // A factor of zero or less leaves the level alone instead of dividing by it.
    if (factor > 0.0)
        SetZoomLevel(GetZoomLevel() / static_cast<float>(factor));
    m_Tracker.m_rect = LogicalToDevice(tracker);
    Invalidate();
}

// ---- Drawing

void CVellich_DesignLayoutView::OnDraw(CDC* pDC)
{
    CVellich_DesignDoc* document = GetDocument();
    if (document == nullptr)
        return;
    // A 12-unit Arial font is selected for the layout's text and put back after drawing.
    CFont font;
    font.CreateFont(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
    pDC->SetTextColor(RGB(0, 50, 40));
    pDC->SetBkColor(RGB(255, 255, 255));
    CFont* oldFont = pDC->SelectObject(&font);

    const CSize sheet = document->GetLayoutSize();
    // The grid takes the sheet size on every paint, so a changed sheet size shows without further
    // notice.
    m_Grid.SetSize(sheet.cx, sheet.cy);
    m_Grid.Draw(pDC);

    if (CDS_DesignVersion* designVersion = document->GetCurrentDesignVersion())
        designVersion->Draw(pDC);
    // The object being dragged is drawn over the layout.
    if (m_pDragObject != nullptr)
        m_pDragObject->Draw(pDC);

    const bool printing = pDC->IsPrinting() != FALSE;
    if (!printing) {
        // Only a single selected layout object chooses the tracker's handle style; several objects
        // or none use mode 0.
        ILayoutObject* single = m_Selection.GetCount() == 1 ? LayoutObjectOf(m_Selection.GetHead()) : nullptr;
        m_Tracker.SetHandleMode(single != nullptr ? static_cast<int>(single->GetTrackerStyle()) : 0);
        m_Tracker.DrawSelection(pDC);
        // Drawn after the layout, so an object hanging over the edge is cut at the sheet.
        CBrush outside(CDS_Properties::GetDocumentBackground());
        // Four bands fill above, left of, right of and below the sheet with the document
        // background colour, out to kOutsideNear and kOutsideFar.
        pDC->FillRect(CRect(kOutsideNear, kOutsideNear, kOutsideFar, 0), &outside);
        pDC->FillRect(CRect(kOutsideNear, kOutsideNear, 0, kOutsideFar), &outside);
        pDC->FillRect(CRect(sheet.cx + 1, kOutsideNear, kOutsideFar, kOutsideFar), &outside);
        pDC->FillRect(CRect(kOutsideNear, sheet.cy, kOutsideFar, kOutsideFar), &outside);
    }

    // The border and its shadow are drawn after the fill so the bands do not cover them; the
    // shadow, two units right of and below the sheet, is left out of printouts.
    if (CDS_Properties::GetDocumentBorder() && m_pBorderPen != nullptr) {
        CPen* oldPen = pDC->SelectObject(m_pBorderPen);
        pDC->MoveTo(0, 0);
        pDC->LineTo(sheet.cx, 0);
        pDC->LineTo(sheet.cx, sheet.cy);
        pDC->LineTo(0, sheet.cy);
        pDC->LineTo(0, 0);
        if (!printing && m_pShadowPen != nullptr) {
            pDC->SelectObject(m_pShadowPen);
            pDC->MoveTo(sheet.cx + 2, 5);
            pDC->LineTo(sheet.cx + 2, sheet.cy + 2);
            pDC->LineTo(5, sheet.cy + 2);
        }
        pDC->SelectObject(oldPen);
    }

    pDC->SelectObject(oldFont);
    font.DeleteObject();
}

void CVellich_DesignLayoutView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    if (pDC == nullptr)
        return;
    // On screen the base preparation runs twice with the viewport origin reset to zero in between,
    // so the second run starts from a zero origin.
    if (!pDC->IsPrinting()) {
        SECPanView::OnPrepareDC(pDC, pInfo);
        pDC->SetViewportOrg(0, 0);
        SECPanView::OnPrepareDC(pDC, pInfo);
        return;
    }
    // For printing, window and viewport extents both equal the printer's resolution, so the
    // mapping starts one to one before the base class applies its own.
    pDC->SetMapMode(MM_ANISOTROPIC);
    const CSize resolution(pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES));
    pDC->SetWindowExt(resolution);
    pDC->SetViewportExt(resolution);
    pDC->SetViewportOrg(0, 0);
    SECPanView::OnPrepareDC(pDC, pInfo);
}

// ---- Document and frame

void CVellich_DesignLayoutView::OnInitialUpdate()
{
    // Zoom limits, scroll size and grid size are set from the sheet only on the first call; the
    // base class runs on every call.
    if (m_bFirstUpdate) {
        m_bFirstUpdate = FALSE;
        SetZoomMinMax(0.02f, 22.0f);
        const CSize sheet = GetDocument() != nullptr ? GetDocument()->GetLayoutSize() : CSize(0, 0);
        SetScrollSizes(MM_TEXT, sheet);
        m_Grid.SetSize(sheet.cx, sheet.cy);
    }
    SECPanView::OnInitialUpdate();
}

void CVellich_DesignLayoutView::OnUpdate(CView*, LPARAM lHint, CObject* pHint)
{
    // A changed-object hint first tries to repaint that component alone; when it cannot, the hint
    // is dropped and the whole view repaints below.
    if (lHint == HINT_OBJECT_CHANGED) {
        auto* changed = dynamic_cast<CObjectChangedHint*>(pHint);
        if (changed != nullptr && RepaintChangedComponent(changed->m_id))
            return;
        pHint = nullptr;
    }
    if (pHint == nullptr) {
        Invalidate();
        UpdateOverviewWnd();
        UpdateWindow();
        return;
    }
    // Hint 0 with a CExtObject announces an object leaving the layout.
    if (lHint == 0) {
        if (auto* object = dynamic_cast<CExtObject*>(pHint)) {
            // A deleted object leaves the selection before it goes.
            IExtObject* deleted = object;
            if (POSITION position = m_Selection.Find(deleted)) {
                m_Selection.RemoveAt(position);
                CRect old = m_Tracker.m_rect;
                m_Tracker.m_rect = LogicalToDevice(GetSelectionBoundingRect());
                // The old frame, grown by kTrackerRepaintMargin, is repainted so its handles
                // vanish.
                old.InflateRect(kTrackerRepaintMargin, kTrackerRepaintMargin);
                InvalidateRect(&old);
            }
            UpdateOverviewWnd();
            return;
        }
    }
    // HINT_RECT repaints only the given sheet rectangle, converted to pixels.
    if (lHint == HINT_RECT) {
        if (auto* area = dynamic_cast<CRectObject*>(pHint)) {
            const CRect device = LogicalToDevice(area->m_rect);
            InvalidateRect(&device);
            UpdateOverviewWnd();
            return;
        }
    }
    // Any other hint only refreshes the overview and paints what is already invalid.
    UpdateOverviewWnd();
    UpdateWindow();
}

// FALSE sends the caller to a full repaint: no current design version, an entered subsystem, an
// unknown id, an object not on this design version's list, or one that is not a CDS_Component.
BOOL CVellich_DesignLayoutView::RepaintChangedComponent(DWORD id)
{
    CVellich_DesignDoc* document = GetDocument();
    CDS_DesignVersion* designVersion = document != nullptr ? document->GetCurrentDesignVersion() : nullptr;
    // Inside an entered subsystem the sheet draws the subsystem's own layout, which is not kept here.
    if (designVersion == nullptr || designVersion->GetEnteredSubsystem() != nullptr)
        return FALSE;
    IExtObject* object = document->GetSystemManager()->GetObjectFromID(id);
    if (object == nullptr || designVersion->Find(object) == nullptr)
        return FALSE;
    auto* component = dynamic_cast<CDS_Component*>(object->GetObject());
    if (component == nullptr)
        return FALSE;
    // The area is the union of where the component is drawn now and where it was last drawn, so a
    // moved component also clears its old place.
    CRect area = component->GetDrawnRect();
    const CRect lastDrawn = component->GetLastDrawnRect();
    if (!lastDrawn.IsRectEmpty())
        area.UnionRect(&area, &lastDrawn);
    CRect device = LogicalToDevice(area);
    // Zoomed, the edges round either way.
    device.InflateRect(1, 1);
    InvalidateRect(&device);
    UpdateOverviewArea(area);
    return TRUE;
}

void CVellich_DesignLayoutView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    // The overview bar follows the activated view; deactivation leaves it alone.
    SECPanView::OnActivateView(bActivate, pActivateView, pDeactiveView);
    if (!bActivate || pActivateView == nullptr)
        return;
    if (CMainFrame* frame = MainFrame()) {
        if (auto* panView = dynamic_cast<SECPanView*>(pActivateView))
            frame->GetOverviewBar()->SetPanView(panView);
    }
}

void CVellich_DesignLayoutView::ShowOverviewWnd(CRect rect)
{
    // An existing overview window is only moved to the rectangle and refreshed.
    if (SECPanWnd* overview = GetOverviewWnd()) {
        overview->MoveWindow(&rect);
        overview->UpdateOverview();
        return;
    }
    // The window adds itself to this view's overview windows and goes with its window.
    auto* overview = new CUI_PanWnd(this);
    if (!overview->Create(rect.left, rect.top, rect.right, rect.bottom)) {
        delete overview;
        return;
    }
    // The overview bar shows it when it takes it in.
    overview->ShowWindow(SW_HIDE);
}

// ---- Drag and drop

DROPEFFECT CVellich_DesignLayoutView::OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    // Marks a fresh drag so that the first OnDragOver draws its feedback without erasing an
    // earlier rectangle.
    m_bDragEnter = TRUE;
    return SECPanView::OnDragEnter(pDataObject, dwKeyState, point);
}

DROPEFFECT CVellich_DesignLayoutView::OnDragOver(COleDataObject* pDataObject, DWORD, CPoint point)
{
    if (pDataObject == nullptr)
        return DROPEFFECT_NONE;
    // Lists of library components are not dropped on a layout.
    if (pDataObject->IsDataAvailable(static_cast<CLIPFORMAT>(g_nComponentListFormat)))
        return DROPEFFECT_NONE;
    // Only a single component's data is accepted, and only while m_bDragInView is set; every
    // refusal draws no feedback.
    if (!pDataObject->IsDataAvailable(static_cast<CLIPFORMAT>(g_nComponentFormat)) || !m_bDragInView)
        return DROPEFFECT_NONE;
    CRect rect;
    if (!DropRectAt(*this, point, rect))
        return DROPEFFECT_NONE;
    if (GetSafeHwnd() != nullptr) {
        CClientDC dc(this);
        // DrawDragRect erases m_rcLastDrag and draws the new rectangle in one step; the first call
        // after entering has nothing to erase.
        dc.DrawDragRect(&rect, kDragRectEdge, m_bDragEnter ? nullptr : &m_rcLastDrag, kDragRectEdge);
    }
    m_rcLastDrag = rect;
    m_bDragEnter = FALSE;
    return DROPEFFECT_MOVE;
}

// Repainting the view removes the last feedback rectangle.
void CVellich_DesignLayoutView::OnDragLeave()
{
    Invalidate();
}

BOOL CVellich_DesignLayoutView::OnDrop(COleDataObject* pDataObject, DROPEFFECT, CPoint point)
{
    if (pDataObject == nullptr || !pDataObject->IsDataAvailable(static_cast<CLIPFORMAT>(g_nComponentFormat)))
        return FALSE;
    CRect rect;
    if (!DropRectAt(*this, point, rect))
        return FALSE;
    // The feedback goes before the select tool moves the objects to the tracker.
    if (!m_bDragEnter && GetSafeHwnd() != nullptr) {
        CClientDC dc(this);
        dc.DrawDragRect(&m_rcLastDrag, kDragRectEdge, nullptr, kDragRectEdge);
    }
    // Setting the flag again makes the next drag start with no old rectangle to erase; the tracker
    // then takes the drop rectangle in pixels.
    m_bDragEnter = TRUE;
    m_Tracker.m_rect = rect;
    return TRUE;
}

// ---- Auto-scroll

LRESULT CVellich_DesignLayoutView::OnAutoScroll(WPARAM wParam, LPARAM lParam)
{
    // The posted cursor position is in client pixels and may be negative.
    const int x = SignedParam(wParam);
    const int y = SignedParam(static_cast<WPARAM>(lParam));
    CRect client;
    GetClientRect(&client);
    // One step is a tenth of the client area, converted to sheet units so it scrolls the same
    // share of the window at any zoom; a 500 x 300 client steps by 50 x 30 pixels' worth.
    CSize step(client.Width() / 10, client.Height() / 10);
    {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        OnPrepareDC(&dc);
        dc.DPtoLP(&step);
    }
    CSize offset(0, 0);
    // A cursor left of or above the client area scrolls back, one at or past the right or bottom
    // edge scrolls forward; inside, the offset stays zero and nothing scrolls.
    if (x < 0)
        offset.cx = -step.cx;
    else if (x >= client.Width())
        offset.cx = step.cx;
    if (y < 0)
        offset.cy = -step.cy;
    else if (y >= client.Height())
        offset.cy = step.cy;
    const bool outside = offset.cx != 0 || offset.cy != 0;
    // During a right-button draw gesture the timer is stopped instead of scrolling, and the
    // message still answers 1.
    if (outside && IsPlacementWithRightButton()) {
        if (KillTimer(AutoScrollTimer))
            m_bAutoScrollTimer = FALSE;
        return 1;
    }
    if (outside)
        ScrollToPosition(GetScrollPosition() + offset);
    // Steps that queued up while this one scrolled would overshoot: drop them and hold off a while.
    MSG queued;
    while (::PeekMessage(&queued, GetSafeHwnd(), WM_AUTOSCROLL, WM_AUTOSCROLL, PM_REMOVE))
        m_nScrollHoldQueue = 1;
    // Two timer ticks must pass after each step before the timer posts another.
    m_nScrollHoldMove = 2;
    return outside ? 1 : 0;
}

// FALSE only when the timer already runs; TRUE otherwise, even when SetTimer fails.
BOOL CVellich_DesignLayoutView::StartAutoScroll()
{
    if (m_bAutoScrollTimer)
        return FALSE;
    const bool started = SetTimer(AutoScrollTimer, AutoScrollInterval, AutoScrollTimerProc) != 0;
    // A timer that did not start is tried again on the next move outside.
    m_bAutoScrollTimer = started ? TRUE : FALSE;
    // A started timer waits AutoScrollStartHold ticks before its first step.
    m_nScrollHoldQueue = started ? AutoScrollStartHold : 0;
    m_nScrollHoldMove = 0;
    return TRUE;
}

void CVellich_DesignLayoutView::AutoScrollTimerProc(HWND hwnd, UINT, UINT_PTR, DWORD)
{
    auto* view = dynamic_cast<CVellich_DesignLayoutView*>(CWnd::FromHandle(hwnd));
    if (view == nullptr)
        return;
    // Each tick counts both holds down and posts a step only once both reach zero and the cursor
    // is outside the client area, so a cursor held outside keeps scrolling with the holds as
    // pauses between steps.
    if (view->m_nScrollHoldQueue > 0)
        --view->m_nScrollHoldQueue;
    if (view->m_nScrollHoldMove > 0)
        --view->m_nScrollHoldMove;
    if (view->m_nScrollHoldQueue > 0 || view->m_nScrollHoldMove > 0)
        return;
    CPoint cursor;
    if (!GetCursorPos(&cursor))
        return;
    view->ScreenToClient(&cursor);
    CRect client;
    view->GetClientRect(&client);
    if (client.PtInRect(cursor))
        return;
    view->PostMessage(WM_AUTOSCROLL, static_cast<WPARAM>(static_cast<INT_PTR>(cursor.x)),
                      static_cast<LPARAM>(cursor.y));
}

// ---- Window messages

int CVellich_DesignLayoutView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (SECPanView::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Registering the drop target is what brings OnDragEnter, OnDragOver and OnDrop to this view.
    m_DropTarget.Register(this);
    // The label starts hidden; a label that fails to create does not stop the view's creation.
    if (m_Label.Create(this))
        m_Label.ShowWindow(SW_HIDE);
    return 0;
}

void CVellich_DesignLayoutView::RouteToTool(void (CGM_UserTool::*handler)(CWnd*, UINT, int, int), UINT nFlags,
                                            CPoint point)
{
    // The point goes in window pixels, unconverted: the tools convert with the view's operations.
    if (CGM_UserTool* tool = m_ToolMgr.GetCurrentTool())
        (tool->*handler)(this, nFlags, point.x, point.y);
}

void CVellich_DesignLayoutView::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Each button and move message reaches the current tool first, then the base class.
    RouteToTool(&CGM_UserTool::OnLButtonDown, nFlags, point);
    SECPanView::OnLButtonDown(nFlags, point);
}

void CVellich_DesignLayoutView::OnLButtonUp(UINT nFlags, CPoint point)
{
    // Auto-scroll stops before the tool sees the release; the flag clears only when the timer was
    // really killed.
    if (m_bAutoScrollTimer && KillTimer(AutoScrollTimer))
        m_bAutoScrollTimer = FALSE;
    RouteToTool(&CGM_UserTool::OnLButtonUp, nFlags, point);
    SECPanView::OnLButtonUp(nFlags, point);
}

void CVellich_DesignLayoutView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    RouteToTool(&CGM_UserTool::OnLButtonDblClk, nFlags, point);
    SECPanView::OnLButtonDblClk(nFlags, point);
}

void CVellich_DesignLayoutView::OnRButtonDown(UINT nFlags, CPoint point)
{
    // Records whether the Layout tool was chosen at the moment of the right press, for
    // OnContextMenu to read.
    m_bRButtonLayoutTool = m_bLayoutToolChosen;
    RouteToTool(&CGM_UserTool::OnRButtonDown, nFlags, point);
    SECPanView::OnRButtonDown(nFlags, point);
}

void CVellich_DesignLayoutView::OnRButtonUp(UINT nFlags, CPoint point)
{
    RouteToTool(&CGM_UserTool::OnRButtonUp, nFlags, point);
    SECPanView::OnRButtonUp(nFlags, point);
}

void CVellich_DesignLayoutView::OnRButtonDblClk(UINT nFlags, CPoint point)
{
    RouteToTool(&CGM_UserTool::OnRButtonDblClk, nFlags, point);
    SECPanView::OnRButtonDblClk(nFlags, point);
}

void CVellich_DesignLayoutView::OnMouseMove(UINT nFlags, CPoint point)
{
    RouteToTool(&CGM_UserTool::OnMouseMove, nFlags, point);
    SECPanView::OnMouseMove(nFlags, point);
}

void CVellich_DesignLayoutView::OnContextMenu(CWnd* pWnd, CPoint point)
{
    // A right press while another tool was chosen by command only hands the Layout tool back.
    if (m_bLayoutToolChosen && m_bRButtonLayoutTool) {
        if (CGM_UserTool* tool = m_ToolMgr.GetCurrentTool())
            tool->OnContextMenu(pWnd, this, point.x, point.y);
    }
    SECPanView::OnContextMenu(pWnd, point);
    // Set back to the current tool choice once the menu has been handled.
    m_bRButtonLayoutTool = m_bLayoutToolChosen;
}

BOOL CVellich_DesignLayoutView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // A tool that sets the cursor itself answers TRUE and keeps the base class from setting it.
    if (CGM_UserTool* tool = m_ToolMgr.GetCurrentTool()) {
        if (tool->OnSetCursor(this, pWnd, nHitTest, message))
            return TRUE;
    }
    return SECPanView::OnSetCursor(pWnd, nHitTest, message);
}

void CVellich_DesignLayoutView::OnKeyDown(UINT, UINT, UINT)
{
    // Keys reach the layout only as commands, through the accelerators.
}

// ---- Commands

BOOL CVellich_DesignLayoutView::OnToolCommand(UINT nID)
{
    // The tool table maps command ids to tools; an id not in it returns FALSE, which lets routing
    // pass the command on to other handlers.
    int count = 0;
    const ToolCommand* commands = CDS_UserToolMgr::ToolCommands(count);
    for (int i = 0; i < count; ++i) {
        if (commands[i].id != nID)
            continue;
        m_ToolMgr.SelectTool(commands[i].tool);
        // TRUE only for the Layout tool; OnRButtonDown and OnContextMenu read it.
        m_bLayoutToolChosen = commands[i].tool == ToolLayout ? TRUE : FALSE;
        return TRUE;
    }
    return FALSE;
}

namespace {

void UndoOrRedo(CVellich_DesignLayoutView& view, bool undo)
{
    CVellich_DesignDoc* document = view.GetDocument();
    CDS_DesignVersion* designVersion = document ? document->GetCurrentDesignVersion() : nullptr;
    if (designVersion == nullptr)
        return;
    // The selection is cleared before the history step, since the step may take selected objects
    // off the sheet.
    view.ClearSelection();
    if (undo)
        designVersion->Undo();
    else
        designVersion->Redo();
    // After the step the layout is refreshed through the system manager, every view repaints and
    // the project is marked modified.
    if (CDS_SystemManager* systemManager = document->GetSystemManager())
        systemManager->UpdateLayout(document, 4, 0);
    document->UpdateAllViews(nullptr);
    document->SetModifiedFlag();
    // A redo can remove a subsystem as well as an undo can.
    if (auto* childFrame = dynamic_cast<CChildFrame*>(view.GetParentFrame()))
        childFrame->CloseStaleSubsystemLayouts();
}

} // namespace

void CVellich_DesignLayoutView::OnEditUndo()
{
    UndoOrRedo(*this, true);
}

void CVellich_DesignLayoutView::OnEditRedo()
{
    UndoOrRedo(*this, false);
}

void CVellich_DesignLayoutView::OnUndoActiveSheet()
{
    CVellich_DesignDoc* document = GetDocument();
    CDS_DesignVersion* designVersion = document ? document->GetCurrentDesignVersion() : nullptr;
    if (designVersion == nullptr)
        return;
    designVersion->Undo();
    // The selection only borrows its objects: one that the undo took off the sheet lives on in the
    // record alone, which destroys it once a later edit cuts the undone record off, so it must not
    // stay selected. Everything still on the sheet stays selected.
    bool dropped = false;
    for (POSITION position = m_Selection.GetHeadPosition(); position != nullptr;) {
        // The position is kept before GetNext advances it, so RemoveAt removes the element just
        // tested while the loop carries on from the next.
        const POSITION current = position;
        if (designVersion->Find(m_Selection.GetNext(position)) == nullptr) {
            m_Selection.RemoveAt(current);
            dropped = true;
        }
    }
    // The tracker is reframed only when something left the selection.
    if (dropped)
        m_Tracker.m_rect = LogicalToDevice(GetSelectionBoundingRect());
    document->UpdateAllViews(nullptr);
    document->SetModifiedFlag();
}

// Enabled only while something is selected; it serves Copy, Duplicate and Flip.
void CVellich_DesignLayoutView::OnUpdateNeedsSelection(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_Selection.GetCount() != 0);
}

// The layout view: one layout sheet of the current design version of a project (the main layout, or
// an opened subsystem's inner layout), drawn in layout units (one unit a pixel at 100 %) on a pan
// view that zooms and scrolls. Mouse gestures go to the current tool of the view's own tool set; the
// view keeps the selection and its tracker, repaints on the document's hints, scrolls while a tool
// drags past its edge, and takes dragged objects as a drop target.
#pragma once

#include "app/CDS_UserToolMgr.h"
#include "app/CGD_Animation.h"
#include "app/CGD_Grid.h"
#include "app/CGM_Tracker.h"
#include "app/Commands.h"
#include "app/CUIW_Label.h"
#include "app/ILayoutViewZoom.h"
#include "app/LayoutViewClipboard.h"
#include "app/LayoutViewEditCommands.h"
#include "app/LayoutViewPrinting.h"
#include "model/CDS_ComponentMgr.h"
#include "model/UserInterfaceSinks.h"
#include "platform/qt/OleDragDrop.h"
#include "platform/qt/SECPanView.h"

class CDS_SystemManager;
class CPen;
class CVellich_DesignDoc;
struct IExtObject;
struct ILayoutObject;
struct IUnknown;

// The three formats registered at start-up (RegisterLayoutClipboardFormats): the layout clipboard and
// the two drag formats.
extern UINT g_nCopySelectionFormat;  // "Copy Format: Copy Selection"
extern UINT g_nComponentListFormat;  // "COMPONENT_LIST"
extern UINT g_nComponentFormat;      // "COMPONENT"
void RegisterLayoutClipboardFormats();

class CVellich_DesignLayoutView : public SECPanView, public ILayoutViewSink, public ILayoutViewZoom {
    DECLARE_DYNCREATE(CVellich_DesignLayoutView)
public:
    // The auto-scroll timer and the message of one auto-scroll step (x, y in client pixels).
    static constexpr UINT_PTR AutoScrollTimer = 1;
    static constexpr UINT WM_AUTOSCROLL = WM_USER + 5;
    // The timer's period, and the ticks a drag holds it off after it starts and while it stays inside.
    static constexpr UINT AutoScrollInterval = 50;
    static constexpr int AutoScrollStartHold = 10;

    CVellich_DesignLayoutView();
    ~CVellich_DesignLayoutView() override;

    CVellich_DesignDoc* GetDocument() const;

    CDS_UserToolMgr* GetLayoutTool() { return &m_ToolMgr; }
    CDS_SystemManager* GetSystemManager();

    // Empties the selection (the objects are not released) and gives the tracker the empty
    // selection's rectangle in client pixels.
    void ClearSelection();
    int GetSelectionCount() { return m_Selection.GetCount(); }
    // The selected objects' bounding rectangle, layout units.
    CRect GetSelectionBoundingRect();
    // The bounding rectangle extended by the border ports linked to selected components.
    CRect GetSelectionRect();
    // Everything the selection shows, layout units: GetSelectionRect, what each object draws beyond
    // its rectangle (labels, ports) and the tracker's handles.
    CRect GetSelectionDrawnRect();

    // Conversions with the current zoom and scroll position.
    CRect LogicalToDevice(const CRect& rect);
    CRect DeviceToLogical(const CRect& rect);
    CPoint LogicalToDevicePoint(CPoint point);
    CPoint DeviceToLogicalPoint(CPoint point);

    // Moves every selected object by (dx, dy), the offset adjusted so the target stays 5 units inside
    // the sheet, each object snapped to the grid; the document is modified.
    void MoveSelection(int dx, int dy, const CRect& target);
    // MoveSelection with the tracker rectangle in layout units as the target.
    void OffsetSelection(int dx, int dy);
    // The first selected object takes the rectangle, kept 5 units inside the sheet.
    void SetSelectedObjectRect(const CRect& rect);
    // Appends a new object to the active layout and selects it alone.
    void AddObjectToLayout(IExtObject* pObject);
    // Places m_pPlaceObject centred on the point (layout units); FALSE without one.
    BOOL PlaceComponent(int x, int y);
    void SetDragObject(ILayoutObject* pObject) { m_pDragObject = pObject; }
    // Draws or erases a dashed rectangle (client pixels) in inverting mode.
    void DrawZoomRect(const CRect& rect);
    // Puts the object's 32-bit identifier into a 4-byte block under "COMPONENT" on the source and
    // answers the block (owned by the source).
    HGLOBAL CacheDragData(IExtObject* pObject, COleDataSource* pSource);

    // One zoom step: the zoom view's step of 1.25 about the centre, then the level times (in) or
    // divided by (out) the "ZoomFactor" setting; the tracker keeps its place on the sheet.
    void ZoomIn() override;
    void ZoomOut() override;

    void OnDraw(CDC* pDC) override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    void ShowOverviewWnd(CRect rect) override;
    DROPEFFECT OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    DROPEFFECT OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    void OnDragLeave() override;
    BOOL OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;

    // For a tool dragging past the client edge: starts the auto-scroll timer unless it runs, holding
    // off its first steps (none when it cannot start). FALSE when it ran already.
    BOOL StartAutoScroll();
    // One auto-scroll step (the WM_USER+5 handler): 1 when the point lies outside the client area.
    LRESULT OnAutoScroll(WPARAM wParam, LPARAM lParam);

    // The tool commands (the table of CDS_UserToolMgr::ToolCommands): the tool becomes current; only
    // the Layout tool's command leaves context menus to the tools. FALSE for any other command.
    BOOL OnToolCommand(UINT nID);
    // Undo and Redo of the active sheet: the selection goes, every view repaints, the document is
    // modified and subsystem pages whose subsystem went are closed.
    void OnEditUndo();
    void OnEditRedo();
    // The undo that has no menu entry: the active sheet takes back its last edit and every view
    // repaints, with the document modified, while the selection stays as far as the sheet still
    // lists its objects.
    void OnUndoActiveSheet();
    // The commands of the clipboard, the editing commands and printing, each an object of its own
    // that works on this view.
    LayoutViewClipboard& Clipboard() { return m_Clipboard; }
    LayoutViewEditCommands& EditCommands() { return m_EditCommands; }
    LayoutViewPrinting& Printing() { return m_Printing; }
    // ---- View commands: zoom, pan, overview and subsystem navigation.
    // The rectangle animation's step count and delay; tests set the delay to 0.
    static constexpr int LookInsideSteps = 30;
    int m_nLookInsideDelay = 10;
    // The overview window's place for a desktop rectangle: the right third, as tall as it is wide.
    static CRect OverviewRectFor(const CRect& desktop);
    void LookInsideSelection();
    void CloseSubsystem();
    void OnZoomInCommand();
    void OnZoomOutCommand();
    void OnZoomToWindow();
    void OnZoomOneToOne();
    void OnZoomPercentCommand(UINT nID);
    void OnZoomPercentMenu();
    void OnOverviewWindow();
    void OnUpdateOverviewWindow(CCmdUI* pCmdUI);
    void OnPanMode(UINT nID);
    void OnUpdatePanMode(CCmdUI* pCmdUI);
    void OnLookInside();
    void OnCloseSubsystem();
    // A new, empty subsystem placed at the last clicked point as PlaceComponent places components.
    BOOL CreateSubsystem();
    void OnCreateSubsystem();
    // Printing (the page loop is Printing()'s): the sheet with its grid, objects and border, without
    // the tracker.
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    // One component's settings from and to a file. Loading replaces the component's data in place,
    // keeping its place and the identifiers of it and its children, and cannot be undone.
    // The file-level steps without the dialogs; FALSE (reported) when the file cannot be read whole
    // or written. A failed load leaves the object as it was.
    static BOOL LoadObjectFromFile(IExtObject* object, const CString& path);
    static BOOL SaveObjectToFile(IExtObject* object, const CString& path);
    void LoadComponent();
    void SaveComponentAs();
    // ---- End of view commands.

    // The auto-scroll timer's procedure.
    static void AutoScrollTimerProc(HWND hwnd, UINT message, UINT_PTR idEvent, DWORD time);

    CDS_UserToolMgr m_ToolMgr;
    CGM_Tracker m_Tracker;
    CGD_Grid m_Grid;
    BOOL m_bAutoScrollTimer = FALSE;
    BOOL m_bLayoutToolChosen = TRUE;
    int m_nScrollHoldMove = 0;
    int m_nScrollHoldQueue = 0;
    CPen* m_pShadowPen = nullptr;
    CPen* m_pBorderPen = nullptr;
    CPen* m_pDashPen = nullptr;
    // The selected layout objects in selection order; the list does not own them.
    CDS_ComponentMgr m_Selection;
    // The last clicked layout point, and whether the user has clicked in the layout at all (before
    // the first click m_ptLast names no place the user chose).
    CPoint m_ptLast;
    BOOL m_bClickedInLayout = FALSE;
    COleDropTarget m_DropTarget;
    BYTE m_bFirstUpdate = TRUE;
    CGD_RectAnimation m_Animation;
    BOOL m_bDragInView = FALSE;
    CUIW_Label m_Label;
    ILayoutObject* m_pDragObject = nullptr;
    BOOL m_bDragEnter = TRUE;
    IUnknown* m_pPlaceObject = nullptr;
    BOOL m_bRButtonLayoutTool = TRUE;
    CRect m_rcLastDrag;

private:
    LayoutViewClipboard m_Clipboard{*this};
    LayoutViewEditCommands m_EditCommands{*this};
    LayoutViewPrinting m_Printing{*this};

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnRButtonDblClk(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnContextMenu(CWnd* pWnd, CPoint point) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    // Hands a mouse message to the current tool.
    void RouteToTool(void (CGM_UserTool::*handler)(CWnd*, UINT, int, int), UINT nFlags, CPoint point);

    DECLARE_MESSAGE_MAP()

private:
    BOOL IsPlacementWithRightButton();

    // The message map's handlers of the commands the objects above carry out.
    void OnEditCut() { m_Clipboard.Cut(); }
    void OnEditCopy() { m_Clipboard.Copy(); }
    void OnEditPaste() { m_Clipboard.Paste(); }
    void OnEditDuplicate() { m_Clipboard.DuplicateSelection(); }
    void OnUpdateEditCut(CCmdUI* pCmdUI) { m_Clipboard.UpdateCut(pCmdUI); }
    void OnUpdateEditPaste(CCmdUI* pCmdUI) { LayoutViewClipboard::UpdatePaste(pCmdUI); }
    // Copy, Duplicate and Flip: enabled with a selection.
    void OnUpdateNeedsSelection(CCmdUI* pCmdUI);
    void OnFilePrint(UINT nID) { m_Printing.Print(nID); }
    void OnFilePrintPreview() { m_Printing.Preview(); }
    void DeleteSelection() { m_EditCommands.DeleteSelection(); }
    void FlipSelection() { m_EditCommands.FlipSelection(); }
    void OnUpdateDelete(CCmdUI* pCmdUI) { m_EditCommands.UpdateDelete(pCmdUI); }
    void MoveSelectionBackOne() { m_EditCommands.MoveSelectionBackOne(); }
    void MoveSelectionForwardOne() { m_EditCommands.MoveSelectionForwardOne(); }
    void MoveSelectionToBack() { m_EditCommands.MoveSelectionToBack(); }
    void MoveSelectionToFront() { m_EditCommands.MoveSelectionToFront(); }
    void ShowSelectionProperties() { m_EditCommands.ShowSelectionProperties(); }
    void ShowDesignVersionProperties() { m_EditCommands.ShowDesignVersionProperties(); }
    void ShowPortProperties() { m_EditCommands.ShowPortProperties(); }
    void ChangeLayoutSize() { m_EditCommands.ChangeLayoutSize(); }

    // A changed component of the shown sheet is repainted where it was drawn last and where it
    // draws now, here and in the overview; FALSE, with nothing done, for any other object.
    BOOL RepaintChangedComponent(DWORD id);
};

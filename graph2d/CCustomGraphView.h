// The control's only visible window: it draws the whole graph (title, menu icon, tool hint, floating
// windows, plot, curves and annotations), hands every mouse and key message to the mouse tools,
// shows the context menu and carries its commands. Curves are the costly part, so the view keeps an
// image of the last drawn curves and repaints that copy until something marks the curves for
// redrawing.
#pragma once

#include "graph2d/CGD_Label.h"
#include "graph2d/CGD_PenManager.h"
#include "graph2d/CurveViewLink.h"
#include "graph2d/CGD_DockingWnd.h"
#include "graph2d/CGD_InfoWindow.h"
#include "graph2d/CGD_Legend.h"
#include "graph2d/CGD_StatusBarWnd.h"
#include "graph2d/CIconToolbar.h"

#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CFont.h"
#include "platform/qt/View.h"

class CArchive;
class CMenu;
namespace vell {
struct PrintDestination;
}

namespace graph2d {

class CVELL2dGraphControlCtrl;

class CCustomGraphView : public CView, public CurveViewLink {
public:
    // Resources of the view in the control's module.
    static constexpr UINT IDI_MENU_ICON = 261;
    static constexpr UINT IDR_GRAPH_MENU = 208;
    static constexpr UINT IDB_REDRAW_PATTERN = 307;
    // A picture of the menu icon for the icon; the icon itself is made from it.
    static constexpr UINT IDB_MENU_ICON = 261;

    // Commands of menu 208.
    static constexpr UINT ID_TOOL_SELECT = 32777;
    static constexpr UINT ID_TOOL_ZOOM = 32781;
    static constexpr UINT ID_TOOL_PAN = 32806;
    static constexpr UINT ID_TOOL_GRID = 32780;
    static constexpr UINT ID_TOOL_TRACER = 32778;
    static constexpr UINT ID_TOOL_DIFFERENCE_TRACER = 32799;
    static constexpr UINT ID_TOOL_MARKER = 32779;
    static constexpr UINT ID_TOOL_REGION = 32782;
    static constexpr UINT ID_TOOL_LABEL = 32783;
    static constexpr UINT ID_TOOL_LEGEND = 32803;
    static constexpr UINT ID_TOOL_INFOWINDOW = 32804;
    static constexpr UINT ID_TOOL_RESET_LAYOUT = 32807;
    static constexpr UINT ID_GRAPH_PRINT = 32784;
    static constexpr UINT ID_GRAPH_PRINT_BMP = 32800;
    static constexpr UINT ID_GRAPH_PRINT_EMF = 32801;
    static constexpr UINT ID_GRAPH_COPY_IMAGE = 32802;
    static constexpr UINT ID_TOOL_SETUP = 32785;
    static constexpr UINT ID_SET_ACTIVE_DISPLAY = 32795;
    static constexpr UINT ID_GRAPH_PROPERTIES = 32775;
    static constexpr UINT ID_EXPORT_DATA = 32776;
    static constexpr UINT ID_IMPORT_CURVE = 32796;
    static constexpr UINT ID_GRAPH_HELP = 32808;
    static constexpr UINT ID_GRAPH_NOTHING = 32798;

    // The menu icon's corner and the column of tool cells along the left edge.
    static constexpr int kMenuIconSize = 16;
    static constexpr int kToolCellWidth = 40;
    static constexpr int kToolCellHeight = 32;

    static constexpr COLORREF kBackgroundColour = 0xFFFFFF;
    static constexpr COLORREF kPlotColour = 0xFAFAFA;

    CCustomGraphView();
    ~CCustomGraphView() override;

    // Stores the owner, unchecked.
    void SetControl(CVELL2dGraphControlCtrl* control) { m_pControl = control; }
    CVELL2dGraphControlCtrl* GetControl() const { return m_pControl; }
    // Called by the control right after it created the window.
    void Initialize();
    BOOL IsInitialized() const { return m_bInitialized; }
    void SetID(LONG nID) { m_nID = nID; }
    LONG GetID() const { return m_nID; }
    void SetTitle(const CString& title) { m_strTitle = title; }
    CString GetTitle() const { return m_strTitle; }
    COLORREF SwapTitleColour(COLORREF colour);
    CGD_Label* GetTitleLabel() { return &m_title; }

    // CurveViewLink
    void SetRedrawFlag(BOOL redraw) override { m_bRedraw = redraw; }
    BOOL GetMappedPenMode() const override { return m_bMappedPens; }
    void ShowProgress(const CString& text, int percent) override;
    void InvalidateView() override;

    BOOL GetRedrawFlag() const { return m_bRedraw; }
    void SetPanningFlag(BOOL panning) { m_bPanning = panning; }
    BOOL GetPanningFlag() const { return m_bPanning; }
    CGD_Legend* GetLegend() { return &m_legend; }
    CGD_InfoWindow* GetInfoWindow() { return &m_infoWindow; }
    CGD_StatusBarWnd* GetStatusBar() { return &m_statusBar; }
    CGD_DCBasedToolTip* GetToolTip() { return &m_toolTip; }
    CIconToolbar* GetIconToolbar() { return &m_iconToolbar; }
    void ShowInfoWindow(BOOL show) { m_infoWindow.SetVisible(show); }
    BOOL IsInfoWindowVisible() const { return m_infoWindow.IsVisible(); }
    void ShowToolTip(const CString& text, int x, int y);
    void HideToolTip();
    // Data coordinates on the active display of the last mouse position.
    double GetCursorX() const { return m_dCursorX; }
    double GetCursorY() const { return m_dCursorY; }

    // Stores or loads the title text, the only thing the view saves.
    void Serialize(CArchive& ar) override;

    // The whole graph into dc: for the screen, or for a printout of 2000 x 1500 logical units.
    void DrawGraph(CDC* dc, BOOL printing);
    void OnDraw(CDC* pDC) override;

    // The graph leaving the screen (GraphViewExport.cpp). An empty file name asks for one with a
    // file dialog; Cancel answers FALSE. Print answers FALSE when the print job cannot start (after
    // telling the user) and TRUE otherwise, a cancelled print dialog included.
    BOOL Print();
    void CopyImageToClipboard();
    BOOL PrintToFileBMP(const CString& fileName);
    BOOL PrintToFileEMF(const CString& fileName);
    // A new bitmap of the client size with the graph; the caller owns it.
    HBITMAP RenderBitmap();
    // Opens the control's help page through the desktop; FALSE when the desktop refused it.
    BOOL OpenHelp();
    // The Properties sheet filled from the graph; OK applies it (GraphViewProperties.cpp) and
    // answers TRUE.
    BOOL ShowPropertiesSheet();
    // Asks for a text file of x/y pairs and adds it as a new curve; a refused file gets "Invalid File"
    // over a line that names the file and the cause.
    void ImportCurve();

    // Menu 208 with the active tool's item marked; the caller owns it.
    BOOL LoadContextMenu(CMenu& menu) const;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnContextMenu(CWnd* pWnd, CPoint pos) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CRect PlotRect() const;
    CPoint ClampedToPlot(CPoint point) const;
    BOOL IsPreview() const;
    void ShowContextMenu();
    void InvalidateToolColumn();
    // Steps of DrawGraph.
    void DrawTitleAndLayOut(CDC* dc, CRect& area);
    void DrawMenuIconAndHint(CDC* dc, CRect& area);
    void PlaceFloatingWindows(CRect& area);
    // Where a resize puts the info window and the legend.
    static void MoveFloatingHome(CGD_DockingWnd& window);
    void DrawCurves(CDC* dc, BOOL printing);
    BOOL CanCopyCurveImage(const CRect& plot) const;
    // Whether the next screen drawing renders the curves instead of copying the kept image.
    bool WillRedrawCurves(const CRect& plot) const;
    void CopyCurveImageTo(CDC* dc, const CRect& plot);
    void KeepCurveImage(CDC* dc, const CRect& plot);
    // The graph as drawn on the screen, in a new bitmap of the client size.
    BOOL RenderInto(CBitmap& bitmap);
    BOOL PrintOn(const vell::PrintDestination& destination);
    // The commands of menu 208 that leave the screen or open dialogs; FALSE for another command.
    BOOL RunGraphCommand(UINT id);

    CVELL2dGraphControlCtrl* m_pControl = nullptr;
    LONG m_nID = 0;
    CBitmap m_patternBitmap;
    CBrush m_patternBrush;
    CBitmap m_curveImage;
    // The plot rectangle the curve image was drawn for; empty when there is no image to copy.
    CRect m_curveImageRect;
    CGD_DCBasedToolTip m_toolTip;
    CGD_StatusBarWnd m_statusBar;
    CGD_MessageWnd m_messageWnd;
    BOOL m_bMouseInPlot = FALSE;
    BOOL m_bRedraw = TRUE;
    double m_dCursorY = 0.0;
    double m_dCursorX = 0.0;
    BOOL m_bMappedPens = FALSE;
    CGD_Legend m_legend;
    CGD_InfoWindow m_infoWindow;
    CGD_Label m_title;
    HICON m_hMenuIcon = nullptr;
    CFont m_smallFont;
    int m_nLastMouseX = 0;
    int m_nLastMouseY = 0;
    COLORREF m_clrTitle = 0;
    BOOL m_bPanning = FALSE;
    CString m_strTitle = "Main Title";
    BOOL m_bPressInPlot = FALSE;
    CIconToolbar m_iconToolbar;

    BOOL m_bInitialized = FALSE;
    // Keeps the process-wide pens while the view lives.
    std::unique_ptr<CGD_PenManager::ViewReference> m_pens;
};

} // namespace graph2d

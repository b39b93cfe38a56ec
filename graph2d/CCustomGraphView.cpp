/*
 * Paints a graph owned by the control and routes the user's mouse, key and menu input to its
 * tools. OnDraw renders DrawGraph into a memory bitmap and copies it to the window in one step.
 * DrawGraph lays out the title, the hint band and the docked info window and legend by shrinking
 * one rectangle and handing it to the plot's SetOuterRect, then draws the plot, curves, labels and
 * markers in that order. Curves are drawn again only when m_bRedraw is set or the plot rectangle
 * has moved; otherwise the pixels kept in m_curveImage are copied back. Mouse messages go first to
 * the window tool, which can take them; the rest go to the active tool when the press began inside
 * the plot, and to the window tool otherwise.
 */
#include "graph2d/CCustomGraphView.h"

#include "graph2d/CDS_CurveMgr.h"
#include "graph2d/CDS_LabelMgr.h"
#include "graph2d/CDS_MarkerMgr.h"
#include "graph2d/CDS_PolygonMgr.h"
#include "graph2d/CDS_RegionMgr.h"
#include "graph2d/CDS_UserToolMgr.h"
#include "graph2d/CGD_2DGraph.h"
#include "graph2d/CVELL2dGraphControlApp.h"
#include "graph2d/CVELL2dGraphControlCtrl.h"
#include "graph2d/ControlResourceScope.h"

#include "platform/base/CArchive.h"
#include "platform/base/ResourceModule.h"
#include "platform/gdi/BitmapResource.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/Menu.h"
#include "platform/qt/PaintDC.h"

#include <algorithm>
#include <cstring>

namespace graph2d {

namespace {

// Negative LOGFONT heights ask for the character height. DrawTitleAndLayOut subtracts lfHeight, so
// a -16 title font moves the area's top down by 5 + 16 = 21 pixels.
constexpr int kSmallFontHeight = -11;
constexpr int kTitleFontHeight = -16;
constexpr int kTitleTop = 2;
constexpr int kTitleGap = 5;
// The hint's rectangle starts at these offsets from the area's top left; kHintHeight is the band
// for one line, and each further wrapped line adds one text line height.
constexpr int kHintX = 25;
constexpr int kHintY = 2;
constexpr int kHintHeight = 15;
// Docked info window and legend take a column this wide from the right of the area, starting
// kColumnTop below its top.
constexpr int kColumnWidth = 230;
constexpr int kColumnTop = 30;
// Top-left position in client pixels to which OnSize moves the floating info window and legend.
constexpr int kFloatingHome = 50;
// The status bar's left edge sits this far left of the area's horizontal centre.
constexpr int kStatusBarHalfWidth = 100;
// Logical size used for printing when the view has no client area to copy its proportions from.
constexpr int kPrintWidth = 2000;
constexpr int kPrintHeight = 1500;

// The faint grid of dots the plot shows while its curves are drawn again.
vell::PixelBuffer DrawRedrawPattern()
{
    // Tiled by the pattern brush, the two dots give a staggered grid: one dot every 8 pixels along
    // each row of dots, with alternate rows of dots shifted by 4.
    constexpr int size = 8;
    vell::PixelBuffer pixels(size, size, vell::ColorToPixel(CCustomGraphView::kPlotColour));
    const vell::Pixel dot = vell::ColorToPixel(RGB(214, 220, 232));
    pixels.At(0, 0) = dot;
    pixels.At(4, 4) = dot;
    return pixels;
}

// The menu icon: a white card with three lines and a small triangle pointing down.
vell::PixelBuffer DrawMenuIcon()
{
    // The drawing reaches x = 14 and y = 10, so it fits only an icon at least 15 pixels on a side.
    constexpr int size = CCustomGraphView::kMenuIconSize;
    vell::PixelBuffer pixels(size, size, vell::ColorToPixel(RGB(255, 255, 255)));
    const vell::Pixel frame = vell::ColorToPixel(RGB(96, 96, 112));
    const vell::Pixel ink = vell::ColorToPixel(RGB(32, 64, 160));
    for (int i = 0; i < size; ++i) {
        pixels.At(i, 0) = frame;
        pixels.At(i, size - 1) = frame;
        pixels.At(0, i) = frame;
        pixels.At(size - 1, i) = frame;
    }
    // Three horizontal strokes, 6 pixels long (x 3 to 8), at rows 4, 7 and 10.
    for (const int y : {4, 7, 10})
        for (int x = 3; x < 9; ++x)
            pixels.At(x, y) = ink;
    // Each row of the triangle is one pixel narrower at both ends: 5 pixels (x 10 to 14), then 3,
    // then 1 at x 12, giving the downward point.
    for (int row = 0; row < 3; ++row)
        for (int x = 10 + row; x < 15 - row; ++x)
            pixels.At(x, 7 + row) = ink;
    return pixels;
}

// Registers the context menu and the two bitmaps in a resource module under the view's ids, so
// that LoadMenu, Find and LoadBitmapResource can look them up by id like any other resource. The
// bitmaps are given as drawing functions, not stored images.
struct ViewResources {
    explicit ViewResources(const vell::ResourceModule& module)
        : menu(module, CCustomGraphView::IDR_GRAPH_MENU,
               {vell::MenuPopup("Graph", {
                                             vell::MenuCommand("Select", CCustomGraphView::ID_TOOL_SELECT),
                                             vell::MenuCommand("Zoom", CCustomGraphView::ID_TOOL_ZOOM),
                                             vell::MenuCommand("Pan", CCustomGraphView::ID_TOOL_PAN),
                                             vell::MenuCommand("Grid", CCustomGraphView::ID_TOOL_GRID),
                                             vell::MenuCommand("Tracer", CCustomGraphView::ID_TOOL_TRACER),
                                             vell::MenuCommand("Difference Tracer",
                                                               CCustomGraphView::ID_TOOL_DIFFERENCE_TRACER),
                                             vell::MenuCommand("Marker", CCustomGraphView::ID_TOOL_MARKER),
                                             vell::MenuCommand("Region", CCustomGraphView::ID_TOOL_REGION),
                                             vell::MenuCommand("Label", CCustomGraphView::ID_TOOL_LABEL),
                                             vell::MenuSeparator(),
                                             vell::MenuCommand("Legend", CCustomGraphView::ID_TOOL_LEGEND),
                                             vell::MenuCommand("InfoWindow", CCustomGraphView::ID_TOOL_INFOWINDOW),
                                             vell::MenuCommand("Reset Layout", CCustomGraphView::ID_TOOL_RESET_LAYOUT),
                                             vell::MenuSeparator(),
                                             vell::MenuCommand("Print...", CCustomGraphView::ID_GRAPH_PRINT),
                                             vell::MenuCommand("Print to BMP File...", CCustomGraphView::ID_GRAPH_PRINT_BMP),
                                             vell::MenuCommand("Print to EMF File...", CCustomGraphView::ID_GRAPH_PRINT_EMF),
                                             vell::MenuSeparator(),
                                             vell::MenuCommand("Copy Image To Clipboard", CCustomGraphView::ID_GRAPH_COPY_IMAGE),
                                             vell::MenuSeparator(),
                                             vell::MenuCommand("Tool setup...", CCustomGraphView::ID_TOOL_SETUP),
                                             vell::MenuCommand("Set Active Display...", CCustomGraphView::ID_SET_ACTIVE_DISPLAY),
                                             vell::MenuSeparator(),
                                             vell::MenuCommand("Properties...", CCustomGraphView::ID_GRAPH_PROPERTIES),
                                             vell::MenuCommand("Export Data...", CCustomGraphView::ID_EXPORT_DATA),
                                             vell::MenuCommand("Import Curve...", CCustomGraphView::ID_IMPORT_CURVE),
                                             vell::MenuSeparator(),
                                             vell::MenuCommand("Help...", CCustomGraphView::ID_GRAPH_HELP),
                                         })}),
          pattern(module, CCustomGraphView::IDB_REDRAW_PATTERN, &DrawRedrawPattern),
          menuIcon(module, CCustomGraphView::IDB_MENU_ICON, &DrawMenuIcon)
    {
    }

    vell::MenuResource menu;
    vell::BitmapResource pattern;
    vell::BitmapResource menuIcon;
};

const vell::ResourceModule& ControlResources()
{
    return CVELL2dGraphControlApp::Instance().Resources();
}

// The view's resources live in the control's module beside its dialogs; made on first use, since the
// module is itself made on first use.
void EnsureViewResources()
{
    // A function-local static is built on the first call only, and C++ makes that first
    // construction happen once even if two threads arrive together; later calls do nothing.
    static const ViewResources resources(ControlResources());
}

// Looks resources up in the control's module first, whatever module the caller came from.
class ViewResourceScope {
public:
    // Every resource lookup in this file holds one of these for its duration, so the view's
    // resources exist and the control's module is searched first.
    ViewResourceScope() { EnsureViewResources(); }

private:
    // As a member, it is constructed before the constructor body runs EnsureViewResources.
    ControlResourceScope m_scope;
};

// Returns nullptr when the bitmap cannot be found; a returned icon belongs to the caller, and the
// destructor destroys the one the constructor keeps.
HICON MakeMenuIcon()
{
    const ViewResourceScope scope;
    const vell::BitmapResource* picture = vell::BitmapResource::Find(CCustomGraphView::IDB_MENU_ICON);
    if (!picture)
        return nullptr;
    vell::PixelBuffer colour = picture->Pixels();
    // An all-black mask: every pixel of the picture shows.
    vell::PixelBuffer mask(colour.Width(), colour.Height(), vell::ColorToPixel(RGB(0, 0, 0)));
    // An icon (not a cursor) with its hotspot at 0,0, a 1-bit mask and a 32-bit colour bitmap. The
    // mask is moved out before the colour, whose size it already took.
    ICONINFO info{TRUE, 0, 0, CreateBitmapFromPixels(std::move(mask), 1), CreateBitmapFromPixels(std::move(colour), 32)};
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies the bitmaps into the icon, so both are deleted here whether or not
    // the icon was made.
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    return icon;
}

LOGFONT ArialFont(LONG height, LONG weight)
{
    // Zero-initialised, so every field not set below keeps its default; "Arial" fits easily into
    // lfFaceName.
    LOGFONT font{};
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfCharSet = DEFAULT_CHARSET;
    std::strcpy(font.lfFaceName, "Arial");
    return font;
}

// The tool each tool command of menu 208 selects, and whether the tool column is repainted after.
struct ToolCommand {
    // Command id as it arrives in OnCommand's LOWORD(wParam).
    UINT id;
    // Tool index passed to the tool manager's SelectTool.
    int tool;
    // TRUE where the tool column must be repainted after selection.
    bool invalidatesColumn;
};

// OnCommand searches this linearly; each id appears once, so the first match is the only one.
constexpr ToolCommand kToolCommands[] = {
    {CCustomGraphView::ID_TOOL_SELECT, 0, false},
    {CCustomGraphView::ID_TOOL_ZOOM, 1, false},
    {CCustomGraphView::ID_TOOL_PAN, 2, true},
    {CCustomGraphView::ID_TOOL_GRID, 3, false},
    {CCustomGraphView::ID_TOOL_TRACER, 4, false},
    {CCustomGraphView::ID_TOOL_DIFFERENCE_TRACER, 5, false},
    {CCustomGraphView::ID_TOOL_MARKER, 6, false},
    {CCustomGraphView::ID_TOOL_REGION, 7, false},
    {CCustomGraphView::ID_TOOL_LABEL, 8, false},
    {CCustomGraphView::ID_TOOL_LEGEND, 9, true},
    {CCustomGraphView::ID_TOOL_INFOWINDOW, 10, true},
    {CCustomGraphView::ID_TOOL_RESET_LAYOUT, 11, true},
};

// Commands whose dialogs, printing and export come with the parts that build them: they do nothing
// here yet.
constexpr UINT kWaitingCommands[] = {
    CCustomGraphView::ID_GRAPH_PRINT,      CCustomGraphView::ID_GRAPH_PRINT_BMP,     CCustomGraphView::ID_GRAPH_PRINT_EMF,
    CCustomGraphView::ID_GRAPH_COPY_IMAGE, CCustomGraphView::ID_SET_ACTIVE_DISPLAY, CCustomGraphView::ID_GRAPH_PROPERTIES,
    CCustomGraphView::ID_EXPORT_DATA,      CCustomGraphView::ID_IMPORT_CURVE,        CCustomGraphView::ID_GRAPH_HELP,
    CCustomGraphView::ID_GRAPH_NOTHING,
};

} // namespace

// The pattern bitmap is loaded and attached first, because the brush is made from it; all three
// lookups run inside the resource scope.
CCustomGraphView::CCustomGraphView()
{
    const ViewResourceScope scope;
    m_patternBitmap.Attach(vell::LoadBitmapResource(IDB_REDRAW_PATTERN));
    m_patternBrush.CreatePatternBrush(&m_patternBitmap);
    m_hMenuIcon = MakeMenuIcon();
}

CCustomGraphView::~CCustomGraphView()
{
    // The icon may be null when MakeMenuIcon found no bitmap.
    if (m_hMenuIcon)
        DestroyIcon(m_hMenuIcon);
}

// Gives each child window the control and builds the fonts; until this runs m_bInitialized stays
// unset.
void CCustomGraphView::Initialize()
{
    m_iconToolbar.SetControl(m_pControl);
    m_legend.SetControl(m_pControl);
    m_infoWindow.SetControl(m_pControl);
    m_statusBar.SetControl(m_pControl);
    m_toolTip.SetControl(m_pControl);
    const LOGFONT small = ArialFont(kSmallFontHeight, FW_NORMAL);
    // Deleting first lets Initialize run more than once and replace the old font rather than fail
    // on one already made.
    m_smallFont.DeleteObject();
    m_smallFont.CreateFontIndirect(&small);
    if (m_pControl) {
        const LOGFONT scale = ArialFont(kSmallFontHeight, FW_BOLD);
        // The scale font needs the plot, so it is set only when there is a control.
        m_pControl->GetPlot()->SetScaleFont(&scale, 0);
    }
    const LOGFONT title = ArialFont(kTitleFontHeight, FW_BOLD);
    m_title.SetFont(&title);
    m_bInitialized = TRUE;
}

COLORREF CCustomGraphView::SwapTitleColour(COLORREF colour)
{
    // Returns the previous colour so a caller can put it back later.
    return std::exchange(m_clrTitle, colour);
}

// Stores the text and progress even without a window; with one, the bar is drawn at once on a
// client DC instead of waiting for the next paint, so progress shows during long work.
void CCustomGraphView::ShowProgress(const CString& text, int percent)
{
    m_statusBar.SetText(text);
    m_statusBar.SetProgress(percent);
    if (!GetSafeHwnd())
        return;
    CClientDC dc(this);
    m_statusBar.Draw(&dc);
}

void CCustomGraphView::InvalidateView()
{
    // No erase: OnDraw repaints the whole client from its buffer.
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CCustomGraphView::ShowToolTip(const CString& text, int x, int y)
{
    // Hiding first invalidates the old tip's rectangle, so a tip moving elsewhere leaves nothing
    // behind.
    if (m_toolTip.IsVisible())
        HideToolTip();
    m_toolTip.SetText(text);
    m_toolTip.SetPosition(x, y);
    if (GetSafeHwnd()) {
        CClientDC dc(this);
        m_toolTip.Draw(&dc);
    }
    // The tip is marked visible even without a window, so a later HideToolTip still clears it.
    m_toolTip.SetVisible(TRUE);
}

void CCustomGraphView::HideToolTip()
{
    if (GetSafeHwnd()) {
        // The rectangle is taken before the position is reset below, so it is the one the tip
        // actually covered.
        const CRect rect = m_toolTip.GetWindowRect();
        InvalidateRect(&rect, TRUE);
    }
    m_toolTip.SetPosition(0, 0);
    m_toolTip.SetVisible(FALSE);
}

void CCustomGraphView::Serialize(CArchive& ar)
{
    // Only the title is stored; loading reads it back in the same place.
    if (ar.IsStoring())
        ar << m_strTitle;
    else
        ar >> m_strTitle;
}

// ---- drawing --------------------------------------------------------------------------------------

void CCustomGraphView::OnDraw(CDC* pDC)
{
    // Ranges are repaired before anything asks the plot for pixels.
    if (m_pControl && !m_pControl->GetPlot()->AreRangesValid())
        m_pControl->GetPlot()->ResetRanges();
    CRect client;
    GetClientRect(&client);
    // An empty client would mean a zero-sized buffer bitmap, so nothing is drawn.
    if (client.IsRectEmpty())
        return;
    CDC memory;
    memory.CreateCompatibleDC(pDC);
    CBitmap buffer;
    buffer.CreateCompatibleBitmap(pDC, client.Width(), client.Height());
    // Double buffering: the graph is drawn into the memory bitmap and copied in one BitBlt, so the
    // window never shows a half-drawn graph.
    CBitmap* previous = memory.SelectObject(&buffer);
    DrawGraph(&memory, FALSE);
    // The painting covers the tracers' figures: their next move draws without erasing.
    if (m_pControl)
        m_pControl->GetToolMgr()->ForgetTracerFigures();
    pDC->BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    // The old bitmap is selected back before the buffer goes out of scope, so the buffer is not
    // deleted while selected.
    memory.SelectObject(previous);
}

// The order matters: layout first, because the title, hint and docked windows change the plot
// rectangle everything else uses; labels and markers after the curves so they lie on top; legend
// and info window last, above the plot.
void CCustomGraphView::DrawGraph(CDC* dc, BOOL printing)
{
    CRect area;
    if (printing) {
        // The page takes the graph in the view's own units where it has a size, so that texts,
        // margins and docked windows keep their size next to the plot as on screen.
        GetClientRect(&area);
        if (area.IsRectEmpty())
            area = CRect(0, 0, kPrintWidth, kPrintHeight);
        // MM_ISOTROPIC keeps one unit equal on both axes. The window extent is the client size,
        // and the negative height turns the y direction around against a positive viewport extent.
        dc->SetMapMode(MM_ISOTROPIC);
        dc->SetWindowExt(area.Width(), -area.Height());
        // Tells the drawing code whether the DC maps logical units, which is the case only when
        // printing.
        m_bMappedPens = TRUE;
    } else {
        dc->SetMapMode(MM_TEXT);
        GetClientRect(&area);
        m_bMappedPens = FALSE;
    }
    if (!m_pControl) {
        // Without a control there is nothing to draw but the background.
        dc->FillSolidRect(&area, kBackgroundColour);
        return;
    }
    CDS_CurveMgr* curves = m_pControl->GetCurveMgr();
    // Colour indexes are assigned before the plot, curves or legend draw, so all of them agree on
    // each curve's colour.
    curves->AssignColourIndexes();
    dc->FillSolidRect(&area, kBackgroundColour);

    DrawTitleAndLayOut(dc, area);
    if (!printing)
        DrawMenuIconAndHint(dc, area);
    PlaceFloatingWindows(area);

    CGD_2DGraph& plot = *m_pControl->GetPlot();
    const CRect plotRect = plot.GetPlotRect();
    // The full plot is drawn here only when printing or when the kept curve image will be copied
    // in; otherwise DrawCurves covers the plot anyway.
    if (printing || !WillRedrawCurves(plotRect)) {
        dc->FillSolidRect(&plotRect, kPlotColour);
        dc->DrawFocusRect(&plotRect);
        plot.Draw(dc);
    } else {
        // Curves drawn anew on screen cover the plot with their background and draw its scales
        // again: only what lies around the plot is drawn now, and is drawn over once more.
        const int saved = dc->SaveDC();
        // Drawing the plot with its rectangle clipped out paints only the scales and margins
        // around it.
        dc->ExcludeClipRect(&plotRect);
        plot.Draw(dc);
        dc->RestoreDC(saved);
    }

    DrawCurves(dc, printing);

    // Labels and markers are clipped to the plot rectangle; RestoreDC puts the previous clipping
    // back.
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(&plotRect);
    m_pControl->GetLabelMgr()->DrawAll(dc);
    m_pControl->GetMarkerMgr()->DrawAll(dc);
    dc->RestoreDC(saved);

    if (m_legend.IsVisible())
        m_legend.Draw(dc);
    if (m_infoWindow.IsVisible())
        m_infoWindow.Draw(dc);
    // The redrawn event fires for screen paints only, not for printouts.
    if (!printing)
        m_pControl->FireControlRedrawn();
}

// Shrinks `area` from the top by the title's height when there is a title and hands the result to
// the plot. The title is centred on the area's horizontal middle at kTitleTop, whether or not it
// is empty.
void CCustomGraphView::DrawTitleAndLayOut(CDC* dc, CRect& area)
{
    m_title.SetText(m_strTitle);
    if (!m_strTitle.IsEmpty()) {
        LOGFONT font{};
        m_title.GetFont(&font);
        area.top += kTitleGap - font.lfHeight;
    }
    m_pControl->GetPlot()->SetOuterRect(area);
    m_title.SetPosition((area.left + area.right) / 2, kTitleTop);
    m_title.SetTextColour(m_clrTitle);
    m_title.Draw(dc);
}

void CCustomGraphView::DrawMenuIconAndHint(CDC* dc, CRect& area)
{
    // In preview neither icon nor hint is drawn, and the area is left as it is.
    if (IsPreview())
        return;
    if (m_hMenuIcon)
        dc->DrawIcon(0, 0, m_hMenuIcon);
    // Advanced users get the icon but no hint, and the plot keeps the full area.
    if (m_pControl->IsAdvancedUserMode())
        return;
    CFont* previousFont = dc->SelectObject(&m_smallFont);
    const COLORREF previousColour = dc->SetTextColor(RGB(0, 0, 0));
    const int previousMode = dc->SetBkMode(TRANSPARENT);
    // The hint wraps where the pane is too narrow for it, and its band is as tall as the longest
    // hint of any tool needs at this width: changing tools then never moves the plot.
    const CRect hint(area.left + kHintX, area.top + kHintY, std::max(area.left + kHintX + 1, area.right - kHintY),
                     area.bottom);
    constexpr UINT kHintFormat = DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX;
    TEXTMETRIC metrics{};
    dc->GetTextMetrics(&metrics);
    // At least 1, so the division below never divides by zero.
    const int lineHeight = std::max<int>(metrics.tmHeight, 1);
    int lines = 1;
    CDS_UserToolMgr* tools = m_pControl->GetToolMgr();
    for (int index = 0; index < tools->GetToolCount(); ++index) {
        CRect measured = hint;
        dc->DrawText(tools->GetTool(index)->GetHint(), &measured, kHintFormat | DT_CALCRECT);
        // Rounds the measured height up to whole lines: 40 pixels with 14-pixel lines gives (40 +
        // 13) / 14 = 3.
        lines = std::max(lines, (measured.Height() + lineHeight - 1) / lineHeight);
    }
    CRect shown = hint;
    dc->DrawText(tools->GetActiveTool()->GetHint(), &shown, kHintFormat);
    // The DC's state is restored in the reverse order of the changes.
    dc->SetBkMode(previousMode);
    dc->SetTextColor(previousColour);
    dc->SelectObject(previousFont);
    // For three lines of 14 pixels the plot moves down 15 + 2 * 14 = 43 pixels.
    area.top += kHintHeight + (lines - 1) * lineHeight;
    m_pControl->GetPlot()->SetOuterRect(area);
}

// Centres the status bar and docks the visible info window and legend in a column taken from the
// right of `area`, updating the plot's outer rectangle each time the area narrows.
void CCustomGraphView::PlaceFloatingWindows(CRect& area)
{
    CGD_2DGraph& plot = *m_pControl->GetPlot();
    if (m_statusBar.IsVisible())
        m_statusBar.SetPosition(area.left + (area.right - area.left) / 2 - kStatusBarHalfWidth,
                           area.top + (area.bottom - area.top) / 2);
    const bool infoInColumn = m_infoWindow.IsVisible() && m_infoWindow.IsDocked();
    if (infoInColumn) {
        m_infoWindow.SetPosition(area.right - kColumnWidth, area.top + kColumnTop);
        // The info window's size is updated before its rectangle is read below to place the
        // legend.
        m_infoWindow.UpdateSize();
        area.right -= kColumnWidth;
        plot.SetOuterRect(area);
    }
    if (m_legend.IsVisible() && m_legend.IsDocked()) {
        if (infoInColumn) {
            const CRect info = m_infoWindow.GetWindowRect();
            const int left = area.right;
            // Below a docked info window the legend shares its column, so the area is not narrowed
            // a second time.
            m_legend.SetWindowRect(CRect(left, info.bottom + area.top - 10, left + info.Width(), area.bottom));
        } else {
            m_legend.SetWindowRect(CRect(area.right - kColumnWidth, area.top + kColumnTop, area.right, area.bottom));
            area.right -= kColumnWidth;
        }
        plot.SetOuterRect(area);
    }
}

// Needs a kept bitmap, the same plot rectangle it was taken from, and a non-empty plot.
BOOL CCustomGraphView::CanCopyCurveImage(const CRect& plot) const
{
    // The image shows the curves of one plot rectangle: a new title or a resize moves the plot.
    return m_curveImage.GetSafeHandle() && m_curveImageRect == plot && !plot.IsRectEmpty();
}

bool CCustomGraphView::WillRedrawCurves(const CRect& plot) const
{
    // Curves are drawn again when a redraw was asked for or the kept image cannot be used.
    return m_bRedraw || !CanCopyCurveImage(plot);
}

void CCustomGraphView::CopyCurveImageTo(CDC* dc, const CRect& plot)
{
    // The kept image is selected into a memory DC only for the copy and released after it.
    CDC image;
    image.CreateCompatibleDC(dc);
    CBitmap* previous = image.SelectObject(&m_curveImage);
    dc->BitBlt(plot.left, plot.top, plot.Width(), plot.Height(), &image, 0, 0, SRCCOPY);
    image.SelectObject(previous);
}

void CCustomGraphView::KeepCurveImage(CDC* dc, const CRect& plot)
{
    // Emptied first, so any early return below leaves no kept image that could be reused.
    m_curveImageRect.SetRectEmpty();
    if (plot.IsRectEmpty())
        return;
    BITMAP size{};
    // The bitmap is reused when its size matches the plot; otherwise it is made again at the
    // plot's size.
    if (!m_curveImage.GetSafeHandle() || !m_curveImage.GetBitmap(&size) || size.bmWidth != plot.Width()
        || size.bmHeight != plot.Height()) {
        m_curveImage.DeleteObject();
        if (!m_curveImage.CreateCompatibleBitmap(dc, plot.Width(), plot.Height()))
            return;
    }
    CDC image;
    image.CreateCompatibleDC(dc);
    CBitmap* previous = image.SelectObject(&m_curveImage);
    // Copies the plot area of `dc` just after the curves were drawn on it, so the image holds
    // regions, scales, polygons and curves.
    image.BitBlt(0, 0, plot.Width(), plot.Height(), dc, plot.left, plot.top, SRCCOPY);
    image.SelectObject(previous);
    m_curveImageRect = plot;
}

// Draws the plot's contents in layers: the dotted background (on screen only), regions, the plot
// with its scales, polygons, then the curves clipped to the plot.
void CCustomGraphView::DrawCurves(CDC* dc, BOOL printing)
{
    CGD_2DGraph& plot = *m_pControl->GetPlot();
    const CRect plotRect = plot.GetPlotRect();
    if (!printing && !WillRedrawCurves(plotRect)) {
        CopyCurveImageTo(dc, plotRect);
        return;
    }
    if (!printing) {
        CBrush* previousBrush = dc->SelectObject(&m_patternBrush);
        // Rectangle fills with the selected brush, giving the dotted look that shows while curves
        // are drawn again; the border uses the DC's current pen.
        dc->Rectangle(&plotRect);
        dc->SelectObject(previousBrush);
    }
    m_pControl->GetRegionMgr()->DrawAll(dc);
    plot.Draw(dc);
    m_pControl->GetPolygonMgr()->DrawAll(dc);

    const int saved = dc->SaveDC();
    dc->IntersectClipRect(&plotRect);
    // Curves are drawn in the fast mode while a pan is in progress.
    const BOOL fast = m_bPanning;
    m_pControl->GetCurveMgr()->DrawAll(dc, fast);
    dc->RestoreDC(saved);
    if (printing) {
        // The printout is not the screen: the next screen drawing renders the curves again.
        m_bRedraw = TRUE;
        return;
    }
    // Curves drawn in fast mode while panning are not kept.
    if (fast)
        m_curveImageRect.SetRectEmpty();
    else
        KeepCurveImage(dc, plotRect);
    // Cleared only after a screen drawing, so the next paint can reuse what was kept.
    m_bRedraw = FALSE;
}

// ---- messages ---------------------------------------------------------------------------------------

int CCustomGraphView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // The pen reference is made before the base creation runs, and lives as long as the view.
    m_pens = std::make_unique<CGD_PenManager::ViewReference>();
    // -1 aborts window creation, and the toolbar is then never created.
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_iconToolbar.Create(this);
    return 0;
}

void CCustomGraphView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    // A resize changes the plot rectangle, so the kept curve image is of no use.
    m_bRedraw = TRUE;
    MoveFloatingHome(m_infoWindow);
    MoveFloatingHome(m_legend);
}

void CCustomGraphView::MoveFloatingHome(CGD_DockingWnd& window)
{
    CRect rect = window.GetWindowRect();
    // Shifts the rectangle so its top left lands on the home point while keeping its size.
    rect.OffsetRect(kFloatingHome - rect.left, kFloatingHome - rect.top);
    window.SetPosition(kFloatingHome, kFloatingHome);
    window.SetWindowRect(rect);
}

BOOL CCustomGraphView::OnEraseBkgnd(CDC*)
{
    // No erase: OnDraw covers the whole client area from its buffer, so erasing first would only
    // flicker.
    return FALSE;
}

CRect CCustomGraphView::PlotRect() const
{
    // An empty rectangle without a control, so every PtInRect test on it fails.
    return m_pControl ? m_pControl->GetPlot()->GetPlotRect() : CRect();
}

CPoint CCustomGraphView::ClampedToPlot(CPoint point) const
{
    const CRect plot = PlotRect();
    // std::clamp needs low <= high; the max keeps that for an inverted rectangle. With a plot of
    // (10,20)-(110,220), the point (-5,300) becomes (10,220).
    return CPoint(std::clamp(point.x, plot.left, std::max(plot.left, plot.right)),
                  std::clamp(point.y, plot.top, std::max(plot.top, plot.bottom)));
}

BOOL CCustomGraphView::IsPreview() const
{
    return m_pControl && m_pControl->IsPreviewMode();
}

void CCustomGraphView::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!m_pControl)
        return CView::OnLButtonDown(nFlags, point);
    CDS_UserToolMgr& tools = *m_pControl->GetToolMgr();
    CGM_UserTool& windowTool = *tools.GetTool(CDS_UserToolMgr::kWindowTool);
    // The window tool sees the press first; when it takes it, nothing else happens and the mouse
    // is not captured.
    if (windowTool.OnLButtonDown(this, nFlags, point.x, point.y))
        return;
    // Capture keeps mouse messages coming to the view until the button is released, even outside
    // it.
    SetCapture();
    // A press on the icon square at the top left opens the menu, and the press is still passed to
    // a tool after.
    if (!IsPreview() && CRect(0, 0, kMenuIconSize, kMenuIconSize).PtInRect(point))
        ShowContextMenu();
    // Remembered so the moves and the release reach the same tool as the press, even after the
    // mouse leaves the plot.
    m_bPressInPlot = PlotRect().PtInRect(point);
    if (m_bPressInPlot) {
        const CPoint clamped = ClampedToPlot(point);
        tools.GetActiveTool()->OnLButtonDown(this, nFlags, clamped.x, clamped.y);
    } else {
        windowTool.OnLButtonDown(this, nFlags, point.x, point.y);
    }
    CView::OnLButtonDown(nFlags, point);
}

void CCustomGraphView::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!m_pControl)
        return CView::OnLButtonUp(nFlags, point);
    CDS_UserToolMgr& tools = *m_pControl->GetToolMgr();
    CGM_UserTool& windowTool = *tools.GetTool(CDS_UserToolMgr::kWindowTool);
    if (windowTool.OnLButtonUp(this, nFlags, point.x, point.y))
        return;
    // The capture taken on the press ends here; the release is routed by where the press began.
    ReleaseCapture();
    if (m_bPressInPlot) {
        const CPoint clamped = ClampedToPlot(point);
        tools.GetActiveTool()->OnLButtonUp(this, nFlags, clamped.x, clamped.y);
    } else {
        windowTool.OnLButtonUp(this, nFlags, point.x, point.y);
    }
    CView::OnLButtonUp(nFlags, point);
}

void CCustomGraphView::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_pControl)
        return CView::OnMouseMove(nFlags, point);
    CDS_UserToolMgr& tools = *m_pControl->GetToolMgr();
    CGM_UserTool& windowTool = *tools.GetTool(CDS_UserToolMgr::kWindowTool);
    if (windowTool.OnMouseMove(this, nFlags, point.x, point.y))
        return;
    if (m_bPressInPlot) {
        const CPoint clamped = ClampedToPlot(point);
        tools.GetActiveTool()->OnMouseMove(this, nFlags, clamped.x, clamped.y);
    } else {
        windowTool.OnMouseMove(this, nFlags, point.x, point.y);
    }
    CGD_2DGraph& plot = *m_pControl->GetPlot();
    const int active = plot.GetActiveDisplayIndex();
    // Cursor values are updated only when the active display index is in range, and are kept from
    // the last valid position otherwise.
    if (active >= 0 && active < plot.GetDisplayCount())
        plot.GetActiveDisplay()->PixelToValue(point.x, point.y, &m_dCursorX, &m_dCursorY);
    m_nLastMouseX = point.x;
    m_nLastMouseY = point.y;
    m_bMouseInPlot = PlotRect().PtInRect(point);
    // Readouts are drawn at once on a client DC, only while the mouse is over the plot.
    if (m_bMouseInPlot && m_infoWindow.IsVisible()) {
        CClientDC dc(this);
        m_infoWindow.UpdateReadouts(&dc);
    }
    CView::OnMouseMove(nFlags, point);
}

void CCustomGraphView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (m_pControl) {
        CDS_UserToolMgr& tools = *m_pControl->GetToolMgr();
        // The window tool gets every double click; its result is not checked, so the active tool
        // can also receive it.
        tools.GetTool(CDS_UserToolMgr::kWindowTool)->OnLButtonDblClk(this, nFlags, point.x, point.y);
        // The selection tool also gets double clicks outside the plot.
        if (PlotRect().PtInRect(point) || tools.GetActiveToolIndex() == CDS_UserToolMgr::kSelectTool)
            tools.GetActiveTool()->OnLButtonDblClk(this, nFlags, point.x, point.y);
    }
    CView::OnLButtonDblClk(nFlags, point);
}

void CCustomGraphView::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (!m_pControl)
        return CView::OnRButtonDown(nFlags, point);
    CDS_UserToolMgr& tools = *m_pControl->GetToolMgr();
    if (tools.GetTool(CDS_UserToolMgr::kWindowTool)->OnRButtonDown(this, nFlags, point.x, point.y))
        return;
    if (PlotRect().PtInRect(point))
        tools.GetActiveTool()->OnRButtonDown(this, nFlags, point.x, point.y);
    CView::OnRButtonDown(nFlags, point);
}

BOOL CCustomGraphView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (!m_pControl)
        return CView::OnSetCursor(pWnd, nHitTest, message);
    CDS_UserToolMgr& tools = *m_pControl->GetToolMgr();
    if (tools.GetTool(CDS_UserToolMgr::kWindowTool)->OnSetCursor(pWnd, nHitTest, message))
        return TRUE;
    // Uses the last position OnMouseMove saw, not the hit test. The window tool's own cursor also
    // applies outside the plot when it is the active tool.
    if (PlotRect().PtInRect(CPoint(m_nLastMouseX, m_nLastMouseY))
        || tools.GetActiveToolIndex() == CDS_UserToolMgr::kWindowTool)
        tools.GetActiveTool()->OnSetCursor(pWnd, nHitTest, message);
    else
        ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
    // Always TRUE, so the base never sets its own cursor over the one chosen here.
    return TRUE;
}

void CCustomGraphView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // The key of the menu icon, as Ctrl+F10 opens the 3D control's menu from its menu button: what
    // the click on the icon opens, the keyboard opens too.
    const bool menuKey = nChar == VK_F10 && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_SHIFT) >= 0;
    // GetKeyState is negative while a key is down: Ctrl held and Shift not.
    if (menuKey && m_pControl && !IsPreview()) {
        ShowContextMenu();
        return;
    }
    if (m_pControl)
        m_pControl->GetToolMgr()->GetActiveTool()->OnKeyDown(nChar, nRepCnt, nFlags);
    CView::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CCustomGraphView::OnContextMenu(CWnd*, CPoint pos)
{
    if (!m_pControl || IsPreview())
        return;
    // The right-button context menu is the icon toolbar's popup at the given screen point, not the
    // menu the icon opens.
    m_iconToolbar.SetToolManager(m_pControl->GetToolMgr());
    m_iconToolbar.PopupAt(pos.x, pos.y);
}

BOOL CCustomGraphView::LoadContextMenu(CMenu& menu) const
{
    // The scope makes LoadMenu find the view's menu in the control's module.
    const ViewResourceScope scope;
    if (!menu.LoadMenu(IDR_GRAPH_MENU))
        return FALSE;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return FALSE;
    const int active = m_pControl ? m_pControl->GetToolMgr()->GetActiveToolIndex() : 0;
    // The tool commands fill the popup's first positions in tool-index order, so the active tool's
    // index is its position for the radio check.
    popup->CheckMenuRadioItem(0, CDS_UserToolMgr::kToolCount, static_cast<UINT>(active), MF_BYPOSITION);
    return TRUE;
}

void CCustomGraphView::ShowContextMenu()
{
    CMenu menu;
    if (!LoadContextMenu(menu))
        return;
    CPoint origin(0, 0);
    // The menu opens at the view's top-left corner in screen coordinates, under the menu icon.
    ClientToScreen(&origin);
    menu.GetSubMenu(0)->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, origin.x, origin.y, this);
}

void CCustomGraphView::InvalidateToolColumn()
{
    // The tool cells stack from the top left, one cell per tool.
    const CRect column(0, 0, kToolCellWidth, kToolCellHeight * CDS_UserToolMgr::kToolCount);
    InvalidateRect(&column, TRUE);
}

BOOL CCustomGraphView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The command id is in the low word of wParam.
    const UINT id = LOWORD(wParam);
    if (m_pControl) {
        for (const ToolCommand& command : kToolCommands) {
            if (command.id != id)
                continue;
            m_pControl->GetToolMgr()->SelectTool(command.tool);
            if (command.invalidatesColumn)
                InvalidateToolColumn();
            return TRUE;
        }
        if (id == ID_TOOL_SETUP) {
            m_pControl->GetToolMgr()->GetActiveTool()->ShowProperties();
            return TRUE;
        }
        if (RunGraphCommand(id))
            return TRUE;
    }
    // These commands are taken even without a control, so they never reach the base class.
    if (std::find(std::begin(kWaitingCommands), std::end(kWaitingCommands), id) != std::end(kWaitingCommands))
        return TRUE;
    return CView::OnCommand(wParam, lParam);
}

} // namespace graph2d

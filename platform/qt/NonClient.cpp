/*
 * Draws and runs a window's frame itself once UseDrawnFrame has been called: a caption band, a
 * thick sizing border, a small close button, and a vertical scroll bar beside the client area.
 * LayoutNonClient sizes the frame picture and the bar from the style and sends WM_SIZE when the
 * client size changes; RedrawFrame repaints the frame through WM_NCPAINT. Mouse input outside the
 * client area becomes a hit test and WM_NC* messages, which NonClientDefaults answers by starting
 * a size or move, or a press of the close button. Later mouse events feed that tracking until the
 * button comes up. The file also supplies GetSystemMetrics and DrawFrameControl with these classic
 * metrics, and PrintWindowInto.
 */
#include "platform/qt/NonClient.h"

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/Gdi.h"
#include "platform/qt/CommonControls_p.h"
#include "platform/qt/HandlerTable_p.h"
#include "platform/qt/NonClient_p.h"
#include "platform/qt/PaintDC.h"
#include "platform/qt/QtColor.h"
#include "platform/qt/QtText.h"
#include "platform/qt/ScrollBar.h"
#include "platform/qt/SysColors.h"
#include "platform/qt/ToolkitDC.h"
#include "platform/qt/WindowHooks.h"
#include "platform/qt/Wnd.h"

#include <QFont>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <vector>

using namespace vell;

namespace {

// The metrics of the desktop's classic look, which the windows that draw their frames are laid
// out by.
constexpr int kFrame = 4;
constexpr int kBorder = 1;
constexpr int kScrollWidth = 16;
// Only GetSystemMetrics reports this value; the drawn caption itself is kSmallCaption high (see
// FrameInsets).
constexpr int kCaption = 19;
constexpr int kSmallCaption = 18;
constexpr int kSmallButtonWidth = 15;
constexpr int kSmallButtonHeight = 15;
constexpr int kIconSize = 32;

// Packs each coordinate into 16 bits, as GET_X_LPARAM and GET_Y_LPARAM read them back with their
// sign: -5 is stored as 0xFFFB and read back as -5.
LPARAM ScreenParam(CPoint screen)
{
    return MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y));
}

// The highest position the thumb can reach. With min 0, max 99 and page 10 it is 99 - 10 + 1 = 90.
// With max 5 and page 10 the result would be -4, which is raised to the minimum 0.
int LastPosition(const NonClientState& nc)
{
    const int last = nc.page > 0 ? nc.maximum - static_cast<int>(nc.page) + 1 : nc.maximum;
    return std::max(nc.minimum, last);
}

// The bar shows only with WS_VSCROLL, a range of at least two positions, and a page that does not
// cover the whole span. With min 0 and max 99, page 99 shows the bar and page 100 hides it; page 0
// counts as no page.
bool BarWanted(const NonClientState& nc, DWORD style)
{
    if (!(style & WS_VSCROLL) || nc.maximum <= nc.minimum)
        return false;
    return nc.page == 0 || static_cast<int>(nc.page) <= nc.maximum - nc.minimum;
}

void ApplyBar(NonClientState& nc)
{
    // The stored position is clamped even when there is no bar widget yet, so GetScrollPos never
    // reports a position the bar could not take.
    nc.pos = std::clamp(nc.pos, nc.minimum, LastPosition(nc));
    if (!nc.bar)
        return;
    // With the bar's signals blocked, setting its range and value from code reports no scroll
    // action back to the window.
    const QSignalBlocker quiet(nc.bar);
    nc.bar->setRange(nc.minimum, LastPosition(nc));
    // Page 0 means no page here, but the widget is given a step of at least 1.
    nc.bar->setPageStep(std::max(static_cast<int>(nc.page), 1));
    nc.bar->setValue(nc.pos);
}

// The sizing edge of a hit-test code (HTLEFT ... HTBOTTOMRIGHT follow WMSZ_LEFT ... WMSZ_BOTTOMRIGHT).
UINT EdgeOfHit(int hit)
{
    // Example: HTTOP is two past HTLEFT, so it maps to WMSZ_LEFT + 2, which is WMSZ_TOP. Callers
    // pass only codes from HTLEFT to HTBOTTOMRIGHT.
    return static_cast<UINT>(hit - HTLEFT) + WMSZ_LEFT;
}

// These four tell which sides of the rectangle a sizing edge drags; a corner answers true for both
// of its sides.
bool MovesLeft(UINT edge)
{
    return edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
}

bool MovesRight(UINT edge)
{
    return edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT;
}

bool MovesTop(UINT edge)
{
    return edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT;
}

bool MovesBottom(UINT edge)
{
    return edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT;
}

void DrawGlyph(CDC& dc, const CRect& rect, UINT type, UINT glyph, COLORREF colour)
{
    const int cx = (rect.left + rect.right) / 2;
    const int cy = (rect.top + rect.bottom) / 2;
    // The glyph's half-extent is a quarter of the shorter side, at least 2: a 15x15 button gives
    // 3.
    const int half = std::max(2, std::min(rect.Width(), rect.Height()) / 4);
    CPen pen(PS_SOLID, 1, colour);
    CPen* old = dc.SelectObject(&pen);
    if (type == DFC_CAPTION && glyph == DFCS_CAPTIONCLOSE) {
        // Each diagonal of the cross is drawn twice, one pixel apart, so the strokes are two
        // pixels wide.
        for (int shift = 0; shift < 2; ++shift) {
            dc.MoveTo(cx - half + shift, cy - half);
            dc.LineTo(cx + half + shift, cy + half);
            dc.MoveTo(cx + half - 1 + shift, cy - half);
            dc.LineTo(cx - half - 1 + shift, cy + half);
        }
    } else if (type == DFC_CAPTION) {
        // Two overlapping windows, the restore glyph.
        const int s = half + 1;
        dc.Draw3dRect(cx - s + 2, cy - s, s + 1, s, colour, colour);
        // The back window is drawn first. The face fill then covers its lines where the front
        // window overlaps it, and the extra line below the front window's top thickens its title
        // bar.
        dc.FillSolidRect(cx - s, cy - 1, s + 1, s, ::GetSysColor(COLOR_BTNFACE));
        dc.Draw3dRect(cx - s, cy - 1, s + 1, s, colour, colour);
        dc.MoveTo(cx - s, cy);
        dc.LineTo(cx + 1, cy);
    } else {
        // A filled arrow pointing the glyph's way.
        POINT points[3];
        // The tip of the triangle lies half/2 + 1 from the centre in the arrow's direction. The
        // default case is DFCS_SCROLLRIGHT, since DrawFrameControl lets no larger glyph through.
        switch (glyph) {
        case DFCS_SCROLLUP:
            points[0] = {cx, cy - half / 2 - 1};
            points[1] = {cx - half, cy + half / 2};
            points[2] = {cx + half, cy + half / 2};
            break;
        case DFCS_SCROLLDOWN:
            points[0] = {cx, cy + half / 2 + 1};
            points[1] = {cx - half, cy - half / 2};
            points[2] = {cx + half, cy - half / 2};
            break;
        case DFCS_SCROLLLEFT:
            points[0] = {cx - half / 2 - 1, cy};
            points[1] = {cx + half / 2, cy - half};
            points[2] = {cx + half / 2, cy + half};
            break;
        default:
            points[0] = {cx + half / 2 + 1, cy};
            points[1] = {cx - half / 2, cy - half};
            points[2] = {cx - half / 2, cy + half};
            break;
        }
        CBrush brush(colour);
        CBrush* oldBrush = dc.SelectObject(&brush);
        dc.Polygon(points, 3);
        dc.SelectObject(oldBrush);
    }
    // The old pen and brush go back into the DC before the local ones are destroyed.
    dc.SelectObject(old);
}

} // namespace

int GetSystemMetrics(int nIndex)
{
    // The screen size comes from the desktop's device caps; the rest are the fixed classic
    // metrics, and any other index answers 0.
    switch (nIndex) {
    case SM_CXSCREEN:
        return DesktopDeviceCaps(HORZRES);
    case SM_CYSCREEN:
        return DesktopDeviceCaps(VERTRES);
    case SM_CXVSCROLL:
        return kScrollWidth;
    case SM_CYCAPTION:
        return kCaption;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return kBorder;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return kFrame;
    case SM_CYSMCAPTION:
        return kSmallCaption;
    case SM_CXSMSIZE:
        return kSmallButtonWidth;
    case SM_CYSMSIZE:
        return kSmallButtonHeight;
    case SM_CXICON:
    case SM_CYICON:
        return kIconSize;
    default:
        return 0;
    }
}

BOOL DrawFrameControl(CDC* pDC, LPRECT lprc, UINT uType, UINT uState)
{
    if (!pDC || !lprc || (uType != DFC_CAPTION && uType != DFC_SCROLL))
        return FALSE;
    // The glyph is the low byte of the state. Values above DFCS_SCROLLRIGHT fail, and a caption
    // accepts only the close and restore glyphs.
    const UINT glyph = uState & 0xFF;
    const bool captionGlyph = glyph == DFCS_CAPTIONCLOSE || glyph == DFCS_CAPTIONRESTORE;
    if (glyph > DFCS_SCROLLRIGHT || (uType == DFC_CAPTION && !captionGlyph))
        return FALSE;
    const CRect rect(lprc);
    const bool pushed = (uState & DFCS_PUSHED) != 0;
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF dark = ::GetSysColor(COLOR_BTNSHADOW);
    pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
    // A pushed button swaps its bevel colours and shifts the glyph one pixel down and to the
    // right, so it looks pressed in.
    pDC->Draw3dRect(&rect, pushed ? dark : light, pushed ? light : dark);
    CRect glyphRect = rect;
    if (pushed)
        glyphRect.OffsetRect(1, 1);
    const COLORREF ink = (uState & DFCS_INACTIVE) ? ::GetSysColor(COLOR_GRAYTEXT) : ::GetSysColor(COLOR_BTNTEXT);
    DrawGlyph(*pDC, glyphRect, uType, glyph, ink);
    return TRUE;
}

namespace vell {

RECT FrameInsets(DWORD style)
{
    // A thick frame adds 4 on each side, and a full caption (both WS_CAPTION bits) adds the small
    // caption height on top. WS_THICKFRAME | WS_CAPTION gives {4, 22, 4, 4}.
    RECT insets{0, 0, 0, 0};
    if (style & WS_THICKFRAME)
        insets = RECT{kFrame, kFrame, kFrame, kFrame};
    if ((style & WS_CAPTION) == WS_CAPTION)
        insets.top += kSmallCaption;
    return insets;
}

RECT CaptionCloseRect(DWORD style, SIZE window)
{
    // There is no button without both a full caption and WS_SYSMENU.
    if ((style & WS_CAPTION) != WS_CAPTION || !(style & WS_SYSMENU))
        return RECT{0, 0, 0, 0};
    const RECT insets = FrameInsets(style);
    const int top = (style & WS_THICKFRAME) ? kFrame : 0;
    const int right = window.cx - insets.right - 2;
    const int bottom = insets.top - 2;
    // For a thick-framed captioned window 200 wide: right = 200 - 4 - 2 = 194, top = 6, bottom =
    // 22 - 2 = 20, giving {179, 6, 194, 20}.
    return RECT{right - kSmallButtonWidth, top + 2, right, bottom};
}

} // namespace vell

// ---- the frame on CWnd ----------------------------------------------------------------------

void CWnd::UseDrawnFrame()
{
    // Only the first call sets anything up; later calls return here.
    if (m_nc)
        return;
    m_nc = std::make_unique<NonClientState>();
    // Only a top-level widget with a native frame is changed. setWindowFlags hides the widget, so
    // its previous visibility is put back afterwards.
    if (GetWidget() && GetWidget()->isWindow() && !(GetWidget()->windowFlags() & Qt::FramelessWindowHint)) {
        const bool visible = !GetWidget()->isHidden();
        GetWidget()->setWindowFlags(GetWidget()->windowFlags() | Qt::FramelessWindowHint);
        GetWidget()->setVisible(visible);
    }
    LayoutNonClient();
}

CPoint CWnd::ClientOrigin() const
{
    // The client area sits inside the widget at the frame insets; without a drawn frame the two
    // coincide.
    return m_nc ? CPoint(m_nc->insets.left, m_nc->insets.top) : CPoint(0, 0);
}

QImage& CWnd::WindowBuffer()
{
    // Without a drawn frame there is no separate frame picture, and the client back buffer is the
    // whole window.
    if (!m_nc)
        return BackBuffer();
    return m_nc->window;
}

QRect CWnd::WidgetRectOfClient(const CRect& client) const
{
    const CPoint origin = ClientOrigin();
    // With insets left 4 and top 22, client (0, 0, 100, 50) becomes QRect(4, 22, 100, 50) in
    // widget coordinates.
    return QRect(client.left + origin.x, client.top + origin.y, client.Width(), client.Height());
}

void CWnd::LayoutNonClient()
{
    if (!m_nc || !GetWidget())
        return;
    NonClientState& nc = *m_nc;
    nc.insets = FrameInsets(m_dwStyle);
    const QSize size = GetWidget()->size();
    // The frame picture is reallocated only when the widget's size changed, and starts filled with
    // the button face colour.
    if (nc.window.size() != size) {
        EndToolkitPainting(nc.window);
        nc.window = QImage(size, QImage::Format_RGB32);
        nc.window.fill(ToQColor(::GetSysColor(COLOR_BTNFACE)));
    }

    const bool wantBar = BarWanted(nc, m_dwStyle);
    // The bar is made once, the first time it is wanted; after that it is only resized and hidden
    // or shown. Its ScrollActions lives under barContext.
    if (wantBar && !nc.bar) {
        auto* bar = new QScrollBar(Qt::Vertical, GetWidget());
        bar->setFocusPolicy(Qt::NoFocus);
        nc.bar = bar;
        nc.barContext = std::make_unique<QObject>();
        // The callback holds the window handle rather than `this`, and turns each bar action into
        // WM_VSCROLL with the code and position packed into wParam.
        const HWND self = m_hWnd;
        new ScrollActions(nc.barContext.get(), bar, false, [self](ScrollCode code, int pos) {
            ::SendMessage(self, WM_VSCROLL, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), 0);
            return true;
        });
        // The new bar takes the range, page and position already stored.
        ApplyBar(nc);
    }
    // The client area comes from the size less the strips, the bar included.
    const CSize client = ClientSize();
    if (nc.bar) {
        // The bar sits just right of the client area and m_nonClientRight. When it is not wanted
        // it is given width 0 as well as hidden.
        nc.bar->setGeometry(nc.insets.left + client.cx + m_nonClientRight, nc.insets.top, wantBar ? kScrollWidth : 0,
                            client.cy);
        nc.bar->setVisible(wantBar && !GetWidget()->isHidden());
    }
    // WM_SIZE goes out only when the client size actually changed. The back buffer is resized and
    // everything invalidated first, so the handler sees the new size.
    if (client != m_lastSize) {
        m_lastSize = client;
        ResizeBackBuffer();
        InvalidateRect(nullptr, TRUE);
        const HWND self = m_hWnd;
        SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(client.cx), static_cast<WORD>(client.cy)));
        // The WM_SIZE handler may destroy the window; then `this` must not be used further.
        if (FromHandle(self) != this)
            return;
    }
    RedrawFrame();
}

void CWnd::RedrawFrame()
{
    if (!m_nc || !GetWidget() || !m_hWnd)
        return;
    // The WM_NCPAINT default redraws the frame picture. The widget update afterwards gets that
    // picture onto the screen.
    SendMessage(WM_NCPAINT, 1, 0);
    if (GetWidget())
        GetWidget()->update();
}

int CWnd::SetWindowRgn(HRGN hRgn, BOOL bRedraw)
{
    if (!GetWidget())
        return 0;
    // With a drawn frame, the window keeps the region handle it was given in m_nc->region, and a
    // different handle stored earlier is deleted here.
    if (m_nc && m_nc->region && m_nc->region != hRgn)
        ::DeleteObject(m_nc->region);
    const std::optional<Region> region = hRgn ? RegionOf(hRgn) : std::nullopt;
    if (hRgn && !region)
        return 0;
    if (m_nc)
        m_nc->region = hRgn;
    // A null handle removes the mask altogether.
    if (!region) {
        GetWidget()->clearMask();
    } else {
        std::vector<QRect> rects;
        rects.reserve(region->Rects().size());
        // The region's RECT edges become QRect origin and size.
        for (const RECT& r : region->Rects())
            rects.emplace_back(r.left, r.top, r.right - r.left, r.bottom - r.top);
        QRegion mask;
        mask.setRects(rects.data(), static_cast<int>(rects.size()));
        // Qt takes an empty mask for no mask at all: one pixel outside the window stands for none.
        GetWidget()->setMask(rects.empty() ? QRegion(-1, -1, 1, 1) : mask);
    }
    // Without a drawn frame nothing keeps the handle, so it is deleted once its rectangles are
    // copied into the mask.
    if (!m_nc && hRgn)
        ::DeleteObject(hRgn);
    if (bRedraw)
        GetWidget()->update();
    return 1;
}

int CWnd::SetScrollPos(int nBar, int nPos, BOOL)
{
    // Only the vertical bar of a drawn frame exists; anything else answers 0. The redraw flag is
    // ignored.
    if (!m_nc || nBar != SB_VERT)
        return 0;
    const int previous = m_nc->pos;
    m_nc->pos = nPos;
    // The new position is clamped: 200 with max 99 and page 10 is stored as 90. The caller still
    // gets the previous position back.
    ApplyBar(*m_nc);
    return previous;
}

int CWnd::GetScrollPos(int nBar) const
{
    return m_nc && nBar == SB_VERT ? m_nc->pos : 0;
}

void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL)
{
    if (!m_nc || nBar != SB_VERT)
        return;
    m_nc->minimum = nMinPos;
    m_nc->maximum = nMaxPos;
    ApplyBar(*m_nc);
    // A new range can show or hide the bar, and with it change the client width, so the layout is
    // redone.
    LayoutNonClient();
}

void CWnd::GetScrollRange(int nBar, int* lpMinPos, int* lpMaxPos) const
{
    const bool ours = m_nc && nBar == SB_VERT;
    if (lpMinPos)
        *lpMinPos = ours ? m_nc->minimum : 0;
    if (lpMaxPos)
        *lpMaxPos = ours ? m_nc->maximum : 0;
}

BOOL CWnd::SetScrollInfo(int nBar, SCROLLINFO* lpScrollInfo, BOOL)
{
    if (!m_nc || nBar != SB_VERT || !lpScrollInfo)
        return FALSE;
    NonClientState& nc = *m_nc;
    // Only the fields named in fMask change.
    if (lpScrollInfo->fMask & SIF_RANGE) {
        nc.minimum = lpScrollInfo->nMin;
        nc.maximum = lpScrollInfo->nMax;
    }
    if (lpScrollInfo->fMask & SIF_PAGE)
        nc.page = lpScrollInfo->nPage;
    if (lpScrollInfo->fMask & SIF_POS)
        nc.pos = lpScrollInfo->nPos;
    // The clamp runs once after every field is set, so the position is checked against the new
    // range: range 0..9 with position 20 stores 9.
    ApplyBar(nc);
    LayoutNonClient();
    return TRUE;
}

BOOL CWnd::GetScrollInfo(int nBar, SCROLLINFO* lpScrollInfo, UINT nMask)
{
    if (!m_nc || nBar != SB_VERT || !lpScrollInfo)
        return FALSE;
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    lpScrollInfo->fMask = nMask;
    if (nMask & SIF_RANGE) {
        lpScrollInfo->nMin = m_nc->minimum;
        lpScrollInfo->nMax = m_nc->maximum;
    }
    if (nMask & SIF_PAGE)
        lpScrollInfo->nPage = m_nc->page;
    if (nMask & SIF_POS)
        lpScrollInfo->nPos = m_nc->pos;
    if (nMask & SIF_TRACKPOS)
        lpScrollInfo->nTrackPos = m_nc->bar && m_nc->bar->isSliderDown() ? m_nc->bar->sliderPosition() : m_nc->pos;
    return TRUE;
}

bool CWnd::HandleNonClientMouse(QMouseEvent* mouse, UINT message)
{
    const QPoint global = mouse->globalPosition().toPoint();
    const CPoint screen(global.x(), global.y());
    // A close-button press and a size or move take every mouse event until the button comes up,
    // wherever the mouse is. m_nc must be set before this is called.
    if (m_nc->closePressed) {
        TrackCloseButton(screen, message);
        return true;
    }
    if (m_nc->tracking) {
        if (message == WM_MOUSEMOVE)
            TrackSizeMove(screen);
        else if (message == WM_LBUTTONUP)
            EndSizeMove();
        return true;
    }
    // A window holding the capture gets its mouse input as client input.
    if (GetCapture())
        return false;
    // The hit test goes through the message, so a window's own WM_NCHITTEST handler can answer
    // instead of the default.
    const auto hit = static_cast<int>(SendMessage(WM_NCHITTEST, 0, ScreenParam(screen)));
    if (hit == HTCLIENT)
        return false;
    UINT ncMessage = 0;
    switch (message) {
    case WM_MOUSEMOVE:
        ncMessage = WM_NCMOUSEMOVE;
        break;
    case WM_LBUTTONDOWN:
        ncMessage = WM_NCLBUTTONDOWN;
        break;
    case WM_LBUTTONUP:
        ncMessage = WM_NCLBUTTONUP;
        break;
    case WM_LBUTTONDBLCLK:
        ncMessage = WM_NCLBUTTONDBLCLK;
        break;
    // Only the left button has non-client messages here; other buttons outside the client area are
    // taken and dropped.
    default:
        return true;
    }
    SendMessage(ncMessage, static_cast<WPARAM>(hit), ScreenParam(screen));
    return true;
}

// What a window with a drawn frame does by default with the frame's messages, one handler each. A
// handler answers FALSE where the message is not the frame's after all.
struct CWnd::NonClientDefaults {
    using Handler = BOOL (*)(CWnd&, WPARAM, LPARAM, LRESULT*);

    static Handler Find(UINT message);

    // The order of the tests matters. Anything outside the widget is nowhere; then come the client
    // area, the bar, the 4-pixel thick edges (a corner when two meet), and the close button. The
    // remainder is caption above the top inset and border below it. In a 200x100 thick-framed
    // window, (2, 2) is HTTOPLEFT, (100, 2) is HTTOP and (100, 10) is HTCAPTION.
    static LRESULT HitAt(CWnd& wnd, const QPoint& at)
    {
        const NonClientState& nc = *wnd.m_nc;
        const QRect window(QPoint(0, 0), wnd.GetWidget()->size());
        if (!window.contains(at))
            return HTNOWHERE;
        const CSize client = wnd.ClientSize();
        if (wnd.WidgetRectOfClient(CRect(0, 0, client.cx, client.cy)).contains(at))
            return HTCLIENT;
        if (nc.bar && nc.bar->isVisible() && nc.bar->geometry().contains(at))
            return HTVSCROLL;
        if (wnd.m_dwStyle & WS_THICKFRAME) {
            const bool left = at.x() < kFrame;
            const bool right = at.x() >= window.width() - kFrame;
            const bool top = at.y() < kFrame;
            const bool bottom = at.y() >= window.height() - kFrame;
            if (top)
                return left ? HTTOPLEFT : (right ? HTTOPRIGHT : HTTOP);
            if (bottom)
                return left ? HTBOTTOMLEFT : (right ? HTBOTTOMRIGHT : HTBOTTOM);
            if (left || right)
                return left ? HTLEFT : HTRIGHT;
        }
        const CRect close(CaptionCloseRect(wnd.m_dwStyle, SIZE{window.width(), window.height()}));
        if (close.PtInRect(CPoint(at.x(), at.y())))
            return HTCLOSE;
        return at.y() < nc.insets.top ? HTCAPTION : HTBORDER;
    }
    static BOOL HitTest(CWnd& wnd, WPARAM, LPARAM lParam, LRESULT* pResult)
    {
        // lParam holds screen coordinates. Without a widget the result stays at DefNonClient's 0,
        // which is HTNOWHERE.
        if (wnd.GetWidget())
            *pResult = HitAt(wnd, wnd.GetWidget()->mapFromGlobal(QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))));
        return TRUE;
    }
    // The whole picture is redrawn each time: a face fill, a one-pixel bevel for a thick frame or
    // border, and then, with a full caption, the highlight band between the side strips with the
    // bold title.
    static void PaintFrame(CWnd& wnd)
    {
        QImage& image = wnd.m_nc->window;
        EndToolkitPainting(image);
        QPainter painter(&image);
        const QRect all(QPoint(0, 0), image.size());
        const DWORD style = wnd.m_dwStyle;
        painter.fillRect(all, ToQColor(::GetSysColor(COLOR_BTNFACE)));
        if (style & (WS_THICKFRAME | WS_BORDER)) {
            painter.setPen(ToQColor(::GetSysColor(COLOR_BTNHIGHLIGHT)));
            painter.drawLine(0, 0, all.width() - 1, 0);
            painter.drawLine(0, 0, 0, all.height() - 1);
            painter.setPen(ToQColor(::GetSysColor(COLOR_BTNSHADOW)));
            painter.drawLine(all.width() - 1, 0, all.width() - 1, all.height() - 1);
            painter.drawLine(0, all.height() - 1, all.width() - 1, all.height() - 1);
        }
        if ((style & WS_CAPTION) != WS_CAPTION)
            return;
        const RECT& insets = wnd.m_nc->insets;
        const int top = (style & WS_THICKFRAME) ? kFrame : 0;
        const QRect band(insets.left, top, all.width() - insets.left - insets.right, insets.top - top);
        painter.fillRect(band, ToQColor(::GetSysColor(COLOR_HIGHLIGHT)));
        QFont font = painter.font();
        // The font follows the band's height: the 18-pixel small caption gives 18 - 6 = 12 pixels,
        // and a band never gets a font below 8.
        font.setPixelSize(std::max(band.height() - 6, 8));
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(ToQColor(::GetSysColor(COLOR_HIGHLIGHTTEXT)));
        painter.drawText(band.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, ToQString(wnd.m_strWindowText));
    }
    static BOOL Paint(CWnd& wnd, WPARAM, LPARAM, LRESULT*)
    {
        if (!wnd.GetWidget())
            return TRUE;
        // PaintFrame's painter is destroyed when it returns, before the close button is drawn into
        // the same picture.
        PaintFrame(wnd);
        // The close button goes over the caption once its painter is done with the picture.
        wnd.DrawCloseButton();
        return TRUE;
    }
    static BOOL Activate(CWnd& wnd, WPARAM, LPARAM, LRESULT* pResult)
    {
        // The frame is redrawn on each activation change, and the answer TRUE lets the change go
        // ahead.
        wnd.RedrawFrame();
        *pResult = TRUE;
        return TRUE;
    }
    static BOOL LButtonDown(CWnd& wnd, WPARAM wParam, LPARAM lParam, LRESULT*)
    {
        const int hit = static_cast<int>(wParam);
        // A press on the close button only arms it. The grab makes the release arrive here even
        // off the widget, where TrackCloseButton decides whether to close.
        if (hit == HTCLOSE) {
            wnd.m_nc->closePressed = true;
            wnd.m_nc->closePushed = true;
            if (wnd.GetWidget()->isVisible())
                wnd.GetWidget()->grabMouse();
            wnd.RedrawFrame();
        } else if (hit == HTCAPTION) {
            // Moving and sizing go through WM_SYSCOMMAND, so a window's handler can take them
            // first. HTBOTTOMRIGHT, for example, becomes SC_SIZE | WMSZ_BOTTOMRIGHT.
            wnd.SendMessage(WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
        } else if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT && (wnd.m_dwStyle & WS_THICKFRAME)) {
            wnd.SendMessage(WM_SYSCOMMAND, SC_SIZE | EdgeOfHit(hit), lParam);
        }
        return TRUE;
    }
    static BOOL SysCommand(CWnd& wnd, WPARAM wParam, LPARAM lParam, LRESULT*)
    {
        // The low four bits carry the edge or HTCAPTION and are masked off for the test.
        // BeginSizeMove still gets the full wParam to read the edge from.
        const UINT command = static_cast<UINT>(wParam) & 0xFFF0;
        if (command == SC_CLOSE) {
            wnd.SendMessage(WM_CLOSE, 0, 0);
            return TRUE;
        }
        // Other system commands answer FALSE and are left to whoever sent them.
        if (command != SC_MOVE && command != SC_SIZE)
            return FALSE;
        wnd.BeginSizeMove(static_cast<UINT>(wParam), CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        return TRUE;
    }
    // The frame's own tracking has them already; the default must not act on them again.
    static BOOL Swallow(CWnd&, WPARAM, LPARAM, LRESULT*) { return TRUE; }
};

CWnd::NonClientDefaults::Handler CWnd::NonClientDefaults::Find(UINT message)
{
    // Messages missing from this table have no default, and DefNonClient answers FALSE for them.
    static constexpr auto table = MakeHandlerTable<UINT, Handler>({
        {WM_NCHITTEST, &HitTest},
        {WM_NCPAINT, &Paint},
        {WM_NCACTIVATE, &Activate},
        {WM_NCLBUTTONDOWN, &LButtonDown},
        {WM_SYSCOMMAND, &SysCommand},
        {WM_NCMOUSEMOVE, &Swallow},
        {WM_NCLBUTTONUP, &Swallow},
        {WM_NCLBUTTONDBLCLK, &Swallow},
        {WM_GETMINMAXINFO, &Swallow},
        {WM_MOVING, &Swallow},
        {WM_SIZING, &Swallow},
        {WM_ENTERSIZEMOVE, &Swallow},
        {WM_EXITSIZEMOVE, &Swallow},
    });
    return table.Find(message);
}

BOOL CWnd::DefNonClient(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    *pResult = 0;
    const NonClientDefaults::Handler handler = NonClientDefaults::Find(message);
    // The result is preset to 0 whatever the handler does. FALSE means no default applied, either
    // because the message has no handler or because its handler declined it.
    return handler ? handler(*this, wParam, lParam, pResult) : FALSE;
}

void CWnd::BeginSizeMove(UINT command, CPoint screen)
{
    if (!m_nc || !GetWidget())
        return;
    CRect rect;
    GetWindowRect(&rect);
    // A child window's rectangle is kept in its parent's client coordinates, the coordinates
    // SetWindowPos is later given.
    if ((m_dwStyle & WS_CHILD) && GetParent())
        GetParent()->ScreenToClient(&rect);
    // tracking holds the command (SC_MOVE or SC_SIZE) and edge the low four bits; a nonzero
    // tracking value is what routes the following mouse events to TrackSizeMove.
    m_nc->tracking = command & 0xFFF0;
    m_nc->edge = command & 0x000F;
    m_nc->start = screen;
    m_nc->startRect = rect;
    if (GetWidget()->isVisible())
        GetWidget()->grabMouse();
    SendMessage(WM_ENTERSIZEMOVE, 0, 0);
}

void CWnd::TrackSizeMove(CPoint screen)
{
    const NonClientState& nc = *m_nc;
    // Each step works from the starting rectangle and the total offset rather than the last step,
    // so no error builds up over many moves.
    const int dx = screen.x - nc.start.x;
    const int dy = screen.y - nc.start.y;
    CRect rect = nc.startRect;
    const HWND self = m_hWnd;
    if (nc.tracking == SC_MOVE) {
        rect.OffsetRect(dx, dy);
        SendMessage(WM_MOVING, 0, reinterpret_cast<LPARAM>(static_cast<RECT*>(&rect)));
    } else {
        MINMAXINFO limits{};
        // The minimum size starts as the frame alone, and the WM_GETMINMAXINFO handler may raise
        // it.
        limits.ptMinTrackSize = POINT{nc.insets.left + nc.insets.right, nc.insets.top + nc.insets.bottom};
        SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
        if (FromHandle(self) != this || !m_nc)
            return;
        const UINT edge = m_nc->edge;
        if (MovesLeft(edge))
            rect.left = std::min(rect.left + dx, rect.right - limits.ptMinTrackSize.x);
        if (MovesRight(edge))
            rect.right = std::max(rect.right + dx, rect.left + limits.ptMinTrackSize.x);
        if (MovesTop(edge))
            rect.top = std::min(rect.top + dy, rect.bottom - limits.ptMinTrackSize.y);
        if (MovesBottom(edge))
            rect.bottom = std::max(rect.bottom + dy, rect.top + limits.ptMinTrackSize.y);
        SendMessage(WM_SIZING, edge, reinterpret_cast<LPARAM>(static_cast<RECT*>(&rect)));
    }
    // A handler may have destroyed the window or ended the tracking; in either case the rectangle
    // is not applied.
    if (FromHandle(self) != this || !m_nc || !m_nc->tracking)
        return;
    SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::EndSizeMove()
{
    if (!m_nc || !m_nc->tracking)
        return;
    m_nc->tracking = 0;
    // The grab is released only if this widget still holds it.
    if (GetWidget() && QWidget::mouseGrabber() == GetWidget())
        GetWidget()->releaseMouse();
    SendMessage(WM_EXITSIZEMOVE, 0, 0);
}

void CWnd::TrackCloseButton(CPoint screen, UINT message)
{
    const bool over = SendMessage(WM_NCHITTEST, 0, ScreenParam(screen)) == HTCLOSE;
    if (message == WM_MOUSEMOVE) {
        // The pushed look follows whether the mouse is over the button, and the frame is redrawn
        // only when that changes.
        if (over == m_nc->closePushed)
            return;
        m_nc->closePushed = over;
        RedrawFrame();
        return;
    }
    if (message != WM_LBUTTONUP)
        return;
    m_nc->closePressed = false;
    m_nc->closePushed = false;
    if (GetWidget() && QWidget::mouseGrabber() == GetWidget())
        GetWidget()->releaseMouse();
    RedrawFrame();
    // The window closes only if the button comes up over the close button, by way of SC_CLOSE and
    // then WM_CLOSE in SysCommand.
    if (over)
        SendMessage(WM_SYSCOMMAND, SC_CLOSE, ScreenParam(screen));
}

void CWnd::DrawCloseButton()
{
    CRect button(CaptionCloseRect(m_dwStyle, SIZE{GetWidget()->width(), GetWidget()->height()}));
    // Without a full caption and WS_SYSMENU the rectangle is empty, and nothing is drawn.
    if (button.IsRectEmpty())
        return;
    CWindowDC dc(this);
    DrawFrameControl(&dc, &button, DFC_CAPTION, DFCS_CAPTIONCLOSE | (m_nc->closePushed ? DFCS_PUSHED : 0));
}

void vell::PrintWindowInto(CWnd& window, HDC hdc, UINT flags)
{
    CDC* dc = CDC::FromHandle(hdc);
    QWidget* widget = window.GetWidget();
    // PRF_CHECKVISIBLE skips a hidden widget, and children are drawn only with PRF_CHILDREN. The
    // picture is blitted at (0, 0) of the target DC.
    if (!dc || !widget || ((flags & PRF_CHECKVISIBLE) && !widget->isVisible()))
        return;
    QImage picture(widget->size(), QImage::Format_RGB32);
    if (picture.isNull())
        return;
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        QWidget::RenderFlags render = QWidget::DrawWindowBackground;
        if (flags & PRF_CHILDREN)
            render |= QWidget::DrawChildren;
        widget->render(&painter, QPoint(), QRegion(), render);
    }
    PixelBuffer pixels(picture.width(), picture.height());
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const Pixel*>(picture.constScanLine(y));
        std::copy_n(row, picture.width(), pixels.Row(y));
    }
    CBitmap bitmap;
    bitmap.Attach(CreateBitmapFromPixels(std::move(pixels)));
    CDC source;
    source.CreateCompatibleDC(dc);
    CBitmap* old = source.SelectObject(&bitmap);
    dc->BitBlt(0, 0, picture.width(), picture.height(), &source, 0, 0, SRCCOPY);
    // The source DC gets its old bitmap back before the local bitmap is destroyed.
    source.SelectObject(old);
}

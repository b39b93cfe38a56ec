/*
 * Draws and drives the movable panels inside the graph control: a caption bar with close and dock
 * buttons whose pictures are painted in code, hit-testing that names the part of a panel under the
 * mouse, and mouse-driven moving, resizing, docking and closing. HitTest must run before
 * ResizeOrMove and GetCursorId, because both act on the part it stores in m_hitPart. Each button
 * remembers where it was last drawn, so its hit test only holds after DrawCaption has placed it.
 * The message window and the tooltip are panels sized to their text.
 */
#include "graph2d/CGD_DockingWnd.h"

#include "graph2d/CCustomGraphView.h"
#include "graph2d/CVELL2dGraphControlCtrl.h"
#include "graph2d/ControlResourceScope.h"

#include "platform/gdi/BitmapResource.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CRgn.h"
#include "platform/qt/Cursors.h"

#include <cstdint>
#include <cstring>

namespace graph2d {

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kFrameLight = RGB(200, 200, 200);
constexpr COLORREF kCaptionGrey = RGB(230, 230, 230);
constexpr COLORREF kToolTipYellow = RGB(255, 255, 0);
constexpr int kCaptionBarHeight = 16;
constexpr int kRegionMargin = 10;

// The caption buttons' pictures: a light face with a dark cross (close) or a dark bar along the top
// edge over a box (dock into the column).
vell::PixelBuffer ButtonFace()
{
    return vell::PixelBuffer(CGD_DockerButton::kSize, CGD_DockerButton::kSize, vell::ColorToPixel(kCaptionGrey));
}

vell::PixelBuffer DrawCloseButton()
{
    vell::PixelBuffer pixels = ButtonFace();
    const vell::Pixel ink = vell::ColorToPixel(RGB(48, 48, 48));
    // Two diagonals, each two pixels thick. At i = 4 the top row gets (4,4), (5,4), (10,4) and
    // (11,4); the strokes cross at i = 7 on (7,7) and (8,7).
    for (int i = 4; i <= 10; ++i) {
        pixels.At(i, i) = ink;
        pixels.At(i + 1, i) = ink;
        pixels.At(14 - i, i) = ink;
        pixels.At(15 - i, i) = ink;
    }
    return pixels;
}

vell::PixelBuffer DrawDockButton()
{
    vell::PixelBuffer pixels = ButtonFace();
    const vell::Pixel ink = vell::ColorToPixel(RGB(48, 48, 48));
    // Rows 3 and 4 give the box a doubled top edge. Row 11 and columns 3 and 11 close it.
    for (int x = 3; x <= 11; ++x) {
        pixels.At(x, 3) = ink;
        pixels.At(x, 4) = ink;
        pixels.At(x, 11) = ink;
    }
    for (int y = 3; y <= 11; ++y) {
        pixels.At(3, y) = ink;
        pixels.At(11, y) = ink;
    }
    return pixels;
}

// The system cursors are named by small numbers dressed as pointers.
int CursorId(LPCSTR name)
{
    // IDC_* names are small integers carried in a pointer type; casting through uintptr_t recovers
    // the number.
    return static_cast<int>(reinterpret_cast<std::uintptr_t>(name));
}

void EnsureButtonPictures()
{
    struct Pictures {
        explicit Pictures(const vell::ResourceModule& module)
            : close(module, CGD_DockingWnd::IDB_CLOSE_BUTTON, &DrawCloseButton),
              dock(module, CGD_DockingWnd::IDB_DOCK_BUTTON, &DrawDockButton)
        {
        }
        vell::BitmapResource close;
        vell::BitmapResource dock;
    };
    // A function-local static, so both bitmap resources are built once, on the first call. Each
    // ties a button id to the function that paints it.
    static const Pictures pictures(CVELL2dGraphControlApp::Instance().Resources());
}

} // namespace

// ---- CGD_DockerButton -----------------------------------------------------------------------------

BOOL CGD_DockerButton::LoadBitmap(UINT resourceId)
{
    // Runs before the load by id, so the two painted pictures exist before any button asks for
    // them.
    EnsureButtonPictures();
    const ControlResourceScope scope;
    return m_bitmap.LoadBitmap(resourceId);
}

void CGD_DockerButton::SetSize(int width, int height)
{
    m_width = width;
    m_height = height;
}

void CGD_DockerButton::Draw(CDC* dc, int x, int y)
{
    // Remembers where the button was drawn; HitTest checks clicks against this rectangle.
    m_x = x;
    m_y = y;
    if (m_bitmap.GetSafeHandle()) {
        CDC picture;
        picture.CreateCompatibleDC(dc);
        CBitmap* previous = picture.SelectObject(&m_bitmap);
        dc->BitBlt(x, y, kSize, kSize, &picture, 0, 0, SRCCOPY);
        picture.SelectObject(previous);
    }
    // The frame is drawn even when no bitmap loaded. It uses m_width and m_height, while the
    // picture is always kSize square.
    dc->Draw3dRect(x, y, m_width, m_height, kFrameLight, kBlack);
    dc->SetBkColor(kCaptionGrey);
}

BOOL CGD_DockerButton::HitTest(int x, int y) const
{
    return CRect(m_x, m_y, m_x + m_width, m_y + m_height).PtInRect(CPoint(x, y));
}

// ---- CGD_DockingWnd ------------------------------------------------------------------------------

CGD_DockingWnd::CGD_DockingWnd()
{
    m_dockButton.LoadBitmap(IDB_DOCK_BUTTON);
    m_closeButton.LoadBitmap(IDB_CLOSE_BUTTON);
    LOGFONT font{};
    font.lfHeight = 14;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    std::strcpy(font.lfFaceName, "Arial");
    m_captionFont.CreateFontIndirect(&font);
}

CCustomGraphView* CGD_DockingWnd::GetView() const
{
    return GetControl() ? GetControl()->GetView() : nullptr;
}

void CGD_DockingWnd::SetVisible(BOOL visible)
{
    // Marks the view for redraw before the flag changes. Without a view, only the flag is stored.
    if (CCustomGraphView* view = GetView())
        view->SetRedrawFlag(TRUE);
    m_visible = visible;
}

void CGD_DockingWnd::SetDocked(BOOL docked)
{
    if (CCustomGraphView* view = GetView())
        view->SetRedrawFlag(TRUE);
    m_docked = docked;
}

void CGD_DockingWnd::SetPosition(int x, int y)
{
    m_x = x;
    m_y = y;
}

void CGD_DockingWnd::SetWindowRect(int left, int top, int right, int bottom)
{
    m_windowRect.SetRect(left, top, right, bottom);
    RefreshCaptionRect();
}

void CGD_DockingWnd::RefreshCaptionRect()
{
    // The clickable caption band uses kCaptionHeight, while DrawCaption paints a kCaptionBarHeight
    // bar.
    m_captionRect.SetRect(m_windowRect.left, m_windowRect.top, m_windowRect.right, m_windowRect.top + kCaptionHeight);
}

int CGD_DockingWnd::HitTestPart(int x, int y)
{
    RefreshCaptionRect();
    const CPoint point(x, y);
    if (!m_windowRect.PtInRect(point))
        return kOutside;
    // A point has already passed the window test here, so only the inner half of each band can
    // match. Edges are tried top, bottom, left, right, so in a corner top or bottom wins over left
    // or right.
    if (m_resizable) {
        const CRect& r = m_windowRect;
        const auto inBand = [&](int left, int top, int right, int bottom) {
            return CRect(left, top, right, bottom).PtInRect(point);
        };
        if (inBand(r.left, r.top - kEdgeBand, r.right, r.top + kEdgeBand))
            return kTopEdge;
        if (inBand(r.left, r.bottom - kEdgeBand, r.right, r.bottom + kEdgeBand))
            return kBottomEdge;
        if (inBand(r.left - kEdgeBand, r.top, r.left + kEdgeBand, r.bottom))
            return kLeftEdge;
        if (inBand(r.right - kEdgeBand, r.top, r.right + kEdgeBand, r.bottom))
            return kRightEdge;
    }
    return m_captionRect.PtInRect(point) ? kCaption : kBody;
}

BOOL CGD_DockingWnd::ResizeOrMove(int dx, int dy)
{
    CRect rect = m_windowRect;
    // Acts on the part recorded by the last HitTest. A kOutside hit, or any other unlisted part,
    // returns FALSE and changes nothing.
    switch (m_hitPart) {
    case kTopEdge: rect.top += dy; break;
    case kLeftEdge: rect.left += dx; break;
    case kRightEdge: rect.right += dx; break;
    case kBottomEdge: rect.bottom += dy; break;
    case kBody: break;
    case kCaption: MoveWindowBy(dx, dy); break;
    default: return FALSE;
    }
    // The edge parts are taken as the values from kTopEdge to kBottomEdge. NormalizeRect swaps
    // sides dragged past each other: moving left from 100 to 250 with right at 200 gives left 200,
    // right 250.
    if (m_hitPart >= kTopEdge && m_hitPart <= kBottomEdge) {
        rect.NormalizeRect();
        SetWindowRect(rect);
    }
    RefreshCaptionRect();
    return TRUE;
}

void CGD_DockingWnd::MoveWindowBy(int dx, int dy)
{
    m_x += dx;
    m_y += dy;
    m_windowRect.OffsetRect(dx, dy);
    // Only a diagonal move undocks. A delta of (5,0) stays docked; (5,3) undocks and requests a
    // redraw.
    if (dx != 0 && dy != 0 && m_docked)
        SetDocked(FALSE);
}

BOOL CGD_DockingWnd::GetRegion(CRgn* region)
{
    if (!region)
        return FALSE;
    CRect grown = m_windowRect;
    grown.InflateRect(kRegionMargin, kRegionMargin);
    // Frees any earlier region so the same CRgn can be filled again.
    region->DeleteObject();
    return region->CreateRectRgnIndirect(&grown);
}

int CGD_DockingWnd::GetCursorId() const
{
    switch (m_hitPart) {
    case kTopEdge:
    case kBottomEdge: return CursorId(IDC_SIZENS);
    case kLeftEdge:
    case kRightEdge: return CursorId(IDC_SIZEWE);
    case kBody:
    case kCaption: return CursorId(IDC_ARROW);
    // Outside or unknown parts give 0 rather than a cursor id.
    default: return 0;
    }
}

void CGD_DockingWnd::OnLButtonDown(CWnd*, UINT, int x, int y)
{
    // Close is tested first and returns, so a click on it never docks the panel as well.
    if (m_visible && m_closeButton.HitTest(x, y)) {
        SetVisible(FALSE);
        return;
    }
    if (!m_docked && m_dockButton.HitTest(x, y))
        SetDocked(TRUE);
}

BOOL CGD_DockingWnd::DrawDragFeedback(CDC* dc, int x, int y, int startX, int startY)
{
    if (m_hitPart != kCaption)
        return FALSE;
    CRect moved = m_windowRect;
    moved.OffsetRect(x - startX, y - startY);
    // R2_NOT inverts the pixels, so drawing the same outline again at the same place restores the
    // screen. The previous mode is put back afterwards.
    const int previous = dc->SetROP2(R2_NOT);
    dc->DrawFocusRect(&moved);
    dc->SetROP2(previous);
    return TRUE;
}

BOOL CGD_DockingWnd::HitTest(int x, int y)
{
    // Stored for the later ResizeOrMove and GetCursorId calls.
    m_hitPart = HitTestPart(x, y);
    return m_windowRect.PtInRect(CPoint(x, y));
}

void CGD_DockingWnd::DrawCaption(CDC* dc, const CString& caption, BOOL active)
{
    m_closeButton.SetSize(CGD_DockerButton::kSize, CGD_DockerButton::kSize);
    m_dockButton.SetSize(CGD_DockerButton::kSize, CGD_DockerButton::kSize);
    const CRect& r = m_windowRect;
    const CRect bar(r.left, r.top, r.left + r.Width(), r.top + kCaptionBarHeight);
    if (active) {
        dc->FillSolidRect(&bar, kBlack);
        // An inactive caption keeps whatever text colour the DC already has.
        dc->SetTextColor(kWhite);
    } else {
        dc->FillSolidRect(&bar, kCaptionGrey);
    }
    dc->TextOut(r.left + 5, r.top + 1, caption);
    dc->Draw3dRect(&bar, kFrameLight, kBlack);
    dc->SetBkColor(kWhite);
    // Without a close button the dock button is not drawn either. A docked panel shows only the
    // close button.
    if (!m_hasCloseButton)
        return;
    m_closeButton.Draw(dc, r.right - 17, r.top);
    if (!m_docked)
        m_dockButton.Draw(dc, r.right - 34, r.top);
}

// ---- CGD_MessageWnd and CGD_DCBasedToolTip -------------------------------------------------------

CGD_MessageWnd::CGD_MessageWnd()
{
    SetCaption("Message");
    SetResizable(TRUE);
    SetHasCloseButton(FALSE);
}

CGD_DCBasedToolTip::CGD_DCBasedToolTip()
{
    SetCaption("");
    SetWindowRect(0, 0, 0, 0);
    SetResizable(FALSE);
    SetHasCloseButton(FALSE);
}

CRect CGD_MessageWnd::FitToText(CDC* dc, int extraWidth, int extraHeight)
{
    const CSize text = dc->GetTextExtent(GetText());
    const CPoint at = GetPosition();
    // Anchored at the stored position and measured in the font currently selected into the DC.
    SetWindowRect(at.x, at.y, at.x + text.cx + extraWidth, at.y + text.cy + extraHeight);
    return GetWindowRect();
}

BOOL CGD_DCBasedToolTip::Draw(CDC* dc)
{
    // Selected before FitToText, so the measured extent matches the text drawn below. Each side of
    // the rectangle grows by 5 pixels and the text sits 2 pixels in.
    CFont* previousFont = dc->SelectObject(GetCaptionFont());
    const CRect rect = FitToText(dc, 5, 5);
    dc->FillSolidRect(&rect, kToolTipYellow);
    dc->Draw3dRect(&rect, kFrameLight, kBlack);
    dc->SetBkColor(kToolTipYellow);
    dc->SetBkMode(TRANSPARENT);
    dc->TextOut(rect.left + 2, rect.top + 2, GetText());
    dc->SelectObject(previousFont);
    return TRUE;
}

} // namespace graph2d

/*
 * Implements the marker scene object and the process-wide letter counter that names markers. Each
 * Draw first recomputes the cached screen point from the data position and then draws through the
 * 2D or 3D side, depending on the host. Hit tests, cursors and drags all work against that cached
 * point. In 2D a round icon bitmap sits beside the colour bar; it is built the first time the
 * marker is drawn with an info window. A drag moves the point or one cross line, or it changes z
 * when the marker is not yet placed or the drag starts beside the bar.
 */
#include "trivista/CGD_Marker.h"

#include "trivista/CGD_GraphObject.h"
#include "trivista/CGD_GraphObjectList.h"
#include "trivista/CUID_MarkerPropertiesDlg.h"
#include "trivista/CUIW_InfoWnd.h"
#include "trivista/CUI_FontCache.h"
#include "trivista/ColourBarScale.h"
#include "trivista/IGraphHost.h"
#include "trivista/SceneCursors.h"
#include "trivista/SceneGeometry_p.h"
#include "trivista/SceneObjectDialogs_p.h"
#include "platform/base/CArchive.h"
#include "platform/com/Bstr.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/HandleValues.h"
#include "platform/gdi/VirtualWindow.h"
#include "platform/qt/SysColors.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace trivista {

IMPLEMENT_SERIAL(CGD_Marker, CObject, 1)

namespace {

constexpr UINT kLeftButton = 1;
constexpr UINT kRightButton = 2;

// Index 0 to 25 of the next letter; after 25 it wraps back to 0.
int g_nMarkerLetter = 0;

// Tolerance of the 2D hit tests is within 2 pixels either way: 10 and 12 are near, 10 and 13 are
// not.
bool Near(int a, int b)
{
    return std::abs(a - b) < 3;
}

LONG StockTextFont()
{
    // The engine takes fonts as LONG handle values; the stock ANSI variable font is used wherever
    // no font cache is available.
    return vell::handles::HandleToLong(static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT)));
}

} // namespace

CString NextMarkerLetter()
{
    // Hands out the current letter and then advances the counter; at index 25 it returns "Z" and
    // the counter goes back to 0.
    const CString letter(static_cast<char>('A' + g_nMarkerLetter), 1);
    AdvanceMarkerLetter();
    return letter;
}

void AdvanceMarkerLetter()
{
    g_nMarkerLetter = g_nMarkerLetter >= 25 ? 0 : g_nMarkerLetter + 1;
}

void ResetMarkerLetters()
{
    g_nMarkerLetter = 0;
}

CGD_Marker::CGD_Marker()
{
    m_nLayer = 3;
    m_strName = "Marker";
}

CGD_Marker::~CGD_Marker()
{
    // The DC goes first so that the bitmap is no longer selected when it is deleted.
    m_pIconDC.reset();
    m_pIconBitmap.reset();
}

void CGD_Marker::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The field order here must match the load branch exactly; the colour is written as a
        // DWORD so that both sides use the same width.
        ar << m_x << m_y << m_z << static_cast<DWORD>(m_Color) << m_strName << m_bSelected << m_nLayer << m_bDrawLines
           << m_strLetter << m_bPlaced;
        return;
    }
    // The colour is read into a DWORD, matching the stored width, and only afterwards assigned to
    // the COLORREF.
    DWORD colour = 0;
    ar >> m_x >> m_y >> m_z >> colour >> m_strName >> m_bSelected >> m_nLayer >> m_bDrawLines >> m_strLetter
        >> m_bPlaced;
    m_Color = colour;
}

BOOL CGD_Marker::SetLetter(CString letter)
{
    m_strLetter = std::move(letter);
    // Always succeeds; the letter is not checked.
    return TRUE;
}

void CGD_Marker::FinishPlacement()
{
    // From here on Move2D moves the point or its lines, and Draw3D draws the axis lines or a
    // circle instead of the single vertical.
    m_bPlaced = TRUE;
    UpdateInfoText();
    RecalcScreen();
}

void CGD_Marker::SetPosition(double x, double y, double z)
{
    CGD_Object::SetPosition(x, y, z);
    // Keeps the cached screen point in step with the new data position.
    RecalcScreen();
}

void CGD_Marker::RecalcScreen()
{
    if (m_pVellDraw2D) {
        tagPOINT point{};
        int inRange = 0;
        // Without a 2D side, or when the conversion fails, the old screen point is kept, and the
        // text point is still rebuilt from it.
        if (SUCCEEDED(m_pVellDraw2D->DataToScreen(&point, Vertex(m_x, m_y, m_z), &inRange)))
            m_ScreenPoint = POINT{point.x, point.y};
    }
    // The text starts 5 pixels right of and 15 above the point: a point at (100, 200) gives text
    // at (105, 185).
    m_TextPoint = POINT{m_ScreenPoint.x + 5, m_ScreenPoint.y - 15};
}

CString CGD_Marker::GetToolTipText()
{
    m_strToolTip.Format("Marker %s:\n\tX(%f) Y(%f) Z(%f)\n", static_cast<const char*>(m_strLetter), m_x, m_y, m_z);
    return m_strToolTip;
}

// ---- Info window -------------------------------------------------------------------------------

void CGD_Marker::SetInfoWindow(CUIW_InfoWnd* window)
{
    // Stored even when null, so a null window later makes UpdateInfoText do nothing.
    m_pInfoWnd = window;
    if (!window)
        return;
    CString title;
    title.Format("Marker %s:", static_cast<const char*>(m_strLetter));
    // The title takes the letter as it is now, so SetLetter has to come before this call, as both
    // tools do.
    m_bSectionAdded = window->AddSection(kInfoSectionType, title, &m_InfoSection, 0);
    if (m_bSectionAdded) {
        CString line;
        line.Format("\tX(%f) Y(%f) Z(%f)", m_x, m_y, m_z);
        // Added only when the section was created; this first line uses the plain X, Y, Z form
        // without the 1D handling of InfoLine.
        window->AddLine(m_InfoSection, line, 0);
    }
    IGraphHost* host = window->GetHost();
    // Rich text needs the host's font cache; without a host DrawText2D falls back to the stock
    // font.
    m_pFontCache = host ? host->GetFontCache() : nullptr;
}

CString CGD_Marker::InfoLine()
{
    // Without a host, a graph list or an active graph, the plain X, Y, Z form is used.
    CGD_GraphObjectList* sets = m_pHost ? m_pHost->GetGraphObjectList() : nullptr;
    const CGD_GraphObject* active = sets ? sets->GetActive() : nullptr;
    CString line;
    // In a 1D view the plane shows one axis against the values, so x and y stand for other axes; the
    // third is where the view cuts the grid, as the tracers print it.
    if (!active || active->m_n1DMode <= 0)
        line.Format("\tX(%f) Y(%f) Z(%f)", m_x, m_y, m_z);
    else if (active->m_n1DMode == 2)
        line.Format("\tX(%f) Z(%f) Y(%f)", m_x, m_y, active->m_dSecantPosition);
    else
        line.Format("\tY(%f) Z(%f) X(%f)", m_x, m_y, active->m_dSecantPosition);
    return line;
}

void CGD_Marker::UpdateInfoText()
{
    if (!m_pInfoWnd)
        return;
    m_pInfoWnd->SetLine(m_InfoSection, 1, InfoLine(), 0);
}

void CGD_Marker::RemoveFromInfoWindow()
{
    RemoveInfoSection();
}

// ---- Drawing -----------------------------------------------------------------------------------

void CGD_Marker::Draw()
{
    // A selected marker draws in kSelectedColour whatever its own colour is.
    const COLORREF colour = m_bSelected ? kSelectedColour : m_Color;
    // Done on every draw so that the cross, the icon and the text follow any change of the 2D
    // mapping since the last recalculation.
    RecalcScreen();
    if (m_pHost && m_pHost->Is3DView())
        Draw3D(colour);
    else
        Draw2D(colour);
}

tagVertex CGD_Marker::PixelToData(int x, int y, COLORREF colour)
{
    tagVertex v{};
    int inRange = 0;
    // The in-range flag is not checked; the converted vertex is used as it comes.
    m_pVellDraw2D->ScreenToData(tagPOINT{x, y}, &v, &inRange);
    // Vertices carry their own colour, so each one gets the draw colour.
    v.color = colour;
    return v;
}

void CGD_Marker::Draw2D(COLORREF colour)
{
    if (!m_pVellDraw2D || !m_pHost)
        return;
    tagVertex low{};
    tagVertex high{};
    m_pHost->GetDataRange(&low, &high);
    if (m_bDrawLines) {
        // The cross lines span the full data range at the marker's z: one horizontal line at m_y
        // and one vertical line at m_x.
        m_pVellDraw2D->DrawLine(Vertex(low.x, m_y, m_z, colour), Vertex(high.x, m_y, m_z, colour), 1);
        m_pVellDraw2D->DrawLine(Vertex(m_x, low.y, m_z, colour), Vertex(m_x, high.y, m_z, colour), 1);
    }
    const int sx = m_ScreenPoint.x;
    const int sy = m_ScreenPoint.y;
    // The cross is two diagonals reaching 3 pixels each way. They are built in pixels and turned
    // back into data points, so the cross keeps its size under zoom.
    m_pVellDraw2D->DrawLine(PixelToData(sx - 3, sy - 3, colour), PixelToData(sx + 3, sy + 3, colour), 1);
    m_pVellDraw2D->DrawLine(PixelToData(sx - 3, sy + 3, colour), PixelToData(sx + 3, sy - 3, colour), 1);
    DrawIcon(colour);
    DrawText2D(colour);
}

void CGD_Marker::DrawIcon(COLORREF colour)
{
    if (!m_pPlotRect)
        return;
    tagVertex low{};
    tagVertex high{};
    if (FAILED(m_pVellDraw2D->GetDataRange(&low, &high)))
        return;
    const std::optional<int> row = trivista::ColourBarRow(*m_pPlotRect, low.z, high.z, m_z);
    if (!row)
        return;
    // An existing icon only has its letter drawn again. A new icon is built only when an info
    // window is set, so a marker without one never gets an icon.
    if (m_pIconDC)
        RedrawIconLetter();
    else if (m_pInfoWnd)
        BuildIcon();
    if (!m_pIconDC || !m_pIconBitmap)
        return;
    // The icon's left edge sits one pixel right of the plot rect, and the icon is centred
    // vertically on the value's row.
    const tagVertex corner = PixelToData(m_pPlotRect->right + 1, *row - m_nIconHeight / 2, colour);
    const HBITMAP bitmap = static_cast<HBITMAP>(m_pIconBitmap->GetSafeHandle());
    m_pVellDraw2D->DrawBitmap2(corner, 0, vell::handles::HandleToLong(bitmap), 0);
}

POINT CGD_Marker::IconLetterOrigin()
{
    SIZE size{};
    GetTextExtentPoint32(m_pIconDC->GetSafeHdc(), m_strLetter, m_strLetter.GetLength(), &size);
    // Centres the letter in the icon: a 16x16 icon with an 8x12 letter gives the origin (4, 2).
    return POINT{m_nIconWidth / 2 - size.cx / 2, m_nIconHeight / 2 - size.cy / 2};
}

void CGD_Marker::BuildIcon()
{
    const HWND view = m_pHost->Get2DViewHwnd();
    // The view's DC is only borrowed to create compatible objects; past this check it is released
    // on every path.
    const HDC viewDC = ::GetDC(view);
    if (!viewDC)
        return;
    CDC window;
    window.Attach(viewDC);
    auto dc = std::make_unique<CDC>();
    auto bitmap = std::make_unique<CBitmap>();
    // If either creation fails nothing is kept, and the next draw with an info window tries again.
    if (dc->CreateCompatibleDC(&window) && bitmap->CreateCompatibleBitmap(&window, m_nIconWidth, m_nIconHeight)) {
        // The bitmap stays selected for the life of the DC, which is why the destructor frees the
        // DC first.
        dc->SelectObject(bitmap.get());
        const int w = m_nIconWidth;
        const int h = m_nIconHeight;
        dc->FillSolidRect(0, 0, w, h, m_pHost->GetBackgroundColor());
        const COLORREF light = GetSysColor(COLOR_3DHILIGHT);
        const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW);
        // The outer ring's radius is half the height minus one; a height of 16 gives 7.
        int radius = h / 2 - 1;
        DrawShadedCircle(dc.get(), w / 2, h / 2, radius, light, dark);
        // Wider icons get extra inner rings, one for each of the widths 10, 30 and 50 that the
        // icon reaches. A 16-wide icon therefore draws two rings, with radii 7 and 6.
        for (const int wider : {10, 30, 50}) {
            if (w < wider)
                break;
            --radius;
            DrawShadedCircle(dc.get(), w / 2, h / 2, radius, light, dark);
        }
        // The letter is clipped to a disc just inside the innermost ring.
        const int r = radius - 1;
        CRgn clip;
        clip.CreateEllipticRgn(w / 2 - r, h / 2 - r, w / 2 + r, h / 2 + r);
        dc->SelectClipRgn(&clip);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(m_Color);
        // Ownership moves into the members before the letter is drawn, because IconLetterOrigin
        // measures through m_pIconDC.
        m_pIconDC = std::move(dc);
        m_pIconBitmap = std::move(bitmap);
        const POINT origin = IconLetterOrigin();
        m_pIconDC->TextOut(origin.x, origin.y, m_strLetter);
    }
    ::ReleaseDC(view, window.Detach());
}

void CGD_Marker::RedrawIconLetter()
{
    const POINT origin = IconLetterOrigin();
    if (m_bSelected)
        m_pIconDC->TextOut(origin.x, origin.y, m_strLetter);
    else
        m_pIconDC->DrawState(CPoint(origin.x, origin.y), CSize(0, 0), m_strLetter, DST_PREFIXTEXT | DSS_DISABLED);
}

void CGD_Marker::DrawText2D(COLORREF colour)
{
    // The letter and the name are joined without a separator: "A" and "Marker" give "AMarker".
    const CString text = m_strLetter + m_strName;
    const int ty = m_TextPoint.y;
    // Without a font cache, the whole text goes out as one string in the stock font.
    if (!m_pFontCache) {
        const vell::Bstr shown(text);
        m_pVellDraw2D->DrawString2(shown, PixelToData(m_TextPoint.x, ty, colour), StockTextFont(), 1);
        return;
    }
    // Splits the text into runs, each with its own font, in m_Runs; each run is drawn where the
    // previous one ended.
    m_pFontCache->SplitRichText(text, TRUE);
    tagVertex at = PixelToData(m_TextPoint.x, ty, colour);
    for (POSITION pos = m_pFontCache->m_Runs.GetHeadPosition(); pos;) {
        const CUI_TextRun& run = m_pFontCache->m_Runs.GetNext(pos);
        if (run.text.IsEmpty())
            continue;
        const LONG font = vell::handles::HandleToLong(run.font);
        const vell::Bstr shown(run.text);
        // Subscripts sit lower than the line; everything else on it.
        const tagVertex place = run.kind == 2 ? PixelToData(m_TextPoint.x, ty + 6, colour) : at;
        m_pVellDraw2D->DrawString2(shown, place, font, 1);
        tagSIZE size{};
        m_pVellDraw2D->GetTextExtent(shown, font, &size);
        // m_TextPoint.x moves on by each run's width, so after drawing the cached text point lies
        // at the text's right end until the next RecalcScreen resets it.
        m_TextPoint.x += size.cx;
        at = PixelToData(m_TextPoint.x, ty, colour);
    }
}

void CGD_Marker::Draw3D(COLORREF colour)
{
    if (!m_pVellDraw3D)
        return;
    tagVertex low{};
    tagVertex high{};
    m_pVellDraw3D->GetDataRange(&low, &high);
    // A placed marker with lines gets three axis-parallel lines through it across the data range.
    // A placed marker without lines gets a small circle. A marker still being placed gets only its
    // vertical line through the data range.
    if (m_bPlaced && m_bDrawLines) {
        m_pVellDraw3D->DrawLine(Vertex(low.x, m_y, m_z, colour), Vertex(high.x, m_y, m_z, colour), 1);
        m_pVellDraw3D->DrawLine(Vertex(m_x, low.y, m_z, colour), Vertex(m_x, high.y, m_z, colour), 1);
        m_pVellDraw3D->DrawLine(Vertex(m_x, m_y, low.z, colour), Vertex(m_x, m_y, high.z, colour), 1);
    } else if (m_bPlaced) {
        m_pVellDraw3D->DrawCircle(Vertex(m_x, m_y, m_z, colour), 3.0);
    } else {
        m_pVellDraw3D->DrawLine(Vertex(m_x, m_y, low.z, colour), Vertex(m_x, m_y, high.z, colour), 1);
    }
    const vell::Bstr shown(m_strName);
    // The 3D text is the name alone, without the letter, in the stock font.
    m_pVellDraw3D->DrawString(shown, Vertex(m_x, m_y, m_z, colour), static_cast<ULONG>(StockTextFont()), 0);
}

void CGD_Marker::DrawShadedCircle(CDC* dc, int cx, int cy, int r, COLORREF light, COLORREF dark)
{
    // Midpoint circle: x starts at the radius and y at 0. Each step plots eight symmetric points
    // and raises y, and x steps back once the error term becomes non-negative. For r = 2 it plots
    // from (2, 0) and (2, 1), then x drops to 1 and the loop ends.
    int x = r;
    int y = 0;
    int d = -r;
    while (y <= x) {
        const POINT offsets[] = {{x, y}, {-x, y}, {x, -y}, {-x, -y}, {y, x}, {-y, x}, {y, -x}, {-y, -x}};
        for (const POINT& o : offsets)
            dc->SetPixelV(cx + o.x, cy + o.y, ShadeColor(std::atan2(o.y, o.x), light, dark));
        d += 2 * y + 1;
        ++y;
        if (d >= 0) {
            --x;
            d -= 2 * x;
        }
    }
}

COLORREF CGD_Marker::ShadeColor(double angle, COLORREF light, COLORREF dark)
{
    // The constants are the icon's own, a little off pi and two pi.
    double a = -2.356 - angle;
    // Brings a into about -π..π. Because cos is even and 6.293 lies close to 2π, both branches
    // leave cos(a) nearly unchanged.
    if (a < -3.1415)
        a += 6.293;
    else if (a > 3.1415)
        a = 6.293 - a;
    // t runs from 1 at a = 0 down to 0 at a = ±π. An angle of -2.356 therefore gives pure light,
    // and the opposite side gives pure dark.
    const double t = (std::cos(a) + 1.0) * 0.5;
    // Each channel is a linear mix weighted by t, truncated to a byte.
    const auto blend = [t](BYTE l, BYTE k) { return static_cast<BYTE>(l * t + k * (1.0 - t)); };
    return RGB(blend(GetRValue(light), GetRValue(dark)), blend(GetGValue(light), GetGValue(dark)),
               blend(GetBValue(light), GetBValue(dark)));
}

// ---- Hit tests and cursors ---------------------------------------------------------------------

bool CGD_Marker::OnPoint(int x, int y) const
{
    // Both coordinates must be within 2 pixels, which makes a 5x5 square around the cached point.
    return Near(m_ScreenPoint.x, x) && Near(m_ScreenPoint.y, y);
}

bool CGD_Marker::OnIcon(int x, int y)
{
    int row = 0;
    if (!ColourBarRow(m_z, &row))
        return false;
    const int right = m_pPlotRect->right;
    // The icon area is the 19 pixels from right + 2 to right + 20 across, and the 19 rows around
    // the value's row; both bounds are exclusive.
    return right + 1 < x && x < right + 21 && row - 10 < y && y < row + 10;
}

int CGD_Marker::HitTest(int x, int y)
{
    // Without a host, the 2D test is used.
    return m_pHost && m_pHost->Is3DView() ? HitTest3D(x, y) : HitTest2D(x, y);
}

int CGD_Marker::HitTest2D(int x, int y)
{
    if (!m_pVellDraw2D)
        return 0;
    // Every hit returns 1; the point is tested first, then the lines when they are shown, and then
    // the icon.
    if (OnPoint(x, y))
        return 1;
    if (m_bDrawLines) {
        // The horizontal line runs into the colour bar; it is picked only from a marker left of it.
        const bool leftOfBar = !m_pPlotRect || m_ScreenPoint.x < m_pPlotRect->left;
        if (Near(m_ScreenPoint.y, y) && leftOfBar)
            return 1;
        if (Near(m_ScreenPoint.x, x))
            return 1;
    }
    return OnIcon(x, y) ? 1 : 0;
}

bool CGD_Marker::Near3D(int x, int y, int reach)
{
    if (!m_pVellDraw3D)
        return false;
    tagPOINT p{};
    int inRange = 0;
    if (FAILED(m_pVellDraw3D->DataToScreen(&p, Vertex(m_x, m_y, m_z), &inRange, 0)))
        return false;
    return Holds(p.x - reach, p.y - reach, p.x + reach, p.y + reach, x, y);
}

int CGD_Marker::HitTest3D(int x, int y)
{
    // 3D picking reaches 4 pixels, one more than the 3 that GetCursor uses.
    return Near3D(x, y, 4) ? 1 : 0;
}

UINT CGD_Marker::GetCursor(int x, int y)
{
    if (m_pHost && m_pHost->Is3DView())
        return Near3D(x, y, 3) ? kCursorSizeAll : 0;
    if (!m_pVellDraw2D)
        return 0;
    if (OnPoint(x, y))
        return kCursorSizeAll;
    // Without a plot rect, neither the icon nor the lines give a cursor.
    if (!m_pPlotRect)
        return 0;
    // The icon is tested before the lines, so over the icon the cursor is up-down even where a
    // line also passes.
    if (OnIcon(x, y))
        return kCursorSizeNS;
    // The horizontal line moves vertically, so it gets an up-down cursor; the vertical line gets a
    // left-right one.
    if (m_bDrawLines && Near(m_ScreenPoint.y, y))
        return kCursorSizeNS;
    if (m_bDrawLines && Near(m_ScreenPoint.x, x))
        return kCursorSizeWE;
    return 0;
}

// ---- Dragging ----------------------------------------------------------------------------------

void CGD_Marker::Move(int x0, int y0, int x, int y, UINT flags, BOOL)
{
    if (!m_pHost)
        return;
    if (m_pHost->Is3DView())
        Move3D(x, y, flags);
    else
        Move2D(x0, y0, x, y, flags);
}

void CGD_Marker::Move2D(int x0, int y0, int x, int y, UINT flags)
{
    // In 2D only left-button drags move anything.
    if (!m_pVellDraw2D || !(flags & kLeftButton))
        return;
    const RECT* bar = m_pPlotRect;
    // A drag counts as coming from the value band when it started between right + 3 and right + 13
    // beside the plot rect, anywhere within the rect's height.
    const bool fromValueBand = bar && Holds(bar->right + 3, bar->top, bar->right + 13, bar->bottom, x0, y0);
    // Before placement every drag changes the value, wherever it starts.
    if (m_bPlaced && !fromValueBand) {
        tagVertex v{};
        // If ScreenToData fails, the position stays as it was.
        if (!m_pHost->ScreenToData(x, y, &v, TRUE, FALSE))
            return;
        // The start point decides what moves, tested in this order against the cached point: on
        // the point both coordinates move, on the horizontal line only y, on the vertical line
        // only x.
        if (OnPoint(x0, y0)) {
            m_x = v.x;
            m_y = v.y;
        } else if (Near(m_ScreenPoint.y, y0)) {
            m_y = v.y;
        } else if (Near(m_ScreenPoint.x, x0)) {
            m_x = v.x;
        }
    } else {
        // The value follows the mouse height on the bar; a bar that cannot scale leaves it.
        if (!bar)
            return;
        tagVertex low{};
        tagVertex high{};
        m_pHost->GetDataRange(&low, &high);
        // The mouse row is clamped to run from top to the larger of top and bottom, so a drag past
        // either end sets that end's value.
        const int row = std::clamp(y, static_cast<int>(bar->top), static_cast<int>(std::max(bar->top, bar->bottom)));
        const std::optional<double> value = ColourBarValue(*bar, low.z, high.z, row);
        // When the bar yields no value, m_z is left unchanged.
        if (!value)
            return;
        m_z = *value;
    }
    // Both branches refresh the info line and the cached screen point.
    UpdateInfoText();
    RecalcScreen();
}

void CGD_Marker::Move3D(int x, int y, UINT flags)
{
    if (!m_pVellDraw3D)
        return;
    tagVertex low{};
    tagVertex high{};
    m_pHost->GetDataRange(&low, &high);
    // The right button moves the marker along z only; any other drag moves x and y at the current
    // z.
    if (flags & kRightButton) {
        // The right button lifts the marker along its vertical through the data range.
        tagVertex nearest{};
        // The nearest point is taken on the vertical segment below the mouse; its z is clamped as
        // well, so m_z never leaves the data range.
        if (FAILED(m_pVellDraw3D->NearestPoint(tagPOINT{x, y}, Vertex(m_x, m_y, low.z), Vertex(m_x, m_y, high.z),
                                               &nearest)))
            return;
        m_z = Clamp(nearest.z, low.z, high.z);
    } else {
        // v starts out with the marker's z before ScreenToData. The call's result is not checked,
        // and x and y are then clamped into the data range.
        tagVertex v = Vertex(0.0, 0.0, m_z);
        m_pHost->ScreenToData(x, y, &v, FALSE, FALSE);
        m_x = Clamp(v.x, low.x, high.x);
        m_y = Clamp(v.y, low.y, high.y);
    }
    UpdateInfoText();
    RecalcScreen();
}

// ---- Properties --------------------------------------------------------------------------------

BOOL CGD_Marker::Properties()
{
    CUID_MarkerPropertiesDlg dialog;
    // Each link call pairs a member with its dialog field; only the accepted flag is used
    // afterwards.
    const bool accepted = EditInDialog(dialog, [&](auto link) {
        link(m_x, dialog.m_dX);
        link(m_y, dialog.m_dY);
        link(m_z, dialog.m_dZ);
        link(m_strName, dialog.m_strLabel);
        link(m_bDrawLines, dialog.m_bDrawLines);
        link(m_Color, dialog.m_crColour);
    });
    // On cancel nothing is refreshed.
    if (!accepted)
        return FALSE;
    // The position may have changed, so the info line and the cached screen point are refreshed.
    UpdateInfoText();
    RecalcScreen();
    return TRUE;
}

} // namespace trivista

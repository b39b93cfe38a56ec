/*
 * Handles an axis's work apart from drawing: its four fonts, the pixel bands the 2D layout keeps
 * for axis texts, its registry settings, serialization, hit testing, the cursor over the level
 * marker, and the input that changes the host's visible range. Dragging pans the range, the
 * keypad's plus and minus zoom, and SetScale rescales it. The nonzero coordinate decides which
 * axis an object is, so SetPosition sets the direction and also reloads that axis's registry
 * values. Each view change reads the host's data and visible ranges, adjusts a copy, writes it
 * back with SetVisibleRange and asks for a redraw.
 */
#include "trivista/CGD_Axis.h"

#include "trivista/CGD_GraphObject.h"
#include "trivista/CGD_GraphObjectList.h"
#include "trivista/CRegistryKey.h"
#include "trivista/CUIW_InfoWnd.h"
#include "trivista/IGraphHost.h"

#include "platform/base/CArchive.h"

#include <algorithm>
#include <cmath>

namespace trivista {

IMPLEMENT_SERIAL(CGD_Axis, CObject, 1)

namespace {

// ReadIfPresent and the colour and decimal reads in SetPosition take this all-ones value to mean
// the registry has no such value.
constexpr DWORD kMissing = static_cast<DWORD>(-1);

void CreateAxisFont(CFont& font, int height, int escapement)
{
    // Arial at the given height, with width 0 leaving the width to the font mapper; escapement is
    // in tenths of a degree, so 900 turns the vertical fonts a quarter turn.
    font.CreateFont(height, 0, escapement, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0x20, "Arial");
}

// Applies a DWORD registry value unless it is missing.
template <class T>
void ReadIfPresent(const CRegistryKey& key, const CString& name, T& field)
{
    const DWORD value = key.GetDWord(name);
    // When a value is present it is cast to the field's type as it stands: a stored 0 for a grid
    // flag turns that grid off.
    if (value != kMissing)
        field = static_cast<T>(value);
}

// A visible span of nothing has no zoom to speak of: 0, never a division by zero.
double ZoomPercent(double dataSpan, double visibleSpan)
{
    // Data 0..100 with 25..75 visible gives 100 / 50 x 100 = 200.
    const double percent = dataSpan / visibleSpan * 100.0;
    return visibleSpan == 0.0 || !std::isfinite(percent) ? 0.0 : percent;
}

// The older interface's zoom makes the visible maximum a multiple of the minimum. From a minimum of
// 0, or with a factor that does not carry it above the minimum, there is no range to show: FALSE,
// and the view stays as it was.
bool ScaleMaximum(double minimum, double factor, double& maximum)
{
    // Minimum 2 with factor 3 gives a maximum of 6. Minimum -2 with factor 3 gives -6, which is
    // not above -2, so the result is FALSE. A NaN product also fails the comparison.
    const double scaled = minimum * factor;
    if (!(scaled > minimum) || !std::isfinite(scaled))
        return false;
    maximum = scaled;
    return true;
}

// Moves the visible span by d, then back inside the data: the right limit first, then the left one,
// so a span wider than the data keeps its left end on the data.
void PanWithinData(double& low, double& high, double d, double dataLow, double dataHigh)
{
    // Data 0..100, visible 80..95 and d = 10 give 90..105, which is pulled back by 5 to 85..100. A
    // visible range of -10..120 with d = 0 becomes -30..100 after the right limit and 0..130 after
    // the left one.
    low += d;
    high += d;
    if (high > dataHigh) {
        const double excess = high - dataHigh;
        low -= excess;
        high -= excess;
    }
    if (low < dataLow) {
        const double shortfall = dataLow - low;
        low += shortfall;
        high += shortfall;
    }
}

} // namespace

CGD_Axis::CGD_Axis()
{
    m_nLayer = 0;
    CreateAxisFont(m_TitleFont, kTitleFontHeight, 0);
    CreateAxisFont(m_VerticalFont, kVerticalFontHeight, 900);
    CreateAxisFont(m_SmallFont, 12, 0);
    CreateAxisFont(m_SmallVerticalFont, 9, 900);
}

// With text height 13, title text 16 and vertical text 14: left = 14, bottom = 16, top = max(15,
// 20) = 20, barBottom = max(15, 19) = 19.
PlotBands CGD_Axis::BandsFor(int textHeight, int titleTextHeight, int verticalTextHeight)
{
    PlotBands bands;
    bands.left = std::max(textHeight, verticalTextHeight);
    bands.bottom = std::max(textHeight, titleTextHeight);
    // The names above the plot keep two pixels above and below them.
    bands.top = std::max(PlotBands::kFixed, titleTextHeight + 4);
    // The X name stands 3 pixels below the bar.
    bands.barBottom = std::max(PlotBands::kFixed, titleTextHeight + 3);
    return bands;
}

PlotBands CGD_Axis::MeasureBands(CDC& dc, int textHeight)
{
    // Upright fonts of the axis fonts' heights: a turned number is as wide as its upright twin is high.
    const auto heightOf = [&dc](int fontHeight) {
        CFont font;
        CreateAxisFont(font, fontHeight, 0);
        CFont* previous = dc.SelectObject(&font);
        TEXTMETRIC metrics{};
        dc.GetTextMetrics(&metrics);
        // The font is deselected before the lambda ends and destroys it, so the DC never keeps a
        // destroyed font selected.
        dc.SelectObject(previous);
        return static_cast<int>(metrics.tmHeight);
    };
    return BandsFor(textHeight, heightOf(kTitleFontHeight), heightOf(kVerticalFontHeight));
}

CGD_Axis::~CGD_Axis()
{
    // Removes the section only if this axis added it; RemoveFromInfoWindow clears the flag, so a
    // section is never removed twice.
    if (m_bSectionAdded && m_pInfoWnd && m_InfoSection)
        m_pInfoWnd->RemoveSection(m_InfoSection);
}

CString CGD_Axis::Prefix() const
{
    CString prefix;
    if (IsXAxis())
        prefix = "X";
    if (IsYAxis())
        prefix = "Y";
    if (IsZAxis())
        prefix = "Z";
    // No nonzero coordinate gives an empty prefix, and the reads then use names such as "-Axis
    // Label".
    return prefix;
}

void CGD_Axis::SetPosition(double x, double y, double z)
{
    // The position must be stored first because Prefix reads the new coordinates.
    CGD_Object::SetPosition(x, y, z);
    CRegistryKey key;
    key.Open("");
    const CString p = Prefix();
    const DWORD colour = key.GetDWord(p + "-Axis Number color");
    // An absent number colour becomes 0, not the member's initial value; the colours, flags,
    // counts and modes read below keep their current values instead.
    m_NumberColor = colour == kMissing ? 0 : colour;
    ReadIfPresent(key, p + "-Axis Minor Grid color", m_MinorGridColor);
    ReadIfPresent(key, p + "-Axis Major Grid color", m_MajorGridColor);
    ReadIfPresent(key, p + "-Axis Minor Grid", m_bMinorGrid);
    ReadIfPresent(key, p + "-Axis Major Grid", m_bMajorGrid);
    ReadIfPresent(key, p + "-Axis Number Minor Ticks", m_nMinorCount);
    ReadIfPresent(key, p + "-Axis Number Major Ticks", m_nMajorCount);
    ReadIfPresent(key, p + "-Axis Scale Format", m_nScaleFormat);
    ReadIfPresent(key, p + "-Axis Display Mode", m_nDisplayMode);
    const DWORD decimals = key.GetDWord(p + "-Axis Decimal Count");
    // An absent decimal count becomes 10. A stored count is taken unbounded here; FormatValue
    // limits it where it is used.
    m_nDecimalCount = decimals == kMissing ? 10 : static_cast<int>(decimals);
    const CString label = key.GetString(p + "-Axis Label");
    if (!label.IsEmpty())
        m_strName = label;
    key.Close();
}

void CGD_Axis::Serialize(CArchive& ar)
{
    // Position and name come first, then fifteen LONGs in exactly the order the loading branch
    // reads them into values[0] to values[14]. Moving or adding a field changes the file layout
    // for both branches.
    if (ar.IsStoring()) {
        ar << m_x << m_y << m_z << m_strName;
        ar << static_cast<LONG>(m_bSelected) << static_cast<LONG>(m_nLayer);
        ar << static_cast<DWORD>(m_NumberColor) << static_cast<DWORD>(m_MajorGridColor)
           << static_cast<DWORD>(m_MinorGridColor);
        // The reserved field carries no meaning; a defined value keeps saved files reproducible.
        ar << static_cast<LONG>(0);
        ar << static_cast<LONG>(m_nScaleFormat) << static_cast<LONG>(m_nDisplayMode) << static_cast<LONG>(m_bMajorGrid)
           << static_cast<LONG>(m_bMinorGrid) << static_cast<LONG>(m_nMajorCount) << static_cast<LONG>(m_nMinorCount)
           << static_cast<LONG>(m_bVisible) << static_cast<LONG>(m_bShowName) << static_cast<LONG>(m_nDecimalCount);
        return;
    }
    LONG values[15] = {};
    ar >> m_x >> m_y >> m_z >> m_strName;
    for (LONG& value : values)
        ar >> value;
    m_bSelected = values[0];
    m_nLayer = values[1];
    m_NumberColor = static_cast<COLORREF>(values[2]);
    m_MajorGridColor = static_cast<COLORREF>(values[3]);
    m_MinorGridColor = static_cast<COLORREF>(values[4]);
    m_nReserved = values[5];
    m_nScaleFormat = values[6];
    m_nDisplayMode = values[7];
    m_bMajorGrid = values[8];
    m_bMinorGrid = values[9];
    m_nMajorCount = values[10];
    m_nMinorCount = values[11];
    m_bVisible = values[12];
    m_bShowName = values[13];
    // A file's count goes straight into the number format's precision, where a huge one makes the C
    // library allocate gigabytes: outside 1-15 it reads as the property's own fallback, 10.
    m_nDecimalCount = values[14] >= 1 && values[14] <= 15 ? values[14] : 10;
}

BOOL CGD_Axis::Properties()
{
    if (IsXAxis())
        m_pHost->ShowXAxisProperties();
    if (IsYAxis())
        m_pHost->ShowYAxisProperties();
    if (IsZAxis())
        m_pHost->ShowZAxisProperties();
    // Rereads the registry after the host's property page, so the axis holds the stored settings
    // again.
    Update();
    return TRUE;
}

int CGD_Axis::HitTest(int x, int y)
{
    // Hit tests only in a 2D view with an engine. The rows or columns are measured from the
    // visible minimum's pixel; the Z axis is hit strictly inside the bar. The result is 1 for a
    // hit and 0 otherwise.
    if (!m_pHost || !m_pVellDraw2D || m_pHost->Is3DView())
        return 0;
    tagVertex vmin{};
    tagVertex vmax{};
    m_pHost->GetVisibleRange(&vmin, &vmax);
    const POINT corner = ToScreen(tagVertex{vmin.x, vmin.y, 0, 0});
    const RECT bar = Bar();
    if (m_x > 0)
        return corner.y - 3 < y && y < corner.y + 10 && x < bar.left ? 1 : 0;
    if (m_y > 0)
        return corner.x - 10 < x && x < corner.x + 3 ? 1 : 0;
    if (m_z > 0)
        return bar.left < x && x < bar.right && bar.top < y && y < bar.bottom ? 1 : 0;
    return 0;
}

void CGD_Axis::Move(int fromX, int fromY, int toX, int toY, UINT, BOOL)
{
    auto [dmin, dmax, vmin, vmax] = ReadViewRanges(*m_pHost);
    tagVertex from{};
    tagVertex to{};
    m_pHost->ScreenToData(fromX, fromY, &from, FALSE, FALSE);
    m_pHost->ScreenToData(toX, toY, &to, FALSE, FALSE);
    // The distance runs from the target to the start, so dragging right gives a negative dx and
    // moves the visible range left: the content follows the pointer.
    const double dx = from.x - to.x;
    const double dy = from.y - to.y;
    if (m_pHost->Is3DView() || !m_pVellDraw2D)
        return;
    // Z pans nothing. When MoveMarker moved the marker the method returns here; otherwise the
    // unchanged range is written back and redrawn.
    if (IsZAxis()) {
        bool continueWithRange = false;
        MoveMarker(fromX, fromY, toY, &continueWithRange);
        if (!continueWithRange)
            return;
    } else if (IsXAxis()) {
        PanWithinData(vmin.x, vmax.x, dx, dmin.x, dmax.x);
    } else if (IsYAxis()) {
        PanWithinData(vmin.y, vmax.y, dy, dmin.y, dmax.y);
    }
    m_pHost->SetVisibleRange(vmin, vmax);
    m_pHost->SetRedrawNeeded();
    m_pHost->Redraw(FALSE);
}

void CGD_Axis::MoveMarker(int fromX, int fromY, int toY, bool* continueWithRange)
{
    *continueWithRange = false;
    CGD_GraphObjectList* list = m_pHost->GetGraphObjectList();
    CGD_GraphObject* active = list ? list->GetActive() : nullptr;
    // No active graph, or one not in 1D mode: neither the marker nor the range changes.
    if (!active || active->m_n1DMode <= 0)
        return;
    const RECT bar = Bar();
    const bool inside = bar.left <= fromX && fromX < bar.right && bar.top <= fromY && fromY < bar.bottom;
    if (!inside) {
        *continueWithRange = true;
        return;
    }
    const int y = std::clamp(toY, static_cast<int>(bar.top - 2), static_cast<int>(bar.bottom + 1));
    m_nMarkerPos = y;
    // Bar rows 20..120: y = 120 gives 100 x 1 / 103, about 0.97; y = 18 gives 100; y = 121 gives
    // 0.
    m_pHost->SetSecantPlane(100.0 * (bar.bottom - y + 1) / (bar.bottom - bar.top + 3));
}

void CGD_Axis::SetInfoWindow(CUIW_InfoWnd* window)
{
    m_pInfoWnd = window;
    if (!window)
        return;
    // The font cache is taken for every axis, the Z axis included. Only X and Y add a scale
    // section, and m_bSectionAdded records whether AddSection succeeded, so removal and
    // UpdateScaleLine touch only a section this axis owns.
    if (IGraphHost* host = window->GetHost())
        m_pFontCache = host->GetFontCache();
    if (IsZAxis())
        return;
    const CString title = IsXAxis() ? "X scale: 100.00%" : "Y scale: 100.00%";
    m_bSectionAdded = window->AddSection(kInfoSectionType, title, &m_InfoSection, 0);
}

void CGD_Axis::RemoveFromInfoWindow()
{
    if (!m_pInfoWnd || !m_bSectionAdded || !m_InfoSection)
        return;
    m_pInfoWnd->RemoveSection(m_InfoSection);
    m_bSectionAdded = FALSE;
}

UINT CGD_Axis::GetCursor(int x, int y)
{
    if (!m_pHost || m_pHost->Is3DView() || !m_pVellDraw2D || m_nPaletteBarState != 0 || m_z <= 0)
        return 0;
    const RECT bar = Bar();
    // The strict bounds accept rows from two above to two below the marker, between the bar's
    // edges.
    const bool overMarker = bar.left < x && x < bar.right && m_nMarkerPos - 3 < y && y < m_nMarkerPos + 3;
    return overMarker ? kCursorSizeNS : 0;
}

void CGD_Axis::OnKeyDown(UINT key)
{
    auto [dmin, dmax, vmin, vmax] = ReadViewRanges(*m_pHost);
    CGD_GraphObjectList* list = m_pHost->GetGraphObjectList();
    const double sx = list ? list->GetXResolution() : 0.0;
    const double sy = list ? list->GetYResolution() : 0.0;
    // Plus narrows the axis's span by one resolution step, half from each end. Minus widens it by
    // one step at each end but never beyond the data range.
    if (key == kKeyAdd) {
        if (IsXAxis()) {
            vmin.x += sx / 2;
            vmax.x -= sx / 2;
        } else if (IsYAxis()) {
            vmin.y += sy / 2;
            vmax.y -= sy / 2;
        }
    } else if (key == kKeySubtract) {
        if (IsXAxis()) {
            vmin.x = std::max(vmin.x - sx, dmin.x);
            vmax.x = std::min(vmax.x + sx, dmax.x);
        } else if (IsYAxis()) {
            vmin.y = std::max(vmin.y - sy, dmin.y);
            vmax.y = std::min(vmax.y + sy, dmax.y);
        }
    }
    // The range is written only while both spans stay at least one step wide, so resolution 1 and
    // span 1.5 refuse the 0.5 result. Without a graph list both steps are 0 and the range goes
    // back unchanged. The redraw happens in every case.
    if (vmax.x - vmin.x >= sx && vmax.y - vmin.y >= sy)
        m_pHost->SetVisibleRange(vmin, vmax);
    m_pHost->SetRedrawNeeded();
    m_pHost->Redraw(TRUE);
}

void CGD_Axis::OnShiftDoubleClick()
{
    if (m_pHost)
        m_pHost->EditPalette();
}

CString CGD_Axis::GetFontName()
{
    LOGFONT font{};
    m_TitleFont.GetLogFont(&font);
    return font.lfFaceName;
}

double CGD_Axis::GetScale()
{
    if (!m_pHost)
        return 0.0;
    tagVertex dmin{};
    tagVertex dmax{};
    m_pHost->GetDataRange(&dmin, &dmax);
    tagVertex vmin = dmin;
    tagVertex vmax = dmax;
    // In 3D the visible range is taken as the whole data range, so X and Y report 100.
    if (!m_pHost->Is3DView())
        m_pHost->GetVisibleRange(&vmin, &vmax);
    if (IsXAxis())
        return ZoomPercent(dmax.x - dmin.x, vmax.x - vmin.x);
    if (IsYAxis())
        return ZoomPercent(dmax.y - dmin.y, vmax.y - vmin.y);
    return 1.0;
}

void CGD_Axis::SetScale(double factor)
{
    if (!m_pHost)
        return;
    tagVertex dmin{};
    tagVertex dmax{};
    m_pHost->GetDataRange(&dmin, &dmax);
    tagVertex vmin = dmin;
    tagVertex vmax = dmax;
    const bool view3D = m_pHost->Is3DView() != 0;
    if (!view3D)
        m_pHost->GetVisibleRange(&vmin, &vmax);
    // Visible X 10..30 with factor 2 becomes 10..20. A refused factor returns before anything is
    // written, and in 3D nothing is ever written.
    if (IsXAxis() && !ScaleMaximum(vmin.x, factor, vmax.x))
        return;
    if (IsYAxis() && !ScaleMaximum(vmin.y, factor, vmax.y))
        return;
    if (!view3D)
        m_pHost->SetVisibleRange(vmin, vmax);
}

void CGD_Axis::LoadGridFlags(BOOL major, BOOL minor)
{
    CRegistryKey key;
    key.Open("");
    const CString p = Prefix();
    // A FALSE request turns the grid off outright. A TRUE request turns it on only when the
    // registry value is nonzero; an absent value reads as all ones and counts as on, and a stored
    // 0 leaves the flag as it was.
    if (!major)
        m_bMajorGrid = FALSE;
    else if (key.GetDWord(p + "-Axis Major Grid") != 0)
        m_bMajorGrid = major;
    if (!minor)
        m_bMinorGrid = FALSE;
    else if (key.GetDWord(p + "-Axis Minor Grid") != 0)
        m_bMinorGrid = minor;
    key.Close();
}

void CGD_Axis::UpdatePaletteBarPos(double percent)
{
    if (!IsZAxis())
        return;
    const RECT bar = Bar();
    // Bar rows 20..120 with 25 percent give 120 - 25 = 95; 0 gives the bottom row and 100 the top
    // row.
    m_nMarkerPos = bar.bottom - static_cast<int>((bar.bottom - bar.top) * percent * 0.01);
}

} // namespace trivista

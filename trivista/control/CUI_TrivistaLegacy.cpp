// The members of the control's older dispatch interface that are more than a forwarder: axis scale,
// tick and grid-line counts, colours, palette switch, flags and the cursor display. They report
// nothing: a missing data set or axis gives the defaults, out-of-range counts are ignored.
#include "trivista/control/CUI_TrivistaCtrl.h"

#include "trivista/CGD_Axis.h"
#include "trivista/CGD_GraphObject.h"
#include "trivista/ComError.h"
#include "Trivdata/ITrivistaDataObject.h"
#include "platform/com/Bstr.h"
#include "platform/qt/Cursors.h"

#include <cmath>
#include <limits>

namespace trivista {

namespace {

// Inclusive bounds that SetTickmarkCount accepts. Both fit in a short, so a count that passes the
// check survives the narrowing cast unchanged.
constexpr short kMinTickmarks = 1;
constexpr short kMaxTickmarks = 10;

// The standard palettes that count as "no colour palette": grey scale and rainbow.
bool IsPlainPalette(int id)
{
    // GetUseColorPalette reports FALSE for these two ids. SetUseColorPalette moves between them
    // and id 0 only when the answer would change.
    return id == 1 || id == 4;
}

// A tick truncated toward zero; ticks come from the data object as they stand, so one beyond the
// range of a long saturates and a NaN gives 0 rather than an undefined conversion.
long Truncated(double tick)
{
    // Every comparison with NaN is false, so without this check a NaN would fall through to the
    // cast, whose result is undefined.
    if (std::isnan(tick))
        return 0;
    // Both bounds of LONG are exact in a double, so the comparisons below are exact. For example,
    // 3e9 gives the LONG maximum and -3e9 gives the minimum.
    constexpr double lowest = static_cast<double>(std::numeric_limits<LONG>::min());
    constexpr double highest = static_cast<double>(std::numeric_limits<LONG>::max());
    if (tick <= lowest)
        return std::numeric_limits<LONG>::min();
    if (tick >= highest)
        return std::numeric_limits<LONG>::max();
    // Truncates toward zero: 12.7 gives 12 and -2.9 gives -2.
    return static_cast<long>(tick);
}

} // namespace

// ---- axis scale ---------------------------------------------------------------------------

double CUI_TrivistaCtrl::GetAxisScale(const CString& axis)
{
    // Any name other than X, Y or Z maps to -1 and gives 0.0 without searching the axes.
    const int component = axis == "X" ? 0 : axis == "Y" ? 1 : axis == "Z" ? 2 : -1;
    CGD_Axis* found = component < 0 ? nullptr : FindAxis(component);
    return found ? found->GetScale() : 0.0;
}

// An unknown axis name or a missing axis is ignored silently. Otherwise the factor is stored as
// given, and the control is marked for redraw, flagged modified and invalidated with its
// background erased.
void CUI_TrivistaCtrl::SetAxisScale(const CString& axis, double factor)
{
    const int component = axis == "X" ? 0 : axis == "Y" ? 1 : axis == "Z" ? 2 : -1;
    CGD_Axis* found = component < 0 ? nullptr : FindAxis(component);
    if (!found)
        return;
    found->SetScale(factor);
    SetRedrawNeeded();
    SetModifiedFlag(TRUE);
    InvalidateControl(nullptr, TRUE);
}

// ---- the active set -----------------------------------------------------------------------

long CUI_TrivistaCtrl::DataSize(int dimension)
{
    // Dimension 0 is along X and 1 along Y, as FirstTick passes them; the caller must keep to
    // these two values. The array starts zeroed, so a set that fills in nothing reads as empty.
    const CGD_GraphObject* active = m_GraphObjects.GetActive();
    if (!active)
        return 0;
    int size[2] = {0, 0};
    active->GetDataSize(size);
    return size[dimension];
}

// Gives 0 when there is no active set, when the set is empty along that axis, or when reading the
// range throws. Otherwise it gives the truncated start of the range, so a range of 12.7..40 gives
// 12.
long CUI_TrivistaCtrl::FirstTick(bool alongX)
{
    CGD_GraphObject* active = m_GraphObjects.GetActive();
    if (!active || DataSize(alongX ? 0 : 1) <= 0)
        return 0;
    double first = 0.0;
    double last = 0.0;
    try {
        if (alongX)
            active->GetXRange(&first, &last);
        else
            active->GetYRange(&first, &last);
    } catch (const trivista::ComError&) {
        return 0;
    }
    return Truncated(first);
}

// Gives 0.0 when there is no active set, when the set has no calculator, or when the call fails,
// so the caller cannot tell these cases from a real bound of zero.
double CUI_TrivistaCtrl::ActiveZBound(bool largest)
{
    CGD_GraphObject* active = m_GraphObjects.GetActive();
    ITrivdataCalc* calc = active ? active->Calculator() : nullptr;
    if (!calc)
        return 0.0;
    double value = 0.0;
    const HRESULT hr = largest ? calc->get_MaxZVal(&value) : calc->get_MinZVal(&value);
    return SUCCEEDED(hr) ? value : 0.0;
}

// ---- axes ---------------------------------------------------------------------------------

void CUI_TrivistaCtrl::SetShowAxis(BOOL show)
{
    // Stored before the axes change, so a getter that reads m_bShowAxis sees the new value at
    // once. The loop finds each axis by its class name, and each FindNextObject call continues
    // after the previous hit.
    m_bShowAxis = show;
    for (CGD_Object* object = m_ObjectManager.FindObject("CGD_Axis"); object;
         object = m_ObjectManager.FindNextObject("CGD_Axis", object))
        static_cast<CGD_Axis*>(object)->ShowAxis(show);
    SetRedrawNeeded();
    InvalidateControl(nullptr, TRUE);
}

// The long is reinterpreted as a COLORREF. Each of the three axes' NumberColor rows is written
// only when it differs, so Changed runs only for real changes. SetAxisLabelColor and SetAxisColor
// both dispatch here.
void CUI_TrivistaCtrl::SetAxisColor(long colour)
{
    const auto value = static_cast<COLORREF>(colour);
    for (int axis = 0; axis < 3; ++axis) {
        const CUI_SettingRow& row = AxisRow(axis, AxisSetting::NumberColor);
        if (ValueOf<COLORREF>(m_Settings, row) == value)
            continue;
        ValueOf<COLORREF>(m_Settings, row) = value;
        m_Settings.Changed(row);
    }
}

// Reports the font of the first axis found and an empty string when there is none. The allocated
// BSTR goes to the dispatch caller.
BSTR CUI_TrivistaCtrl::GetAxisFontName()
{
    CGD_Object* first = m_ObjectManager.FindObject("CGD_Axis");
    return vell::AllocSysString(first ? static_cast<CGD_Axis*>(first)->GetFontName() : CString());
}

short CUI_TrivistaCtrl::TickmarkCount(int axis, AxisSetting setting)
{
    return ValueOf<short>(m_Settings, AxisRow(axis, setting));
}

// The range check runs on the long before narrowing. For example, 65537 is rejected here instead
// of becoming 1 after the cast to short.
void CUI_TrivistaCtrl::SetTickmarkCount(int axis, AxisSetting setting, long count)
{
    if (count < kMinTickmarks || count > kMaxTickmarks)
        return;
    const CUI_SettingRow& row = AxisRow(axis, setting);
    ValueOf<short>(m_Settings, row) = static_cast<short>(count);
    m_Settings.Changed(row);
}

// Integer halving: 9 lines give 4 major and 4 minor ticks, and 21 give 10 each. Both 1 and 22 give
// halves outside 1..10, so neither count changes.
void CUI_TrivistaCtrl::SetGridLineCount(int axis, long lines)
{
    // Half the lines each; the range check sees the whole half, not a count narrowed to 16 bits.
    SetTickmarkCount(axis, AxisSetting::MajorTicks, lines / 2);
    // Both halves are equal, so either both calls store a value or neither does.
    SetTickmarkCount(axis, AxisSetting::MinorTicks, lines / 2);
}

BOOL CUI_TrivistaCtrl::GetShowPaletteLabels()
{
    // The Z axis, index 2, holds the palette bar. Without it the labels read as hidden.
    const CGD_Axis* axis = FindAxis(2);
    return axis && axis->m_bShowName;
}

// Only the axis flag changes; no setting row is reported changed and the modified flag is left
// alone.
void CUI_TrivistaCtrl::SetShowPaletteLabels(BOOL show)
{
    CGD_Axis* axis = FindAxis(2);
    if (!axis)
        return;
    axis->m_bShowName = show;
    SetRedrawNeeded();
    InvalidateControl();
}

// ---- general ------------------------------------------------------------------------------

void CUI_TrivistaCtrl::SetBackgroundColorValue(long colour)
{
    const auto value = static_cast<COLORREF>(colour);
    // An equal value returns early, so Changed, and whatever hangs on it, runs only on a real
    // change.
    if (m_Settings.m_BackgroundColor == value)
        return;
    m_Settings.m_BackgroundColor = value;
    m_Settings.Changed(setting::BackgroundColor);
}

void CUI_TrivistaCtrl::SetShowDataTip(BOOL show)
{
    // Same early return on an equal value as the background colour above.
    if (m_Settings.m_bShowToolTips == show)
        return;
    m_Settings.m_bShowToolTips = show;
    m_Settings.Changed(setting::ShowToolTips);
}

void CUI_TrivistaCtrl::SetShowCursor(BOOL show)
{
    // ::ShowCursor moves a system display counter by one step, so a Win32 call is needed for each
    // change. net records the balance of these steps so that the destructor can undo them.
    m_bShowCursor = show;
    ::ShowCursor(show);
    // Any nonzero BOOL counts as +1. For example, two calls with FALSE leave net at -2.
    m_CursorDisplayChanges.net += show ? 1 : -1;
}

CUI_TrivistaCtrl::CursorDisplayChanges::~CursorDisplayChanges()
{
    // The destructor replays the opposite step once for each recorded one. A net of -2 becomes two
    // ShowCursor(TRUE) calls, which cancels what this control did to the counter.
    for (; net > 0; --net)
        ::ShowCursor(FALSE);
    for (; net < 0; ++net)
        ::ShowCursor(TRUE);
}

// ---- palette ------------------------------------------------------------------------------

BOOL CUI_TrivistaCtrl::GetUseColorPalette()
{
    return IsPlainPalette(m_Palette.GetPaletteId()) ? FALSE : TRUE;
}

// Moves only across the plain/coloured boundary. A plain palette with use set switches to id 0,
// and a coloured one with use cleared switches to grey scale, id 1. In every other case the
// current palette, banded or inverted variants included, is kept.
void CUI_TrivistaCtrl::SetUseColorPalette(BOOL use)
{
    const bool plain = IsPlainPalette(m_Palette.GetPaletteId());
    if (plain && use)
        ApplyPalette(0);
    else if (!plain && !use)
        ApplyPalette(1);
}

void CUI_TrivistaCtrl::SetPaletteId(long id)
{
    // Asking for the current id does nothing, so the palette is not handed over again for an
    // unchanged id.
    if (id != m_Palette.GetPaletteId())
        ApplyPalette(static_cast<int>(id));
}

} // namespace trivista

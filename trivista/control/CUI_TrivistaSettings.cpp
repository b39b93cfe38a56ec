// The control's settings in the current user's registry: read once while the control is made and
// once more for the info window when its window exists. A missing value is written back with its
// default, so that after the first start every setting can be found and edited.
//
// A put has already stored the member; the row's change makes the value the current user's setting
// for every later control and then applies it to the control. Axis objects take their settings from
// the registry when asked to refresh, so the write comes first.
#include "trivista/control/CUI_TrivistaSettings.h"

#include "trivista/CGD_GraphObject.h"
#include "trivista/CRegistryKey.h"
#include "trivista/control/CUI_SettingRows.h"
#include "trivista/control/CUI_TrivistaCtrl.h"
#include "platform/base/UsedCount.h"
#include "platform/qt/SysColors.h"
#include "platform/qt/WindowHooks.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

namespace trivista {

// Read from the system on every call, so a fallback computed from it follows the current colours.
DWORD ButtonFaceColour()
{
    return GetSysColor(COLOR_BTNFACE);
}

namespace {

// What GetDWord returns for an absent value. A stored value equal to it cannot be told from a
// missing one.
constexpr DWORD kMissing = 0xFFFFFFFF;

// Root and None both give the empty name. Opening that name, as Load does with CString(), opens
// the root key.
const char* KeyName(SettingKey key)
{
    switch (key) {
    case SettingKey::None:
    case SettingKey::Root:
        return "";
    case SettingKey::View3D:
        return "3DView";
    case SettingKey::Legend:
        return "Legend";
    }
    return "";
}

// A DWORD setting: the stored value, or the default, which is then written.
DWORD ReadDWord(CRegistryKey& key, const char* name, DWORD fallback)
{
    // The default is written only when the value is missing, so after the first read the value
    // exists.
    const DWORD value = key.GetDWord(name);
    if (value != kMissing)
        return value;
    key.SetDWord(name, fallback);
    return fallback;
}

// A 16-bit setting counts as missing when its low half has all bits set.
short ReadShort(CRegistryKey& key, const char* name, short fallback)
{
    // A stored -1 (low half 0xFFFF) is therefore treated as missing and replaced.
    const DWORD value = key.GetDWord(name);
    if ((value & 0xFFFF) != 0xFFFF)
        return static_cast<short>(value & 0xFFFF);
    // The default is written zero-extended through unsigned short. For example, -5 is stored as
    // 0xFFFB, and its low half reads back as -5.
    key.SetDWord(name, static_cast<DWORD>(static_cast<unsigned short>(fallback)));
    return fallback;
}

CString ReadString(CRegistryKey& key, const char* name, const char* fallback)
{
    // An empty string counts as missing, so a value stored empty is rewritten with the default on
    // every read.
    CString value = key.GetString(name);
    if (!value.IsEmpty())
        return value;
    key.SetString(name, fallback);
    return fallback;
}

// A camera step: a missing text keeps this start's step and leaves the stored text for the next.
double ReadStep(CRegistryKey& key, const char* name, double thisRun, const char* written)
{
    const CString text = key.GetString(name);
    // atof reads the text Store wrote with %f; both follow the C locale's decimal point. Text that
    // is not a number gives 0.0.
    if (!text.IsEmpty())
        return std::atof(text);
    key.SetString(name, written);
    return thisRun;
}

// 16-bit members go to the registry sign-extended.
DWORD Extended(short value)
{
    // For example, -2 becomes 0xFFFFFFFE. ReadShort keeps the low half 0xFFFE, which is -2 again.
    return static_cast<DWORD>(static_cast<LONG>(value));
}

// A number read from the registry into the member, whatever its type.
void SetNumber(CUI_SettingValues& values, const CUI_SettingRow& row, DWORD number)
{
    // `row.member` is a variant of pointers to members. A row without a member, or one pointing at
    // text, only asserts; in a release build nothing is set.
    std::visit(
        [&](auto member) {
            if constexpr (std::is_same_v<decltype(member), std::monostate>) {
                assert(false && "a setting without a member has no value to read");
            } else {
                using T = std::remove_reference_t<decltype(values.*member)>;
                // The cast truncates to the member's type, e.g. to the low 16 bits for a short.
                if constexpr (std::is_arithmetic_v<T>)
                    values.*member = static_cast<T>(number);
                else
                    assert(false && "a text setting read as a number");
            }
        },
        row.member);
}

// The member as its registry number: flags, colours and counts as they are, 16-bit ones sign-extended.
DWORD NumberOf(const CUI_SettingValues& values, const CUI_SettingRow& row)
{
    // Non-integral members and rows without a member give 0. A short is sign-extended; any other
    // integral value is cast as it is.
    return std::visit(
        [&](auto member) -> DWORD {
            if constexpr (std::is_same_v<decltype(member), std::monostate>) {
                return 0;
            } else {
                using T = std::remove_cvref_t<decltype(values.*member)>;
                if constexpr (std::is_same_v<T, short>)
                    return Extended(values.*member);
                else if constexpr (std::is_integral_v<T>)
                    return static_cast<DWORD>(values.*member);
                else
                    return 0;
            }
        },
        row.member);
}

DWORD FallbackOf(const CUI_SettingRow& row)
{
    // A computed default wins over the fixed one, so a default can depend on the running system,
    // such as its colours.
    return row.computedFallback ? row.computedFallback() : row.fallback;
}

void ReadRow(CRegistryKey& key, const CUI_SettingRow& row, CUI_SettingValues& values)
{
    switch (row.storage) {
    case SettingStorage::None:
        return;
    case SettingStorage::DWord:
        SetNumber(values, row, ReadDWord(key, row.value, FallbackOf(row)));
        return;
    // A missing value takes the default, but nothing is written, so the registry stays without it.
    case SettingStorage::DWordUnwritten: {
        const DWORD value = key.GetDWord(row.value);
        SetNumber(values, row, value == kMissing ? FallbackOf(row) : value);
        return;
    }
    case SettingStorage::Word:
        ValueOf<short>(values, row) = ReadShort(key, row.value, static_cast<short>(row.fallback));
        return;
    // Only the low 16 bits count. Zero, a negative value or a missing one (0xFFFF reads as -1)
    // puts 0 in the member and writes 0 back. For example, 0x8000 reads as -32768 and becomes 0.
    case SettingStorage::PositiveWord: {
        const auto value = static_cast<short>(key.GetDWord(row.value) & 0xFFFF);
        if (value > 0) {
            ValueOf<short>(values, row) = value;
        } else {
            ValueOf<short>(values, row) = 0;
            key.SetDWord(row.value, 0);
        }
        return;
    }
    case SettingStorage::Text:
        ValueOf<CString>(values, row) = ReadString(key, row.value, row.fallbackText);
        return;
    // A missing text leaves the member empty and writes nothing.
    case SettingStorage::TextUnwritten:
        ValueOf<CString>(values, row) = key.GetString(row.value);
        return;
    case SettingStorage::Step:
        // This run uses stepFallback, while fallbackText is what gets written for the next start.
        ValueOf<double>(values, row) = ReadStep(key, row.value, row.stepFallback, row.fallbackText);
        return;
    }
}

// The rows a read takes from one key, in the order of that read.
void ReadRows(CRegistryKey& key, SettingKey which, SettingLoad load, CUI_SettingValues& values)
{
    std::vector<const CUI_SettingRow*> rows;
    // Rows are picked by both key and load phase, so each phase reads only its own rows.
    for (const CUI_SettingRow* row : kSettingRows) {
        if (row->key == which && row->load == load)
            rows.push_back(row);
    }
    // std::sort is not stable, so rows with an equal loadOrder are read in an unspecified order.
    std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->loadOrder < b->loadOrder; });
    for (const CUI_SettingRow* row : rows)
        ReadRow(key, *row, values);
}

} // namespace

// Keeps a reference, so the control must outlive its settings.
CUI_TrivistaSettings::CUI_TrivistaSettings(CUI_TrivistaCtrl& control) : m_control(control) {}

LOGFONT CUI_TrivistaSettings::DefaultInfoFont()
{
    LOGFONT font{};
    // A negative height selects the font by character height; 400 is the normal weight.
    font.lfHeight = -11;
    font.lfWeight = 400;
    font.lfPitchAndFamily = 0x20;
    std::strcpy(font.lfFaceName, "Arial");
    return font;
}

void CUI_TrivistaSettings::ClampToScreen(RECT& rect)
{
    // At least 1, so the clamp ranges below are never empty.
    const int screenWidth = std::max(1, vell::DesktopDeviceCaps(HORZRES));
    const int screenHeight = std::max(1, vell::DesktopDeviceCaps(VERTRES));
    // In 64 bits: a stored rectangle may span more than an int can hold.
    const auto width = static_cast<int>(std::clamp<long long>(static_cast<long long>(rect.right) - rect.left, 0, screenWidth));
    const auto height = static_cast<int>(std::clamp<long long>(static_cast<long long>(rect.bottom) - rect.top, 0, screenHeight));
    // Left and top are kept in range so that the whole width still fits. For example, on a
    // 1920x1080 screen, left 1800 with width 300 becomes left 1620 and right 1920. A right below
    // left gives width 0.
    rect.left = std::clamp(static_cast<int>(rect.left), 0, screenWidth - width);
    rect.top = std::clamp(static_cast<int>(rect.top), 0, screenHeight - height);
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
}

RECT CUI_TrivistaSettings::StoredLegendRect(DWORD left, DWORD top, DWORD width, DWORD height)
{
    const auto side = [](DWORD stored, LONG fallback) {
        // Stored DWORDs are taken as signed, so a width or height of 0 or less takes the default.
        const auto value = static_cast<LONG>(stored);
        return value > 0 ? value : fallback;
    };
    const LONG x = static_cast<LONG>(left);
    const LONG y = static_cast<LONG>(top);
    // Bounded to the screen before the sums, which then cannot overflow.
    RECT rect{0, 0, std::min(side(width, kDefaultLegendWidth), LONG{vell::kMostPixelsAlong}),
              std::min(side(height, kDefaultLegendHeight), LONG{vell::kMostPixelsAlong})};
    const int screenWidth = std::max(1, vell::DesktopDeviceCaps(HORZRES));
    const int screenHeight = std::max(1, vell::DesktopDeviceCaps(VERTRES));
    // The corner is clamped onto the screen before the sides are added. ClampToScreen then pulls
    // the whole rectangle inside.
    rect.left = std::clamp<LONG>(x, 0, screenWidth);
    rect.top = std::clamp<LONG>(y, 0, screenHeight);
    rect.right += rect.left;
    rect.bottom += rect.top;
    ClampToScreen(rect);
    return rect;
}

void CUI_TrivistaSettings::Load()
{
    CRegistryKey key;
    key.Open(CString());
    // The root rows come first. The legend's default visibility below depends on m_bAutoHideLegend
    // as read by then.
    ReadRows(key, SettingKey::Root, SettingLoad::WithControl, *this);
    m_ptLegendStrip.y = static_cast<LONG>(ReadDWord(key, "LegendControlTop", 0));
    m_ptLegendStrip.x = static_cast<LONG>(ReadDWord(key, "LegendControlLeft", 50));
    m_ptMenuStrip.y = static_cast<LONG>(ReadDWord(key, "MenuControlTop", 0));
    m_ptMenuStrip.x = static_cast<LONG>(ReadDWord(key, "MenuControlLeft", 5));

    // The same key object is reopened for each sub-key in turn.
    key.Open(CString(KeyName(SettingKey::View3D)));
    ReadRows(key, SettingKey::View3D, SettingLoad::WithControl, *this);

    key.Open(CString(KeyName(SettingKey::Legend)));
    ReadRows(key, SettingKey::Legend, SettingLoad::WithControl, *this);
    // Read raw rather than through ReadDWord, so a missing value can be told apart and defaulted
    // once the other rows are in.
    const DWORD visible = key.GetDWord("Visible");
    // Only provisional: a missing value is decided again after the rectangle is read.
    m_bLegendVisible = visible == kMissing ? FALSE : static_cast<BOOL>(visible);
    // Each missing side is written back with its default, as for any other DWORD setting.
    const DWORD top = ReadDWord(key, "Top", 50);
    const DWORD height = ReadDWord(key, "Height", kDefaultLegendHeight);
    const DWORD left = ReadDWord(key, "Left", 50);
    const DWORD width = ReadDWord(key, "Width", kDefaultLegendWidth);
    // A legend stored on a larger display must not open out of reach.
    m_rcLegend = StoredLegendRect(left, top, width, height);
    if (visible == kMissing) {
        m_bLegendVisible = m_bAutoHideLegend ? FALSE : TRUE;
        key.SetDWord("Visible", static_cast<DWORD>(m_bLegendVisible));
    }
    key.Close();
}

BOOL CUI_TrivistaSettings::ReadStoredInfoFont(const CRegistryKey& key, LOGFONT& font)
{
    // A record of another length, or a face without its terminator, is not a font we wrote.
    LOGFONT read{};
    DWORD size = 0;
    // The record must be exactly one LOGFONT long. The face must end inside its array, so later
    // use of the face as a string stays within it.
    if (key.GetBinary("Font", &read, sizeof(read), &size) != 1 || size != sizeof(read)
        || std::memchr(read.lfFaceName, '\0', sizeof(read.lfFaceName)) == nullptr)
        return FALSE;
    font = read;
    return TRUE;
}

void CUI_TrivistaSettings::LoadInfoWindow()
{
    CRegistryKey key;
    key.Open(CString());
    // These rows must be in before the placement and before the rows read after it.
    ReadRows(key, SettingKey::Root, SettingLoad::WithInfoWindow, *this);

    LOGFONT font{};
    if (ReadStoredInfoFont(key, font)) {
        m_InfoFont = font;
    } else {
        m_InfoFont = DefaultInfoFont();
        key.SetBinary("Font", &m_InfoFont, sizeof(m_InfoFont));
    }

    m_rcInfoWnd.top = static_cast<LONG>(ReadDWord(key, "InfoTop", 50));
    // The default bottom derives from the top just read. For example, top 50 with no bottom stored
    // gives and writes 150.
    m_rcInfoWnd.bottom = static_cast<LONG>(ReadDWord(key, "InfoBottom", static_cast<DWORD>(m_rcInfoWnd.top + 100)));
    m_rcInfoWnd.left = static_cast<LONG>(ReadDWord(key, "InfoLeft", 50));
    // Likewise, the default right is left + 200.
    m_rcInfoWnd.right = static_cast<LONG>(ReadDWord(key, "InfoRight", static_cast<DWORD>(m_rcInfoWnd.left + 200)));
    ClampToScreen(m_rcInfoWnd);
    // Taken from the clamped corner, not from the stored one.
    m_ptInfoWnd = {m_rcInfoWnd.left, m_rcInfoWnd.top};
    ReadRows(key, SettingKey::Root, SettingLoad::AfterInfoWindowPlace, *this);

    if (CUIW_InfoWnd* info = m_control.GetInfoWindow()) {
        UINT mask = 0;
        // Every row with an info-section bit adds that bit when its BOOL member is set.
        for (const CUI_SettingRow* row : kSettingRows) {
            if (row->infoSection != 0 && ValueOf<BOOL>(*this, *row))
                mask |= row->infoSection;
        }
        info->SetShowMask(mask);
        // Pure black and pure white are the transparent window's key colours; the text keeps clear of them.
        COLORREF text = m_InfoTextColor;
        // Only the colour given to the window is adjusted; m_InfoTextColor keeps the stored value.
        if (text == 0)
            text = 1;
        else if (text == 0xFFFFFF)
            text = 0xFEFEFE;
        info->m_TextColor = text;
        info->m_BackColor = m_InfoBackColor;
        info->SetTransparent(m_bInfoTransparent);
        info->SetDocked(m_bInfoDocked);
        // Without a window, the placement stays only in m_rcInfoWnd. With one, the window is also
        // shown or hidden as m_bInfoVisible says.
        if (info->GetSafeHwnd())
            info->SetWindowPos(&CWnd::wndTop, m_rcInfoWnd.left, m_rcInfoWnd.top, m_rcInfoWnd.right - m_rcInfoWnd.left,
                               m_rcInfoWnd.bottom - m_rcInfoWnd.top,
                               m_bInfoVisible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    }
    key.Close();
}

// ---- the registry, row by row -------------------------------------------------------------

DWORD CUI_TrivistaSettings::Stored(const CUI_SettingRow& row)
{
    CRegistryKey key;
    // A key that cannot be opened reads as kMissing, the same as an absent value.
    if (!key.Open(CString(KeyName(row.key))))
        return kMissing;
    return key.GetDWord(row.value);
}

CString CUI_TrivistaSettings::StoredText(const CUI_SettingRow& row)
{
    CRegistryKey key;
    // A key that cannot be opened reads as an empty string, the same as an absent text.
    if (!key.Open(CString(KeyName(row.key))))
        return {};
    return key.GetString(row.value);
}

// A key that cannot be opened has shown its error box; the member keeps the value all the same.
void CUI_TrivistaSettings::Store(const CUI_SettingRow& row, DWORD value)
{
    CRegistryKey key;
    if (key.Open(CString(KeyName(row.key))))
        key.SetDWord(row.value, value);
}

void CUI_TrivistaSettings::StoreText(const CUI_SettingRow& row, const CString& value)
{
    CRegistryKey key;
    if (key.Open(CString(KeyName(row.key))))
        key.SetString(row.value, value);
}

DWORD CUI_TrivistaSettings::StoredIn(const CRegistryKey& root, const CUI_SettingRow& row)
{
    // Uses an already open root key, so it serves only rows stored under the root.
    assert(row.key == SettingKey::Root && "a value under a sub-key read from the root key");
    return root.GetDWord(row.value);
}

void CUI_TrivistaSettings::StoreIn(const CRegistryKey& root, const CUI_SettingRow& row, DWORD value)
{
    assert(row.key == SettingKey::Root && "a value under a sub-key written to the root key");
    root.SetDWord(row.value, value);
}

void CUI_TrivistaSettings::Store(const CUI_SettingRow& row) const
{
    switch (row.storage) {
    case SettingStorage::None:
    // These rows are never written back from the member.
    case SettingStorage::TextUnwritten:
        return;
    case SettingStorage::DWord:
    case SettingStorage::DWordUnwritten:
    case SettingStorage::Word:
    case SettingStorage::PositiveWord:
        // NumberOf sign-extends shorts, so a Word row reads back through ReadShort's low half.
        Store(row, NumberOf(*this, row));
        return;
    case SettingStorage::Text:
        StoreText(row, ValueOf<CString>(*this, row));
        return;
    case SettingStorage::Step: {
        CString text;
        // For example, 0.5 is stored as "0.500000".
        text.Format("%f", ValueOf<double>(*this, row));
        StoreText(row, text);
        return;
    }
    }
}

void CUI_TrivistaSettings::Changed(const CUI_SettingRow& row)
{
    // The correction changes the member before Store, so the corrected value is what reaches the
    // registry and the apply step.
    switch (row.correction) {
    case SettingCorrection::None:
        break;
    case SettingCorrection::NotBlack:
        // Pure black is kept out of the number colour, as it is kept out of the info text.
        if (ValueOf<COLORREF>(*this, row) == 0)
            ValueOf<COLORREF>(*this, row) = 0x000010;
        break;
    case SettingCorrection::DecimalCount:
        // Counts outside 1..15 become 10. For example, 0 becomes 10, while 15 stays.
        if (ValueOf<short>(*this, row) < 1 || ValueOf<short>(*this, row) > 15)
            ValueOf<short>(*this, row) = 10;
        break;
    case SettingCorrection::NotKeyColour:
        // Pure black and pure white are the transparent window's key colours; the text keeps clear of them.
        if (ValueOf<COLORREF>(*this, row) == 0)
            ValueOf<COLORREF>(*this, row) = 0x000001;
        else if (ValueOf<COLORREF>(*this, row) == 0xFFFFFF)
            ValueOf<COLORREF>(*this, row) = 0xFEFEFE;
        break;
    }
    Store(row);
    // `apply` is an optional pointer to a member function of the settings.
    if (row.apply)
        (this->*row.apply)(row);
}

// ---- axes ---------------------------------------------------------------------------------

void CUI_TrivistaSettings::ApplyAxis(const CUI_SettingRow& row)
{
    static constexpr const char* kAxisNames[3] = {"X", "Y", "Z"};
    // row.axis indexes 0, 1 and 2 for X, Y and Z.
    m_control.RefreshAxis(kAxisNames[row.axis]);
}

void CUI_TrivistaSettings::ApplyZDisplayMode(const CUI_SettingRow& row)
{
    // Mode 1 switches the Z scale to logarithmic and any other mode switches it back; the axis
    // then refreshes.
    if (m_control.Draw3D())
        m_control.Draw3D()->LogZScale(m_ZDisplayMode == 1 ? TRUE : FALSE);
    ApplyAxis(row);
}

// ---- general ------------------------------------------------------------------------------

void CUI_TrivistaSettings::ApplyBackgroundColor(const CUI_SettingRow&)
{
    // Each engine side present gets the colour; a missing side is skipped.
    if (m_control.Draw2D())
        m_control.Draw2D()->SetBackgroundColor(m_BackgroundColor);
    if (m_control.Draw3D())
        m_control.Draw3D()->SetBackgroundColor(m_BackgroundColor);
    m_control.SetRedrawNeeded();
    m_control.SetModifiedFlag(TRUE);
    m_control.Redraw(TRUE);
}

void CUI_TrivistaSettings::ApplyAutoHideLegend(const CUI_SettingRow&)
{
    m_control.Legend().SetAutoHide(m_bAutoHideLegend, TRUE);
    m_control.SetViewMode(0, 0, 0);
    m_control.SetModifiedFlag(TRUE);
}

void CUI_TrivistaSettings::ApplyFastHideLegend(const CUI_SettingRow&)
{
    m_control.Legend().m_FastHide = m_bFastHideLegend;
}

void CUI_TrivistaSettings::ApplyMoveDirection(const CUI_SettingRow&)
{
    // The setting's value is copied into the legend as an int.
    m_control.Legend().m_MoveDirection = static_cast<int>(MoveDirection);
}

void CUI_TrivistaSettings::ApplyModified(const CUI_SettingRow&)
{
    m_control.SetModifiedFlag(TRUE);
}

void CUI_TrivistaSettings::ApplyShowToolTips(const CUI_SettingRow&)
{
    if (m_bShowToolTips)
        m_control.GetToolManager()->EnableToolTips();
    else
        m_control.GetToolManager()->DisableToolTips();
    m_control.SetModifiedFlag(TRUE);
}

// ---- info window --------------------------------------------------------------------------

void CUI_TrivistaSettings::SetInfoColor(COLORREF CUIW_InfoWnd::*colour, COLORREF value)
{
    // The pointer to member picks which of the window's colours is set. Relayout runs even without
    // a window; Invalidate needs one.
    if (CUIW_InfoWnd* info = m_control.GetInfoWindow()) {
        info->*colour = value;
        info->Relayout();
        if (info->GetSafeHwnd())
            info->Invalidate();
    }
    // The control counts as modified even when it has no info window.
    m_control.SetModifiedFlag(TRUE);
}

void CUI_TrivistaSettings::ApplyInfoTextColor(const CUI_SettingRow&)
{
    SetInfoColor(&CUIW_InfoWnd::m_TextColor, m_InfoTextColor);
}

void CUI_TrivistaSettings::ApplyInfoBackColor(const CUI_SettingRow&)
{
    SetInfoColor(&CUIW_InfoWnd::m_BackColor, m_InfoBackColor);
}

void CUI_TrivistaSettings::ApplyInfoSection(const CUI_SettingRow& row)
{
    const UINT bit = row.infoSection;
    if (CUIW_InfoWnd* info = m_control.GetInfoWindow())
        info->SetShowMask(ValueOf<BOOL>(*this, row) ? (info->m_ShowMask | bit) : (info->m_ShowMask & ~bit));
}

void CUI_TrivistaSettings::ApplyInfoSectionModified(const CUI_SettingRow& row)
{
    ApplyInfoSection(row);
    m_control.SetModifiedFlag(TRUE);
}

void CUI_TrivistaSettings::ApplyInfoTransparent(const CUI_SettingRow&)
{
    if (CUIW_InfoWnd* info = m_control.GetInfoWindow())
        info->SetTransparent(m_bInfoTransparent);
}

void CUI_TrivistaSettings::ApplyInfoVisible(const CUI_SettingRow&)
{
    CUIW_InfoWnd* info = m_control.GetInfoWindow();
    if (!info)
        return;
    if (info->GetSafeHwnd())
        info->ShowWindow(m_bInfoVisible ? SW_SHOW : SW_HIDE);
    // A docked window takes a column of the control: the views give it back or make room.
    if (m_bInfoDocked)
        m_control.SetViewMode(0, 0, 0);
}

void CUI_TrivistaSettings::ApplyInfoDocked(const CUI_SettingRow&)
{
    if (CUIW_InfoWnd* info = m_control.GetInfoWindow())
        info->SetDocked(m_bInfoDocked);
    // The views are laid out again even when there is no info window.
    m_control.SetViewMode(0, 0, 0);
}

// ---- 3D view ------------------------------------------------------------------------------

void CUI_TrivistaSettings::ApplyCamStep(const CUI_SettingRow& row)
{
    // Without a 3D view window the navigator is left alone; the stored step reaches it at the next
    // start.
    if (m_control.View3D().GetSafeHwnd())
        m_control.View3D().Navigator().m_steps[row.navigatorStep] = ValueOf<double>(*this, row);
    m_control.SetModifiedFlag(TRUE);
}

void CUI_TrivistaSettings::ApplyQuality3D(const CUI_SettingRow&)
{
    // 1 means wire frame and any other value a solid surface. Every graph object in the list takes
    // it.
    const int style = m_Quality3D == 1 ? CGD_GraphObject::kWireFrame : CGD_GraphObject::kSolidSurface;
    for (int i = 0; i < m_control.GetGraphObjectList()->GetCount(); ++i)
        m_control.GetGraphObjectList()->GetAt(i)->m_nDrawMode = style;
    // A redraw happens only while the 3D view (mode 1) is showing.
    if (m_control.ViewMode() == 1) {
        m_control.SetRedrawNeeded();
        m_control.Redraw(TRUE);
    }
    m_control.SetModifiedFlag(TRUE);
}

} // namespace trivista

// The control's settings in the current user's registry: read once while the control is made and
// once more for the info window when its window exists. A missing value is written back with its
// default, so that after the first start every setting can be found and edited.
#include "trivista/control/CUI_TrivistaCtrl.h"

#include "trivista/CRegistryKey.h"
#include "platform/qt/SysColors.h"
#include "platform/qt/WindowHooks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace trivista {

namespace {

constexpr DWORD kMissing = 0xFFFFFFFF;

// A DWORD setting: the stored value, or the default, which is then written.
DWORD ReadDWord(CRegistryKey& key, const char* name, DWORD fallback)
{
    const DWORD value = key.GetDWord(name);
    if (value != kMissing)
        return value;
    key.SetDWord(name, fallback);
    return fallback;
}

// A 16-bit setting counts as missing when its low half has all bits set.
short ReadShort(CRegistryKey& key, const char* name, short fallback)
{
    const DWORD value = key.GetDWord(name);
    if ((value & 0xFFFF) != 0xFFFF)
        return static_cast<short>(value & 0xFFFF);
    key.SetDWord(name, static_cast<DWORD>(static_cast<unsigned short>(fallback)));
    return fallback;
}

CString ReadString(CRegistryKey& key, const char* name, const char* fallback)
{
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
    if (!text.IsEmpty())
        return std::atof(text);
    key.SetString(name, written);
    return thisRun;
}

} // namespace

LOGFONT CUI_TrivistaCtrl::DefaultInfoFont()
{
    LOGFONT font{};
    font.lfHeight = -11;
    font.lfWeight = 400;
    font.lfPitchAndFamily = 0x20;
    std::strcpy(font.lfFaceName, "Arial");
    return font;
}

void CUI_TrivistaCtrl::ClampToScreen(RECT& rect)
{
    const int screenWidth = std::max(1, vell::DesktopDeviceCaps(HORZRES));
    const int screenHeight = std::max(1, vell::DesktopDeviceCaps(VERTRES));
    // In 64 bits: a stored rectangle may span more than an int can hold.
    const auto width = static_cast<int>(std::clamp<long long>(static_cast<long long>(rect.right) - rect.left, 0, screenWidth));
    const auto height = static_cast<int>(std::clamp<long long>(static_cast<long long>(rect.bottom) - rect.top, 0, screenHeight));
    rect.left = std::clamp(static_cast<int>(rect.left), 0, screenWidth - width);
    rect.top = std::clamp(static_cast<int>(rect.top), 0, screenHeight - height);
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
}

void CUI_TrivistaCtrl::LoadSettings()
{
    CRegistryKey key;
    key.Open(CString());
    m_strGraphEngine = key.GetString("GraphEngine");
    m_BackgroundColor = ReadDWord(key, "Background color", 0);
    m_bChildInfoWindow = static_cast<BOOL>(ReadDWord(key, "Child info window", 1));
    m_bShowToolTips = static_cast<BOOL>(ReadDWord(key, "Show ToolTips", 0));

    struct AxisMembers {
        const char* prefix;
        COLORREF& number;
        COLORREF& minorColour;
        COLORREF& majorColour;
        BOOL& minorGrid;
        BOOL& majorGrid;
        short& minorTicks;
        short& majorTicks;
        short& scaleFormat;
        short& displayMode;
        CString& label;
        const char* defaultLabel;
        short& decimalCount;
    };
    const AxisMembers axes[3] = {
        {"X-Axis ", m_XAxisColor, m_XMinorGridColor, m_XMajorGridColor, m_ShowXMinorGrid, m_ShowXMajorGrid,
         m_XMinorTicks, m_XMajorTicks, m_XScaleFormat, m_XDisplayMode, m_strAxisLabel[0], "X", m_XDecimalCount},
        {"Y-Axis ", m_YAxisColor, m_YMinorGridColor, m_YMajorGridColor, m_ShowYMinorGrid, m_ShowYMajorGrid,
         m_YMinorTicks, m_YMajorTicks, m_YScaleFormat, m_YDisplayMode, m_strAxisLabel[1], "Y", m_YDecimalCount},
        {"Z-Axis ", m_ZAxisColor, m_ZMinorGridColor, m_ZMajorGridColor, m_ShowZMinorGrid, m_ShowZMajorGrid,
         m_ZMinorTicks, m_ZMajorTicks, m_ZScaleFormat, m_ZDisplayMode, m_strAxisLabel[2], "Z", m_ZDecimalCount},
    };
    for (const AxisMembers& axis : axes) {
        const CString prefix = axis.prefix;
        axis.number = ReadDWord(key, prefix + "Number color", 0xFFFFFF);
        axis.minorColour = ReadDWord(key, prefix + "Minor Grid color", 0xACACAC);
        axis.majorColour = ReadDWord(key, prefix + "Major Grid color", 0xD7D7D7);
        axis.minorGrid = static_cast<BOOL>(ReadDWord(key, prefix + "Minor Grid", 1));
        axis.majorGrid = static_cast<BOOL>(ReadDWord(key, prefix + "Major Grid", 1));
        axis.minorTicks = ReadShort(key, prefix + "Number Minor Ticks", 5);
        axis.majorTicks = ReadShort(key, prefix + "Number Major Ticks", 5);
        axis.scaleFormat = ReadShort(key, prefix + "Scale Format", 0);
        axis.displayMode = ReadShort(key, prefix + "Display Mode", 0);
        axis.label = ReadString(key, prefix + "Label", axis.defaultLabel);
        axis.decimalCount = ReadShort(key, prefix + "Decimal Count", 10);
    }
    m_ptLegendStrip.y = static_cast<LONG>(ReadDWord(key, "LegendControlTop", 0));
    m_ptLegendStrip.x = static_cast<LONG>(ReadDWord(key, "LegendControlLeft", 50));
    m_ptMenuStrip.y = static_cast<LONG>(ReadDWord(key, "MenuControlTop", 0));
    m_ptMenuStrip.x = static_cast<LONG>(ReadDWord(key, "MenuControlLeft", 5));

    key.Open(CString("3DView"));
    const DWORD quality = key.GetDWord("Quality");
    if (static_cast<short>(quality & 0xFFFF) > 0) {
        m_Quality3D = static_cast<short>(quality & 0xFFFF);
    } else {
        m_Quality3D = 0;
        key.SetDWord("Quality", 0);
    }
    m_XCamTranslation = ReadStep(key, "X-Translation", 0.2, "0.3");
    m_YCamTranslation = ReadStep(key, "Y-Translation", 0.2, "0.3");
    m_ZCamTranslation = ReadStep(key, "Z-Translation", 0.2, "0.3");
    m_XCamRotation = ReadStep(key, "X-Rotation", 0.01, "0.05");
    m_YCamRotation = ReadStep(key, "Y-Rotation", 0.01, "0.05");
    m_ZCamRotation = ReadStep(key, "Z-Rotation", 0.1, "0.5");

    key.Open(CString("Legend"));
    m_bAutoHideLegend = static_cast<BOOL>(ReadDWord(key, "AutoHide", 1));
    m_bFastHideLegend = static_cast<BOOL>(ReadDWord(key, "FastHide", 0));
    MoveDirection = static_cast<long>(ReadDWord(key, "MoveDirection", 2));
    const DWORD visible = key.GetDWord("Visible");
    m_bLegendVisible = visible == kMissing ? FALSE : static_cast<BOOL>(visible);
    m_rcLegend.top = static_cast<LONG>(ReadDWord(key, "Top", 50));
    m_rcLegend.bottom = m_rcLegend.top + static_cast<LONG>(ReadDWord(key, "Height", 100));
    m_rcLegend.left = static_cast<LONG>(ReadDWord(key, "Left", 50));
    m_rcLegend.right = m_rcLegend.left + static_cast<LONG>(ReadDWord(key, "Width", 200));
    // A legend stored on a larger display must not open out of reach.
    ClampToScreen(m_rcLegend);
    if (visible == kMissing) {
        m_bLegendVisible = m_bAutoHideLegend ? FALSE : TRUE;
        key.SetDWord("Visible", static_cast<DWORD>(m_bLegendVisible));
    }
    key.Close();
}

BOOL CUI_TrivistaCtrl::ReadStoredInfoFont(const CRegistryKey& key, LOGFONT& font)
{
    // A record of another length, or a face without its terminator, is not a font we wrote.
    LOGFONT read{};
    DWORD size = 0;
    if (key.GetBinary("Font", &read, sizeof(read), &size) != 1 || size != sizeof(read)
        || std::memchr(read.lfFaceName, '\0', sizeof(read.lfFaceName)) == nullptr)
        return FALSE;
    font = read;
    return TRUE;
}

void CUI_TrivistaCtrl::LoadInfoWindowSettings()
{
    CRegistryKey key;
    key.Open(CString());
    const DWORD visible = key.GetDWord("Visible");
    m_bInfoVisible = visible == kMissing ? FALSE : static_cast<BOOL>(visible);
    m_InfoTextColor = ReadDWord(key, "TextColor", 0xFFFFFF);
    m_InfoBackColor = ReadDWord(key, "InfoBackgroundColor", GetSysColor(COLOR_BTNFACE));
    m_bInfoTransparent = static_cast<BOOL>(ReadDWord(key, "Transparent", 0));
    m_ShowPositionInfo = static_cast<BOOL>(ReadDWord(key, "CurrPosVisible", 1));
    m_ShowMarkerInfo = static_cast<BOOL>(ReadDWord(key, "MarkerVisible", 1));
    m_ShowRegionInfo = static_cast<BOOL>(ReadDWord(key, "RegionVisible", 1));
    m_ShowTracerInfo = static_cast<BOOL>(ReadDWord(key, "TracerVisible", 1));
    m_ShowDiffTracerInfo = static_cast<BOOL>(ReadDWord(key, "DiffTracerVisible", 1));
    m_ShowZoomInfo = static_cast<BOOL>(ReadDWord(key, "ZoomVisible", 1));

    LOGFONT font{};
    if (ReadStoredInfoFont(key, font)) {
        m_InfoFont = font;
    } else {
        m_InfoFont = DefaultInfoFont();
        key.SetBinary("Font", &m_InfoFont, sizeof(m_InfoFont));
    }

    m_rcInfoWnd.top = static_cast<LONG>(ReadDWord(key, "InfoTop", 50));
    m_rcInfoWnd.bottom = static_cast<LONG>(ReadDWord(key, "InfoBottom", static_cast<DWORD>(m_rcInfoWnd.top + 100)));
    m_rcInfoWnd.left = static_cast<LONG>(ReadDWord(key, "InfoLeft", 50));
    m_rcInfoWnd.right = static_cast<LONG>(ReadDWord(key, "InfoRight", static_cast<DWORD>(m_rcInfoWnd.left + 200)));
    ClampToScreen(m_rcInfoWnd);
    m_ptInfoWnd = {m_rcInfoWnd.left, m_rcInfoWnd.top};
    m_bInfoDocked = static_cast<BOOL>(ReadDWord(key, "InfoDocked", 1));

    if (CUIW_InfoWnd* info = GetInfoWindow()) {
        UINT mask = 0;
        mask |= m_ShowPositionInfo ? 0x1u : 0u;
        mask |= m_ShowMarkerInfo ? 0x2u : 0u;
        mask |= m_ShowTracerInfo ? 0x4u : 0u;
        mask |= m_ShowDiffTracerInfo ? 0x8u : 0u;
        mask |= m_ShowRegionInfo ? 0x10u : 0u;
        mask |= m_ShowZoomInfo ? 0x20u : 0u;
        info->SetShowMask(mask);
        // Pure black and pure white are the transparent window's key colours; the text keeps clear of them.
        COLORREF text = m_InfoTextColor;
        if (text == 0)
            text = 1;
        else if (text == 0xFFFFFF)
            text = 0xFEFEFE;
        info->m_TextColor = text;
        info->m_BackColor = m_InfoBackColor;
        info->SetTransparent(m_bInfoTransparent);
        info->SetDocked(m_bInfoDocked);
        if (info->GetSafeHwnd())
            info->SetWindowPos(&CWnd::wndTop, m_rcInfoWnd.left, m_rcInfoWnd.top, m_rcInfoWnd.right - m_rcInfoWnd.left,
                               m_rcInfoWnd.bottom - m_rcInfoWnd.top,
                               m_bInfoVisible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    }
    key.Close();
}

} // namespace trivista

// The control's settings in the current user's registry: read once while the control is made and
// once more for the info window when its window exists. A missing value is written back with its
// default, so that after the first start every setting can be found and edited.
//
// The member properties' change handlers: a put has already stored the member; its handler makes the
// value the current user's setting for every later control and then applies it to the control. Axis
// objects take their settings from the registry when asked to refresh, so the write comes first.
#include "trivista/control/CUI_TrivistaSettings.h"

#include "trivista/CGD_GraphObject.h"
#include "trivista/CRegistryKey.h"
#include "trivista/control/CUI_TrivistaCtrl.h"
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

using S = CUI_TrivistaSettings;
using AxisSetting = S::AxisSetting;

// A setting under the root key (subKey empty) or one of its sub-keys. A key that cannot be opened has
// shown its error box; the member keeps the value all the same.
void WriteDWord(const char* subKey, const CString& name, DWORD value)
{
    CRegistryKey key;
    if (key.Open(CString(subKey)))
        key.SetDWord(name, value);
}

void WriteText(const char* subKey, const CString& name, const CString& value)
{
    CRegistryKey key;
    if (key.Open(CString(subKey)))
        key.SetString(name, value);
}

// 16-bit members go to the registry sign-extended.
DWORD Extended(short value)
{
    return static_cast<DWORD>(static_cast<LONG>(value));
}

struct AxisMembers {
    const char* letter;
    BOOL S::*majorGrid;
    BOOL S::*minorGrid;
    COLORREF S::*numberColor;
    COLORREF S::*majorGridColor;
    COLORREF S::*minorGridColor;
    short S::*majorTicks;
    short S::*minorTicks;
    short S::*scaleFormat;
    short S::*displayMode;
    short S::*decimalCount;
};

const AxisMembers kAxes[3] = {
    {"X", &S::m_ShowXMajorGrid, &S::m_ShowXMinorGrid, &S::m_XAxisColor, &S::m_XMajorGridColor, &S::m_XMinorGridColor,
     &S::m_XMajorTicks, &S::m_XMinorTicks, &S::m_XScaleFormat, &S::m_XDisplayMode, &S::m_XDecimalCount},
    {"Y", &S::m_ShowYMajorGrid, &S::m_ShowYMinorGrid, &S::m_YAxisColor, &S::m_YMajorGridColor, &S::m_YMinorGridColor,
     &S::m_YMajorTicks, &S::m_YMinorTicks, &S::m_YScaleFormat, &S::m_YDisplayMode, &S::m_YDecimalCount},
    {"Z", &S::m_ShowZMajorGrid, &S::m_ShowZMinorGrid, &S::m_ZAxisColor, &S::m_ZMajorGridColor, &S::m_ZMinorGridColor,
     &S::m_ZMajorTicks, &S::m_ZMinorTicks, &S::m_ZScaleFormat, &S::m_ZDisplayMode, &S::m_ZDecimalCount},
};

// The registry value of a setting, after the axis's "X-Axis " prefix.
const char* ValueName(AxisSetting setting)
{
    switch (setting) {
    case AxisSetting::MajorGrid:
        return "Major Grid";
    case AxisSetting::MinorGrid:
        return "Minor Grid";
    case AxisSetting::NumberColor:
        return "Number color";
    case AxisSetting::MajorColor:
        return "Major Grid color";
    case AxisSetting::MinorColor:
        return "Minor Grid color";
    case AxisSetting::MajorTicks:
        return "Number Major Ticks";
    case AxisSetting::MinorTicks:
        return "Number Minor Ticks";
    case AxisSetting::ScaleFormat:
        return "Scale Format";
    case AxisSetting::DisplayMode:
        return "Display Mode";
    case AxisSetting::DecimalCount:
        return "Decimal Count";
    }
    return "";
}

// The info window's show flags by section type, with whether a change marks the control modified.
struct ShowFlag {
    UINT bit;
    BOOL S::*member;
    const char* value;
    bool modifies;
};

const ShowFlag kShowFlags[] = {
    {0x01, &S::m_ShowPositionInfo, "CurrPosVisible", true},
    {0x02, &S::m_ShowMarkerInfo, "MarkerVisible", false},
    {0x04, &S::m_ShowTracerInfo, "TracerVisible", false},
    {0x08, &S::m_ShowDiffTracerInfo, "DiffTracerVisible", true},
    {0x10, &S::m_ShowRegionInfo, "RegionVisible", true},
    {0x20, &S::m_ShowZoomInfo, "ZoomVisible", false},
};

// The camera steps in the Navigator's order of its step fields: X translation, X rotation, Y
// translation, Y rotation, Z translation, Z rotation.
struct CamStep {
    double S::*member;
    const char* value;
    int navigatorIndex;
};

const CamStep kCamSteps[6] = {
    {&S::m_XCamTranslation, "X-Translation", 0},
    {&S::m_YCamTranslation, "Y-Translation", 2},
    {&S::m_ZCamTranslation, "Z-Translation", 4},
    {&S::m_XCamRotation, "X-Rotation", 1},
    {&S::m_YCamRotation, "Y-Rotation", 3},
    {&S::m_ZCamRotation, "Z-Rotation", 5},
};

} // namespace

CUI_TrivistaSettings::CUI_TrivistaSettings(CUI_TrivistaCtrl& control)
    : m_strAxisLabel{"X", "Y", "Z"}, m_control(control)
{
}

LOGFONT CUI_TrivistaSettings::DefaultInfoFont()
{
    LOGFONT font{};
    font.lfHeight = -11;
    font.lfWeight = 400;
    font.lfPitchAndFamily = 0x20;
    std::strcpy(font.lfFaceName, "Arial");
    return font;
}

void CUI_TrivistaSettings::ClampToScreen(RECT& rect)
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

void CUI_TrivistaSettings::Load()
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

BOOL CUI_TrivistaSettings::ReadStoredInfoFont(const CRegistryKey& key, LOGFONT& font)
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

void CUI_TrivistaSettings::LoadInfoWindow()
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

    if (CUIW_InfoWnd* info = m_control.GetInfoWindow()) {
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

// ---- axes ---------------------------------------------------------------------------------

void CUI_TrivistaSettings::AxisChanged(int axis, AxisSetting setting)
{
    const AxisMembers& members = kAxes[axis];
    DWORD stored = 0;
    switch (setting) {
    case AxisSetting::MajorGrid:
        stored = static_cast<DWORD>(this->*members.majorGrid);
        break;
    case AxisSetting::MinorGrid:
        stored = static_cast<DWORD>(this->*members.minorGrid);
        break;
    case AxisSetting::NumberColor:
        // Pure black is kept out of the number colour, as it is kept out of the info text.
        if (this->*members.numberColor == 0)
            this->*members.numberColor = 0x000010;
        stored = this->*members.numberColor;
        break;
    case AxisSetting::MajorColor:
        stored = this->*members.majorGridColor;
        break;
    case AxisSetting::MinorColor:
        stored = this->*members.minorGridColor;
        break;
    case AxisSetting::MajorTicks:
        stored = Extended(this->*members.majorTicks);
        break;
    case AxisSetting::MinorTicks:
        stored = Extended(this->*members.minorTicks);
        break;
    case AxisSetting::ScaleFormat:
        stored = Extended(this->*members.scaleFormat);
        break;
    case AxisSetting::DisplayMode:
        stored = Extended(this->*members.displayMode);
        break;
    case AxisSetting::DecimalCount:
        if (this->*members.decimalCount < 1 || this->*members.decimalCount > 15)
            this->*members.decimalCount = 10;
        stored = Extended(this->*members.decimalCount);
        break;
    }
    WriteDWord("", CString(members.letter) + "-Axis " + ValueName(setting), stored);
    // Only the Z scale is drawn by the engine itself.
    if (setting == AxisSetting::DisplayMode && axis == 2 && m_control.Draw3D())
        m_control.Draw3D()->LogZScale(m_ZDisplayMode == 1 ? TRUE : FALSE);
    m_control.RefreshAxis(members.letter);
}

// ---- general ------------------------------------------------------------------------------

void CUI_TrivistaSettings::OnBackgroundColorChanged()
{
    WriteDWord("", "Background color", m_BackgroundColor);
    if (m_control.Draw2D())
        m_control.Draw2D()->SetBackgroundColor(m_BackgroundColor);
    if (m_control.Draw3D())
        m_control.Draw3D()->SetBackgroundColor(m_BackgroundColor);
    m_control.SetRedrawNeeded();
    m_control.SetModifiedFlag(TRUE);
    m_control.Redraw(TRUE);
}

void CUI_TrivistaSettings::OnAutoHideLegendChanged()
{
    WriteDWord("Legend", "AutoHide", static_cast<DWORD>(m_bAutoHideLegend));
    m_control.Legend().SetAutoHide(m_bAutoHideLegend, TRUE);
    m_control.SetViewMode(0, 0, 0);
    m_control.SetModifiedFlag(TRUE);
}

void CUI_TrivistaSettings::OnFastHideLegendChanged()
{
    WriteDWord("Legend", "FastHide", static_cast<DWORD>(m_bFastHideLegend));
    m_control.Legend().m_FastHide = m_bFastHideLegend;
}

void CUI_TrivistaSettings::OnMoveDirectionChanged()
{
    WriteDWord("Legend", "MoveDirection", static_cast<DWORD>(MoveDirection));
    m_control.Legend().m_MoveDirection = static_cast<int>(MoveDirection);
}

void CUI_TrivistaSettings::OnChildInfoWindowChanged()
{
    // Read when the control's window is made, where it chooses a child or an owned info window.
    WriteDWord("", "Child info window", static_cast<DWORD>(m_bChildInfoWindow));
    m_control.SetModifiedFlag(TRUE);
}

void CUI_TrivistaSettings::OnShowToolTipsChanged()
{
    WriteDWord("", "Show ToolTips", static_cast<DWORD>(m_bShowToolTips));
    if (m_bShowToolTips)
        m_control.GetToolManager()->EnableToolTips();
    else
        m_control.GetToolManager()->DisableToolTips();
    m_control.SetModifiedFlag(TRUE);
}

// ---- info window --------------------------------------------------------------------------

void CUI_TrivistaSettings::OnInfoTextColorChanged()
{
    // Pure black and pure white are the transparent window's key colours; the text keeps clear of them.
    if (m_InfoTextColor == 0)
        m_InfoTextColor = 0x000001;
    else if (m_InfoTextColor == 0xFFFFFF)
        m_InfoTextColor = 0xFEFEFE;
    WriteDWord("", "TextColor", m_InfoTextColor);
    if (CUIW_InfoWnd* info = m_control.GetInfoWindow()) {
        info->m_TextColor = m_InfoTextColor;
        info->Relayout();
        if (info->GetSafeHwnd())
            info->Invalidate();
    }
    m_control.SetModifiedFlag(TRUE);
}

void CUI_TrivistaSettings::OnInfoBackColorChanged()
{
    WriteDWord("", "InfoBackgroundColor", m_InfoBackColor);
    if (CUIW_InfoWnd* info = m_control.GetInfoWindow()) {
        info->m_BackColor = m_InfoBackColor;
        info->Relayout();
        if (info->GetSafeHwnd())
            info->Invalidate();
    }
    m_control.SetModifiedFlag(TRUE);
}

void CUI_TrivistaSettings::ShowInfoChanged(UINT bit)
{
    for (const ShowFlag& flag : kShowFlags) {
        if (flag.bit != bit)
            continue;
        const BOOL shown = this->*flag.member;
        WriteDWord("", flag.value, static_cast<DWORD>(shown));
        if (CUIW_InfoWnd* info = m_control.GetInfoWindow())
            info->SetShowMask(shown ? (info->m_ShowMask | bit) : (info->m_ShowMask & ~bit));
        if (flag.modifies)
            m_control.SetModifiedFlag(TRUE);
        return;
    }
}

void CUI_TrivistaSettings::OnInfoTransparentChanged()
{
    WriteDWord("", "Transparent", static_cast<DWORD>(m_bInfoTransparent));
    if (CUIW_InfoWnd* info = m_control.GetInfoWindow())
        info->SetTransparent(m_bInfoTransparent);
}

void CUI_TrivistaSettings::OnInfoVisibleChanged()
{
    WriteDWord("", "Visible", static_cast<DWORD>(m_bInfoVisible));
    CUIW_InfoWnd* info = m_control.GetInfoWindow();
    if (!info)
        return;
    if (info->GetSafeHwnd())
        info->ShowWindow(m_bInfoVisible ? SW_SHOW : SW_HIDE);
    // A docked window takes a column of the control: the views give it back or make room.
    if (m_bInfoDocked)
        m_control.SetViewMode(0, 0, 0);
}

void CUI_TrivistaSettings::OnInfoDockedChanged()
{
    WriteDWord("", "InfoDocked", static_cast<DWORD>(m_bInfoDocked));
    if (CUIW_InfoWnd* info = m_control.GetInfoWindow())
        info->SetDocked(m_bInfoDocked);
    m_control.SetViewMode(0, 0, 0);
}

// ---- 3D view ------------------------------------------------------------------------------

void CUI_TrivistaSettings::CamStepChanged(int step)
{
    const CamStep& camStep = kCamSteps[step];
    const double value = this->*camStep.member;
    CString text;
    text.Format("%f", value);
    WriteText("3DView", camStep.value, text);
    if (m_control.View3D().GetSafeHwnd())
        m_control.View3D().Navigator().m_steps[camStep.navigatorIndex] = value;
    m_control.SetModifiedFlag(TRUE);
}

void CUI_TrivistaSettings::OnQuality3DChanged()
{
    WriteDWord("3DView", "Quality", Extended(m_Quality3D));
    const int style = m_Quality3D == 1 ? CGD_GraphObject::kWireFrame : CGD_GraphObject::kSolidSurface;
    for (int i = 0; i < m_control.GetGraphObjectList()->GetCount(); ++i)
        m_control.GetGraphObjectList()->GetAt(i)->m_nDrawMode = style;
    if (m_control.ViewMode() == 1) {
        m_control.SetRedrawNeeded();
        m_control.Redraw(TRUE);
    }
    m_control.SetModifiedFlag(TRUE);
}

} // namespace trivista

// The member properties' change handlers. A put has already stored the member; its handler makes the
// value the current user's setting for every later control and then applies it here. Axis objects
// take their settings from the registry when asked to refresh, so the write comes first.
#include "trivista/control/CUI_TrivistaCtrl.h"

#include "trivista/CGD_GraphObject.h"
#include "trivista/CRegistryKey.h"
#include "platform/com/Bstr.h"

namespace trivista {

namespace {

using C = CUI_TrivistaCtrl;
using AxisSetting = C::AxisSetting;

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
    BOOL C::*majorGrid;
    BOOL C::*minorGrid;
    COLORREF C::*numberColor;
    COLORREF C::*majorGridColor;
    COLORREF C::*minorGridColor;
    short C::*majorTicks;
    short C::*minorTicks;
    short C::*scaleFormat;
    short C::*displayMode;
    short C::*decimalCount;
};

const AxisMembers kAxes[3] = {
    {"X", &C::m_ShowXMajorGrid, &C::m_ShowXMinorGrid, &C::m_XAxisColor, &C::m_XMajorGridColor, &C::m_XMinorGridColor,
     &C::m_XMajorTicks, &C::m_XMinorTicks, &C::m_XScaleFormat, &C::m_XDisplayMode, &C::m_XDecimalCount},
    {"Y", &C::m_ShowYMajorGrid, &C::m_ShowYMinorGrid, &C::m_YAxisColor, &C::m_YMajorGridColor, &C::m_YMinorGridColor,
     &C::m_YMajorTicks, &C::m_YMinorTicks, &C::m_YScaleFormat, &C::m_YDisplayMode, &C::m_YDecimalCount},
    {"Z", &C::m_ShowZMajorGrid, &C::m_ShowZMinorGrid, &C::m_ZAxisColor, &C::m_ZMajorGridColor, &C::m_ZMinorGridColor,
     &C::m_ZMajorTicks, &C::m_ZMinorTicks, &C::m_ZScaleFormat, &C::m_ZDisplayMode, &C::m_ZDecimalCount},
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
    BOOL C::*member;
    const char* value;
    bool modifies;
};

const ShowFlag kShowFlags[] = {
    {0x01, &C::m_ShowPositionInfo, "CurrPosVisible", true},
    {0x02, &C::m_ShowMarkerInfo, "MarkerVisible", false},
    {0x04, &C::m_ShowTracerInfo, "TracerVisible", false},
    {0x08, &C::m_ShowDiffTracerInfo, "DiffTracerVisible", true},
    {0x10, &C::m_ShowRegionInfo, "RegionVisible", true},
    {0x20, &C::m_ShowZoomInfo, "ZoomVisible", false},
};

// The camera steps in the Navigator's order of its step fields: X translation, X rotation, Y
// translation, Y rotation, Z translation, Z rotation.
struct CamStep {
    double C::*member;
    const char* value;
    int navigatorIndex;
};

const CamStep kCamSteps[6] = {
    {&C::m_XCamTranslation, "X-Translation", 0},
    {&C::m_YCamTranslation, "Y-Translation", 2},
    {&C::m_ZCamTranslation, "Z-Translation", 4},
    {&C::m_XCamRotation, "X-Rotation", 1},
    {&C::m_YCamRotation, "Y-Rotation", 3},
    {&C::m_ZCamRotation, "Z-Rotation", 5},
};

} // namespace

// ---- axes ---------------------------------------------------------------------------------

void CUI_TrivistaCtrl::AxisPropertyChanged(int axis, AxisSetting setting)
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
    if (setting == AxisSetting::DisplayMode && axis == 2 && m_Engine.Draw3D())
        m_Engine.Draw3D()->LogZScale(m_ZDisplayMode == 1 ? TRUE : FALSE);
    RefreshAxis(members.letter);
}

// ---- general ------------------------------------------------------------------------------

void CUI_TrivistaCtrl::OnBackgroundColorChanged()
{
    WriteDWord("", "Background color", m_BackgroundColor);
    if (m_Engine.Draw2D())
        m_Engine.Draw2D()->SetBackgroundColor(m_BackgroundColor);
    if (m_Engine.Draw3D())
        m_Engine.Draw3D()->SetBackgroundColor(m_BackgroundColor);
    SetRedrawNeeded();
    SetModifiedFlag(TRUE);
    Redraw(TRUE);
}

BSTR CUI_TrivistaCtrl::GetGraphEngine()
{
    return vell::AllocSysString(m_strGraphEngine);
}

void CUI_TrivistaCtrl::SetGraphEngine(LPCTSTR name)
{
    const CString engine(name ? name : "");
    CString identifier;
    {
        CRegistryKey engines;
        if (!engine.IsEmpty() && engines.Open(CString("Engine")))
            identifier = engines.GetString(engine);
    }
    // Taking a name no engine registered would leave "EngineName" naming another engine than the one
    // that runs, and the drawing choices made by that name would go wrong.
    if (identifier.IsEmpty()) {
        FireError(CTL_E_INVALIDPROPERTYVALUE, kInvalidValueText);
        return;
    }
    m_strGraphEngine = engine;
    {
        CRegistryKey root;
        if (root.Open(CString())) {
            root.SetString("Engine", identifier);
            root.SetString("EngineName", engine);
            m_Engine.SetName(root.GetString("EngineName"));
        }
    }
    // Before the window exists the engine starts later with these values.
    if (m_bCreating || !GetSafeHwnd())
        return;
    // The caller of the switch hears of a failure as an automation error.
    if (!m_Engine.Restart())
        ThrowError(CTL_E_DEVICEUNAVAILABLE, kDeviceUnavailableText);
}

void CUI_TrivistaCtrl::OnAutoHideLegendChanged()
{
    WriteDWord("Legend", "AutoHide", static_cast<DWORD>(m_bAutoHideLegend));
    m_Legend.SetAutoHide(m_bAutoHideLegend, TRUE);
    SetViewMode(0, 0, 0);
    SetModifiedFlag(TRUE);
}

void CUI_TrivistaCtrl::OnFastHideLegendChanged()
{
    WriteDWord("Legend", "FastHide", static_cast<DWORD>(m_bFastHideLegend));
    m_Legend.m_FastHide = m_bFastHideLegend;
}

void CUI_TrivistaCtrl::OnMoveDirectionChanged()
{
    WriteDWord("Legend", "MoveDirection", static_cast<DWORD>(MoveDirection));
    m_Legend.m_MoveDirection = static_cast<int>(MoveDirection);
}

void CUI_TrivistaCtrl::OnChildInfoWindowChanged()
{
    // Read when the control's window is made, where it chooses a child or an owned info window.
    WriteDWord("", "Child info window", static_cast<DWORD>(m_bChildInfoWindow));
    SetModifiedFlag(TRUE);
}

void CUI_TrivistaCtrl::OnShowToolTipsChanged()
{
    WriteDWord("", "Show ToolTips", static_cast<DWORD>(m_bShowToolTips));
    if (m_bShowToolTips)
        m_ToolManager.EnableToolTips();
    else
        m_ToolManager.DisableToolTips();
    SetModifiedFlag(TRUE);
}

// ---- info window --------------------------------------------------------------------------

void CUI_TrivistaCtrl::OnInfoTextColorChanged()
{
    // Pure black and pure white are the transparent window's key colours; the text keeps clear of them.
    if (m_InfoTextColor == 0)
        m_InfoTextColor = 0x000001;
    else if (m_InfoTextColor == 0xFFFFFF)
        m_InfoTextColor = 0xFEFEFE;
    WriteDWord("", "TextColor", m_InfoTextColor);
    if (CUIW_InfoWnd* info = GetInfoWindow()) {
        info->m_TextColor = m_InfoTextColor;
        info->Relayout();
        if (info->GetSafeHwnd())
            info->Invalidate();
    }
    SetModifiedFlag(TRUE);
}

void CUI_TrivistaCtrl::OnInfoBackColorChanged()
{
    WriteDWord("", "InfoBackgroundColor", m_InfoBackColor);
    if (CUIW_InfoWnd* info = GetInfoWindow()) {
        info->m_BackColor = m_InfoBackColor;
        info->Relayout();
        if (info->GetSafeHwnd())
            info->Invalidate();
    }
    SetModifiedFlag(TRUE);
}

void CUI_TrivistaCtrl::ShowInfoChanged(UINT bit)
{
    for (const ShowFlag& flag : kShowFlags) {
        if (flag.bit != bit)
            continue;
        const BOOL shown = this->*flag.member;
        WriteDWord("", flag.value, static_cast<DWORD>(shown));
        if (CUIW_InfoWnd* info = GetInfoWindow())
            info->SetShowMask(shown ? (info->m_ShowMask | bit) : (info->m_ShowMask & ~bit));
        if (flag.modifies)
            SetModifiedFlag(TRUE);
        return;
    }
}

void CUI_TrivistaCtrl::OnInfoTransparentChanged()
{
    WriteDWord("", "Transparent", static_cast<DWORD>(m_bInfoTransparent));
    if (CUIW_InfoWnd* info = GetInfoWindow())
        info->SetTransparent(m_bInfoTransparent);
}

void CUI_TrivistaCtrl::OnInfoVisibleChanged()
{
    WriteDWord("", "Visible", static_cast<DWORD>(m_bInfoVisible));
    CUIW_InfoWnd* info = GetInfoWindow();
    if (!info)
        return;
    if (info->GetSafeHwnd())
        info->ShowWindow(m_bInfoVisible ? SW_SHOW : SW_HIDE);
    // A docked window takes a column of the control: the views give it back or make room.
    if (m_bInfoDocked)
        SetViewMode(0, 0, 0);
}

void CUI_TrivistaCtrl::OnInfoDockedChanged()
{
    WriteDWord("", "InfoDocked", static_cast<DWORD>(m_bInfoDocked));
    if (CUIW_InfoWnd* info = GetInfoWindow())
        info->SetDocked(m_bInfoDocked);
    SetViewMode(0, 0, 0);
}

BSTR CUI_TrivistaCtrl::GetInfoFont()
{
    return vell::AllocSysString(m_strInfoFont);
}

void CUI_TrivistaCtrl::SetInfoFont(LPCTSTR font)
{
    // The text only describes the font; the property page stored the font itself as "Font" before.
    m_strInfoFont = font ? font : "";
    LOGFONT stored{};
    BOOL read = FALSE;
    {
        CRegistryKey key;
        if (key.Open(CString()))
            read = ReadStoredInfoFont(key, stored);
    }
    CUIW_InfoWnd* info = GetInfoWindow();
    if (info && read) {
        info->SetFont(&stored);
        Redraw(FALSE);
    }
    SetModifiedFlag(TRUE);
}

// ---- 3D view ------------------------------------------------------------------------------

void CUI_TrivistaCtrl::CamStepChanged(int step)
{
    const CamStep& camStep = kCamSteps[step];
    const double value = this->*camStep.member;
    CString text;
    text.Format("%f", value);
    WriteText("3DView", camStep.value, text);
    if (m_3DView.GetSafeHwnd())
        m_3DView.Navigator().m_steps[camStep.navigatorIndex] = value;
    SetModifiedFlag(TRUE);
}

void CUI_TrivistaCtrl::OnQuality3DChanged()
{
    WriteDWord("3DView", "Quality", Extended(m_Quality3D));
    const int style = m_Quality3D == 1 ? CGD_GraphObject::kWireFrame : CGD_GraphObject::kSolidSurface;
    for (int i = 0; i < m_GraphObjects.GetCount(); ++i)
        m_GraphObjects.GetAt(i)->m_nDrawMode = style;
    if (m_nViewMode == 1) {
        SetRedrawNeeded();
        Redraw(TRUE);
    }
    SetModifiedFlag(TRUE);
}

// ---- events -------------------------------------------------------------------------------

void CUI_TrivistaCtrl::FireResample(double xmin, double xmax, double ymin, double ymax)
{
    FireEvent(kDispidResample, xmin, xmax, ymin, ymax);
}

VARIANT_BOOL CUI_TrivistaCtrl::GetDataSelectEnable()
{
    return m_bDataSelectEnabled ? VARIANT_TRUE : VARIANT_FALSE;
}

void CUI_TrivistaCtrl::SetDataSelectEnable(BOOL enable)
{
    m_bDataSelectEnabled = enable;
}

} // namespace trivista

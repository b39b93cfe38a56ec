// The control's own property members beside its settings: the engine chosen by name, the info font's
// text, and the gate and firing of its events.
#include "trivista/control/CUI_TrivistaCtrl.h"

#include "trivista/CGD_GraphObject.h"
#include "trivista/CRegistryKey.h"
#include "platform/com/Bstr.h"

namespace trivista {

BSTR CUI_TrivistaCtrl::GetGraphEngine()
{
    return vell::AllocSysString(m_Settings.m_strGraphEngine);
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
    m_Settings.m_strGraphEngine = engine;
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

BSTR CUI_TrivistaCtrl::GetInfoFont()
{
    return vell::AllocSysString(m_Settings.m_strInfoFont);
}

void CUI_TrivistaCtrl::SetInfoFont(LPCTSTR font)
{
    // The text only describes the font; the property page stored the font itself as "Font" before.
    m_Settings.m_strInfoFont = font ? font : "";
    LOGFONT stored{};
    BOOL read = FALSE;
    {
        CRegistryKey key;
        if (key.Open(CString()))
            read = CUI_TrivistaSettings::ReadStoredInfoFont(key, stored);
    }
    CUIW_InfoWnd* info = GetInfoWindow();
    if (info && read) {
        info->SetFont(&stored);
        Redraw(FALSE);
    }
    SetModifiedFlag(TRUE);
}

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

/*
 * Implements the modal General settings dialog, which reads its start-up choices from the
 * control's registry key and writes them back on OK. OnInitDialog fills the engine list from the
 * "Engine" subkey and loads the background colour and the three switches listed in kSwitches into
 * the members. It then selects the stored "EngineName", creates the colour swatch and pushes the
 * members to the controls. OnOK reverses that path: it pulls the checks, takes the swatch colour
 * and the chosen engine, then stores each value. Template and AddEngineNames are static, so the
 * General property page builds its controls and engine list the same way.
 */
#include "trivista/control/CUID_GeneralDlg.h"

#include "trivista/CRegistryKey.h"
#include "trivista/control/CUI_SettingRows.h"
#include "trivista/control/ControlResources.h"
#include "platform/qt/Button.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/Static.h"

namespace trivista {

CUID_GeneralDlg::CUID_GeneralDlg(CWnd* parent) : CDialog(IDD_TRIVISTA_GENERAL, parent) {}

INT_PTR CUID_GeneralDlg::DoModal()
{
    // The scope object lives until DoModal returns, so the control module's resources stay current
    // for the whole modal run, not only while the dialog is created.
    const ControlResourceScope resources;
    return CDialog::DoModal();
}

vell::DialogTemplate CUID_GeneralDlg::Template()
{
    constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
    constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    // Coordinates are dialog units. Each combo box's height of 60 or 80 includes its dropped-down
    // list, which is why it is taller than the row it sits on.
    return {"General", 226, 150, DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, "MS Sans Serif", 8, {
        {"STATIC", "&Background Color:", IDC_STATIC, SS_LEFT, 7, 10, 62, 8},
        {"STATIC", "", IDC_BACKGROUND_PLACEHOLDER, SS_NOTIFY | WS_BORDER, 70, 7, 27, 16},
        {"STATIC", "Graph &Engine Used:", IDC_STATIC, SS_LEFT, 7, 32, 70, 8},
        {"COMBOBOX", "", IDC_ENGINE, kList, 80, 30, 90, 60},
        {"BUTTON", "&Child Info Window", IDC_CHILD_INFO, kCheck, 7, 50, 140, 10},
        {"BUTTON", "Auto&hide Legend window", IDC_AUTOHIDE_LEGEND, kCheck, 7, 64, 140, 10},
        {"BUTTON", "Show &ToolTips", IDC_SHOW_TOOLTIPS, kCheck, 7, 78, 140, 10},
        {"BUTTON", "&Don't Animate Legend Window", IDC_DONT_ANIMATE, kCheck, 7, 92, 140, 10},
        {"STATIC", "Legend Window &Animation:", IDC_STATIC, SS_LEFT, 7, 108, 90, 8},
        {"COMBOBOX", "", IDC_ANIMATION, kList, 100, 106, 110, 80},
        {"BUTTON", "Fixed Aspect Ratio", IDC_FIXED_ASPECT, kCheck, 7, 128, 140, 10},
    }};
}

// A null list, or a missing "Engine" subkey, leaves the list untouched.
void CUID_GeneralDlg::AddEngineNames(CWnd* list)
{
    CRegistryKey key;
    if (!list || !key.Open(CString("Engine")))
        return;
    for (DWORD index = 0;; ++index) {
        // Buffer and size are reset on each pass because RegEnumValue overwrites size with the
        // length it returned. Any failure ends the list: the end of the values, or a name that
        // does not fit the 50-character buffer.
        char name[50] = {};
        DWORD size = sizeof(name);
        if (RegEnumValue(key.GetKey(), index, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        list->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
}

// Only the engine control and three checks are bound here. The background colour goes through the
// swatch instead, and the dialog's other controls are not read.
void CUID_GeneralDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ENGINE, m_EngineList);
    DDX_Check(pDX, IDC_CHILD_INFO, m_bChildInfoWindow);
    DDX_Check(pDX, IDC_AUTOHIDE_LEGEND, m_bAutoHideLegend);
    DDX_Check(pDX, IDC_SHOW_TOOLTIPS, m_bShowToolTips);
}

namespace {

// The dialog's switches: the stored choices for the next start, whatever the running controls say.
struct Switch {
    int CUID_GeneralDlg::*field;
    const CUI_SettingRow& row;
};

const Switch kSwitches[] = {
    {&CUID_GeneralDlg::m_bAutoHideLegend, setting::AutoHideLegendChoice},
    {&CUID_GeneralDlg::m_bChildInfoWindow, setting::ChildInfoWindow},
    {&CUID_GeneralDlg::m_bShowToolTips, setting::ShowToolTips},
};

constexpr DWORD kMissing = 0xFFFFFFFF;

} // namespace

BOOL CUID_GeneralDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // This runs after the base OnInitDialog, whose data exchange has attached m_EngineList to the
    // combo box.
    AddEngineNames(&m_EngineList);
    CRegistryKey key;
    key.Open(CString());
    const DWORD background = CUI_TrivistaSettings::StoredIn(key, setting::BackgroundColor);
    // A stored colour of kMissing falls back to 0, black.
    m_BackgroundColor = background == kMissing ? 0 : background;
    // A missing switch reads as -1, which shows unchecked.
    for (const Switch& choice : kSwitches) {
        const DWORD value = CUI_TrivistaSettings::StoredIn(key, choice.row);
        this->*choice.field = value == kMissing ? 0 : (value ? 1 : 0);
    }
    // When "EngineName" is not among the listed names, FindStringExact returns -1, and
    // SetCurSel(-1) leaves nothing selected.
    m_EngineList.SetCurSel(m_EngineList.FindStringExact(-1, key.GetString("EngineName")));
    key.Close();

    // The swatch gets its own id and a fixed client rectangle of 105,10 to 145,40. The swatch's
    // notifications carry IDC_BACKGROUND_SWATCH as their id.
    m_Swatch.CreateSwatch(CRect(105, 10, 145, 40), this, IDC_BACKGROUND_SWATCH);
    m_Swatch.m_nNotifyId = IDC_BACKGROUND_SWATCH;
    m_Swatch.SetColor(m_BackgroundColor);
    // This pushes the values just read into the three checks. It must come after they are loaded.
    UpdateData(FALSE);
    return TRUE;
}

void CUID_GeneralDlg::OnOK()
{
    UpdateData(TRUE);
    m_BackgroundColor = m_Swatch.GetColor();
    CString engine;
    // With no row chosen, engine stays empty.
    if (m_EngineList.GetCurSel() >= 0)
        m_EngineList.GetLBText(m_EngineList.GetCurSel(), engine);
    CRegistryKey key;
    key.Open(CString("Engine"));
    // The "Engine" subkey maps each listed name to an identifier. An empty engine writes an empty
    // identifier and an empty name, without a lookup.
    const CString identifier = engine.IsEmpty() ? CString() : key.GetString(engine);
    // The same key object is reopened on the control's own key, where the engine and the settings
    // live.
    key.Open(CString());
    key.SetString("Engine", identifier);
    key.SetString("EngineName", engine);
    CUI_TrivistaSettings::StoreIn(key, setting::BackgroundColor, m_BackgroundColor);
    for (const Switch& choice : kSwitches)
        CUI_TrivistaSettings::StoreIn(key, choice.row, static_cast<DWORD>(this->*choice.field));
    key.Close();
    // EndDialog is called directly, so the base OnOK does not run a second data exchange over the
    // values just stored.
    EndDialog(IDOK);
}

} // namespace trivista

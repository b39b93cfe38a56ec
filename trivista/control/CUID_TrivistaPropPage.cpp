/*
 * Implements the "General" property page, built from the General dialog's template and bound to
 * the control's engine, background, legend and aspect properties. OnInitDialog prepares the
 * template's controls before the base data exchange runs. It fills the animation list and swaps
 * the background placeholder for a colour swatch. It then lists the engines and selects the name
 * stored under "EngineName". The "don't animate" check enables or disables the animation controls
 * after it, both at start and on each click. Colour changes arrive from the swatch through
 * WindowProc.
 */
#include "trivista/control/CUID_TrivistaPropPage.h"

#include "trivista/CRegistryKey.h"
#include "trivista/WindowUtils.h"
#include "trivista/control/CUI_SettingRows.h"
#include "trivista/control/PropPageResources.h"
#include "trivista/control/TrivistaIds.h"
#include "platform/qt/Button.h"
#include "platform/qt/DataExchange.h"

namespace trivista {

// Registers the page under its class id, its name and the IDS_TRIVISTA_PPG string. The maker makes
// each page with new.
CUI_PropPageFactory CUID_TrivistaPropPage::factory(CLSID_TrivistaGeneralPage, "GRAPHCONTROL.TrivistaPropPage.1",
                                                   IDS_TRIVISTA_PPG, [] { return new CUID_TrivistaPropPage; });

namespace {

// The legend's ways of showing and hiding, by MoveDirection.
constexpr const char* kAnimations[] = {
    "Colapse/Explode", "Right to Left", "Left to Right", "Bottom to Top", "Top to Bottom",
    "LeftTop to RightBottom", "RightBottom to LeftTop", "Randomize",
};

} // namespace

BEGIN_MESSAGE_MAP(CUID_TrivistaPropPage, COlePropertyPage)
    ON_BN_CLICKED(IDC_DONT_ANIMATE, OnDontAnimate)
END_MESSAGE_MAP()

CUID_TrivistaPropPage::CUID_TrivistaPropPage() : COlePropertyPage(IDD_TRIVISTA_GENERAL, IDS_TRIVISTA_PPG_CAPTION)
{
    SetHelpInfo(kPropPageHelpDoc, kPropPageHelpFile, 0);
}

void CUID_TrivistaPropPage::DoDataExchange(CDataExchange* pDX)
{
    // Each property link is declared before the DDX transfer on the same control, as the property
    // exchange expects.
    DDP_CBString(pDX, IDC_ENGINE, m_strEngine, setting::GraphEngine.property);
    DDX_CBString(pDX, IDC_ENGINE, m_strEngine);
    // The colour has only a property link, because the control under this id is the swatch.
    // WindowProc keeps m_BackgroundColor in step with it.
    DDP_Text(pDX, IDC_BACKGROUND, m_BackgroundColor, setting::BackgroundColor.property);
    DDP_Check(pDX, IDC_CHILD_INFO, m_bChildInfoWindow, setting::ChildInfoWindow.property);
    DDX_Check(pDX, IDC_CHILD_INFO, m_bChildInfoWindow);
    DDP_Check(pDX, IDC_AUTOHIDE_LEGEND, m_bAutoHideLegend, setting::AutoHideLegend.property);
    DDX_Check(pDX, IDC_AUTOHIDE_LEGEND, m_bAutoHideLegend);
    DDP_Check(pDX, IDC_SHOW_TOOLTIPS, m_bShowToolTips, setting::ShowToolTips.property);
    DDX_Check(pDX, IDC_SHOW_TOOLTIPS, m_bShowToolTips);
    DDP_Check(pDX, IDC_DONT_ANIMATE, m_bFastHideLegend, setting::FastHideLegend.property);
    DDX_Check(pDX, IDC_DONT_ANIMATE, m_bFastHideLegend);
    DDP_CBIndex(pDX, IDC_ANIMATION, m_nMoveDirection, setting::MoveDirection.property);
    DDX_CBIndex(pDX, IDC_ANIMATION, m_nMoveDirection);
    // The aspect-ratio property is named by a literal rather than a settings row.
    DDP_Check(pDX, IDC_FIXED_ASPECT, m_bFixedAspectRatio, "FixedAspectRatio");
    DDX_Check(pDX, IDC_FIXED_ASPECT, m_bFixedAspectRatio);
    DDP_PostProcessing(pDX);
}

BOOL CUID_TrivistaPropPage::OnInitDialog()
{
    // The animation list's entries are the template's: there before the properties are shown.
    if (CWnd* animations = GetDlgItem(IDC_ANIMATION)) {
        for (const char* text : kAnimations)
            animations->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    // The template's field for the colour becomes the swatch, in its place.
    if (CWnd* placeholder = GetDlgItem(IDC_BACKGROUND)) {
        CRect rect;
        placeholder->GetWindowRect(&rect);
        ScreenToClient(&rect);
        placeholder->DestroyWindow();
        m_Swatch.CreateSwatch(rect, this, IDC_BACKGROUND);
    }
    // The base call runs the first data exchange, which finds the animation entries and the swatch
    // already in place. That is why both are prepared before it.
    COlePropertyPage::OnInitDialog();

    CWnd* engines = GetDlgItem(IDC_ENGINE);
    CUID_GeneralDlg::AddEngineNames(engines);

    m_Swatch.SetColor(m_BackgroundColor);
    m_Swatch.m_nNotifyId = IDC_BACKGROUND;
    // The two controls after the check are enabled only while animation is on.
    EnableNextControls(GetDlgItem(IDC_DONT_ANIMATE), m_bFastHideLegend ? FALSE : TRUE, 2);
    // This second exchange runs once the engine names exist, so the engine property can select its
    // entry.
    UpdateData(FALSE);

    CRegistryKey key;
    key.Open(CString());
    const CString engineName = key.GetString("EngineName");
    const int found = static_cast<int>(
        engines->SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(engineName.GetString())));
    // The stored "EngineName" overrides the property's choice. An unknown name selects the first
    // engine.
    engines->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(found == CB_ERR ? 0 : found));
    key.Close();
    return TRUE;
}

void CUID_TrivistaPropPage::OnDontAnimate()
{
    // The check is read from the button itself, since no data exchange runs on a click.
    m_bFastHideLegend = IsDlgButtonChecked(IDC_DONT_ANIMATE) == BST_CHECKED ? 1 : 0;
    EnableNextControls(GetDlgItem(IDC_DONT_ANIMATE), m_bFastHideLegend ? FALSE : TRUE, 2);
}

LRESULT CUID_TrivistaPropPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != kColorStaticNotify)
        return COlePropertyPage::WindowProc(message, wParam, lParam);
    // Only the background swatch's notices change the colour. Any other id is consumed with no
    // effect.
    if (wParam == IDC_BACKGROUND) {
        m_BackgroundColor = m_Swatch.GetColor();
        SetControlStatus(IDC_BACKGROUND, TRUE);
        SetModified(TRUE);
    }
    return 0;
}

} // namespace trivista

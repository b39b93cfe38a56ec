/*
 * Implements the "Info-Window" property page, which binds eight checks and two colours to the
 * control's properties through paired DDP/DDX calls. The font is handled apart from the
 * properties. The page starts from DefaultInfoFont, and ReadStoredFont replaces it with the
 * registry value "Font" when one exists. Choosing a font or pressing Default writes "Font" at once
 * and shows its text in the read-only field. The two colour swatches report user changes through
 * kColorStaticNotify, which WindowProc turns into updated members. MarkChanged marks a control's
 * property as changed and enables Apply.
 */
#include "trivista/control/CUID_InfoPropPage.h"

#include "trivista/CRegistryKey.h"
#include "trivista/control/CUI_SettingRows.h"
#include "trivista/control/ControlResources.h"
#include "trivista/control/PropPageResources.h"
#include "trivista/control/TrivistaIds.h"
#include "platform/gdi/CommonDialogs.h"
#include "platform/qt/Button.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/Edit.h"
#include "platform/qt/OlePropertyFrame.h"
#include "platform/qt/Static.h"
#include "platform/qt/SysColors.h"
#include "platform/qt/WindowHooks.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

namespace trivista {

// The "Font" value is the record in the ANSI layout other readers of the key expect.
static_assert(sizeof(LOGFONT) == 60);

// Registers the page under its class id, its name and the IDS_INFO_PPG string. NewInfoPropPage is
// the maker that registration calls.
CUI_PropPageFactory CUID_InfoPropPage::factory(CLSID_TrivistaInfoPage, "Trivista Control.CUID_InfoPropPage", IDS_INFO_PPG,
                                               &NewInfoPropPage);

BEGIN_MESSAGE_MAP(CUID_InfoPropPage, COlePropertyPage)
    ON_BN_CLICKED(IDC_CHANGE_FONT, OnChangeFont)
    ON_BN_CLICKED(IDC_DEFAULT, OnDefault)
END_MESSAGE_MAP()

CUID_InfoPropPage::CUID_InfoPropPage()
    : COlePropertyPage(IDD, IDS_INFO_PPG_CAPTION), m_LogFont(CUI_TrivistaSettings::DefaultInfoFont())
{
    // m_LogFont and the in-class m_nPointSize of 8 are set before the body runs. The text
    // therefore describes the default font at 8 points until a stored font replaces it.
    m_strInfoFont = FontText(m_LogFont, m_nPointSize);
    SetHelpInfo(kPropPageHelpDoc, kPropPageHelpFile, 0);
}

vell::DialogTemplate CUID_InfoPropPage::Template()
{
    constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
    constexpr DWORD kSwatch = SS_NOTIFY | WS_BORDER;
    constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
    return {"Info-Window", 250, 150, WS_CHILD | DS_SETFONT, "MS Sans Serif", 8, {
        {"BUTTON", "Information", IDC_STATIC, BS_GROUPBOX, 7, 7, 118, 102},
        {"BUTTON", "Current &Position", IDC_SHOW_POSITION, kCheck, 14, 20, 104, 10},
        {"BUTTON", "&Markers Data", IDC_SHOW_MARKERS, kCheck, 14, 34, 104, 10},
        {"BUTTON", "&Region Info", IDC_SHOW_REGION, kCheck, 14, 48, 104, 10},
        {"BUTTON", "&Tracer Info", IDC_SHOW_TRACER, kCheck, 14, 62, 104, 10},
        {"BUTTON", "&Different Tracer Info", IDC_SHOW_DIFF_TRACER, kCheck, 14, 76, 104, 10},
        {"BUTTON", "Z&oom Info", IDC_SHOW_ZOOM, kCheck, 14, 90, 104, 10},
        {"BUTTON", "Transparent &Window", IDC_TRANSPARENT, kCheck, 135, 13, 108, 10},
        {"BUTTON", "&Visible", IDC_VISIBLE, kCheck, 135, 27, 108, 10},
        {"STATIC", "Text Color:", IDC_STATIC, SS_LEFT, 135, 49, 62, 8},
        {"STATIC", "", IDC_TEXT_COLOR, kSwatch, 200, 46, 43, 14},
        {"STATIC", "Background Color:", IDC_STATIC, SS_LEFT, 135, 69, 62, 8},
        {"STATIC", "", IDC_BACK_COLOR, kSwatch, 200, 66, 43, 14},
        {"STATIC", "Current &Font:", IDC_STATIC, SS_LEFT, 7, 118, 50, 8},
        {"EDIT", "", IDC_FONT_TEXT, ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_TABSTOP, 60, 116, 183, 14},
        {"BUTTON", "Chan&ge Font", IDC_CHANGE_FONT, kButton, 119, 134, 60, 14},
        {"BUTTON", "Def&ault", IDC_DEFAULT, kButton, 183, 134, 60, 14},
    }};
}

// Only the exact multiples of 100 have names. For example, 0 (weight not given) or 450 give an
// empty string.
CString CUID_InfoPropPage::WeightName(LONG weight)
{
    switch (weight) {
    case 100:
        return "Thin";
    case 200:
        return "UltraLight";
    case 300:
        return "Light";
    case 400:
        return "Normal";
    case 500:
        return "Medium";
    case 600:
        return "SemiBold";
    case 700:
        return "Bold";
    case 800:
        return "ExtraBOLD";
    case 900:
        return "Heavy";
    default:
        return CString();
    }
}

CString CUID_InfoPropPage::StyleText(const LOGFONT& font)
{
    // An unnamed weight leaves the flags' text leading with its comma. For example, weight 450
    // with italic gives ", Italic", and weight 700 with underline gives "Bold, Underline".
    CString style = WeightName(font.lfWeight);
    if (font.lfItalic)
        style += ", Italic";
    if (font.lfUnderline)
        style += ", Underline";
    if (font.lfStrikeOut)
        style += ", StrikeOut";
    return style;
}

CString CUID_InfoPropPage::FontText(const LOGFONT& font, int pointSize)
{
    // strnlen is bounded by the array, so a face name filling all its characters without a
    // terminator is still read only within the record.
    const std::string_view face(font.lfFaceName, strnlen(font.lfFaceName, sizeof(font.lfFaceName)));
    CString text;
    // For example, face "Arial", 10 points and weight 400 give "Arial, 10, Normal".
    text.Format("%s, %d, %s", CString(face).GetString(), pointSize, StyleText(font).GetString());
    return text;
}

BOOL CUID_InfoPropPage::OnInitDialog()
{
    // The base call runs the first data exchange, which attaches the swatches and loads the colour
    // members from the properties. The swatches are coloured only after that.
    COlePropertyPage::OnInitDialog();
    m_TextSwatch.SetColor(m_InfoTextColor);
    m_TextSwatch.m_nNotifyId = IDC_TEXT_COLOR;
    m_TextSwatch.Invalidate();
    m_BackSwatch.SetColor(m_InfoBackColor);
    m_BackSwatch.m_nNotifyId = IDC_BACK_COLOR;
    m_BackSwatch.Invalidate();
    // This comes last so that the registry font overrides the "InfoFont" text the exchange just
    // placed in the field.
    ReadStoredFont();
    return TRUE;
}

void CUID_InfoPropPage::DoDataExchange(CDataExchange* pDX)
{
    COlePropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TEXT_COLOR, m_TextSwatch);
    DDX_Control(pDX, IDC_BACK_COLOR, m_BackSwatch);
    DDP_Text(pDX, IDC_TEXT_COLOR, m_InfoTextColor, setting::InfoTextColor.property);
    DDP_Text(pDX, IDC_BACK_COLOR, m_InfoBackColor, setting::InfoBackColor.property);
    // The members are held by reference, so the loop below reads and writes the page's own fields.
    const struct {
        UINT id;
        int& member;
        const CUI_SettingRow& row;
    } checks[] = {
        {IDC_SHOW_POSITION, m_ShowPositionInfo, setting::ShowPositionInfo},
        {IDC_SHOW_MARKERS, m_ShowMarkerInfo, setting::ShowMarkerInfo},
        {IDC_SHOW_REGION, m_ShowRegionInfo, setting::ShowRegionInfo},
        {IDC_SHOW_TRACER, m_ShowTracerInfo, setting::ShowTracerInfo},
        {IDC_SHOW_DIFF_TRACER, m_ShowDiffTracerInfo, setting::ShowDiffTracerInfo},
        {IDC_SHOW_ZOOM, m_ShowZoomInfo, setting::ShowZoomInfo},
        {IDC_TRANSPARENT, m_InfoTransparent, setting::InfoTransparent},
        {IDC_VISIBLE, m_InfoVisible, setting::InfoVisible},
    };
    for (const auto& check : checks) {
        // Each check's property link is declared before its DDX transfer, in the order the
        // property exchange expects.
        DDP_Check(pDX, static_cast<int>(check.id), check.member, check.row.property);
        DDX_Check(pDX, static_cast<int>(check.id), check.member);
    }
    DDP_Text(pDX, IDC_FONT_TEXT, m_strInfoFont, setting::InfoFont.property);
    DDX_Text(pDX, IDC_FONT_TEXT, m_strInfoFont);
    // This closes the property exchange: the links declared above are acted on here.
    DDP_PostProcessing(pDX);
}

void CUID_InfoPropPage::ReadStoredFont()
{
    CRegistryKey key;
    key.Open(CString());
    LOGFONT stored{};
    // With no stored font the default font and its text remain.
    if (!CUI_TrivistaSettings::ReadStoredInfoFont(key, stored))
        return;
    m_LogFont = stored;
    // Without a positive resolution, the point size keeps its previous value.
    const int pixelsPerInch = vell::DesktopDeviceCaps(LOGPIXELSY);
    if (pixelsPerInch > 0)
        m_nPointSize = static_cast<int>(std::abs(static_cast<double>(m_LogFont.lfHeight)) * 72.0 / pixelsPerInch + 0.5);
    m_strInfoFont = FontText(m_LogFont, m_nPointSize);
    ShowFontText();
}

void CUID_InfoPropPage::StoreFont() const
{
    CRegistryKey key;
    // Nothing is written when the key cannot be opened.
    if (key.Open(CString()))
        key.SetBinary("Font", &m_LogFont, sizeof(m_LogFont));
}

// Only the font field: the other controls may hold edits the user has not applied yet.
void CUID_InfoPropPage::ShowFontText()
{
    SetDlgItemText(IDC_FONT_TEXT, m_strInfoFont);
}

void CUID_InfoPropPage::OnChangeFont()
{
    // The swatch's current colour is handed to the font dialog, so its colour choice starts from
    // what the page shows.
    m_InfoTextColor = m_TextSwatch.GetColor();
    CFontDialog dialog(&m_LogFont, CF_SCREENFONTS | CF_EFFECTS, nullptr, this);
    dialog.m_cf.rgbColors = m_InfoTextColor;
    // Cancelling leaves the font, its text and the colour as they were.
    if (dialog.DoModal() != IDOK)
        return;

    dialog.GetCurrentFont(&m_LogFont);
    // The font dialog reports tenths of a point. For example, 105 becomes 10.
    m_nPointSize = dialog.GetSize() / 10;
    m_strInfoFont = FontText(m_LogFont, m_nPointSize);
    ShowFontText();
    // The colour picked in the font dialog becomes the text colour, and the swatch and the
    // text-colour property follow it.
    m_InfoTextColor = dialog.GetColor();
    m_TextSwatch.SetColor(m_InfoTextColor);
    m_TextSwatch.Invalidate();
    MarkChanged(IDC_TEXT_COLOR);
    // The info window reads the font from the registry, so it is stored now, applied or not.
    StoreFont();
    MarkChanged(IDC_FONT_TEXT);
    Invalidate();
}

// The defaults take effect like a font chosen in the dialog: a reset text field over the old stored
// font would apply a font other than the one the page shows.
void CUID_InfoPropPage::OnDefault()
{
    // The defaults are black text on the system button-face colour, and the default font at 8
    // points.
    m_InfoTextColor = RGB(0, 0, 0);
    m_InfoBackColor = GetSysColor(COLOR_BTNFACE);
    m_TextSwatch.SetColor(m_InfoTextColor);
    m_TextSwatch.Invalidate();
    m_BackSwatch.SetColor(m_InfoBackColor);
    m_BackSwatch.Invalidate();
    MarkChanged(IDC_TEXT_COLOR);
    MarkChanged(IDC_BACK_COLOR);

    m_LogFont = CUI_TrivistaSettings::DefaultInfoFont();
    m_nPointSize = 8;
    m_strInfoFont = FontText(m_LogFont, m_nPointSize);
    ShowFontText();
    StoreFont();
    MarkChanged(IDC_FONT_TEXT);
}

LRESULT CUID_InfoPropPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only swatch notices are handled here. Their wParam is the notifying swatch's m_nNotifyId,
    // which OnInitDialog sets to the swatch's control id.
    if (message != kColorStaticNotify)
        return COlePropertyPage::WindowProc(message, wParam, lParam);
    switch (static_cast<UINT>(wParam)) {
    case IDC_TEXT_COLOR:
        m_InfoTextColor = m_TextSwatch.GetColor();
        MarkChanged(IDC_TEXT_COLOR);
        break;
    case IDC_BACK_COLOR:
        m_InfoBackColor = m_BackSwatch.GetColor();
        MarkChanged(IDC_BACK_COLOR);
        break;
    // A notice with an unknown id still enables Apply, but it updates no colour member.
    default:
        SetModified(TRUE);
        break;
    }
    // A swatch notice is consumed here and never reaches the base window procedure.
    return 0;
}

void CUID_InfoPropPage::MarkChanged(UINT id)
{
    // Marking the control makes the next Apply write its linked property. SetModified enables the
    // Apply button.
    SetControlStatus(id, TRUE);
    SetModified(TRUE);
}

COlePropertyPage* NewInfoPropPage()
{
    // The scope is held until the page is made, so its constructor loads the caption while the
    // control's resources are current.
    const ControlResourceScope resources;
    return new CUID_InfoPropPage;
}

} // namespace trivista

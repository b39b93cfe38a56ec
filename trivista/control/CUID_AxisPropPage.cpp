/*
 * A property page for one axis, X, Y or Z, set by the letter given to the constructor; the three
 * page classes differ only in that letter, their caption and their factory. Template builds the
 * dialog in code, each grid check box followed by the controls it greys. OnInitDialog fills the
 * lists, colours the swatches from the registry and sets the greying, and DoDataExchange ties
 * controls to the axis's properties through Property. Swatches report a picked colour through
 * WindowProc, which copies it and marks the control changed so that its property is written.
 */
#include "trivista/control/CUID_AxisPropPage.h"

#include "trivista/CRegistryKey.h"
#include "trivista/WindowUtils.h"
#include "trivista/control/CTrivistaCtrlApp.h"
#include "trivista/control/CUI_SettingRows.h"
#include "trivista/control/ControlResources.h"
#include "trivista/control/PropPageResources.h"
#include "trivista/control/TrivistaIds.h"
#include "platform/gdi/CDC.h"
#include "platform/qt/Button.h"
#include "platform/qt/ComboBox.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/Edit.h"
#include "platform/qt/OlePropertyFrame.h"
#include "platform/qt/PaintDC.h"
#include "platform/qt/SpinButtonCtrl.h"
#include "platform/qt/Static.h"

namespace trivista {

namespace {

// What StoredIn answers for a value absent from the key; each colour is compared with it before it
// is taken.
constexpr DWORD kMissingValue = static_cast<DWORD>(-1);

} // namespace

// Only the grid check boxes have click handlers; swatch notices and spin steps arrive in
// WindowProc.
BEGIN_MESSAGE_MAP(CUID_AxisPropPage, COlePropertyPage)
    ON_BN_CLICKED(IDC_MAJOR_GRID, OnMajorGrid)
    ON_BN_CLICKED(IDC_MINOR_GRID, OnMinorGrid)
END_MESSAGE_MAP()

CUID_AxisPropPage::CUID_AxisPropPage(char axis, UINT nIDCaption) : COlePropertyPage(IDD, nIDCaption), m_axis(axis)
{
    SetHelpInfo(kPropPageHelpDoc, kPropPageHelpFile, 0);
}

namespace {

// A grid's group: its check box, then the four controls it greys (count label, count, colour label,
// swatch), the count and colour rows 16 dialog units below the check box.
struct GridGroup {
    const char* check;
    const char* count;
    const char* colour;
    UINT checkId;
    UINT countId;
    UINT colourId;
};

// Places are relative to top, e.g. the major group at 68 puts the check box at 68, the count label
// at 84, the edit at 82 and the swatch at 81, in dialog units.
void AppendGridGroup(std::vector<vell::DialogItem>& items, const GridGroup& group, int top)
{
    constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
    items.push_back({"BUTTON", group.check, group.checkId, BS_AUTOCHECKBOX | WS_TABSTOP, 7, top, 100, 10});
    items.push_back({"STATIC", group.count, IDC_STATIC, SS_LEFT, 17, top + 16, 80, 8});
    items.push_back({"EDIT", "", group.countId, kEdit | ES_NUMBER, 100, top + 14, 30, 14});
    items.push_back({"STATIC", group.colour, IDC_STATIC, SS_LEFT, 142, top + 16, 75, 8});
    // A bordered static with SS_NOTIFY: the swatch that DoDataExchange subclasses.
    items.push_back({"STATIC", "", group.colourId, SS_NOTIFY | WS_BORDER, 218, top + 13, 25, 14});
}

} // namespace

vell::DialogTemplate CUID_AxisPropPage::Template()
{
    constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
    constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    constexpr DWORD kSwatch = SS_NOTIFY | WS_BORDER;
    constexpr DWORD kSpin = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS;
    // The order is the tab order, and each grid check box is followed by the four controls it greys.
    vell::DialogTemplate page{"Axis", 250, 150, WS_CHILD | DS_SETFONT, "MS Sans Serif", 8, {
        {"STATIC", "&Label:", IDC_STATIC, SS_LEFT, 7, 9, 50, 8},
        {"EDIT", "", IDC_LABEL, kEdit, 62, 7, 181, 14},
        {"STATIC", "&Display Mode:", IDC_STATIC, SS_LEFT, 7, 28, 50, 8},
        {"COMBOBOX", "", IDC_DISPLAY_MODE, kList, 62, 26, 70, 40},
        {"STATIC", "S&cale Format:", IDC_STATIC, SS_LEFT, 7, 46, 50, 8},
        {"COMBOBOX", "", IDC_SCALE_FORMAT, kList, 62, 44, 70, 60},
        {"STATIC", "D&ecimals:", IDC_STATIC, SS_LEFT, 142, 46, 45, 8},
        {"EDIT", "", IDC_DECIMAL_COUNT, kEdit | ES_NUMBER, 206, 44, 26, 14},
        {"msctls_updown32", "", IDC_DECIMAL_SPIN, kSpin, 232, 44, 11, 14},
        {"STATIC", "Color of Numbers:", IDC_STATIC, SS_LEFT, 142, 28, 58, 8},
        {"STATIC", "", IDC_NUMBER_COLOR, kSwatch, 206, 25, 37, 14},
    }};
    // The major group starts at 68, below the last fixed row at 44, and the minor group 36 units
    // lower at 104.
    AppendGridGroup(page.items,
                    {"Draw &Major Grid Lines", "Number of Ma&jor Lines:", "Major Grid Line Color:", IDC_MAJOR_GRID,
                     IDC_MAJOR_TICKS, IDC_MAJOR_COLOR},
                    68);
    AppendGridGroup(page.items,
                    {"Draw Mi&nor Grid Lines", "Number of M&inor Lines:", "Minor Grid Line Color:", IDC_MINOR_GRID,
                     IDC_MINOR_TICKS, IDC_MINOR_COLOR},
                    104);
    return page;
}

CString CUID_AxisPropPage::AxisName(const char* pattern) const
{
    // Each '#' in the pattern becomes the axis letter, e.g. "#-Axis" gives "Y-Axis" on the Y page.
    CString name(pattern);
    name.Replace('#', m_axis);
    return name;
}

const char* CUID_AxisPropPage::Property(AxisSetting which) const
{
    // The row index is the letter's distance from 'X': 0, 1 or 2.
    return AxisRow(m_axis - 'X', which).property;
}

BOOL CUID_AxisPropPage::OnInitDialog()
{
    // The lists' entries belong to the template: they are there before the first exchange.
    for (const char* mode : {"Linear", "dB"})
        SendDlgItemMessage(IDC_DISPLAY_MODE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(mode));
    // Entry order sets the indices: DisplayMode 0 is Linear and 1 is dB; ScaleFormat runs Decimal,
    // Exponential, Engineering, Base10 as 0 to 3.
    for (const char* format : {"Decimal", "Exponential", "Engineering", "Base10"})
        SendDlgItemMessage(IDC_SCALE_FORMAT, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(format));
    COlePropertyPage::OnInitDialog();

    // Swatch colours come from the registry after the exchange, not from the control's properties.
    ReadRegistryColors();
    const struct {
        CColorStatic& swatch;
        UINT id;
        COLORREF colour;
    } swatches[] = {
        {m_NumberSwatch, IDC_NUMBER_COLOR, m_NumberColor},
        {m_MajorSwatch, IDC_MAJOR_COLOR, m_MajorGridColor},
        {m_MinorSwatch, IDC_MINOR_COLOR, m_MinorGridColor},
    };
    for (const auto& entry : swatches) {
        entry.swatch.SetColor(entry.colour);
        // The id set here comes back as wParam of the swatch's notice, which TakeSwatchColor
        // matches.
        entry.swatch.m_nNotifyId = entry.id;
        entry.swatch.Invalidate();
    }
    if (m_axis == 'Z') {
        AppendThreeDimensionalNote(IDC_MAJOR_GRID);
        AppendThreeDimensionalNote(IDC_MINOR_GRID);
    }
    // The spin's range matches the 1 to 15 check in DoDataExchange.
    SendDlgItemMessage(IDC_DECIMAL_SPIN, UDM_SETRANGE32, 1, 15);
    // Greying follows the check boxes' values as just exchanged.
    EnableNextControls(GetDlgItem(IDC_MINOR_GRID), m_bMinorGrid ? TRUE : FALSE, kGridControls);
    EnableNextControls(GetDlgItem(IDC_MAJOR_GRID), m_bMajorGrid ? TRUE : FALSE, kGridControls);
    return TRUE;
}

void CUID_AxisPropPage::ExchangeGrid(CDataExchange* pDX, const GridControls& grid, int& shown, UINT& lines,
                                     COLORREF& colour)
{
    DDP_Check(pDX, static_cast<int>(grid.check), shown, Property(grid.shownSetting));
    DDX_Check(pDX, static_cast<int>(grid.check), shown);
    DDP_Text(pDX, static_cast<int>(grid.lines), lines, Property(grid.linesSetting));
    DDX_Text(pDX, static_cast<int>(grid.lines), lines);
    // The line count is held to 1..10 when the page saves.
    DDV_MinMaxUInt(pDX, lines, 1, 10);
    // The colour has no DDX_: the swatch shows no text, TakeSwatchColor sets the member, and DDP_
    // only links the swatch to the colour property.
    DDP_Text(pDX, static_cast<int>(grid.colour), colour, Property(grid.colourSetting));
}

void CUID_AxisPropPage::DoDataExchange(CDataExchange* pDX)
{
    COlePropertyPage::DoDataExchange(pDX);
    // The swatches are subclassed first, so the colour members and notices work through their
    // objects.
    DDX_Control(pDX, IDC_NUMBER_COLOR, m_NumberSwatch);
    DDX_Control(pDX, IDC_MAJOR_COLOR, m_MajorSwatch);
    DDX_Control(pDX, IDC_MINOR_COLOR, m_MinorSwatch);
    DDP_Text(pDX, IDC_LABEL, m_strLabel, Property(AxisSetting::Label));
    DDX_Text(pDX, IDC_LABEL, m_strLabel);
    // The label is limited to kMaxLabelLength characters when the page saves.
    DDV_MaxChars(pDX, m_strLabel, kMaxLabelLength);
    DDP_CBIndex(pDX, IDC_DISPLAY_MODE, m_nDisplayMode, Property(AxisSetting::DisplayMode));
    DDX_CBIndex(pDX, IDC_DISPLAY_MODE, m_nDisplayMode);
    DDP_CBIndex(pDX, IDC_SCALE_FORMAT, m_nScaleFormat, Property(AxisSetting::ScaleFormat));
    DDX_CBIndex(pDX, IDC_SCALE_FORMAT, m_nScaleFormat);
    DDP_Text(pDX, IDC_DECIMAL_COUNT, m_nDecimalCount, Property(AxisSetting::DecimalCount));
    DDX_Text(pDX, IDC_DECIMAL_COUNT, m_nDecimalCount);
    DDV_MinMaxInt(pDX, m_nDecimalCount, 1, 15);
    ExchangeGrid(pDX, {IDC_MAJOR_GRID, IDC_MAJOR_TICKS, IDC_MAJOR_COLOR, AxisSetting::MajorGrid,
                       AxisSetting::MajorTicks, AxisSetting::MajorColor},
                 m_bMajorGrid, m_nMajorTicks, m_MajorGridColor);
    ExchangeGrid(pDX, {IDC_MINOR_GRID, IDC_MINOR_TICKS, IDC_MINOR_COLOR, AxisSetting::MinorGrid,
                       AxisSetting::MinorTicks, AxisSetting::MinorColor},
                 m_bMinorGrid, m_nMinorTicks, m_MinorGridColor);
    // The number colour is linked last, after both grids.
    DDP_Text(pDX, IDC_NUMBER_COLOR, m_NumberColor, Property(AxisSetting::NumberColor));
    DDP_PostProcessing(pDX);
}

void CUID_AxisPropPage::ReadRegistryColors()
{
    CRegistryKey key;
    key.Open(CString());
    const int axis = m_axis - 'X';
    const DWORD number = CUI_TrivistaSettings::StoredIn(key, AxisRow(axis, AxisSetting::NumberColor));
    // A missing number colour falls back to 0, black; missing grid colours leave those members as
    // they were.
    m_NumberColor = number == kMissingValue ? 0 : number;
    if (const DWORD minor = CUI_TrivistaSettings::StoredIn(key, AxisRow(axis, AxisSetting::MinorColor));
        minor != kMissingValue)
        m_MinorGridColor = minor;
    if (const DWORD major = CUI_TrivistaSettings::StoredIn(key, AxisRow(axis, AxisSetting::MajorColor));
        major != kMissingValue)
        m_MajorGridColor = major;
}

void CUID_AxisPropPage::AppendThreeDimensionalNote(UINT checkBoxId)
{
    CWnd* checkBox = GetDlgItem(checkBoxId);
    if (!checkBox)
        return;
    // The note is appended to the check box's own text, which happens only on the Z page.
    const CString note = CTrivistaCtrlApp::Instance().LoadString(IDS_VALID_3D_ONLY);
    CString text;
    checkBox->GetWindowText(text);
    checkBox->SetWindowText(text + note);

    // The note's width is measured in the default GUI font and added to the box's width, so the
    // longer text still fits.
    CSize noteSize;
    {
        CClientDC dc(checkBox);
        CGdiObject* previous = dc.SelectStockObject(DEFAULT_GUI_FONT);
        noteSize = dc.GetTextExtent(note);
        dc.SelectObject(previous);
    }
    CRect rect;
    checkBox->GetWindowRect(&rect);
    ScreenToClient(&rect);
    // Only the size changes; SWP_NOMOVE keeps the box in its place.
    checkBox->SetWindowPos(nullptr, 0, 0, rect.Width() + noteSize.cx, rect.Height(),
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CUID_AxisPropPage::OnMajorGrid()
{
    // The member follows the click at once, so the greying need not wait for an exchange.
    m_bMajorGrid = IsDlgButtonChecked(IDC_MAJOR_GRID) == BST_CHECKED ? 1 : 0;
    EnableNextControls(GetDlgItem(IDC_MAJOR_GRID), m_bMajorGrid ? TRUE : FALSE, kGridControls);
}

void CUID_AxisPropPage::OnMinorGrid()
{
    m_bMinorGrid = IsDlgButtonChecked(IDC_MINOR_GRID) == BST_CHECKED ? 1 : 0;
    EnableNextControls(GetDlgItem(IDC_MINOR_GRID), m_bMinorGrid ? TRUE : FALSE, kGridControls);
}

LRESULT CUID_AxisPropPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Swatch notices end here with 0 and never reach the base.
    if (message == kColorStaticNotify) {
        TakeSwatchColor(static_cast<UINT>(wParam));
        return 0;
    }
    // The spin writes the decimal count into its edit as the program, which the edit does not report
    // as the user's change: the step itself marks the count changed.
    if (message == WM_VSCROLL && LOWORD(wParam) == SB_THUMBPOSITION && IsSpin(lParam))
        MarkChanged(IDC_DECIMAL_COUNT);
    // Every other message, the spin's scroll included, goes on to the base.
    return COlePropertyPage::WindowProc(message, wParam, lParam);
}

bool CUID_AxisPropPage::IsSpin(LPARAM lParam) const
{
    const CWnd* spin = GetDlgItem(IDC_DECIMAL_SPIN);
    // WM_VSCROLL's lParam is the sending control's handle, which is compared with the spin's.
    return spin && reinterpret_cast<HWND>(lParam) == spin->GetSafeHwnd();
}

void CUID_AxisPropPage::TakeSwatchColor(UINT id)
{
    switch (id) {
    case IDC_NUMBER_COLOR:
        m_NumberColor = m_NumberSwatch.GetColor();
        break;
    case IDC_MAJOR_COLOR:
        m_MajorGridColor = m_MajorSwatch.GetColor();
        break;
    case IDC_MINOR_COLOR:
        m_MinorGridColor = m_MinorSwatch.GetColor();
        break;
    // An unknown id only sets the page modified, without marking any control.
    default:
        SetModified(TRUE);
        return;
    }
    MarkChanged(id);
}

void CUID_AxisPropPage::MarkChanged(UINT id)
{
    // A control marked dirty has its linked property written on apply; SetModified enables the
    // frame's Apply button.
    SetControlStatus(id, TRUE);
    SetModified(TRUE);
}

// Each factory pairs the page's class id and name with its string id and the function that makes
// the page.
CUI_PropPageFactory CUID_XAxisPropPage::factory(CLSID_TrivistaXAxisPage, "Trivista Control.CUID_XAxisPropPage",
                                                IDS_XAXIS_PPG, &NewXAxisPropPage);
CUI_PropPageFactory CUID_YAxisPropPage::factory(CLSID_TrivistaYAxisPage, "Trivista Control.CUID_YAxisPropPage",
                                                IDS_YAXIS_PPG, &NewYAxisPropPage);
CUI_PropPageFactory CUID_ZAxisPropPage::factory(CLSID_TrivistaZAxisPage, "Trivista Control.CUID_ZAxisPropPage",
                                                IDS_ZAXIS_PPG, &NewZAxisPropPage);

// The letter picks the axis's setting rows and registry colours and, for Z, the 3D notes.
CUID_XAxisPropPage::CUID_XAxisPropPage() : CUID_AxisPropPage('X', IDS_XAXIS_PPG_CAPTION) {}
CUID_YAxisPropPage::CUID_YAxisPropPage() : CUID_AxisPropPage('Y', IDS_YAXIS_PPG_CAPTION) {}
CUID_ZAxisPropPage::CUID_ZAxisPropPage() : CUID_AxisPropPage('Z', IDS_ZAXIS_PPG_CAPTION) {}

COlePropertyPage* NewXAxisPropPage()
{
    // The resource scope is held for the page's construction only.
    const ControlResourceScope resources;
    return new CUID_XAxisPropPage;
}

COlePropertyPage* NewYAxisPropPage()
{
    const ControlResourceScope resources;
    return new CUID_YAxisPropPage;
}

COlePropertyPage* NewZAxisPropPage()
{
    const ControlResourceScope resources;
    return new CUID_ZAxisPropPage;
}

} // namespace trivista

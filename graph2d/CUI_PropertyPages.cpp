/*
 * Implements the eight property pages. Each page moves its controls into members through data
 * exchange. The base page adds colour swatches, which are bitmaps shown in static controls, and
 * the standard colour dialog. The Curve and Label pages work on copies: at start-up they copy the
 * owner's curves or labels, apply each click to the copies, and ApplyToCurves or ApplyToLabels
 * later writes the copies back to the originals by id. Combo strings are filled before the base
 * OnInitDialog, so the items exist when the index members are first put into the combos.
 */
#include "graph2d/CUI_PropertyPages.h"

#include "graph2d/CGD_2DGraph.h"
#include "graph2d/CGD_2DGraphDisplay.h"
#include "graph2d/CVELL2dGraphControlCtrl.h"
#include "graph2d/GraphDialogs.h"
#include "graph2d/KeptLink.h"
#include "platform/gdi/CommonDialogs.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/qt/Button.h"
#include "platform/qt/ComboBox.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/ListBox.h"
#include "platform/qt/ListCtrl.h"
#include "platform/qt/Static.h"

#include <algorithm>
#include <vector>

namespace graph2d {

namespace {

constexpr int kSwatchWidth = 44;
constexpr int kSwatchHeight = 18;

CComboBox& Combo(const CWnd& page, UINT id)
{
    return *static_cast<CComboBox*>(page.GetDlgItem(static_cast<int>(id)));
}

template <std::size_t N>
void FillCombo(const CWnd& page, UINT id, const char* const (&texts)[N])
{
    CComboBox& combo = Combo(page, id);
    combo.ResetContent();
    for (const char* text : texts)
        combo.AddString(text);
}

// WM_COMMAND packs the control id into the low word of wParam and the notification code into the
// high word.
bool IsClick(WPARAM wParam, UINT id)
{
    return LOWORD(wParam) == id && HIWORD(wParam) == BN_CLICKED;
}

bool IsSelectionChange(WPARAM wParam, UINT id)
{
    return LOWORD(wParam) == id && HIWORD(wParam) == CBN_SELCHANGE;
}

constexpr const char* kScaleTypes[] = {"Linear", "Logarithmic", "DB"};
constexpr const char* kScaleFormats[] = {"Decimal", "Exponential", "Engineering", "Scientific"};
// Each string pictures its dash pattern, and a string's position is the line style number
// exchanged with the curve.
constexpr const char* kLineStyles[] = {"--------------------------", "- - - - - - - - - - - -- - - - - - - - -",
                                       "-- -- -- -- -- -- -- --", "-- - -- - -- - -- -", "-- - - -- - - -- - - -- - -"};
constexpr const char* kThicknesses[] = {"1", "2", "3", "4", "5", "6", "7", "8"};
constexpr const char* kPlotStyles[] = {"Point",       "Line",      "Segment Left", "Segment Right", "Segment Center",
                                       "Step Left",   "Step Right", "Drop Line"};
constexpr const char* kPointStyles[] = {"None", "Circle", "Square", "Diamond", "Cross", "X", "Triangle", "Star"};

// Icon 272 of the curve list: a short wave.
HBITMAP DrawCurveIcon()
{
    vell::PixelBuffer pixels(16, 16, vell::ColorToPixel(RGB(255, 255, 255)));
    const vell::Pixel wave = vell::ColorToPixel(RGB(0, 0, 160));
    // One pixel per column, at these rows, makes a wave between rows 3 and 13.
    constexpr int heights[16] = {8, 6, 4, 3, 3, 4, 6, 8, 10, 12, 13, 13, 12, 10, 8, 7};
    for (int x = 0; x < 16; ++x)
        pixels.At(x, heights[x]) = wave;
    return vell::CreateBitmapFromPixels(std::move(pixels));
}

} // namespace

// ---- swatches and colour dialogs ----------------------------------------------------------------

void CUI_PropertyPage::FillSwatch(UINT id, COLORREF colour)
{
    auto* swatch = static_cast<CStatic*>(GetDlgItem(static_cast<int>(id)));
    if (!swatch)
        return;
    // Finds the slot that already holds this id, or else the first free slot (id 0). If every slot
    // is taken by other ids, the swatch is left as it was.
    std::size_t slot = 0;
    while (slot < m_swatchIds.size() && m_swatchIds[slot] != 0 && m_swatchIds[slot] != id)
        ++slot;
    if (slot == m_swatchIds.size())
        return;
    m_swatchIds[slot] = id;
    CBitmap& bitmap = m_swatches[slot];
    // The slot's old bitmap is deleted before the new one is attached, so repeated colour changes
    // keep one bitmap per swatch. The page keeps that bitmap alive while the static shows it.
    bitmap.DeleteObject();
    bitmap.Attach(vell::CreateBitmapFromPixels(vell::PixelBuffer(kSwatchWidth, kSwatchHeight, vell::ColorToPixel(colour))));
    swatch->SetBitmap(static_cast<HBITMAP>(bitmap.GetSafeHandle()));
}

BOOL CUI_PropertyPage::ChooseColour(COLORREF& colour)
{
    // On Cancel the colour is left as passed in and FALSE is returned, so callers redraw only on
    // TRUE.
    CColorDialog dialog(0, 0, this);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    colour = dialog.GetColor();
    return TRUE;
}

// ---- axis page ----------------------------------------------------------------------------------

BOOL CUI_AxisTAB::OnInitDialog()
{
    // Filled before the base OnInitDialog, so the scale combos hold their items when the index
    // members are shown.
    FillCombo(*this, IDC_SCALE_TYPE, kScaleTypes);
    FillCombo(*this, IDC_SCALE_FORMAT, kScaleFormats);
    CUI_PropertyPage::OnInitDialog();
    // The axis colour is not covered by DoDataExchange, so the swatch is filled from the member
    // here.
    FillSwatch(IDC_COLOUR, m_clrAxis);
    // Run once at start-up so the range boxes match the initial auto-range check.
    EnableRange();
    return TRUE;
}

void CUI_AxisTAB::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_VISIBLE, m_bVisible);
    DDX_Check(pDX, IDC_CROSSPOINT, m_bCrossPointVisible);
    DDX_CBIndex(pDX, IDC_SCALE_TYPE, m_nScaleType);
    DDX_CBIndex(pDX, IDC_SCALE_FORMAT, m_nScaleFormat);
    DDX_Text(pDX, IDC_PREFIX, m_strPrefix);
    DDX_Text(pDX, IDC_SUFFIX, m_strSuffix);
    DDX_Check(pDX, IDC_AUTO_RANGE, m_bAutoRange);
    DDX_Text(pDX, IDC_MIN, m_dMin);
    DDX_Text(pDX, IDC_MAX, m_dMax);
    DDX_Text(pDX, IDC_MAJOR, m_nMajor);
    DDX_Text(pDX, IDC_MINOR, m_nMinor);
}

// The reset range is the user's only while automatic ranging does not make it.
void CUI_AxisTAB::EnableRange()
{
    // Reads the check box itself rather than m_bAutoRange, because a click changes the box before
    // any data exchange has run.
    const bool manual = IsDlgButtonChecked(IDC_AUTO_RANGE) != BST_CHECKED;
    GetDlgItem(IDC_MIN)->EnableWindow(manual);
    GetDlgItem(IDC_MAX)->EnableWindow(manual);
}

BOOL CUI_AxisTAB::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (IsClick(wParam, IDC_AUTO_RANGE)) {
        EnableRange();
        return TRUE;
    }
    if (IsClick(wParam, IDC_CHOOSE_COLOUR)) {
        if (ChooseColour(m_clrAxis))
            FillSwatch(IDC_COLOUR, m_clrAxis);
        return TRUE;
    }
    return CUI_PropertyPage::OnCommand(wParam, lParam);
}

// ---- curve page ---------------------------------------------------------------------------------

BOOL CUI_CurveTAB::SetOwner(CVELL2dGraphControlCtrl* owner)
{
    return KeepLink(m_pOwner, owner);
}

BOOL CUI_CurveTAB::OnInitDialog()
{
    FillCombo(*this, IDC_LINE_STYLE, kLineStyles);
    FillCombo(*this, IDC_THICKNESS, kThicknesses);
    FillCombo(*this, IDC_PLOT_STYLE, kPlotStyles);
    FillCombo(*this, IDC_POINT_STYLE, kPointStyles);
    CUI_PropertyPage::OnInitDialog();
    auto& list = *static_cast<CListCtrl*>(GetDlgItem(IDC_CURVES));
    // A single image at index 0, which every row uses.
    m_images.Create(16, 16, ILC_COLOR32, 1, 0);
    CBitmap icon;
    icon.Attach(DrawCurveIcon());
    m_images.Add(&icon, static_cast<CBitmap*>(nullptr));
    list.SetImageList(&m_images, LVSIL_SMALL);
    list.InsertColumn(0, "Curves", LVCFMT_LEFT, 420);
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES);
    // Every combo starts at its first entry, which stays in place while no curve is selected.
    for (UINT id : {IDC_LINE_STYLE, IDC_THICKNESS, IDC_PLOT_STYLE, IDC_POINT_STYLE})
        Combo(*this, id).SetCurSel(0);
    // Without an owner the list stays empty.
    if (!m_pOwner)
        return TRUE;

    const CDS_CurveMgr& curves = *m_pOwner->GetCurveMgr();
    const CGD_2DGraph& plot = *m_pOwner->GetPlot();
    const BOOL groupMode = plot.GetGroupMode();
    const CGD_2DGraphDisplay* active = plot.GetActiveDisplay();
    std::vector<int> seenGroups;
    for (int i = 0; i < curves.GetCount(); ++i) {
        const CDS_CurveObject& curve = *curves.GetAt(i);
        // Outside group mode only the curves of the active display are listed, and none if there
        // is no active display; in group mode every curve is.
        if (!groupMode && (!active || curve.GetDisplayId() != active->GetId()))
            continue;
        // The copy is made before the group check, so further members of a group also get copies
        // without a row of their own. PropagateToGroup and ApplyToCurves still reach those copies.
        auto* copy = new CDS_CurveObject;
        copy->TakeLookFrom(curve);
        copy->SetGroup(curve.GetGroup());
        m_copies.AddCurve(copy);
        // The original's id on the copy is what ApplyToCurves uses to find the original again.
        copy->SetCurveId(curve.GetCurveId());
        CString text = curve.GetTitle();
        // In group mode one row stands for each group other than -1, titled with the group number.
        // Curves in groups 2, 2 and -1 give the rows "Curve Group # 2" and the third curve's own
        // title.
        if (groupMode && curve.GetGroup() != -1) {
            if (std::find(seenGroups.begin(), seenGroups.end(), curve.GetGroup()) != seenGroups.end())
                continue;
            seenGroups.push_back(curve.GetGroup());
            text.Format("Curve Group # %ld", static_cast<long>(curve.GetGroup()));
        }
        const int row = list.InsertItem(list.GetItemCount(), text, 0);
        // The row data points at the copy held by m_copies, never at the owner's curve.
        list.SetItemData(row, reinterpret_cast<DWORD_PTR>(copy));
    }
    if (list.GetItemCount() > 0)
        SelectRow(0);
    return TRUE;
}

void CUI_CurveTAB::SelectRow(int row)
{
    auto& list = *static_cast<CListCtrl*>(GetDlgItem(IDC_CURVES));
    if (row < 0 || row >= list.GetItemCount())
        return;
    list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_pSelected = reinterpret_cast<CDS_CurveObject*>(list.GetItemData(row));
    ShowSelected();
}

void CUI_CurveTAB::ShowSelected()
{
    if (!m_pSelected)
        return;
    m_clrShown = m_pSelected->GetColour();
    FillSwatch(IDC_COLOUR, m_clrShown);
    m_bVisible = m_pSelected->IsHidden() ? FALSE : TRUE;
    CheckDlgButton(IDC_VISIBLE, m_bVisible ? BST_CHECKED : BST_UNCHECKED);
    // Thickness 0 and 1 both draw one pixel wide: the list shows the width drawn.
    Combo(*this, IDC_THICKNESS).SetCurSel(std::max(m_pSelected->GetThickness(), 1) - 1);
    Combo(*this, IDC_PLOT_STYLE).SetCurSel(m_pSelected->GetPlotStyle());
    Combo(*this, IDC_POINT_STYLE).SetCurSel(m_pSelected->GetPointStyle());
    Combo(*this, IDC_LINE_STYLE).SetCurSel(m_pSelected->GetLineStyle());
}

// Called only from OnCommand, after it has checked that a copy is selected.
void CUI_CurveTAB::StoreSelection(UINT id)
{
    const int index = Combo(*this, id).GetCurSel();
    if (index == CB_ERR)
        return;
    // The line style goes in through SetProperty, with the hidden flag and colour passed back
    // unchanged.
    if (id == IDC_LINE_STYLE)
        m_pSelected->SetProperty(m_pSelected->IsHidden(), static_cast<short>(index), m_pSelected->GetColour());
    else if (id == IDC_THICKNESS)
        m_pSelected->SetThickness(index);
    else if (id == IDC_PLOT_STYLE)
        m_pSelected->SetPlotStyle(index);
    else if (id == IDC_POINT_STYLE)
        m_pSelected->SetPointStyle(index);
}

void CUI_CurveTAB::PropagateToGroup()
{
    // Applies only in group mode and only to a copy in a group. Every copy of that group then
    // takes the selected copy's hidden flag, line style, colour, point style, plot style and
    // thickness.
    if (!m_pOwner || !m_pOwner->GetPlot()->GetGroupMode() || m_pSelected->GetGroup() == -1)
        return;
    m_copies.SetAllPropertiesByGroup(m_pSelected->GetGroup(), m_pSelected->IsHidden(),
                                     static_cast<short>(m_pSelected->GetLineStyle()), m_pSelected->GetColour(),
                                     m_pSelected->GetPointStyle(), m_pSelected->GetPlotStyle(), m_pSelected->GetThickness());
}

BOOL CUI_CurveTAB::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // Only these six commands edit the selected copy; every other command goes to the base page.
    const bool edit = IsClick(wParam, IDC_CHOOSE_COLOUR) || IsClick(wParam, IDC_VISIBLE) ||
                      IsSelectionChange(wParam, IDC_LINE_STYLE) || IsSelectionChange(wParam, IDC_THICKNESS) ||
                      IsSelectionChange(wParam, IDC_PLOT_STYLE) || IsSelectionChange(wParam, IDC_POINT_STYLE);
    if (!edit)
        return CUI_PropertyPage::OnCommand(wParam, lParam);
    // With no copy selected, an edit is consumed and changes nothing.
    if (!m_pSelected)
        return TRUE;
    if (id == IDC_CHOOSE_COLOUR) {
        COLORREF colour = m_clrShown;
        if (!ChooseColour(colour))
            return TRUE;
        m_clrShown = colour;
        m_pSelected->SetProperty(m_pSelected->IsHidden(), static_cast<short>(m_pSelected->GetLineStyle()), colour);
        FillSwatch(IDC_COLOUR, colour);
    } else if (id == IDC_VISIBLE) {
        // The page flips its own flag on each click rather than reading the box, and SetProperty
        // takes a hidden flag, hence the inversion.
        m_bVisible = !m_bVisible;
        m_pSelected->SetProperty(m_bVisible ? FALSE : TRUE, static_cast<short>(m_pSelected->GetLineStyle()),
                                 m_pSelected->GetColour());
    } else {
        StoreSelection(id);
    }
    // Every edit also spreads to the selected copy's group.
    PropagateToGroup();
    return TRUE;
}

BOOL CUI_CurveTAB::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom != IDC_CURVES)
        return CUI_PropertyPage::OnNotify(wParam, lParam, pResult);
    *pResult = 0;
    // Only a click changes the selection, and other list notifications are consumed. A click away
    // from any row gives iItem -1, which SelectRow ignores.
    if (header->code == NM_CLICK)
        SelectRow(reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem);
    return TRUE;
}

void CUI_CurveTAB::ApplyToCurves()
{
    if (!m_pOwner)
        return;
    CDS_CurveMgr& curves = *m_pOwner->GetCurveMgr();
    for (int i = 0; i < m_copies.GetCount(); ++i) {
        const CDS_CurveObject& copy = *m_copies.GetAt(i);
        // Originals are found by id, and a copy whose original is no longer in the manager is
        // skipped.
        if (CDS_CurveObject* curve = curves.FindById(copy.GetCurveId()))
            curve->TakeLookFrom(copy);
    }
}

// ---- grid page ----------------------------------------------------------------------------------

BOOL CUI_GridTAB::OnInitDialog()
{
    CUI_PropertyPage::OnInitDialog();
    // The grid colours are not part of DoDataExchange, so both swatches are filled from the
    // members.
    FillSwatch(IDC_MAJOR_COLOUR, m_clrMajor);
    FillSwatch(IDC_MINOR_COLOUR, m_clrMinor);
    return TRUE;
}

void CUI_GridTAB::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_X_MAJOR, m_bXMajor);
    DDX_Check(pDX, IDC_X_MINOR, m_bXMinor);
    DDX_Check(pDX, IDC_Y_MAJOR, m_bYMajor);
    DDX_Check(pDX, IDC_Y_MINOR, m_bYMinor);
    DDX_Check(pDX, IDC_ACTIVE_ONLY, m_bActiveDisplayOnly);
}

BOOL CUI_GridTAB::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (IsClick(wParam, IDC_CHOOSE_MAJOR)) {
        if (ChooseColour(m_clrMajor))
            FillSwatch(IDC_MAJOR_COLOUR, m_clrMajor);
        return TRUE;
    }
    if (IsClick(wParam, IDC_CHOOSE_MINOR)) {
        if (ChooseColour(m_clrMinor))
            FillSwatch(IDC_MINOR_COLOUR, m_clrMinor);
        return TRUE;
    }
    return CUI_PropertyPage::OnCommand(wParam, lParam);
}

// ---- fonts page ---------------------------------------------------------------------------------

BOOL CUI_FontsTAB::OnInitDialog()
{
    CUI_PropertyPage::OnInitDialog();
    for (int row = 0; row < RowCount; ++row)
        ShowSample(row);
    return TRUE;
}

void CUI_FontsTAB::ShowSample(int row)
{
    CFont& font = m_sampleFonts[static_cast<std::size_t>(row)];
    // The old sample font is deleted before a new one is made from the row's LOGFONT. The page
    // keeps the CFont alive because the control only holds its handle.
    font.DeleteObject();
    font.CreateFontIndirect(&m_fonts[static_cast<std::size_t>(row)]);
    if (CWnd* sample = GetDlgItem(static_cast<int>(kSampleIds[row])))
        sample->SetFont(&font);
}

BOOL CUI_FontsTAB::OnCommand(WPARAM wParam, LPARAM lParam)
{
    for (int row = 0; row < RowCount; ++row) {
        if (!IsClick(wParam, kSelectIds[row]))
            continue;
        auto& font = m_fonts[static_cast<std::size_t>(row)];
        // CF_INITTOLOGFONTSTRUCT opens the dialog at the row's current font, and rgbColors at its
        // colour. On Cancel the row is left as it was.
        CFontDialog dialog(&font, CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT, nullptr, this);
        dialog.m_cf.rgbColors = m_colours[static_cast<std::size_t>(row)];
        if (dialog.DoModal() == IDOK) {
            // The chosen font is written into the row's own LOGFONT, which ShowSample then
            // rebuilds the sample from.
            dialog.GetCurrentFont(&font);
            m_colours[static_cast<std::size_t>(row)] = dialog.GetColor();
            ShowSample(row);
        }
        return TRUE;
    }
    return CUI_PropertyPage::OnCommand(wParam, lParam);
}

// ---- legend, general and label pages --------------------------------------------------------------

void CUI_LegendTab::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_VISIBLE, m_bVisible);
}

void CUI_GeneralTAB::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_GRAPH_TITLE, m_strTitle);
    DDX_Text(pDX, IDC_TOP, m_strTop);
    DDX_Text(pDX, IDC_BOTTOM, m_strBottom);
    DDX_Text(pDX, IDC_LEFT, m_strLeft);
    DDX_Text(pDX, IDC_RIGHT, m_strRight);
}

BOOL UI_LABELTAB::SetOwner(CVELL2dGraphControlCtrl* owner)
{
    return KeepLink(m_pOwner, owner);
}

BOOL UI_LABELTAB::OnInitDialog()
{
    CUI_PropertyPage::OnInitDialog();
    m_pSelected = nullptr;
    if (m_pOwner) {
        const CDS_LabelMgr& labels = *m_pOwner->GetLabelMgr();
        for (int i = 0; i < labels.GetLabelCount(); ++i) {
            const CDS_Label& label = *labels.GetLabel(i);
            // The position, text and font are copied one by one, and then the original's id, which
            // ApplyToLabels matches on.
            auto* copy = new CDS_Label;
            copy->SetPosition(label.GetX(), label.GetY());
            copy->SetText(label.GetText());
            copy->SetFont(label.GetLogFont());
            m_copies.AddLabel(copy);
            copy->SetId(label.GetId());
        }
    }
    FillList();
    return TRUE;
}

void UI_LABELTAB::FillList()
{
    auto& list = *static_cast<CListBox*>(GetDlgItem(IDC_LABELS));
    list.ResetContent();
    for (int i = 0; i < m_copies.GetLabelCount(); ++i) {
        CDS_Label* copy = m_copies.GetLabel(i);
        const int item = list.AddString(copy->GetText());
        list.SetItemDataPtr(item, copy);
    }
    // After every refill the first label is selected again, or none if the list is empty.
    SelectFirst();
}

void UI_LABELTAB::SelectFirst()
{
    auto& list = *static_cast<CListBox*>(GetDlgItem(IDC_LABELS));
    if (list.GetCount() == 0) {
        m_pSelected = nullptr;
        return;
    }
    list.SetCurSel(0);
    m_pSelected = static_cast<CDS_Label*>(list.GetItemDataPtr(0));
}

BOOL UI_LABELTAB::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // Whenever the list gains the focus, the selection returns to the first label.
    if (id == IDC_LABELS && code == LBN_SETFOCUS) {
        SelectFirst();
        return TRUE;
    }
    if (id == IDC_LABELS && code == LBN_SELCHANGE) {
        auto& list = *static_cast<CListBox*>(GetDlgItem(IDC_LABELS));
        const int selected = list.GetCurSel();
        // With no selection (LB_ERR), m_pSelected is cleared, so Remove and Properties do nothing.
        m_pSelected = selected == LB_ERR ? nullptr : static_cast<CDS_Label*>(list.GetItemDataPtr(selected));
        return TRUE;
    }
    if (IsClick(wParam, IDC_REMOVE)) {
        RemoveSelected();
        return TRUE;
    }
    if (IsClick(wParam, IDC_PROPERTIES)) {
        EditSelected();
        return TRUE;
    }
    return CUI_PropertyPage::OnCommand(wParam, lParam);
}

void UI_LABELTAB::RemoveSelected()
{
    if (!m_pSelected)
        return;
    // Only the copy is removed; ApplyToLabels later removes the original because no copy carries
    // its id.
    m_copies.RemoveLabel(m_pSelected->GetId());
    m_pSelected = nullptr;
    FillList();
}

void UI_LABELTAB::EditSelected()
{
    if (!m_pSelected || !m_pOwner)
        return;
    CUID_LabelPropertiesDlg dialog;
    dialog.m_dX = m_pSelected->GetX();
    dialog.m_dY = m_pSelected->GetY();
    dialog.m_logFont = m_pSelected->GetLogFont();
    dialog.m_strText = m_pSelected->GetText();
    // The owner's dialog service shows the label dialog. OK writes the position, composed text and
    // font into the copy, while any other result with the delete flag set removes the copy.
    if (m_pOwner->GetDialogs()->DoLabelProperties(m_pOwner, dialog) == IDOK) {
        m_pSelected->SetPosition(dialog.m_dX, dialog.m_dY);
        m_pSelected->SetText(CDS_Label::ComposeText(dialog.m_strText, dialog.m_bAppendCoordinates, dialog.m_dX, dialog.m_dY));
        m_pSelected->SetFont(dialog.m_logFont);
    } else if (dialog.m_bDelete) {
        m_copies.RemoveLabel(m_pSelected->GetId());
    }
    // Clears the selection and rebuilds the list, which selects the first label again.
    m_pSelected = nullptr;
    FillList();
}

void UI_LABELTAB::ApplyToLabels()
{
    if (!m_pOwner)
        return;
    CDS_LabelMgr& labels = *m_pOwner->GetLabelMgr();
    // The ids are collected and removed after the loop, because removing inside it would shift the
    // indexes being walked.
    std::vector<int> removed;
    for (int i = 0; i < labels.GetLabelCount(); ++i) {
        CDS_Label& label = *labels.GetLabel(i);
        const CDS_Label* copy = m_copies.FindLabel(label.GetId());
        if (!copy) {
            removed.push_back(label.GetId());
            continue;
        }
        label.SetPosition(copy->GetX(), copy->GetY());
        label.SetText(copy->GetText());
        label.SetFont(copy->GetLogFont());
    }
    for (int id : removed)
        labels.RemoveLabel(id);
}

void UI_LABELTAB::ClearList()
{
    // With every copy gone, a later ApplyToLabels would remove every one of the owner's labels.
    m_copies.RemoveAll();
    m_pSelected = nullptr;
}

} // namespace graph2d

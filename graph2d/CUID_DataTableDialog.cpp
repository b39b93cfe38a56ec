/*
 * Runs the Data Export dialog. The display combo lists each display of the plot and keeps its id.
 * The curve combo lists the manager's curves on that display, and the table shows the selected
 * curve's points. Changing the display refills the curve list, which selects its first entry and
 * refills the table. m_pCurve and m_nCurveCount, which those two steps keep up to date, decide
 * whether a single curve can be exported. Both exports ask for a path first and then write text in
 * the chosen format.
 */
#include "graph2d/CUID_DataTableDialog.h"

#include "graph2d/CDS_CurveMgr.h"
#include "graph2d/CGD_2DGraph.h"
#include "graph2d/CGD_2DGraphDisplay.h"
#include "graph2d/CVELL2dGraphControlCtrl.h"
#include "graph2d/CurveTextFormat.h"
#include "platform/base/ArchiveSave.h"
#include "platform/base/UiServices.h"
#include "platform/gdi/CommonDialogs.h"
#include "platform/qt/ComboBox.h"
#include "platform/qt/ListCtrl.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <vector>

namespace graph2d {

namespace {

constexpr const char* kInvalidFile = "Invalid File";
constexpr const char* kSizeQuestion =
    "Not All of the Curves in the Selected Display are the same size. \n Do you wish to continue?";

// "%.12lG" in the C locale without a format to read: the table of a long curve writes millions.
CString FormatValue(double value)
{
    char text[32];
    // Twelve significant digits in general notation, so 0.1 gives "0.1" and 1e20 gives "1e+20". If
    // the conversion fails, the cell is left empty.
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 12);
    if (error != std::errc())
        return {};
    // Upper-cased as %G writes it, so "1e+20" becomes "1E+20".
    std::transform(text, end, text, [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    return CString(text, static_cast<int>(end - text));
}

} // namespace

BEGIN_MESSAGE_MAP(CUID_DataTableDialog, CDialog)
    ON_CBN_SELCHANGE(CUID_DataTableDialog::IDC_DISPLAY_LIST, OnSelchangeDisplay)
    ON_CBN_SELCHANGE(CUID_DataTableDialog::IDC_CURVE_LIST, OnSelchangeCurve)
    ON_BN_CLICKED(CUID_DataTableDialog::IDC_EXPORT_CURVE, OnExportCurve)
    ON_BN_CLICKED(CUID_DataTableDialog::IDC_EXPORT_DISPLAY, OnExportDisplay)
END_MESSAGE_MAP()

CUID_DataTableDialog::CUID_DataTableDialog(CVELL2dGraphControlCtrl* owner, CWnd* parent)
    : CDialog(IDD, parent), m_pOwner(owner)
{
}

CComboBox& CUID_DataTableDialog::Combo(UINT id) const
{
    return *static_cast<CComboBox*>(GetDlgItem(static_cast<int>(id)));
}

CListCtrl& CUID_DataTableDialog::Table() const
{
    return *static_cast<CListCtrl*>(GetDlgItem(IDC_POINT_TABLE));
}

BOOL CUID_DataTableDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    Table().InsertColumn(0, "X Values", LVCFMT_LEFT, 125);
    Table().InsertColumn(1, "Y Values", LVCFMT_LEFT, 125);
    CComboBox& format = Combo(IDC_EXPORT_FORMAT);
    format.AddString("Single Pair");
    format.AddString("Table");
    // SelectedFormat passes this combo's index straight to the export calls, so the order of these
    // strings is the order of the format values.
    format.SetCurSel(graph2d::SinglePairFormat);

    CComboBox& displays = Combo(IDC_DISPLAY_LIST);
    const CGD_2DGraph* plot = m_pOwner->GetPlot();
    for (int i = 0; i < plot->GetDisplayCount(); ++i) {
        const int id = plot->GetDisplayAt(i)->GetId();
        CString text;
        text.Format("Display #%d", id);
        const int item = displays.AddString(text);
        // The item data holds the display's id rather than its position, because curves name their
        // display by id.
        displays.SetItemData(item, static_cast<DWORD_PTR>(id));
    }
    // With no displays both combos stay empty and the curve count stays 0, so Export Curve reports
    // that no curve is selected.
    if (plot->GetDisplayCount() == 0)
        return TRUE;
    displays.SetCurSel(0);
    FillCurveList();
    return TRUE;
}

int CUID_DataTableDialog::SelectedDisplayId() const
{
    CComboBox& displays = Combo(IDC_DISPLAY_LIST);
    const int selected = displays.GetCurSel();
    return selected == CB_ERR ? -1 : static_cast<int>(displays.GetItemData(selected));
}

int CUID_DataTableDialog::SelectedFormat() const
{
    return Combo(IDC_EXPORT_FORMAT).GetCurSel();
}

void CUID_DataTableDialog::FillCurveList()
{
    CComboBox& curves = Combo(IDC_CURVE_LIST);
    curves.ResetContent();
    const int displayId = SelectedDisplayId();
    const CDS_CurveMgr* manager = m_pOwner->GetCurveMgr();
    // The count is rebuilt from zero on every fill; ListPoints and OnExportCurve use it to tell
    // whether the curve combo is empty.
    m_nCurveCount = 0;
    for (int i = 0; i < manager->GetCount(); ++i) {
        CDS_CurveObject* curve = manager->GetAt(i);
        if (curve->GetDisplayId() != displayId)
            continue;
        const int item = curves.AddString(curve->GetSignature());
        curves.SetItemDataPtr(item, curve);
        ++m_nCurveCount;
    }
    // On an empty combo nothing gets selected, and ListPoints then takes its zero-count path.
    curves.SetCurSel(0);
    ListPoints();
}

void CUID_DataTableDialog::ListPoints()
{
    // Clearing m_pCurve here means a curve from the previously chosen display can no longer be
    // exported.
    if (m_nCurveCount == 0) {
        m_pCurve = nullptr;
        Table().DeleteAllItems();
        return;
    }
    CComboBox& curves = Combo(IDC_CURVE_LIST);
    const int selected = curves.GetCurSel();
    if (selected == CB_ERR)
        return;
    m_pCurve = static_cast<CDS_CurveObject*>(curves.GetItemDataPtr(selected));
    CListCtrl& table = Table();
    // Each point becomes one row, with X as the item text and Y in column 1.
    table.DeleteAllItems();
    for (int i = 0; i < m_pCurve->GetCount(); ++i) {
        table.InsertItem(i, FormatValue(m_pCurve->PointX(i)));
        table.SetItemText(i, 1, FormatValue(m_pCurve->PointY(i)));
    }
}

void CUID_DataTableDialog::OnSelchangeDisplay()
{
    FillCurveList();
}

void CUID_DataTableDialog::OnSelchangeCurve()
{
    ListPoints();
}

CString CUID_DataTableDialog::AskExportPath()
{
    // The default file name is "data" with extension txt, and OFN_OVERWRITEPROMPT asks before an
    // existing file is replaced.
    CFileDialog dialog(FALSE, "*.txt", "data", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "Text File (*.txt)|*.txt||", this);
    if (dialog.DoModal() != IDOK)
        return {};
    return dialog.GetPathName();
}

void CUID_DataTableDialog::OnExportCurve()
{
    if (m_nCurveCount == 0 || !m_pCurve) {
        AfxMessageBox("No curve is currently selected");
        return;
    }
    const CString path = AskExportPath();
    if (path.IsEmpty())
        return;
    CString why;
    if (!m_pCurve->ExportToFile(path, SelectedFormat(), &why))
        AfxMessageBox(vell::WithFileCause(kInvalidFile, why));
}

void CUID_DataTableDialog::OnExportDisplay()
{
    const CString path = AskExportPath();
    if (path.IsEmpty())
        return;
    const int displayId = SelectedDisplayId();
    const CDS_CurveMgr* manager = m_pOwner->GetCurveMgr();
    // The curves are gathered once, so the size check and the writing see the same list in the
    // same order.
    std::vector<const CDS_CurveObject*> curves;
    for (int i = 0; i < manager->GetCount(); ++i) {
        if (manager->GetAt(i)->GetDisplayId() == displayId)
            curves.push_back(manager->GetAt(i));
    }
    // The question comes before the file is touched, so that No leaves a file already there as it was.
    for (std::size_t i = 1; i < curves.size(); ++i) {
        // Neighbouring curves are compared. Counts 10, 10, 12 ask once, at the third curve; 10,
        // 12, 10 ask twice, and No at any question stops the export.
        if (curves[i]->GetCount() == curves[i - 1]->GetCount())
            continue;
        if (AfxMessageBox(kSizeQuestion, MB_YESNO | MB_ICONQUESTION) == IDNO)
            return;
    }
    const int format = SelectedFormat();
    // Each curve is followed by a newline. The first failed write ends the loop and returns false
    // to WriteCurveTextFile.
    const auto writeCurves = [&](std::FILE* stream) {
        for (const CDS_CurveObject* curve : curves) {
            if (!curve->ExportToStream(stream, format) || std::fputs("\n", stream) < 0)
                return false;
        }
        return true;
    };
    CString why;
    if (!graph2d::WriteCurveTextFile(path, writeCurves, &why))
        AfxMessageBox(vell::WithFileCause(kInvalidFile, why));
}

} // namespace graph2d

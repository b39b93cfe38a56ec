/*
 * Runs the data set's graph-properties dialog. DoDataExchange copies the texts, switches and list
 * choices between the members and the controls. OnInitDialog fills the lists, sets up the two
 * colour swatches and sets the starting enabled states. OnCommand sends four control notifications
 * to handlers that enable or disable the controls tied to a choice. OnOK collects the plot style,
 * the point style and both colours, which the exchange does not cover, then validates and closes.
 */
#include "trivista/CUID_GraphPropertiesDlg.h"

#include "trivista/DataDialogResources_p.h"
#include "platform/qt/Button.h"
#include "platform/qt/ComboBox.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/SpinButtonCtrl.h"

namespace trivista {

namespace {

// Each title and label edit holds at most this many characters.
constexpr int kMaxText = 256;

// Adds each entry to a combo box in the given order; a missing control (null) is skipped.
void Fill(CWnd* list, std::initializer_list<const char*> entries)
{
    if (!list)
        return;
    for (const char* entry : entries)
        list->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
}

} // namespace

CUID_GraphPropertiesDlg::CUID_GraphPropertiesDlg(CWnd* parent) : CDialog(IDD, parent) {}

INT_PTR CUID_GraphPropertiesDlg::DoModal()
{
    if (s_script)
        return s_script(*this);
    return trivista::RunDataDialog(*this);
}

void CUID_GraphPropertiesDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TITLE, m_strTitle);
    // Each title and label is checked against kMaxText on reading; a longer entry fails
    // validation, UpdateData answers FALSE and OnOK leaves the dialog open.
    DDV_MaxChars(pDX, m_strTitle, kMaxText);
    DDX_Text(pDX, IDC_X_LABEL, m_strXLabel);
    DDV_MaxChars(pDX, m_strXLabel, kMaxText);
    DDX_Text(pDX, IDC_Y_LABEL, m_strYLabel);
    DDV_MaxChars(pDX, m_strYLabel, kMaxText);
    DDX_Text(pDX, IDC_Z_LABEL, m_strZLabel);
    DDV_MaxChars(pDX, m_strZLabel, kMaxText);
    DDX_Text(pDX, IDC_X_MIN, m_strXMin);
    DDX_Text(pDX, IDC_X_MAX, m_strXMax);
    DDX_Text(pDX, IDC_Y_MIN, m_strYMin);
    DDX_Text(pDX, IDC_Y_MAX, m_strYMax);
    DDX_Text(pDX, IDC_Z_MIN, m_strZMin);
    DDX_Text(pDX, IDC_Z_MAX, m_strZMax);
    DDX_Text(pDX, IDC_X_COUNT, m_strXCount);
    DDX_Text(pDX, IDC_Y_COUNT, m_strYCount);
    DDX_Check(pDX, IDC_CONTOUR_MODE, m_bContourMode);
    DDX_Text(pDX, IDC_CONTOUR_LINES, m_nContourLines);
    DDX_CBIndex(pDX, IDC_CONTOUR_PROJECTION, m_nContourProjection);
    DDX_Check(pDX, IDC_LOW_RESOLUTION, m_bLowResolution);
    DDX_Check(pDX, IDC_USE_LIGHT, m_bUseLight);
    // Each radio group yields the zero-based index of its checked button, counted from IDC_SOLID
    // or from IDC_FLAT.
    DDX_Radio(pDX, IDC_SOLID, m_nDrawingStyle);
    DDX_Radio(pDX, IDC_FLAT, m_nShading);
    DDX_CBIndex(pDX, IDC_PALETTE_RANGE, m_nPaletteRange);
    DDX_Check(pDX, IDC_DRAW_MESH, m_bDrawMesh);
    DDX_Text(pDX, IDC_MESH_X, m_nMeshDensityX);
    // The mesh densities are limited to 0 to 100 on reading, while the spin ranges set in
    // OnInitDialog cover 1 to 100.
    DDV_MinMaxUInt(pDX, m_nMeshDensityX, 0, 100);
    DDX_Text(pDX, IDC_MESH_Y, m_nMeshDensityY);
    DDV_MinMaxUInt(pDX, m_nMeshDensityY, 0, 100);
    DDX_CBIndex(pDX, IDC_1D_MODE, m_n1DMode);
}

BOOL CUID_GraphPropertiesDlg::OnInitDialog()
{
    // The lists' entries belong to the template: they are there before the exchange selects one.
    Fill(GetDlgItem(IDC_CONTOUR_PROJECTION), {"None", "Above graph", "Bellow graph"});
    Fill(GetDlgItem(IDC_PALETTE_RANGE),
         {"Data Range of this object only (Private Range - excluded from Global Range)",
          "Data Range of all objects using Global Range, including this one in Global Range"});
    Fill(GetDlgItem(IDC_1D_MODE), {"X - Y Plane", "Y - Z Plane", "X - Z Plane"});
    Fill(GetDlgItem(IDC_PLOT_STYLE), {"None", "Point", "Line", "Drop Line"});
    Fill(GetDlgItem(IDC_POINT_STYLE), {"None", "Circle", "Square", "Cross", "X", "Triangle", "Star"});
    m_ContourColor.SubclassDlgItem(IDC_CONTOUR_COLOR, this);
    m_ContourColor.m_nNotifyId = IDC_CONTOUR_COLOR;
    m_LineColor.SubclassDlgItem(IDC_LINE_COLOR, this);
    m_LineColor.m_nNotifyId = IDC_LINE_COLOR;

    CDialog::OnInitDialog();

    // The colours and the plot and point styles are not part of DoDataExchange, so they are put
    // into their controls here, after the lists are filled.
    m_ContourColor.SetColor(m_crContourColor);
    m_LineColor.SetColor(m_cr1DLineColor);
    SendDlgItemMessage(IDC_PLOT_STYLE, CB_SETCURSEL, static_cast<WPARAM>(m_nPlotStyle));
    SendDlgItemMessage(IDC_POINT_STYLE, CB_SETCURSEL, static_cast<WPARAM>(m_nPointStyle));
    // The contour line count spins from 1 to 128, and each mesh density spins from 1 to 100.
    SendDlgItemMessage(IDC_CONTOUR_LINES_SPIN, UDM_SETRANGE32, 1, 128);
    SendDlgItemMessage(IDC_MESH_X_SPIN, UDM_SETRANGE32, 1, 100);
    SendDlgItemMessage(IDC_MESH_Y_SPIN, UDM_SETRANGE32, 1, 100);
    // Runs the three handlers once so that the enabled states match the values the exchange just
    // put into the controls.
    OnContourMode();
    OnDrawMesh();
    On1DModeChange();
    return TRUE;
}

BOOL CUID_GraphPropertiesDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    struct Handler {
        UINT code;
        UINT id;
        void (CUID_GraphPropertiesDlg::*handle)();
    };
    static constexpr Handler kHandlers[] = {
        {BN_CLICKED, IDC_CONTOUR_MODE, &CUID_GraphPropertiesDlg::OnContourMode},
        {BN_CLICKED, IDC_DRAW_MESH, &CUID_GraphPropertiesDlg::OnDrawMesh},
        {CBN_SELCHANGE, IDC_CONTOUR_PROJECTION, &CUID_GraphPropertiesDlg::OnProjectionChange},
        {CBN_SELCHANGE, IDC_1D_MODE, &CUID_GraphPropertiesDlg::On1DModeChange},
    };
    // Matches the notification code (high word) and the control id (low word) against the table. A
    // matched command is handled here and not passed on; any other goes to CDialog::OnCommand.
    for (const Handler& handler : kHandlers) {
        if (HIWORD(wParam) == handler.code && LOWORD(wParam) == handler.id) {
            (this->*handler.handle)();
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CUID_GraphPropertiesDlg::Enable(std::initializer_list<UINT> ids, BOOL enable)
{
    for (const UINT id : ids) {
        // A control the template lacks is skipped.
        if (CWnd* control = GetDlgItem(static_cast<int>(id)))
            control->EnableWindow(enable);
    }
}

void CUID_GraphPropertiesDlg::OnContourMode()
{
    // With contour mode on, every contour control is enabled. With it off, only the projection
    // decides whether the line count stays usable, and the projection list and the colour keep
    // their current state.
    if (IsDlgButtonChecked(IDC_CONTOUR_MODE) == BST_CHECKED) {
        Enable({IDC_CONTOUR_LINES, IDC_CONTOUR_LINES_SPIN, IDC_CONTOUR_PROJECTION, IDC_CONTOUR_COLOR,
                IDC_CONTOUR_LINES_LABEL, IDC_CONTOUR_COLOR_LABEL},
               TRUE);
        return;
    }
    OnProjectionChange();
}

void CUID_GraphPropertiesDlg::OnProjectionChange()
{
    // CB_GETCURSEL gives -1 when nothing is chosen, and that is handled like index 0 ("None"). For
    // example, choosing "Above graph" (1) enables the line count even with contour mode off. With
    // contour mode on and no projection, nothing changes.
    const LRESULT projection = SendDlgItemMessage(IDC_CONTOUR_PROJECTION, CB_GETCURSEL);
    if (projection > 0)
        Enable({IDC_CONTOUR_LINES, IDC_CONTOUR_LINES_SPIN, IDC_CONTOUR_LINES_LABEL}, TRUE);
    else if (IsDlgButtonChecked(IDC_CONTOUR_MODE) != BST_CHECKED)
        Enable({IDC_CONTOUR_LINES, IDC_CONTOUR_LINES_SPIN, IDC_CONTOUR_LINES_LABEL}, FALSE);
}

void CUID_GraphPropertiesDlg::OnDrawMesh()
{
    Enable({IDC_MESH_X, IDC_MESH_Y, IDC_MESH_X_LABEL, IDC_MESH_Y_LABEL},
           IsDlgButtonChecked(IDC_DRAW_MESH) == BST_CHECKED ? TRUE : FALSE);
}

void CUID_GraphPropertiesDlg::On1DModeChange()
{
    // Index 0 (the X-Y plane) disables the plot style, point style and line colour controls; any
    // other answer, including -1 for no choice, enables them.
    const BOOL enable = SendDlgItemMessage(IDC_1D_MODE, CB_GETCURSEL) != 0 ? TRUE : FALSE;
    Enable({IDC_PLOT_STYLE, IDC_POINT_STYLE, IDC_LINE_COLOR, IDC_PLOT_STYLE_LABEL, IDC_POINT_STYLE_LABEL,
            IDC_LINE_COLOR_LABEL},
           enable);
    // Repaints the line colour swatch after its enabled state changes.
    m_LineColor.Invalidate();
}

void CUID_GraphPropertiesDlg::OnOK()
{
    // These four values are read before the exchange, so they stay in the members even when
    // validation then fails and the dialog stays open.
    m_crContourColor = m_ContourColor.GetColor();
    m_cr1DLineColor = m_LineColor.GetColor();
    m_nPlotStyle = static_cast<int>(SendDlgItemMessage(IDC_PLOT_STYLE, CB_GETCURSEL));
    m_nPointStyle = static_cast<int>(SendDlgItemMessage(IDC_POINT_STYLE, CB_GETCURSEL));
    if (!UpdateData(TRUE))
        return;
    // A count below 1, such as a typed 0, is raised to 1 before the dialog closes.
    if (m_nContourLines < 1)
        m_nContourLines = 1;
    EndDialog(IDOK);
}

} // namespace trivista

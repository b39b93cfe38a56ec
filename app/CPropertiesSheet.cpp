/*
 * Builds the three option pages from dialog templates defined in code, exchanges their controls
 * with public members, and checks the numeric fields before a page may be left. RunPropertiesSheet
 * copies a CDS_PropertiesSheetValues into the pages' members, runs the sheet through a modal
 * runner, and copies the members back only on IDOK. The two colour members have hidden controls
 * and no data exchange, so they travel from the values to the page and back untouched. The
 * Workspace page's Save Now calls the main frame directly, outside the sheet's accept and cancel
 * flow.
 */
#include "app/CPropertiesSheet.h"

#include "app/CMainFrame.h"
#include "platform/base/ResourceModule.h"
#include "platform/qt/Button.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/Edit.h"
#include "platform/qt/SpinButtonCtrl.h"
#include "platform/qt/Static.h"
#include "platform/qt/WinApp.h"

namespace {

// Each page is a captioned child window whose font comes from the face and size entries of its
// template.
constexpr DWORD kPageStyle = WS_CHILD | WS_CAPTION | DS_SETFONT;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
// Plain text edits without ES_NUMBER: the range checks happen in OnKillActive, not in the control.
constexpr DWORD kNumberEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// The unused colour wells keep their ids, hidden, so the colours pass through the sheet unchanged.
constexpr DWORD kHiddenButton = BS_PUSHBUTTON;
// The hidden group and label around them, found by these ids to hide them.
constexpr UINT kColorsGroup = 1300;
constexpr UINT kGridColorLabel = 1301;

// The four tracker radios must stay consecutive, in this order, with WS_GROUP on the first.
// DDX_Radio maps m_nTrackerStyle 0-3 onto them starting at IDC_TRACKER_SOLID. The spin uses
// UDS_AUTOBUDDY and takes the zoom edit placed just before it as its buddy.
const vell::DialogResource kGeneralTemplate(vell::ApplicationResources(), CGeneralPage::IDD, {
    "General", 220, 140, kPageStyle, "MS Sans Serif", 8, {
        {"BUTTON", "Selection Tracker", IDC_STATIC, BS_GROUPBOX, 7, 7, 100, 74},
        {"BUTTON", "Solid Line", CGeneralPage::IDC_TRACKER_SOLID, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP,
         14, 20, 86, 10},
        {"BUTTON", "Dotted Line", CGeneralPage::IDC_TRACKER_DOTTED, BS_AUTORADIOBUTTON, 14, 34, 86, 10},
        {"BUTTON", "Hatched", CGeneralPage::IDC_TRACKER_HATCHED, BS_AUTORADIOBUTTON, 14, 48, 86, 10},
        {"BUTTON", "Hatched Border", CGeneralPage::IDC_TRACKER_HATCHED_BORDER, BS_AUTORADIOBUTTON, 14, 62, 86, 10},
        {"STATIC", "Zoom Factor", IDC_STATIC, SS_LEFT, 116, 10, 60, 8},
        {"EDIT", "", CGeneralPage::IDC_ZOOM_FACTOR, kNumberEdit | WS_GROUP, 116, 21, 44, 13},
        {"msctls_updown32", "", CGeneralPage::IDC_ZOOM_SPIN,
         UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 160, 21, 10, 13},
        {"STATIC", "%", IDC_STATIC, SS_LEFT, 164, 23, 10, 8},
        {"BUTTON", "Workbook mode", CGeneralPage::IDC_WORKBOOK_MODE, kCheck | WS_GROUP, 116, 44, 96, 10},
        {"BUTTON", "Document Border", CGeneralPage::IDC_DOCUMENT_BORDER, kCheck, 7, 90, 96, 10},
        {"BUTTON", "Show Splash screen at startup", CGeneralPage::IDC_SPLASH_SCREEN, kCheck, 7, 104, 130, 10},
        {"BUTTON", "Save graph data", CGeneralPage::IDC_SAVE_GRAPH_DATA, kCheck, 7, 118, 96, 10},
        {"BUTTON", "Colors", kColorsGroup, BS_GROUPBOX, 140, 86, 73, 40},
        {"BUTTON", "", CGeneralPage::IDC_BACKGROUND_COLOR, kHiddenButton, 150, 100, 50, 14},
    }});

// Only the two spacings and the two checks are live on this page; the colour label and the colour
// well are hidden in OnInitDialog.
const vell::DialogResource kGridTemplate(vell::ApplicationResources(), CGridPage::IDD, {
    "Grid", 220, 140, kPageStyle, "MS Sans Serif", 8, {
        {"STATIC", "Horizontal Spacing", IDC_STATIC, SS_LEFT, 7, 10, 70, 8},
        {"EDIT", "", CGridPage::IDC_HORIZONTAL_SPACING, kNumberEdit | WS_GROUP, 80, 8, 40, 13},
        {"STATIC", "Vertical Spacing", IDC_STATIC, SS_LEFT, 7, 28, 70, 8},
        {"EDIT", "", CGridPage::IDC_VERTICAL_SPACING, kNumberEdit, 80, 26, 40, 13},
        {"BUTTON", "Show Grid", CGridPage::IDC_SHOW_GRID, kCheck | WS_GROUP, 7, 50, 80, 10},
        {"BUTTON", "Snap to Grid", CGridPage::IDC_SNAP_TO_GRID, kCheck, 7, 64, 80, 10},
        {"STATIC", "Grid Color", kGridColorLabel, SS_LEFT, 130, 10, 50, 8},
        {"BUTTON", "", CGridPage::IDC_GRID_COLOR, kHiddenButton, 130, 22, 50, 14},
    }});

// Two checks exchanged through DDX, and Save Now, whose click is routed by the page's own message
// map.
const vell::DialogResource kWorkspaceTemplate(vell::ApplicationResources(), CUIPP_Workspace::IDD, {
    "Workspace", 220, 140, kPageStyle, "MS Sans Serif", 8, {
        {"BUTTON", "Save Workspace on Exit", CUIPP_Workspace::IDC_SAVE_ON_EXIT, kCheck | WS_GROUP, 7, 10, 120, 10},
        {"BUTTON", "Load Workspace on Enter", CUIPP_Workspace::IDC_LOAD_ON_ENTER, kCheck, 7, 26, 120, 10},
        {"BUTTON", "Save Now", CUIPP_Workspace::IDC_SAVE_NOW, BS_PUSHBUTTON | WS_TABSTOP, 7, 46, 60, 14},
    }});

// Registers the sheet's caption string while the namespace's statics are initialised, so it exists
// before any CPropertiesSheet is built with IDS_OPTIONS; the bool only gives the call a place to
// run.
const bool kStrings = (vell::ApplicationResources().AddStrings({{CPropertiesSheet::IDS_OPTIONS, "Options"}}), true);

// Hides the controls the sheet keeps for values it passes through.
void HideControls(CWnd& page, std::initializer_list<UINT> ids)
{
    // An id with no control on the page is skipped, so the list may name controls that a template
    // lacks.
    for (const UINT id : ids) {
        if (CWnd* control = page.GetDlgItem(static_cast<int>(id)))
            control->ShowWindow(SW_HIDE);
    }
}

// The page's number in the edit, range-checked; FALSE (the focus on the edit) outside the range.
BOOL CheckNumber(CWnd& page, int value, int minimum, int maximum, UINT editId)
{
    // CheckRange takes a double, so the int is widened. The edit's window is passed so that a
    // failed check can point at that field.
    double number = value;
    return CExtPropertyPage::CheckRange(&number, minimum, maximum, page.GetDlgItem(static_cast<int>(editId)));
}

} // namespace

CGeneralPage::CGeneralPage() : CExtPropertyPage(IDD) {}

void CGeneralPage::DoDataExchange(CDataExchange* pDX)
{
    CExtPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_DOCUMENT_BORDER, m_bDocumentBorder);
    // m_nTrackerStyle is the index within the radio group, in template order: 0 Solid, 1 Dotted, 2
    // Hatched, 3 Hatched Border. It is not in the ids' numeric order (1015, 1016, 1011, 1012).
    DDX_Radio(pDX, IDC_TRACKER_SOLID, m_nTrackerStyle);
    // Read as a plain int; the 100-500 range is enforced later, in OnKillActive.
    DDX_Text(pDX, IDC_ZOOM_FACTOR, m_nZoomFactor);
    DDX_Check(pDX, IDC_SPLASH_SCREEN, m_bShowSplashScreen);
    DDX_Check(pDX, IDC_WORKBOOK_MODE, m_bWorkbookMode);
    DDX_Check(pDX, IDC_SAVE_GRAPH_DATA, m_bSaveGraphData);
}

BOOL CGeneralPage::OnInitDialog()
{
    CExtPropertyPage::OnInitDialog();
    // The spin is found by a cast. If that control is missing, the edit has no arrows, but the
    // page still works.
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_ZOOM_SPIN))) {
        // The spin's range is the same one OnKillActive checks, so the arrows cannot step the edit
        // outside 100-500.
        spin->SetRange32(MinZoom, MaxZoom);
        spin->SetPos32(m_nZoomFactor);
    }
    HideControls(*this, {IDC_DOCUMENT_BORDER, IDC_SPLASH_SCREEN, IDC_SAVE_GRAPH_DATA, kColorsGroup,
                         IDC_BACKGROUND_COLOR});
    // Writes the members to the controls again after the spin has set the edit through
    // UDS_SETBUDDYINT, so the edit shows m_nZoomFactor itself.
    UpdateData(FALSE);
    return TRUE;
}

BOOL CGeneralPage::OnKillActive()
{
    // The base class reads the controls into the members first, so the check below sees the value
    // the user typed; a failed read keeps the page open.
    if (!CExtPropertyPage::OnKillActive())
        return FALSE;
    // For example, a zoom of 600 returns FALSE and the sheet stays on the General page.
    return CheckNumber(*this, m_nZoomFactor, MinZoom, MaxZoom, IDC_ZOOM_FACTOR);
}

CGridPage::CGridPage() : CExtPropertyPage(IDD) {}

void CGridPage::DoDataExchange(CDataExchange* pDX)
{
    CExtPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_HORIZONTAL_SPACING, m_nHorizontalSpacing);
    DDX_Text(pDX, IDC_VERTICAL_SPACING, m_nVerticalSpacing);
    DDX_Check(pDX, IDC_SHOW_GRID, m_bShowGrid);
    DDX_Check(pDX, IDC_SNAP_TO_GRID, m_bSnapToGrid);
}

BOOL CGridPage::OnInitDialog()
{
    CExtPropertyPage::OnInitDialog();
    // The grid colour has no live control; m_gridColor is not exchanged, so it comes back exactly
    // as it went in.
    HideControls(*this, {kGridColorLabel, IDC_GRID_COLOR});
    UpdateData(FALSE);
    return TRUE;
}

BOOL CGridPage::OnKillActive()
{
    if (!CExtPropertyPage::OnKillActive())
        return FALSE;
    // The && stops at the first failure, so only one edit is flagged. For example, horizontal 0
    // with vertical 200 fails on the horizontal field, and the vertical one is not checked until
    // that is fixed.
    return CheckNumber(*this, m_nHorizontalSpacing, MinSpacing, MaxSpacing, IDC_HORIZONTAL_SPACING)
        && CheckNumber(*this, m_nVerticalSpacing, MinSpacing, MaxSpacing, IDC_VERTICAL_SPACING);
}

// Only Save Now has a handler; the two checks are read through DoDataExchange when the page is
// left or the sheet is accepted.
BEGIN_MESSAGE_MAP(CUIPP_Workspace, CPropertyPage)
    ON_BN_CLICKED(IDC_SAVE_NOW, OnSaveNow)
END_MESSAGE_MAP()

CUIPP_Workspace::CUIPP_Workspace() : CPropertyPage(IDD) {}

void CUIPP_Workspace::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_SAVE_ON_EXIT, m_bSaveWorkspaceOnExit);
    DDX_Check(pDX, IDC_LOAD_ON_ENTER, m_bLoadWorkspaceOnEnter);
}

void CUIPP_Workspace::OnSaveNow()
{
    // The main window is cast, so without a main frame the click does nothing. The save happens at
    // once, and Cancel on the sheet does not undo it.
    if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        frame->SaveDefaultWorkspace();
}

CPropertiesSheet::CPropertiesSheet(CWnd* pParentWnd) : CPropertySheet(IDS_OPTIONS, pParentWnd)
{
    // The order of the AddPage calls is the order of the tabs: General, Grid, Workspace.
    AddPage(&m_generalPage);
    AddPage(&m_gridPage);
    AddPage(&m_workspacePage);
}

INT_PTR RunPropertiesSheet(CDS_PropertiesSheetValues& values, const std::function<INT_PTR(CPropertiesSheet&)>& doModal)
{
    // The sheet and its pages live on the stack for this call. Their members are filled before
    // doModal, so each page's data exchange shows the incoming values.
    CPropertiesSheet sheet;
    CGeneralPage& general = sheet.m_generalPage;
    CGridPage& grid = sheet.m_gridPage;
    CUIPP_Workspace& workspace = sheet.m_workspacePage;
    general.m_bDocumentBorder = values.documentBorder;
    general.m_nTrackerStyle = values.trackerStyle;
    general.m_nZoomFactor = values.zoomPercent;
    general.m_bShowSplashScreen = values.showSplashScreen;
    general.m_bWorkbookMode = values.workbookMode;
    general.m_bSaveGraphData = values.saveGraphData;
    general.m_documentBackground = values.documentBackground;
    grid.m_nHorizontalSpacing = values.horizontalSpacing;
    grid.m_nVerticalSpacing = values.verticalSpacing;
    grid.m_bShowGrid = values.showGrid;
    grid.m_bSnapToGrid = values.snapToGrid;
    grid.m_gridColor = values.gridColor;
    workspace.m_bSaveWorkspaceOnExit = values.saveWorkspaceOnExit;
    workspace.m_bLoadWorkspaceOnEnter = values.loadWorkspaceOnEnter;
    // With Apply removed, OK is the only way to commit, which keeps the copy-back below as the
    // single place where values change.
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;

    // Any result other than IDOK (Cancel, the close box, a failed run) returns here and leaves
    // values exactly as passed in.
    const INT_PTR result = doModal(sheet);
    if (result != IDOK)
        return result;
    values.documentBorder = general.m_bDocumentBorder;
    values.trackerStyle = general.m_nTrackerStyle;
    values.zoomPercent = general.m_nZoomFactor;
    values.showSplashScreen = general.m_bShowSplashScreen;
    values.workbookMode = general.m_bWorkbookMode;
    values.saveGraphData = general.m_bSaveGraphData;
    values.documentBackground = general.m_documentBackground;
    values.horizontalSpacing = grid.m_nHorizontalSpacing;
    values.verticalSpacing = grid.m_nVerticalSpacing;
    values.showGrid = grid.m_bShowGrid;
    values.snapToGrid = grid.m_bSnapToGrid;
    values.gridColor = grid.m_gridColor;
    values.saveWorkspaceOnExit = workspace.m_bSaveWorkspaceOnExit;
    values.loadWorkspaceOnEnter = workspace.m_bLoadWorkspaceOnEnter;
    return result;
}

INT_PTR RunPropertiesSheet(CDS_PropertiesSheetValues& values)
{
    // The program's runner is the sheet's own DoModal.
    return RunPropertiesSheet(values, [](CPropertiesSheet& sheet) { return sheet.DoModal(); });
}

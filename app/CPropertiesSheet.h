// The options sheet: the General, Grid and Workspace pages over the user's application settings.
// The settings editor of the design model fills the pages' members, runs the sheet and reads the
// members back when the user accepts (RunPropertiesSheet).
#pragma once

#include "app/CExtPropertyPage.h"
#include "model/CDS_Properties.h"
#include "platform/qt/PropertySheet.h"

class CGeneralPage : public CExtPropertyPage {
public:
    static constexpr UINT IDD = 103;
    static constexpr UINT IDC_DOCUMENT_BORDER = 1019;
    static constexpr UINT IDC_TRACKER_SOLID = 1015;
    static constexpr UINT IDC_TRACKER_DOTTED = 1016;
    static constexpr UINT IDC_TRACKER_HATCHED = 1011;
    static constexpr UINT IDC_TRACKER_HATCHED_BORDER = 1012;
    static constexpr UINT IDC_ZOOM_FACTOR = 1017;
    static constexpr UINT IDC_ZOOM_SPIN = 1009;
    static constexpr UINT IDC_SPLASH_SCREEN = 1266;
    static constexpr UINT IDC_WORKBOOK_MODE = 1267;
    static constexpr UINT IDC_SAVE_GRAPH_DATA = 1268;
    static constexpr UINT IDC_BACKGROUND_COLOR = 1005;
    static constexpr int MinZoom = 100;
    static constexpr int MaxZoom = 500;

    CGeneralPage();

    BOOL OnInitDialog() override;
    // Reads the page and keeps it while the zoom factor lies outside 100-500.
    BOOL OnKillActive() override;

    BOOL m_bDocumentBorder = FALSE;
    int m_nTrackerStyle = 0;
    int m_nZoomFactor = 100;
    BOOL m_bShowSplashScreen = FALSE;
    BOOL m_bWorkbookMode = FALSE;
    BOOL m_bSaveGraphData = FALSE;
    // Shown by no control: passed through unchanged.
    COLORREF m_documentBackground = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CGridPage : public CExtPropertyPage {
public:
    static constexpr UINT IDD = 105;
    static constexpr UINT IDC_GRID_COLOR = 1001;
    static constexpr UINT IDC_HORIZONTAL_SPACING = 1006;
    static constexpr UINT IDC_VERTICAL_SPACING = 1007;
    static constexpr UINT IDC_SNAP_TO_GRID = 1008;
    static constexpr UINT IDC_SHOW_GRID = 1021;
    static constexpr int MinSpacing = 1;
    static constexpr int MaxSpacing = 100;

    CGridPage();

    BOOL OnInitDialog() override;
    // Reads the page and keeps it while a spacing lies outside 1-100, horizontal first.
    BOOL OnKillActive() override;

    int m_nHorizontalSpacing = 10;
    int m_nVerticalSpacing = 10;
    BOOL m_bShowGrid = FALSE;
    BOOL m_bSnapToGrid = FALSE;
    // Shown by no control: passed through unchanged.
    COLORREF m_gridColor = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CUIPP_Workspace : public CPropertyPage {
public:
    static constexpr UINT IDD = 288;
    static constexpr UINT IDC_SAVE_ON_EXIT = 1401;
    static constexpr UINT IDC_LOAD_ON_ENTER = 1402;
    static constexpr UINT IDC_SAVE_NOW = 1286;

    CUIPP_Workspace();

    BOOL m_bSaveWorkspaceOnExit = TRUE;
    BOOL m_bLoadWorkspaceOnEnter = TRUE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Saves the default workspace of the application's main frame at once.
    void OnSaveNow();

    DECLARE_MESSAGE_MAP()
};

class CPropertiesSheet : public CPropertySheet {
public:
    static constexpr UINT IDS_OPTIONS = 109;

    explicit CPropertiesSheet(CWnd* pParentWnd = nullptr);

    CGeneralPage m_generalPage;
    CGridPage m_gridPage;
    CUIPP_Workspace m_workspacePage;
};

// The sheet runner of CDS_Properties::EditSettings: the sheet without Apply, filled from `values`,
// run modally; `values` take the pages' members on IDOK only.
INT_PTR RunPropertiesSheet(CDS_PropertiesSheetValues& values);

// Runs the sheet on `values` through the given modal runner (the sheet's DoModal in the program).
INT_PTR RunPropertiesSheet(CDS_PropertiesSheetValues& values, const std::function<INT_PTR(CPropertiesSheet&)>& doModal);

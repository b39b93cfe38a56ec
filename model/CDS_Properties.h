// The user's application settings: the look of the layout sheet, start-up and workspace choices
// and the state flags of the tool bars. They are process-wide, read by the layout view, the grid,
// the layout tools and the main frame through the static getters, and kept as integers in the
// profile section "Properties". Main thread only.
#pragma once

#include "platform/base/WinTypes.h"

#include <functional>

class CWinAppProfile;

// What the options sheet shows and edits: the settings the user may change there (not the tool
// bar flags), with the tracker style as stored (0-3) and the zoom in percent.
struct CDS_PropertiesSheetValues {
    COLORREF gridColor = 0;
    int horizontalSpacing = 0;
    int verticalSpacing = 0;
    BOOL showGrid = FALSE;
    BOOL snapToGrid = FALSE;
    BOOL documentBorder = FALSE;
    int trackerStyle = 0;
    int zoomPercent = 0;
    BOOL showSplashScreen = FALSE;
    BOOL workbookMode = FALSE;
    BOOL saveGraphData = FALSE;
    COLORREF documentBackground = 0;
    BOOL saveWorkspaceOnExit = FALSE;
    BOOL loadWorkspaceOnEnter = FALSE;
};

class CDS_Properties {
public:
    static constexpr const char* Section = "Properties";

    // Style bits of the rectangle tracker that GetTrackerStyle answers.
    static constexpr UINT TrackerSolidLine = 1;
    static constexpr UINT TrackerDottedLine = 2;
    static constexpr UINT TrackerHatchedBorder = 4;
    static constexpr UINT TrackerHatchInside = 32;

    // Shows the options sheet modally on `values`, without its Apply button, and answers the
    // sheet's modal result (IDOK when accepted). The user interface provides it.
    using SheetRunner = std::function<INT_PTR(CDS_PropertiesSheetValues& values)>;

    // The one settings object is made before the application starts; it puts the start values
    // into the shared storage, which Load then completes from the profile.
    CDS_Properties();
    CDS_Properties(const CDS_Properties&) = delete;
    CDS_Properties& operator=(const CDS_Properties&) = delete;
    virtual ~CDS_Properties() = default;

    // Reads every key, absent keys taking their defaults; the last step of start-up.
    static void Load(const CWinAppProfile& profile);
    // Writes every key; TRUE when every write succeeded. Called when the options sheet is accepted.
    static BOOL Save(CWinAppProfile& profile);
    // Runs the options sheet on the current settings and takes its values over when it answers
    // IDOK; answers the sheet's result, so the caller saves on IDOK.
    static INT_PTR EditSettings(const SheetRunner& runSheet);

    static BOOL GetDocumentBorder();
    static BOOL GetShowGrid();
    static BOOL GetSnapToGrid();
    // Colours as 0x00BBGGRR.
    static COLORREF GetDocumentBackground();
    static COLORREF GetGridColor();
    // Grid steps in layout units.
    static int GetHorizontalSpacing();
    static int GetVerticalSpacing();
    static BOOL GetSaveWorkspaceOnExit();
    static BOOL GetLoadWorkspaceOnEnter();
    static BOOL GetWorkbookMode();
    // The zoom as a factor: 120 percent gives 1.2.
    static double GetZoomFactor();
    // The stored style 0-3 as tracker style bits; 0 for any other stored value.
    static UINT GetTrackerStyle();
};

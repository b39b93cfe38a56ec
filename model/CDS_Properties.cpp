#include "model/CDS_Properties.h"

#include "platform/base/CString.h"
#include "platform/base/CWinAppProfile.h"
#include "platform/base/UiServices.h"

#include <array>

namespace {

constexpr double PercentToFactor = 0.01;

struct ToolBarFlags {
    BOOL resizable;
    BOOL docking;
    BOOL withText;
};

constexpr int ToolBarCount = 6;

// Profile key prefix and the defaults an absent key takes, in the order the keys are written.
struct ToolBarDefaults {
    const char* name;
    ToolBarFlags flags;
};
constexpr std::array<ToolBarDefaults, ToolBarCount> ToolBars{{
    {"Active", {FALSE, TRUE, TRUE}},
    {"Passive", {FALSE, TRUE, TRUE}},
    {"Fiber", {FALSE, TRUE, TRUE}},
    {"Mode", {TRUE, TRUE, FALSE}},
    {"Zoom", {TRUE, TRUE, FALSE}},
    {"Standard", {TRUE, TRUE, FALSE}},
}};

struct Settings {
    BOOL documentBorder = TRUE;
    BOOL showGrid = TRUE;
    BOOL snapToGrid = TRUE;
    COLORREF documentBackground = RGB(255, 255, 255);
    COLORREF gridColor = RGB(225, 235, 255);
    int horizontalSpacing = 10;
    int verticalSpacing = 10;
    int selectTrackerStyle = 1;
    int zoomPercent = 120;
    BOOL showSplashScreen = TRUE;
    BOOL workbookMode = TRUE;
    BOOL saveGraphData = FALSE;
    BOOL saveWorkspaceOnExit = TRUE;
    BOOL loadWorkspaceOnEnter = TRUE;
    std::array<ToolBarFlags, ToolBarCount> toolBars{};
};

// Defaults of absent keys.
Settings ProfileDefaults()
{
    Settings defaults;
    for (int bar = 0; bar < ToolBarCount; ++bar)
        defaults.toolBars[bar] = ToolBars[bar].flags;
    return defaults;
}

// Until the profile is read, docking and the workspace choices stay off.
Settings StartValues()
{
    Settings start = ProfileDefaults();
    for (ToolBarFlags& flags : start.toolBars)
        flags.docking = FALSE;
    start.saveGraphData = FALSE;
    start.saveWorkspaceOnExit = FALSE;
    start.loadWorkspaceOnEnter = FALSE;
    return start;
}

Settings& Shared()
{
    static Settings settings = StartValues();
    return settings;
}

CString ToolBarKey(int bar, const char* flag)
{
    return CString(ToolBars[bar].name) + flag;
}

class ProfileReader {
public:
    explicit ProfileReader(const CWinAppProfile& profile) : m_profile(profile) {}

    void read(const char* key, int& value, int defaultValue) const
    {
        value = static_cast<int>(m_profile.GetProfileInt(CDS_Properties::Section, key, defaultValue));
    }

    // Components come blue first; each defaults to the colour held now and keeps its low byte.
    void readColor(const char* prefix, COLORREF& color) const
    {
        const CString base(prefix);
        const UINT blue = m_profile.GetProfileInt(CDS_Properties::Section, base + "B", GetBValue(color));
        const UINT green = m_profile.GetProfileInt(CDS_Properties::Section, base + "G", GetGValue(color));
        const UINT red = m_profile.GetProfileInt(CDS_Properties::Section, base + "R", GetRValue(color));
        color = RGB(static_cast<int>(red & 0xFF), static_cast<int>(green & 0xFF), static_cast<int>(blue & 0xFF));
    }

private:
    const CWinAppProfile& m_profile;
};

class ProfileWriter {
public:
    explicit ProfileWriter(CWinAppProfile& profile) : m_profile(profile) {}

    void write(const char* key, int value)
    {
        if (!m_profile.WriteProfileInt(CDS_Properties::Section, key, value))
            m_allWritten = false;
    }

    void writeColor(const char* prefix, COLORREF color)
    {
        const CString base(prefix);
        write(base + "R", GetRValue(color));
        write(base + "G", GetGValue(color));
        write(base + "B", GetBValue(color));
    }

    bool allWritten() const { return m_allWritten; }

private:
    CWinAppProfile& m_profile;
    bool m_allWritten = true;
};

} // namespace

CDS_Properties::CDS_Properties()
{
    Shared() = StartValues();
}

void CDS_Properties::Load(const CWinAppProfile& profile)
{
    const Settings defaults = ProfileDefaults();
    Settings& settings = Shared();
    const ProfileReader reader(profile);
    reader.read("DocumentBorder", settings.documentBorder, defaults.documentBorder);
    reader.read("ShowGrid", settings.showGrid, defaults.showGrid);
    reader.read("SnapToGrid", settings.snapToGrid, defaults.snapToGrid);
    reader.readColor("DocumentBackground", settings.documentBackground);
    reader.readColor("GridColor", settings.gridColor);
    reader.read("HorizontalSpacing", settings.horizontalSpacing, defaults.horizontalSpacing);
    reader.read("SelectTrackerStyle", settings.selectTrackerStyle, defaults.selectTrackerStyle);
    reader.read("VerticalSpacing", settings.verticalSpacing, defaults.verticalSpacing);
    reader.read("ZoomFactor", settings.zoomPercent, defaults.zoomPercent);
    reader.read("ShowSplashScreen", settings.showSplashScreen, defaults.showSplashScreen);
    reader.read("WorkbookMode", settings.workbookMode, defaults.workbookMode);
    reader.read("SaveGraphData", settings.saveGraphData, defaults.saveGraphData);
    for (int bar = 0; bar < ToolBarCount; ++bar) {
        ToolBarFlags& flags = settings.toolBars[bar];
        const ToolBarFlags& barDefaults = defaults.toolBars[bar];
        reader.read(ToolBarKey(bar, "Resizable"), flags.resizable, barDefaults.resizable);
        reader.read(ToolBarKey(bar, "Docking"), flags.docking, barDefaults.docking);
        reader.read(ToolBarKey(bar, "WithText"), flags.withText, barDefaults.withText);
    }
    reader.read("SaveWorkspaceOnExit", settings.saveWorkspaceOnExit, defaults.saveWorkspaceOnExit);
    reader.read("LoadWorkspaceOnEnter", settings.loadWorkspaceOnEnter, defaults.loadWorkspaceOnEnter);
}

BOOL CDS_Properties::Save(CWinAppProfile& profile)
{
    const Settings& settings = Shared();
    ProfileWriter writer(profile);
    writer.write("DocumentBorder", settings.documentBorder);
    writer.write("ShowGrid", settings.showGrid);
    writer.write("SnapToGrid", settings.snapToGrid);
    writer.writeColor("DocumentBackground", settings.documentBackground);
    writer.writeColor("GridColor", settings.gridColor);
    writer.write("HorizontalSpacing", settings.horizontalSpacing);
    writer.write("SelectTrackerStyle", settings.selectTrackerStyle);
    writer.write("VerticalSpacing", settings.verticalSpacing);
    writer.write("ZoomFactor", settings.zoomPercent);
    writer.write("ShowSplashScreen", settings.showSplashScreen);
    writer.write("WorkbookMode", settings.workbookMode);
    writer.write("SaveGraphData", settings.saveGraphData);
    for (int bar = 0; bar < ToolBarCount; ++bar) {
        const ToolBarFlags& flags = settings.toolBars[bar];
        writer.write(ToolBarKey(bar, "Resizable"), flags.resizable);
        writer.write(ToolBarKey(bar, "Docking"), flags.docking);
        writer.write(ToolBarKey(bar, "WithText"), flags.withText);
    }
    writer.write("SaveWorkspaceOnExit", settings.saveWorkspaceOnExit);
    writer.write("LoadWorkspaceOnEnter", settings.loadWorkspaceOnEnter);
    return writer.allWritten() ? TRUE : FALSE;
}

INT_PTR CDS_Properties::EditSettings(const SheetRunner& runSheet)
{
    Settings& settings = Shared();
    CDS_PropertiesSheetValues values;
    values.gridColor = settings.gridColor;
    values.horizontalSpacing = settings.horizontalSpacing;
    values.verticalSpacing = settings.verticalSpacing;
    values.showGrid = settings.showGrid;
    values.snapToGrid = settings.snapToGrid;
    values.documentBorder = settings.documentBorder;
    values.trackerStyle = settings.selectTrackerStyle;
    values.zoomPercent = settings.zoomPercent;
    values.showSplashScreen = settings.showSplashScreen;
    values.workbookMode = settings.workbookMode;
    values.saveGraphData = settings.saveGraphData;
    values.documentBackground = settings.documentBackground;
    values.saveWorkspaceOnExit = settings.saveWorkspaceOnExit;
    values.loadWorkspaceOnEnter = settings.loadWorkspaceOnEnter;

    const INT_PTR result = runSheet(values);
    if (result != IDOK)
        return result;

    settings.gridColor = values.gridColor;
    settings.horizontalSpacing = values.horizontalSpacing;
    settings.verticalSpacing = values.verticalSpacing;
    settings.showGrid = values.showGrid;
    settings.snapToGrid = values.snapToGrid;
    settings.documentBorder = values.documentBorder;
    settings.selectTrackerStyle = values.trackerStyle;
    settings.zoomPercent = values.zoomPercent;
    settings.showSplashScreen = values.showSplashScreen;
    settings.workbookMode = values.workbookMode;
    settings.saveGraphData = values.saveGraphData;
    settings.documentBackground = values.documentBackground;
    settings.saveWorkspaceOnExit = values.saveWorkspaceOnExit;
    settings.loadWorkspaceOnEnter = values.loadWorkspaceOnEnter;
    return result;
}

BOOL CDS_Properties::GetDocumentBorder() { return Shared().documentBorder; }
BOOL CDS_Properties::GetShowGrid() { return Shared().showGrid; }
BOOL CDS_Properties::GetSnapToGrid() { return Shared().snapToGrid; }
COLORREF CDS_Properties::GetDocumentBackground() { return Shared().documentBackground; }
COLORREF CDS_Properties::GetGridColor() { return Shared().gridColor; }
int CDS_Properties::GetHorizontalSpacing() { return Shared().horizontalSpacing; }
int CDS_Properties::GetVerticalSpacing() { return Shared().verticalSpacing; }
BOOL CDS_Properties::GetSaveWorkspaceOnExit() { return Shared().saveWorkspaceOnExit; }
BOOL CDS_Properties::GetLoadWorkspaceOnEnter() { return Shared().loadWorkspaceOnEnter; }
BOOL CDS_Properties::GetWorkbookMode() { return Shared().workbookMode; }
double CDS_Properties::GetZoomFactor() { return Shared().zoomPercent * PercentToFactor; }

UINT CDS_Properties::GetTrackerStyle()
{
    switch (Shared().selectTrackerStyle) {
    case 0:
        return TrackerSolidLine;
    case 1:
        return TrackerDottedLine;
    case 2:
        return TrackerSolidLine | TrackerHatchInside;
    case 3:
        return TrackerHatchedBorder;
    default:
        return 0;
    }
}

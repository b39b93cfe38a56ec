/*
 * Holds the application settings in one function-local Settings object and moves them between it,
 * the profile and the options sheet. VisitProfileSettings lists every profile key once. A reader
 * visitor and a writer visitor both walk it, so load and save use the same keys in the same order.
 * PairSheetValues does the same for the settings the sheet shows: they are copied out before the
 * sheet runs and copied back only when it answers IDOK. The static getters read the shared object
 * directly; zoom and tracker style are converted on the way.
 */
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
// Indexed by bar number in step with Settings::toolBars. The names prefix the flag keys, giving
// keys such as "ModeDocking" and "StandardWithText".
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
    // Zeroed here; ProfileDefaults fills the flags from ToolBars.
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
    // The start values differ from the profile defaults only in the flags below. saveGraphData is
    // FALSE in the defaults already.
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
    // Made on the first call to Shared, so a getter that runs before the constructor still sees
    // the start values.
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

    void value(const char* key, int& value, int defaultValue) const
    {
        // The UINT answer is cast to int to fit the member.
        value = static_cast<int>(m_profile.GetProfileInt(CDS_Properties::Section, key, defaultValue));
    }

    // Components come blue first; each defaults to the colour held now and keeps its low byte.
    void color(const char* prefix, COLORREF& color) const
    {
        const CString base(prefix);
        // Each component defaults to the current colour's component, and only its low byte is
        // kept: a stored 300 gives 300 & 0xFF = 44.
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

    // The default is ignored, so every key is written whatever its value.
    void value(const char* key, int value, int /*defaultValue*/) { write(key, value); }

    void color(const char* prefix, COLORREF color)
    {
        const CString base(prefix);
        // Red, green and blue each have their own key, so writing them in a different order from
        // the reader changes nothing that is stored.
        write(base + "R", GetRValue(color));
        write(base + "G", GetGValue(color));
        write(base + "B", GetBValue(color));
    }

    bool allWritten() const { return m_allWritten; }

private:
    void write(const char* key, int value)
    {
        // A failed write does not stop the rest; it only makes Save answer FALSE.
        if (!m_profile.WriteProfileInt(CDS_Properties::Section, key, value))
            m_allWritten = false;
    }

    CWinAppProfile& m_profile;
    bool m_allWritten = true;
};

// Every setting the profile holds, in the order the profile is read and written: `visitor` gets
// value(key, member, default) for each number or flag and color(key prefix, member) for each colour.
template <class Visitor>
void VisitProfileSettings(Visitor& visitor, Settings& settings, const Settings& defaults)
{
    // Load passes ProfileDefaults here, while Save passes the settings twice because the writer
    // ignores the defaults.
    visitor.value("DocumentBorder", settings.documentBorder, defaults.documentBorder);
    visitor.value("ShowGrid", settings.showGrid, defaults.showGrid);
    visitor.value("SnapToGrid", settings.snapToGrid, defaults.snapToGrid);
    visitor.color("DocumentBackground", settings.documentBackground);
    visitor.color("GridColor", settings.gridColor);
    visitor.value("HorizontalSpacing", settings.horizontalSpacing, defaults.horizontalSpacing);
    visitor.value("SelectTrackerStyle", settings.selectTrackerStyle, defaults.selectTrackerStyle);
    visitor.value("VerticalSpacing", settings.verticalSpacing, defaults.verticalSpacing);
    // The key is named ZoomFactor, but the value it holds is the percent.
    visitor.value("ZoomFactor", settings.zoomPercent, defaults.zoomPercent);
    visitor.value("ShowSplashScreen", settings.showSplashScreen, defaults.showSplashScreen);
    visitor.value("WorkbookMode", settings.workbookMode, defaults.workbookMode);
    visitor.value("SaveGraphData", settings.saveGraphData, defaults.saveGraphData);
    // Three keys per bar, 18 in all, built by ToolBarKey from the bar's prefix.
    for (int bar = 0; bar < ToolBarCount; ++bar) {
        ToolBarFlags& flags = settings.toolBars[bar];
        const ToolBarFlags& barDefaults = defaults.toolBars[bar];
        visitor.value(ToolBarKey(bar, "Resizable"), flags.resizable, barDefaults.resizable);
        visitor.value(ToolBarKey(bar, "Docking"), flags.docking, barDefaults.docking);
        visitor.value(ToolBarKey(bar, "WithText"), flags.withText, barDefaults.withText);
    }
    visitor.value("SaveWorkspaceOnExit", settings.saveWorkspaceOnExit, defaults.saveWorkspaceOnExit);
    visitor.value("LoadWorkspaceOnEnter", settings.loadWorkspaceOnEnter, defaults.loadWorkspaceOnEnter);
}

// Each setting the options sheet edits with the sheet's value of it, handed to `copy`.
template <class Copy>
void PairSheetValues(Settings& settings, CDS_PropertiesSheetValues& values, Copy copy)
{
    // The same pairs serve both directions, and the copy lambda alone decides which way values go,
    // so a new sheet field needs just one line here.
    copy(settings.gridColor, values.gridColor);
    copy(settings.horizontalSpacing, values.horizontalSpacing);
    copy(settings.verticalSpacing, values.verticalSpacing);
    copy(settings.showGrid, values.showGrid);
    copy(settings.snapToGrid, values.snapToGrid);
    copy(settings.documentBorder, values.documentBorder);
    copy(settings.selectTrackerStyle, values.trackerStyle);
    copy(settings.zoomPercent, values.zoomPercent);
    copy(settings.showSplashScreen, values.showSplashScreen);
    copy(settings.workbookMode, values.workbookMode);
    copy(settings.saveGraphData, values.saveGraphData);
    copy(settings.documentBackground, values.documentBackground);
    copy(settings.saveWorkspaceOnExit, values.saveWorkspaceOnExit);
    copy(settings.loadWorkspaceOnEnter, values.loadWorkspaceOnEnter);
}

} // namespace

CDS_Properties::CDS_Properties()
{
    // Each construction resets the shared settings to the start values, whatever Load put there
    // before.
    Shared() = StartValues();
}

void CDS_Properties::Load(const CWinAppProfile& profile)
{
    const ProfileReader reader(profile);
    // A key absent from the profile takes its ProfileDefaults value, not its start value, so the
    // tool bar docking flags switch on at this point.
    VisitProfileSettings(reader, Shared(), ProfileDefaults());
}

BOOL CDS_Properties::Save(CWinAppProfile& profile)
{
    ProfileWriter writer(profile);
    Settings& settings = Shared();
    VisitProfileSettings(writer, settings, settings);
    return writer.allWritten() ? TRUE : FALSE;
}

INT_PTR CDS_Properties::EditSettings(const SheetRunner& runSheet)
{
    Settings& settings = Shared();
    CDS_PropertiesSheetValues values;
    // The sheet works on a separate copy, so a cancelled sheet leaves the settings untouched.
    PairSheetValues(settings, values, [](const auto& setting, auto& value) { value = setting; });

    const INT_PTR result = runSheet(values);
    // Any result other than IDOK, such as IDCANCEL, returns before the values are copied back.
    if (result != IDOK)
        return result;

    PairSheetValues(settings, values, [](auto& setting, const auto& value) { setting = value; });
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
// A stored 75 gives 75 * 0.01 = 0.75.
double CDS_Properties::GetZoomFactor() { return Shared().zoomPercent * PercentToFactor; }

UINT CDS_Properties::GetTrackerStyle()
{
    // Style 2 combines two bits, 1 | 32 = 33. Any stored value outside 0-3 gives no bits at all.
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

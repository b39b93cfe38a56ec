/*
 * Tests the application properties that CDS_Properties keeps in static state and moves to and from
 * the "Vellichord" profile. Each test gets its own registry through ScopedRegistry, so reads of an
 * absent key fall back to the defaults. Load fills the static values from the profile and Save
 * writes all 36 keys listed in AllKeys, which stored() reads back. EditSettings shows the sheet
 * values to a callback and takes back its edits only when the callback returns IDOK.
 */
#include "model/CDS_Properties.h"

#include "platform/base/CWinAppProfile.h"
#include "platform/base/Registry.h"
#include "platform/base/UiServices.h"
#include "testsupport/ScopedRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// Every key Save is expected to write under CDS_Properties::Section. stored() reads exactly these
// keys.
const std::vector<std::string> AllKeys{
    "DocumentBorder", "ShowGrid", "SnapToGrid", "DocumentBackgroundR", "DocumentBackgroundG", "DocumentBackgroundB",
    "GridColorR", "GridColorG", "GridColorB", "HorizontalSpacing", "SelectTrackerStyle", "VerticalSpacing",
    "ZoomFactor", "ShowSplashScreen", "WorkbookMode", "SaveGraphData", "ActiveResizable", "ActiveDocking",
    "ActiveWithText", "PassiveResizable", "PassiveDocking", "PassiveWithText", "FiberResizable", "FiberDocking",
    "FiberWithText", "ModeResizable", "ModeDocking", "ModeWithText", "ZoomResizable", "ZoomDocking", "ZoomWithText",
    "StandardResizable", "StandardDocking", "StandardWithText", "SaveWorkspaceOnExit", "LoadWorkspaceOnEnter"};

// Returned by stored() for a key that is absent, because it differs from every value the tests
// store.
constexpr int Missing = -12345;

class PropertiesTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets a new registry named "vell_properties". The optional lets SetUp create it
        // and TearDown drop it before the next test starts.
        m_registry.emplace("vell_properties");
        m_profile.SetRegistryKey("Test Maker");
    }
    void TearDown() override
    {
        m_registry.reset();
    }

    // Every key as stored, Missing where absent.
    std::map<std::string, int> stored() const
    {
        std::map<std::string, int> values;
        for (const std::string& key : AllKeys)
            values[key] = static_cast<int>(m_profile.GetProfileInt(CDS_Properties::Section, key.c_str(), Missing));
        return values;
    }

    std::optional<vell::test::ScopedRegistry> m_registry;
    CWinAppProfile m_profile{"Vellichord"};
    CDS_Properties m_properties;
};

} // namespace

TEST_F(PropertiesTest, EmptyProfileGivesTheDefaults)
{
    CDS_Properties::Load(m_profile);
    EXPECT_EQ(CDS_Properties::GetDocumentBorder(), TRUE);
    EXPECT_EQ(CDS_Properties::GetShowGrid(), TRUE);
    EXPECT_EQ(CDS_Properties::GetSnapToGrid(), TRUE);
    EXPECT_EQ(CDS_Properties::GetDocumentBackground(), RGB(255, 255, 255));
    EXPECT_EQ(CDS_Properties::GetGridColor(), RGB(225, 235, 255));
    EXPECT_EQ(CDS_Properties::GetHorizontalSpacing(), 10);
    EXPECT_EQ(CDS_Properties::GetVerticalSpacing(), 10);
    // The zoom factor is held as a ratio but stored as a percent: the default 1.2 is written as
    // 120, and 75 loads back as 0.75.
    EXPECT_DOUBLE_EQ(CDS_Properties::GetZoomFactor(), 1.2);
    EXPECT_EQ(CDS_Properties::GetTrackerStyle(), CDS_Properties::TrackerDottedLine);
    EXPECT_EQ(CDS_Properties::GetWorkbookMode(), TRUE);
    EXPECT_EQ(CDS_Properties::GetSaveWorkspaceOnExit(), TRUE);
    EXPECT_EQ(CDS_Properties::GetLoadWorkspaceOnEnter(), TRUE);
}

TEST_F(PropertiesTest, BeforeLoadingTheWorkspaceChoicesAndDockingAreOff)
{
    // These getters are read before any Load in this test: both workspace choices are FALSE while
    // the grid colour already has its default. The Save that follows writes every Docking key as
    // 0.
    EXPECT_EQ(CDS_Properties::GetSaveWorkspaceOnExit(), FALSE);
    EXPECT_EQ(CDS_Properties::GetLoadWorkspaceOnEnter(), FALSE);
    EXPECT_EQ(CDS_Properties::GetGridColor(), RGB(225, 235, 255));
    ASSERT_TRUE(CDS_Properties::Save(m_profile));
    const std::map<std::string, int> values = stored();
    for (const char* bar : {"Active", "Passive", "Fiber", "Mode", "Zoom", "Standard"})
        EXPECT_EQ(values.at(std::string(bar) + "Docking"), 0) << bar;
}

TEST_F(PropertiesTest, SaveWritesEveryKeyAndLoadReadsThemBack)
{
    CDS_Properties::Load(m_profile);
    ASSERT_TRUE(CDS_Properties::Save(m_profile));
    const std::map<std::string, int> defaults{
        {"DocumentBorder", 1}, {"ShowGrid", 1}, {"SnapToGrid", 1}, {"DocumentBackgroundR", 255},
        {"DocumentBackgroundG", 255}, {"DocumentBackgroundB", 255}, {"GridColorR", 225}, {"GridColorG", 235},
        {"GridColorB", 255}, {"HorizontalSpacing", 10}, {"SelectTrackerStyle", 1}, {"VerticalSpacing", 10},
        {"ZoomFactor", 120}, {"ShowSplashScreen", 1}, {"WorkbookMode", 1}, {"SaveGraphData", 0},
        {"ActiveResizable", 0}, {"ActiveDocking", 1}, {"ActiveWithText", 1}, {"PassiveResizable", 0},
        {"PassiveDocking", 1}, {"PassiveWithText", 1}, {"FiberResizable", 0}, {"FiberDocking", 1},
        {"FiberWithText", 1}, {"ModeResizable", 1}, {"ModeDocking", 1}, {"ModeWithText", 0}, {"ZoomResizable", 1},
        {"ZoomDocking", 1}, {"ZoomWithText", 0}, {"StandardResizable", 1}, {"StandardDocking", 1},
        {"StandardWithText", 0}, {"SaveWorkspaceOnExit", 1}, {"LoadWorkspaceOnEnter", 1}};
    EXPECT_EQ(stored(), defaults);

    // Every key travels: change each stored value, load, save again, and find the changes.
    std::map<std::string, int> changed;
    for (const auto& [key, value] : defaults) {
        // Each value is moved off its default: 0 becomes 1 and any other value loses 1. For
        // example, 255 becomes 254, the zoom factor 120 becomes 119 and SelectTrackerStyle 1
        // becomes 0.
        changed[key] = value == 0 ? 1 : value - 1;
        m_profile.WriteProfileInt(CDS_Properties::Section, key.c_str(), changed[key]);
    }
    CDS_Properties fresh;
    CDS_Properties::Load(m_profile);
    EXPECT_EQ(CDS_Properties::GetGridColor(), RGB(224, 234, 254));
    EXPECT_EQ(CDS_Properties::GetVerticalSpacing(), 9);
    // Saving into a new empty directory means stored() reads only what Save wrote. The values
    // written by hand above can then no longer pass for a key that Save skipped.
    const std::filesystem::path second = m_registry->Directory() / "second";
    std::filesystem::create_directories(second);
    vell::SetRegistryDirectory(second.c_str());
    ASSERT_TRUE(CDS_Properties::Save(m_profile));
    EXPECT_EQ(stored(), changed);
}

TEST_F(PropertiesTest, ColourComponentsKeepTheirLowByteAndDefaultToTheColourHeld)
{
    // 300 does not fit a colour component, and only its low byte is kept: 300 - 256 = 44.
    // Components with no stored key keep their current value, so the grid keeps G 235 and B 255.
    m_profile.WriteProfileInt(CDS_Properties::Section, "GridColorR", 300);
    m_profile.WriteProfileInt(CDS_Properties::Section, "DocumentBackgroundG", 7);
    CDS_Properties::Load(m_profile);
    EXPECT_EQ(CDS_Properties::GetGridColor(), RGB(44, 235, 255));
    EXPECT_EQ(CDS_Properties::GetDocumentBackground(), RGB(255, 7, 255));
}

TEST_F(PropertiesTest, StoredTrackerStyleMapsToTrackerBits)
{
    // Pairs of a stored style and the tracker bits Load gives for it. Stored values 4, 7 and -1,
    // which are outside 0 to 3, all give 0.
    const std::vector<std::pair<int, UINT>> cases{{0, 1}, {1, 2}, {2, 33}, {3, 4}, {4, 0}, {7, 0}, {-1, 0}};
    for (const auto& [storedStyle, bits] : cases) {
        m_profile.WriteProfileInt(CDS_Properties::Section, "SelectTrackerStyle", storedStyle);
        CDS_Properties::Load(m_profile);
        EXPECT_EQ(CDS_Properties::GetTrackerStyle(), bits) << "stored " << storedStyle;
    }
}

TEST_F(PropertiesTest, CancellingTheOptionsSheetChangesNothing)
{
    CDS_Properties::Load(m_profile);
    // The callback edits the values and then cancels, so every getter must still return what Load
    // gave.
    const INT_PTR result = CDS_Properties::EditSettings([](CDS_PropertiesSheetValues& values) -> INT_PTR {
        values.gridColor = RGB(1, 2, 3);
        values.zoomPercent = 50;
        values.showGrid = FALSE;
        return IDCANCEL;
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(CDS_Properties::GetGridColor(), RGB(225, 235, 255));
    EXPECT_DOUBLE_EQ(CDS_Properties::GetZoomFactor(), 1.2);
    EXPECT_EQ(CDS_Properties::GetShowGrid(), TRUE);
}

TEST_F(PropertiesTest, AcceptingTheOptionsSheetTakesItsValuesOver)
{
    CDS_Properties::Load(m_profile);
    CDS_PropertiesSheetValues shown;
    // The callback first copies what the sheet was shown, which must be the loaded values with the
    // zoom given as the percent 120. It then replaces every field and accepts.
    const INT_PTR result = CDS_Properties::EditSettings([&shown](CDS_PropertiesSheetValues& values) -> INT_PTR {
        shown = values;
        values = CDS_PropertiesSheetValues{RGB(1, 2, 3), 20, 30, FALSE, FALSE, FALSE, 3, 75,
                                           FALSE, FALSE, TRUE, RGB(4, 5, 6), FALSE, FALSE};
        return IDOK;
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(shown.gridColor, RGB(225, 235, 255));
    EXPECT_EQ(shown.trackerStyle, 1);
    EXPECT_EQ(shown.zoomPercent, 120);
    EXPECT_EQ(shown.saveWorkspaceOnExit, TRUE);

    EXPECT_EQ(CDS_Properties::GetGridColor(), RGB(1, 2, 3));
    EXPECT_EQ(CDS_Properties::GetHorizontalSpacing(), 20);
    EXPECT_EQ(CDS_Properties::GetVerticalSpacing(), 30);
    EXPECT_EQ(CDS_Properties::GetShowGrid(), FALSE);
    EXPECT_EQ(CDS_Properties::GetSnapToGrid(), FALSE);
    EXPECT_EQ(CDS_Properties::GetDocumentBorder(), FALSE);
    // The stored tracker style 3 in the new values maps to TrackerHatchedBorder, matching the
    // 3-to-4 pair in the tracker table above.
    EXPECT_EQ(CDS_Properties::GetTrackerStyle(), CDS_Properties::TrackerHatchedBorder);
    EXPECT_DOUBLE_EQ(CDS_Properties::GetZoomFactor(), 0.75);
    EXPECT_EQ(CDS_Properties::GetWorkbookMode(), FALSE);
    EXPECT_EQ(CDS_Properties::GetDocumentBackground(), RGB(4, 5, 6));
    EXPECT_EQ(CDS_Properties::GetSaveWorkspaceOnExit(), FALSE);
    EXPECT_EQ(CDS_Properties::GetLoadWorkspaceOnEnter(), FALSE);

    // The values accepted from the sheet also reach the profile: ShowSplashScreen is stored as 0,
    // SaveGraphData as 1 and the zoom as the percent 75.
    ASSERT_TRUE(CDS_Properties::Save(m_profile));
    const std::map<std::string, int> values = stored();
    EXPECT_EQ(values.size(), 36u);
    EXPECT_EQ(values.at("ShowSplashScreen"), 0);
    EXPECT_EQ(values.at("SaveGraphData"), 1);
    EXPECT_EQ(values.at("ZoomFactor"), 75);
}

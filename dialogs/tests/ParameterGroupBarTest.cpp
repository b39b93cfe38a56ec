// The parameter group bar, its grid and its three dialogs over a project of components whose power
// parameters form a group, with the real system manager (its user interface a logging fake).
#include "dialogs/CUID_ParameterGroup.h"

#include "dialogs/CUIC_ParameterGrid.h"
#include "dialogs/CUID_ParAssignMultiple.h"
#include "dialogs/CUID_ParFilter.h"
#include "dialogs/CUID_ParSpread.h"
#include "framework/CDS_Component.h"
#include "framework/ILayoutObject.h"
#include "framework/PARAMETER.h"
#include "model/tests/SystemManagerFixtures.h"
#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/base/UiServices.h"
#include "platform/base/tests/Deadline.h"
#include "platform/gdi/CommonDialogs.h"
#include "platform/qt/ComboBox.h"
#include "platform/qt/FrameWnd.h"
#include "platform/qt/ListBox.h"
#include "platform/qt/Menu.h"
#include "platform/qt/Static.h"
#include "platform/base/testing/ChildProcess.h"
#include "platform/base/testing/TemporaryDirectory.h"
// After the model's headers: Qt's keyword macros would rename a member of the application services.
#include "dialogs/tests/ModalDialogs.h"
#include "platform/qt/testing/UserInput.h"
#include "platform/qt/testing/Wait.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using vell::test::Project;
using Grid = CUIC_ParameterGrid;

// Every PowerSource joins this group unless Place is given another name, and the tests compare the
// selected group against it.
constexpr const char* kGroup = "Laser power";
// The unit choices are separated by line breaks; the first, mW, is the one a fresh group shows,
// and the trailing break adds no entry, as UnitsListedTwiceShowOnceAndATrailingBreakAddsNothing
// checks.
constexpr const char* kUnits = "mW\ndBm\n";

// A source with one grouped power parameter (range 0 to 100 in its first unit) that converts its
// value between mW and dBm when a record changes the unit, and an ungrouped "Gain".
class PowerSource : public CDS_Component {
public:
    // Only the power parameter is kept in m_pPower and put into a group; Gain has no group, so the
    // bar never lists it. The 0 to 100 range is in whatever unit is passed, so a dBm source also
    // starts with bounds 0 and 100.
    PowerSource(const char* name, const char* type, const char* unit, double power, const char* group = kGroup)
        : m_power(power)
    {
        SetName(name);
        SetLibraryName(type);
        m_pPower = AddFloatParameter(&m_power, "Power", unit, 0.0, 100.0, "Main");
        m_pPower->SetGroupName(group);
        m_pPower->SetUnitChoices(kUnits);
        AddFloatParameter(&m_gain, "Gain", "dB", -10.0, 10.0, "Main");
    }

    // The record arrives by value, so its value and bounds can be rewritten before the base class
    // stores them. Conversion runs only for "Power" when the record's unit differs from the
    // current one. Going to dBm uses 10·log10(v); any other target unit uses 10^(v/10). For
    // example, Laser B's 20 dBm becomes 10^2 = 100 mW, and Laser C's 30 mW becomes about 14.77
    // dBm.
    BOOL ApplyParameterRecord(PARAMETER record, CString* message, LONG* status) override
    {
        const CString from = m_pPower->GetUnit();
        if (record.m_strName == "Power" && from != record.m_strUnit) {
            const auto convert = [&](double v) {
                return record.m_strUnit == "dBm" ? 10.0 * std::log10(v) : std::pow(10.0, v / 10.0);
            };
            record.m_dValue = convert(record.m_dValue);
            record.m_dMin = convert(record.m_dMin);
            record.m_dMax = convert(record.m_dMax);
        }
        return CDS_Component::ApplyParameterRecord(record, message, status);
    }

    IParameter* Power() { return m_pPower; }
    // Tests hand this ID to the bar's AddParameter and RemoveParameter, which identify a parameter
    // by number rather than by pointer.
    DWORD PowerID() { return dynamic_cast<IExtObject*>(m_pPower)->GetID(); }
    // Reads the storage the parameter was bound to, so it shows what the parameter record stored
    // rather than what the grid displays.
    double PowerValue() const { return m_power; }
    // Tests pass this ID to AddComponent and RemoveComponent.
    DWORD ID() { return static_cast<IExtObject*>(this)->GetID(); }

private:
    // The parameter writes here through the pointer given to AddFloatParameter, so this field must
    // outlive the parameter.
    double m_power;
    double m_gain = 0.0;
    IParameter* m_pPower = nullptr;
};

// Each test builds a frame with the bar docked at the bottom, places components into design
// version 1 of m_project, and then calls Show to bind and refresh the bar. Message boxes are
// captured in m_boxes rather than shown.
class ParameterGroupBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The flag is global and outlives a test, so each test starts with it set; tests that
        // check it clear it themselves first.
        g_bParameterGroupsDirty = TRUE;
        // The frame is not deleted in TearDown; only its window is destroyed.
        m_frame = new CFrameWnd; // goes with its window
        ASSERT_TRUE(m_frame->Create(nullptr, "Vellichord", WS_OVERLAPPEDWINDOW, CRect(0, 0, 760, 420)));
        m_frame->EnableDocking(CBRS_ALIGN_ANY);
        ASSERT_TRUE(m_bar.Create(m_frame, CUID_ParameterGroup::IDD, 0x4114, 0xF31, 0xF007));
        m_bar.EnableDocking(CBRS_ALIGN_ANY);
        m_bar.SetWindowText("Parameter Groups");
        // The later layout test first measures the controls in this bottom-docked position, then
        // redocks the bar at the left side.
        m_frame->DockControlBarEx(&m_bar, AFX_IDW_DOCKBAR_BOTTOM, 0, 0, 1.0f, 260);
        // The bar is initialised before the frame is shown and laid out, and before any design
        // version is set.
        m_bar.InitialUpdate();
        m_frame->ShowWindow(SW_SHOW);
        m_frame->RecalcLayout();
        // Lets the pending layout run, so control positions are final before a test measures them.
        QApplication::processEvents();
        // Every message box is answered with IDOK and its text recorded. Tests then check for
        // either no warning or exactly one.
        m_previousBoxes = vell::SetMessageBoxService([this](const vell::MessageBoxRequest& request) {
            m_boxes.push_back(request.text);
            return IDOK;
        });
    }
    // The previous service is restored first, so boxes raised while the window is destroyed go to
    // it rather than to this fixture's closure.
    void TearDown() override
    {
        vell::SetMessageBoxService(m_previousBoxes);
        m_frame->DestroyWindow();
    }

    // The new source is reference-counted once, adopted by design version 1 and appended to its
    // list. That order is the layout order the sort test expects. Its 64 by 64 rectangle starts at
    // the given top, which drives the vertical-position sort. The bar sees the source only after
    // Show, Refresh, AddComponent or AddParameter.
    PowerSource& Place(const char* name, const char* type, const char* unit, double power, int top = 40,
                       const char* group = kGroup)
    {
        auto* source = new PowerSource(name, type, unit, power, group);
        IExtObject* object = source;
        object->AddRef();
        CDS_DesignVersion& designVersion = m_project.Version(1);
        designVersion.Adopt(object);
        designVersion.AddTail(object);
        dynamic_cast<ILayoutObject*>(object)->SetRect(CRect(20, top, 84, top + 64), FALSE);
        return *source;
    }

    // The three lasers of the tests: powers in mW, dBm and mW.
    void PlaceLasers()
    {
        // The tops 200, 40 and 120 make the vertical order B, C, A, unlike the layout and name
        // order A, B, C. Laser B alone is in dBm, so any refresh in mW converts it.
        m_a = &Place("Laser A", "Laser", "mW", 10.0, 200);
        m_b = &Place("Laser B", "Laser Array", "dBm", 20.0, 40);
        m_c = &Place("Laser C", "Laser", "mW", 30.0, 120);
    }

    // Must come after the sources are placed. Sources placed later reach the grid only through
    // Refresh, AddComponent or AddParameter.
    void Show()
    {
        m_bar.SetDesignVersion(&m_project.Version(1));
        m_bar.Refresh();
    }

    Grid& GridOf() { return *m_bar.GetGrid(); }

    // Returns the entries in the combo's own order, so comparisons also check the order.
    static std::vector<CString> Entries(CComboBox& combo)
    {
        std::vector<CString> entries;
        for (int i = 0; i < combo.GetCount(); ++i) {
            CString text;
            combo.GetLBText(i, text);
            entries.push_back(text);
        }
        return entries;
    }
    // Returns an empty string when nothing is selected (CB_ERR), rather than reading index -1.
    static CString Selected(CComboBox& combo)
    {
        CString text;
        if (combo.GetCurSel() != CB_ERR)
            combo.GetLBText(combo.GetCurSel(), text);
        return text;
    }
    // Grid rows are read from 1 up to GetRowCount inclusive, so an empty grid yields an empty
    // vector.
    std::vector<CString> Column(ROWCOL column)
    {
        std::vector<CString> cells;
        for (ROWCOL row = 1; row <= GridOf().GetRowCount(); ++row)
            cells.push_back(GridOf().GetValueRowCol(row, column));
        return cells;
    }
    // The current cell is placed in the value column of the first row before the rows are
    // selected. ProposeSpread then starts from that row's value, as
    // SpreadProposesAnIncrementFromTheFirstValue checks for row 2.
    void SelectRows(ROWCOL from, ROWCOL to)
    {
        GridOf().ClearSelection();
        GridOf().SetCurrentCell(from, Grid::ColValue);
        GridOf().SelectRange(CGXRange().SetRows(from, to));
    }
    // Exact match against the fake user interface's log, e.g. "doc modified" or "sweep add "
    // followed by the hex ID.
    bool Logged(const std::string& call) const
    {
        const auto& calls = m_project.log.calls;
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    // Declared before m_bar, so the project and its log are constructed first and destroyed last.
    Project m_project;
    CFrameWnd* m_frame = nullptr;
    CUID_ParameterGroup m_bar;
    // Set only by PlaceLasers; they stay null in tests that place their own components.
    PowerSource* m_a = nullptr;
    PowerSource* m_b = nullptr;
    PowerSource* m_c = nullptr;
    // Filled by the message box service installed in SetUp.
    std::vector<CString> m_boxes;
    vell::MessageBoxService m_previousBoxes;
};

// A component with no grouped parameter gives the bar nothing to list. Clearing the design version
// afterwards must also empty the parameter list.
TEST_F(ParameterGroupBarTest, WithoutGroupedParametersBothCombosAreEmptyAndDisabled)
{
    m_project.Place(1, "Plain");
    Show();
    EXPECT_EQ(m_bar.GetGroupCombo()->GetCount(), 0);
    EXPECT_EQ(m_bar.GetUnitsCombo()->GetCount(), 0);
    EXPECT_FALSE(m_bar.GetGroupCombo()->IsWindowEnabled());
    EXPECT_FALSE(m_bar.GetUnitsCombo()->IsWindowEnabled());
    EXPECT_EQ(GridOf().GetRowCount(), 0u);

    m_bar.SetDesignVersion(nullptr);
    m_bar.Refresh();
    EXPECT_TRUE(m_bar.GetParameterList()->IsEmpty());
}

TEST_F(ParameterGroupBarTest, TheGroupShowsItsParametersWithTheUnitsOfItsFirstSource)
{
    PlaceLasers();
    // A second group makes the group combo hold two entries, while the grid shows only the
    // selected first group.
    Place("Pump", "Pump", "mW", 5.0, 300, "Pump power");
    Show();
    EXPECT_EQ(Entries(*m_bar.GetGroupCombo()), (std::vector<CString>{"Laser power", "Pump power"}));
    EXPECT_EQ(Selected(*m_bar.GetGroupCombo()), kGroup);
    EXPECT_EQ(Entries(*m_bar.GetUnitsCombo()), (std::vector<CString>{"mW", "dBm"}));
    EXPECT_EQ(Selected(*m_bar.GetUnitsCombo()), "mW");
    EXPECT_TRUE(m_bar.GetGroupCombo()->IsWindowEnabled());

    // Every rebuild converts the group to the chosen unit: Laser B's 20 dBm is 100 mW.
    EXPECT_EQ(Column(Grid::ColComponent), (std::vector<CString>{"Laser A", "Laser B", "Laser C"}));
    EXPECT_EQ(Column(Grid::ColParameter), (std::vector<CString>(3, "Power (mW)")));
    // Row 2's source was converted to the group's unit by the rebuild: 10^(20/10) = 100 mW.
    EXPECT_NEAR(m_b->PowerValue(), 100.0, 1e-9);
    EXPECT_EQ(Column(Grid::ColMode), (std::vector<CString>(3, "Normal")));
    // Rows follow the layout order, so row 2 is Laser B's power parameter.
    EXPECT_EQ(GridOf().GetParameterAt(2), dynamic_cast<IExtObject*>(m_b->Power()));
    EXPECT_TRUE(Logged("doc modified"));

    // A parameter listed once more changes nothing.
    const INT_PTR count = m_bar.GetParameterList()->GetCount();
    // Adding an already listed ID leaves both the bar's list and the grid's filter list at their
    // old count.
    m_bar.AddParameter(m_a->PowerID(), TRUE);
    EXPECT_EQ(m_bar.GetParameterList()->GetCount(), count);
    EXPECT_EQ(GridOf().GetFilterList().GetCount(), count);
}

TEST_F(ParameterGroupBarTest, UnitsListedTwiceShowOnceAndATrailingBreakAddsNothing)
{
    PlaceLasers();
    // "DBM" is dropped as a repeat of "dBm", so repeats are found regardless of case; the second
    // "mW" is also dropped, while "W" is kept.
    m_a->Power()->SetUnitChoices("mW\ndBm\nmW\nDBM\nW");
    Show();
    EXPECT_EQ(Entries(*m_bar.GetUnitsCombo()), (std::vector<CString>{"mW", "dBm", "W"}));
    m_a->Power()->SetUnitChoices("mW\n\ndBm\n");
    // UpdateValues posts its work, so the test waits for posted calls before reading the combo.
    m_bar.UpdateValues();
    ASSERT_TRUE(vell::test::WaitForPostedCalls());
    EXPECT_EQ(Entries(*m_bar.GetUnitsCombo()), (std::vector<CString>{"mW", "dBm"}));
}

// With every source scripted, the unit list comes from Laser C, the last in layout order, not from
// Laser A.
TEST_F(ParameterGroupBarTest, AGroupOfScriptedSourcesTakesItsUnitsFromTheLastOfThem)
{
    PlaceLasers();
    m_a->Power()->SetMode(PARAMETER_MODE_SCRIPT);
    m_b->Power()->SetMode(PARAMETER_MODE_SCRIPT);
    m_c->Power()->SetMode(PARAMETER_MODE_SCRIPT);
    m_c->Power()->SetUnitChoices("W\nmW\n");
    Show();
    EXPECT_EQ(Entries(*m_bar.GetUnitsCombo()), (std::vector<CString>{"W", "mW"}));
    // Scripted parameters keep their unit whatever the combo shows.
    EXPECT_EQ(m_b->Power()->GetUnit(), "dBm");
}

TEST_F(ParameterGroupBarTest, RemovingTheShownGroupsLastParameterSelectsTheFirstGroupAnew)
{
    // The pump is placed first, yet the group combo still lists "Laser power" before "Pump power".
    PowerSource& pump = Place("Pump", "Pump", "mW", 5.0, 300, "Pump power");
    PlaceLasers();
    Show();
    m_bar.GetGroupCombo()->SetCurSel(m_bar.GetGroupCombo()->FindStringExact(-1, "Pump power"));
    // The combo selection alone changes nothing; OnGroupChanged rebuilds the grid for the chosen
    // group.
    m_bar.OnGroupChanged();
    EXPECT_EQ(Column(Grid::ColComponent), (std::vector<CString>{"Pump"}));

    g_bParameterGroupsDirty = FALSE;
    // Removing the only parameter of the shown group marks the groups dirty. The next UpdateValues
    // then drops that group and falls back to the first one.
    m_bar.RemoveParameter(pump.PowerID());
    EXPECT_TRUE(g_bParameterGroupsDirty);
    m_bar.UpdateValues();
    ASSERT_TRUE(vell::test::WaitForPostedCalls());
    EXPECT_EQ(Entries(*m_bar.GetGroupCombo()), (std::vector<CString>{"Laser power"}));
    EXPECT_EQ(Selected(*m_bar.GetGroupCombo()), kGroup);
    EXPECT_EQ(GridOf().GetRowCount(), 3u);

    // A parameter of another group leaves the choice alone.
    g_bParameterGroupsDirty = FALSE;
    // Adding and removing a parameter from a group that is not shown must leave the flag clear.
    m_bar.AddParameter(pump.PowerID(), FALSE);
    m_bar.RemoveParameter(pump.PowerID());
    EXPECT_FALSE(g_bParameterGroupsDirty);
}

TEST_F(ParameterGroupBarTest, ComponentsAddAndRemoveTheirGroupedParameters)
{
    PlaceLasers();
    Show();
    PowerSource& added = Place("Laser D", "Laser", "mW", 1.0, 300);
    // AddComponent alone does not change the rows; the change appears after UpdateValues and its
    // posted calls.
    m_bar.AddComponent(added.ID());
    m_bar.UpdateValues();
    ASSERT_TRUE(vell::test::WaitForPostedCalls());
    EXPECT_EQ(GridOf().GetRowCount(), 4u);
    m_bar.RemoveComponent(added.ID());
    m_bar.UpdateValues();
    ASSERT_TRUE(vell::test::WaitForPostedCalls());
    EXPECT_EQ(GridOf().GetRowCount(), 3u);
}

TEST_F(ParameterGroupBarTest, ControlsStandLowerWhenTheBarIsDockedAtASide)
{
    // Measures a control's top-left corner relative to the bar's inside rectangle, in the bar's
    // client coordinates, so the result does not depend on where the frame lies on screen.
    const auto placeOf = [this](CWnd* control) {
        CRect rect;
        control->GetWindowRect(&rect);
        m_bar.ScreenToClient(&rect);
        CRect inside;
        m_bar.GetInsideRect(inside);
        return CPoint(rect.left - inside.left, rect.top - inside.top);
    };
    EXPECT_EQ(placeOf(m_bar.GetGroupLabel()), CPoint(0, 4));
    EXPECT_EQ(placeOf(m_bar.GetGroupCombo()), CPoint(0, 20));
    CRect inside;
    m_bar.GetInsideRect(inside);
    // The units combo is aligned to the right edge of the inside rectangle, leaving 120 pixels for
    // it.
    EXPECT_EQ(placeOf(m_bar.GetUnitsCombo()), CPoint(inside.Width() - 120, 20));

    // Docked at a side, the bar moves both labels and the combos 10 pixels lower: from 4 to 14,
    // and from 20 to 30.
    m_frame->DockControlBarEx(&m_bar, AFX_IDW_DOCKBAR_LEFT, 0, 0, 1.0f, 300);
    m_frame->RecalcLayout();
    QApplication::processEvents();
    EXPECT_EQ(placeOf(m_bar.GetGroupLabel()), CPoint(0, 14));
    EXPECT_EQ(placeOf(m_bar.GetUnitsLabel()).y, 14);
    EXPECT_EQ(placeOf(m_bar.GetGroupCombo()), CPoint(0, 30));
}

TEST_F(ParameterGroupBarTest, ChoosingAUnitConvertsTheGroupAndTellsTheSystemManager)
{
    PlaceLasers();
    Show();
    m_project.log.Clear();
    CComboBox& units = *m_bar.GetUnitsCombo();
    units.SetCurSel(units.FindStringExact(-1, "dBm"));
    // Switching to dBm converts every row: A goes from 10 mW to 10·log10(10) = 10 dBm; B keeps its
    // 20 dBm; C becomes 10·log10(30) ≈ 14.77 dBm.
    m_bar.OnUnitsChanged();
    EXPECT_NEAR(m_a->PowerValue(), 10.0, 1e-9);
    EXPECT_NEAR(m_b->PowerValue(), 20.0, 1e-9);
    EXPECT_NEAR(m_c->PowerValue(), 10.0 * std::log10(30.0), 1e-9);
    EXPECT_EQ(Column(Grid::ColParameter), (std::vector<CString>(3, "Power (dBm)")));
    EXPECT_TRUE(Logged("doc modified"));

    // Without a unit chosen, or with a unit that is none of the group's, nothing is converted.
    m_project.log.Clear();
    // No selection (index -1), and then a unit outside the group's list, must both leave A at 10
    // dBm and log no modification.
    units.SetCurSel(-1);
    m_bar.OnUnitsChanged();
    GridOf().SetUnits("W");
    GridOf().Rebuild();
    EXPECT_EQ(m_a->Power()->GetUnit(), "dBm");
    EXPECT_NEAR(m_a->PowerValue(), 10.0, 1e-9);
    EXPECT_FALSE(Logged("doc modified"));
}

TEST_F(ParameterGroupBarTest, SpreadGivesEachSelectedRowTheNextValue)
{
    PlaceLasers();
    Show();
    SelectRows(1, 3);
    // Starting at 5 with a step of 2.5, the three selected rows in order get 5, 7.5 and 10. None
    // exceeds the 0 to 100 range, so no warning appears.
    GridOf().SpreadValues("5", "2.5");
    EXPECT_EQ(m_a->PowerValue(), 5.0);
    EXPECT_EQ(m_b->PowerValue(), 7.5);
    EXPECT_EQ(m_c->PowerValue(), 10.0);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(Logged("doc modified"));
}

TEST_F(ParameterGroupBarTest, SpreadProposesAnIncrementFromTheFirstValue)
{
    const struct {
        double first;
        const char* increment;
    } cases[] = {{1550, "10.00"}, {0.5, "0.01"}, {0.05, "0.00"}, {0, "0.00"}, {-1550, "10.00"},
                 {std::numeric_limits<double>::infinity(), "0.00"}, {std::numeric_limits<double>::quiet_NaN(), "0.00"}};
    // The proposal depends only on the first value: 1550 and -1550 both give "10.00", 0.5 gives
    // "0.01", while 0.05, 0, infinity and NaN give "0.00".
    for (const auto& c : cases)
        EXPECT_EQ(Grid::SpreadIncrementFor(c.first), c.increment) << c.first;

    CString start;
    CString increment;
    // With no rows, the proposal falls back to a start of "100.0" and an increment of "1.000000".
    GridOf().ProposeSpread(start, increment);
    EXPECT_EQ(start, "100.0");
    EXPECT_EQ(increment, "1.000000");

    PlaceLasers();
    Show();
    SelectRows(2, 3);
    // The start is the current row's text, which is row 2, Laser B, at 100 after the conversion.
    // Its increment is "1.00".
    GridOf().ProposeSpread(start, increment);
    EXPECT_EQ(start, GridOf().GetValueRowCol(2, Grid::ColValue));
    EXPECT_EQ(increment, "1.00");

    // The dialog opens with the proposal; Cancel changes nothing.
    const INT_PTR result = vell::test::WhileShown([this] { GridOf().OnSpread(); return INT_PTR{0}; },
                                                  [](CDialog& dialog) {
                                                      EXPECT_EQ(vell::test::Text(dialog, CUID_ParSpread::IDC_INCREMENT),
                                                                "1.00");
                                                      vell::test::Click(dialog, IDCANCEL);
                                                  });
    EXPECT_EQ(result, 0);
    EXPECT_NEAR(m_b->PowerValue(), 100.0, 1e-9);
}

TEST_F(ParameterGroupBarTest, BulkValuesOutsideTheRangeGoToTheBoundWithOneWarning)
{
    PlaceLasers();
    Show();
    SelectRows(1, 3);
    // The dialog opens with "100.00". The 150 typed into it exceeds every row's maximum of 100, so
    // each selected row is set to 100 and exactly one warning is raised for all of them.
    vell::test::WhileShown([this] { GridOf().OnAssignMultiple(); return INT_PTR{0}; }, [](CDialog& dialog) {
        EXPECT_EQ(vell::test::Text(dialog, CUID_ParAssignMultiple::IDC_VALUE), "100.00");
        dialog.SetDlgItemText(CUID_ParAssignMultiple::IDC_VALUE, "150");
        vell::test::Click(dialog, IDOK);
    });
    EXPECT_EQ(m_a->PowerValue(), 100.0);
    EXPECT_EQ(m_c->PowerValue(), 100.0);
    EXPECT_EQ(m_boxes, (std::vector<CString>{Grid::kClampedWarning}));
}

TEST_F(ParameterGroupBarTest, ATypedValueIsStoredAsTypedAndReachesTheSystemManager)
{
    PlaceLasers();
    Show();
    m_project.log.Clear();
    // Unlike the bulk assignment, a value typed into a cell is stored as typed, 150 above the
    // maximum of 100, with no warning.
    GridOf().SetValueRange(CGXRange(1, Grid::ColValue), "150");
    GridOf().OnEndEditing(1, Grid::ColValue);
    EXPECT_EQ(m_a->PowerValue(), 150.0);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(Logged("doc modified"));

    // Sweep mode through the Mode cell: the parameter goes onto the sweep page.
    m_project.log.Clear();
    // Choosing Sweep in the Mode cell must also add the parameter to the sweep, logged as "sweep
    // add" with its hex ID.
    GridOf().SetValueRange(CGXRange(1, Grid::ColMode), "Sweep");
    GridOf().OnEndEditing(1, Grid::ColMode);
    EXPECT_EQ(m_a->Power()->GetMode(), PARAMETER_MODE_SWEEP);
    EXPECT_TRUE(Logged("sweep add " + vell::test::Hex(m_a->PowerID())));
}

TEST_F(ParameterGroupBarTest, APasteStoresEveryRowAsTypedAndAnnouncesIt)
{
    PlaceLasers();
    Show();
    m_project.log.Clear();
    // What a paste leaves in the cells: values past the range stay as they are.
    GridOf().SetValueRange(CGXRange(1, Grid::ColValue), "150");
    GridOf().SetValueRange(CGXRange(3, Grid::ColValue), "7");
    GridOf().SetValueRange(CGXRange(3, Grid::ColMode), "Sweep");
    // StoreAllRows writes every row at once, keeping out-of-range values and applying the changed
    // mode just as single edits do.
    GridOf().StoreAllRows();
    EXPECT_EQ(m_a->PowerValue(), 150.0);
    EXPECT_EQ(m_c->PowerValue(), 7.0);
    EXPECT_EQ(m_c->Power()->GetMode(), PARAMETER_MODE_SWEEP);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(Logged("sweep add " + vell::test::Hex(m_c->PowerID())));
    EXPECT_TRUE(Logged("doc modified"));
}

TEST_F(ParameterGroupBarTest, AScriptedCellTakesTheTypedTextAsItsScript)
{
    PlaceLasers();
    m_b->Power()->SetMode(PARAMETER_MODE_SCRIPT);
    // A scripted cell shows its script text instead of a number.
    m_b->Power()->SetScript("1+1");
    Show();
    EXPECT_EQ(GridOf().GetValueRowCol(2, Grid::ColValue), "1+1");
    GridOf().SetValueRange(CGXRange(2, Grid::ColValue), "Laser_A * 2");
    // The typed text becomes the new script, and the parameter keeps its dBm unit although the
    // group is shown in mW.
    GridOf().OnEndEditing(2, Grid::ColValue);
    EXPECT_EQ(m_b->Power()->GetScript(), "Laser_A * 2");
    EXPECT_EQ(m_b->Power()->GetUnit(), "dBm");
}

TEST_F(ParameterGroupBarTest, DeleteInTheModeColumnDoesNothing)
{
    PlaceLasers();
    Show();
    GridOf().SetCurrentCell(1, Grid::ColMode);
    // ProcessKeys returns true, so Delete counts as handled, yet the mode text and the parameter's
    // mode both stay Normal.
    EXPECT_TRUE(GridOf().ProcessKeys(&GridOf(), WM_KEYDOWN, VK_DELETE));
    EXPECT_EQ(GridOf().GetValueRowCol(1, Grid::ColMode), "Normal");
    EXPECT_EQ(m_a->Power()->GetMode(), PARAMETER_MODE_NORMAL);
}

TEST_F(ParameterGroupBarTest, ATypedValueAndAChosenModeReachTheParameterAndDeleteLeavesTheMode)
{
    PlaceLasers();
    Show();
    m_project.log.Clear();
    // Unlike the earlier tests, this one drives the real table widget with clicks and key presses
    // instead of calling the grid's methods.
    QWidget* table = vell::test::GridTable(GridOf());
    vell::test::ClickCell(GridOf(), 1, Grid::ColValue);
    vell::test::TypeText("55", table);
    vell::test::PressKey(table, Qt::Key_Return);
    EXPECT_EQ(m_a->PowerValue(), 55.0);
    EXPECT_TRUE(Logged("doc modified"));

    vell::test::ClickCell(GridOf(), 1, Grid::ColMode);
    vell::test::PressKey(table, Qt::Key_Delete);
    EXPECT_EQ(GridOf().GetValueRowCol(1, Grid::ColMode), "Normal");

    // Down moves one entry past "Normal" in the mode list, which is Sweep.
    vell::test::ChooseFromList(GridOf(), 1, Grid::ColMode, Qt::Key_Down);
    EXPECT_EQ(m_a->Power()->GetMode(), PARAMETER_MODE_SWEEP);
    EXPECT_TRUE(Logged("sweep add " + vell::test::Hex(m_a->PowerID())));
}

TEST_F(ParameterGroupBarTest, TheRightClickMenuAssignsATypedValueToTheSelectedRows)
{
    PlaceLasers();
    Show();
    vell::test::ClickCell(GridOf(), 1, Grid::ColValue);
    // The shift-click extends the selection from row 1 to row 2, leaving row 3 out.
    vell::test::ClickCell(GridOf(), 2, Grid::ColValue, Qt::LeftButton, Qt::ShiftModifier);
    // WhenShown waits for a popup of the given kind and acts on it, so the menu is answered and
    // the dialog then filled in while the right-click is still being handled.
    vell::test::WhenShown menu(vell::test::WhenShown::IsMenu,
                               [](QWidget& shown) { vell::test::ClickMenuItem(shown, "&Assign multiple..."); });
    vell::test::WhenShown dialog(vell::test::WhenShown::IsDialog, [](QWidget&) {
        CDialog* shown = vell::test::ShownDialog();
        ASSERT_NE(shown, nullptr);
        vell::test::TypeIntoEdit(*shown, CUID_ParAssignMultiple::IDC_VALUE, "42");
        vell::test::ClickControl(*shown, IDOK);
    });
    vell::test::ClickCell(GridOf(), 2, Grid::ColValue, Qt::RightButton);
    EXPECT_TRUE(dialog.Happened());
    EXPECT_EQ(m_a->PowerValue(), 42.0);
    // Show already converted Laser B to mW, so the 42 is taken as mW with no further conversion.
    EXPECT_EQ(m_b->Power()->GetUnit(), "mW");
    EXPECT_NEAR(m_b->PowerValue(), 42.0, 1e-9);
    EXPECT_EQ(m_c->PowerValue(), 30.0) << "the row outside the selection";
}

TEST_F(ParameterGroupBarTest, AUnitChosenWithTheKeyboardConvertsTheGroup)
{
    PlaceLasers();
    Show();
    CComboBox& units = *m_bar.GetUnitsCombo();
    ASSERT_EQ(Selected(units), "mW");
    // The click drops the list and Escape closes it again; the arrow then steps to the next unit.
    vell::test::ClickControl(m_bar, units.GetDlgCtrlID());
    vell::test::PressKey(vell::test::ControlWidgetOf(m_bar, units.GetDlgCtrlID()), Qt::Key_Escape);
    vell::test::PressKey(vell::test::ControlWidgetOf(m_bar, units.GetDlgCtrlID()), Qt::Key_Down);
    EXPECT_EQ(Selected(units), "dBm");
    EXPECT_NEAR(m_c->PowerValue(), 10.0 * std::log10(30.0), 1e-9);
    EXPECT_EQ(Column(Grid::ColParameter), (std::vector<CString>(3, "Power (dBm)")));
}

TEST_F(ParameterGroupBarTest, LoadFromFilePairsValuesWithSelectedRows)
{
    vell::test::TemporaryDirectory directory;
    // Writes the file into the temporary directory and returns its path for the file dialog to
    // answer with.
    const auto write = [&](const char* name, const char* text) {
        std::ofstream(directory / name) << text;
        return (directory / name).string();
    };
    const std::string three = write("three.txt", "1\n2\n3\n");
    const std::string five = write("five.txt", "11\n12\n13\n14\n15\n");
    std::string chosen;
    // Every file dialog gets IDOK together with whatever path is in chosen at that moment, so each
    // load can pick a different file.
    const vell::FileDialogService previous = vell::SetFileDialogService([&](const vell::FileDialogRequest& request) {
        EXPECT_EQ(request.filter, "All Files (*.*)|*.*||");
        vell::FileDialogAnswer answer;
        answer.result = IDOK;
        answer.paths = {CString(chosen.c_str())};
        return answer;
    });

    PlaceLasers();
    Place("Laser D", "Laser", "mW", 40.0, 300);
    Place("Laser E", "Laser", "mW", 50.0, 320);
    Show();
    // Five rows are selected but the file holds three values: rows 1 to 3 take 1, 2 and 3, while
    // rows 4 and 5 keep 40 and 50.
    SelectRows(1, 5);
    chosen = three;
    GridOf().OnLoadFromFile();
    EXPECT_EQ(Column(Grid::ColValue).size(), 5u);
    EXPECT_EQ(m_a->PowerValue(), 1.0);
    EXPECT_EQ(m_c->PowerValue(), 3.0);
    EXPECT_EQ(GridOf().GetValueRowCol(4, Grid::ColValue).GetString(), std::string("40"));

    SelectRows(1, 3);
    // Five values for three rows: only 11, 12 and 13 are used, and row 4 stays at 40.
    chosen = five;
    GridOf().OnLoadFromFile();
    EXPECT_EQ(m_a->PowerValue(), 11.0);
    EXPECT_EQ(m_c->PowerValue(), 13.0);
    EXPECT_EQ(GridOf().GetValueRowCol(4, Grid::ColValue).GetString(), std::string("40"));

    // A file that cannot be read changes nothing.
    chosen = (directory / "missing.txt").string();
    // A path that does not exist leaves row 1 at the 11 from the previous load.
    GridOf().OnLoadFromFile();
    EXPECT_EQ(m_a->PowerValue(), 11.0);
    vell::SetFileDialogService(previous);
}

TEST_F(ParameterGroupBarTest, LoadFromFileOfAnEndlessDeviceSaysWhyAndChangesNothing)
{
    vell::test::TemporaryDirectory directory;
    const std::filesystem::path zero = directory / "values.txt";
    // The link makes the chosen file a device that never ends, which the grid must reject as not a
    // regular file.
    std::filesystem::create_symlink("/dev/zero", zero);
    PlaceLasers();
    Show();
    vell::test::ClickCell(GridOf(), 1, Grid::ColValue);
    // In a child: a grid that reads without end fails the test instead of holding it. The child runs
    // no event loop (it would share the parent's wake-ups), so the menu's command is sent straight.
    const vell::test::ChildOutcome outcome = vell::test::RunInChild(
        [&](int report) {
            vell::SetFileDialogService([&](const vell::FileDialogRequest&) {
                vell::FileDialogAnswer answer;
                answer.result = IDOK;
                answer.paths = {CString(zero.c_str())};
                return answer;
            });
            vell::ScriptedMessageBoxes boxes;
            GridOf().SendMessage(WM_COMMAND, ID_PARAMETER_LOAD_FROM_FILE);
            for (const CString& text : boxes.Texts())
                vell::test::WriteReport(report, text.str());
            return m_a->PowerValue() == 10.0 ? 0 : 1;
        },
        vell::test::Deadline(std::chrono::milliseconds(30000)));
    ASSERT_TRUE(outcome.finished) << "the grid did not come back";
    EXPECT_EQ(outcome.exitCode, 0) << "the value changed";
    // Exactly one message, naming the path twice, is expected as the child's whole output.
    EXPECT_EQ(outcome.output, "Error loading file '" + zero.string() + "' - '" + zero.string() + "' is not a regular file.");
}

TEST_F(ParameterGroupBarTest, SortsOrderTheRowsByLayoutValueNameAndPosition)
{
    // By value the order is A (10), C (30), B (100 mW). By vertical position it is B (40), C
    // (120), A (200). Name and layout order are both A, B, C.
    PlaceLasers(); // A 10 mW at y 200, B 20 dBm (100 mW) at y 40, C 30 mW at y 120
    Show();
    const struct {
        UINT command;
        std::vector<CString> order;
    } cases[] = {
        {ID_SORT_VALUE, {"Laser A", "Laser C", "Laser B"}},
        {ID_SORT_COMPONENT_NAME, {"Laser A", "Laser B", "Laser C"}},
        {ID_SORT_VERTICAL_POSITION, {"Laser B", "Laser C", "Laser A"}},
        {ID_SORT_LAYOUT_ORDER, {"Laser A", "Laser B", "Laser C"}},
    };
    for (const auto& c : cases) {
        GridOf().OnSort(c.command);
        EXPECT_EQ(Column(Grid::ColComponent), c.order) << c.command;
        // Sorting only reorders the rows; the selected group stays the same.
        EXPECT_EQ(Selected(*m_bar.GetGroupCombo()), kGroup);
    }
}

TEST_F(ParameterGroupBarTest, TheMenuEnablesTheDataCommandsOnlyWithACurrentCell)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(250));
    CMenu* popup = nullptr;
    // Finds the grid's popup by its title among the top-level items of the loaded menu.
    for (int i = 0; i < menu.GetMenuItemCount() && !popup; ++i) {
        CString title;
        menu.GetMenuString(static_cast<UINT>(i), title, MF_BYPOSITION);
        if (title == Grid::kMenuTitle)
            popup = menu.GetSubMenu(i);
    }
    ASSERT_NE(popup, nullptr);
    const UINT data[] = {ID_PARAMETER_SPREAD, ID_PARAMETER_LOAD_FROM_FILE, ID_PARAMETER_ASSIGN_MULTIPLE, ID_PARAMETER_COPY,
                         ID_PARAMETER_PASTE};
    const auto grayed = [&](UINT id, UINT flags = MF_BYCOMMAND) {
        return (popup->GetMenuState(id, flags) & MF_GRAYED) != 0;
    };
    int sortPosition = -1;
    // The sort commands sit in a submenu, and the last item holding a submenu is taken as its
    // position, so its state is read by position.
    for (int i = 0; i < popup->GetMenuItemCount(); ++i) {
        if (popup->GetSubMenu(i))
            sortPosition = i;
    }
    ASSERT_GE(sortPosition, 0);

    // With an empty grid, every data command is grayed and so is the sort submenu, while Filter
    // stays enabled.
    GridOf().SetMenuStates(*popup);
    for (UINT id : data)
        EXPECT_TRUE(grayed(id)) << id;
    EXPECT_FALSE(grayed(ID_PARAMETER_FILTER));
    EXPECT_TRUE(grayed(static_cast<UINT>(sortPosition), MF_BYPOSITION));

    Place("Laser A", "Laser", "mW", 10.0);
    Show();
    // With one row and a current cell, the data commands are enabled, but sorting a single row
    // stays grayed.
    GridOf().SetCurrentCell(1, Grid::ColValue);
    GridOf().SetMenuStates(*popup);
    for (UINT id : data)
        EXPECT_FALSE(grayed(id)) << id;
    EXPECT_TRUE(grayed(static_cast<UINT>(sortPosition), MF_BYPOSITION));

    // A second row, picked up by Refresh, is what enables the sort submenu.
    Place("Laser B", "Laser", "mW", 10.0);
    m_bar.Refresh();
    GridOf().SetMenuStates(*popup);
    EXPECT_FALSE(grayed(static_cast<UINT>(sortPosition), MF_BYPOSITION));
}

TEST_F(ParameterGroupBarTest, TheFilterListsEveryTypeOnceAndShowsTheTickedOnes)
{
    // Two "Laser" sources and one "Laser Array" give two entries in the filter list.
    PlaceLasers(); // types Laser, Laser Array, Laser
    Show();
    const auto run = [this](const std::function<void(CDialog&)>& act) {
        // Each run opens the filter dialog and lets act answer it.
        vell::test::WhileShown([this] { GridOf().OnFilter(); return INT_PTR{0}; }, act);
    };
    const auto types = [](CDialog& dialog) {
        auto* list = dynamic_cast<CListBox*>(dialog.GetDlgItem(CUID_ParFilter::IDC_TYPE_LIST));
        std::vector<std::pair<CString, bool>> shown;
        for (int i = 0; list && i < list->GetCount(); ++i) {
            CString text;
            list->GetText(i, text);
            // GetSel returns a positive number for a ticked entry.
            shown.emplace_back(text, list->GetSel(i) > 0);
        }
        return shown;
    };

    // Every type ticked at first; Cancel changes nothing.
    run([&](CDialog& dialog) {
        EXPECT_EQ(types(dialog),
                  (std::vector<std::pair<CString, bool>>{{"Laser", true}, {"Laser Array", true}}));
        vell::test::Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(GridOf().GetRowCount(), 3u);

    // Only "Laser Array": Laser B alone; opened again, only that type is ticked.
    run([&](CDialog& dialog) {
        // Unticks entry 0, "Laser", leaving only "Laser Array" ticked.
        dialog.SendDlgItemMessage(CUID_ParFilter::IDC_TYPE_LIST, LB_SETSEL, FALSE, 0);
        vell::test::Click(dialog, IDOK);
    });
    EXPECT_EQ(Column(Grid::ColComponent), (std::vector<CString>{"Laser B"}));
    run([&](CDialog& dialog) {
        EXPECT_EQ(types(dialog),
                  (std::vector<std::pair<CString, bool>>{{"Laser", false}, {"Laser Array", true}}));
        // Unticking the last ticked type empties the grid's filter list and removes every row.
        dialog.SendDlgItemMessage(CUID_ParFilter::IDC_TYPE_LIST, LB_SETSEL, FALSE, 1);
        vell::test::Click(dialog, IDOK);
    });
    EXPECT_TRUE(GridOf().GetFilterList().IsEmpty());
    EXPECT_EQ(GridOf().GetRowCount(), 0u);

    // A new parameter of a hidden type stays hidden; a refresh shows everything again.
    PowerSource& added = Place("Laser D", "Laser", "mW", 1.0, 300);
    // The added parameter's type is hidden by the filter, so the filter list stays empty; Refresh
    // drops the filter and shows all four rows.
    m_bar.AddParameter(added.PowerID(), FALSE);
    EXPECT_TRUE(GridOf().GetFilterList().IsEmpty());
    m_bar.Refresh();
    EXPECT_EQ(GridOf().GetRowCount(), 4u);
}

TEST_F(ParameterGroupBarTest, BarWithTheLaserGroupLooksRight)
{
    PlaceLasers();
    // Laser B in sweep mode puts a non-Normal mode into the picture.
    m_b->Power()->SetMode(PARAMETER_MODE_SWEEP);
    Show();
    m_frame->RecalcLayout();
    QApplication::processEvents();
    // The whole frame is grabbed after a final layout pass and compared with the stored screenshot
    // named "parameter_group_bar".
    const QImage picture = vell::test::GrabWidget(*m_frame->GetWidget());
    const auto result = vell::test::CheckScreenshot(picture, QString::fromUtf8(vell::test::paths::AppScreenshots()),
                                                    vell::test::ScreenshotOutputDir(), "parameter_group_bar", {40, 600});
    EXPECT_TRUE(result.matches) << result.message.toStdString();
}

} // namespace

/*
 * Tests the component grid and the design-version grid, each hosted in a tab window on a dialog
 * that records what it receives. RecordingDialog logs the grid messages it is sent or posted and
 * the calls made through IParameterGridDialog. TestComponent provides one parameter of each kind
 * the grid shows, records every PARAMETER record applied to it and answers with scripted text and
 * flags. The fixture builds the dialog, the tab window and the component, and AddGrid adds a
 * rebuilt grid as a tab. Edits arrive through the grid's own hooks or as simulated user input once
 * Shown has focused the grid, and posted messages appear only after DeliverPosted.
 */
#include "dialogs/CUIC_ComponentGrid.h"
#include "dialogs/CUIC_ComponentTabWnd.h"
#include "dialogs/CUIC_DesignVersionGrid.h"
#include "dialogs/ParameterGridDialog.h"

#include "framework/CDS_Component.h"
#include "framework/CDS_StringList.h"
#include "framework/IParameter.h"
#include "framework/PARAMETER.h"
#include "model/CDS_DesignVersion.h"
#include "model/tests/DesignVersionFixtures.h"
#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/gdi/CommonDialogs.h"
#include "platform/qt/SysColors.h"
#include "testsupport/ScopedAppServices.h"
#include "testsupport/TestPaths.h"
// Qt last: its keyword macros would clash with the model's names.
#include "platform/qt/testing/UserInput.h"
#include "platform/qt/testing/Screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTabBar>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

namespace {

// Every grid that AddGrid creates uses this style: a visible, bordered child window with both
// scroll bars and a tab stop.
constexpr DWORD kGridStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP;

// Stands in for the component and design-version dialogs: logs what the grids send, post and call.
class RecordingDialog : public CWnd, public IParameterGridDialog {
public:
    // Creating the window in the constructor gives the tab window its parent. m_kind is what
    // GetParameterDialogKind reports, and the design-version tests show that a grid sends nothing
    // to a dialog of the other kind.
    explicit RecordingDialog(Kind kind = Kind::Component) : m_kind(kind)
    {
        CreateEx(0, nullptr, "Parameters", WS_OVERLAPPEDWINDOW, CRect(0, 0, 520, 360), nullptr, 0);
    }
    ~RecordingDialog() override
    {
        // GetSafeHwnd guards the case where a test has already destroyed the window, as the
        // tab-window test does.
        if (GetSafeHwnd())
            DestroyWindow();
    }

    Kind GetParameterDialogKind() const override { return m_kind; }
    void ShowMessage(CString text, int kind) override
    {
        // Message-line calls are logged with a "message " prefix, and Posted removes them by that
        // prefix.
        log.push_back("message '" + std::string(text.GetString()) + "' " + std::to_string(kind));
    }
    void ShowScriptMenu(int x, int y) override { log.push_back("menu " + std::to_string(x) + "," + std::to_string(y)); }

    // The messages only, without the message-line calls.
    std::vector<std::string> Posted() const
    {
        std::vector<std::string> posted;
        for (const std::string& entry : log) {
            // rfind starting at position 0 is a starts-with test, so only entries that begin with
            // "message " are dropped.
            if (entry.rfind("message ", 0) != 0)
                posted.push_back(entry);
        }
        return posted;
    }

    std::vector<std::string> log;

protected:
    // Both parameters are logged as plain numbers. Tests compare the first with the grid's control
    // ID and expect 0 for the second.
    LRESULT OnEditing(WPARAM wParam, LPARAM lParam)
    {
        log.push_back("editing " + std::to_string(wParam) + " " + std::to_string(lParam));
        return 0;
    }
    LRESULT OnChanged(WPARAM wParam, LPARAM lParam)
    {
        // A rebuild request is marked by PARAMETER_GRID_REBUILD in lParam, and its wParam is
        // logged as the grid's control ID.
        if (lParam == PARAMETER_GRID_REBUILD) {
            log.push_back("rebuild " + std::to_string(wParam));
            return 0;
        }
        // For any other change, wParam points at the message text and lParam holds the flags. The
        // text is copied while the message is handled, which lets the queued-messages test see
        // each message's own text.
        const auto* text = reinterpret_cast<const CString*>(wParam);
        log.push_back("changed '" + std::string(text->GetString()) + "' " + std::to_string(lParam));
        return 0;
    }

    DECLARE_MESSAGE_MAP()

private:
    Kind m_kind;
};

// Routes only the two grid messages to the recorders. The two IParameterGridDialog overrides log
// everything else that the tests look for.
BEGIN_MESSAGE_MAP(RecordingDialog, CWnd)
    ON_MESSAGE(WM_PARAMETER_GRID_EDITING, OnEditing)
    ON_MESSAGE(WM_PARAMETER_GRID_CHANGED, OnChanged)
END_MESSAGE_MAP()

void DeliverPosted()
{
    // Runs the event loop three times so that messages posted by the grid, including ones queued
    // behind others, reach the dialog before the log is read.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// A component with one parameter of every kind the grid shows, that answers the grid's records as it
// is told and remembers them.
class TestComponent : public CDS_Component {
public:
    TestComponent()
    {
        CDS_Component::AddRef();
        SetName("Modulator");
        // SetSelectionPtr ties the list's selection to `format`, so the tests read `format` as the
        // chosen index: 1 (QPSK) at the start, 2 after "8PSK" is chosen.
        CDS_StringList formats;
        for (const char* text : {"BPSK", "QPSK", "8PSK"})
            formats.GetArray().Add(text);
        formats.SetSelectionPtr(&format);

        // The order of adding is the order of the rows. "Hidden" is invisible in "Settings", so
        // that grid shows seven rows. "Other" is the only parameter of its category and is
        // invisible too, so its grid has no rows.
        AddBooleanParameter(&enabled, "Enabled", "Settings");
        AddChoiceParameter(&formats, "Format", "Settings");
        gain = AddFloatParameter(&gainValue, "Gain", "dB", -10.0, 40.0, "Settings");
        // With this newline-ended list, Gain's units cell becomes a drop-down. Taps, which has no
        // unit choices, gets a static units cell.
        gain->SetUnitChoices("dB\ndBm\n");
        AddIntegerParameter(&taps, "Taps", "", 1, 64, "Settings");
        AddStringParameter(&label, "Label", "Settings");
        IParameter* notesParameter = AddStringParameter(&notes, "Notes", "Settings");
        notesParameter->SetMultiLine(1);
        IParameter* file = AddStringParameter(&dataFile, "Data file", "Settings");
        file->SetFileName(TRUE);
        file->SetFileFilter("Data (*.dat)|*.dat||");
        AddFloatParameter(&hiddenValue, "Hidden", "", 0.0, 1.0, "Settings")->SetVisible(0);
        AddFloatParameter(&otherValue, "Other", "", 0.0, 1.0, "Hidden things")->SetVisible(0);
    }

    // Every record is appended before the scripted message and status are written and the base
    // class applies the record. The message tests expect exactly this scripted text and these
    // flags in what the grid posts.
    BOOL ApplyParameterRecord(PARAMETER record, CString* message, LONG* status) override
    {
        applied.push_back(record);
        *message = answerText;
        *status = answerFlags;
        return CDS_Component::ApplyParameterRecord(record, message, status);
    }

    IParameter* Parameter(const char* name)
    {
        // dynamic_cast returns null when the object found is not an IParameter.
        return dynamic_cast<IParameter*>(GetParameters()->FindByName(name));
    }
    // The category values are read back from the parameters themselves because the grid takes the
    // category as a number.
    LONG SettingsCategory() { return GetParameters()->FindByName("Gain")->GetCategory(); }
    LONG HiddenCategory() { return GetParameters()->FindByName("Other")->GetCategory(); }

    BOOL enabled = 1;
    LONG format = 1;
    double gainValue = 12.5;
    int taps = 8;
    CString label = "main";
    CString notes = "one\ntwo\nthree";
    CString dataFile = "in.dat";
    double hiddenValue = 0.5;
    double otherValue = 0.5;
    // Holds Gain's parameter so tests can change its mode, control type and units directly.
    IParameter* gain = nullptr;

    // Each record handed to ApplyParameterRecord, in order. An empty vector means the grid applied
    // nothing.
    std::vector<PARAMETER> applied;
    CString answerText;
    LONG answerFlags = 0;
};

class ParameterGridTest : public ::testing::Test {
protected:
    ParameterGridTest()
    {
        // Runs in the body, after the dialog member has been built, because the tab window needs
        // the dialog as its parent. The destructor deletes it before the members are destroyed.
        tabs = new CUIC_ComponentTabWnd;
        tabs->Create(&dialog, WS_CHILD | WS_VISIBLE, 1000);
        tabs->MoveWindow(10, 10, 480, 300);
    }
    ~ParameterGridTest() override { delete tabs; }

    // A template so that tests can add CountedGrid or CUIC_DesignVersionGrid the same way. The
    // category doubles as the control ID, and Rebuild follows the three setters because it reads
    // them. The tab window then owns the grid.
    template <typename Grid = CUIC_ComponentGrid>
    Grid* AddGrid(IExtObjectMgr* parameters, IExtObject* owner, LONG category, const char* label)
    {
        auto* grid = new Grid;
        EXPECT_TRUE(grid->Create(kGridStyle, CRect(0, 0, 470, 270), tabs, static_cast<UINT>(category)));
        grid->Initialize();
        grid->SetParameterMgr(parameters);
        grid->SetOwner(owner);
        grid->SetCategory(category);
        grid->Rebuild();
        tabs->AddTab(grid, label);
        return grid;
    }
    CUIC_ComponentGrid* ComponentGrid()
    {
        return AddGrid(component.GetParameters(), static_cast<IExtObject*>(&component),
                       component.SettingsCategory(), "Settings");
    }
    // The grid on the shown dialog, with the focus, as the user meets it.
    template <typename Grid>
    Grid* Shown(Grid* grid, CWnd& host)
    {
        // Shows and activates the host, focuses the grid and processes events, so that simulated
        // input lands on the grid.
        host.ShowWindow(SW_SHOW);
        host.GetWidget()->activateWindow();
        grid->SetFocus();
        QApplication::processEvents();
        return grid;
    }
    static QWidget* Table(CGXGridCore& grid) { return vell::test::GridTable(grid); }

    // Unlike the sample test's version, a missing name adds a non-fatal failure and returns 0, so
    // the test goes on with row 0.
    static ROWCOL RowOf(CUIC_ComponentGrid& grid, const char* name)
    {
        for (ROWCOL row = 1; row <= grid.GetRowCount(); ++row) {
            if (grid.GetValueRowCol(row, CUIC_ComponentGrid::ColName) == name)
                return row;
        }
        ADD_FAILURE() << "no row " << name;
        return 0;
    }
    static CGXStyle Style(CUIC_ComponentGrid& grid, ROWCOL row, ROWCOL col)
    {
        CGXStyle style;
        grid.ComposeStyleRowCol(row, col, &style);
        return style;
    }
    // The user's edit as the kit ends it: the new text stored, then the end-of-edit hook.
    static void Edit(CUIC_ComponentGrid& grid, const char* name, ROWCOL col, const char* text)
    {
        // Skips the in-cell editor: the text is stored and OnEndEditing is called directly, which
        // runs the grid's end-of-edit logic without any window on screen.
        const ROWCOL row = RowOf(grid, name);
        grid.SetValueRange(CGXRange(row, col), text);
        grid.OnEndEditing(row, col);
    }

    vell::ScriptedMessageBoxes boxes;
    RecordingDialog dialog;
    CUIC_ComponentTabWnd* tabs = nullptr;
    TestComponent component;
};

// Seven rows in the order the parameters were added, with both invisible parameters left out.
TEST_F(ParameterGridTest, RowsAreTheVisibleParametersOfTheCategoryInOrder)
{
    CUIC_ComponentGrid* grid = ComponentGrid();
    std::vector<std::string> names;
    for (ROWCOL row = 1; row <= grid->GetRowCount(); ++row)
        names.emplace_back(grid->GetValueRowCol(row, CUIC_ComponentGrid::ColName).GetString());
    EXPECT_EQ(names, (std::vector<std::string>{"Enabled", "Format", "Gain", "Taps", "Label", "Notes", "Data file"}));
    EXPECT_EQ(grid->GetColCount(), 5u);
    // Column 0 exists but is hidden. Titles are read from row 0 of columns 1 to 5.
    EXPECT_TRUE(grid->IsColHidden(0));
    std::vector<std::string> titles;
    for (ROWCOL col = 1; col <= 5; ++col)
        titles.emplace_back(grid->GetValueRowCol(0, col).GetString());
    EXPECT_EQ(titles, (std::vector<std::string>{"Disp", "Name", "Value", "Units", "Mode"}));

    // The widths share the parent's client width less 34 pixels.
    CRect client;
    tabs->GetClientRect(&client);
    const int width = client.Width() - 34;
    // With integer division, a client width of 480 gives 446, so the name column is 446*146/442 =
    // 147, the units column 446*60/442 = 60 and the display column 446*30/442 = 30.
    EXPECT_EQ(grid->GetColWidth(2), width * 146 / 442);
    EXPECT_EQ(grid->GetColWidth(4), width * 60 / 442);
    EXPECT_EQ(grid->GetColWidth(1), width * 30 / 442);
    EXPECT_EQ(grid->GetRowHeight(0), 16);

    // A category whose only parameter is invisible gives an empty grid that still has its column
    // titles.
    CUIC_ComponentGrid* empty = AddGrid(component.GetParameters(), static_cast<IExtObject*>(&component),
                                        component.HiddenCategory(), "Hidden");
    EXPECT_EQ(empty->GetRowCount(), 0u);
    EXPECT_EQ(empty->GetValueRowCol(0, CUIC_ComponentGrid::ColName), "Name");
}

TEST_F(ParameterGridTest, EachTypeGetsItsCell)
{
    // 7 is past the three formats, and the expected value text below for Format is empty.
    component.format = 7; // past the last choice
    // In script mode, Label's value cell shows the script, and its name cell is drawn in
    // ScriptText.
    component.Parameter("Label")->SetMode(PARAMETER_MODE_SCRIPT);
    component.Parameter("Label")->SetScript("x*2");
    CUIC_ComponentGrid* grid = ComponentGrid();

    struct Case {
        const char* name;
        WORD control;
        const char* value;
        DWORD alignment;
    };
    // Check boxes are centred, drop-downs are left-aligned and every other cell is right-aligned.
    // All of them take EditBackground.
    const Case cases[] = {
        {"Enabled", GX_IDS_CTRL_CHECKBOX3D, "1", DT_CENTER},
        {"Format", GX_IDS_CTRL_CBS_DROPDOWNLIST, "", DT_LEFT},
        {"Gain", GX_IDS_CTRL_EDIT, "12.5", DT_RIGHT},
        {"Taps", GX_IDS_CTRL_EDIT, "8", DT_RIGHT},
        {"Label", GX_IDS_CTRL_EDIT, "x*2", DT_RIGHT},
        {"Notes", GX_IDS_CTRL_EDIT, "one\ntwo\nthree", DT_RIGHT},
        {"Data file", GX_IDS_CTRL_HOTSPOT, "in.dat", DT_RIGHT},
    };
    for (const Case& c : cases) {
        const CGXStyle style = Style(*grid, RowOf(*grid, c.name), CUIC_ComponentGrid::ColValue);
        EXPECT_EQ(style.GetControl(), c.control) << c.name;
        EXPECT_EQ(style.GetValue(), c.value) << c.name;
        EXPECT_EQ(style.GetHorizontalAlignment(), c.alignment) << c.name;
        EXPECT_EQ(style.GetInterior(), CUIC_ComponentGrid::EditBackground) << c.name;
    }
    // Column 3 is the value column, and the drop-down's choices are the format names, each ended
    // by a newline.
    EXPECT_EQ(Style(*grid, RowOf(*grid, "Format"), 3).GetChoiceList(), "BPSK\nQPSK\n8PSK\n");
    // The multi-line Notes row is three times the height of a plain row, and its cell accepts
    // Enter.
    EXPECT_EQ(grid->GetRowHeight(RowOf(*grid, "Notes")), 48);
    EXPECT_TRUE(Style(*grid, RowOf(*grid, "Notes"), 3).GetAllowEnter());
    EXPECT_EQ(grid->GetRowHeight(RowOf(*grid, "Gain")), 16);

    // Name cells are read-only and disabled, and their tooltip is the parameter's name.
    const CGXStyle name = Style(*grid, RowOf(*grid, "Label"), CUIC_ComponentGrid::ColName);
    EXPECT_TRUE(name.GetReadOnly());
    EXPECT_FALSE(name.GetEnabled());
    EXPECT_EQ(name.GetTextColor(), CUIC_ComponentGrid::ScriptText);
    EXPECT_EQ(name.GetUserAttribute(GX_IDS_UA_TOOLTIPTEXT), "Label");

    const CGXStyle units = Style(*grid, RowOf(*grid, "Gain"), CUIC_ComponentGrid::ColUnits);
    EXPECT_EQ(units.GetControl(), GX_IDS_CTRL_CBS_DROPDOWNLIST);
    EXPECT_EQ(units.GetChoiceList(), "dB\ndBm\n");
    EXPECT_EQ(units.GetValue(), "dB");
    // Taps has no unit choices, so its units cell is static text.
    EXPECT_EQ(Style(*grid, RowOf(*grid, "Taps"), CUIC_ComponentGrid::ColUnits).GetControl(), GX_IDS_CTRL_STATIC);

    const CGXStyle mode = Style(*grid, RowOf(*grid, "Gain"), CUIC_ComponentGrid::ColMode);
    EXPECT_EQ(mode.GetChoiceList(), "Normal\nSweep\nScript\n");
    EXPECT_EQ(mode.GetValue(), "Normal");
    // Format's mode list lacks "Script", while Gain's list offers it.
    EXPECT_EQ(Style(*grid, RowOf(*grid, "Format"), CUIC_ComponentGrid::ColMode).GetChoiceList(), "Normal\nSweep\n");
}

TEST_F(ParameterGridTest, OptimizeMaskAndStatesShapeTheCells)
{
    // With this control type, the mode cell becomes the read-only but enabled static text
    // "Optimize" even though the mode set is Sweep. The name is still drawn in SweepText.
    component.gain->SetControlType(PARAMETER_CONTROL_VALUE | 2);
    component.gain->SetMode(PARAMETER_MODE_SWEEP);
    component.Parameter("Taps")->SetEditState(PARAMETER_EDIT_DISABLED);
    component.Parameter("Label")->SetEditState(PARAMETER_EDIT_READ_ONLY);
    CUIC_ComponentGrid* grid = ComponentGrid();

    const CGXStyle optimize = Style(*grid, RowOf(*grid, "Gain"), CUIC_ComponentGrid::ColMode);
    EXPECT_EQ(optimize.GetControl(), GX_IDS_CTRL_STATIC);
    EXPECT_EQ(optimize.GetValue(), "Optimize");
    EXPECT_TRUE(optimize.GetReadOnly());
    EXPECT_TRUE(optimize.GetEnabled());
    EXPECT_EQ(Style(*grid, RowOf(*grid, "Gain"), CUIC_ComponentGrid::ColName).GetTextColor(),
              CUIC_ComponentGrid::SweepText);

    // Checks the value, units and mode columns. A disabled row is greyed and disabled throughout,
    // while a read-only row only takes the button-face background.
    for (ROWCOL col : {3u, 4u, 5u}) {
        const CGXStyle disabled = Style(*grid, RowOf(*grid, "Taps"), col);
        EXPECT_TRUE(disabled.GetReadOnly()) << col;
        EXPECT_FALSE(disabled.GetEnabled()) << col;
        EXPECT_EQ(disabled.GetInterior(), GXSYSCOLOR(COLOR_BTNFACE)) << col;
        EXPECT_EQ(disabled.GetTextColor(), GXSYSCOLOR(COLOR_GRAYTEXT)) << col;
        const CGXStyle readOnly = Style(*grid, RowOf(*grid, "Label"), col);
        EXPECT_TRUE(readOnly.GetReadOnly()) << col;
        // A free unit is a static text that never becomes current, in any state.
        EXPECT_EQ(readOnly.GetEnabled(), col != CUIC_ComponentGrid::ColUnits) << col;
        EXPECT_EQ(readOnly.GetInterior(), GXSYSCOLOR(COLOR_BTNFACE)) << col;
        const CGXStyle enabled = Style(*grid, RowOf(*grid, "Gain"), col);
        EXPECT_EQ(enabled.GetTextColor(), GXSYSCOLOR(COLOR_WINDOWTEXT)) << col;
    }
}

// Every case gets its own component and grid, so no record or value carries over. DeleteAllTabs
// clears the tab window before the next case.
TEST_F(ParameterGridTest, EndOfEditAppliesOnlyRecordsThatChangeTheParameter)
{
    struct Case {
        const char* name;
        const char* parameter;
        ROWCOL col;
        const char* text;
        bool applied;
        void (*check)(TestComponent&, const PARAMETER&);
    };
    const Case cases[] = {
        {"boolean", "Enabled", 3, "0", true, [](TestComponent& c, const PARAMETER& r) {
             EXPECT_EQ(r.m_bValue, 0);
             EXPECT_EQ(c.enabled, 0);
         }},
        {"choice", "Format", 3, "8PSK", true, [](TestComponent& c, const PARAMETER& r) {
             EXPECT_EQ(r.m_nChoice, 2);
             EXPECT_EQ(c.format, 2);
         }},
        {"no such choice", "Format", 3, "16QAM", false, [](TestComponent& c, const PARAMETER&) {
             EXPECT_EQ(c.format, 1);
         }},
        {"floating-point", "Gain", 3, "13.25", true, [](TestComponent& c, const PARAMETER& r) {
             EXPECT_EQ(r.m_dValue, 13.25);
             EXPECT_EQ(c.gainValue, 13.25);
         }},
        {"same floating-point", "Gain", 3, "12.5", false, nullptr},
        {"integer", "Taps", 3, "9", true, [](TestComponent& c, const PARAMETER& r) { EXPECT_EQ(r.m_nValue, 9); }},
        {"string", "Label", 3, "Main", true, [](TestComponent& c, const PARAMETER& r) {
             EXPECT_EQ(r.m_strValue, "Main");
         }},
        {"unit differing in case", "Gain", 4, "DB", true, [](TestComponent& c, const PARAMETER& r) {
             EXPECT_EQ(r.m_strUnit, "DB");
         }},
        {"mode", "Gain", 5, "Sweep", true, [](TestComponent& c, const PARAMETER& r) {
             EXPECT_EQ(r.m_nMode, PARAMETER_MODE_SWEEP);
             EXPECT_EQ(c.gain->GetMode(), PARAMETER_MODE_SWEEP);
         }},
        {"display flag alone", "Taps", 1, "1", false, [](TestComponent& c, const PARAMETER&) {
             EXPECT_TRUE(c.Parameter("Taps")->IsDisplayed());
         }},
        {"file name with the same text", "Data file", 3, "in.dat", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestComponent fresh;
        CUIC_ComponentGrid* grid = AddGrid(fresh.GetParameters(), static_cast<IExtObject*>(&fresh),
                                           fresh.SettingsCategory(), c.name);
        Edit(*grid, c.parameter, c.col, c.text);
        ASSERT_EQ(fresh.applied.size(), c.applied ? 1u : 0u);
        // When no record was applied, the check receives a default-constructed PARAMETER, which it
        // must not read.
        if (c.check)
            c.check(fresh, c.applied ? fresh.applied.front() : PARAMETER());
        // Whether or not anything was applied, the grid remembers the edited row as its last row.
        EXPECT_EQ(grid->GetLastRow(), RowOf(*grid, c.parameter));
        tabs->DeleteAllTabs();
    }
}

// In script mode, the typed text becomes the parameter's script. No record reaches the component,
// and the bound string keeps "main".
TEST_F(ParameterGridTest, ScriptModeStoresTheScriptWithoutTheComponent)
{
    IParameter* label = component.Parameter("Label");
    label->SetMode(PARAMETER_MODE_SCRIPT);
    CUIC_ComponentGrid* grid = ComponentGrid();
    Edit(*grid, "Label", 3, "Taps + 1");
    EXPECT_TRUE(component.applied.empty());
    EXPECT_EQ(label->GetScript(), "Taps + 1");
    EXPECT_EQ(component.label, "main");
}

// Under the optimize control type, both the applied record and a later CommitAll keep the Sweep
// mode that was set.
TEST_F(ParameterGridTest, OptimizeMaskNeverSwitchesTheModeToOptimize)
{
    component.gain->SetControlType(PARAMETER_CONTROL_VALUE | 2);
    component.gain->SetMode(PARAMETER_MODE_SWEEP);
    CUIC_ComponentGrid* grid = ComponentGrid();
    Edit(*grid, "Gain", 3, "20");
    ASSERT_EQ(component.applied.size(), 1u);
    EXPECT_EQ(component.applied[0].m_nMode, PARAMETER_MODE_SWEEP);
    EXPECT_EQ(component.gain->GetMode(), PARAMETER_MODE_SWEEP);

    grid->CommitAll();
    EXPECT_EQ(component.gain->GetMode(), PARAMETER_MODE_SWEEP);
}

// The stub ends an edit of the same cell while the dialog is still open. The file-dialog flag is 1
// at that moment, so that edit applies nothing. After the dialog the flag is back to 0, and the
// chosen path is only in the cell.
TEST_F(ParameterGridTest, FileNameEditsDuringTheBrowseDialogCountAsUnchanged)
{
    CUIC_ComponentGrid* grid = ComponentGrid();
    const ROWCOL row = RowOf(*grid, "Data file");
    std::vector<vell::FileDialogRequest> requests;
    BYTE flagDuringDialog = 0;
    // SetFileDialogService returns the service it replaces, which is put back straight after the
    // click.
    vell::FileDialogService previous = vell::SetFileDialogService([&](const vell::FileDialogRequest& request) {
        requests.push_back(request);
        flagDuringDialog = grid->GetFileDialogFlag();
        grid->OnEndEditing(row, 3);
        vell::FileDialogAnswer answer;
        answer.result = IDOK;
        answer.paths = {"/data/chosen.dat"};
        return answer;
    });
    grid->OnClickedButtonRowCol(row, 3);
    vell::SetFileDialogService(previous);

    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].filter, "Data (*.dat)|*.dat||");
    EXPECT_EQ(requests[0].fileName, "in.dat");
    EXPECT_EQ(requests[0].flags & (OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT), DWORD{OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT});
    EXPECT_EQ(flagDuringDialog, 1);
    EXPECT_TRUE(component.applied.empty());
    EXPECT_EQ(grid->GetValueRowCol(row, 3), "/data/chosen.dat");
    EXPECT_EQ(grid->GetFileDialogFlag(), 0);
    EXPECT_EQ(component.dataFile, "in.dat") << "the chosen path waits for the cell's own edit or OK";
}

TEST_F(ParameterGridTest, ChangesPostTheirMessagesToTheDialog)
{
    CUIC_ComponentGrid* grid = ComponentGrid();
    // The grid's control ID is the category passed to Create, and a rebuild message carries it.
    const std::string id = std::to_string(grid->GetDlgCtrlID());
    struct Case {
        const char* name;
        const char* answerText;
        LONG answerFlags;
        ROWCOL col;
        const char* text;
        std::vector<std::string> posted;
    };
    const Case cases[] = {
        // A quiet edit clears what an earlier refusal left in the message line.
        {"quiet value edit", "", 0, 3, "1", {"changed '' 1"}},
        {"mode edit without a message", "", 0, 5, "Sweep", {"changed '' 128"}},
        {"message from the component", "Gain clipped", 0x08, 3, "2", {"changed 'Gain clipped' 8"}},
        {"rebuild alone", "", 0x40, 3, "3", {"rebuild " + id, "changed '' 1"}},
        {"rebuild with a message", "Ports changed", 0x44, 3, "4", {"rebuild " + id, "changed 'Ports changed' 4"}},
        {"rebuild after a mode edit", "", 0x40, 5, "Normal", {"rebuild " + id, "changed '' 128"}},
    };
    // All cases share one grid and one component, so each value differs from the one before (1, 2,
    // 3, 4, and Sweep then Normal), because an unchanged value applies nothing. As traced from the
    // expectations, flags 0x44 post a rebuild and then a change carrying 4, and 0x40 posts a
    // rebuild and then the plain change.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        component.answerText = c.answerText;
        component.answerFlags = c.answerFlags;
        dialog.log.clear();
        Edit(*grid, "Gain", c.col, c.text);
        DeliverPosted();
        EXPECT_EQ(dialog.Posted(), c.posted);
    }
}

// Both edits are queued before any delivery, yet the first message still reads "first" after the
// component has switched to "second".
TEST_F(ParameterGridTest, QueuedChangeMessagesKeepTheirOwnTexts)
{
    CUIC_ComponentGrid* grid = ComponentGrid();
    component.answerFlags = 0x08;
    component.answerText = "first";
    Edit(*grid, "Gain", 3, "1");
    component.answerText = "second";
    Edit(*grid, "Gain", 3, "2");
    DeliverPosted();
    EXPECT_EQ(dialog.Posted(), (std::vector<std::string>{"changed 'first' 8", "changed 'second' 8"}));
}

// No DeliverPosted is needed here, because the editing message and the message-line call are
// already in the log when the calls return.
TEST_F(ParameterGridTest, StartAndCurrentCellMovesReachTheDialog)
{
    CUIC_ComponentGrid* grid = ComponentGrid();
    const ROWCOL row = RowOf(*grid, "Taps");
    EXPECT_TRUE(grid->OnStartEditing(row, 3));
    EXPECT_EQ(grid->GetLastRow(), row);
    EXPECT_TRUE(grid->SetCurrentCell(row, 3));
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"editing " + std::to_string(grid->GetDlgCtrlID()) + " 0",
                                                    "message '' 17"}));
    EXPECT_EQ(grid->FindParameterByRow(row), component.GetParameters()->FindByName("Taps"));
    // Row 0 is the title row and maps to no parameter.
    EXPECT_EQ(grid->FindParameterByRow(0), nullptr);
}

// Gain is row 3. Each case spoils one cell, and ValidateAll must fail at it, give it
// InvalidBackground and make it current. Aloud, one scripted message box appears, and quietly none
// does.
TEST_F(ParameterGridTest, ValidateAllFailsAtTheFirstBadRow)
{
    struct Case {
        const char* name;
        void (*prepare)(TestComponent&, CUIC_ComponentGrid&);
        const char* message;
        ROWCOL col;
    };
    const Case cases[] = {
        {"value out of range", [](TestComponent&, CUIC_ComponentGrid& g) { g.SetValueRange(CGXRange(3, 3), "99"); },
         "Gain not valid.\nPlease enter a numeric value between -10 and 40.", 3},
        {"units missing", [](TestComponent& c, CUIC_ComponentGrid& g) {
             // The parameter's unit and the units cell are both cleared, so neither can supply
             // units.
             c.gain->SetUnit("");
             g.SetValueRange(CGXRange(3, 4), "");
         }, "Gain not valid.\nPlease select units.", 4},
        {"mode missing", [](TestComponent&, CUIC_ComponentGrid& g) { g.SetValueRange(CGXRange(3, 5), ""); },
         "Gain not valid.\nPlease select mode.", 5},
    };
    for (const BOOL quiet : {TRUE, FALSE}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (quiet ? " quiet" : " aloud"));
            TestComponent fresh;
            CUIC_ComponentGrid* grid = AddGrid(fresh.GetParameters(), static_cast<IExtObject*>(&fresh),
                                               fresh.SettingsCategory(), c.name);
            ASSERT_EQ(RowOf(*grid, "Gain"), 3u);
            CString message;
            // A fresh grid validates first, so the failure that follows comes from prepare alone.
            EXPECT_TRUE(grid->ValidateAll(TRUE, message));
            c.prepare(fresh, *grid);
            const size_t boxesBefore = boxes.Texts().size();
            EXPECT_FALSE(grid->ValidateAll(quiet, message));
            EXPECT_EQ(message, c.message);
            EXPECT_EQ(boxes.Texts().size() - boxesBefore, quiet ? 0u : 1u);
            EXPECT_EQ(Style(*grid, 3, c.col).GetInterior(), CUIC_ComponentGrid::InvalidBackground);
            EXPECT_TRUE(grid->IsCurrentCell(3, c.col));
            tabs->DeleteAllTabs();
        }
    }
}

// Taps has no unit choices, so an empty units cell passes validation with an empty message.
TEST_F(ParameterGridTest, FreeUnitsMayStayEmpty)
{
    CUIC_ComponentGrid* grid = ComponentGrid();
    grid->SetValueRange(CGXRange(RowOf(*grid, "Taps"), 4), "");
    CString message;
    EXPECT_TRUE(grid->ValidateAll(TRUE, message));
    EXPECT_EQ(message, "");
}

// CommitAll writes every changed cell back, including 99 beyond Gain's bounds, and afterwards
// restores each parameter's validation switch to its own state, whether that was on or off.
TEST_F(ParameterGridTest, CommitAllWritesEveryRowWithValidationSwitchedOff)
{
    CUIC_ComponentGrid* grid = ComponentGrid();
    grid->SetValueRange(CGXRange(RowOf(*grid, "Gain"), 3), "99");
    grid->SetValueRange(CGXRange(RowOf(*grid, "Gain"), 4), "dBm");
    grid->SetValueRange(CGXRange(RowOf(*grid, "Format"), 3), "8PSK");
    grid->SetValueRange(CGXRange(RowOf(*grid, "Taps"), 5), "Sweep");
    grid->SetValueRange(CGXRange(RowOf(*grid, "Label"), 3), "side");
    grid->SetValueRange(CGXRange(RowOf(*grid, "Enabled"), 1), "1");
    grid->CommitAll();

    EXPECT_EQ(component.gainValue, 99.0) << "the bounds are not checked while writing back";
    EXPECT_TRUE(component.gain->IsValidationEnabled());
    EXPECT_EQ(component.gain->GetUnit(), "dBm");
    EXPECT_EQ(component.format, 2);
    EXPECT_EQ(component.Parameter("Taps")->GetMode(), PARAMETER_MODE_SWEEP);
    EXPECT_EQ(component.label, "side");
    EXPECT_TRUE(component.Parameter("Enabled")->IsDisplayed());

    component.gain->EnableValidation(FALSE);
    grid->CommitAll();
    EXPECT_FALSE(component.gain->IsValidationEnabled());
}

TEST_F(ParameterGridTest, PastesReachOnlyPlainEditCellsOfTheValueColumn)
{
    CUIC_ComponentGrid* grid = ComponentGrid();
    const ROWCOL gain = RowOf(*grid, "Gain");
    const ROWCOL taps = RowOf(*grid, "Taps");
    // The last row is "Data file", so a range down to it includes a file-name cell.
    const ROWCOL last = grid->GetRowCount();
    struct Case {
        const char* name;
        CGXRange range;
        BOOL allowed;
    };
    const Case cases[] = {
        {"one number cell", CGXRange(gain, 3), TRUE},
        {"two number cells", CGXRange(gain, 3, taps, 3), TRUE},
        {"touching the name column", CGXRange(gain, 2, gain, 3), FALSE},
        {"the display column", CGXRange(gain, 1), FALSE},
        {"the units column", CGXRange(gain, 4), FALSE},
        {"the mode column", CGXRange(gain, 5), FALSE},
        {"a check box", CGXRange(RowOf(*grid, "Enabled"), 3), FALSE},
        {"a drop-down list", CGXRange(RowOf(*grid, "Format"), 3), FALSE},
        {"a file-name cell", CGXRange(RowOf(*grid, "Data file"), 3), FALSE},
        {"down to the file-name cell", CGXRange(gain, 3, last, 3), FALSE},
    };
    // Only plain edit cells of the value column accept a paste. A range fails if any of its cells
    // is of another kind or lies in another column.
    for (const Case& c : cases)
        EXPECT_EQ(grid->CanPasteRange(c.range), c.allowed) << c.name;
    // Column 0 refuses width tracking.
    EXPECT_FALSE(grid->OnTrackColWidth(0));
}

TEST_F(ParameterGridTest, DeleteKeyIsSwallowedInUnitsAndMode)
{
    // Real key presses go through the shown, focused grid.
    CUIC_ComponentGrid* grid = Shown(ComponentGrid(), dialog);
    const ROWCOL taps = RowOf(*grid, "Taps");
    vell::test::ClickCell(*grid, taps, 3);
    vell::test::PressKey(Table(*grid), Qt::Key_Delete);
    EXPECT_EQ(grid->GetValueRowCol(taps, 3), "") << "the value column's cell empties";

    const ROWCOL gain = RowOf(*grid, "Gain");
    for (ROWCOL col : {4u, 5u}) {
        vell::test::ClickCell(*grid, gain, col);
        ASSERT_TRUE(grid->IsCurrentCell(gain, col));
        const CString before = grid->GetValueRowCol(gain, col);
        vell::test::PressKey(Table(*grid), Qt::Key_Delete);
        EXPECT_EQ(grid->GetValueRowCol(gain, col), before) << col;
    }

    // A shift-click extends the selection from the value cell to the units cell, and Delete then
    // leaves the value untouched as well.
    vell::test::ClickCell(*grid, gain, 3);
    vell::test::ClickCell(*grid, gain, 4, Qt::LeftButton, Qt::ShiftModifier);
    vell::test::PressKey(Table(*grid), Qt::Key_Delete);
    EXPECT_EQ(grid->GetValueRowCol(gain, 3), "12.5") << "a selection reaching the units keeps the value too";
}

TEST_F(ParameterGridTest, TypedValuesReachTheComponentOnReturnAndEscapeKeepsThem)
{
    CUIC_ComponentGrid* grid = Shown(ComponentGrid(), dialog);
    struct Case {
        const char* parameter;
        const char* typed;
        Qt::Key end;
        const char* cell;
        size_t applied;
    };
    const Case cases[] = {
        {"Gain", "30", Qt::Key_Escape, "12.5", 0},
        {"Gain", "17.5", Qt::Key_Return, "17.5", 1},
        {"Taps", "9", Qt::Key_Return, "9", 2},
        {"Label", "side", Qt::Key_Return, "side", 3},
    };
    // Cases share one grid, so the applied counts add up. Escape drops the typed 30 and keeps 12.5
    // with nothing applied, and every key ends the edit so that no cell stays active.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.parameter) + " " + c.typed);
        const ROWCOL row = RowOf(*grid, c.parameter);
        vell::test::ClickCell(*grid, row, CUIC_ComponentGrid::ColValue);
        vell::test::TypeText(c.typed, Table(*grid));
        vell::test::PressKey(Table(*grid), c.end);
        EXPECT_FALSE(grid->IsActiveCurrentCell());
        EXPECT_EQ(grid->GetValueRowCol(row, CUIC_ComponentGrid::ColValue), c.cell);
        EXPECT_EQ(component.applied.size(), c.applied);
    }
    EXPECT_EQ(component.gainValue, 17.5);
    EXPECT_EQ(component.taps, 9);
    EXPECT_EQ(component.label, "side");
}

TEST_F(ParameterGridTest, ClicksAndListChoicesReachTheComponent)
{
    CUIC_ComponentGrid* grid = Shown(ComponentGrid(), dialog);
    // The check box starts at 1, and one click clears it.
    vell::test::ClickCell(*grid, RowOf(*grid, "Enabled"), CUIC_ComponentGrid::ColValue);
    EXPECT_EQ(component.enabled, 0) << "a click on the check box clears it";

    // Key_Down picks the entry after the current one: QPSK (1) becomes 8PSK (2), dB becomes dBm
    // and Normal becomes Sweep.
    vell::test::ChooseFromList(*grid, RowOf(*grid, "Format"), CUIC_ComponentGrid::ColValue, Qt::Key_Down);
    EXPECT_EQ(component.format, 2);
    vell::test::ChooseFromList(*grid, RowOf(*grid, "Gain"), CUIC_ComponentGrid::ColUnits, Qt::Key_Down);
    EXPECT_EQ(component.gain->GetUnit(), "dBm");
    vell::test::ChooseFromList(*grid, RowOf(*grid, "Gain"), CUIC_ComponentGrid::ColMode, Qt::Key_Down);
    EXPECT_EQ(component.gain->GetMode(), PARAMETER_MODE_SWEEP);
    EXPECT_EQ(grid->GetValueRowCol(RowOf(*grid, "Gain"), CUIC_ComponentGrid::ColMode), "Sweep");
}

TEST_F(ParameterGridTest, TheBrowseButtonOfAFileCellPutsTheChosenPathIntoTheCell)
{
    CUIC_ComponentGrid* grid = Shown(ComponentGrid(), dialog);
    const ROWCOL row = RowOf(*grid, "Data file");
    std::vector<CString> offered;
    vell::FileDialogService previous = vell::SetFileDialogService([&](const vell::FileDialogRequest& request) {
        offered.push_back(request.fileName);
        vell::FileDialogAnswer answer;
        answer.result = IDOK;
        answer.paths = {"/data/chosen.dat"};
        return answer;
    });
    // The first click makes the cell current, because the browse button is shown only on the
    // current cell.
    vell::test::ClickCell(*grid, row, CUIC_ComponentGrid::ColValue);
    const QRect cell = vell::test::CellRect(*grid, row, CUIC_ComponentGrid::ColValue);
    // Five pixels inside the cell's right edge hits the button, which opens the stubbed dialog.
    vell::test::Click(*vell::test::GridTable(*grid)->viewport(), QPoint(cell.right() - 5, cell.center().y()));
    vell::SetFileDialogService(previous);
    EXPECT_EQ(offered, (std::vector<CString>{"in.dat"}));
    EXPECT_EQ(grid->GetValueRowCol(row, CUIC_ComponentGrid::ColValue), "/data/chosen.dat");
}

TEST_F(ParameterGridTest, AnEditThroughTheKitReachesTheComponent)
{
    CUIC_ComponentGrid* grid = ComponentGrid();
    const ROWCOL gain = RowOf(*grid, "Gain");
    ASSERT_TRUE(grid->SetCurrentCell(gain, 3));
    dialog.log.clear();
    // StartEditing opens a QLineEdit inside the grid widget. setText changes it without ending the
    // edit, so nothing has been applied yet.
    ASSERT_TRUE(grid->StartEditing());
    auto* editor = grid->GetGridWidget()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("17.5");
    CString message;
    // ValidateAll ends the open edit before checking, which applies 17.5, and it leaves the Gain
    // value cell current again.
    EXPECT_TRUE(grid->ValidateAll(TRUE, message)) << "validation ends the edit first";
    ASSERT_EQ(component.applied.size(), 1u);
    EXPECT_EQ(component.gainValue, 17.5);
    EXPECT_EQ(dialog.log.front(), "editing " + std::to_string(grid->GetDlgCtrlID()) + " 0");
    EXPECT_TRUE(grid->IsCurrentCell(gain, 3)) << "and puts the current cell back";
}

TEST_F(ParameterGridTest, DeleteAndPasteInTheValueColumnGoToTheKit)
{
    CUIC_ComponentGrid* grid = ComponentGrid();
    const ROWCOL gain = RowOf(*grid, "Gain");
    ASSERT_TRUE(grid->SetCurrentCell(gain, 3));
    // ProcessKeys handles Delete in the value column by emptying the cell.
    EXPECT_TRUE(grid->ProcessKeys(grid, WM_KEYDOWN, VK_DELETE));
    EXPECT_EQ(grid->GetValueRowCol(gain, 3), "");

    // The pasted text comes from the Qt clipboard, and CanPasteRange decides which cells take it.
    QApplication::clipboard()->setText("33");
    EXPECT_TRUE(grid->Paste());
    EXPECT_EQ(grid->GetValueRowCol(gain, 3), "33");

    const ROWCOL enabled = RowOf(*grid, "Enabled");
    ASSERT_TRUE(grid->SetCurrentCell(enabled, 3));
    // A check-box cell refuses the paste and keeps "1".
    EXPECT_FALSE(grid->Paste());
    EXPECT_EQ(grid->GetValueRowCol(enabled, 3), "1");
}

TEST_F(ParameterGridTest, RightClickOpensTheComponentDialogsMenu)
{
    CUIC_ComponentGrid* grid = Shown(ComponentGrid(), dialog);
    dialog.log.clear();
    const ROWCOL row = RowOf(*grid, "Taps");
    // The menu request is logged with screen coordinates, computed here from the centre of the
    // clicked cell.
    vell::test::ClickCell(*grid, row, CUIC_ComponentGrid::ColName, Qt::RightButton);
    // The menu opens where the pointer is, past the grid's row and column titles.
    const QPoint screen = vell::test::GridTable(*grid)->viewport()->mapToGlobal(
        vell::test::CellRect(*grid, row, CUIC_ComponentGrid::ColName).center());
    EXPECT_EQ(dialog.Posted(), (std::vector<std::string>{"menu " + std::to_string(screen.x()) + "," +
                                                         std::to_string(screen.y())}));
}

TEST_F(ParameterGridTest, TabWindowDeletesItsGridsAndShowsTheSelectedOne)
{
    // A static counter, because a local struct cannot capture. It is reset before use in case the
    // test runs more than once.
    static int destroyed = 0;
    struct CountedGrid : CUIC_ComponentGrid {
        ~CountedGrid() override { ++destroyed; }
    };
    destroyed = 0;
    std::vector<CUIC_ComponentGrid*> grids;
    for (const char* label : {"One", "Two", "Three"})
        grids.push_back(AddGrid<CountedGrid>(component.GetParameters(), static_cast<IExtObject*>(&component),
                                             component.SettingsCategory(), label));
    ASSERT_EQ(tabs->GetTabCount(), 3);
    dialog.ShowWindow(SW_SHOW);
    QApplication::processEvents();

    // The tab strip is a QTabBar child of the tab window's widget, and clicking tab 1 shows only
    // the second grid.
    auto* strip = tabs->GetWidget()->findChild<QTabBar*>();
    ASSERT_NE(strip, nullptr);
    vell::test::Click(*strip, strip->tabRect(1).center());
    EXPECT_FALSE(grids[0]->IsWindowVisible());
    EXPECT_TRUE(grids[1]->IsWindowVisible());
    EXPECT_FALSE(grids[2]->IsWindowVisible());

    // Destroying the dialog makes the tab window delete all three grids and empty itself. The
    // fixture still deletes the tab window object later.
    dialog.DestroyWindow();
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(tabs->GetTabCount(), 0);
}

// The design-version grid over a real design version's global parameters.
class DesignVersionGridTest : public ParameterGridTest {
protected:
    DesignVersionGridTest()
    {
        // The services are installed before the design version is created, and activeSystemManager
        // returns the fixture's own manager.
        vell::AppServices services;
        services.activeSystemManager = [this] { return &systemManager; };
        appServices.emplace(services);
        designVersion.emplace();
    }
    ~DesignVersionGridTest() override
    {
        // Grid may have moved the tab window onto designVersionDialog, which is destroyed after
        // this body, so the window is destroyed here first. The design version and then the
        // services go in the reverse order of setting up.
        tabs->DestroyWindow();
        designVersion.reset();
        appServices.reset();
    }
    CUIC_DesignVersionGrid* Grid(RecordingDialog& host)
    {
        // Reparenting onto the given host makes that dialog the one the grid talks to, so a test
        // can pick either kind of dialog.
        tabs->SetParent(&host);
        return AddGrid<CUIC_DesignVersionGrid>(designVersion->GetParameterMgr(),
                                               static_cast<IExtObject*>(&*designVersion), GLOBAL_CATEGORY_SIMULATION,
                                               "Simulation");
    }

    vell::test::DesignSystemManager systemManager;
    std::optional<vell::test::ScopedAppServices> appServices;
    std::optional<CDS_DesignVersion> designVersion;
    // A second dialog, of the design-version kind, for the grids that talk only to such dialogs.
    RecordingDialog designVersionDialog{IParameterGridDialog::Kind::DesignVersion};
};

TEST_F(DesignVersionGridTest, RefusedEditsPostTheDesignVersionsMessage)
{
    CUIC_DesignVersionGrid* grid = Grid(designVersionDialog);
    // Name cells of design-version rows carry an empty tooltip.
    EXPECT_EQ(Style(*grid, RowOf(*grid, GLOBAL_SEQUENCE_LENGTH), 2).GetUserAttribute(GX_IDS_UA_TOOLTIPTEXT), "");
    designVersionDialog.log.clear();
    Edit(*grid, GLOBAL_SEQUENCE_LENGTH, 3, "0");
    DeliverPosted();
    const std::vector<std::string> posted = designVersionDialog.Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_NE(posted[0].find("changed '"), std::string::npos);
    // A refused length of 0 posts one change whose text comes from the design version and whose
    // flags are 8.
    EXPECT_EQ(posted[0].substr(posted[0].size() - 2), " 8");
    EXPECT_GT(posted[0].size(), std::string("changed '' 8").size()) << "the design version's text";
}

TEST_F(DesignVersionGridTest, AcceptedEditsReachTheGlobalParameters)
{
    CUIC_DesignVersionGrid* grid = Grid(designVersionDialog);
    designVersionDialog.log.clear();
    grid->SetCurrentCell(RowOf(*grid, GLOBAL_SEQUENCE_LENGTH), 3);
    Edit(*grid, GLOBAL_SEQUENCE_LENGTH, 3, "256");
    DeliverPosted();
    // The log holds the message-line call from SetCurrentCell and the plain change, with no
    // rebuild.
    EXPECT_EQ(designVersionDialog.log, (std::vector<std::string>{"message '' 17", "changed '' 1"}));
    EXPECT_EQ(designVersion->GetGlobalParameters().m_nSequenceLength, 256);
}

TEST_F(DesignVersionGridTest, ATypedValueReachesTheGlobalParameters)
{
    CUIC_DesignVersionGrid* grid = Shown(Grid(designVersionDialog), designVersionDialog);
    vell::test::ClickCell(*grid, RowOf(*grid, GLOBAL_SEQUENCE_LENGTH), CUIC_ComponentGrid::ColValue);
    vell::test::TypeText("256", Table(*grid));
    vell::test::PressKey(Table(*grid), Qt::Key_Return);
    EXPECT_EQ(designVersion->GetGlobalParameters().m_nSequenceLength, 256);
}

TEST_F(DesignVersionGridTest, BrowseOffersTheDataFileTypesAndRightClickOpensNothing)
{
    designVersion->GetParameterMgr()->FindByName(GLOBAL_BIT_RATE);
    CString path = "old.crs";
    // Adds a file-name parameter in the simulation category, with its own filter, to the design
    // version's parameter manager.
    const DWORD id = designVersion->GetParameterMgr()->AddStringParameter(&path, "Pattern file");
    IExtObject* object = designVersion->GetParameterMgr()->FindByID(id);
    object->SetCategory(GLOBAL_CATEGORY_SIMULATION);
    IParameter* parameter = dynamic_cast<IParameter*>(object);
    parameter->SetFileName(TRUE);
    parameter->SetFileFilter("Mine (*.x)|*.x||");
    parameter->SetControlType(1);

    CUIC_DesignVersionGrid* grid = Grid(designVersionDialog);
    std::vector<vell::FileDialogRequest> requests;
    vell::FileDialogService previous = vell::SetFileDialogService([&](const vell::FileDialogRequest& request) {
        requests.push_back(request);
        return vell::FileDialogAnswer{};
    });
    grid->OnClickedButtonRowCol(RowOf(*grid, "Pattern file"), 3);
    vell::SetFileDialogService(previous);
    ASSERT_EQ(requests.size(), 1u);
    // The design-version grid offers its own filter rather than the parameter's, and it starts the
    // dialog at the parameter's current file name.
    EXPECT_EQ(requests[0].filter, DESIGN_VERSION_GRID_FILE_FILTER);
    EXPECT_EQ(requests[0].fileName, "old.crs");

    designVersionDialog.log.clear();
    // A right-click on a design-version grid asks for no menu, even from a dialog of its own kind.
    grid->OnRButtonDown(0, CPoint(5, 7));
    EXPECT_TRUE(designVersionDialog.log.empty());
}

TEST_F(DesignVersionGridTest, ComponentDialogsGetNothingFromDesignVersionGrids)
{
    CUIC_DesignVersionGrid* grid = Grid(dialog);
    dialog.log.clear();
    grid->SetCurrentCell(RowOf(*grid, GLOBAL_SEQUENCE_LENGTH), 3);
    Edit(*grid, GLOBAL_SEQUENCE_LENGTH, 3, "0");
    grid->OnRButtonDown(0, CPoint(5, 7));
    DeliverPosted();
    // A component-kind dialog receives nothing from a design-version grid: no message-line call,
    // no change and no menu.
    EXPECT_TRUE(dialog.log.empty());
}

TEST_F(ParameterGridTest, ScreenshotShowsEveryCellKindAndState)
{
    component.Parameter("Taps")->SetEditState(PARAMETER_EDIT_DISABLED);
    component.Parameter("Label")->SetEditState(PARAMETER_EDIT_READ_ONLY);
    component.gain->SetMode(PARAMETER_MODE_SWEEP);
    component.Parameter("Format")->SetControlType(PARAMETER_CONTROL_VALUE | 2);
    component.Parameter("Format")->SetMode(PARAMETER_MODE_OPTIMIZE);
    component.Parameter("Label")->SetMode(PARAMETER_MODE_SCRIPT);
    component.Parameter("Label")->SetScript("Taps * 2");
    component.Parameter("Enabled")->SetDisplayed(TRUE);
    CUIC_ComponentGrid* grid = ComponentGrid();
    // Gain is marked invalid so that the invalid background appears in the picture next to the
    // disabled, read-only, sweep, optimize and script rows.
    grid->MarkParameterInvalid(component.GetParameters()->FindByName("Gain"));
    // The kit shows a cell's button only on the current cell: the browse button here.
    grid->SetCurrentCell(RowOf(*grid, "Data file"), CUIC_ComponentGrid::ColValue);
    dialog.ShowWindow(SW_SHOW);
    QApplication::processEvents();
    const QImage picture = vell::test::GrabWidget(*dialog.GetWidget());
    // The grabbed dialog is compared with the stored "component_grid" picture, and result.message
    // explains any mismatch.
    const auto result = vell::test::CheckScreenshot(picture, QString::fromUtf8(vell::test::paths::AppScreenshots()),
                                                    vell::test::ScreenshotOutputDir(), "component_grid", {40, 300});
    EXPECT_TRUE(result.matches) << result.message.toStdString();
}

} // namespace

// The "Parameter Sweeps" tab: which swept parameters get columns, what the cells hold, how typed,
// pasted and spread values reach the parameters.
#include "browser/CVellich_DesignIterGridView.h"
#include "browser/tests/BrowserFixture.h"
#include "platform/qt/testing/UserInput.h"
#include "framework/CDS_ParameterMgr.h"
#include "framework/IComponent.h"
#include "framework/IExtObjectMgr.h"
#include "framework/IParameter.h"
#include "model/CDS_Subsystem.h"
#include "model/tests/SubsystemFixtures.h"
#include "app/resource.h"
#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/gdi/ScriptedCommonDialogs.h"
#include "platform/qt/testing/Wait.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace vell::test::browser {
namespace {

using vell::test::subsystem::ParameterNamed;

// Each test starts with three iterations on the current design version and a view with no window,
// owned by the fixture.
class SweepGridTest : public BrowserTest {
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        // Three iterations give grid rows 2 to 4: row 0 holds the owner names, row 1 the parameter
        // headers.
        Iterations(3);
        m_owned = std::make_unique<CVellich_DesignIterGridView>();
        // Tests use m_view only; m_owned exists so the window subclass can release the windowless
        // view and create its own.
        m_view = m_owned.get();
    }
    void Iterations(int count) { static_cast<IExtObject&>(Current()).SetIterationCount(count); }
    // The component's parameter of that name, swept.
    static IParameter* Sweep(IExtObject* component, const char* name)
    {
        IParameter* parameter = ParameterNamed(component, name);
        EXPECT_NE(parameter, nullptr) << name;
        if (parameter)
            parameter->SetMode(PARAMETER_MODE_SWEEP);
        return parameter;
    }
    static DWORD IdOf(IParameter* parameter) { return dynamic_cast<IExtObject*>(parameter)->GetID(); }
    // The first refill after creation only reads the iteration count.
    void Fill()
    {
        // Collection, then two refills because the first only reads the count, then a wait for the
        // posted work, so the grid is complete when this returns.
        m_view->CollectSweptParameters();
        m_view->Refill();
        m_view->Refill();
        ASSERT_TRUE(vell::test::WaitForPostedCalls());
    }
    // The column that shows the parameter, 0 when none does.
    ROWCOL ColumnOf(IParameter* parameter)
    {
        // Starts at column 1 because column 0 holds the iteration numbers; returning 0 lets the
        // callers' ASSERT_NE catch a missing column.
        for (ROWCOL column = 1; column <= Grid().GetColCount(); ++column)
            if (m_view->GetColumnParameterID(column) == IdOf(parameter))
                return column;
        return 0;
    }
    std::string Cell(ROWCOL row, ROWCOL column)
    {
        return static_cast<LPCTSTR>(Grid().GetValueRowCol(row, column));
    }
    std::vector<std::string> Column(ROWCOL column)
    {
        std::vector<std::string> cells;
        // Runs from row 0 through the row count inclusive, so the owner and header rows come first
        // in the returned list.
        for (ROWCOL row = 0; row <= Grid().GetRowCount(); ++row)
            cells.push_back(Cell(row, column));
        return cells;
    }
    static std::vector<double> Floats(IParameter* parameter)
    {
        int count = 0;
        const double* values = parameter->GetFloatValues(&count);
        // Copies the values so later edits to the parameter do not change what a test has already
        // read.
        return std::vector<double>(values, values + count);
    }
    CGXGridCore& Grid() { return m_view->Grid(); }

    // A view without a window belongs to the test; one with a window goes with it.
    std::unique_ptr<CVellich_DesignIterGridView> m_owned;
    CVellich_DesignIterGridView* m_view = nullptr;
};

TEST_F(SweepGridTest, TheFirstRefillIsSkippedAndTheSecondLaysOutHeadersLabelsAndValues)
{
    IExtObject* laser = Place(Current(), "Single Signal Laser");
    laser->SetName("Laser");
    IParameter* power = Sweep(laser, "Power");
    for (int i = 0; i < 3; ++i)
        power->SetIterationValue(i, 0.5 * i);
    m_view->CollectSweptParameters();
    m_view->Refill();
    ASSERT_TRUE(vell::test::WaitForPostedCalls());
    // After only one refill the grid still has no columns.
    EXPECT_EQ(Grid().GetColCount(), 0u);

    m_view->Refill();
    ASSERT_TRUE(vell::test::WaitForPostedCalls());
    ASSERT_EQ(Grid().GetColCount(), 1u);
    // Four rows means the header row plus three iterations; row 0 is counted apart from
    // GetRowCount.
    ASSERT_EQ(Grid().GetRowCount(), 4u);
    // The values come from 0.5 * i for i = 0, 1, 2.
    EXPECT_EQ(Column(1), (std::vector<std::string>{"Laser", "Power [dBm]", "0", "0.5", "1"}));
    EXPECT_EQ(Column(0), (std::vector<std::string>{"", "", "1", "2", "3"}));
    // The single frozen row is the header row.
    EXPECT_EQ(Grid().GetFrozenRows(), 1u);

    CGXStyle header;
    // The header cell is static text and carries its full text as a tooltip, as does the owner
    // cell above it.
    Grid().ComposeStyleRowCol(1, 1, &header);
    EXPECT_EQ(header.GetControl(), GX_IDS_CTRL_STATIC);
    EXPECT_EQ(header.GetUserAttribute(GX_IDS_UA_TOOLTIPTEXT), "Power [dBm]");
    CGXStyle owner;
    Grid().ComposeStyleRowCol(0, 1, &owner);
    EXPECT_EQ(owner.GetUserAttribute(GX_IDS_UA_TOOLTIPTEXT), "Laser");
    // Filling shows the project; it does not change it.
    EXPECT_FALSE(m_document.IsModified());
}

TEST_F(SweepGridTest, CellKindsFollowTheParameterType)
{
    IExtObject* laser = Place(Current(), "Single Signal Laser", 20);
    IExtObject* receiver = Place(Current(), "Receiver", 140);
    IExtObject* pump = Place(Current(), "Pump Laser", 260);
    struct Row {
        const char* name;
        IParameter* parameter;
        WORD control;
        bool choices;
    };
    const Row rows[] = {
        {"boolean", Sweep(receiver, "Report in dBm"), GX_IDS_CTRL_ZEROBASED_EX, true},
        {"choice", Sweep(pump, "Wavelength"), GX_IDS_CTRL_ZEROBASED_EX, true},
        {"float", Sweep(laser, "Power"), GX_IDS_CTRL_EDIT, false},
        {"integer", Sweep(laser, "Samples"), GX_IDS_CTRL_SPINEDIT, false},
        {"string", Sweep(receiver, "Label"), GX_IDS_CTRL_EDIT, false},
    };
    // Iteration 1 is row 3, so the boolean's row-3 cell reads 1 while its last cell, iteration 2,
    // stays 0.
    rows[0].parameter->SetIterationBoolean(1, TRUE);
    // Choice index 1 at iteration 2 shows as 1 in row 4.
    rows[1].parameter->SetIterationChoice(2, 1);
    Fill();
    ASSERT_EQ(Grid().GetColCount(), 5u);
    // All five kinds are editable, enabled and drawn in normal-weight italics; only the boolean
    // and the choice carry a drop-down list.
    for (const Row& row : rows) {
        const ROWCOL column = ColumnOf(row.parameter);
        ASSERT_NE(column, 0u) << row.name;
        CGXStyle style;
        Grid().ComposeStyleRowCol(3, column, &style);
        EXPECT_EQ(style.GetControl(), row.control) << row.name;
        EXPECT_FALSE(style.GetReadOnly()) << row.name;
        EXPECT_TRUE(style.GetEnabled()) << row.name;
        EXPECT_TRUE(style.GetFont().GetItalic()) << row.name;
        EXPECT_EQ(style.GetFont().GetWeight(), FW_NORMAL) << row.name;
        EXPECT_EQ(!style.GetChoiceList().IsEmpty(), row.choices) << row.name;
    }
    CGXStyle boolean;
    Grid().ComposeStyleRowCol(2, ColumnOf(rows[0].parameter), &boolean);
    // The list starts with No, so index 0 means No and index 1 means Yes.
    EXPECT_EQ(boolean.GetChoiceList(), "No\r\nYes\r\n");
    EXPECT_EQ(Column(ColumnOf(rows[0].parameter)).back(), "0");
    EXPECT_EQ(Cell(3, ColumnOf(rows[0].parameter)), "1");
    EXPECT_EQ(Cell(4, ColumnOf(rows[1].parameter)), "1");
}

TEST_F(SweepGridTest, ADesignVersionsOwnParameterShowsTheDesignVersionsName)
{
    Current().SetName("Version A");
    // Static because the parameter is given the variable's address and reads it after this line.
    static double gain = 1.5;
    CDS_ParameterMgr* parameters = Current().GetParameterMgr();
    // Registered with a range of -10 to 10; the returned id is then resolved through the system
    // manager.
    const DWORD id = parameters->AddFloatParameter(&gain, "Gain", "dB", -10, 10);
    auto* gainParameter = dynamic_cast<IParameter*>(SystemManager().GetObjectFromID(id));
    ASSERT_NE(gainParameter, nullptr);
    gainParameter->SetMode(PARAMETER_MODE_SWEEP);
    m_view->AddParameterID(id);
    Fill();
    ASSERT_EQ(Grid().GetColCount(), 1u);
    // With no component owning the parameter, the owner row shows the design version's name.
    EXPECT_EQ(Cell(0, 1), "Version A");
    EXPECT_EQ(Cell(1, 1), "Gain [dB]");
    EXPECT_EQ(Cell(2, 1), "1.5");
}

TEST_F(SweepGridTest, SweptParametersInsideAnOpenSubsystemAndOutsideItAreCollected)
{
    IExtObject* outside = Place(Current(), "Single Signal Laser", 20);
    CDS_Subsystem* block = PlaceSubsystem(Current());
    IExtObject* inside = Place(*block->GetInnerLayout(), "Attenuator");
    IParameter* outer = Sweep(outside, "Power");
    IParameter* inner = Sweep(inside, "Attenuation");
    // Samples is switched from sweep to optimize, so only Power and Attenuation count as swept.
    Sweep(outside, "Samples")->SetMode(PARAMETER_MODE_OPTIMIZE);
    // Entered only for the collection, which picks up the parameter inside the subsystem as well
    // as the one outside it; the count of two confirms Samples is left out.
    block->SetEntered(TRUE);
    m_view->CollectSweptParameters();
    block->SetEntered(FALSE);
    EXPECT_TRUE(m_view->IsParameterShown(IdOf(outer)));
    EXPECT_TRUE(m_view->IsParameterShown(IdOf(inner)));
    EXPECT_EQ(m_view->CountShownParametersOfDesignVersion(static_cast<IExtObject&>(Current()).GetID()), 2);
}

TEST_F(SweepGridTest, TypedTextsAreCheckedAndCommittedByType)
{
    IExtObject* laser = Place(Current(), "Single Signal Laser", 20);
    IExtObject* receiver = Place(Current(), "Receiver", 140);
    IParameter* power = Sweep(laser, "Power");
    IParameter* samples = Sweep(laser, "Samples");
    IParameter* report = Sweep(receiver, "Report in dBm");
    IParameter* label = Sweep(receiver, "Label");
    // Starting values for iteration 0, which the rows below overwrite in order.
    power->SetIterationValue(0, 3);
    samples->SetIterationInteger(0, 7);
    Fill();
    struct Row {
        const char* name;
        IParameter* parameter;
        const char* text;
        bool accepted;
        const char* warning;
        // Rows run in sequence, so a refused row leaves whatever the previous accepted row stored.
        std::string stored; // iteration 0 afterwards, as the parameter reads it
    };
    const auto powerText = [&] { return std::string(static_cast<LPCTSTR>(power->GetValueText(0))); };
    const auto samplesText = [&] { return std::string(static_cast<LPCTSTR>(samples->GetValueText(0))); };
    const Row rows[] = {
        {"exponent", power, "1e-5", true, "", "1e-05"},
        {"capital exponent", power, "1E-5", true, "", "1e-05"},
        {"point before exponent", power, "1.e5", false, "Please enter a double", "1e-05"},
        {"point after sign", power, "-.5", false, "Please enter a double", "1e-05"},
        {"sign inside", power, "1-2", false, "Please enter a double", "1e-05"},
        {"empty double", power, "", false, "Please enter a double", "1e-05"},
        {"above the maximum", power, "100", true, "", "1e-05"},
        {"blank inside an integer", samples, "12 3", true, "", "12"},
        {"fraction", samples, "1.5", false, "", "12"},
        {"yes", report, "Yes", true, "", "YES"},
        {"no", report, "No", true, "", "NO"},
        {"index one", report, "1", true, "", "YES"},
        {"index zero", report, "0", true, "", "NO"},
        {"string", label, "first", true, "", "first"},
    };
    // Each commit targets row 2, which is iteration 0; the warning is cleared first, so each row
    // sees only its own warning.
    for (const Row& row : rows) {
        const ROWCOL column = ColumnOf(row.parameter);
        Grid().SetWarningText(CString());
        // "1.5" for an integer is refused without a warning text, while refused doubles warn with
        // "Please enter a double".
        EXPECT_EQ(m_view->CommitCellText(2, column, row.text) != FALSE, row.accepted) << row.name;
        EXPECT_EQ(Grid().GetWarningText(), row.warning) << row.name;
        EXPECT_EQ(std::string(static_cast<LPCTSTR>(row.parameter->GetValueText(0))), row.stored) << row.name;
    }
    // 1e-5 was parsed to exactly 0.00001, which reads back as the text 1e-05.
    EXPECT_EQ(Floats(power).front(), 0.00001);
    EXPECT_EQ(powerText(), "1e-05");
    EXPECT_EQ(samplesText(), "12");
    // An edit changes the project.
    EXPECT_TRUE(m_document.IsModified());
}

TEST_F(SweepGridTest, PastingOneCellLeavesTheOtherParametersAsTheyWere)
{
    IExtObject* laser = Place(Current(), "Single Signal Laser", 20);
    IExtObject* receiver = Place(Current(), "Receiver", 140);
    IParameter* power = Sweep(laser, "Power");
    IParameter* report = Sweep(receiver, "Report in dBm");
    // One third keeps a long decimal, so the test can tell a value written back through the grid
    // from one left alone.
    const double precise = 1.0 / 3.0;
    for (int i = 0; i < 3; ++i) {
        power->SetIterationValue(i, precise + i);
        report->SetIterationBoolean(i, TRUE);
    }
    Fill();
    const ROWCOL powerColumn = ColumnOf(power);
    // The cell text is set directly; iteration 0 stays one third, as the check below shows, so
    // only the paste writes a parameter.
    Grid().SetValueRange(CGXRange(2, powerColumn), "5");
    ASSERT_TRUE(Grid().SetCurrentCell(2, powerColumn));
    ASSERT_TRUE(Grid().Copy());
    ASSERT_TRUE(Grid().SetCurrentCell(4, powerColumn));
    // The copied 5 goes into row 4, iteration 2, which becomes 5 while iterations 0 and 1 keep
    // their values.
    ASSERT_TRUE(Grid().Paste());

    EXPECT_EQ(Floats(power), (std::vector<double>{precise, precise + 1, 5}));
    int count = 0;
    const LONG* reports = report->GetBooleanValues(&count);
    EXPECT_EQ(std::vector<LONG>(reports, reports + count), (std::vector<LONG>{TRUE, TRUE, TRUE}));
    // The table shows the parameters again.
    EXPECT_EQ(Cell(2, powerColumn), "0.3333333333333");
    EXPECT_TRUE(m_document.IsModified());
}

TEST_F(SweepGridTest, SpreadsFillEveryIterationButTheLast)
{
    struct Row {
        const char* name;
        int iterations;
        UINT command;
        double first;
        double last;
        std::vector<double> expected;
    };
    // Linear over six iterations from 0 to 10 steps by 2. For three iterations the middle value is
    // log(1 + (e-1)/2) * 10, about 6.20, and 1-log gives about 3.80. The ends are kept, and one
    // iteration keeps its single value.
    const Row rows[] = {
        {"linear", 6, ID_SPREAD_LINEAR, 0, 10, {0, 2, 4, 6, 8, 10}},
        {"log of two", 2, ID_SPREAD_LOG, 3, 7, {3, 7}},
        {"1-log of three", 3, ID_SPREAD_ONE_MINUS_LOG, 0, 10,
         {(1 - std::log(2.71828182)) * 10, (1 - std::log(2.71828182 - 1.71828182 / 2)) * 10, 10}},
        {"log of three", 3, ID_SPREAD_LOG, 0, 10, {0, std::log(1 + 1.71828182 / 2) * 10, 10}},
        {"one iteration", 1, ID_SPREAD_LINEAR, 4, 4, {4}},
    };
    IExtObject* laser = Place(Current(), "Single Signal Laser", 20);
    IParameter* power = Sweep(laser, "Power");
    m_view->AddParameterID(IdOf(power));
    for (const Row& row : rows) {
        Iterations(row.iterations);
        for (int i = 0; i < row.iterations; ++i)
            power->SetIterationValue(i, i == 0 ? row.first : (i + 1 == row.iterations ? row.last : -1));
        // Two refills each time because the iteration count changed; the modified flag is then
        // cleared so only the spread's change is counted.
        m_view->Refill();
        m_view->Refill();
        ASSERT_TRUE(vell::test::WaitForPostedCalls());
        m_document.SetModifiedFlag(FALSE);
        // The spread acts on the column of the current cell, row 2 in column 1.
        ASSERT_TRUE(Grid().SetCurrentCell(2, 1));
        m_view->OnCmdMsg(row.command, 0, nullptr, nullptr);
        const std::vector<double> values = Floats(power);
        ASSERT_EQ(values.size(), row.expected.size()) << row.name;
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(values[i], row.expected[i], 1e-9) << row.name << " " << i;
        EXPECT_TRUE(m_document.IsModified()) << row.name;
    }
}

TEST_F(SweepGridTest, RemovingByParameterComponentAndDesignVersion)
{
    IExtObject* laser = Place(Current(), "Single Signal Laser", 20);
    IParameter* power = Sweep(laser, "Power");
    IParameter* samples = Sweep(laser, "Samples");
    CDS_DesignVersion& other = AddDesignVersion("Other");
    IExtObject* otherLaser = Place(other, "Single Signal Laser", 20);
    IParameter* otherPower = Sweep(otherLaser, "Power");
    // Both lasers share the component part of their ids, so removing by one component's id has to
    // tell the design versions apart.
    ASSERT_EQ(laser->GetID() & OBJECT_ID_COMPONENT_MASK, otherLaser->GetID() & OBJECT_ID_COMPONENT_MASK);
    m_view->CollectSweptParameters();
    ASSERT_TRUE(m_view->IsParameterShown(IdOf(otherPower)));

    m_view->RemoveParameterIDs(IdOf(samples));
    EXPECT_FALSE(m_view->IsParameterShown(IdOf(samples)));
    EXPECT_TRUE(m_view->IsParameterShown(IdOf(power)));
    // Samples is shown again so that the removal by component id can be seen to take both of that
    // laser's parameters.
    m_view->AddParameterID(IdOf(samples));

    // The component of the same number in the other design version keeps its column.
    m_view->RemoveParameterIDs(laser->GetID());
    EXPECT_FALSE(m_view->IsParameterShown(IdOf(power)));
    EXPECT_FALSE(m_view->IsParameterShown(IdOf(samples)));
    EXPECT_TRUE(m_view->IsParameterShown(IdOf(otherPower)));

    m_view->RemoveParameterIDs(static_cast<IExtObject&>(other).GetID());
    EXPECT_FALSE(m_view->IsParameterShown(IdOf(otherPower)));
}

// The view in a window: the grid's editor and the context menu.
class SweepGridWindowTest : public SweepGridTest {
protected:
    void SetUp() override
    {
        SweepGridTest::SetUp();
        // Destroys the windowless view before creating one inside the test's parent window; the
        // new view is not owned by m_owned.
        m_owned.reset();
        m_view = new CVellich_DesignIterGridView;
        ASSERT_TRUE(m_view->Create(nullptr, "Sweeps", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &m_parent, 1));
    }
    void TearDown() override
    {
        // The window is destroyed before the base teardown, while the project the view shows still
        // exists.
        m_view->DestroyWindow();
        SweepGridTest::TearDown();
    }
    // The parameter's iteration as the parameter itself reads it.
    static std::string Stored(IParameter* parameter, int iteration)
    {
        return static_cast<LPCTSTR>(parameter->GetValueText(iteration));
    }
};

TEST_F(SweepGridWindowTest, ARefusedTextWarnsAndKeepsTheCellInEditingWithTheOldValue)
{
    IExtObject* laser = Place(Current(), "Single Signal Laser", 20);
    IParameter* power = Sweep(laser, "Power");
    power->SetIterationValue(0, 2.5);
    Fill();
    ASSERT_TRUE(Grid().SetCurrentCell(2, 1));
    ASSERT_TRUE(Grid().StartEditing());
    auto* editor = Grid().GetGridWidget()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("1.e5");
    ScriptedMessageBoxes boxes;
    Grid().TransferCurrentCell();
    // The refused text raises exactly one message box, the editor stays open and shows the old 2.5
    // again.
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].text, "Please enter a double");
    EXPECT_TRUE(Grid().IsActiveCurrentCell());
    EXPECT_EQ(editor->text(), QString("2.5"));
    editor->setText("x");
    // While the editor holds refused text, moving to another cell is refused and raises a second
    // box.
    EXPECT_FALSE(Grid().SetCurrentCell(3, 1)) << "a move away from a refused text stays";
    EXPECT_TRUE(Grid().IsCurrentCell(2, 1));
    EXPECT_EQ(boxes.Requests().size(), 2u);

    editor->setText("4");
    // An accepted text closes the editor and writes 4 to iteration 0 and to the cell.
    Grid().TransferCurrentCell();
    EXPECT_FALSE(Grid().IsActiveCurrentCell());
    EXPECT_EQ(Floats(power).front(), 4.0);
    EXPECT_EQ(Cell(2, 1), "4");
}

TEST_F(SweepGridWindowTest, PrintWritesTheTableAndPreviewShowsIt)
{
    IExtObject* laser = Place(Current(), "Single Signal Laser", 20);
    Sweep(laser, "Power");
    Fill();
    QTemporaryDir files;
    ScriptedCommonDialogs dialogs;
    const QString path = files.filePath("sweeps.pdf");
    // The scripted print dialog picks a PDF printer writing to the temporary file, so printing
    // ends in a file the test can read.
    dialogs.AnswerPrint("PDF", path.toUtf8().constData());
    ScriptedMessageBoxes boxes;
    m_view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    EXPECT_TRUE(boxes.Texts().empty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF"));

    bool shown = false;
    // Queued before the preview opens, this runs inside the preview's own event loop, marks it as
    // seen and rejects it, so SendMessage returns.
    QTimer::singleShot(0, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(widget);
            if (preview == nullptr || !preview->isVisible())
                continue;
            shown = true;
            preview->reject();
        }
    });
    m_view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    EXPECT_TRUE(shown);
}

class ContextMenuParent : public CWnd {
public:
    // Counts context-menu calls that reach the parent, so the test can check that the view passes
    // none of them on.
    void OnContextMenu(CWnd*, CPoint) override { ++menus; }
    int menus = 0;
};

TEST_F(SweepGridWindowTest, RightClickingTheTableOpensNoMenu)
{
    ContextMenuParent parent;
    ASSERT_TRUE(parent.CreateEx(0, "SweepParent", "Sweeps", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240, nullptr, 0));
    m_view->SetParent(&parent);
    // The message is sent directly first, then a real right click follows below; neither reaches
    // the parent or opens a popup.
    m_view->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_view->GetSafeHwnd()), MAKELPARAM(10, 10));
    EXPECT_EQ(parent.menus, 0);
    // The user's right click on a cell asks the same way.
    IExtObject* laser = Place(Current(), "Single Signal Laser", 20);
    Sweep(laser, "Power");
    Fill();
    parent.ShowWindow(SW_SHOW);
    ClickCell(Grid(), 2, 1, Qt::RightButton);
    EXPECT_EQ(parent.menus, 0);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    m_view->SetParent(&m_parent);
    parent.DestroyWindow();
}

TEST_F(SweepGridWindowTest, TypedCellsEndedByTheirKeysWriteTheParameters)
{
    IExtObject* laser = Place(Current(), "Single Signal Laser", 20);
    IExtObject* receiver = Place(Current(), "Receiver", 140);
    IParameter* power = Sweep(laser, "Power");
    IParameter* samples = Sweep(laser, "Samples");
    IParameter* label = Sweep(receiver, "Label");
    power->SetIterationValue(1, 2.5);
    Fill();
    // The parent is activated so the key presses below reach the grid.
    Activate(m_parent.GetWidget());
    struct Row {
        const char* name;
        IParameter* parameter;
        ROWCOL row;
        const char* typed;
        Qt::Key end;
        std::string stored;
    };
    // The grid row minus 2 is the iteration written; Escape leaves iteration 1 at the 2.5 set
    // above, and keypad Enter writes -3 to iteration 2.
    const Row rows[] = {
        {"a number ended with Return", power, 2, "4", Qt::Key_Return, "4"},
        {"Escape drops the typed text", power, 3, "7", Qt::Key_Escape, "2.5"},
        {"an integer into its spin cell", samples, 4, "12", Qt::Key_Return, "12"},
        {"a text", label, 2, "first", Qt::Key_Return, "first"},
        {"a number ended with the Enter of the keypad", power, 4, "-3", Qt::Key_Enter, "-3"},
    };
    for (const Row& row : rows) {
        const ROWCOL column = ColumnOf(row.parameter);
        ClickCell(Grid(), row.row, column);
        ASSERT_TRUE(Grid().IsCurrentCell(row.row, column)) << row.name;
        TypeText(row.typed);
        EXPECT_TRUE(Grid().IsActiveCurrentCell()) << row.name << ": typing opens the editor";
        PressKey(row.end);
        // The editor hands its text over once the key is through.
        EXPECT_TRUE(WaitUntil([&] { return !Grid().IsActiveCurrentCell(); })) << row.name;
        EXPECT_EQ(Stored(row.parameter, static_cast<int>(row.row) - 2), row.stored) << row.name;
        EXPECT_EQ(Cell(row.row, column), row.stored) << row.name;
    }
    EXPECT_TRUE(m_document.IsModified());

    // A refused text warns and keeps the editor open until Escape.
    ScriptedMessageBoxes boxes;
    ClickCell(Grid(), 2, ColumnOf(power));
    TypeText("1.e5");
    PressKey(Qt::Key_Return);
    // A refused text keeps the editor open after one warning; Escape then closes it, and iteration
    // 0 keeps the 4 from the first row.
    ASSERT_TRUE(WaitUntil([&] { return !boxes.Texts().empty(); }));
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Please enter a double"});
    EXPECT_TRUE(Grid().IsActiveCurrentCell());
    PressKey(Qt::Key_Escape);
    EXPECT_FALSE(Grid().IsActiveCurrentCell());
    EXPECT_EQ(Stored(power, 0), "4");
    EXPECT_EQ(Cell(2, ColumnOf(power)), "4");
}

TEST_F(SweepGridWindowTest, AChoiceDroppedFromItsCellsButtonIsStoredAsItsIndex)
{
    IExtObject* receiver = Place(Current(), "Receiver", 140);
    IParameter* report = Sweep(receiver, "Report in dBm");
    Fill();
    Activate(m_parent.GetWidget());
    // A fresh boolean reads NO at iteration 1, the cell in row 3.
    ASSERT_EQ(Stored(report, 1), "NO");
    ClickCell(Grid(), 3, 1);
    const QRect cell = CellRect(Grid(), 3, 1);
    // Clicks 4 pixels inside the cell's right edge, where the drop-down button is, after a first
    // click has made it the current cell.
    QTest::mouseClick(GridTable(Grid())->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(cell.right() - 4, cell.center().y()));
    QComboBox* combo = GridTable(Grid())->viewport()->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(WaitUntil([combo] { return combo->view()->isVisible(); }));
    // Down from No selects Yes, index 1; the parameter stores YES while the cell shows the index
    // 1.
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return !Grid().IsActiveCurrentCell(); }));
    EXPECT_EQ(Stored(report, 1), "YES");
    EXPECT_EQ(Cell(3, 1), "1");
    EXPECT_EQ(Stored(report, 0), "NO");
}

TEST_F(SweepGridWindowTest, CopyAndPasteKeysAndAColumnPickedByItsHeaderReachTheParameter)
{
    IExtObject* laser = Place(Current(), "Single Signal Laser", 20);
    IParameter* power = Sweep(laser, "Power");
    Iterations(4);
    for (int i = 0; i < 4; ++i)
        power->SetIterationValue(i, i + 1);
    Fill();
    Activate(m_parent.GetWidget());

    ClickCell(Grid(), 2, 1);
    // Ctrl+C on iteration 0, which holds 1, and Ctrl+V on row 4, iteration 2, gives 1, 2, 1, 4.
    PressKey(Qt::Key_C, Qt::ControlModifier);
    ClickCell(Grid(), 4, 1);
    PressKey(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Floats(power), (std::vector<double>{1, 2, 1, 4}));

    // The column's header selects the whole column for the spread.
    ClickColumnTitle(Grid(), 1);
    CRowColArray columns;
    Grid().GetSelectedCols(columns, FALSE, FALSE);
    EXPECT_EQ(columns, CRowColArray{1});
    // The header click selected all of column 1, so the linear spread runs from the first value 1
    // to the last value 4 and gives 1, 2, 3, 4.
    m_view->SendMessage(WM_COMMAND, ID_SPREAD_LINEAR);
    EXPECT_EQ(Floats(power), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(Cell(4, 1), "3");
}

} // namespace
} // namespace vell::test::browser

// The "Results" tab: which results get columns, in which order, and what the cells show.
#include "browser/CVellich_DesignResultGridView.h"
#include "browser/tests/BrowserFixture.h"
#include "platform/qt/testing/UserInput.h"
#include "framework/IComponent.h"
#include "framework/IExtObjectMgr.h"
#include "framework/IResult.h"
#include "model/CDS_Subsystem.h"
#include "platform/qt/testing/Wait.h"

#include <QClipboard>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vell::test::browser {
namespace {

class ResultGridTest : public BrowserTest {
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        // Five iterations match Flag's default count, so flagged results fill every row of the
        // table.
        static_cast<IExtObject&>(Current()).SetIterationCount(5);
    }
    // The component's result of that name, flagged for the table, with `count` values starting at
    // `first` and rising by one.
    static IExtObject* Flag(IExtObject* component, const char* name, int count = 5, double first = 1)
    {
        // Finds the first result with that name among the component's results. It lists the
        // result, sets its count, and writes first, first + 1, and so on into the values, for as
        // many values as GetValues reports. For example, count 5 with first 10 gives 10 to 14. If
        // no result matches, the test is marked failed and null is returned.
        IExtObjectMgr* results = dynamic_cast<IComponent*>(component)->GetResults();
        for (POSITION position = results->GetHeadPosition(); position != nullptr;) {
            IExtObject* entry = results->GetNext(position);
            if (entry->GetName() != name)
                continue;
            auto* result = dynamic_cast<IResult*>(entry);
            result->SetListed(TRUE);
            entry->SetIterationCount(count);
            int held = 0;
            double* values = result->GetValues(&held);
            for (int i = 0; i < held; ++i)
                values[i] = first + i;
            return entry;
        }
        ADD_FAILURE() << name;
        return nullptr;
    }
    std::vector<std::string> Row(ROWCOL row)
    {
        std::vector<std::string> cells;
        // Columns start at 1. Row 0 holds the result names used as headers.
        for (ROWCOL column = 1; column <= m_view.Grid().GetColCount(); ++column)
            cells.emplace_back(static_cast<LPCTSTR>(m_view.Grid().GetValueRowCol(row, column)));
        return cells;
    }

    CVellich_DesignResultGridView m_view;
};

TEST_F(ResultGridTest, FlaggedResultsMakeColumnsOfIterationValues)
{
    IExtObject* first = Place(Current(), "Receiver", 20);
    IExtObject* second = Place(Current(), "Receiver", 140);
    first->SetName("R1");
    second->SetName("R2");
    Flag(first, "Average power");
    Flag(first, "Peak power", 5, 10);
    Flag(second, "Average power", 5, 100);
    m_view.Refill();
    ASSERT_TRUE(vell::test::WaitForPostedCalls());
    EXPECT_EQ(m_view.Grid().GetRowCount(), 5u);
    ASSERT_EQ(m_view.Grid().GetColCount(), 3u);
    // Buckets in ascending order (the second receiver's number falls into an earlier one); within
    // one bucket the result collected last comes first.
    EXPECT_EQ(Row(0), (std::vector<std::string>{"Average power", "Peak power", "Average power"}));
    // Row 3 is the third iteration, so each column shows its first value + 2: R2's average 100 +
    // 2, R1's peak 10 + 2, and R1's average 1 + 2.
    EXPECT_EQ(Row(3), (std::vector<std::string>{"102", "12", "3"}));

    // Clearing a flag takes the column away at the next refill.
    dynamic_cast<IResult*>(Flag(first, "Peak power"))->SetListed(FALSE);
    m_view.Refill();
    ASSERT_TRUE(vell::test::WaitForPostedCalls());
    EXPECT_EQ(Row(0), (std::vector<std::string>{"Average power", "Average power"}));
}

TEST_F(ResultGridTest, AProjectWindowsTableShowsItsOwnProjectWhileAnotherIsActive)
{
    // A project being opened fills its table before its window is the active one.
    CVellich_DesignDoc opened;
    // With m_bAutoDelete off, removing the document's only view does not make MFC close and delete
    // it, which matters because it lives on the stack.
    opened.m_bAutoDelete = FALSE;
    CDS_DesignVersion& sheet = *opened.GetCurrentDesignVersion();
    static_cast<IExtObject&>(sheet).SetIterationCount(3);
    // The opened project has three iterations with values 7, 8 and 9. The fixture's own project
    // gets an unflagged receiver, so no column may come from it.
    Flag(Place(sheet, "Receiver", 20), "Peak power", 3, 7);
    Place(Current(), "Receiver", 20);
    // Attaching the view to the opened document makes Refill read that document rather than the
    // active project.
    opened.AddView(&m_view);
    m_view.Refill();
    ASSERT_TRUE(vell::test::WaitForPostedCalls());
    opened.RemoveView(&m_view);
    EXPECT_EQ(m_view.Grid().GetRowCount(), 3u);
    EXPECT_EQ(Row(0), (std::vector<std::string>{"Peak power"}));
    std::vector<std::string> column;
    for (ROWCOL row = 1; row <= 3; ++row)
        column.emplace_back(static_cast<LPCTSTR>(m_view.Grid().GetValueRowCol(row, 1)));
    EXPECT_EQ(column, (std::vector<std::string>{"7", "8", "9"}));
}

TEST_F(ResultGridTest, ValuesShowWithThirteenSignificantDigits)
{
    // Overrides the fixture's five iterations so exactly four values are written.
    static_cast<IExtObject&>(Current()).SetIterationCount(4);
    IExtObject* receiver = Place(Current(), "Receiver", 20);
    auto* result = dynamic_cast<IResult*>(Flag(receiver, "Average power", 4));
    int count = 0;
    double* values = result->GetValues(&count);
    ASSERT_EQ(count, 4);
    values[0] = 0.1;
    values[1] = 1.0 / 3.0;
    values[2] = 1234567;
    values[3] = 2.5e-7;
    m_view.Refill();
    ASSERT_TRUE(vell::test::WaitForPostedCalls());
    std::vector<std::string> column;
    for (ROWCOL row = 1; row <= 4; ++row)
        column.emplace_back(static_cast<LPCTSTR>(m_view.Grid().GetValueRowCol(row, 1)));
    // The expected strings are what printf's %.13g gives for these values. For example, 1/3 shows
    // thirteen threes and 2.5e-7 shows in exponent form.
    EXPECT_EQ(column, (std::vector<std::string>{"0.1", "0.3333333333333", "1234567", "2.5e-07"}));
}

TEST_F(ResultGridTest, ResultsInsideNestedSubsystemsShowAlsoWhileOneIsOpen)
{
    IExtObject* outside = Place(Current(), "Receiver", 20);
    outside->SetName("Outside");
    CDS_Subsystem* outer = PlaceSubsystem(Current());
    CDS_Subsystem* inner = PlaceSubsystem(*outer->GetInnerLayout());
    IExtObject* deep = Place(*inner->GetInnerLayout(), "Receiver", 20);
    Flag(outside, "Peak power");
    Flag(deep, "Peak power", 5, 50);
    // Entering the outer subsystem must not hide results from the levels outside or inside it.
    outer->SetEntered(TRUE);
    m_view.Refill();
    ASSERT_TRUE(vell::test::WaitForPostedCalls());
    ASSERT_EQ(m_view.Grid().GetColCount(), 2u);
    std::vector<std::string> firstRow = Row(1);
    // Sorted because only the values matter here, not the column order. The outside receiver
    // starts at 1 and the deep one at 50.
    std::sort(firstRow.begin(), firstRow.end());
    EXPECT_EQ(firstRow, (std::vector<std::string>{"1", "50"}));
    // Leaves the subsystem again so the fixture is not left in entered state.
    outer->SetEntered(FALSE);
}

TEST_F(ResultGridTest, AResultWithTheWrongValueCountKeepsAnEmptyColumnAndTheOthersFill)
{
    IExtObject* a = Place(Current(), "Receiver", 20);
    IExtObject* b = Place(Current(), "Receiver", 140);
    IExtObject* c = Place(Current(), "Receiver", 260);
    Flag(a, "Peak power", 5, 1);
    Flag(b, "Peak power", 5, 10);
    Flag(c, "Peak power", 5, 100);
    m_view.Refill();
    ASSERT_TRUE(vell::test::WaitForPostedCalls());
    ASSERT_EQ(m_view.Grid().GetColCount(), 3u);
    // Remembers which column holds b's values, which start at 10, since the columns do not follow
    // placement order.
    const std::vector<std::string> before = Row(1);

    // The middle column's result is not recalculated yet for a sixth iteration.
    static_cast<IExtObject&>(Current()).SetIterationCount(6);
    // a and c get six values, 7 to 12. b is rewritten with five, so its count no longer matches
    // the six iterations.
    for (IExtObject* component : {a, c})
        Flag(component, "Peak power", 6, 7);
    Flag(b, "Peak power", 5, 10);
    // Picks the column whose first row showed 10 before: column 2 if so, otherwise column 1, and
    // otherwise column 3.
    const ROWCOL stale = before[1] == "10" ? 2 : (before[0] == "10" ? 1 : 3);
    m_view.Refill();
    ASSERT_TRUE(vell::test::WaitForPostedCalls());
    ASSERT_EQ(m_view.Grid().GetRowCount(), 6u);
    for (ROWCOL column = 1; column <= 3; ++column) {
        EXPECT_EQ(m_view.Grid().GetValueRowCol(0, column), "Peak power");
            const bool empty = column == stale;
        EXPECT_EQ(m_view.Grid().GetValueRowCol(1, column), CString(empty ? "" : "7")) << column;
        EXPECT_EQ(m_view.Grid().GetValueRowCol(6, column), CString(empty ? "" : "12")) << column;
    }
}

TEST_F(ResultGridTest, OtherDesignVersionsAndRemovals)
{
    IExtObject* here = Place(Current(), "Receiver", 20);
    Flag(here, "Peak power");
    CDS_DesignVersion& other = AddDesignVersion("Other");
    static_cast<IExtObject&>(other).SetIterationCount(5);
    IExtObject* there = Place(other, "Receiver", 20);
    IExtObject* elsewhere = Flag(there, "Average power");
    // The other version's flagged Average power is collected but does not become a column while
    // the first version is current.
    m_view.Refill();
    ASSERT_TRUE(vell::test::WaitForPostedCalls());
    // Collected, but not a column while another design version is current.
    EXPECT_EQ(Row(0), std::vector<std::string>{"Peak power"});
    EXPECT_TRUE(m_view.IsResultShown(elsewhere->GetID()));

    // Removing by the other version's ID drops every shown result of that version.
    m_view.RemoveResultIDs(static_cast<IExtObject&>(other).GetID());
    EXPECT_EQ(m_view.CountShownResults(static_cast<IExtObject&>(other).GetID()), 0);
    // Removing by a component's ID drops its results, leaving the current version with none shown.
    m_view.RemoveResultIDs(here->GetID());
    EXPECT_EQ(m_view.CountShownResults(static_cast<IExtObject&>(Current()).GetID()), 0);
}

// The view in a window, as the project window's tab shows it.
class ResultGridWindowTest : public ResultGridTest {
protected:
    void SetUp() override
    {
        ResultGridTest::SetUp();
        // The windowed view is created on m_parent and the parent widget activated, so simulated
        // clicks and keys reach its grid.
        m_shown = new CVellich_DesignResultGridView;
        ASSERT_TRUE(m_shown->Create(nullptr, "Results", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &m_parent, 1));
        m_shown->OnInitialUpdate();
        Activate(m_parent.GetWidget());
    }
    void TearDown() override
    {
        // The window is destroyed before the base fixture tears down its parent.
        m_shown->DestroyWindow();
        ResultGridTest::TearDown();
    }
    CGXGridCore& Shown() { return m_shown->Grid(); }

    CVellich_DesignResultGridView* m_shown = nullptr;
};

TEST_F(ResultGridWindowTest, TheUserSelectsAndCopiesValuesButNoKeyChangesThem)
{
    IExtObject* receiver = Place(Current(), "Receiver", 20);
    Flag(receiver, "Average power", 5, 10);
    Flag(receiver, "Peak power", 5, 20);
    m_shown->Refill();
    ASSERT_TRUE(vell::test::WaitForPostedCalls());
    ASSERT_EQ(Shown().GetColCount(), 2u);
    const auto values = [&] {
        std::vector<std::string> cells;
        for (ROWCOL row = 1; row <= Shown().GetRowCount(); ++row)
            for (ROWCOL column = 1; column <= Shown().GetColCount(); ++column)
                cells.emplace_back(static_cast<LPCTSTR>(Shown().GetValueRowCol(row, column)));
        return cells;
    };
    const std::vector<std::string> before = values();

    ClickCell(Shown(), 2, 1);
    EXPECT_TRUE(Shown().IsCurrentCell(2, 1));
    PressKey(Qt::Key_Down);
    // Rows are iterations, so Down moves from iteration 2 to iteration 3 in the same column.
    EXPECT_TRUE(Shown().IsCurrentCell(3, 1)) << "the arrows move through the iterations";
    QApplication::clipboard()->clear();
    PressKey(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().trimmed(), Shown().GetValueRowCol(3, 1).GetString());

    // Typing, Delete and pasting reach the table but leave the results' values alone.
    TypeText("99");
    PressKey(Qt::Key_Return);
    PressKey(Qt::Key_Delete);
    ClickCell(Shown(), 4, 2);
    PressKey(Qt::Key_V, Qt::ControlModifier);
    PressKey(Qt::Key_X, Qt::ControlModifier);
    EXPECT_FALSE(Shown().IsActiveCurrentCell());
    // Every key reached the grid, but the cell values, which are the results' values, are
    // unchanged and no cell stays in edit mode.
    EXPECT_EQ(values(), before);
}

} // namespace
} // namespace vell::test::browser

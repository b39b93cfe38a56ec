// The "Report" tab: the rows, texts and looks of the cost report, its column widths, and that it
// cannot be changed through the grid's editing operations.
#include "app/resource.h"
#include "browser/CVellich_DesignStatisticView.h"
#include "browser/tests/BrowserFixture.h"
#include "platform/qt/testing/UserInput.h"
#include "framework/IComponent.h"
#include "model/CDS_DesignVersionMgr.h"
#include "platform/qt/CmdUI.h"
#include "platform/qt/testing/Wait.h"

#include <QApplication>
#include <QClipboard>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vell::test::browser {
namespace {

// Most tests use an unwindowed view held by m_owned. The window tests reset m_owned and point
// m_view at a new windowed view, which they end with DestroyWindow.
class ReportViewTest : public BrowserTest {
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        m_owned = std::make_unique<CVellich_DesignStatisticView>();
        m_view = m_owned.get();
    }
    static IExtObject* PlaceWithCost(CDS_Layout& layout, const char* name, double cost, int x)
    {
        // Always places an Attenuator at x, then renames it and sets its cost. The dynamic_cast
        // assumes the placed object is a component.
        IExtObject* component = Place(layout, "Attenuator", x);
        component->SetName(name);
        dynamic_cast<IComponent*>(component)->SetCost(cost);
        return component;
    }
    std::string Cell(ROWCOL row, ROWCOL column) { return static_cast<LPCTSTR>(Grid().GetValueRowCol(row, column)); }
    // Rows as "column 1|column 2".
    std::vector<std::string> Rows()
    {
        // Starts at row 1, because row 0 is the hidden header row. An object row reads, for
        // example, "A1|10.00".
        std::vector<std::string> rows;
        for (ROWCOL row = 1; row <= Grid().GetRowCount(); ++row)
            rows.push_back(Cell(row, 1) + "|" + Cell(row, 2));
        return rows;
    }
    CGXStyle Style(ROWCOL row, ROWCOL column)
    {
        CGXStyle style;
        // ComposeStyleRowCol merges all style layers that apply to the cell, so the checks see the
        // cell's effective look.
        Grid().ComposeStyleRowCol(row, column, &style);
        return style;
    }
    CGXGridCore& Grid() { return m_view->Grid(); }

    std::unique_ptr<CVellich_DesignStatisticView> m_owned;
    CVellich_DesignStatisticView* m_view = nullptr;
};

// The padding makes the title 44 + 14 + 25 = 83 characters long and the section 43 + 18 + 26 = 87,
// as the first test asserts.
const std::string kTitle = std::string(44, ' ') + "Project Report" + std::string(25, ' ');
const std::string kSection = std::string(43, ' ') + "Cost of Components" + std::string(26, ' ');

TEST_F(ReportViewTest, OneDesignVersionWithTwoComponentsAndALabel)
{
    Current().SetName("Version 1");
    PlaceWithCost(Current(), "A1", 10, 20);
    PlaceWithCost(Current(), "A2", 2.5, 140);
    PlaceTextLabel(Current())->SetName("Note");
    m_view->UpdateReport();
    // The report is only read after WaitForPostedCalls reports success.
    ASSERT_TRUE(vell::test::WaitForPostedCalls());

    EXPECT_EQ(Grid().GetColCount(), 2u);
    EXPECT_TRUE(Grid().IsRowHidden(0));
    EXPECT_TRUE(Grid().IsColHidden(0));
    // Rows 1 and 2 are the title and a blank row. Then comes the version block: its name, the
    // iteration count (1 here), a blank row and the section heading. Next are the object rows,
    // including the text label at 0.00, then Total Cost (10 + 2.5 + 0 = 12.50) and a closing empty
    // row.
    EXPECT_EQ(Rows(), (std::vector<std::string>{kTitle + "|", " | ", "Version 1|", "Number Of Iterations|1", " | ",
                                                 kSection + "|", "A1|10.00", "A2|2.50", "Note|0.00", "Total Cost|12.50",
                                                 "|"}));
    EXPECT_EQ(kTitle.size(), 83u);
    EXPECT_EQ(kSection.size(), 87u);

    struct Look {
        const char* name;
        ROWCOL row;
        ROWCOL column;
        LONG weight;
        COLORREF interior;
        DWORD alignment;
        bool floats;
    };
    const COLORREF white = RGB(255, 255, 255);
    // For title, name, iterations and section, the expected interior is read back from the grid
    // itself. Those rows therefore check only weight, alignment, control and floating.
    const Look looks[] = {
        {"title", 1, 1, FW_BOLD, Style(1, 1).GetInterior(), DT_LEFT, true},
        {"blank", 2, 2, FW_NORMAL, white, DT_LEFT, true},
        {"name", 3, 1, FW_BOLD, Style(3, 1).GetInterior(), DT_LEFT, false},
        {"iterations", 4, 2, FW_NORMAL, Style(4, 2).GetInterior(), DT_LEFT, false},
        {"section", 6, 1, FW_BOLD, Style(6, 1).GetInterior(), DT_LEFT, true},
        {"object", 7, 1, FW_NORMAL, white, DT_LEFT, false},
        {"cost", 8, 2, FW_NORMAL, white, DT_RIGHT, false},
        {"total", 10, 1, FW_BOLD, CVellich_DesignStatisticView::kTotalInterior, DT_LEFT, false},
        {"total cost", 10, 2, FW_BOLD, CVellich_DesignStatisticView::kTotalInterior, DT_RIGHT, false},
        {"closing", 11, 1, FW_NORMAL, white, DT_LEFT, true},
    };
    for (const Look& look : looks) {
        const CGXStyle style = Style(look.row, look.column);
        EXPECT_EQ(style.GetControl(), GX_IDS_CTRL_STATIC) << look.name;
        EXPECT_EQ(style.GetFont().GetWeight(), look.weight) << look.name;
        EXPECT_EQ(style.GetInterior(), look.interior) << look.name;
        EXPECT_EQ(style.GetHorizontalAlignment(), look.alignment) << look.name;
        EXPECT_EQ(style.GetFloatCell() != FALSE, look.floats) << look.name;
    }
    // The padded title and section keep their unpadded text as tooltips.
    EXPECT_EQ(Style(1, 1).GetUserAttribute(GX_IDS_UA_TOOLTIPTEXT), "Project Report");
    EXPECT_EQ(Style(6, 1).GetUserAttribute(GX_IDS_UA_TOOLTIPTEXT), "Cost of Components");
}

TEST_F(ReportViewTest, EachDesignVersionsBlockFollowsThePreviousOne)
{
    Current().SetName("First");
    PlaceWithCost(Current(), "A1", 1, 20);
    CDS_DesignVersion& second = AddDesignVersion("Second");
    static_cast<IExtObject&>(second).SetIterationCount(4);
    m_view->UpdateReport();
    ASSERT_TRUE(vell::test::WaitForPostedCalls());
    // Two header rows, plus 7 rows for First (name, iterations, blank, section, A1, total,
    // closing) and 6 for Second, which has no objects. That puts Second's name at row 10 and its
    // total at row 14.
    ASSERT_EQ(Grid().GetRowCount(), 2u + 7u + 6u);
    EXPECT_EQ(Cell(9, 1), "");
    EXPECT_EQ(Cell(10, 1), "Second");
    EXPECT_EQ(Cell(11, 2), "4");
    EXPECT_EQ(Cell(13, 1), kSection);
    EXPECT_EQ(Cell(14, 1), "Total Cost");
    EXPECT_EQ(Cell(14, 2), "0.00");
}

TEST_F(ReportViewTest, RowsLoseTheLookOfAnEarlierReport)
{
    Current().SetName("First");
    PlaceWithCost(Current(), "A1", 1, 20);
    CDS_DesignVersion& second = AddDesignVersion("Second");
    for (int i = 0; i < 3; ++i)
        PlaceWithCost(second, "B", 2, 20 + 120 * i);
    m_view->UpdateReport();
    ASSERT_TRUE(vell::test::WaitForPostedCalls());
    // Row 8 is the first design version's total; afterwards it is an object row of the second.
    ASSERT_EQ(Cell(8, 1), "Total Cost");
    // Deletes First, the current version, so Second's block moves up to row 3. Its three B rows
    // then fill rows 7 to 9, and its total sits at row 10.
    m_document.GetDesignVersionMgr()->DeleteCurrent();
    m_view->UpdateReport();
    ASSERT_TRUE(vell::test::WaitForPostedCalls());
    ASSERT_EQ(Cell(3, 1), "Second");
    ASSERT_EQ(Cell(8, 1), "B");
    // Row 8 was drawn bold with the total interior in the earlier report. Now it must be a plain
    // white object row, so each update has to reset the looks it does not set again.
    EXPECT_EQ(Style(8, 1).GetInterior(), RGB(255, 255, 255));
    EXPECT_EQ(Style(8, 1).GetFont().GetWeight(), FW_NORMAL);
    EXPECT_EQ(Style(10, 1).GetInterior(), CVellich_DesignStatisticView::kTotalInterior);
}

TEST_F(ReportViewTest, UndoRedoCutAndPasteAreRefusedWhileCopyCopies)
{
    PlaceWithCost(Current(), "A1", 10, 20);
    m_view->UpdateReport();
    ASSERT_TRUE(vell::test::WaitForPostedCalls());
    const std::vector<std::string> before = Rows();
    ASSERT_TRUE(Grid().SetCurrentCell(7, 2));
    // Copy works on the report, while every operation that would change a cell returns false and
    // leaves the rows as they were.
    EXPECT_TRUE(Grid().Copy());
    ASSERT_TRUE(Grid().SetCurrentCell(7, 1));
    EXPECT_FALSE(Grid().Paste());
    EXPECT_FALSE(Grid().PasteTextFromClipboard(CGXRange(7, 1)));
    EXPECT_FALSE(Grid().Cut());
    EXPECT_FALSE(Grid().CutRange(CGXRange(7, 1, 7, 2)));
    EXPECT_FALSE(Grid().Undo());
    EXPECT_FALSE(Grid().Redo());
    EXPECT_EQ(Rows(), before);
    // The copied cost reaches another grid through the clipboard.
    CGXGridWnd other;
    // A separate one-cell grid reads the clipboard, which shows the copied text is the cost
    // "10.00".
    other.SetRowCount(1);
    other.SetColCount(1);
    ASSERT_TRUE(other.SetCurrentCell(1, 1));
    ASSERT_TRUE(other.Paste());
    EXPECT_EQ(std::string(static_cast<LPCTSTR>(other.GetValueRowCol(1, 1))), "10.00");

    for (UINT id : {ID_EDIT_UNDO, ID_EDIT_REDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE}) {
        struct Recorder : CCmdUI {
            // Enabled starts as TRUE, so the check also fails if the view never calls Enable for
            // the command. ID_EDIT_COPY is expected to be disabled as well, even though
            // Grid().Copy works.
            void Enable(BOOL on) override { enabled = on; }
            BOOL enabled = TRUE;
        } update;
        update.m_nID = id;
        update.DoUpdate(m_view, FALSE);
        EXPECT_FALSE(update.enabled) << id;
    }
}

TEST_F(ReportViewTest, ColumnsTakeTwoFifthsOfTheWidthFromTheSecondResizeOn)
{
    // Replaces the unwindowed view with one created inside the shown parent window, so it receives
    // real size notifications.
    m_owned.reset();
    m_parent.ShowWindow(SW_SHOW);
    m_view = new CVellich_DesignStatisticView;
    ASSERT_TRUE(m_view->Create(nullptr, "Report", WS_CHILD | WS_VISIBLE, CRect(0, 0, 510, 300), &m_parent, 1));
    m_view->OnInitialUpdate();
    // Delivers the first size notification, after which the column keeps its width of 64.
    QApplication::processEvents();
    EXPECT_EQ(Grid().GetColWidth(1), 64) << "the first size notification changes no width";
    // Only the height changes, yet this second notification sets both columns to 200 for the
    // 510-wide window.
    m_view->MoveWindow(0, 0, 510, 320);
    QApplication::processEvents();
    EXPECT_EQ(Grid().GetColWidth(1), 200);
    EXPECT_EQ(Grid().GetColWidth(2), 200);
    m_view->DestroyWindow();
}

TEST_F(ReportViewTest, TheUsersKeysCopyTheReportButChangeNoCell)
{
    m_owned.reset();
    m_view = new CVellich_DesignStatisticView;
    ASSERT_TRUE(m_view->Create(nullptr, "Report", WS_CHILD | WS_VISIBLE, CRect(0, 0, 510, 300), &m_parent, 1));
    // The component is placed before OnInitialUpdate and UpdateReport, so the first report already
    // contains its row.
    PlaceWithCost(Current(), "A1", 10, 20);
    m_view->OnInitialUpdate();
    m_view->UpdateReport();
    ASSERT_TRUE(vell::test::WaitForPostedCalls());
    Activate(m_parent.GetWidget());
    const std::vector<std::string> before = Rows();
    ASSERT_EQ(Cell(7, 2), "10.00");

    ClickCell(Grid(), 7, 2);
    EXPECT_TRUE(Grid().IsCurrentCell(7, 2));
    QApplication::clipboard()->clear();
    PressKey(Qt::Key_C, Qt::ControlModifier);
    // trimmed drops whitespace around the copied text before it is compared with the cell's value.
    EXPECT_EQ(QApplication::clipboard()->text().trimmed(), QString("10.00"));

    ClickCell(Grid(), 7, 1);
    // Paste, cut, undo, Delete and F2, then typing: the report stays as it was.
    const std::pair<Qt::Key, Qt::KeyboardModifier> keys[] = {{Qt::Key_V, Qt::ControlModifier},
                                                             {Qt::Key_X, Qt::ControlModifier},
                                                             {Qt::Key_Z, Qt::ControlModifier},
                                                             {Qt::Key_Delete, Qt::NoModifier},
                                                             {Qt::Key_F2, Qt::NoModifier}};
    for (const auto& [key, modifiers] : keys)
        PressKey(key, modifiers);
    TypeText("7");
    PressKey(Qt::Key_Return);
    EXPECT_FALSE(Grid().IsActiveCurrentCell());
    EXPECT_EQ(Rows(), before);
    m_view->DestroyWindow();
}

} // namespace
} // namespace vell::test::browser

/*
 * Tests CUI_WndFlexResize, which places a child window in its parent as the parent changes size.
 * Reposition follows the anchor bits in m_dwAnchor and the m_bClamp flag. FitToParent keeps all
 * four margins the child had at that layout's first FitToParent call. Each of the two calls
 * records the child's geometry at its own first call and works from it afterwards, and both answer
 * false once the child's window is gone.
 */
#include "dialogs/CUI_WndFlexResize.h"

#include "app/tests/PrintGeometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A 300 × 200 parent with a 100 × 50 child at (20, 30): margins left 20, top 30, right 180, bottom 120.
class FlexResizeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "Parent", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), nullptr, 0));
        ASSERT_TRUE(child.Create(nullptr, "Child", WS_CHILD | WS_VISIBLE, CRect(20, 30, 120, 80), &parent, 100));
        CRect client;
        parent.GetClientRect(&client);
        ASSERT_EQ(client, CRect(0, 0, 300, 200));
    }

    // Sets the parent to 300 × 200 plus the given growth, so ResizeParent(0, 0) restores the
    // starting size.
    void ResizeParent(int dx, int dy) { parent.MoveWindow(0, 0, 300 + dx, 200 + dy); }

    // Gives the child's rectangle in the parent's client coordinates.
    CRect ChildRect() const
    {
        CRect rect;
        child.GetWindowRect(&rect);
        parent.ScreenToClient(&rect);
        return rect;
    }

    CWnd parent;
    CWnd child;
};

TEST_F(FlexResizeTest, RepositionKeepsWhatTheAnchorFlagsSay)
{
    struct Row {
        std::string name;
        DWORD anchor;
        BOOL clamp;
        int dx, dy; // the parent's growth after the first layout
        CRect expected;
    };
    // The row names give the anchor bits: 1 left, 2 top, 4 right, 8 bottom. With no flags and a
    // growth of (50, 40), the child moves by that amount and keeps its size, so (20, 30, 120, 80)
    // becomes (70, 70, 170, 120). With clamp set, shrinking never moves or shrinks the child past
    // its first place and size.
    const std::vector<Row> rows = {
        {"initial flags keep the first place and size", 3, FALSE, 50, 40, CRect(20, 30, 120, 80)},
        {"left and right stretch the width", 1 | 4, FALSE, 50, 0, CRect(20, 30, 170, 80)},
        {"no flags follow the bottom-right corner", 0, FALSE, 50, 40, CRect(70, 70, 170, 120)},
        {"left only keeps the left margin and follows the bottom", 1, FALSE, 50, 40, CRect(20, 70, 120, 120)},
        {"right without left is ignored", 4, FALSE, 50, 40, CRect(70, 70, 170, 120)},
        {"bottom without top is ignored", 1 | 8, FALSE, 50, 40, CRect(20, 70, 120, 120)},
        {"top and bottom stretch the height", 2 | 8, FALSE, 50, 40, CRect(70, 30, 170, 120)},
        {"all four stretch both ways", 15, FALSE, 50, 40, CRect(20, 30, 170, 120)},
        {"shrunk without clamp goes past the first place", 0, FALSE, -100, -80, CRect(-80, -50, 20, 0)},
        {"shrunk with clamp keeps the first place", 0, TRUE, -100, -80, CRect(20, 30, 120, 80)},
        {"shrunk and stretched with clamp keeps the first size", 15, TRUE, -100, -80, CRect(20, 30, 120, 80)},
        {"grown with clamp still stretches", 15, TRUE, 50, 40, CRect(20, 30, 170, 120)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts over: the parent at its first size, the child at (20, 30) sized 100 ×
        // 50, and a new layout. That layout's first Reposition records the geometry and must leave
        // the child where it is.
        ResizeParent(0, 0);
        child.MoveWindow(20, 30, 100, 50);
        CUI_WndFlexResize layout(&child);
        layout.m_dwAnchor = row.anchor;
        layout.m_bClamp = row.clamp;
        ASSERT_TRUE(layout.Reposition());
        EXPECT_EQ(ChildRect(), CRect(20, 30, 120, 80));
        ResizeParent(row.dx, row.dy);
        ASSERT_TRUE(layout.Reposition());
        EXPECT_EQ(ChildRect(), row.expected);
    }
}

TEST_F(FlexResizeTest, FitToParentKeepsAllFourMargins)
{
    CUI_WndFlexResize layout(&child, &parent);
    ASSERT_TRUE(layout.FitToParent());
    EXPECT_EQ(ChildRect(), CRect(20, 30, 120, 80));
    ResizeParent(50, 40);
    ASSERT_TRUE(layout.FitToParent());
    EXPECT_EQ(ChildRect(), CRect(20, 30, 170, 120));
    ResizeParent(-10, -20);
    ASSERT_TRUE(layout.FitToParent());
    // Shrinking by (10, 20) keeps the right margin of 180 and the bottom margin of 120: 300−10−180
    // = 110 and 200−20−120 = 60.
    EXPECT_EQ(ChildRect(), CRect(20, 30, 110, 60));
}

TEST_F(FlexResizeTest, EachLayoutRecordsTheGeometryAtItsOwnFirstCall)
{
    CUI_WndFlexResize layout(&child);
    layout.m_dwAnchor = 0;
    ASSERT_TRUE(layout.FitToParent());
    // The child moves before the anchored layout's first call: that call records the new place.
    child.MoveWindow(40, 50, 60, 20);
    ASSERT_TRUE(layout.Reposition());
    EXPECT_EQ(ChildRect(), CRect(40, 50, 100, 70));
    ResizeParent(10, 10);
    ASSERT_TRUE(layout.Reposition());
    // With no anchor bits, a growth of (10, 10) moves the child by (10, 10) from its recorded (40,
    // 50), keeping its 60 × 20 size.
    EXPECT_EQ(ChildRect(), CRect(50, 60, 110, 80));
    // The fit layout keeps its own first margins; the shared margins were recorded again.
    ASSERT_TRUE(layout.FitToParent());
    EXPECT_EQ(ChildRect(), CRect(40, 50, 110, 80));
}

TEST_F(FlexResizeTest, LayoutsAnswerFalseOnceTheWindowIsDestroyed)
{
    CUI_WndFlexResize layout(&child);
    ASSERT_TRUE(layout.Reposition());
    child.DestroyWindow();
    ResizeParent(50, 40);
    EXPECT_FALSE(layout.Reposition());
    EXPECT_FALSE(layout.FitToParent());
    // A layout made after the window is gone has nothing to record, so its first call answers
    // false as well.
    CUI_WndFlexResize never(&child, &parent);
    EXPECT_FALSE(never.FitToParent());
}

} // namespace

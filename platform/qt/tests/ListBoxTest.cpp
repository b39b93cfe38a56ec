/*
 * Checks the list box over its QListView: wrapping, case-blind search shared with the combo box,
 * sorted insertion, the output window's selecting of new lines, single and multiple selection, row
 * geometry while scrolled, and the notifications user actions send. Each list comes from MakeList
 * as a child of the fixture's ControlParent, whose codes the tests compare with the LBN_ codes
 * they expect; calls made from code must leave it empty. View reaches the QListView itself for
 * what the list's own calls do not report, such as viewport rectangles and scroll ranges.
 */
#include "platform/qt/ListBox.h"

#include "platform/qt/ComboBox.h"

#include "ControlParent.h"

#include <gtest/gtest.h>

#include <QListView>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace {

constexpr UINT kListId = 1020;

class ListBoxTest : public ::testing::Test {
protected:
    // Adds WS_VISIBLE and WS_TABSTOP to any style and processes events after creation, so the view
    // is laid out before a test reads geometry or clicks.
    std::unique_ptr<CListBox> MakeList(DWORD style, const CRect& rect = CRect(10, 10, 160, 130))
    {
        auto list = std::make_unique<CListBox>();
        EXPECT_TRUE(list->Create(style | WS_VISIBLE | WS_TABSTOP, rect, &parent, kListId));
        QApplication::processEvents();
        return list;
    }
    // The cast holds because a list box's control widget is its QListView.
    static QListView* View(CListBox& list) { return static_cast<QListView*>(list.ControlWidget()); }
    static QPoint ItemCenter(CListBox& list, int row)
    {
        // In viewport coordinates, where the mouse clicks of the notification test land.
        return View(list)->visualRect(View(list)->model()->index(row, 0)).center();
    }

    ControlParent parent;
};

// The desktop's search of both list controls, through their messages and their member functions.
TEST_F(ListBoxTest, SearchesWrapFromTheirStartAndIgnoreCase)
{
    struct Row {
        const char* name;
        // The index after which the search starts; -1 searches from the top.
        int startAfter;
        const char* text;
        bool exact;
        int found;
    };
    // Over the unsorted items Laser 0, Laser Array 1, laser diode 2, Fiber 3: "wraps to the top"
    // starts after 2, misses Fiber, wraps and matches Laser at 0; "laser a" after 1 tries 2, 3, 0
    // and ends at 1 itself.
    const Row rows[] = {
        {"prefix from the top", -1, "laser", false, 0},
        {"prefix after the first match", 0, "LASER", false, 1},
        {"prefix wraps to the top", 2, "laser", false, 0},
        {"wrap ends at the start item itself", 1, "laser a", false, 1},
        {"exact ignores case", -1, "LASER ARRAY", true, 1},
        {"exact is no prefix match", -1, "Laser Arr", true, -1},
        {"exact wraps", 3, "laser", true, 0},
        {"start beyond the end searches all", 9, "fiber", false, 3},
        {"not found", -1, "modulator", false, -1},
        {"empty text matches the next item", 1, "", false, 2},
    };
    // Neither the list nor the combo sorts, so both keep insertion order and give the same
    // indices.
    auto list = MakeList(LBS_NOTIFY);
    CComboBox combo;
    ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST | WS_VISIBLE, CRect(170, 10, 300, 100), &parent, 7));
    for (const char* item : {"Laser", "Laser Array", "laser diode", "Fiber"}) {
        list->AddString(item);
        combo.AddString(item);
    }
    for (const Row& row : rows) {
        const int expected = row.found;
        const auto text = reinterpret_cast<LPARAM>(row.text);
        // -1 arrives as an all-ones WPARAM, which the message handlers must read back as "from the
        // top".
        const auto start = static_cast<WPARAM>(row.startAfter);
        if (row.exact) {
            EXPECT_EQ(list->FindStringExact(row.startAfter, row.text), expected) << row.name;
            EXPECT_EQ(combo.FindStringExact(row.startAfter, row.text), expected) << row.name;
            EXPECT_EQ(list->SendMessage(LB_FINDSTRINGEXACT, start, text), expected) << row.name;
            EXPECT_EQ(combo.SendMessage(CB_FINDSTRINGEXACT, start, text), expected) << row.name;
        } else {
            EXPECT_EQ(list->FindString(row.startAfter, row.text), expected) << row.name;
            EXPECT_EQ(combo.FindString(row.startAfter, row.text), expected) << row.name;
            EXPECT_EQ(list->SendMessage(LB_FINDSTRING, start, text), expected) << row.name;
            EXPECT_EQ(combo.SendMessage(CB_FINDSTRING, start, text), expected) << row.name;
        }
    }
    list->ResetContent();
    // An empty list has nothing to match, even for the empty text that matches any item.
    EXPECT_EQ(list->FindString(-1, ""), LB_ERR);
}

TEST_F(ListBoxTest, SortedListInsertsInOrderAndReadsItemsBack)
{
    auto list = MakeList(LBS_SORT | LBS_NOTIFY | WS_VSCROLL);
    // The filter dialog's types: one name the start of another, both listed.
    EXPECT_EQ(list->AddString("Laser Array"), 0);
    // Fiber sorts first; "laser" then lands at 1, before "Laser Array", since case is ignored and
    // the shorter prefix comes first.
    EXPECT_EQ(list->AddString("Fiber"), 0);
    EXPECT_EQ(list->AddString("laser"), 1);
    EXPECT_EQ(list->AddString("Modulator"), 3);
    // InsertString ignores the sort and puts Zeta at the top; with five items index 6 is refused.
    EXPECT_EQ(list->InsertString(0, "Zeta"), 0);
    EXPECT_EQ(list->InsertString(6, "Beyond"), LB_ERR);
    const char* expected[] = {"Zeta", "Fiber", "laser", "Laser Array", "Modulator"};
    ASSERT_EQ(list->GetCount(), 5);
    for (int i = 0; i < 5; ++i) {
        CString text;
        list->GetText(i, text);
        EXPECT_STREQ(text, expected[i]) << i;
    }
    char buffer[16] = {};
    // Returns the length without the terminator.
    EXPECT_EQ(list->GetText(3, buffer), 11);
    EXPECT_STREQ(buffer, "Laser Array");
    EXPECT_EQ(list->GetTextLen(5), LB_ERR);

    EXPECT_EQ(list->SetItemData(2, 42), LB_OKAY);
    // "Gain" sorts in after Fiber, pushing "laser" to 3; its data 42 moves with it.
    EXPECT_EQ(list->AddString("Gain"), 2);
    EXPECT_EQ(list->GetItemData(3), 42u);
    EXPECT_EQ(static_cast<int>(list->GetItemData(9)), LB_ERR);
    // Returns the count left: six items less one.
    EXPECT_EQ(list->DeleteString(0), 5);
    EXPECT_EQ(list->DeleteString(5), LB_ERR);
    // LBS_NOTIFY is set, yet none of the calls above sent a notification.
    EXPECT_EQ(parent.codes, std::vector<UINT>{});
}

TEST_F(ListBoxTest, OutputLinesSelectTheNewestCopyOfATextAndStartOverAfterAClear)
{
    auto list = MakeList(LBS_NOTIFY | WS_VSCROLL | WS_BORDER, CRect(0, 0, 200, 60));
    // The output window adds a line and selects it by searching after the previous line.
    int counter = -1;
    // As the output window does: add, then select by searching after the previous line's index, so
    // the search finds the newest copy. The second "Calculations started" is found at 1, not 0,
    // because the search starts after 0.
    const auto addLine = [&](const char* text) {
        list->SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        const auto selected =
            list->SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(counter), reinterpret_cast<LPARAM>(text));
        ++counter;
        return static_cast<int>(selected);
    };
    EXPECT_EQ(addLine("Calculations started"), 0);
    EXPECT_EQ(addLine("Calculations started"), 1);
    EXPECT_EQ(list->GetCurSel(), 1);
    for (int i = 0; i < 20; ++i)
        addLine("line");
    // The newest line is selected and scrolled into view: once the event loop has run ...
    EXPECT_EQ(list->GetCurSel(), 21);
    QApplication::processEvents();
    QListView& view = *View(*list);
    EXPECT_TRUE(view.viewport()->rect().contains(view.visualRect(view.model()->index(21, 0))));
    // ... and when asked before it runs.
    addLine("line");
    // One more line with no event loop run: the top index and the row's rectangle must already
    // show the scroll.
    EXPECT_GT(list->GetTopIndex(), 0);
    CRect newest;
    ASSERT_EQ(list->GetItemRect(22, &newest), LB_OKAY);
    CRect client;
    list->GetClientRect(&client);
    EXPECT_LE(newest.bottom, client.bottom);

    list->SendMessage(LB_RESETCONTENT);
    // The search index starts over with the content, as the output window does after a clear.
    counter = -1;
    EXPECT_EQ(addLine("line"), 0);
    // A failed search leaves the selection on item 0.
    EXPECT_EQ(list->SelectString(-1, "nothing"), LB_ERR);
    EXPECT_EQ(list->GetCurSel(), 0);
    // Clearing the selection with -1 reports LB_ERR, as the desktop's list does, yet still clears
    // it.
    EXPECT_EQ(list->SetCurSel(-1), LB_ERR);
    EXPECT_EQ(list->GetCurSel(), LB_ERR);
    // Single selection has no multiple-selection calls.
    EXPECT_EQ(list->SetSel(0, TRUE), LB_ERR);
    EXPECT_EQ(list->GetSelCount(), LB_ERR);
    EXPECT_EQ(list->GetSel(0), 0);
    QApplication::processEvents();
    // Events run first so any queued notification would be counted.
    EXPECT_EQ(parent.codes, std::vector<UINT>{});
}

TEST_F(ListBoxTest, MultipleSelectionSelectsRangesAndReportsTheSelectedItems)
{
    for (const DWORD style : {LBS_MULTIPLESEL, LBS_EXTENDEDSEL}) {
        auto list = MakeList(style | LBS_NOTIFY);
        for (int i = 0; i < 8; ++i)
            list->AddString(CString("item ") + static_cast<char>('0' + i));
        // Single-selection calls are refused in both multiple-selection styles.
        EXPECT_EQ(list->SetCurSel(1), LB_ERR) << style;
        EXPECT_EQ(list->SelectString(-1, "item"), LB_ERR) << style;
        EXPECT_EQ(list->SetSel(6), LB_OKAY);
        EXPECT_EQ(list->SelItemRange(TRUE, 1, 3), LB_OKAY);
        EXPECT_EQ(list->SelItemRange(FALSE, 2, 2), LB_OKAY);
        EXPECT_EQ(list->SendMessage(LB_SELITEMRANGEEX, 4, 5), LB_OKAY);
        // Traced: {6}, then 1 to 3 gives {1,2,3,6}, dropping 2 gives {1,3,6}, 4 to 5 gives
        // {1,3,4,5,6}; selecting 5 again changes nothing.
        EXPECT_EQ(list->SendMessage(LB_SELITEMRANGEEX, 5, 5), LB_OKAY);
        EXPECT_EQ(list->GetSelCount(), 5) << style;
        int selected[8] = {};
        EXPECT_EQ(list->GetSelItems(8, selected), 5);
        EXPECT_EQ(std::vector<int>(selected, selected + 5), (std::vector<int>{1, 3, 4, 5, 6})) << style;
        // With room for two, only the first two indices are written, and the count says so.
        EXPECT_EQ(list->GetSelItems(2, selected), 2);
        // A range given backwards is deselected.
        EXPECT_EQ(list->SendMessage(LB_SELITEMRANGEEX, 5, 3), LB_OKAY);
        EXPECT_EQ(list->GetSelCount(), 2);
        EXPECT_GT(list->GetSel(1), 0);
        EXPECT_EQ(list->GetSel(3), 0);
        // -1 stands for every item, both to clear and to select.
        EXPECT_EQ(list->SetSel(-1, FALSE), LB_OKAY);
        EXPECT_EQ(list->GetSelCount(), 0);
        EXPECT_EQ(list->SetSel(-1, TRUE), LB_OKAY);
        EXPECT_EQ(list->GetSelCount(), 8);
        EXPECT_EQ(list->SetSel(8, TRUE), LB_ERR);
        EXPECT_EQ(list->SetCaretIndex(4), LB_OKAY);
        EXPECT_EQ(list->GetCaretIndex(), 4);
        // With multiple selection GetCurSel reports the caret item.
        EXPECT_EQ(list->GetCurSel(), 4);
        EXPECT_EQ(parent.codes, std::vector<UINT>{}) << style;
        list->DestroyWindow();
    }
}

TEST_F(ListBoxTest, GeometryFollowsTheScrolledList)
{
    auto list = MakeList(LBS_NOTIFY | WS_VSCROLL | WS_HSCROLL, CRect(0, 0, 150, 100));
    for (int i = 0; i < 30; ++i)
        list->AddString("line");
    EXPECT_EQ(list->SetTopIndex(5), LB_OKAY);
    EXPECT_EQ(list->GetTopIndex(), 5);
    // Thirty items run 0 to 29.
    EXPECT_EQ(list->SetTopIndex(30), LB_ERR);
    CRect top;
    ASSERT_EQ(list->GetItemRect(5, &top), LB_OKAY);
    CRect next;
    ASSERT_EQ(list->GetItemRect(6, &next), LB_OKAY);
    EXPECT_EQ(next.top, top.bottom);
    // The top row sits at the client area's top, allowing for a frame of a pixel or two.
    EXPECT_LE(top.top, 2);
    EXPECT_GT(top.Height(), 0);
    CRect above;
    ASSERT_EQ(list->GetItemRect(4, &above), LB_OKAY);
    // Rows scrolled above the top have negative coordinates, relative to the client area.
    EXPECT_LT(above.top, 0);
    EXPECT_EQ(list->GetItemRect(30, &above), LB_ERR);

    BOOL outside = TRUE;
    EXPECT_EQ(list->ItemFromPoint(CPoint(top.left + 5, next.CenterPoint().y), outside), 6u);
    EXPECT_FALSE(outside);
    // Only the out-of-list flag is checked for a point below the rows.
    list->ItemFromPoint(CPoint(10, 500), outside);
    EXPECT_TRUE(outside);

    // An extent of 600 is wider than the 150-pixel list, so a horizontal scroll range appears once
    // events have run.
    list->SetHorizontalExtent(600);
    EXPECT_EQ(list->GetHorizontalExtent(), 600);
    QApplication::processEvents();
    EXPECT_GT(View(*list)->horizontalScrollBar()->maximum(), 300);
}

TEST_F(ListBoxTest, UsersClicksNotifyOnlyWithLbsNotifyAndFocusAlways)
{
    for (const bool notify : {true, false}) {
        parent.Clear();
        auto list = MakeList(notify ? LBS_NOTIFY : 0);
        list->AddString("first");
        list->AddString("second");
        // Selected from code before the clicks, so only the click on row 1 changes the selection,
        // and that change goes unreported.
        list->SetCurSel(0);
        QApplication::processEvents();
        QWidget* viewport = View(*list)->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, ItemCenter(*list, 1));
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, ItemCenter(*list, 1));
        EXPECT_EQ(list->GetCurSel(), 1);
        parent.SetFocus();
        QApplication::processEvents();
        // The double click on the already selected row adds DBLCLK but no second SELCHANGE; focus
        // codes come with or without LBS_NOTIFY.
        const std::vector<UINT> expected = notify ? std::vector<UINT>{LBN_SETFOCUS, LBN_SELCHANGE, LBN_DBLCLK, LBN_KILLFOCUS}
                                                  : std::vector<UINT>{LBN_SETFOCUS, LBN_KILLFOCUS};
        EXPECT_EQ(parent.codes, expected) << notify;
        list->DestroyWindow();
    }
}

} // namespace

/*
 * Tests the list control for its report and icon views, driving it both through its own methods
 * and through its Qt widgets: mouse events go to the item view's viewport, and keys and header
 * signals go to the view itself. Every test gets a NotifyRecorder parent that records the notices
 * the list sends, with a per-code answer table that lets a test refuse changes. ListFixture builds
 * the parent and a two-column report list before each test. Fill adds three items and then clears
 * the recorder, so each expectation sees only the notices from the steps that follow.
 */
#include "platform/qt/ListCtrl.h"

#include "CommonControlsTestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTreeView>

#include <gtest/gtest.h>

#include <cstdio>
#include <tuple>
#include <vector>

namespace {

using vell::test::NotifyRecorder;
using Change = std::tuple<int, UINT, UINT>;

// Mask for both the selection and the focus bits, used as mask and as value when an item should
// take both.
constexpr UINT kBoth = LVIS_SELECTED | LVIS_FOCUSED;

// Owns the parent window and the list; a test that needs another style destroys the parent first
// and calls Make again.
struct ListFixture : ::testing::Test {
    // Creates the parent and then the list as its child with control id 9, shows the parent, and
    // adds the columns "Name" (left-aligned, 120 wide) and "Value" (right-aligned, 80 wide) that
    // every test starts from.
    void Make(DWORD style)
    {
        ASSERT_TRUE(parent.CreateEx(0, "Parent", "Parent", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, 0));
        ASSERT_TRUE(list.Create(WS_VISIBLE | style, CRect(0, 0, 380, 280), &parent, 9));
        parent.ShowWindow(SW_SHOW);
        list.InsertColumn(0, "Name", LVCFMT_LEFT, 120);
        list.InsertColumn(1, "Value", LVCFMT_RIGHT, 80);
    }
    void SetUp() override { Make(LVS_REPORT | LVS_SHOWSELALWAYS | LVS_EDITLABELS); }
    void TearDown() override { parent.DestroyWindow(); }

    // Items "alpha", "beta", "gamma" with data 30, 10, 20.
    void Fill()
    {
        // Each row gets the name as its label, the number as its item data, and the name's first
        // letter ("a", "b", "g") as the text in column 1.
        const struct {
            const char* name;
            LPARAM data;
        } items[] = {{"alpha", 30}, {"beta", 10}, {"gamma", 20}};
        for (const auto& item : items) {
            // Inserting at the current count appends, so the rows keep the table's order: alpha 0,
            // beta 1, gamma 2.
            const int row = list.InsertItem(LVIF_TEXT | LVIF_PARAM, list.GetItemCount(), item.name, 0, 0, 0, item.data);
            list.SetItemText(row, 1, CString(item.name).Left(1));
        }
        parent.Clear();
    }
    // ControlWidget is a stack whose current page is the item view for the present style; its
    // viewport is the widget that takes mouse events.
    QWidget* Viewport()
    {
        auto* stack = static_cast<QStackedWidget*>(list.ControlWidget());
        return static_cast<QAbstractItemView*>(stack->currentWidget())->viewport();
    }
    CPoint LabelCentre(int row)
    {
        CRect label;
        EXPECT_TRUE(list.GetItemRect(row, &label, LVIR_LABEL));
        return label.CenterPoint();
    }
    // The button that changes is always the left one; a release passes Qt::NoButton as held,
    // because no button is down after it.
    void Mouse(QEvent::Type type, CPoint client, Qt::MouseButtons held = Qt::LeftButton)
    {
        vell::test::SendMouse(list.ControlWidget(), Viewport(), type, client, Qt::LeftButton, held);
    }
    std::vector<CString> Labels()
    {
        std::vector<CString> labels;
        for (int row = 0; row < list.GetItemCount(); ++row)
            labels.push_back(list.GetItemText(row, 0));
        return labels;
    }

    NotifyRecorder parent;
    CListCtrl list;
};

// Sort callback that orders by item data, with direction 1 for ascending and -1 for descending.
// With Fill's data, alpha 30 against beta 10 gives (30 - 10) * 1 = 20, so alpha sorts after beta.
int ByData(LPARAM a, LPARAM b, LPARAM direction)
{
    return static_cast<int>((a - b) * direction);
}

} // namespace

// Column properties round-trip through GetColumn. Deleting column 1 moves "Unit" into its place,
// and asking for a column past the end fails.
TEST_F(ListFixture, ColumnsAndItemsKeepWhatTheyAreGiven)
{
    EXPECT_EQ(list.InsertColumn(2, "Unit", LVCFMT_CENTER, 50), 2);
    char heading[16] = {};
    LVCOLUMN column{LVCF_TEXT | LVCF_FMT | LVCF_WIDTH | LVCF_SUBITEM, 0, 0, heading, sizeof heading, 0, 0, 0};
    ASSERT_TRUE(list.GetColumn(1, &column));
    EXPECT_STREQ(heading, "Value");
    EXPECT_EQ(column.fmt, LVCFMT_RIGHT);
    EXPECT_EQ(column.cx, 80);
    EXPECT_EQ(column.iSubItem, 1);
    EXPECT_TRUE(list.SetColumnWidth(2, 65));
    EXPECT_EQ(list.GetColumnWidth(2), 65);
    EXPECT_TRUE(list.DeleteColumn(1));
    ASSERT_TRUE(list.GetColumn(1, &column));
    EXPECT_STREQ(heading, "Unit");
    EXPECT_FALSE(list.GetColumn(2, &column));

    Fill();
    EXPECT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.GetItemText(2, 0), CString("gamma"));
    EXPECT_EQ(list.GetItemText(2, 1), CString("g"));
    EXPECT_EQ(list.GetItemData(1), 10u);
    // Inserting at row 1 pushes beta and gamma down. It is the only call that sends a notice here,
    // since Fill cleared the recorder.
    EXPECT_EQ(list.InsertItem(1, "inserted"), 1);
    EXPECT_EQ((std::vector<CString>{"alpha", "inserted", "beta", "gamma"}), Labels());
    ASSERT_EQ((std::vector<UINT>{LVN_INSERTITEM}), parent.codes);
    EXPECT_EQ(parent.lists[0].iItem, 1);
    EXPECT_TRUE(list.SetItemData(1, 99));
    EXPECT_EQ(list.GetItemData(1), 99u);
    // Row 7 does not exist; the text comes back empty rather than failing.
    EXPECT_EQ(list.GetItemText(7, 0), CString());
}

// Inserting a column before an existing one shifts the subitem texts right. Deleting it shifts
// them back, so "g" returns to column 1.
TEST_F(ListFixture, AColumnAddedAfterTheItemsHasEmptyTextsToWrite)
{
    Fill();
    EXPECT_EQ(list.InsertColumn(1, "Unit", LVCFMT_CENTER, 50), 1);
    EXPECT_EQ(list.GetItemText(2, 1), CString());
    EXPECT_EQ(list.GetItemText(2, 2), CString("g")) << "the texts after it move along";
    EXPECT_TRUE(list.SetItemText(2, 1, "m"));
    EXPECT_EQ(list.GetItemText(2, 1), CString("m"));
    EXPECT_TRUE(list.DeleteColumn(1));
    EXPECT_EQ(list.GetItemText(2, 1), CString("g"));
}

TEST_F(ListFixture, SortedListsInsertInTextOrder)
{
    // This test replaces the fixture's list with a sorted one. Each name is inserted at row 0, yet
    // the rows end up in text order.
    parent.DestroyWindow();
    Make(LVS_REPORT | LVS_SORTASCENDING);
    for (const char* name : {"pear", "Apple", "fig"})
        list.InsertItem(0, name);
    EXPECT_EQ((std::vector<CString>{"Apple", "fig", "pear"}), Labels());
}

// After the sort the selection and focus stay with beta wherever it lands. Ascending gives beta
// 10, gamma 20, alpha 30, so beta moves to row 0; descending puts it at row 2.
TEST_F(ListFixture, SortingByItemDataTakesTheStatesAlong)
{
    Fill();
    list.SetItemState(1, kBoth, kBoth); // beta, data 10
    EXPECT_TRUE(list.SortItems(ByData, 1));
    EXPECT_EQ((std::vector<CString>{"beta", "gamma", "alpha"}), Labels());
    EXPECT_EQ(list.GetItemState(0, kBoth), kBoth);
    EXPECT_EQ(list.GetItemText(0, 1), CString("b"));
    EXPECT_TRUE(list.SortItems(ByData, -1));
    EXPECT_EQ((std::vector<CString>{"alpha", "gamma", "beta"}), Labels());
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 2);
}

// Each recorded change reads as item, old state, new state.
TEST_F(ListFixture, StateChangesByTheProgramAndTheUserAreAnnounced)
{
    Fill();
    EXPECT_TRUE(list.SetItemState(0, kBoth, kBoth));
    // A program change sends LVN_ITEMCHANGING before LVN_ITEMCHANGED. The notice carries the
    // item's data, 30 for alpha.
    EXPECT_EQ((std::vector<Change>{{0, 0u, kBoth}}), parent.StateChanges(LVN_ITEMCHANGING));
    EXPECT_EQ((std::vector<Change>{{0, 0u, kBoth}}), parent.StateChanges(LVN_ITEMCHANGED));
    EXPECT_EQ(parent.lists.back().uChanged, LVIF_STATE);
    EXPECT_EQ(parent.lists.back().lParam, 30);

    parent.Clear();
    // A click on gamma's label takes the selection and focus from alpha (row 0) and gives them to
    // row 2, then ends with NM_CLICK and an activation for row 2.
    Mouse(QEvent::MouseButtonPress, LabelCentre(2));
    Mouse(QEvent::MouseButtonRelease, LabelCentre(2), Qt::NoButton);
    EXPECT_EQ((std::vector<Change>{{0, kBoth, 0u}, {2, 0u, kBoth}}), parent.StateChanges(LVN_ITEMCHANGED));
    ASSERT_EQ(parent.codes.back(), NM_CLICK);
    EXPECT_EQ(parent.activations.back().iItem, 2);
    EXPECT_EQ(list.GetSelectedCount(), 1u);

    // A plain click selects the clicked item alone; the program may add others in a list that
    // allows several.
    parent.Clear();
    // The list has no single-selection style, so the program can add row 2 next to the clicked row
    // 1.
    Mouse(QEvent::MouseButtonPress, LabelCentre(1));
    std::vector<int> selected;
    for (POSITION pos = list.GetFirstSelectedItemPosition(); pos;)
        selected.push_back(list.GetNextSelectedItem(pos));
    EXPECT_EQ((std::vector<int>{1}), selected);
    EXPECT_TRUE(list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED));
    selected.clear();
    for (POSITION pos = list.GetFirstSelectedItemPosition(); pos;)
        selected.push_back(list.GetNextSelectedItem(pos));
    EXPECT_EQ((std::vector<int>{1, 2}), selected);

    parent.Clear();
    // A TRUE answer to LVN_ITEMCHANGING refuses the change, both from the program (SetItemState
    // returns FALSE) and from a click. No LVN_ITEMCHANGED follows.
    parent.answers[LVN_ITEMCHANGING] = TRUE;
    EXPECT_FALSE(list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_EQ(list.GetItemState(0, LVIS_SELECTED), 0u);
    Mouse(QEvent::MouseButtonPress, LabelCentre(0));
    EXPECT_EQ(list.GetItemState(0, LVIS_SELECTED), 0u) << "a refused change is put back";
    EXPECT_EQ(list.GetItemState(1, LVIS_SELECTED), LVIS_SELECTED);
    EXPECT_TRUE(parent.StateChanges(LVN_ITEMCHANGED).empty());

    parent.answers.clear();
    parent.Clear();
    // Item -1 applies the change to every item. Only the items whose state changes are announced:
    // row 1 keeps its focus, and row 2 loses only its selection.
    EXPECT_TRUE(list.SetItemState(-1, 0, LVIS_SELECTED));
    EXPECT_EQ(list.GetSelectedCount(), 0u);
    EXPECT_EQ((std::vector<Change>{{1, kBoth, LVIS_FOCUSED}, {2, LVIS_SELECTED, 0u}}),
              parent.StateChanges(LVN_ITEMCHANGED));
}

TEST_F(ListFixture, SingleSelectionListsLetGoOfTheFormerItem)
{
    parent.DestroyWindow();
    // Selecting row 1 in a single-selection list deselects row 0 first, and both changes are
    // announced.
    Make(LVS_REPORT | LVS_SINGLESEL);
    Fill();
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    parent.Clear();
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ((std::vector<Change>{{0, LVIS_SELECTED, 0u}, {1, 0u, LVIS_SELECTED}}),
              parent.StateChanges(LVN_ITEMCHANGED));

    parent.Clear();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    list.SetItemState(1, LVIS_FOCUSED, LVIS_FOCUSED);
    parent.Clear();
    // Down arrow is sent to the view itself. The list first passes it on as LVN_KEYDOWN, then
    // moves the selection and focus together from row 1 to row 2.
    QApplication::sendEvent(Viewport()->parentWidget(), &down);
    ASSERT_FALSE(parent.codes.empty());
    EXPECT_EQ(parent.codes.front(), LVN_KEYDOWN);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
    EXPECT_EQ((std::vector<Change>{{1, kBoth, 0u}, {2, 0u, kBoth}}), parent.StateChanges(LVN_ITEMCHANGED));
}

TEST_F(ListFixture, FindItemByDataOrLabel)
{
    Fill();
    struct Case {
        const char* name;
        UINT flags;
        const char* text;
        LPARAM data;
        int start;
        int expected;
    };
    // Without a start, the search covers every row; with start 0 it begins after row 0, so alpha
    // is found there only with LVFI_WRAP. A string match ignores case ("BETA" finds beta) and must
    // cover the whole label unless LVFI_PARTIAL lets a prefix ("gam") match.
    const Case cases[] = {
        {"data", LVFI_PARAM, nullptr, 20, -1, 2},
        {"label without case", LVFI_STRING, "BETA", 0, -1, 1},
        {"whole label only", LVFI_STRING, "gam", 0, -1, -1},
        {"partial label", LVFI_STRING | LVFI_PARTIAL, "gam", 0, -1, 2},
        {"after the start", LVFI_STRING, "alpha", 0, 0, -1},
        {"wrapping round", LVFI_STRING | LVFI_WRAP, "alpha", 0, 0, 0},
        {"no such data", LVFI_PARAM, nullptr, 77, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LVFINDINFO find{c.flags, c.text, c.data, {0, 0}, 0};
        EXPECT_EQ(list.FindItem(&find, c.start), c.expected);
    }
}

// With check boxes on, the check is the item's state image: index 1 is unchecked and index 2 is
// checked, so SetCheck is announced as a state change between those two masks.
TEST_F(ListFixture, CheckBoxesAreStateImages)
{
    Fill();
    list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    EXPECT_EQ(list.GetExtendedStyle(), LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    EXPECT_FALSE(list.GetCheck(1));
    EXPECT_TRUE(list.SetCheck(1));
    EXPECT_TRUE(list.GetCheck(1));
    EXPECT_EQ((std::vector<Change>{{1, INDEXTOSTATEIMAGEMASK(1), INDEXTOSTATEIMAGEMASK(2)}}),
              parent.StateChanges(LVN_ITEMCHANGED));
}

TEST_F(ListFixture, DeletingAnnouncesEachItem)
{
    Fill();
    // The notice for a deleted item carries its data, 10 for beta, so a parent can free what that
    // data refers to.
    EXPECT_TRUE(list.DeleteItem(1));
    EXPECT_EQ((std::vector<UINT>{LVN_DELETEITEM}), parent.codes);
    EXPECT_EQ(parent.lists[0].lParam, 10);
    EXPECT_EQ((std::vector<CString>{"alpha", "gamma"}), Labels());

    parent.Clear();
    // DeleteAllItems announces itself once, then each of the two remaining items.
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ((std::vector<UINT>{LVN_DELETEALLITEMS, LVN_DELETEITEM, LVN_DELETEITEM}), parent.codes);
    EXPECT_EQ(list.GetItemCount(), 0);

    Fill();
    // Answering TRUE to LVN_DELETEALLITEMS still empties the list, but stops the notices for each
    // item.
    parent.answers[LVN_DELETEALLITEMS] = TRUE;
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ((std::vector<UINT>{LVN_DELETEALLITEMS}), parent.codes);
}

TEST_F(ListFixture, DragColumnClickAndLabelEdit)
{
    Fill();
    // Pressing on row 1 and moving 35 by 20 pixels is far enough to start a drag. The release then
    // ends the drag and sends no click.
    const CPoint start = LabelCentre(1);
    Mouse(QEvent::MouseButtonPress, start);
    Mouse(QEvent::MouseMove, start + CSize(25, 10));
    Mouse(QEvent::MouseMove, start + CSize(35, 20));
    Mouse(QEvent::MouseButtonRelease, start + CSize(35, 20), Qt::NoButton);
    std::vector<UINT> drags;
    // The recorder keeps codes and list notices side by side, so the same index reads the item of
    // each LVN_BEGINDRAG.
    for (std::size_t i = 0; i < parent.codes.size(); ++i)
        if (parent.codes[i] == LVN_BEGINDRAG)
            drags.push_back(static_cast<UINT>(parent.lists[i].iItem));
    EXPECT_EQ((std::vector<UINT>{1}), drags);
    EXPECT_NE(parent.codes.back(), NM_CLICK) << "a drag is no click";

    parent.Clear();
    auto* report = static_cast<QTreeView*>(static_cast<QStackedWidget*>(list.ControlWidget())->currentWidget());
    // Emitting the header's signal stands for a click on column 1. The notice names the column and
    // no item (-1).
    Q_EMIT report->header()->sectionClicked(1);
    ASSERT_EQ((std::vector<UINT>{LVN_COLUMNCLICK}), parent.codes);
    EXPECT_EQ(parent.lists[0].iItem, -1);
    EXPECT_EQ(parent.lists[0].iSubItem, 1);

    struct Case {
        const char* name;
        LRESULT answer;
        bool cancel;
        const char* noticed;
        const char* kept;
    };
    // An answer of TRUE keeps the new label and FALSE puts "gamma" back, but both see the typed
    // text. Escape ends the edit with no text at all, and the label stays.
    const Case cases[] = {
        {"accepted", TRUE, false, "renamed", "renamed"},
        {"refused", FALSE, false, "renamed", "gamma"},
        {"cancelled", TRUE, true, nullptr, "gamma"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the label before each case, because an accepted case renames it.
        list.SetItemText(2, 0, "gamma");
        parent.Clear();
        parent.answers[LVN_ENDLABELEDIT] = c.answer;
        // EditLabel sends LVN_BEGINLABELEDIT and hands back the line editor, which starts with the
        // current label.
        QLineEdit* editor = list.EditLabel(2);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), QString("gamma"));
        editor->setText("renamed");
        QKeyEvent key(QEvent::KeyPress, c.cancel ? Qt::Key_Escape : Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &key);
        EXPECT_EQ((std::vector<UINT>{LVN_BEGINLABELEDIT, LVN_ENDLABELEDIT}), parent.codes);
        EXPECT_EQ(parent.endEditRow, 2);
        EXPECT_EQ(parent.endEditText, c.noticed ? std::optional<CString>(c.noticed) : std::nullopt);
        EXPECT_EQ(list.GetItemText(2, 0), CString(c.kept));
    }
}

// Builds its own parent and icon-view list, since the fixture's list is in report view.
TEST(ListCtrlTest, IconViewsShowTheSameItemsAndTemplatesMakeTheList)
{
    NotifyRecorder parent;
    ASSERT_TRUE(parent.CreateEx(0, "Parent", "Parent", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, 0));
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_ICON, CRect(0, 0, 300, 200), &parent, 4));
    parent.ShowWindow(SW_SHOW);
    list.InsertItem(0, "one");
    list.InsertItem(1, "two");
    CRect first;
    CRect second;
    ASSERT_TRUE(list.GetItemRect(0, &first, LVIR_BOUNDS));
    ASSERT_TRUE(list.GetItemRect(1, &second, LVIR_BOUNDS));
    // In icon view the two items share a row, one to the right of the other; a point in the empty
    // corner hits nothing.
    EXPECT_EQ(first.top, second.top) << "icons run in rows";
    EXPECT_LT(first.left, second.left);
    UINT flags = 0;
    EXPECT_EQ(list.HitTest(second.CenterPoint(), &flags), 1);
    EXPECT_TRUE(flags & LVHT_ONITEM);
    EXPECT_EQ(list.HitTest(CPoint(290, 190), &flags), -1);
    EXPECT_EQ(flags, LVHT_NOWHERE);
    parent.DestroyWindow();

    // Creating by the class name "SysListView32" yields a CListCtrl.
    std::unique_ptr<CWnd> made(vell::MakeControlOfClass("SysListView32"));
    EXPECT_NE(dynamic_cast<CListCtrl*>(made.get()), nullptr);
}

// The mark starts at -1, and a user's click sets it. Inserting at row 0 moves it from 1 to 2;
// deleting row 0 moves it back to 1.
TEST_F(ListFixture, TheSelectionMarkFollowsTheUsersChoiceAndItsItem)
{
    Fill();
    EXPECT_EQ(list.GetSelectionMark(), -1);
    Mouse(QEvent::MouseButtonPress, LabelCentre(1));
    Mouse(QEvent::MouseButtonRelease, LabelCentre(1), Qt::NoButton);
    EXPECT_EQ(list.GetSelectionMark(), 1);
    list.InsertItem(0, "first");
    EXPECT_EQ(list.GetSelectionMark(), 2) << "the mark moves with its item";
    list.DeleteItem(0);
    EXPECT_EQ(list.GetSelectionMark(), 1);
    // SetSelectionMark returns the old mark. Deleting the marked row clears the mark to -1, and an
    // index past the end is not taken, so -1 stays.
    EXPECT_EQ(list.SetSelectionMark(2), 1);
    list.DeleteItem(2);
    EXPECT_EQ(list.GetSelectionMark(), -1) << "and goes with it";
    EXPECT_EQ(list.SetSelectionMark(7), -1);
    EXPECT_EQ(list.GetSelectionMark(), -1);
}

TEST(ListCtrlTest, PlacedIconsKeepTheirPlacesThroughLaterLayouts)
{
    NotifyRecorder parent;
    ASSERT_TRUE(parent.CreateEx(0, "Parent", "Parent", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, 0));
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_ICON, CRect(0, 0, 300, 200), &parent, 4));
    parent.ShowWindow(SW_SHOW);
    list.InsertItem(0, "one");
    list.InsertItem(1, "two");
    // Positions set by the program are kept: an insert and a resize both lay the view out again
    // without moving items 0 and 1. Setting the position of item 5, which does not exist, fails.
    EXPECT_TRUE(list.SetItemPosition(0, CPoint(2, 90)));
    EXPECT_TRUE(list.SetItemPosition(1, CPoint(120, 4)));
    EXPECT_FALSE(list.SetItemPosition(5, CPoint(0, 0)));
    // A new item and a new size lay the view out again.
    list.InsertItem(2, "three");
    list.MoveWindow(0, 0, 260, 180, TRUE);
    // Lets the layout that the insert and resize queue up run before the positions are read.
    QApplication::processEvents();
    CPoint place;
    ASSERT_TRUE(list.GetItemPosition(0, &place));
    EXPECT_EQ(place, CPoint(2, 90));
    ASSERT_TRUE(list.GetItemPosition(1, &place));
    EXPECT_EQ(place, CPoint(120, 4));
    parent.DestroyWindow();
}

TEST_F(ListFixture, WhatTheViewsChangeIsAnnouncedItemByItem)
{
    Fill();
    list.SetExtendedStyle(LVS_EX_CHECKBOXES);
    parent.Clear();
    // A check box the user ticks: the view changes the item itself.
    QAbstractItemModel* model = static_cast<QAbstractItemView*>(Viewport()->parentWidget())->model();
    ASSERT_TRUE(model->setData(model->index(1, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ((std::vector<Change>{{1, INDEXTOSTATEIMAGEMASK(1), INDEXTOSTATEIMAGEMASK(2)}}),
              parent.StateChanges(LVN_ITEMCHANGED));

    // A click, then Shift+End: the range taken is announced item by item, what is lost first.
    Mouse(QEvent::MouseButtonPress, LabelCentre(0));
    Mouse(QEvent::MouseButtonRelease, LabelCentre(0), Qt::NoButton);
    parent.Clear();
    // After the click on row 0, Shift+End selects rows 0 to 2. Row 0's loss of focus comes first;
    // the new state of each row keeps its check image.
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ShiftModifier);
    QApplication::sendEvent(Viewport()->parentWidget(), &end);
    const UINT checked = INDEXTOSTATEIMAGEMASK(2);
    const UINT unchecked = INDEXTOSTATEIMAGEMASK(1);
    EXPECT_EQ((std::vector<Change>{{0, unchecked | kBoth, unchecked | LVIS_SELECTED},
                                   {1, checked, checked | LVIS_SELECTED},
                                   {2, unchecked, unchecked | kBoth}}),
              parent.StateChanges(LVN_ITEMCHANGED));
    EXPECT_EQ(list.GetSelectedCount(), 3u);
}

TEST_F(ListFixture, AnItemInsertedFocusedTakesTheFocusWithANotice)
{
    // Beta (row 1) holds both bits before "first" is inserted focused at row 0.
    Fill();
    list.SetItemState(1, kBoth, kBoth);
    parent.Clear();
    EXPECT_EQ(list.InsertItem(LVIF_TEXT | LVIF_STATE, 0, "first", LVIS_FOCUSED, LVIS_FOCUSED, 0, 0), 0);
    // The focus leaves the former item, which is now row 2 after the shift, before the insert is
    // announced. It keeps its selection.
    EXPECT_EQ((std::vector<UINT>{LVN_ITEMCHANGING, LVN_ITEMCHANGED, LVN_INSERTITEM}), parent.codes);
    EXPECT_EQ((std::vector<Change>{{2, kBoth, LVIS_SELECTED}}), parent.StateChanges(LVN_ITEMCHANGED));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 0);
    // The search starts after row 0, and no other row has the focus.
    EXPECT_EQ(list.GetNextItem(0, LVNI_FOCUSED), -1);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
}

// Filling, changing and emptying a list look at each item's state a few times, not at every item
// for each item: the list of a long curve fills in time that grows with its points.
TEST_F(ListFixture, EachItemChangedIsLookedAtAFewTimes)
{
    // The bound at the end allows 40 state lookups per item over a whole case; it is counted with
    // StateLookups on the list.
    constexpr int kItems = 500;
    struct Case {
        const char* name;
        DWORD style;
        DWORD extended;
    };
    const Case cases[] = {
        {"report", LVS_REPORT | LVS_SHOWSELALWAYS, 0},
        {"single selection", LVS_REPORT | LVS_SINGLESEL, 0},
        {"check boxes", LVS_REPORT, LVS_EX_CHECKBOXES},
        {"sorted", LVS_REPORT | LVS_SORTASCENDING, 0},
        {"icons", LVS_ICON, 0},
    };
    // Each case rebuilds the list with its style and extended style before it counts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parent.DestroyWindow();
        Make(c.style);
        list.SetExtendedStyle(c.extended);
        const std::size_t before = list.StateLookups();
        char text[16];
        for (int i = 0; i < kItems; ++i) {
            // The zero-padded names sort in the same order as the numbers, so even the sorted list
            // places item i at row i.
            std::snprintf(text, sizeof text, "item %04d", i);
            const int row = list.InsertItem(LVIF_TEXT | LVIF_PARAM, i, text, 0, 0, 0, i);
            ASSERT_EQ(row, i);
            list.SetItemText(row, 1, text);
            list.SetItemData(row, static_cast<DWORD_PTR>(i) * 2);
        }
        // Each item in turn takes the focus and the selection from the one before (which the program
        // lets go of itself where the list allows several).
        for (int i = 0; i < kItems; ++i) {
            ASSERT_TRUE(list.SetItemState(i, kBoth, kBoth));
            if (i > 0) {
                ASSERT_TRUE(list.SetItemState(i - 1, 0, LVIS_SELECTED));
            }
        }
        EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), kItems - 1);
        EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), kItems - 1);
        EXPECT_EQ(list.GetSelectedCount(), 1u);
        parent.Clear();
        // Asking every item for the focus moves it down the list one item at a time, and each
        // handover is a loss and a gain.
        EXPECT_TRUE(list.SetItemState(-1, LVIS_FOCUSED, LVIS_FOCUSED));
        EXPECT_EQ(parent.StateChanges(LVN_ITEMCHANGED).size(), static_cast<std::size_t>(2 * kItems))
            << "each item takes the focus from the one that had it";
        EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), kItems - 1) << "the last one asked keeps it";
        EXPECT_TRUE(list.SetItemState(-1, 0, LVIS_SELECTED));
        EXPECT_EQ(list.GetSelectedCount(), 0u);
        int focused = -1;
        // Fifty focused inserts at row 0; each takes the focus, so the last one, at row 0, holds
        // it.
        for (int i = 0; i < kItems / 10; ++i)
            focused = list.InsertItem(LVIF_TEXT | LVIF_STATE, 0, "a", LVIS_FOCUSED, LVIS_FOCUSED, 0, 0);
        EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), focused);
        for (int i = 0; i < kItems / 2; ++i)
            ASSERT_TRUE(list.DeleteItem(0));
        // Removing 250 rows from the front drops the 50 inserted rows and 200 originals. Row 0 is
        // then item 200, and its data is (250 - 50) * 2 = 400.
        EXPECT_EQ(list.GetItemData(0), static_cast<DWORD_PTR>(kItems / 2 - kItems / 10) * 2);
        EXPECT_TRUE(list.DeleteAllItems());
        EXPECT_LE(list.StateLookups() - before, static_cast<std::size_t>(40 * kItems));
    }
}

/*
 * Exercises the Qt-backed CTreeCtrl through its Win32-style calls and through synthetic Qt mouse
 * and key events. It checks item navigation, insert positions, sorting, the notices the parent
 * receives, label editing, multiple selection, text wrapping, image lists, callback child counts
 * and insertion batches. TreeFixture builds a recording parent and a tree with buttons, root lines
 * and label editing before each test. Other tests create their own parent and a derived tree class
 * to see how overridden handlers and reflected notices meet the control. FillAndDescribe runs one
 * fill with and without an InsertionBatch so that the two logs can be compared entry by entry.
 */
#include "platform/qt/TreeCtrl.h"

#include "platform/gdi/CImageList.h"
#include "platform/gdi/Gdi.h"
#include "platform/qt/testing/Wait.h"

#include "CommonControlsTestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using vell::test::NotifyRecorder;

// Each test gets a fresh parent that records notices and a 280 by 280 tree with id 7 inside it;
// MultiTreeFixture builds on this one.
struct TreeFixture : ::testing::Test {
    void SetUp() override
    {
        // A fatal failure in SetUp stops the test body from running, so no test works on a window
        // that was never made.
        ASSERT_TRUE(parent.CreateEx(0, "Parent", "Parent", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300, nullptr, 0));
        ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_EDITLABELS,
                                CRect(0, 0, 280, 280), &parent, 7));
        // The parent is shown only after the tree exists, so the tree is part of the shown window
        // when tests ask for item rectangles and send input.
        parent.ShowWindow(SW_SHOW);
    }
    // Only the parent is destroyed here; the tree member's destructor runs later, with the
    // fixture.
    void TearDown() override { parent.DestroyWindow(); }

    // Item views take their mouse input on the viewport, so presses are aimed there rather than at
    // the tree widget itself.
    QWidget* Viewport() { return static_cast<QTreeWidget*>(tree.ControlWidget())->viewport(); }
    // A point in the middle of the item's label, in the control's client coordinates.
    CPoint LabelCentre(HTREEITEM item)
    {
        CRect label;
        // ASSERT_* cannot be used in a function that returns a value, so a failed lookup is
        // recorded here and the test goes on.
        EXPECT_TRUE(tree.GetItemRect(item, &label, TRUE));
        return label.CenterPoint();
    }
    // The defaults describe a left press with the left button held; releases pass Qt::NoButton as
    // the held set, since the button is up by then.
    void Mouse(QEvent::Type type, CPoint client, Qt::MouseButton button = Qt::LeftButton,
               Qt::MouseButtons held = Qt::LeftButton)
    {
        vell::test::SendMouse(tree.ControlWidget(), Viewport(), type, client, button, held);
    }

    // Declared before the tree, so the tree member is destroyed before the parent object when the
    // fixture goes.
    NotifyRecorder parent;
    CTreeCtrl tree;
};

// Lists only the direct children of parent, in sibling order, by following next-sibling links; a
// childless item gives an empty vector.
std::vector<CString> Children(const CTreeCtrl& tree, HTREEITEM parent)
{
    std::vector<CString> texts;
    for (HTREEITEM item = tree.GetChildItem(parent); item; item = tree.GetNextSiblingItem(item))
        texts.push_back(tree.GetItemText(item));
    return texts;
}

// Sort callback for SortChildrenCB: the third argument carries the direction. With direction -1
// the data words 3 and 2 give (3 - 2) * -1 = -1, so the item with 3 sorts first and the order by
// data is reversed.
int CompareData(LPARAM a, LPARAM b, LPARAM direction)
{
    return static_cast<int>((a - b) * direction);
}

} // namespace

// "c" goes in first; "a" is put before it, "b" after the then-first child "a", and "E" at the end.
// TVI_SORT then places "D" between "c" and "E", so the comparison ignores case, and places "0"
// before "a".
TEST_F(TreeFixture, NavigationFollowsInsertPositionsAndSortedInsert)
{
    HTREEITEM root = tree.InsertItem("Root");
    HTREEITEM c = tree.InsertItem("c", root);
    tree.InsertItem("a", root, TVI_FIRST);
    tree.InsertItem("b", root, tree.GetChildItem(root));
    tree.InsertItem("E", root, TVI_LAST);
    tree.InsertItem("D", root, TVI_SORT);
    tree.InsertItem("0", root, TVI_SORT);
    // Six children under the root, in the order traced above.
    EXPECT_EQ((std::vector<CString>{"0", "a", "b", "c", "D", "E"}), Children(tree, root));

    EXPECT_EQ(tree.GetRootItem(), root);
    EXPECT_EQ(tree.GetParentItem(c), root);
    EXPECT_EQ(tree.GetParentItem(root), nullptr);
    EXPECT_EQ(tree.GetItemText(tree.GetPrevSiblingItem(c)), CString("b"));
    EXPECT_EQ(tree.GetNextItem(c, TVGN_NEXT), tree.GetNextSiblingItem(c));
    EXPECT_EQ(tree.GetNextItem(nullptr, TVGN_ROOT), root);
    EXPECT_EQ(tree.GetNextItem(root, TVGN_CHILD), tree.GetChildItem(root));
    EXPECT_EQ(tree.GetNextSiblingItem(root), nullptr);
    // One root plus the six children inserted so far.
    EXPECT_EQ(tree.GetCount(), 7u);

    EXPECT_TRUE(tree.ItemHasChildren(root));
    EXPECT_FALSE(tree.ItemHasChildren(c));
    // A full insert record that sets text, data, both images and a callback child count in one
    // call.
    TVINSERTSTRUCT insert{};
    insert.hParent = root;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = const_cast<LPTSTR>("callback");
    insert.item.cChildren = I_CHILDRENCALLBACK;
    insert.item.lParam = 0x10020003;
    insert.item.iImage = 2;
    insert.item.iSelectedImage = 3;
    HTREEITEM callback = tree.InsertItem(&insert);
    // A callback count reports children even though no child has been inserted; this item is the
    // source of the one TVN_GETDISPINFO expected at the end.
    EXPECT_TRUE(tree.ItemHasChildren(callback));
    EXPECT_EQ(tree.GetItemData(callback), 0x10020003u);
    int image = 0;
    int selectedImage = 0;
    EXPECT_TRUE(tree.GetItemImage(callback, image, selectedImage));
    EXPECT_EQ(std::make_pair(image, selectedImage), std::make_pair(2, 3));
    EXPECT_TRUE(tree.SetItemData(c, 42));
    EXPECT_EQ(tree.GetItemData(c), 42u);

    tree.SetItemState(c, TVIS_BOLD, TVIS_BOLD);
    // Only bold comes back because the mask asks for bold and selected and nothing has selected
    // the item.
    EXPECT_EQ(tree.GetItemState(c, TVIS_BOLD | TVIS_SELECTED), TVIS_BOLD);
    tree.Expand(root, TVE_EXPAND);
    EXPECT_EQ(tree.GetItemState(root, TVIS_EXPANDED), TVIS_EXPANDED);
    EXPECT_EQ(parent.codes, std::vector<UINT>{TVN_GETDISPINFO})
        << "changes by the program send no notification; only the callback count asks for its answer";
}

TEST_F(TreeFixture, DeletingSendsOneNoticePerItemChildrenFirst)
{
    // The MFC overload takes mask, text, image, selected image, state, state mask, data word,
    // parent and insert-after; the data words 1 to 4 identify the items in the deletion notices.
    HTREEITEM root = tree.InsertItem(TVIF_TEXT | TVIF_PARAM, "Root", 0, 0, 0, 0, 1, TVI_ROOT, TVI_LAST);
    HTREEITEM child = tree.InsertItem(TVIF_TEXT | TVIF_PARAM, "child", 0, 0, 0, 0, 2, root, TVI_LAST);
    tree.InsertItem(TVIF_TEXT | TVIF_PARAM, "grandchild", 0, 0, 0, 0, 3, child, TVI_LAST);
    tree.InsertItem(TVIF_TEXT | TVIF_PARAM, "other", 0, 0, 0, 0, 4, TVI_ROOT, TVI_LAST);

    // Deleting "child" also deletes "grandchild"; the notice for the grandchild (3) comes before
    // its parent's (2).
    EXPECT_TRUE(tree.DeleteItem(child));
    EXPECT_EQ((std::vector<LPARAM>{3, 2}), parent.OldItemData(TVN_DELETEITEM));
    // "Root" and "other" are left.
    EXPECT_EQ(tree.GetCount(), 2u);
    // Cleared so that the next expectation sees only the notices from DeleteAllItems.
    parent.Clear();
    EXPECT_TRUE(tree.DeleteAllItems());
    // "Root" has lost its child already, so just the two top-level items are reported, in tree
    // order.
    EXPECT_EQ((std::vector<LPARAM>{1, 4}), parent.OldItemData(TVN_DELETEITEM));
    EXPECT_EQ(tree.GetRootItem(), nullptr);
}

TEST_F(TreeFixture, SortingByTextAndByItemData)
{
    HTREEITEM root = tree.InsertItem("Root");
    const struct {
        const char* text;
        LPARAM data;
    } items[] = {{"pear", 3}, {"Apple", 1}, {"fig", 2}};
    for (const auto& item : items)
        tree.InsertItem(TVIF_TEXT | TVIF_PARAM, item.text, 0, 0, 0, 0, item.data, root, TVI_LAST);

    // A text sort puts "Apple" before "fig" and "pear".
    EXPECT_TRUE(tree.SortChildren(root));
    EXPECT_EQ((std::vector<CString>{"Apple", "fig", "pear"}), Children(tree, root));
    // The TVSORTCB fields are parent, compare function and the value passed as the callback's
    // third argument, here the reversing direction.
    TVSORTCB sort{root, CompareData, -1};
    EXPECT_TRUE(tree.SortChildrenCB(&sort));
    // Data words 3, 2 and 1 sorted in reverse give pear, fig, Apple.
    EXPECT_EQ((std::vector<CString>{"pear", "fig", "Apple"}), Children(tree, root));
}

TEST_F(TreeFixture, SelectionNoticesTellTheUserFromTheProgramAndCanBeRefused)
{
    HTREEITEM first = tree.InsertItem(TVIF_TEXT | TVIF_PARAM, "first", 0, 0, 0, 0, 11, TVI_ROOT, TVI_LAST);
    HTREEITEM second = tree.InsertItem(TVIF_TEXT | TVIF_PARAM, "second", 0, 0, 0, 0, 22, TVI_ROOT, TVI_LAST);

    // A selection made by the program still sends the changing and changed pair to the parent.
    EXPECT_TRUE(tree.SelectItem(first));
    ASSERT_EQ((std::vector<UINT>{TVN_SELCHANGING, TVN_SELCHANGED}), parent.codes);
    // trees[1] is the record of TVN_SELCHANGED; a program's change reports TVC_UNKNOWN and no old
    // item, since nothing was selected before.
    EXPECT_EQ(parent.trees[1].action, TVC_UNKNOWN);
    EXPECT_EQ(parent.trees[1].itemOld.hItem, nullptr);
    EXPECT_EQ(parent.trees[1].itemNew.hItem, first);
    EXPECT_EQ(parent.trees[1].itemNew.lParam, 11);
    EXPECT_EQ(tree.GetSelectedItem(), first);

    parent.Clear();
    // The press selects, and the release adds NM_CLICK after the two selection notices.
    Mouse(QEvent::MouseButtonPress, LabelCentre(second));
    Mouse(QEvent::MouseButtonRelease, LabelCentre(second), Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ((std::vector<UINT>{TVN_SELCHANGING, TVN_SELCHANGED, NM_CLICK}), parent.codes);
    EXPECT_EQ(parent.trees[1].action, TVC_BYMOUSE);
    EXPECT_EQ(parent.trees[1].itemOld.hItem, first);
    EXPECT_EQ(parent.trees[1].itemNew.lParam, 22);
    EXPECT_EQ(tree.GetSelectedItem(), second);

    parent.Clear();
    // A nonzero answer to TVN_SELCHANGING refuses the change, for the mouse and for SelectItem
    // alike.
    parent.answers[TVN_SELCHANGING] = TRUE;
    Mouse(QEvent::MouseButtonPress, LabelCentre(first));
    // No release is sent, so the refused press produces just the changing notice.
    EXPECT_EQ((std::vector<UINT>{TVN_SELCHANGING}), parent.codes);
    EXPECT_EQ(tree.GetSelectedItem(), second);
    // SelectItem reports the refusal by returning FALSE and leaves the selection where it was.
    EXPECT_FALSE(tree.SelectItem(first));
    EXPECT_EQ(tree.GetSelectedItem(), second);

    parent.Clear();
    parent.answers.clear();
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(tree.ControlWidget(), &up);
    // The key notice comes first, then the selection moves up from "second" to "first"; trees[2]
    // is the TVN_SELCHANGED record.
    ASSERT_EQ((std::vector<UINT>{TVN_KEYDOWN, TVN_SELCHANGING, TVN_SELCHANGED}), parent.codes);
    EXPECT_EQ(parent.keys[0].wVKey, VK_UP);
    EXPECT_EQ(parent.trees[2].action, TVC_BYKEYBOARD);
    EXPECT_EQ(tree.GetSelectedItem(), first);
}

TEST_F(TreeFixture, TheUsersExpandingIsAnnouncedAndCanBeRefused)
{
    HTREEITEM root = tree.InsertItem(TVIF_TEXT | TVIF_PARAM, "Root", 0, 0, 0, 0, 5, TVI_ROOT, TVI_LAST);
    tree.InsertItem("child", root);
    CRect row;
    ASSERT_TRUE(tree.GetItemRect(root, &row, TRUE));
    UINT flags = 0;
    // The button sits half an indent to the left of the label, at the row's vertical centre; for
    // instance a label starting at x 40 with an indent of 20 gives x 30.
    const CPoint button(row.left - static_cast<int>(tree.GetIndent()) / 2, row.CenterPoint().y);
    ASSERT_EQ(tree.HitTest(button, &flags), root);
    ASSERT_EQ(flags, TVHT_ONITEMBUTTON);
    EXPECT_EQ(tree.HitTest(LabelCentre(root), &flags), root);
    EXPECT_EQ(flags, TVHT_ONITEMLABEL);
    // With the root collapsed there is one row, so a point near the bottom of the 280-pixel tree
    // hits no item.
    EXPECT_EQ(tree.HitTest(CPoint(5, 250), &flags), nullptr);
    EXPECT_EQ(flags, TVHT_NOWHERE);

    // A nonzero answer to TVN_ITEMEXPANDING refuses the expansion, so the root stays collapsed.
    parent.answers[TVN_ITEMEXPANDING] = TRUE;
    Mouse(QEvent::MouseButtonPress, button);
    EXPECT_EQ((std::vector<UINT>{TVN_ITEMEXPANDING}), parent.codes);
    EXPECT_EQ(tree.GetItemState(root, TVIS_EXPANDED), 0u);

    parent.Clear();
    parent.answers.clear();
    Mouse(QEvent::MouseButtonPress, button);
    ASSERT_EQ((std::vector<UINT>{TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}), parent.codes);
    // trees[1] is the TVN_ITEMEXPANDED record; it names the action taken and carries the root's
    // data word 5.
    EXPECT_EQ(parent.trees[1].action, TVE_EXPAND);
    EXPECT_EQ(parent.trees[1].itemNew.lParam, 5);
    EXPECT_EQ(tree.GetItemState(root, TVIS_EXPANDED), TVIS_EXPANDED);
    EXPECT_EQ(tree.GetSelectedItem(), nullptr) << "the button expands without selecting";
}

TEST_F(TreeFixture, DraggingAnItemStartsADragOnceUnlessDisabled)
{
    HTREEITEM item = tree.InsertItem(TVIF_TEXT | TVIF_PARAM, "drag me", 0, 0, 0, 0, 9, TVI_ROOT, TVI_LAST);
    const CPoint start = LabelCentre(item);
    // The press selects the item; a one-pixel move is followed by two larger ones, and only one
    // TVN_BEGINDRAG is expected for all three.
    Mouse(QEvent::MouseButtonPress, start);
    Mouse(QEvent::MouseMove, start + CSize(1, 0));
    Mouse(QEvent::MouseMove, start + CSize(30, 12));
    Mouse(QEvent::MouseMove, start + CSize(40, 20));
    Mouse(QEvent::MouseButtonRelease, start + CSize(40, 20), Qt::LeftButton, Qt::NoButton);
    // No NM_CLICK follows the release once a drag has begun.
    ASSERT_EQ((std::vector<UINT>{TVN_SELCHANGING, TVN_SELCHANGED, TVN_BEGINDRAG}), parent.codes);
    EXPECT_EQ(parent.trees[2].itemNew.hItem, item);
    EXPECT_EQ(parent.trees[2].itemNew.lParam, 9);
    // The drag notice reports the point of the press, not the point where the move crossed over.
    EXPECT_EQ(CPoint(parent.trees[2].ptDrag), start);
}

TEST_F(TreeFixture, LabelEditEndsWithTheNewTextOrNullWhenCancelled)
{
    HTREEITEM item = tree.InsertItem(TVIF_TEXT | TVIF_PARAM, "old", 0, 0, 0, 0, 3, TVI_ROOT, TVI_LAST);
    // One row per way of ending an edit: the answer to the end notice, whether Escape ends it, the
    // text the notice carries, the label the handler reads during the notice, and the label kept
    // afterwards.
    struct Case {
        const char* name;
        LRESULT answer;
        bool cancel;
        const char* expectedText; // in the notice; null for none
        const char* itemDuringNotice; // the item's label as the end handler reads it
        const char* kept;
    };
    const Case cases[] = {
        {"accepted", TRUE, false, "new", "new", "new"},
        {"refused", FALSE, false, "new", "new", "old"},
        {"cancelled", TRUE, true, nullptr, "old", "old"},
    };
    CString itemDuringNotice;
    // Reads the label while the end notice is being handled, to show it already holds the typed
    // text at that moment.
    parent.onNotify = [&](LPARAM lParam) {
        if (reinterpret_cast<const NMHDR*>(lParam)->code == TVN_ENDLABELEDIT)
            itemDuringNotice = tree.GetItemText(item);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from "old" and with a clean record of notices.
        tree.SetItemText(item, "old");
        parent.Clear();
        parent.answers[TVN_ENDLABELEDIT] = c.answer;
        QLineEdit* editor = tree.EditLabel(item);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), QString("old"));
        editor->setText("new");
        EXPECT_EQ(tree.GetItemText(item), CString("new")) << "the item follows what is typed";
        // Escape cancels the edit and Return ends it with the typed text.
        QKeyEvent key(QEvent::KeyPress, c.cancel ? Qt::Key_Escape : Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &key);
        ASSERT_EQ((std::vector<UINT>{TVN_BEGINLABELEDIT, TVN_ENDLABELEDIT}), parent.codes);
        // A cancelled edit sends a null text, which the recorder keeps as no value at all.
        EXPECT_EQ(parent.endEditText, c.expectedText ? std::optional<CString>(c.expectedText) : std::nullopt);
        EXPECT_EQ(parent.endEditItem, item);
        EXPECT_EQ(itemDuringNotice, CString(c.itemDuringNotice));
        // A refused edit puts "old" back after the notice although the item showed "new" during
        // it.
        EXPECT_EQ(tree.GetItemText(item), CString(c.kept));
        // After any of the three endings the editor is gone.
        EXPECT_EQ(tree.GetEditControl(), nullptr);
    }

    // The handler is cleared so later notices no longer read the item.
    parent.onNotify = nullptr;
    parent.Clear();
    // A nonzero answer to TVN_BEGINLABELEDIT refuses the edit, so EditLabel gives no editor.
    parent.answers[TVN_BEGINLABELEDIT] = TRUE;
    EXPECT_EQ(tree.EditLabel(item), nullptr);
}

namespace {

// A tree class of its own: eats left presses on request, and takes its own end-of-edit notices.
class OwnTree : public CTreeCtrl {
public:
    // Records each press point; while eat is set the base handler is skipped, so the press selects
    // nothing.
    void OnLButtonDown(UINT nFlags, CPoint point) override
    {
        presses.push_back(point);
        if (!eat)
            CTreeCtrl::OnLButtonDown(nFlags, point);
    }
    // Records each key that reaches the class, then lets the tree handle it as usual.
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override
    {
        keys.push_back(nChar);
        CTreeCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
    }
    // Reflected handler for the end of an edit: counts the call and accepts the text with TRUE.
    void OnEndLabelEdit(NMHDR*, LRESULT* pResult)
    {
        ++ownEnds;
        *pResult = TRUE;
    }
    std::vector<CPoint> presses;
    std::vector<UINT> keys;
    bool eat = false;
    int ownEnds = 0;
    DECLARE_MESSAGE_MAP()
};

// Maps the reflected TVN_ENDLABELEDIT to OnEndLabelEdit; without this entry the notice would not
// reach OwnTree's handler.
BEGIN_MESSAGE_MAP(OwnTree, CTreeCtrl)
    ON_NOTIFY_REFLECT(TVN_ENDLABELEDIT, OnEndLabelEdit)
END_MESSAGE_MAP()

} // namespace

TEST(TreeCtrlTest, ADerivedTreeSeesInputFirstAndHandlesReflectedNotices)
{
    NotifyRecorder parent;
    ASSERT_TRUE(parent.CreateEx(0, "Parent", "Parent", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr, 0));
    OwnTree tree;
    ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_EDITLABELS, CRect(0, 0, 200, 200), &parent, 3));
    parent.ShowWindow(SW_SHOW);
    HTREEITEM item = tree.InsertItem("item");
    CRect label;
    ASSERT_TRUE(tree.GetItemRect(item, &label, TRUE));
    auto* viewport = static_cast<QTreeWidget*>(tree.ControlWidget())->viewport();

    tree.eat = true;
    // With eat set, the press reaches the class but the base handler does not run, so nothing is
    // selected.
    vell::test::SendMouse(tree.ControlWidget(), viewport, QEvent::MouseButtonPress, label.CenterPoint());
    ASSERT_EQ(tree.presses.size(), 1u);
    EXPECT_EQ(tree.presses[0], label.CenterPoint());
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
    tree.eat = false;
    // The same press with eat cleared goes on to the base handler and selects the item.
    vell::test::SendMouse(tree.ControlWidget(), viewport, QEvent::MouseButtonPress, label.CenterPoint());
    EXPECT_EQ(tree.GetSelectedItem(), item);

    parent.Clear();
    QLineEdit* editor = tree.EditLabel(item);
    ASSERT_NE(editor, nullptr);
    editor->setText("renamed");
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &key);
    // The tree's own reflected handler took the end notice and accepted it.
    EXPECT_EQ(tree.ownEnds, 1);
    // The parent saw only the start of the edit; the end notice handled by the tree's reflected
    // entry does not reach it.
    EXPECT_EQ((std::vector<UINT>{TVN_BEGINLABELEDIT}), parent.codes);
    EXPECT_EQ(tree.GetItemText(item), CString("renamed"));

    // A key the tree has no use for reaches the class once, and so does a dialog key that no dialog
    // takes on its way up.
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    // F5 is a key the tree has no use for; Escape is a dialog key with no dialog to take it. Each
    // is expected once in the class's record.
    QApplication::sendEvent(tree.ControlWidget(), &f5);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(tree.ControlWidget(), &escape);
    EXPECT_EQ((std::vector<UINT>{VK_F5, VK_ESCAPE}), tree.keys);

    // Creating a control by its class name "systreeview32" gives a CTreeCtrl; the unique_ptr owns
    // the object.
    std::unique_ptr<CWnd> made(vell::MakeControlOfClass("systreeview32"));
    EXPECT_NE(dynamic_cast<CTreeCtrl*>(made.get()), nullptr);
    parent.DestroyWindow();
}

namespace {

// Four items under an expanded root, the tree selecting several at once.
struct MultiTreeFixture : TreeFixture {
    // The base SetUp runs first so the tree exists before its style is changed and items are
    // added.
    void SetUp() override
    {
        TreeFixture::SetUp();
        tree.ModifyTreeExStyle(0, 0x00900000);
        root = tree.InsertItem("root");
        for (const char* text : {"a", "b", "c", "d"})
            items.push_back(tree.InsertItem(text, root));
        // Expanding the root gives the four children rows that can be clicked.
        tree.Expand(root, TVE_EXPAND);
    }
    // A press and release on the label's centre, both carrying the same modifiers.
    void Click(HTREEITEM item, Qt::KeyboardModifiers modifiers)
    {
        vell::test::SendMouse(tree.ControlWidget(), Viewport(), QEvent::MouseButtonPress, LabelCentre(item),
                              Qt::LeftButton, Qt::LeftButton, modifiers);
        vell::test::SendMouse(tree.ControlWidget(), Viewport(), QEvent::MouseButtonRelease, LabelCentre(item),
                              Qt::LeftButton, Qt::NoButton, modifiers);
    }
    // Walks the selection from the first selected item through GetNextSelectedItem and checks that
    // GetSelectedCount agrees with the walk's length.
    std::vector<CString> Selected() const
    {
        std::vector<CString> texts;
        for (HTREEITEM item = tree.GetFirstSelectedItem(); item; item = tree.GetNextSelectedItem(item))
            texts.push_back(tree.GetItemText(item));
        EXPECT_EQ(tree.GetSelectedCount(), texts.size());
        return texts;
    }

    HTREEITEM root = nullptr;
    std::vector<HTREEITEM> items;
};

} // namespace

TEST_F(MultiTreeFixture, CtrlAndShiftClicksSelectSeveralItems)
{
    // The extended style bits set in SetUp include TVXS_MULTISEL.
    EXPECT_EQ(tree.GetTreeExStyle() & TVXS_MULTISEL, TVXS_MULTISEL);
    struct Step {
        const char* name;
        int item;
        Qt::KeyboardModifiers modifiers;
        std::vector<CString> selected;
        bool focusSelected;
    };
    // Traced in order: a alone; Ctrl adds c; Ctrl on a takes it out, leaving focus on a
    // unselected; Shift on d selects a through d, anchored at the last click even though a was
    // taken out; Shift on b keeps the anchor a; Ctrl Shift on d adds a through d to a and b; a
    // plain click on c ends with c alone.
    const std::vector<Step> steps = {
        {"plain click selects alone", 0, Qt::NoModifier, {"a"}, true},
        {"Ctrl click adds", 2, Qt::ControlModifier, {"a", "c"}, true},
        {"Ctrl click on a selected item takes it out", 0, Qt::ControlModifier, {"c"}, false},
        {"Shift click selects the range from the last click", 3, Qt::ShiftModifier, {"a", "b", "c", "d"}, true},
        {"Shift click again keeps the range's start", 1, Qt::ShiftModifier, {"a", "b"}, true},
        {"Ctrl Shift click adds a range", 3, Qt::ControlModifier | Qt::ShiftModifier, {"a", "b", "c", "d"}, true},
        {"plain click on a selected item leaves it alone", 2, Qt::NoModifier, {"c"}, true},
    };
    for (const Step& step : steps) {
        Click(items[static_cast<size_t>(step.item)], step.modifiers);
        EXPECT_EQ(Selected(), step.selected) << step.name;
        // Focus always follows the clicked item, selected or not.
        EXPECT_EQ(tree.GetFocusedItem(), items[static_cast<size_t>(step.item)]) << step.name;
        // GetSelectedItem gives the focused item only while it is selected, which is why step
        // three expects null.
        EXPECT_EQ(tree.GetSelectedItem(), step.focusSelected ? items[static_cast<size_t>(step.item)] : nullptr)
            << step.name;
    }
}

TEST_F(MultiTreeFixture, TheProgramSelectsOneItemAtATimeAndDeselectsItemByItem)
{
    // The child sits under a collapsed item, so it is selected while hidden.
    HTREEITEM child = tree.InsertItem("a1", items[0]);
    tree.Expand(items[0], TVE_COLLAPSE);
    // With the multiple selection style each SelectItem adds one item rather than replacing the
    // selection.
    EXPECT_TRUE(tree.SelectItem(items[3]));
    EXPECT_TRUE(tree.SelectItem(items[1]));
    EXPECT_TRUE(tree.SetItemState(child, TVIS_SELECTED, TVIS_SELECTED));
    // a1, b and d come out in tree order, not in the order they were selected, and the hidden
    // child counts.
    EXPECT_EQ(Selected(), (std::vector<CString>{"a1", "b", "d"})) << "in the tree's order, collapsed items too";

    // The walk a page uses to clear its selection.
    for (HTREEITEM item = tree.GetFirstSelectedItem(); item; item = tree.GetNextSelectedItem(item))
        tree.SetItemState(item, 0, TVIS_SELECTED);
    // The walk above clears a1, b and d although each item loses its selection before
    // GetNextSelectedItem is asked for the one after it.
    EXPECT_EQ(Selected(), std::vector<CString>{});
    // Clearing the selection leaves focus on the item the program selected last.
    EXPECT_EQ(tree.GetFocusedItem(), items[1]);

    tree.SelectItem(items[2]);
    tree.SelectItem(items[0]);
    // SelectItem with null clears every selected item, not just the focused one.
    EXPECT_TRUE(tree.SelectItem(nullptr));
    EXPECT_EQ(Selected(), std::vector<CString>{});

    // Without the style a second item replaces the first, and Ctrl clicks add nothing.
    tree.ModifyTreeExStyle(TVXS_MULTISEL, 0);
    // Without the style each SelectItem replaces the previous selection.
    tree.SelectItem(items[2]);
    tree.SelectItem(items[0]);
    Click(items[3], Qt::ControlModifier);
    // The Ctrl click replaces the selection with d instead of adding it.
    EXPECT_EQ(Selected(), (std::vector<CString>{"d"}));
}

TEST_F(MultiTreeFixture, ARightPressSelectsAnUnselectedItemAloneAndLeavesASelectionItFallsOn)
{
    // A right press and release on the label of the item at index, with the right button held only
    // during the press.
    const auto rightClick = [this](int index) {
        const CPoint at = LabelCentre(items[static_cast<size_t>(index)]);
        vell::test::SendMouse(tree.ControlWidget(), Viewport(), QEvent::MouseButtonPress, at, Qt::RightButton,
                              Qt::RightButton);
        vell::test::SendMouse(tree.ControlWidget(), Viewport(), QEvent::MouseButtonRelease, at, Qt::RightButton,
                              Qt::NoButton);
    };
    Click(items[0], Qt::NoModifier);
    Click(items[2], Qt::ControlModifier);
    // c is already selected, so the right click keeps a and c both selected.
    rightClick(2);
    EXPECT_EQ(Selected(), (std::vector<CString>{"a", "c"})) << "the menu that follows is for both";
    // d is not selected, so the right click selects it alone and moves the focus there.
    rightClick(3);
    EXPECT_EQ(Selected(), (std::vector<CString>{"d"}));
    EXPECT_EQ(tree.GetFocusedItem(), items[3]);

    // A tree of one selection keeps it, as the desktop's does.
    tree.ModifyTreeExStyle(TVXS_MULTISEL, 0);
    // With one selection only, a right click on b leaves d as it was.
    rightClick(1);
    EXPECT_EQ(Selected(), (std::vector<CString>{"d"}));
}

TEST_F(MultiTreeFixture, DeletingTheBranchOfTheRangeStartLeavesShiftClicksWorking)
{
    HTREEITEM child = tree.InsertItem("b1", items[1]);
    tree.Expand(items[1], TVE_EXPAND);
    // The plain click on b1 makes it the start of any Shift range.
    Click(child, Qt::NoModifier);
    // Deleting b takes its child b1, the range start, with it.
    tree.DeleteItem(items[1]);
    Click(items[3], Qt::ShiftModifier);
    // With the range start gone, the Shift click on d selects d alone.
    EXPECT_EQ(Selected(), (std::vector<CString>{"d"}));
}

TEST_F(TreeFixture, ItemsKeepAThirtyTwoBitDataWordAndTheCallbackChildrenCount)
{
    HTREEITEM item = tree.InsertItem(TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN, "item", 0, 0, 0, 0, 0, TVI_ROOT,
                                     TVI_LAST);
    // Setting the child count to zero makes the item report no children.
    ASSERT_TRUE(tree.SetItem(item, TVIF_CHILDREN, nullptr, 0, 0, 0, 0, 0));
    EXPECT_FALSE(tree.ItemHasChildren(item));
    TVITEM attributes{};
    attributes.mask = TVIF_CHILDREN;
    attributes.hItem = item;
    attributes.cChildren = I_CHILDRENCALLBACK;
    // Replaces the zero count with a callback count.
    ASSERT_TRUE(tree.SetItem(&attributes));
    EXPECT_TRUE(tree.ItemHasChildren(item)) << "a callback count counts as children before any child";
    // Zero, a word with its top bit set, and all bits set each round-trip through SetItemData and
    // GetItemData as 32-bit words.
    for (const DWORD word : {DWORD{0}, DWORD{0x80000001u}, DWORD{0xFFFFFFFFu}}) {
        ASSERT_TRUE(tree.SetItemData(item, word));
        EXPECT_EQ(static_cast<DWORD>(tree.GetItemData(item)), word);
    }
}

// A wrapping tree shows a long text whole at any depth on further lines of its row and never
// scrolls sideways; a short text keeps one line, a larger font and a narrower tree take more lines,
// and a tree wide enough gives the row its one line back.
TEST_F(TreeFixture, AWrappingTreeShowsLongTextsWholeOnFurtherLines)
{
    // Turns on wrapping before items are added, so every row below is laid out with it.
    tree.SetItemTextWrap(TRUE);
    HTREEITEM root = tree.InsertItem("Demo.vkd Results list");
    HTREEITEM version = tree.InsertItem("Version 1", root);
    HTREEITEM component = tree.InsertItem("Receiver", version);
    const CString longText = "Average power = 0.0123456789012 over all samples of the iteration";
    HTREEITEM value = tree.InsertItem(longText, component);
    HTREEITEM shortItem = tree.InsertItem("Gain", component);
    for (HTREEITEM branch : {root, version, component})
        tree.Expand(branch, TVE_EXPAND);
    auto* widget = static_cast<QTreeWidget*>(tree.ControlWidget());
    // Processes pending events and lays the items out before reading a row's rectangle, so the
    // rectangle matches the last change to size or font.
    const auto rowOf = [&](HTREEITEM item) {
        QApplication::processEvents();
        widget->doItemsLayout();
        return widget->visualItemRect(reinterpret_cast<QTreeWidgetItem*>(item));
    };
    // True when the row is tall enough for the long text wrapped to the row's width and the row
    // ends inside the viewport.
    const auto textHolds = [&](const QRect& row) {
        // The row's room less the item's text margins.
        const QRect needed = QFontMetrics(widget->font())
                                 .boundingRect(QRect(0, 0, row.width() - 8, 10000), Qt::TextWordWrap,
                                               QString::fromUtf8(longText.GetString()));
        return row.height() >= needed.height() && row.right() < widget->viewport()->width();
    };

    const QRect wide = rowOf(value);
    EXPECT_TRUE(textHolds(wide)) << wide.width() << "x" << wide.height();
    // In the 280-pixel tree the long text needs more than one line, so its row is taller than the
    // row of "Gain".
    EXPECT_GT(wide.height(), rowOf(shortItem).height()) << "the 280 pixel tree wraps the long text";
    // A horizontal maximum of zero means the tree has nothing to scroll sideways.
    EXPECT_EQ(widget->horizontalScrollBar()->maximum(), 0);

    // The first pass narrows the tree to 160 pixels; the second keeps that width and enlarges the
    // font by half, so the two changes add up.
    for (const bool narrower : {true, false}) {
        if (narrower) {
            tree.MoveWindow(0, 0, 160, 280);
        } else {
            QFont larger = widget->font();
            larger.setPointSizeF(larger.pointSizeF() * 1.5);
            widget->setFont(larger);
        }
        const QRect row = rowOf(value);
        EXPECT_TRUE(textHolds(row)) << narrower << " " << row.width() << "x" << row.height();
        EXPECT_EQ(widget->horizontalScrollBar()->maximum(), 0) << narrower;
    }

    // Back to the default font and a tree 2000 pixels wide, wide enough for the long text on one
    // line.
    widget->setFont(QFont());
    tree.MoveWindow(0, 0, 2000, 280);
    EXPECT_EQ(rowOf(value).height(), rowOf(shortItem).height()) << "one line where the text fits";
}

namespace {

// A page of its own: its press handling runs before the tree's, its release handling before the
// tree's, as the browser pages need to compare the selection at the press with the click's result.
class PageTree : public CTreeCtrl {
public:
    // Records the selection count just before and just after the base press handler runs.
    void OnLButtonDown(UINT nFlags, CPoint point) override
    {
        atPress = Count();
        CTreeCtrl::OnLButtonDown(nFlags, point);
        afterPress = Count();
    }
    // Records focus, count and key flags before the base release handler, which is where the click
    // notice is sent.
    void OnLButtonUp(UINT nFlags, CPoint point) override
    {
        focusAtRelease = GetFocusedItem();
        atRelease = Count();
        flags = nFlags;
        CTreeCtrl::OnLButtonUp(nFlags, point);
    }
    UINT Count() const { return GetSelectedCount(); }

    // 99 marks a handler that never ran.
    UINT atPress = 99;
    UINT afterPress = 99;
    UINT atRelease = 99;
    UINT flags = 0;
    HTREEITEM focusAtRelease = nullptr;
};

} // namespace

TEST(TreeCtrlTest, APagesButtonHandlersSeeTheSelectionOfThePressBeforeTheClickNotice)
{
    NotifyRecorder parent;
    ASSERT_TRUE(parent.CreateEx(0, "Parent", "Parent", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr, 0));
    PageTree tree;
    // The extended style is set before the window is created.
    tree.ModifyTreeExStyle(0, TVXS_MULTISEL);
    ASSERT_TRUE(tree.Create(WS_VISIBLE, CRect(0, 0, 200, 200), &parent, 3));
    parent.ShowWindow(SW_SHOW);
    HTREEITEM first = tree.InsertItem("first");
    HTREEITEM second = tree.InsertItem("second");
    tree.SelectItem(first);
    CRect label;
    ASSERT_TRUE(tree.GetItemRect(second, &label, TRUE));
    auto* viewport = static_cast<QTreeWidget*>(tree.ControlWidget())->viewport();

    parent.Clear();
    // A Ctrl press on "second" while "first" is selected.
    vell::test::SendMouse(tree.ControlWidget(), viewport, QEvent::MouseButtonPress, label.CenterPoint(),
                          Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    // One item selected when the press arrives; the base handler adds "second" before it returns.
    EXPECT_EQ(tree.atPress, 1u);
    EXPECT_EQ(tree.afterPress, 2u);
    vell::test::SendMouse(tree.ControlWidget(), viewport, QEvent::MouseButtonRelease, label.CenterPoint(),
                          Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    // At the release both items are still selected and "second" has focus.
    EXPECT_EQ(tree.atRelease, 2u);
    EXPECT_EQ(tree.focusAtRelease, second);
    // The Ctrl modifier reaches the handler as MK_CONTROL.
    EXPECT_EQ(tree.flags, UINT{MK_CONTROL});
    EXPECT_EQ((std::vector<UINT>{TVN_SELCHANGING, TVN_SELCHANGED, NM_CLICK}), parent.codes);
    parent.DestroyWindow();
}

namespace {

// A page's end of an in-place edit: label editing goes off again, and only "ok" is accepted.
class RenamingTree : public CTreeCtrl {
public:
    // Turns label editing off during the notice, records the notice's text or "(cancelled)" for a
    // null one, reads the item's label, and accepts the edit only when that label is "ok".
    void OnEndLabelEdit(NMHDR* header, LRESULT* pResult)
    {
        const auto* info = reinterpret_cast<NMTVDISPINFO*>(header);
        ModifyStyle(TVS_EDITLABELS, 0);
        ends.push_back(info->item.pszText ? CString(info->item.pszText) : CString("(cancelled)"));
        textDuringEnd = GetItemText(info->item.hItem);
        *pResult = textDuringEnd == "ok" ? TRUE : FALSE;
    }
    std::vector<CString> ends;
    CString textDuringEnd;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RenamingTree, CTreeCtrl)
    ON_NOTIFY_REFLECT(TVN_ENDLABELEDIT, OnEndLabelEdit)
END_MESSAGE_MAP()

} // namespace

TEST(TreeCtrlTest, LabelEditingTurnedOnForOneEditEndsWithTheTypedTextInTheItem)
{
    NotifyRecorder parent;
    ASSERT_TRUE(parent.CreateEx(0, "Parent", "Parent", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr, 0));
    RenamingTree tree;
    ASSERT_TRUE(tree.Create(WS_VISIBLE, CRect(0, 0, 200, 200), &parent, 3));
    parent.ShowWindow(SW_SHOW);
    HTREEITEM item = tree.InsertItem("Version 1");
    // Without TVS_EDITLABELS, EditLabel gives no editor.
    EXPECT_EQ(tree.EditLabel(item), nullptr) << "editing is off";

    struct Row {
        const char* typed;
        CString text;
    };
    // "taken" is refused and the label returns to "Version 1"; "ok" is accepted and kept.
    for (const Row& row : {Row{"taken", "Version 1"}, Row{"ok", "ok"}}) {
        // Editing is turned on again each round because the end handler turns it off.
        tree.ModifyStyle(0, TVS_EDITLABELS);
        QLineEdit* editor = tree.EditLabel(item);
        ASSERT_NE(editor, nullptr);
        editor->setText(row.typed);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
        EXPECT_EQ(tree.textDuringEnd, CString(row.typed)) << "the item shows the typed text at the end";
        EXPECT_EQ(tree.GetItemText(item), row.text) << row.typed;
        // The style change made inside the end notice stays in place after the edit.
        EXPECT_EQ(tree.GetStyle() & TVS_EDITLABELS, 0u);
        EXPECT_EQ(tree.GetEditControl(), nullptr);
    }
    // Both ends carried the typed text, neither was cancelled.
    EXPECT_EQ((std::vector<CString>{"taken", "ok"}), tree.ends);
    parent.DestroyWindow();
}

TEST(TreeCtrlTest, AParentThatDeletesTheTreeOnItsClickNoticeLeavesTheWaitingWidgetNothingOfIt)
{
    // A page that rebuilds itself on a click: the tree object goes inside the notice, while its
    // widget waits for the handlers on the stack to return before it goes.
    NotifyRecorder parent;
    ASSERT_TRUE(parent.CreateEx(0, "Parent", "Parent", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr, 0));
    // Allocated on the heap so that the click notice can delete it.
    auto* tree = new CTreeCtrl;
    ASSERT_TRUE(tree->Create(WS_VISIBLE, CRect(0, 0, 200, 200), &parent, 3));
    parent.ShowWindow(SW_SHOW);
    const HTREEITEM item = tree->InsertItem("rebuild");
    CRect label;
    ASSERT_TRUE(tree->GetItemRect(item, &label, TRUE));
    QWidget* control = tree->ControlWidget();
    QWidget* viewport = static_cast<QTreeWidget*>(control)->viewport();
    // Tracks the widget so the test sees whether it has been destroyed yet.
    const QPointer<QWidget> waiting(control);
    // Deletes the tree inside NM_CLICK; std::exchange sets the pointer to null first, so the
    // asserts below see it gone.
    parent.onNotify = [&tree](LPARAM lParam) {
        if (reinterpret_cast<const NMHDR*>(lParam)->code == NM_CLICK)
            delete std::exchange(tree, nullptr);
    };

    vell::test::SendMouse(control, viewport, QEvent::MouseButtonPress, label.CenterPoint());
    vell::test::SendMouse(control, viewport, QEvent::MouseButtonRelease, label.CenterPoint(), Qt::LeftButton,
                          Qt::NoButton);
    // The click notice ran and deleted the tree object.
    ASSERT_EQ(tree, nullptr);
    // The widget is still alive right after the release, while the tree object is not.
    ASSERT_TRUE(waiting) << "the widget goes once the handlers have returned";
    // Whatever still reaches the widget meanwhile (here the desktop's style telling every widget)
    // finds nothing of the tree.
    QEvent styleChange(QEvent::StyleChange);
    // An event reaching the orphaned widget must not touch the deleted tree.
    QApplication::sendEvent(waiting, &styleChange);
    // Waits until the widget itself has been destroyed.
    EXPECT_TRUE(vell::test::WaitUntil([&waiting] { return waiting.isNull(); }));
    parent.DestroyWindow();
}

namespace {

// A 16 by 16 bitmap filled with one colour.
HBITMAP SolidPicture(vell::Pixel colour)
{
    return vell::CreateBitmapFromPixels(vell::PixelBuffer(16, 16, colour));
}

// The pixel at the centre of the item's 16 by 16 icon.
QRgb IconCentre(QTreeWidgetItem* item)
{
    return item->icon(0).pixmap(16, 16).toImage().pixel(8, 8);
}

} // namespace

TEST(TreeCtrlTest, ItemsTakeTheListsPictureAsItIsWhenTheirImageIsSet)
{
    NotifyRecorder parent;
    ASSERT_TRUE(parent.CreateEx(0, "Parent", "Parent", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr, 0));
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_VISIBLE, CRect(0, 0, 200, 200), &parent, 3));
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_MASK, 2, 2));
    // The fill is compared with qRgb(255, 0, 0) below.
    HBITMAP red = SolidPicture(0xFFFF0000u);
    // The first image added to the list takes index 0.
    ASSERT_EQ(ImageList_Add(images, red, nullptr), 0);
    tree.SetImageList(&images, TVSIL_NORMAL);
    HTREEITEM first = tree.InsertItem("first", 0, 0);
    HTREEITEM second = tree.InsertItem("second", 0, 0);
    auto* widget = static_cast<QTreeWidget*>(tree.ControlWidget());
    EXPECT_EQ(IconCentre(widget->topLevelItem(0)), qRgb(255, 0, 0));
    EXPECT_EQ(IconCentre(widget->topLevelItem(1)), qRgb(255, 0, 0)) << "the same picture for the same image";

    HBITMAP blue = SolidPicture(0xFF0000FFu);
    // Changes the picture at index 0 after both items took it.
    ASSERT_TRUE(ImageList_Replace(images, 0, blue, nullptr));
    tree.SetItemImage(second, 0, 0);
    // The re-set item shows the replacement, so an item takes the list's picture when its image is
    // set, not from a copy made before.
    EXPECT_EQ(IconCentre(widget->topLevelItem(1)), qRgb(0, 0, 255)) << "a replaced image is not taken from before";
    EXPECT_NE(first, nullptr);
    // images is declared after the tree and so is destroyed before it; detaching the list first
    // leaves the tree holding no list that goes away before it.
    tree.SetImageList(nullptr, TVSIL_NORMAL);
    DeleteObject(red);
    DeleteObject(blue);
    parent.DestroyWindow();
}

TEST(TreeCtrlTest, ACallbackChildrenCountAsksTheParentAndFollowsTheChildrenWhenItDoesNotAnswer)
{
    NotifyRecorder parent;
    ASSERT_TRUE(parent.CreateEx(0, "Parent", "Parent", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr, 0));
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_VISIBLE, CRect(0, 0, 200, 200), &parent, 3));
    // The parent says "children" for data word 1 and leaves the rest unanswered.
    std::vector<std::pair<LPARAM, int>> asked;
    // Records each question's data word and the child count it carried; only data word 1 is
    // answered with children.
    parent.onNotify = [&asked](LPARAM lParam) {
        auto* info = reinterpret_cast<NMTVDISPINFO*>(lParam);
        if (info->hdr.code != TVN_GETDISPINFO)
            return;
        asked.emplace_back(info->item.lParam, info->item.cChildren);
        EXPECT_EQ(info->item.mask, UINT{TVIF_CHILDREN});
        if (info->item.lParam == 1)
            info->item.cChildren = 1;
    };
    // Inserts an item with a callback child count under the given parent.
    auto insert = [&tree](HTREEITEM under, LPARAM data) {
        TVINSERTSTRUCT record{};
        record.hParent = under;
        record.hInsertAfter = TVI_LAST;
        record.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
        record.item.pszText = const_cast<LPTSTR>("item");
        record.item.lParam = data;
        record.item.cChildren = I_CHILDRENCALLBACK;
        return tree.InsertItem(&record);
    };
    HTREEITEM answered = insert(TVI_ROOT, 1);
    HTREEITEM unanswered = insert(TVI_ROOT, 2);
    // Each insert asks the parent at once, and each question carries a count of zero.
    EXPECT_EQ(asked, (std::vector<std::pair<LPARAM, int>>{{1, 0}, {2, 0}}));
    auto* widget = static_cast<QTreeWidget*>(tree.ControlWidget());
    // The answered item shows a button; the unanswered one shows none while it has no child.
    EXPECT_EQ(widget->topLevelItem(0)->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    EXPECT_EQ(widget->topLevelItem(1)->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
    insert(unanswered, 3);
    EXPECT_EQ(widget->topLevelItem(1)->childCount(), 1) << "a child brings the button back";
    TVITEM item{};
    item.mask = TVIF_CHILDREN;
    item.hItem = answered;
    ASSERT_TRUE(tree.GetItem(&item));
    // Reading the item back still gives the callback count, not the parent's answer.
    EXPECT_EQ(item.cChildren, I_CHILDRENCALLBACK);
    EXPECT_TRUE(tree.ItemHasChildren(unanswered));
    parent.onNotify = nullptr;
    parent.DestroyWindow();
}

namespace {

// Formats a log entry as the label and two numbers separated by spaces.
std::string Described(const char* what, long a, long b = 0)
{
    return std::string(what) + " " + std::to_string(a) + " " + std::to_string(b);
}

// A fill as the project browser makes one, with the calls a fill or a notice may make in its middle:
// what the control answered and sent, then the tree it left, through the control and in the widget.
std::vector<std::string> FillAndDescribe(CTreeCtrl& tree, NotifyRecorder& parent, bool batched)
{
    std::vector<std::string> log;
    // Answers child-count questions with 1 for even data words and 0 for odd ones, and logs the
    // asked item with its parent's data or -1 at the top level; tree notices are logged by their
    // old and new data words.
    parent.onNotify = [&](LPARAM lParam) {
        const UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
        if (code == TVN_GETDISPINFO) {
            auto* info = reinterpret_cast<NMTVDISPINFO*>(lParam);
            info->item.cChildren = info->item.lParam % 2 == 0 ? 1 : 0;
            HTREEITEM up = tree.GetParentItem(info->item.hItem);
            log.push_back(Described("asked", info->item.lParam, up ? static_cast<long>(tree.GetItemData(up)) : -1));
        } else if (NotifyRecorder::IsTreeRecord(code)) {
            const auto* record = reinterpret_cast<const NMTREEVIEW*>(lParam);
            log.push_back(Described("notice", record->itemOld.lParam, record->itemNew.lParam));
        }
    };
    // In batched mode the batch lives from here to the reset below, so every call in between runs
    // inside it.
    std::optional<CTreeCtrl::InsertionBatch> batch;
    if (batched)
        batch.emplace(tree);
    // Items with callback set get a callback child count; the others leave TVIF_CHILDREN out of
    // the mask, so their count field is not used.
    const auto insert = [&](HTREEITEM under, long data, HTREEITEM after = TVI_LAST, bool callback = false) {
        const CString text = CString("item ") + std::to_string(data).c_str();
        TVINSERTSTRUCT insert{};
        insert.hParent = under;
        insert.hInsertAfter = after;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM | (callback ? TVIF_CHILDREN : 0);
        insert.item.pszText = const_cast<LPTSTR>(static_cast<LPCTSTR>(text));
        insert.item.lParam = data;
        insert.item.cChildren = I_CHILDRENCALLBACK;
        return tree.InsertItem(&insert);
    };

    // The root carries data 1, so the parent answers that it has no children; its three branches
    // carry 10 to 12 and their leaves 100 + 10 * branch + index, for example 121 for the second
    // leaf of the third branch.
    HTREEITEM root = insert(TVI_ROOT, 1, TVI_LAST, true);
    std::vector<HTREEITEM> leaves;
    for (long b = 0; b < 3; ++b) {
        HTREEITEM branch = insert(root, 10 + b, TVI_LAST, true);
        for (long i = 0; i < 4; ++i) {
            leaves.push_back(insert(branch, 100 + 10 * b + i));
            // Each ancestor asked whether it is expanded and expanded if not, as a page shows a row.
            for (HTREEITEM up = tree.GetParentItem(leaves.back()); up; up = tree.GetParentItem(up)) {
                // After the first leaf of a branch, root and branch are expanded, so later leaves
                // find nothing to expand.
                if ((tree.GetItemState(up, TVIS_EXPANDED) & TVIS_EXPANDED) == 0)
                    tree.Expand(up, TVE_EXPAND);
            }
        }
        // Logs whether each branch has children once its four leaves are in.
        log.push_back(Described("children", b, tree.ItemHasChildren(branch)));
        log.push_back(Described("state", b, static_cast<long>(tree.GetItemState(branch, 0xFFFF))));
    }
    // Calls that need the items in place, then a fill that goes on.
    insert(root, 5, TVI_SORT);
    // One more item before all other children of the root.
    insert(root, 4, TVI_FIRST);
    // leaves[5] is the second leaf of the second branch, data 111.
    tree.SelectItem(leaves[5]);
    // leaves[2] is the third leaf of the first branch, data 102.
    tree.DeleteItem(leaves[2]);
    HTREEITEM late = insert(root, 20, TVI_LAST, true);
    insert(late, 200);
    // The first toggle expands "late" and the second collapses it again.
    tree.Expand(late, TVE_TOGGLE);
    tree.Expand(late, TVE_TOGGLE);
    HTREEITEM open = insert(late, 202);
    insert(open, 300);
    // "open" is expanded while its parent "late" is collapsed.
    tree.Expand(open, TVE_EXPAND);
    // Logs the data word of open's parent, which is 20.
    log.push_back(Described("parent of the last", static_cast<long>(tree.GetItemData(tree.GetParentItem(open)))));
    // Ends the batch before the walk, so both modes are described as they stand after the fill.
    batch.reset();
    parent.onNotify = nullptr;

    // Recursive generic lambda that takes itself as an argument, logging each item's text, state
    // and child flag indented by depth.
    const auto walk = [&](const auto& self, HTREEITEM item, int depth) -> void {
        for (; item; item = tree.GetNextSiblingItem(item)) {
            log.push_back(std::string(depth, ' ') + static_cast<const char*>(tree.GetItemText(item)) + " "
                          + std::to_string(tree.GetItemState(item, 0xFFFF)) + " "
                          + std::to_string(tree.ItemHasChildren(item)));
            self(self, tree.GetChildItem(item), depth + 1);
        }
    };
    walk(walk, tree.GetRootItem(), 0);
    // Then the widget's own items in iteration order, with their expanded state, so the batch must
    // also leave the widget as an item-by-item fill does.
    for (QTreeWidgetItemIterator it(static_cast<QTreeWidget*>(tree.ControlWidget())); *it; ++it)
        log.push_back("shown " + (*it)->text(0).toStdString() + ((*it)->isExpanded() ? " expanded" : ""));
    return log;
}

} // namespace

TEST_F(TreeFixture, AFillInABatchAnswersSendsAndLeavesWhatOneItemByItemDoes)
{
    CTreeCtrl other;
    // A second tree with id 8 under the same parent, filled item by item for comparison.
    ASSERT_TRUE(other.Create(WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, CRect(0, 0, 280, 280), &parent, 8));
    const std::vector<std::string> itemByItem = FillAndDescribe(other, parent, false);
    const std::vector<std::string> batched = FillAndDescribe(tree, parent, true);
    EXPECT_EQ(batched, itemByItem);
    // The deepest item, under the collapsed branch, is in the widget after the batch.
    EXPECT_NE(std::find(batched.begin(), batched.end(), "shown item 300"), batched.end());
}

TEST_F(TreeFixture, ABatchJoinsTheWidgetsTreeOncePerBranchThatWasInIt)
{
    HTREEITEM existing = tree.InsertItem("existing");
    QAbstractItemModel* model = static_cast<QTreeWidget*>(tree.ControlWidget())->model();
    // Counts the model's row insertions, each one a join into the widget's tree.
    int insertions = 0;
    const QMetaObject::Connection counting =
        QObject::connect(model, &QAbstractItemModel::rowsInserted, [&insertions] { ++insertions; });
    {
        // Inside the batch, the 50 leaves under the new "top" and the 50 children under "existing"
        // are held.
        CTreeCtrl::InsertionBatch batch(tree);
        HTREEITEM top = tree.InsertItem("top");
        for (int i = 0; i < 50; ++i) {
            tree.InsertItem("leaf", top);
            tree.InsertItem("child", existing);
        }
        {
            // A nested batch; its end leaves the held items waiting for the outer one.
            CTreeCtrl::InsertionBatch inner(tree);
            tree.InsertItem("inner", top);
        }
        EXPECT_EQ(insertions, 0) << "only the outermost batch's end puts the items in place";
    }
    QObject::disconnect(counting);
    // The new items under "top" arrive with "top" at the top level; the children of "existing"
    // come in one insertion for that branch.
    EXPECT_EQ(insertions, 2) << "one for the top level, one for the branch that was in the tree";
    // existing, top, 50 leaves, 50 children and inner come to 103 items.
    EXPECT_EQ(tree.GetCount(), 103u);
}

TEST_F(TreeFixture, AnEventToTheWidgetPutsHeldItemsInPlaceFirst)
{
    CTreeCtrl::InsertionBatch batch(tree);
    tree.InsertItem("held");
    auto* widget = static_cast<QTreeWidget*>(tree.ControlWidget());
    // While the batch is open the held item is not yet in the widget.
    ASSERT_EQ(widget->topLevelItemCount(), 0);
    QEvent event(QEvent::User);
    // Any event sent to the widget puts the held items in place before the widget handles it.
    QCoreApplication::sendEvent(widget, &event);
    EXPECT_EQ(widget->topLevelItemCount(), 1);
}

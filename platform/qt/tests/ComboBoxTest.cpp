/*
 * Tests CComboBox, built over a QComboBox inside its control widget, against how the desktop combo
 * box behaves. It covers item lists, sorting and item data, the selection and edit field, the
 * order of notifications for user actions, and where the drop-down list's room belongs. Member
 * calls and SendMessage act as the program, and QTest on the Qt widgets acts as the user.
 * ControlParent records every notification code, so the tests show which codes arrive and that
 * changes made by the program send none. Settle runs pending events so showing, hiding and focus
 * changes are done before each check.
 */
#include "platform/qt/ComboBox.h"

#include "platform/qt/QtText.h"
#include "platform/qt/testing/Screenshot.h"
#include "platform/qt/tests/ColourWindow.h"

#include "ControlParent.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <memory>

namespace {

constexpr UINT kComboId = 122;

// A shown top-level window that paints itself in one colour.
class PaintedWindow : public ColourWindow {
public:
    explicit PaintedWindow(COLORREF colour) : ColourWindow(colour)
    {
        // The window is a top-level one of its own, so combo boxes placed on it can be compared
        // with what it paints.
        CreateEx(0, "PaintedWindow", "Painted", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240, nullptr, 0);
        ShowWindow(SW_SHOW);
    }
    ~PaintedWindow() override
    {
        // The window is destroyed only if creation gave it one.
        if (m_hWnd)
            DestroyWindow();
    }
};

class ComboBoxTest : public ::testing::Test {
protected:
    // A combo box of the style on the shown parent; its height leaves room for a list.
    std::unique_ptr<CComboBox> MakeCombo(DWORD style)
    {
        auto combo = std::make_unique<CComboBox>();
        // A height of 100 leaves room below the field for a list; whose room that is depends on
        // the style.
        EXPECT_TRUE(combo->Create(style | WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 160, 110), &parent, kComboId));
        return combo;
    }
    // The QComboBox is found as a child of the control widget.
    static QComboBox* QtCombo(CComboBox& combo) { return combo.ControlWidget()->findChild<QComboBox*>(); }
    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    ControlParent parent;
};

TEST_F(ComboBoxTest, SortedListTakesItemsInOrderAndKeepsTheirBytesAndData)
{
    auto combo = MakeCombo(CBS_DROPDOWNLIST | CBS_SORT);
    // The graph builder's sources: "Parameter" is entry 0 whichever comes first.
    EXPECT_EQ(combo->AddString("Result"), 0);
    // 'Parameter' sorts before 'Result', and 'result' goes after 'Result', at 2.
    EXPECT_EQ(combo->AddString("Parameter"), 0);
    EXPECT_EQ(combo->AddString("result"), 2);
    // Sorted by its leading bytes, this item goes before 'Parameter', and its bytes are read back
    // unchanged below.
    EXPECT_EQ(combo->AddString("Caf\xe9"), 0);
    // InsertString never sorts; beyond the end it fails.
    EXPECT_EQ(combo->InsertString(-1, "Alpha"), 4);
    EXPECT_EQ(combo->InsertString(9, "Beyond"), CB_ERR);
    ASSERT_EQ(combo->GetCount(), 5);

    const char* expected[] = {"Caf\xe9", "Parameter", "Result", "result", "Alpha"};
    for (int i = 0; i < 5; ++i) {
        CString text;
        combo->GetLBText(i, text);
        EXPECT_STREQ(text, expected[i]) << i;
        EXPECT_EQ(combo->GetLBTextLen(i), static_cast<int>(std::strlen(expected[i])));
    }
    char buffer[16] = {};
    // CB_GETLBTEXT copies into the buffer and returns the length without the terminator: 9 for
    // 'Parameter'.
    EXPECT_EQ(combo->SendMessage(CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(buffer)), 9);
    EXPECT_STREQ(buffer, "Parameter");
    // Index 5 is one past the last of five items.
    EXPECT_EQ(combo->GetLBTextLen(5), CB_ERR);

    int marker = 0;
    EXPECT_EQ(combo->SetItemData(1, 0xFEEDu), CB_OKAY);
    EXPECT_EQ(combo->SetItemDataPtr(2, &marker), CB_OKAY);
    EXPECT_EQ(combo->SetItemData(7, 1), CB_ERR);
    // 'Order' sorts in at 1, moving 'Parameter' to 2 and 'Result' to 3; their data moves with
    // them.
    EXPECT_EQ(combo->AddString("Order"), 1);
    EXPECT_EQ(combo->GetItemData(2), 0xFEEDu);
    EXPECT_EQ(combo->GetItemDataPtr(3), &marker);
    EXPECT_EQ(combo->SendMessage(CB_GETITEMDATA, 3), reinterpret_cast<LRESULT>(&marker));
    // -1 names no item.
    EXPECT_EQ(static_cast<int>(combo->GetItemData(-1)), CB_ERR);

    // The return is the count left: six items less one.
    EXPECT_EQ(combo->DeleteString(0), 5);
    EXPECT_EQ(combo->DeleteString(5), CB_ERR);
    combo->ResetContent();
    EXPECT_EQ(combo->GetCount(), 0);
    // Changes made by the program send no notifications.
    EXPECT_EQ(parent.codes, std::vector<UINT>{});
}

TEST_F(ComboBoxTest, SelectionFollowsItsItemAndTheProgramsChangesNotifyNobody)
{
    auto combo = MakeCombo(CBS_DROPDOWNLIST);
    combo->AddString("one");
    // The desktop's combo box selects nothing when its first items arrive.
    EXPECT_EQ(combo->GetCurSel(), CB_ERR);
    combo->AddString("two");
    combo->AddString("three");
    // Selecting an item sets the field's text to that item's text.
    EXPECT_EQ(combo->SetCurSel(1), 1);
    CString text;
    combo->GetWindowText(text);
    EXPECT_STREQ(text, "two");
    // Inserting before the selected item moves the selection from 1 to 2, so it stays on the same
    // item.
    EXPECT_EQ(combo->InsertString(0, "zero"), 0);
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_EQ(combo->SendMessage(CB_GETCURSEL), 2);

    // With -1 the whole list is searched for a prefix without regard to case, so 'THR' finds
    // 'three' at 3. A miss returns CB_ERR and keeps the selection.
    EXPECT_EQ(combo->SelectString(-1, "THR"), 3);
    EXPECT_EQ(combo->GetCurSel(), 3);
    EXPECT_EQ(combo->SelectString(-1, "four"), CB_ERR);
    EXPECT_EQ(combo->GetCurSel(), 3);

    // The selected item gone, nothing is selected.
    combo->DeleteString(3);
    EXPECT_EQ(combo->GetCurSel(), CB_ERR);
    combo->GetWindowText(text);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(combo->SetCurSel(0), 0);
    // -1 clears the selection and returns CB_ERR; 8 is out of range.
    EXPECT_EQ(combo->SetCurSel(-1), CB_ERR);
    EXPECT_EQ(combo->GetCurSel(), CB_ERR);
    EXPECT_EQ(combo->SetCurSel(8), CB_ERR);
    // A drop-down list has no edit field to set.
    EXPECT_EQ(combo->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("one")), CB_ERR);
    EXPECT_EQ(combo->LimitText(3), CB_ERR);
    EXPECT_EQ(static_cast<int>(combo->GetEditSel()), CB_ERR);
    Settle();
    EXPECT_EQ(parent.codes, std::vector<UINT>{});
}

TEST_F(ComboBoxTest, DropDownEditsItsFieldThroughTextMessagesAndSelection)
{
    auto combo = MakeCombo(CBS_DROPDOWN | CBS_AUTOHSCROLL);
    combo->AddString("alpha");
    combo->AddString("beta");
    combo->SetWindowText("typed");
    // Setting the field's text leaves the selection empty.
    EXPECT_EQ(combo->GetCurSel(), CB_ERR);
    // New items leave the field as it is.
    combo->AddString("gamma");
    CString text;
    combo->GetWindowText(text);
    EXPECT_STREQ(text, "typed");
    EXPECT_TRUE(combo->SetEditSel(1, 3));
    // MAKELONG puts the start in the low word and the end in the high word.
    EXPECT_EQ(combo->GetEditSel(), static_cast<DWORD>(MAKELONG(1, 3)));
    EXPECT_TRUE(combo->SetEditSel(2, -1));
    // An end of -1 means the end of the text, and 'typed' has five characters, so 2 to -1 reads
    // back as 2 to 5.
    EXPECT_EQ(combo->GetEditSel(), static_cast<DWORD>(MAKELONG(2, 5)));

    EXPECT_EQ(combo->SetCurSel(1), 1);
    combo->GetWindowText(text);
    EXPECT_STREQ(text, "beta");
    // The limit becomes the Qt line edit's maxLength.
    EXPECT_TRUE(combo->LimitText(4));
    QLineEdit* edit = QtCombo(*combo)->lineEdit();
    EXPECT_EQ(edit->maxLength(), 4);
    // -1 clears both the selection and the field.
    EXPECT_EQ(combo->SetCurSel(-1), CB_ERR);
    combo->GetWindowText(text);
    EXPECT_STREQ(text, "");
    Settle();
    EXPECT_EQ(parent.codes, std::vector<UINT>{});

    // What the user types is news: EDITUPDATE before EDITCHANGE for every change.
    QTest::keyClicks(edit, "ab");
    EXPECT_EQ(parent.codes, (std::vector<UINT>{CBN_EDITUPDATE, CBN_EDITCHANGE, CBN_EDITUPDATE, CBN_EDITCHANGE}));
    // Notifications come from the combo box's own window handle.
    EXPECT_EQ(parent.senders.front(), combo->GetSafeHwnd());
    combo->GetWindowText(text);
    EXPECT_STREQ(text, "ab");
}

TEST_F(ComboBoxTest, WithoutAutoHScrollTheUserTypesNoFurtherThanTheFieldShows)
{
    const CString longText("a text far wider than the narrow field of this combo box");
    // Each style gets a new combo box; only the one without CBS_AUTOHSCROLL stops the user's
    // typing at the field's width.
    for (const DWORD style : {DWORD{CBS_DROPDOWN}, CBS_DROPDOWN | CBS_AUTOHSCROLL}) {
        auto combo = MakeCombo(style);
        QLineEdit* edit = QtCombo(*combo)->lineEdit();
        QTest::keyClicks(edit, vell::ToQString(longText));
        CString typed;
        combo->GetWindowText(typed);
        if (style & CBS_AUTOHSCROLL) {
            EXPECT_STREQ(typed, longText);
            continue;
        }
        // Where the typing stops depends on the font and the field's width, so only bounds are
        // checked. The text must be more than five characters, fewer than the whole, and a prefix
        // of what was typed.
        EXPECT_GT(typed.GetLength(), 5);
        EXPECT_LT(typed.GetLength(), longText.GetLength());
        EXPECT_STREQ(typed, longText.Left(typed.GetLength()));
        // The program is not held back.
        combo->SetWindowText(longText);
        combo->GetWindowText(typed);
        EXPECT_STREQ(typed, longText);
    }
}

TEST_F(ComboBoxTest, UsersPickFromTheListNotifiesInTheDesktopsOrder)
{
    auto combo = MakeCombo(CBS_DROPDOWNLIST);
    for (const char* item : {"red", "green", "blue"})
        combo->AddString(item);
    combo->SetCurSel(0);
    QComboBox* qt = QtCombo(*combo);

    // The user opens the list with the mouse and picks with the keys (a click would come too soon
    // after the opening one for Qt's list to take it).
    const auto pick = [&](int steps) {
        QTest::mouseClick(qt, Qt::LeftButton);
        Settle();
        EXPECT_TRUE(combo->GetDroppedState());
        for (int i = 0; i < steps; ++i)
            QTest::keyClick(qt->view(), Qt::Key_Down);
        QTest::keyClick(qt->view(), Qt::Key_Return);
        Settle();
        EXPECT_FALSE(combo->GetDroppedState());
    };

    combo->SetFocus();
    Settle();
    // Taking focus sends CBN_SETFOCUS first; Clear drops it so the pick's codes are checked alone.
    EXPECT_EQ(parent.codes, std::vector<UINT>{CBN_SETFOCUS});
    parent.Clear();
    std::vector<int> selectionSeen;
    // The selection is read as each code arrives: 0 at CBN_DROPDOWN, and already 2 from
    // CBN_SELCHANGE on.
    parent.onCommand = [&](UINT) { selectionSeen.push_back(combo->GetCurSel()); };
    // Two steps down from 'red' picks 'blue', at 2.
    pick(2);
    EXPECT_EQ(parent.codes, (std::vector<UINT>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    // The parent reads the new selection already at CBN_SELCHANGE.
    EXPECT_EQ(selectionSeen, (std::vector<int>{0, 2, 2, 2}));

    parent.Clear();
    pick(0);
    // Picking the item that is already selected sends no CBN_SELCHANGE but still sends
    // CBN_SELENDOK.
    EXPECT_EQ(parent.codes, (std::vector<UINT>{CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP}));

    parent.Clear();
    QTest::mouseClick(qt, Qt::LeftButton);
    Settle();
    QTest::keyClick(qt->view(), Qt::Key_Escape);
    Settle();
    // Escape sends CBN_SELENDCANCEL in place of CBN_SELENDOK, and the selection stays at 2.
    EXPECT_EQ(parent.codes, (std::vector<UINT>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
    EXPECT_EQ(combo->GetCurSel(), 2);

    // A key on the closed list picks too.
    parent.Clear();
    QTest::keyClick(qt, Qt::Key_Up);
    // Up from 2 selects 1 without opening the list, so CBN_DROPDOWN and CBN_CLOSEUP do not come.
    EXPECT_EQ(parent.codes, (std::vector<UINT>{CBN_SELCHANGE, CBN_SELENDOK}));
    EXPECT_EQ(combo->GetCurSel(), 1);
}

TEST_F(ComboBoxTest, ProgramOpensAndClosesTheList)
{
    auto combo = MakeCombo(CBS_DROPDOWNLIST);
    combo->AddString("only");
    combo->ShowDropDown(TRUE);
    Settle();
    EXPECT_TRUE(combo->GetDroppedState());
    // SetDroppedWidth returns the width now set.
    EXPECT_EQ(combo->SetDroppedWidth(400), 400);
    EXPECT_EQ(combo->GetDroppedWidth(), 400);
    combo->ShowDropDown(FALSE);
    Settle();
    EXPECT_FALSE(combo->GetDroppedState());
    // Closing the list from the program is reported as a cancel, like Escape.
    EXPECT_EQ(parent.codes, (std::vector<UINT>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));

    // A list whose window goes away by itself (the application closing its pop-ups) closes too.
    parent.Clear();
    combo->ShowDropDown(TRUE);
    Settle();
    // The list's pop-up window is hidden directly, not through the combo box.
    QtCombo(*combo)->view()->window()->hide();
    Settle();
    EXPECT_FALSE(combo->GetDroppedState());
    EXPECT_EQ(parent.codes, (std::vector<UINT>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
}

TEST_F(ComboBoxTest, ClosedDropDownLeavesTheRoomForItsListToTheWindowBelow)
{
    // What the window below draws under the list's room (a frame's line, a label) shows and takes
    // clicks, as on the desktop; the simple combo's list is its own.
    struct Case {
        const char* name;
        DWORD style;
        bool roomIsTheCombos;
    };
    const Case cases[] = {
        {"drop-down list", CBS_DROPDOWNLIST, false},
        {"drop-down", CBS_DROPDOWN, false},
        {"simple", CBS_SIMPLE, true},
    };
    constexpr COLORREF kBelow = RGB(200, 40, 40);
    PaintedWindow below(kBelow);
    for (const Case& c : cases) {
        CComboBox combo;
        // Each combo box sits on the painted window itself and goes away at the end of its pass.
        ASSERT_TRUE(combo.Create(c.style | WS_VISIBLE, CRect(10, 10, 160, 110), &below, kComboId)) << c.name;
        Settle();
        QWidget* window = combo.GetWidget();
        QWidget* under = below.GetWidget();
        const auto isTheCombos = [window](const QWidget* w) { return w == window || window->isAncestorOf(w); };
        // The point (5, 5) lies in the field, and 5 pixels above the bottom of the 100-high
        // rectangle lies in the room a list would take.
        const QPoint field = window->mapTo(under, QPoint(5, 5));
        const QPoint room = window->mapTo(under, QPoint(5, window->height() - 5));
        EXPECT_TRUE(isTheCombos(under->childAt(field))) << c.name;
        // childAt tells which widget takes a click at that point; for the drop-down kinds it is
        // not the combo box.
        EXPECT_EQ(isTheCombos(under->childAt(room)), c.roomIsTheCombos) << c.name;
        const QImage picture = vell::test::GrabWidget(*under);
        // The grabbed picture shows the window's colour in that room only where the combo box
        // leaves it free.
        EXPECT_EQ(picture.pixel(room) == qRgb(200, 40, 40), !c.roomIsTheCombos) << c.name;
    }
}

TEST_F(ComboBoxTest, SimpleComboShowsItsListAndReportsClicksAndFocus)
{
    auto combo = MakeCombo(CBS_SIMPLE);
    combo->AddString("first");
    combo->AddString("second");
    auto* list = combo->ControlWidget()->findChild<QListView*>();
    ASSERT_NE(list, nullptr);
    // A simple combo's list is always shown, and GetDroppedState reports it as dropped.
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(combo->GetDroppedState());

    combo->SetFocus();
    Settle();
    const QRect second = list->visualRect(list->model()->index(1, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    // The click and the double click together give one CBN_SELCHANGE, followed by CBN_DBLCLK.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(combo->GetCurSel(), 1);
    CString text;
    combo->GetWindowText(text);
    EXPECT_STREQ(text, "second");
    // Moving focus to the parent sends CBN_KILLFOCUS.
    parent.SetFocus();
    Settle();
    EXPECT_EQ(parent.codes, (std::vector<UINT>{CBN_SETFOCUS, CBN_SELCHANGE, CBN_DBLCLK, CBN_KILLFOCUS}));
}

TEST_F(ComboBoxTest, TemplatesMakeComboBoxesThatGoWithTheirWindow)
{
    // The control is made from a class name, and Create is given the desktop's class name for it.
    CWnd* made = vell::MakeControlOfClass("ComboBox");
    ASSERT_NE(dynamic_cast<CComboBox*>(made), nullptr);
    ASSERT_TRUE(made->Create("COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 80, 60), &parent, 5));
    // Messages sent to the made window reach the combo box, so the first string goes in at 0.
    EXPECT_EQ(made->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x")), 0);
    // The parent finds the control by its id, 5.
    EXPECT_EQ(parent.GetDlgItem(5), made);
    // Deletes itself: the leak checker has the last word.
    made->DestroyWindow();
}

} // namespace

/*
 * Exercises the edit, button and static controls by driving their Qt widgets directly, then checks
 * both the widget state and the notifications a Parent window receives. Each test gets a fresh
 * 300×200 parent from the fixture. Parent stores every command as a pair of control id and
 * notification code, in arrival order, so tests compare whole sequences. Input is simulated by
 * sending key and focus events straight to a control's widget, with no real keyboard focus.
 * Several tests walk a table of cases, creating and destroying a control per case so the same id
 * can be reused.
 */
#include "platform/qt/Button.h"
#include "platform/qt/Edit.h"
#include "platform/qt/Static.h"

#include "platform/gdi/Gdi.h"
#include "platform/gdi/PixelBuffer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <string>
#include <vector>

namespace {

// The parent: writes down the notifications its controls send.
class Parent : public CWnd {
public:
    std::vector<std::pair<int, UINT>> notes;
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        // The low word of wParam is the control id, and the high word is the notification code.
        notes.emplace_back(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    }
};

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, "Parent", "Parent", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, 0));
    }
    // The parent is destroyed after each test, so no control outlives it.
    void TearDown() override { parent.DestroyWindow(); }

    // What the user types: a key with its text, sent where the keyboard focus would take it.
    static void Type(QWidget* target, const QString& text)
    {
        // Only key presses are sent, each with key code 0, so a control reacts to the text the
        // event carries and nothing else.
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
        }
    }

    Parent parent;
};

using Notes = std::vector<std::pair<int, UINT>>;

} // namespace

TEST_F(ControlsTest, EditTellsItsParentOfWhatTheUserTypesOnly)
{
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(5, 5, 105, 25), &parent, 10));
    auto* line = qobject_cast<QLineEdit*>(edit.ControlWidget());
    ASSERT_NE(line, nullptr);
    // Text set by the program sends no notification and leaves the modify flag clear. Only the
    // typed character below must produce EN_UPDATE followed by EN_CHANGE.
    edit.SetWindowText("abc");
    EXPECT_TRUE(parent.notes.empty());
    EXPECT_FALSE(edit.GetModify());

    // The cursor goes to the end so the typed letter is appended.
    line->setCursorPosition(3);
    Type(line, "d");
    CString text;
    edit.GetWindowText(text);
    EXPECT_STREQ(text, "abcd");
    EXPECT_EQ(parent.notes, Notes({{10, EN_UPDATE}, {10, EN_CHANGE}}));
    EXPECT_TRUE(edit.GetModify());
    edit.SetModify(FALSE);
    EXPECT_FALSE(edit.GetModify());
}

TEST_F(ControlsTest, EditTellsOfFocusComingAndGoing)
{
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE, CRect(5, 5, 105, 25), &parent, 15));
    // Both events go straight to the widget, and the parent must see EN_SETFOCUS and then
    // EN_KILLFOCUS.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(edit.ControlWidget(), &in);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit.ControlWidget(), &out);
    EXPECT_EQ(parent.notes, Notes({{15, EN_SETFOCUS}, {15, EN_KILLFOCUS}}));
}

TEST_F(ControlsTest, EditStylesShapeWhatTheUserCanEnter)
{
    struct Case {
        const char* name;
        DWORD style;
        const char* typed;
        const char* expected;
    };
    const Case cases[] = {
        {"upper case", ES_UPPERCASE, "aBc", "ABC"},
        {"lower case", ES_LOWERCASE, "aBc", "abc"},
        {"digits only", ES_NUMBER, "1x2", "12"},
        {"read-only", ES_READONLY, "abc", ""},
    };
    // Each case builds its own edit with id 11 and destroys it at the end of the loop, so the next
    // case starts empty.
    for (const Case& c : cases) {
        CEdit edit;
        ASSERT_TRUE(edit.Create(WS_VISIBLE | c.style, CRect(5, 5, 105, 25), &parent, 11)) << c.name;
        Type(edit.ControlWidget(), c.typed);
        CString text;
        edit.GetWindowText(text);
        EXPECT_STREQ(text, c.expected) << c.name;
        edit.DestroyWindow();
    }
    CEdit password;
    ASSERT_TRUE(password.Create(WS_VISIBLE | ES_PASSWORD, CRect(5, 5, 105, 25), &parent, 12));
    EXPECT_EQ(qobject_cast<QLineEdit*>(password.ControlWidget())->echoMode(), QLineEdit::Password);
}

TEST_F(ControlsTest, EditSelectionReplacementAndLimit)
{
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE, CRect(5, 5, 105, 25), &parent, 13));
    edit.SetWindowText("Hello world");
    // The range 0 to -1 selects everything. GetSel packs the start into the low word and the end
    // into the high word, here 11 for the eleven characters of the text.
    edit.SetSel(0, -1);
    EXPECT_EQ(edit.GetSel(), static_cast<DWORD>(MAKELONG(0, 11)));
    edit.SetSel(6, 11);
    int start = 0;
    int end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(6, 11));
    // Replaces "world", characters 6 to 11, and sets the modify flag just as typing does.
    edit.ReplaceSel("there");
    CString text;
    edit.GetWindowText(text);
    EXPECT_STREQ(text, "Hello there");
    EXPECT_TRUE(edit.GetModify());

    // With a limit of 5, typing nine digits keeps only the first five.
    edit.LimitText(5);
    EXPECT_EQ(edit.GetLimitText(), 5u);
    edit.SetWindowText("");
    Type(edit.ControlWidget(), "123456789");
    edit.GetWindowText(text);
    EXPECT_STREQ(text, "12345");

    // SetReadOnly must update both the style bit and the widget.
    EXPECT_TRUE(edit.SetReadOnly(TRUE));
    EXPECT_TRUE(edit.GetStyle() & ES_READONLY);
    EXPECT_TRUE(qobject_cast<QLineEdit*>(edit.ControlWidget())->isReadOnly());
}

TEST_F(ControlsTest, MultiLineEditKeepsTheDesktopsLineEnds)
{
    CEdit edit;
    // ES_MULTILINE picks a QPlainTextEdit instead of a QLineEdit.
    ASSERT_TRUE(edit.Create(WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN, CRect(5, 5, 205, 105), &parent, 14));
    ASSERT_NE(qobject_cast<QPlainTextEdit*>(edit.ControlWidget()), nullptr);
    // CRLF line ends go in and come back out unchanged, and the text counts as three lines.
    edit.SetWindowText("one\r\ntwo\r\nthree");
    EXPECT_EQ(edit.GetLineCount(), 3);
    CString text;
    edit.GetWindowText(text);
    EXPECT_STREQ(text, "one\r\ntwo\r\nthree");
    // Offset 3 is just after "one", so the insert lands before that line's end.
    edit.SetSel(-1, -1);
    edit.SetSel(3, 3);
    edit.ReplaceSel("\r\nand a half");
    edit.GetWindowText(text);
    EXPECT_STREQ(text, "one\r\nand a half\r\ntwo\r\nthree");
    EXPECT_EQ(edit.SendMessage(EM_LINEINDEX, 1), 4);
}

TEST_F(ControlsTest, ButtonsCheckThemselvesOnlyWhenAutomatic)
{
    struct Case {
        const char* name;
        DWORD style;
        std::vector<int> checksAfterClicks;
    };
    // Each case lists the check state read after each BM_CLICK. An automatic box toggles, and a
    // plain box never checks itself. An automatic three-state box cycles checked, indeterminate,
    // unchecked. A radio stays checked, and a push button stays unchecked.
    const Case cases[] = {
        {"automatic check box", BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}},
        {"plain check box", BS_CHECKBOX, {BST_UNCHECKED, BST_UNCHECKED}},
        {"automatic three states", BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
        {"automatic radio", BS_AUTORADIOBUTTON, {BST_CHECKED, BST_CHECKED}},
        {"push button", BS_PUSHBUTTON, {BST_UNCHECKED}},
    };
    for (const Case& c : cases) {
        parent.notes.clear();
        CButton button;
        ASSERT_TRUE(button.Create("Button", WS_VISIBLE | c.style, CRect(5, 5, 105, 25), &parent, 20)) << c.name;
        std::vector<int> checks;
        for (size_t i = 0; i < c.checksAfterClicks.size(); ++i) {
            button.SendMessage(BM_CLICK);
            checks.push_back(button.GetCheck());
        }
        EXPECT_EQ(checks, c.checksAfterClicks) << c.name;
        // Every click sends exactly one BN_CLICKED whatever the style, so the number of notes
        // equals the number of clicks.
        EXPECT_EQ(parent.notes, Notes(c.checksAfterClicks.size(), {20, BN_CLICKED})) << c.name;
        button.DestroyWindow();
    }
}

TEST_F(ControlsTest, ButtonStateStyleAndIndeterminateCheck)
{
    CButton box;
    ASSERT_TRUE(box.Create("Three", WS_VISIBLE | BS_3STATE, CRect(5, 5, 105, 25), &parent, 21));
    // An indeterminate check set by the program maps to Qt::PartiallyChecked and sends no
    // notification.
    box.SetCheck(BST_INDETERMINATE);
    EXPECT_EQ(box.GetCheck(), BST_INDETERMINATE);
    EXPECT_EQ(qobject_cast<QCheckBox*>(box.ControlWidget())->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(parent.notes.empty());

    CButton push;
    ASSERT_TRUE(push.Create("Push", WS_VISIBLE | BS_PUSHBUTTON, CRect(5, 30, 105, 50), &parent, 22));
    EXPECT_EQ(push.GetButtonStyle() & BS_TYPEMASK, BS_PUSHBUTTON);
    // Becoming the default push button must also make the QPushButton the default.
    push.SetButtonStyle(BS_DEFPUSHBUTTON);
    EXPECT_EQ(push.GetButtonStyle() & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_TRUE(qobject_cast<QPushButton*>(push.ControlWidget())->isDefault());
    push.SetState(TRUE);
    EXPECT_TRUE(push.GetState() & BST_PUSHED);
    // A disabled button ignores BM_CLICK and sends nothing.
    push.EnableWindow(FALSE);
    push.SendMessage(BM_CLICK);
    EXPECT_TRUE(parent.notes.empty());
}

TEST_F(ControlsTest, StaticShowsTextWithoutMnemonicsAndPictures)
{
    CStatic label;
    // A single & marks a mnemonic and is dropped from the shown text, and && shows as one &.
    // GetWindowText still returns the text as given.
    ASSERT_TRUE(label.Create("&Name && more", WS_VISIBLE | SS_RIGHT, CRect(5, 5, 105, 25), &parent, 30));
    auto* qlabel = qobject_cast<QLabel*>(label.ControlWidget());
    EXPECT_EQ(qlabel->text(), QString("Name & more"));
    EXPECT_TRUE(qlabel->alignment() & Qt::AlignRight);
    CString text;
    label.GetWindowText(text);
    EXPECT_STREQ(text, "&Name && more");

    CStatic picture;
    ASSERT_TRUE(picture.Create("", WS_VISIBLE | SS_BITMAP, CRect(5, 30, 45, 70), &parent, 31));
    vell::PixelBuffer pixels(8, 8);
    pixels.Fill(0xFF0000FF);
    const HBITMAP bitmap = vell::CreateBitmapFromPixels(pixels);
    // SetBitmap returns the bitmap it replaces: none at first, and this one when cleared with
    // nullptr below.
    EXPECT_EQ(picture.SetBitmap(bitmap), nullptr);
    EXPECT_EQ(picture.GetBitmap(), bitmap);
    const QPixmap shown = qlabel ? qobject_cast<QLabel*>(picture.ControlWidget())->pixmap() : QPixmap();
    ASSERT_EQ(shown.size(), QSize(8, 8));
    // The label shows the bitmap at its 8×8 size with its pixel value kept.
    EXPECT_EQ(shown.toImage().pixel(3, 3), 0xFF0000FFu);
    EXPECT_EQ(picture.SetBitmap(nullptr), bitmap);

    CButton button;
    // With BS_BITMAP the button shows the bitmap as its icon and drops its caption text.
    ASSERT_TRUE(button.Create("Text", WS_VISIBLE | BS_BITMAP, CRect(50, 30, 90, 70), &parent, 32));
    EXPECT_EQ(button.SetBitmap(bitmap), nullptr);
    EXPECT_EQ(button.GetBitmap(), bitmap);
    auto* push = qobject_cast<QPushButton*>(button.ControlWidget());
    EXPECT_FALSE(push->icon().isNull());
    EXPECT_TRUE(push->text().isEmpty());
    EXPECT_EQ(button.SetBitmap(nullptr), bitmap);
    // The bitmap is deleted only after both controls have let go of it.
    DeleteObject(bitmap);
}

/*
 * Tests dialogs and their data exchange on top of toolkit widgets. Templates are registered in the
 * application's resources at static initialisation. They are laid out in the dialog units of their
 * font, with texts widened to fit. RunModal drives each modal case: a zero-delay timer runs the
 * test's actions inside DoModal's loop, and a guard timer ends a dialog left open with -99.
 * ExchangeDialog takes each test's exchange function before UpdateData, and fake list and slider
 * classes answer the messages that the data exchange sends. Further tests cover focus and tab
 * order, lookup by resource module, routing of the Escape key and the release of the mouse
 * capture.
 */
#include "platform/qt/Dialog.h"

#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/qt/Button.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/Edit.h"
#include "platform/qt/Static.h"
#include "platform/qt/testing/UserInput.h"
#include "platform/base/tests/Deadline.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QWidget>

#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr UINT kSimpleDialog = 9101;
// No template is registered under this id.
constexpr UINT kNoSuchDialog = 9199;
constexpr int kNameEdit = 1001;
constexpr int kCountEdit = 1002;
constexpr int kApplyButton = 1003;

// OK is the default push button, and Apply is the last tab stop.
const vell::DialogResource kSimple(vell::ApplicationResources(), kSimpleDialog,
                                   {"Simple", 200, 80, DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                    "MS Sans Serif", 8,
                                    {
                                        {"STATIC", "&Name:", IDC_STATIC, SS_LEFT, 7, 9, 40, 8},
                                        {"EDIT", "", kNameEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 50, 7, 140, 14},
                                        {"EDIT", "", kCountEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 50, 25, 40, 14},
                                        {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 30, 59, 50, 14},
                                        {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 85, 59, 50, 14},
                                        {"BUTTON", "Apply", kApplyButton, BS_PUSHBUTTON | WS_TABSTOP, 140, 59, 50, 14},
                                    }});

// Runs the dialog modal and `act` on it once its loop runs. A guard ends a dialog left open, so a
// test that fails does not hang.
INT_PTR RunModal(CDialog& dialog, const std::function<void(CDialog&)>& act)
{
    // Only the guard sets this flag; it is checked once DoModal returns.
    bool timedOut = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timedOut = true;
        // -99 marks a dialog ended by the guard, not by the test.
        dialog.EndDialog(-99);
    });
    guard.start(vell::test::DeadlineMs(20000));
    QTimer step;
    step.setSingleShot(true);
    QObject::connect(&step, &QTimer::timeout, [&] { act(dialog); });
    // A single-shot timer with no delay fires only once the event loop runs, and that loop is
    // DoModal's. So act runs on the dialog while it is modal.
    step.start(0);
    const INT_PTR result = dialog.DoModal();
    EXPECT_FALSE(timedOut) << "the dialog was never ended";
    return result;
}

void PressKey(QWidget* target, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    // sendEvent delivers the press at once to that widget. No release follows.
    QApplication::sendEvent(target, &press);
}

QWidget* ControlWidget(const CWnd& dialog, int id)
{
    // dynamic_cast answers null both for a missing item and for an item that is not a ControlWnd.
    auto* control = dynamic_cast<vell::ControlWnd*>(dialog.GetDlgItem(id));
    return control ? control->ControlWidget() : nullptr;
}

class SimpleDialog : public CDialog {
public:
    explicit SimpleDialog(CWnd* parent = nullptr) : CDialog(kSimpleDialog, parent) {}

    CString m_name;
    int m_count = 0;
    // This counts OnInitDialog calls; every modal case expects exactly one.
    int initCalls = 0;

    BOOL OnInitDialog() override
    {
        ++initCalls;
        return CDialog::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, kNameEdit, m_name);
        DDX_Text(pDX, kCountEdit, m_count);
        // m_count starts at 0, which fails the 1..10 check. So every case that presses OK first
        // puts a valid count in the edit.
        DDV_MinMaxInt(pDX, m_count, 1, 10);
    }
};

} // namespace

TEST(DialogTest, TemplateIsLaidOutInTheFontsDialogUnits)
{
    SimpleDialog dialog;
    ASSERT_TRUE(dialog.Create(kSimpleDialog));
    const CSize units = vell::DialogBaseUnits("MS Sans Serif", 8);
    ASSERT_GT(units.cx, 0);
    ASSERT_GT(units.cy, 0);

    CRect client;
    dialog.GetClientRect(&client);
    // The template's 200×80 units become pixels with the base units, rounding to the nearest
    // pixel: with 6×13, (1200 + 2) / 4 = 300 wide and (1040 + 4) / 8 = 130 high.
    EXPECT_EQ(client.Width(), (200 * units.cx + 2) / 4);
    EXPECT_EQ(client.Height(), (80 * units.cy + 4) / 8);

    // The edit's template entry, at 50, 7 with size 140×14, as left, top, right, bottom.
    CRect edit(50, 7, 190, 21);
    dialog.MapDialogRect(&edit);
    CRect actual;
    dialog.GetDlgItem(kNameEdit)->GetWindowRect(&actual);
    dialog.ScreenToClient(&actual);
    EXPECT_EQ(actual, edit);
    // The check goes through two strings so that a failure reads "missing".
    EXPECT_STREQ(dialog.GetDlgItem(IDOK)->GetSafeHwnd() ? "found" : "missing", "found");
    CString caption;
    dialog.GetWindowText(caption);
    EXPECT_STREQ(caption, "Simple");
    // The BS_DEFPUSHBUTTON OK makes IDOK the default id, with DC_HASDEFID in the high word.
    EXPECT_EQ(dialog.GetDefID(), static_cast<DWORD>(MAKELONG(IDOK, DC_HASDEFID)));
    dialog.DestroyWindow();
}

namespace {

constexpr int kThreadsLabel = 1101;
constexpr int kIterationsRadio = 1102;
constexpr int kWideCheck = 1103;
constexpr int kWideLabel = 1104;

// Controls sized in dialog units as a template made for an 8-point face sizes them, some tightly:
// a sentence, and letters much wider than the face's average letter.
vell::DialogTemplate TightTemplate(int pointSize)
{
    // The same controls are built for both point sizes. The "WWWWWWWW" label and the "MMMMMMMM"
    // check box get widths that letters this wide overrun, and the radio button a long sentence.
    return {"Tight", 190, 50, DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, "MS Sans Serif", pointSize,
            {
                {"STATIC", "Number of calculation threads", kThreadsLabel, SS_LEFT, 7, 7, 100, 8},
                {"BUTTON", "Calculate all iterations in current design version", kIterationsRadio, BS_AUTORADIOBUTTON,
                 7, 18, 175, 10},
                {"BUTTON", "MMMMMMMM", kWideCheck, BS_AUTOCHECKBOX, 7, 31, 40, 10},
                {"STATIC", "WWWWWWWW", kWideLabel, SS_LEFT, 110, 7, 32, 8},
            }};
}

constexpr UINT kTightDialog8 = 9104;
constexpr UINT kTightDialog12 = 9105;
const vell::DialogResource kTight8(vell::ApplicationResources(), kTightDialog8, TightTemplate(8));
const vell::DialogResource kTight12(vell::ApplicationResources(), kTightDialog12, TightTemplate(12));

} // namespace

// Whatever the face and size, a label's and a button's text fits the room the control leaves it,
// on one line: the dialog widens rather than cut or wrap a text.
TEST(DialogTest, TemplateTextsStayWholeInTheDialogsFont)
{
    // Both point sizes are checked.
    for (const UINT id : {kTightDialog8, kTightDialog12}) {
        CDialog dialog;
        ASSERT_TRUE(dialog.Create(id));
        for (const int item : {kThreadsLabel, kWideLabel}) {
            // The control's widget may be the label itself or hold it as a child, so both are
            // tried.
            QWidget* host = dialog.GetDlgItem(item) ? dialog.GetDlgItem(item)->GetWidget() : nullptr;
            auto* label = host ? host->findChild<QLabel*>() : nullptr;
            if (auto* self = qobject_cast<QLabel*>(host))
                label = self;
            ASSERT_NE(label, nullptr) << id << " " << item;
            const QFontMetrics metrics(label->font());
            // The label's contents must hold its whole text on one line, both wide and high
            // enough.
            EXPECT_GE(label->contentsRect().width(), metrics.horizontalAdvance(label->text())) << id << " " << item;
            EXPECT_GE(label->contentsRect().height(), metrics.height()) << id << " " << item;
        }
        for (const int item : {kIterationsRadio, kWideCheck}) {
            QWidget* host = dialog.GetDlgItem(item) ? dialog.GetDlgItem(item)->GetWidget() : nullptr;
            auto* button = host ? host->findChild<QAbstractButton*>() : nullptr;
            if (auto* self = qobject_cast<QAbstractButton*>(host))
                button = self;
            ASSERT_NE(button, nullptr) << id << " " << item;
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const bool radio = item == kIterationsRadio;
            // The style works out the rectangle that is left for the text beside the radio or
            // check indicator, and the text must fit in it.
            const QRect contents = button->style()->subElementRect(
                radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, button);
            EXPECT_GE(contents.width(), QFontMetrics(button->font()).horizontalAdvance(button->text())) << id << " " << item;
        }
        dialog.DestroyWindow();
    }
}

TEST(DialogTest, DialogUnitsRoundAsTheDesktopDoes)
{
    struct Case {
        const char* name;
        CSize units;
        CRect units_rect;
        CRect pixels;
    };
    // With 6×13, x maps as 10·6/4 = 15 and 60·6/4 = 90, and y as 20·13/8 = 32.5, giving 33, and
    // 34·13/8 = 55.25, giving 55. With 5×12, 1.25 gives 1, 3.75 gives 4, 1.5 gives 2 and 4.5 gives
    // 5, so halves go up.
    const Case cases[] = {
        {"classic font", CSize(6, 13), CRect(10, 20, 60, 34), CRect(15, 33, 90, 55)},
        {"halves round up", CSize(5, 12), CRect(1, 1, 3, 3), CRect(1, 2, 4, 5)},
        {"zero", CSize(7, 15), CRect(0, 0, 0, 0), CRect(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        CRect rect = c.units_rect;
        vell::MapDialogUnits(c.units, &rect);
        EXPECT_EQ(rect, c.pixels) << c.name;
    }
}

TEST(DialogTest, ModalDialogAnswersHowItWasEnded)
{
    struct Case {
        const char* name;
        std::function<void(CDialog&)> act;
        INT_PTR expected;
    };
    // Escape and Cancel end with IDCANCEL without any validation. Enter goes to the default button
    // unless SetDefID has changed it, or to a focused push button. The close box counts as Cancel,
    // and EndDialog's value comes back as it is.
    const Case cases[] = {
        {"OK button", [](CDialog& d) { d.SetDlgItemText(kCountEdit, "3"); d.SendDlgItemMessage(IDOK, BM_CLICK); }, IDOK},
        {"Cancel button", [](CDialog& d) { d.SendDlgItemMessage(IDCANCEL, BM_CLICK); }, IDCANCEL},
        {"Escape in an edit", [](CDialog& d) { PressKey(ControlWidget(d, kNameEdit), Qt::Key_Escape); }, IDCANCEL},
        {"Enter in an edit presses the default button",
         [](CDialog& d) {
             // A valid count lets the OK that Enter presses pass validation.
             d.SetDlgItemText(kCountEdit, "4");
             PressKey(ControlWidget(d, kNameEdit), Qt::Key_Return);
         },
         IDOK},
        {"Enter after SetDefID",
         [](CDialog& d) {
             d.SetDefID(IDCANCEL);
             PressKey(ControlWidget(d, kNameEdit), Qt::Key_Return);
         },
         IDCANCEL},
        {"Enter on a focused push button presses it",
         [](CDialog& d) { PressKey(ControlWidget(d, IDCANCEL), Qt::Key_Return); }, IDCANCEL},
        {"close box", [](CDialog& d) { d.GetWidget()->close(); }, IDCANCEL},
        {"EndDialog(7)", [](CDialog& d) { d.EndDialog(7); }, 7},
    };
    for (const Case& c : cases) {
        SimpleDialog dialog;
        EXPECT_EQ(RunModal(dialog, c.act), c.expected) << c.name;
        // The window is gone once DoModal returns.
        EXPECT_EQ(dialog.GetSafeHwnd(), nullptr) << c.name;
        EXPECT_EQ(dialog.initCalls, 1) << c.name;
    }
}

TEST(DialogTest, ModalDialogDisablesItsOwnerWhileItRuns)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, "Owner", "Owner", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, 0));
    SimpleDialog dialog(&owner);
    BOOL ownerEnabled = TRUE;
    BOOL dialogEnabled = FALSE;
    EXPECT_EQ(RunModal(dialog,
                       [&](CDialog& d) {
                           // These are read inside the loop, because the owner is enabled again
                           // once the dialog ends.
                           ownerEnabled = owner.IsWindowEnabled();
                           dialogEnabled = d.IsWindowEnabled();
                           // Its controls work: a disabled button would not click.
                           d.SendDlgItemMessage(IDCANCEL, BM_CLICK);
                       }),
              IDCANCEL);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(dialogEnabled);
    // DoModal gives the owner back enabled.
    EXPECT_TRUE(owner.IsWindowEnabled());
    owner.DestroyWindow();
}

TEST(DialogTest, MissingTemplateAnswersMinusOne)
{
    CDialog dialog(kNoSuchDialog);
    // A missing template makes DoModal answer -1 and Create answer FALSE.
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_FALSE(dialog.Create(kNoSuchDialog));
}

namespace {

constexpr UINT kExchangeDialog = 9102;
// The ids run on from 1301 in the order of the template's items.
enum ExchangeControl : int {
    kTextEdit = 1301,
    kIntEdit,
    kUIntEdit,
    kLongEdit,
    kULongEdit,
    kShortEdit,
    kByteEdit,
    kFloatEdit,
    kDoubleEdit,
    kCheck,
    kRadio1,
    kRadio2,
    kRadio3,
    kCombo,
    kExactCombo,
    kList,
    kExactList,
    kSlider,
    kHiddenCheck,
};

// The combo box, list box and slider messages, by number, as the data exchange sends them.
constexpr UINT kCbGetCurSel = 0x0147;
constexpr UINT kCbGetLbText = 0x0148;
constexpr UINT kCbGetLbTextLen = 0x0149;
constexpr UINT kCbSelectString = 0x014D;
constexpr UINT kCbSetCurSel = 0x014E;
constexpr UINT kCbFindStringExact = 0x0158;
constexpr UINT kLbSetCurSel = 0x0186;
constexpr UINT kLbGetCurSel = 0x0188;
constexpr UINT kLbGetText = 0x0189;
constexpr UINT kLbGetTextLen = 0x018A;
constexpr UINT kLbSelectString = 0x018C;
constexpr UINT kLbFindStringExact = 0x01A2;
constexpr UINT kTbmGetPos = WM_USER;
constexpr UINT kTbmSetPos = WM_USER + 5;

// A drop-down list or list box that answers what the data exchange asks: items, a selection, the
// search by prefix and by whole text (both ignoring case).
class FakeList : public CWnd {
public:
    // Three items, with nothing selected at first.
    std::vector<CString> items{"Alpha", "Beta", "Gamma"};
    int selection = -1;

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // wParam is read as a signed index, so a wParam of -1 gives -1 and counts as out of range.
        const auto index = static_cast<int>(static_cast<INT_PTR>(wParam));
        const bool valid = index >= 0 && index < static_cast<int>(items.size());
        switch (message) {
        case kCbGetCurSel:
        case kLbGetCurSel:
            return selection;
        case kCbSetCurSel:
        case kLbSetCurSel:
            // An index out of range clears the selection and answers -1.
            selection = valid ? index : -1;
            return selection;
        case kCbGetLbTextLen:
        case kLbGetTextLen:
            return valid ? items[static_cast<size_t>(index)].GetLength() : -1;
        case kCbGetLbText:
        case kLbGetText:
            if (!valid)
                return -1;
            // The item's text is copied into the caller's buffer, and its length is answered.
            std::strcpy(reinterpret_cast<char*>(lParam), items[static_cast<size_t>(index)]);
            return items[static_cast<size_t>(index)].GetLength();
        case kCbSelectString:
        case kLbSelectString:
        case kCbFindStringExact:
        case kLbFindStringExact: {
            const CString wanted(reinterpret_cast<const char*>(lParam));
            // The exact search compares whole texts, ignoring case, and leaves the selection
            // alone. The select messages compare only as many leading letters as the wanted text
            // has, and select what they find: "be" selects "Beta", index 1. An empty wanted text
            // matches the first item.
            const bool exact = message == kCbFindStringExact || message == kLbFindStringExact;
            for (size_t i = 0; i < items.size(); ++i) {
                const CString candidate = exact ? items[i] : items[i].Left(wanted.GetLength());
                if (candidate.CompareNoCase(wanted) != 0)
                    continue;
                if (!exact)
                    selection = static_cast<int>(i);
                return static_cast<LRESULT>(i);
            }
            // With no match, -1 is answered and the selection stays as it was.
            return -1;
        }
        default:
            return CWnd::DefWindowProc(message, wParam, lParam);
        }
    }

protected:
    // The factory creates these with new, so each one deletes itself once its window is gone.
    void PostNcDestroy() override { delete this; }
};

class FakeSlider : public CWnd {
public:
    int position = 0;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kTbmGetPos)
            return position;
        if (message == kTbmSetPos) {
            // The new position comes from lParam.
            position = static_cast<int>(lParam);
            return 0;
        }
        return CWnd::DefWindowProc(message, wParam, lParam);
    }

protected:
    void PostNcDestroy() override { delete this; }
};

// This runs during static initialisation, before any test creates a dialog that names these
// classes. The bool is there only so that the lambda runs.
const bool kFakesRegistered = [] {
    vell::RegisterControlClass("VellFakeList", [] { return static_cast<CWnd*>(new FakeList); });
    vell::RegisterControlClass("VellFakeSlider", [] { return static_cast<CWnd*>(new FakeSlider); });
    return true;
}();

vell::DialogItem Edit(int id, int row)
{
    // Rows are 14 dialog units apart, starting at 4; each edit is 80×12.
    return {"EDIT", "", static_cast<UINT>(id), ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 60, 4 + 14 * row, 80, 12};
}

// The trailing fields of the "Hidden" check box make it start without WS_VISIBLE, which a later
// test checks.
const vell::DialogResource kExchange(
    vell::ApplicationResources(), kExchangeDialog,
    {"Exchange", 300, 220, DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, "MS Sans Serif", 8,
     {
         Edit(kTextEdit, 0), Edit(kIntEdit, 1), Edit(kUIntEdit, 2), Edit(kLongEdit, 3), Edit(kULongEdit, 4),
         Edit(kShortEdit, 5), Edit(kByteEdit, 6), Edit(kFloatEdit, 7), Edit(kDoubleEdit, 8),
         {"BUTTON", "Check", kCheck, BS_AUTOCHECKBOX | WS_TABSTOP, 150, 4, 60, 10},
         {"BUTTON", "One", kRadio1, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 150, 18, 60, 10},
         {"BUTTON", "Two", kRadio2, BS_AUTORADIOBUTTON, 150, 30, 60, 10},
         {"BUTTON", "Three", kRadio3, BS_AUTORADIOBUTTON, 150, 42, 60, 10},
         {"VellFakeList", "", kCombo, WS_GROUP | WS_TABSTOP, 150, 56, 60, 12},
         {"VellFakeList", "", kExactCombo, WS_TABSTOP, 150, 70, 60, 12},
         {"VellFakeList", "", kList, WS_TABSTOP, 220, 4, 60, 40},
         {"VellFakeList", "", kExactList, WS_TABSTOP, 220, 50, 60, 40},
         {"VellFakeSlider", "", kSlider, WS_TABSTOP, 150, 100, 100, 14},
         {"BUTTON", "Hidden", kHiddenCheck, BS_AUTOCHECKBOX, 150, 120, 60, 10, 0, true},
         {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 190, 200, 50, 14},
         {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 244, 200, 50, 14},
     }});

// A dialog whose exchange each test gives.
class ExchangeDialog : public CDialog {
public:
    ExchangeDialog() : CDialog(kExchangeDialog) {}
    // With no function set, the exchange does nothing, so a test can create the dialog first and
    // give the function later.
    std::function<void(CDataExchange*)> exchange;
    void DoDataExchange(CDataExchange* pDX) override
    {
        if (exchange)
            exchange(pDX);
    }
};

template <typename Control>
Control& Fake(const CWnd& dialog, int id)
{
    auto* control = dynamic_cast<Control*>(dialog.GetDlgItem(id));
    EXPECT_NE(control, nullptr) << id;
    return *control;
}

CString ItemText(const CWnd& dialog, int id)
{
    CString text;
    dialog.GetDlgItemText(id, text);
    return text;
}

// The starting values sit at awkward points: a UINT past the int range, the shortest short, the
// largest BYTE, and a float and a double whose printing is checked.
struct Members {
    CString text = "Hello";
    int i = -42;
    UINT u = 4000000000u;
    long l = -1234567890123L;
    unsigned long ul = 18000000000000000000ul;
    short s = -32768;
    BYTE b = 255;
    float f = 0.1f;
    double d = 1.0 / 3.0;
    int check = BST_CHECKED;
    int radio = 1;
    int cbIndex = 2;
    CString cbString = "be";
    // "gamma" differs from the item "Gamma" only in case, and still selects index 2.
    CString cbExact = "gamma";
    int lbIndex = 0;
    CString lbExact = "Beta";
    int slider = 37;

    void Exchange(CDataExchange* pDX)
    {
        DDX_Text(pDX, kTextEdit, text);
        DDX_Text(pDX, kIntEdit, i);
        DDX_Text(pDX, kUIntEdit, u);
        DDX_Text(pDX, kLongEdit, l);
        DDX_Text(pDX, kULongEdit, ul);
        DDX_Text(pDX, kShortEdit, s);
        DDX_Text(pDX, kByteEdit, b);
        DDX_Text(pDX, kFloatEdit, f);
        DDX_Text(pDX, kDoubleEdit, d);
        DDX_Check(pDX, kCheck, check);
        DDX_Radio(pDX, kRadio1, radio);
        DDX_CBIndex(pDX, kCombo, cbIndex);
        DDX_CBStringExact(pDX, kExactCombo, cbExact);
        DDX_LBIndex(pDX, kList, lbIndex);
        DDX_LBStringExact(pDX, kExactList, lbExact);
        DDX_Slider(pDX, kSlider, slider);
    }
};

} // namespace

TEST(DataExchangeTest, MembersGoToTheControlsAndComeBack)
{
    Members members;
    ExchangeDialog dialog;
    dialog.exchange = [&](CDataExchange* pDX) { members.Exchange(pDX); };
    ASSERT_TRUE(dialog.Create(kExchangeDialog));

    // Filled by OnInitDialog, numbers in the C locale.
    const std::pair<int, const char*> texts[] = {
        {kTextEdit, "Hello"},
        {kIntEdit, "-42"},
        {kUIntEdit, "4000000000"},
        {kLongEdit, "-1234567890123"},
        {kULongEdit, "18000000000000000000"},
        {kShortEdit, "-32768"},
        {kByteEdit, "255"},
        {kFloatEdit, "0.1"},
        {kDoubleEdit, "0.333333333333333"},
    };
    // The texts show numbers printed in the C locale: 1/3 with 15 significant digits, and 0.1f as
    // 0.1 rather than its exact binary value.
    for (const auto& [id, text] : texts)
        EXPECT_STREQ(ItemText(dialog, id), text) << id;
    EXPECT_EQ(dialog.IsDlgButtonChecked(kCheck), BST_CHECKED);
    // A radio value of 1 checks the group's second button.
    EXPECT_EQ(dialog.GetCheckedRadioButton(kRadio1, kRadio3), kRadio2);
    EXPECT_EQ(Fake<FakeList>(dialog, kCombo).selection, 2);
    EXPECT_EQ(Fake<FakeList>(dialog, kExactCombo).selection, 2);
    EXPECT_EQ(Fake<FakeList>(dialog, kList).selection, 0);
    EXPECT_EQ(Fake<FakeList>(dialog, kExactList).selection, 1);
    EXPECT_EQ(Fake<FakeSlider>(dialog, kSlider).position, 37);

    // What the user enters comes back, blanks and a sign allowed around numbers.
    dialog.SetDlgItemText(kTextEdit, "World");
    // Blanks around the number and a leading plus sign are accepted.
    dialog.SetDlgItemText(kIntEdit, " +17 ");
    dialog.SetDlgItemText(kUIntEdit, "7");
    dialog.SetDlgItemText(kLongEdit, "-9");
    dialog.SetDlgItemText(kULongEdit, "0");
    dialog.SetDlgItemText(kShortEdit, "32767");
    dialog.SetDlgItemText(kByteEdit, "0");
    dialog.SetDlgItemText(kFloatEdit, "2.5");
    // The exponent form 3.5e2 reads as 350.
    dialog.SetDlgItemText(kDoubleEdit, "3.5e2");
    dialog.CheckDlgButton(kCheck, BST_UNCHECKED);
    // The click checks the third button, so the radio member reads back 2.
    dialog.SendDlgItemMessage(kRadio3, BM_CLICK);
    Fake<FakeList>(dialog, kCombo).selection = 0;
    Fake<FakeList>(dialog, kExactCombo).selection = 1;
    // With no selection, -1 comes back as the index.
    Fake<FakeList>(dialog, kList).selection = -1;
    // Exact-string exchange reads the selected item's text, here "Gamma".
    Fake<FakeList>(dialog, kExactList).selection = 2;
    Fake<FakeSlider>(dialog, kSlider).position = 99;
    ASSERT_TRUE(dialog.UpdateData(TRUE));
    EXPECT_STREQ(members.text, "World");
    EXPECT_EQ(members.i, 17);
    EXPECT_EQ(members.u, 7u);
    EXPECT_EQ(members.l, -9);
    EXPECT_EQ(members.ul, 0u);
    EXPECT_EQ(members.s, 32767);
    EXPECT_EQ(members.b, 0);
    EXPECT_EQ(members.f, 2.5f);
    EXPECT_EQ(members.d, 350.0);
    EXPECT_EQ(members.check, BST_UNCHECKED);
    EXPECT_EQ(members.radio, 2);
    EXPECT_EQ(members.cbIndex, 0);
    EXPECT_STREQ(members.cbExact, "Beta");
    EXPECT_EQ(members.lbIndex, -1);
    EXPECT_STREQ(members.lbExact, "Gamma");
    EXPECT_EQ(members.slider, 99);
    dialog.DestroyWindow();
}

TEST(DataExchangeTest, ComboTextsSelectByPrefixOrExactTextAndReadTheSelection)
{
    CString prefix = "GA";
    CString exact = "Gam";
    CString listText = "b";
    ExchangeDialog dialog;
    dialog.exchange = [&](CDataExchange* pDX) {
        // "GA" matches the start of "Gamma" ignoring case, so it selects index 2; "b" selects
        // "Beta" in the list.
        DDX_CBString(pDX, kCombo, prefix);
        DDX_CBStringExact(pDX, kExactCombo, exact);
        DDX_LBString(pDX, kList, listText);
    };
    ASSERT_TRUE(dialog.Create(kExchangeDialog));
    EXPECT_EQ(Fake<FakeList>(dialog, kCombo).selection, 2);
    // No item is exactly "Gam": the text goes into the combo's edit.
    EXPECT_EQ(Fake<FakeList>(dialog, kExactCombo).selection, -1);
    // With no item exactly "Gam", the text goes into the combo's edit and nothing is selected.
    EXPECT_STREQ(ItemText(dialog, kExactCombo), "Gam");
    EXPECT_EQ(Fake<FakeList>(dialog, kList).selection, 1);
    ASSERT_TRUE(dialog.UpdateData(TRUE));
    // Reading back gives the selected item's whole text, not what was written. The exact combo,
    // with nothing selected, gives its edit text.
    EXPECT_STREQ(prefix, "Gamma");
    EXPECT_STREQ(exact, "Gam");
    EXPECT_STREQ(listText, "Beta");
    dialog.DestroyWindow();
}

TEST(DataExchangeTest, TextThatIsNoNumberOrOutOfRangeFailsWithTheFocusOnTheControl)
{
    struct Case {
        const char* name;
        int control;
        const char* text;
        std::function<void(CDataExchange*)> exchange;
        const char* message;
    };
    // These variables are static so that the lambdas, which capture nothing, can name them.
    static int i = 0;
    static UINT u = 0;
    static short s = 0;
    static BYTE b = 0;
    static double d = 0;
    static float f = 0;
    static CString text;
    // A short past 32767 gets the plain integer message, while a BYTE past 255 gets the range
    // message. The comma fails because numbers are read in the C locale, and NaN, infinities and
    // 1e309 are all refused.
    const Case cases[] = {
        {"int with letters", kIntEdit, "12abc", [](CDataExchange* pDX) { DDX_Text(pDX, kIntEdit, i); },
         "Please enter an integer."},
        {"empty int", kIntEdit, "", [](CDataExchange* pDX) { DDX_Text(pDX, kIntEdit, i); }, "Please enter an integer."},
        {"negative UINT", kUIntEdit, "-1", [](CDataExchange* pDX) { DDX_Text(pDX, kUIntEdit, u); },
         "Please enter a positive integer."},
        {"short too large", kShortEdit, "40000", [](CDataExchange* pDX) { DDX_Text(pDX, kShortEdit, s); },
         "Please enter an integer."},
        {"BYTE too large", kByteEdit, "256", [](CDataExchange* pDX) { DDX_Text(pDX, kByteEdit, b); },
         "Please enter an integer between 0 and 255."},
        {"double with a comma", kDoubleEdit, "1,5", [](CDataExchange* pDX) { DDX_Text(pDX, kDoubleEdit, d); },
         "Please enter a number."},
        {"double nan", kDoubleEdit, "nan", [](CDataExchange* pDX) { DDX_Text(pDX, kDoubleEdit, d); },
         "Please enter a number."},
        {"double inf", kDoubleEdit, "inf", [](CDataExchange* pDX) { DDX_Text(pDX, kDoubleEdit, d); },
         "Please enter a number."},
        {"double -infinity", kDoubleEdit, " -infinity ", [](CDataExchange* pDX) { DDX_Text(pDX, kDoubleEdit, d); },
         "Please enter a number."},
        {"double past the largest", kDoubleEdit, "1e309", [](CDataExchange* pDX) { DDX_Text(pDX, kDoubleEdit, d); },
         "Please enter a number."},
        {"float inf", kFloatEdit, "+INF", [](CDataExchange* pDX) { DDX_Text(pDX, kFloatEdit, f); },
         "Please enter a number."},
        {"int out of range", kIntEdit, "11",
         [](CDataExchange* pDX) {
             DDX_Text(pDX, kIntEdit, i);
             DDV_MinMaxInt(pDX, i, 1, 10);
         },
         "Please enter an integer between 1 and 10."},
        {"double out of range", kDoubleEdit, "2.75",
         [](CDataExchange* pDX) {
             DDX_Text(pDX, kDoubleEdit, d);
             DDV_MinMaxDouble(pDX, d, 0.5, 2.5);
         },
         "Please enter a number between 0.5 and 2.5."},
        {"float out of range", kFloatEdit, "-1",
         [](CDataExchange* pDX) {
             DDX_Text(pDX, kFloatEdit, f);
             DDV_MinMaxFloat(pDX, f, 0.f, 100.f);
         },
         "Please enter a number between 0 and 100."},
        {"UINT out of range", kUIntEdit, "0",
         [](CDataExchange* pDX) {
             DDX_Text(pDX, kUIntEdit, u);
             DDV_MinMaxUInt(pDX, u, 1, 4000000000u);
         },
         "Please enter an integer between 1 and 4000000000."},
        {"text too long", kTextEdit, "abcdef",
         [](CDataExchange* pDX) {
             DDX_Text(pDX, kTextEdit, text);
             DDV_MaxChars(pDX, text, 5);
         },
         "Please enter no more than 5 characters."},
    };
    for (const Case& c : cases) {
        ExchangeDialog dialog;
        ASSERT_TRUE(dialog.Create(kExchangeDialog)) << c.name;
        dialog.SetDlgItemText(c.control, c.text);
        // The focus is moved elsewhere first, so the test shows that the failure brings it back to
        // the control.
        dialog.GotoDlgCtrl(dialog.GetDlgItem(kCheck));
        dialog.exchange = c.exchange;
        // This records each message box requested while it exists, one set per case.
        vell::ScriptedMessageBoxes boxes;
        EXPECT_FALSE(dialog.UpdateData(TRUE)) << c.name;
        ASSERT_EQ(boxes.Requests().size(), 1u) << c.name;
        EXPECT_STREQ(boxes.Requests()[0].text, c.message) << c.name;
        EXPECT_EQ(boxes.Requests()[0].type & MB_ICONMASK, MB_ICONEXCLAMATION) << c.name;
        auto* edit = qobject_cast<QLineEdit*>(ControlWidget(dialog, c.control));
        EXPECT_EQ(dialog.GetWidget()->focusWidget(), edit) << c.name;
        // The failing text is selected whole.
        EXPECT_EQ(edit->selectedText(), QString(c.text)) << c.name;
        dialog.DestroyWindow();
    }
}

TEST(DataExchangeTest, MaxCharsLimitsTheEditWhenFilling)
{
    CString text = "abc";
    ExchangeDialog dialog;
    dialog.exchange = [&](CDataExchange* pDX) {
        DDX_Text(pDX, kTextEdit, text);
        DDV_MaxChars(pDX, text, 5);
    };
    ASSERT_TRUE(dialog.Create(kExchangeDialog));
    // When filling, DDV_MaxChars also sets the edit's limit to its count.
    EXPECT_EQ(dialog.SendDlgItemMessage(kTextEdit, EM_GETLIMITTEXT), 5);
    dialog.DestroyWindow();
}

TEST(DataExchangeTest, FailedOKKeepsTheModalDialogOpenUntilTheEntryIsValid)
{
    SimpleDialog dialog;
    dialog.m_count = 1;
    vell::ScriptedMessageBoxes boxes;
    std::vector<QString> selected;
    std::vector<bool> focused;
    std::vector<BOOL> open;
    const auto tryOK = [&](CDialog& d, const char* count) {
        d.SetDlgItemText(kCountEdit, count);
        // The focus goes to the name edit before each OK, so the test can see the failure move it
        // to the count edit.
        d.GotoDlgCtrl(d.GetDlgItem(kNameEdit));
        const size_t shown = boxes.Requests().size();
        d.SendDlgItemMessage(IDOK, BM_CLICK);
        // With no new message box, OK succeeded and the dialog ends, so there is nothing to
        // record.
        if (boxes.Requests().size() == shown)
            return;
        auto* edit = qobject_cast<QLineEdit*>(ControlWidget(d, kCountEdit));
        selected.push_back(edit->selectedText());
        focused.push_back(d.GetWidget()->focusWidget() == edit);
        open.push_back(d.IsWindowVisible());
    };
    const INT_PTR result = RunModal(dialog, [&](CDialog& d) {
        // "many" is not a number, "12" is outside 1..10 and "5" passes, so two boxes come before
        // the dialog closes with 5.
        tryOK(d, "many");
        tryOK(d, "12");
        tryOK(d, "5");
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_count, 5);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>({"Please enter an integer.", "Please enter an integer between 1 and 10."}));
    EXPECT_EQ(selected, std::vector<QString>({"many", "12"}));
    EXPECT_EQ(focused, std::vector<bool>({true, true}));
    EXPECT_EQ(open, std::vector<BOOL>({TRUE, TRUE}));
}

TEST(DialogItemsTest, RadioButtonsOfAGroupCheckOneAtATime)
{
    ExchangeDialog dialog;
    ASSERT_TRUE(dialog.Create(kExchangeDialog));
    // The checked button unchecks the others in the range.
    dialog.CheckRadioButton(kRadio1, kRadio3, kRadio2);
    EXPECT_EQ(dialog.GetCheckedRadioButton(kRadio1, kRadio3), kRadio2);
    EXPECT_EQ(dialog.IsDlgButtonChecked(kRadio1), BST_UNCHECKED);
    // A click on an automatic radio button unchecks the others of its group only.
    dialog.CheckDlgButton(kCheck, BST_CHECKED);
    dialog.SendDlgItemMessage(kRadio1, BM_CLICK);
    EXPECT_EQ(dialog.GetCheckedRadioButton(kRadio1, kRadio3), kRadio1);
    EXPECT_EQ(dialog.IsDlgButtonChecked(kRadio2), BST_UNCHECKED);
    EXPECT_EQ(dialog.IsDlgButtonChecked(kCheck), BST_CHECKED);
    // Giving 0 unchecks every button in the range, and then 0 is answered.
    dialog.CheckRadioButton(kRadio1, kRadio3, 0);
    EXPECT_EQ(dialog.GetCheckedRadioButton(kRadio1, kRadio3), 0);
    dialog.DestroyWindow();
}

TEST(DialogItemsTest, NumbersAndTextsByControlId)
{
    ExchangeDialog dialog;
    ASSERT_TRUE(dialog.Create(kExchangeDialog));
    struct Case {
        const char* text;
        BOOL isSigned;
        BOOL translated;
        UINT value;
    };
    // The cases: a signed -12 comes back wrapped to UINT; blanks are allowed; unsigned "-1",
    // trailing letters and a number too big for 32 bits fail with 0.
    const Case cases[] = {
        {"-12", TRUE, TRUE, static_cast<UINT>(-12)},
        {" 34 ", FALSE, TRUE, 34u},
        {"-1", FALSE, FALSE, 0u},
        {"7x", TRUE, FALSE, 0u},
        {"99999999999", TRUE, FALSE, 0u},
    };
    for (const Case& c : cases) {
        dialog.SetDlgItemText(kIntEdit, c.text);
        // translated starts as the opposite of the expected value, so the check shows that the
        // call wrote it.
        BOOL translated = !c.translated;
        EXPECT_EQ(dialog.GetDlgItemInt(kIntEdit, &translated, c.isSigned), c.value) << c.text;
        EXPECT_EQ(translated, c.translated) << c.text;
    }
    // Signed by default, the value prints as -5.
    dialog.SetDlgItemInt(kIntEdit, static_cast<UINT>(-5));
    EXPECT_STREQ(ItemText(dialog, kIntEdit), "-5");
    dialog.SetDlgItemInt(kIntEdit, 4000000000u, FALSE);
    EXPECT_STREQ(ItemText(dialog, kIntEdit), "4000000000");
    char buffer[4];
    // A 4-byte buffer holds three characters and the terminator, and the count of characters
    // copied, 3, is answered.
    EXPECT_EQ(dialog.GetDlgItemText(kIntEdit, buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "400");
    dialog.DestroyWindow();
}

TEST(DialogItemsTest, HiddenTemplateControlsStayHiddenAndKeepTheirStyle)
{
    ExchangeDialog dialog;
    ASSERT_TRUE(dialog.Create(kExchangeDialog));
    // The dialog is not shown yet: its visible children still say WS_VISIBLE.
    EXPECT_TRUE(dialog.GetDlgItem(kCheck)->GetStyle() & WS_VISIBLE);
    // The hidden check box's style lacks WS_VISIBLE before and after the dialog is shown, until it
    // is shown itself.
    EXPECT_FALSE(dialog.GetDlgItem(kHiddenCheck)->GetStyle() & WS_VISIBLE);
    dialog.ShowWindow(SW_SHOW);
    EXPECT_TRUE(dialog.GetDlgItem(kCheck)->IsWindowVisible());
    EXPECT_FALSE(dialog.GetDlgItem(kHiddenCheck)->IsWindowVisible());
    dialog.GetDlgItem(kHiddenCheck)->ShowWindow(SW_SHOW);
    EXPECT_TRUE(dialog.GetDlgItem(kHiddenCheck)->IsWindowVisible());
    dialog.DestroyWindow();
}

namespace {

// An edit class of the dialog's own, as a dialog has for a control it drives.
class CountEdit : public CEdit {
};

// CountEdit adds nothing to CEdit; it is a type of the dialog's own for DDX_Control to bind.
class ControlMemberDialog : public CDialog {
public:
    ControlMemberDialog() : CDialog(kSimpleDialog) {}
    CountEdit m_countEdit;
    CString m_name = "kept";
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, kNameEdit, m_name);
        // DDX_Control makes the member the window of the template's control with this id.
        DDX_Control(pDX, kCountEdit, m_countEdit);
    }
};

std::vector<int> ChildIds(const CWnd& dialog)
{
    std::vector<int> ids;
    // The children are walked in z order through GW_HWNDNEXT.
    for (CWnd* child = dialog.GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
        ids.push_back(child->GetDlgCtrlID());
    return ids;
}

std::vector<int> TabOrder(const CWnd& dialog)
{
    std::vector<int> ids;
    // GetNextDlgTabItem wraps round, so the walk stops when it comes back to the first control.
    CWnd* first = dialog.GetNextDlgTabItem(nullptr);
    for (CWnd* control = first; control;) {
        ids.push_back(control->GetDlgCtrlID());
        control = dialog.GetNextDlgTabItem(control);
        if (control == first)
            break;
    }
    return ids;
}

} // namespace

TEST(DialogTest, ControlMemberBecomesTheTemplatesControlInItsPlace)
{
    ControlMemberDialog dialog;
    ASSERT_TRUE(dialog.Create(kSimpleDialog));
    EXPECT_EQ(dialog.GetDlgItem(kCountEdit), &dialog.m_countEdit);
    CRect expected(50, 25, 90, 39);
    dialog.MapDialogRect(&expected);
    CRect actual;
    dialog.m_countEdit.GetWindowRect(&actual);
    dialog.ScreenToClient(&actual);
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(dialog.m_countEdit.GetStyle() & (WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | WS_VISIBLE),
              WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | WS_VISIBLE);
    // Its place in the z order and the tab order is the template's.
    EXPECT_EQ(ChildIds(dialog), std::vector<int>({IDC_STATIC, kNameEdit, kCountEdit, IDOK, IDCANCEL, kApplyButton}));
    // The label has no tab stop, so it appears in the z order but not in the tab order.
    EXPECT_EQ(TabOrder(dialog), std::vector<int>({kNameEdit, kCountEdit, IDOK, IDCANCEL, kApplyButton}));
    auto* nameWidget = ControlWidget(dialog, kNameEdit);
    // Qt's focus chain follows the same order, through the member's widget.
    EXPECT_EQ(nameWidget->nextInFocusChain(), dialog.m_countEdit.GetWidget());

    // The member is the control from now on, also after a second exchange.
    dialog.UpdateData(TRUE);
    // A second exchange keeps the member as the control and does not bind it again.
    EXPECT_EQ(dialog.GetDlgItem(kCountEdit), &dialog.m_countEdit);
    EXPECT_STREQ(ItemText(dialog, kNameEdit), "kept");
    dialog.m_countEdit.SetWindowText("12");
    EXPECT_STREQ(ItemText(dialog, kCountEdit), "12");
    dialog.DestroyWindow();
    // Destroying the dialog also leaves the member without a window.
    EXPECT_EQ(dialog.m_countEdit.GetSafeHwnd(), nullptr);
}

namespace {

constexpr UINT kNotesDialog = 9103;
constexpr int kNotesEdit = 1601;
constexpr int kLinesEdit = 1602;

const vell::DialogResource kNotes(vell::ApplicationResources(), kNotesDialog,
                                  {"Notes", 200, 120, DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                   "MS Sans Serif", 8,
                                   {
                                       {"EDIT", "", kNotesEdit, ES_MULTILINE | WS_BORDER | WS_TABSTOP, 7, 7, 186, 40},
                                       {"EDIT", "", kLinesEdit, ES_MULTILINE | ES_WANTRETURN | WS_BORDER | WS_TABSTOP, 7,
                                        50, 186, 40},
                                       {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 143, 99, 50, 14},
                                   }});

class FocusItselfDialog : public SimpleDialog {
public:
    BOOL OnInitDialog() override
    {
        // Answering FALSE tells the dialog that the focus is already set, so the default first tab
        // stop is not chosen.
        SimpleDialog::OnInitDialog();
        GetDlgItem(kCountEdit)->SetFocus();
        return FALSE;
    }
};

QString SelectedText(const CWnd& dialog, int id)
{
    auto* edit = qobject_cast<QLineEdit*>(ControlWidget(dialog, id));
    // Any control that is not a line edit answers empty.
    return edit ? edit->selectedText() : QString();
}

} // namespace

TEST(DialogTest, FocusStartsOnTheFirstTabStopAndMovesAlongTheTabStops)
{
    SimpleDialog dialog;
    dialog.m_count = 7;
    ASSERT_TRUE(dialog.Create(kSimpleDialog));
    // The label has no tab stop, so the first tab stop is the name edit.
    EXPECT_EQ(dialog.GetWidget()->focusWidget(), ControlWidget(dialog, kNameEdit));

    dialog.NextDlgCtrl();
    EXPECT_EQ(dialog.GetWidget()->focusWidget(), ControlWidget(dialog, kCountEdit));
    // An edit reached from the keyboard has its whole text selected.
    EXPECT_EQ(SelectedText(dialog, kCountEdit), QString("7"));
    // Four steps from the count edit go through OK, Cancel and Apply and wrap round to the name
    // edit.
    for (int step = 0; step < 4; ++step)
        dialog.NextDlgCtrl();
    EXPECT_EQ(dialog.GetWidget()->focusWidget(), ControlWidget(dialog, kNameEdit));
    dialog.PrevDlgCtrl();
    EXPECT_EQ(dialog.GetWidget()->focusWidget(), ControlWidget(dialog, kApplyButton));
    // With lParam TRUE, wParam is the handle of the control to focus.
    dialog.SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(dialog.GetDlgItem(kCountEdit)->GetSafeHwnd()), TRUE);
    EXPECT_EQ(dialog.GetWidget()->focusWidget(), ControlWidget(dialog, kCountEdit));
    dialog.DestroyWindow();

    // OnInitDialog answering FALSE has set the focus itself.
    FocusItselfDialog own;
    ASSERT_TRUE(own.Create(kSimpleDialog));
    EXPECT_EQ(own.GetWidget()->focusWidget(), ControlWidget(own, kCountEdit));
    own.DestroyWindow();
}

TEST(DialogTest, EnterInAMultiLineEditIsTheDefaultButtonUnlessItWantsReturn)
{
    CDialog dialog(kNotesDialog);
    CString lines;
    const INT_PTR result = RunModal(dialog, [&](CDialog& d) {
        // The lines edit has ES_WANTRETURN, so Return adds "\r\n" and the dialog stays open. The
        // notes edit is multi-line without it, so Return there presses the default OK.
        PressKey(ControlWidget(d, kLinesEdit), Qt::Key_Return);
        d.GetDlgItemText(kLinesEdit, lines);
        PressKey(ControlWidget(d, kNotesEdit), Qt::Key_Return);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_STREQ(lines, "\r\n");
}

TEST(DialogTest, TemplatesAreFoundInTheCurrentResourceModuleFirst)
{
    constexpr UINT kShared = 9150;
    vell::ResourceModule server("dialog-test-server");
    const vell::DialogResource application(vell::ApplicationResources(), kShared, {"Application", 100, 50});
    {
        const vell::DialogResource own(server, kShared, {"Server", 100, 50});
        // Before the resource handle is set, the application's template is found.
        EXPECT_STREQ(vell::DialogResource::Find(kShared)->Template().caption, "Application");
        AfxSetResourceHandle(server.Handle());
        // Once the server's module is the resource handle, its own template comes first.
        EXPECT_STREQ(vell::DialogResource::Find(kShared)->Template().caption, "Server");
    }
    // A table withdrawn with its module leaves the application's.
    EXPECT_STREQ(vell::DialogResource::Find(kShared)->Template().caption, "Application");
    // The resource handle is reset so that later tests find the application's templates.
    AfxSetResourceHandle(nullptr);
}

namespace {

// A window that takes every key itself, as a graph control in a dialog does.
class KeyHungryWnd : public CWnd {
public:
    // To the base class's dialog code this adds wanting all keys and all characters.
    UINT OnGetDlgCode() override { return CWnd::OnGetDlgCode() | DLGC_WANTALLKEYS | DLGC_WANTCHARS; }
};

class CountingCancelDialog : public SimpleDialog {
public:
    int cancels = 0;
    // OnCancel only counts here and does not close the dialog.
    void OnCancel() override { ++cancels; }
};

} // namespace

TEST(DialogTest, WindowsThatWantAllKeysKeepEscapeFromTheDialog)
{
    CountingCancelDialog dialog;
    ASSERT_TRUE(dialog.Create(kSimpleDialog));
    KeyHungryWnd hungry;
    ASSERT_TRUE(hungry.Create(nullptr, "", WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 20, 20), &dialog, 1700));
    MSG escape{hungry.GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0, 0, POINT{0, 0}};
    // An Escape sent to the window that wants all keys is left to that window: FALSE, and no
    // cancel.
    EXPECT_FALSE(dialog.PreTranslateMessage(&escape));
    EXPECT_EQ(dialog.cancels, 0);
    escape.hwnd = dialog.GetDlgItem(kNameEdit)->GetSafeHwnd();
    // The same Escape sent to an edit is taken by the dialog and calls OnCancel once.
    EXPECT_TRUE(dialog.PreTranslateMessage(&escape));
    EXPECT_EQ(dialog.cancels, 1);
    dialog.DestroyWindow();
}

namespace {

// A window whose press takes the capture and then asks for something in a dialog, as a drawing tool
// does; it counts the notices that it lost the capture.
class PressOpensDialogWnd : public CWnd {
public:
    std::function<void()> onFirstPress;
    int presses = 0;
    int captureLost = 0;

    void OnLButtonDown(UINT, CPoint) override
    {
        // The capture is taken before the dialog opens, so the modal dialog starts while this
        // window holds the mouse.
        SetCapture();
        // Only the first press opens the dialog. The count covers every press, so a click that
        // leaks from the dialog would show as a second.
        if (presses++ == 0 && onFirstPress)
            onFirstPress();
    }
    // This counts capture-loss notices; the dialog's opening should cause exactly one.
    void OnCaptureChanged(CWnd*) override { ++captureLost; }
};

} // namespace

// The dialog's clicks must reach the dialog, not the window that held the mouse when it opened.
TEST(DialogTest, ADialogOpenedFromAPressThatTookTheCaptureGetsTheClicks)
{
    PressOpensDialogWnd window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "Pressed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 50, 400, 250),
                                nullptr, 0));
    vell::test::Activate(window.GetWidget());
    UINT ticked = BST_UNCHECKED;
    // It starts as the window, so the check fails if the driver never ran.
    CWnd* captureWhileShown = &window;
    INT_PTR answer = 0;
    bool acted = false;
    window.onFirstPress = [&] {
        ExchangeDialog dialog;
        // The driver is given the actions to run on the shown dialog, and Acted tells afterwards
        // whether they ran.
        vell::test::DialogDriver driver([&](CDialog& shown) {
            captureWhileShown = CWnd::GetCapture();
            vell::test::ClickControl(shown, kCheck);
            ticked = shown.IsDlgButtonChecked(kCheck);
            vell::test::ClickControl(shown, IDCANCEL);
        });
        answer = dialog.DoModal();
        acted = driver.Acted();
    };
    // The click calls OnLButtonDown, which runs the whole modal dialog before the click returns.
    vell::test::Click(*window.GetWidget(), QPoint(40, 40));

    EXPECT_EQ(window.presses, 1) << "a click meant for the dialog reached the window";
    // No window held the capture while the dialog was shown.
    EXPECT_EQ(captureWhileShown, nullptr);
    EXPECT_EQ(window.captureLost, 1);
    EXPECT_EQ(ticked, static_cast<UINT>(BST_CHECKED));
    EXPECT_TRUE(acted);
    EXPECT_EQ(answer, IDCANCEL);
    // Nothing holds the capture after the dialog ends either.
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    window.DestroyWindow();
}

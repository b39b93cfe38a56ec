/*
 * Drives CPropertySheet with pages built from three dialog resources registered in the
 * application's resources. NumberPage and FlagPage write every activation, deactivation, apply and
 * reset into one shared log, so tests compare the order in which the sheet calls them. RunModal
 * performs a test's steps inside DoModal's loop through a zero-delay timer, and ends the sheet
 * with -99 if the deadline passes first. The tests cover tab captions, validation keeping the
 * sheet on a page, the Apply button's state, cancel and reset, modeless sheets, and keys that move
 * between pages from a page or from the tab row.
 */
#include "platform/qt/PropertySheet.h"

#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/qt/Button.h"
#include "platform/qt/ComboBox.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/Edit.h"
#include "platform/qt/Static.h"
#include "platform/qt/testing/UserInput.h"
#include "platform/base/tests/Deadline.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTabBar>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr UINT kFirstPage = 9201;
constexpr UINT kSecondPage = 9202;
constexpr int kValueEdit = 1101;
constexpr int kFlagCheck = 1102;
constexpr UINT kThirdPage = 9203;
constexpr int kNoteEdit = 1103;
constexpr int kNoteKind = 1104;

// The resource's caption, "Numbers", becomes the page's tab text.
const vell::DialogResource kFirst(vell::ApplicationResources(), kFirstPage,
                                  {"Numbers", 180, 60, WS_CHILD | DS_SETFONT, "MS Sans Serif", 8,
                                   {
                                       {"STATIC", "Value:", IDC_STATIC, SS_LEFT, 7, 9, 40, 8},
                                       {"EDIT", "", kValueEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 50, 7, 60, 14},
                                   }});
const vell::DialogResource kSecond(vell::ApplicationResources(), kSecondPage,
                                   {"Flags", 160, 80, WS_CHILD | DS_SETFONT, "MS Sans Serif", 8,
                                    {
                                        {"BUTTON", "Flag", kFlagCheck, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 7, 80, 10},
                                    }});

// Its first control, which the focus lands on, is a toolkit combo box: one of those keeps Ctrl+Tab
// and moves its own selection on Ctrl+PgDn unless the sheet sees the keys first.
const vell::DialogResource kThird(vell::ApplicationResources(), kThirdPage,
                                  {"Notes", 160, 60, WS_CHILD | DS_SETFONT, "MS Sans Serif", 8,
                                   {
                                       {"COMBOBOX", "", kNoteKind, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 7, 7, 100, 60},
                                       {"EDIT", "", kNoteEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 27, 100, 14},
                                   }});

// Writes down what the sheet asked of it.
class NumberPage : public CPropertyPage {
public:
    // The log is held by reference, so it must outlive the page; the holders below declare it
    // before the pages.
    NumberPage(std::vector<std::string>& log) : CPropertyPage(kFirstPage), m_log(log) {}
    int m_value = 5;
    BOOL OnSetActive() override
    {
        m_log.push_back("numbers set-active");
        return CPropertyPage::OnSetActive();
    }
    BOOL OnKillActive() override
    {
        m_log.push_back("numbers kill-active");
        return CPropertyPage::OnKillActive();
    }
    BOOL OnApply() override
    {
        m_log.push_back("numbers apply");
        return CPropertyPage::OnApply();
    }
    void OnReset() override { m_log.push_back("numbers reset"); }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, kValueEdit, m_value);
        // Any value outside 1 to 9 fails validation: a message box shows and the page refuses to
        // be left.
        DDV_MinMaxInt(pDX, m_value, 1, 9);
    }

private:
    std::vector<std::string>& m_log;
};

class FlagPage : public CPropertyPage {
public:
    FlagPage(std::vector<std::string>& log) : CPropertyPage(kSecondPage), m_log(log) {}
    int m_flag = 0;
    BOOL OnSetActive() override
    {
        m_log.push_back("flags set-active");
        return CPropertyPage::OnSetActive();
    }
    BOOL OnApply() override
    {
        m_log.push_back("flags apply");
        return CPropertyPage::OnApply();
    }
    void OnReset() override { m_log.push_back("flags reset"); }
    // Exchanges the check box as 1 when checked, 0 when not.
    void DoDataExchange(CDataExchange* pDX) override { DDX_Check(pDX, kFlagCheck, m_flag); }

private:
    std::vector<std::string>& m_log;
};

INT_PTR RunModal(CPropertySheet& sheet, const std::function<void(CPropertySheet&)>& act)
{
    bool timedOut = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timedOut = true;
        // -99 is a result no button gives, so a sheet ended by the guard stands out even apart
        // from the failed expectation.
        sheet.EndDialog(-99);
    });
    guard.start(vell::test::DeadlineMs(20000));
    QTimer step;
    step.setSingleShot(true);
    QObject::connect(&step, &QTimer::timeout, [&] { act(sheet); });
    // A zero delay fires only once DoModal's loop is running, so act sees the sheet shown.
    step.start(0);
    const INT_PTR result = sheet.DoModal();
    EXPECT_FALSE(timedOut) << "the sheet was never ended";
    return result;
}

struct Sheet {
    // Declared before the pages, so it exists when they bind their references to it.
    std::vector<std::string> log;
    NumberPage numbers{log};
    FlagPage flags{log};
    CPropertySheet sheet{"Options"};
    Sheet()
    {
        sheet.AddPage(&numbers);
        sheet.AddPage(&flags);
    }
};

using Log = std::vector<std::string>;

} // namespace

TEST(PropertySheetTest, TabsShowThePagesCaptionsAndOKReadsEveryVisitedPage)
{
    Sheet s;
    QStringList tabs;
    const INT_PTR result = RunModal(s.sheet, [&](CPropertySheet& sheet) {
        auto* tabBar = sheet.GetWidget()->findChild<QTabBar*>();
        for (int i = 0; tabBar && i < tabBar->count(); ++i)
            tabs << tabBar->tabText(i);
        sheet.GetActivePage()->SetDlgItemText(kValueEdit, "7");
        EXPECT_TRUE(sheet.SetActivePage(1));
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        sheet.GetActivePage()->CheckDlgButton(kFlagCheck, BST_CHECKED);
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(tabs, QStringList({"Numbers", "Flags"}));
    EXPECT_EQ(s.numbers.m_value, 7);
    EXPECT_EQ(s.flags.m_flag, 1);
    // Leaving Numbers deactivates it before Flags activates. OK then applies both visited pages in
    // page order. FlagPage logs no deactivation because it does not override OnKillActive.
    EXPECT_EQ(s.log, Log({"numbers set-active", "numbers kill-active", "flags set-active", "numbers apply", "flags apply"}));
    // Once the modal run ends, the pages' windows are gone.
    EXPECT_EQ(s.numbers.GetSafeHwnd(), nullptr);
}

TEST(PropertySheetTest, PageThatRefusesToBeLeftKeepsTheSheetOnIt)
{
    Sheet s;
    vell::ScriptedMessageBoxes boxes;
    const INT_PTR result = RunModal(s.sheet, [&](CPropertySheet& sheet) {
        sheet.GetActivePage()->SetDlgItemText(kValueEdit, "42");
        EXPECT_FALSE(sheet.SetActivePage(1));
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        // Clicking the tab does not leave either.
        sheet.GetWidget()->findChild<QTabBar*>()->setCurrentIndex(1);
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_EQ(sheet.GetWidget()->findChild<QTabBar*>()->currentIndex(), 0);
        sheet.PressButton(PSBTN_OK);
        EXPECT_TRUE(sheet.IsWindowVisible());
        sheet.GetActivePage()->SetDlgItemText(kValueEdit, "9");
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(s.numbers.m_value, 9);
    // Three boxes for 42: one for SetActivePage, one for the tab click and one for the first OK.
    // The second OK, with 9, passes.
    const std::vector<CString> range(3, "Please enter an integer between 1 and 9.");
    EXPECT_EQ(boxes.Texts(), range);
}

TEST(PropertySheetTest, ApplyIsOfferedWhileAPageIsModifiedAndCancelResetsThePages)
{
    Sheet s;
    BOOL applyAtStart = TRUE;
    BOOL applyWhenModified = FALSE;
    BOOL applyAfterApply = TRUE;
    const INT_PTR result = RunModal(s.sheet, [&](CPropertySheet& sheet) {
        // Apply is disabled until a page is marked modified, and disabled again after it is
        // applied.
        applyAtStart = sheet.GetDlgItem(ID_APPLY_NOW)->IsWindowEnabled();
        s.numbers.SetDlgItemText(kValueEdit, "3");
        s.numbers.SetModified(TRUE);
        applyWhenModified = sheet.GetDlgItem(ID_APPLY_NOW)->IsWindowEnabled();
        sheet.GetDlgItem(ID_APPLY_NOW)->SendMessage(BM_CLICK);
        applyAfterApply = sheet.GetDlgItem(ID_APPLY_NOW)->IsWindowEnabled();
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_FALSE(applyAtStart);
    EXPECT_TRUE(applyWhenModified);
    EXPECT_FALSE(applyAfterApply);
    EXPECT_EQ(s.numbers.m_value, 3);
    // Cancel leaves the applied 3 in place and resets the visited page. Flags never became active,
    // so it logs nothing.
    EXPECT_EQ(s.log, Log({"numbers set-active", "numbers kill-active", "numbers apply", "numbers reset"}));
}

TEST(PropertySheetTest, NoApplyNowLeavesTheButtonOutAndEscapeCancels)
{
    Sheet s;
    s.sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    bool hasApply = true;
    const INT_PTR result = RunModal(s.sheet, [&](CPropertySheet& sheet) {
        hasApply = sheet.GetDlgItem(ID_APPLY_NOW) != nullptr;
        auto* edit = dynamic_cast<vell::ControlWnd*>(sheet.GetActivePage()->GetDlgItem(kValueEdit));
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Escape pressed in the page's edit reaches the sheet, which ends as if Cancel were
        // pressed.
        QApplication::sendEvent(edit->ControlWidget(), &escape);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_FALSE(hasApply);
}

TEST(PropertySheetTest, ModelessSheetShowsNoButtonsAndEndsWithItsWindow)
{
    Sheet s;
    ASSERT_TRUE(s.sheet.Create());
    EXPECT_TRUE(s.sheet.IsWindowVisible());
    // A modeless sheet keeps its OK button, hidden. Pressing OK still applies the visited pages
    // and destroys the window.
    EXPECT_FALSE(s.sheet.GetDlgItem(IDOK)->IsWindowVisible());
    EXPECT_TRUE(s.sheet.SetActivePage(&s.flags));
    EXPECT_EQ(s.sheet.GetActivePage(), &s.flags);
    s.sheet.PressButton(PSBTN_OK);
    EXPECT_EQ(s.sheet.GetSafeHwnd(), nullptr);
    EXPECT_EQ(s.log, Log({"numbers set-active", "numbers kill-active", "flags set-active", "numbers apply", "flags apply"}));
}

namespace {

// The page the user sees: its tab is the current one, its window shows and no other page's does.
int ShownPage(CPropertySheet& sheet)
{
    // -1 means no page shows, -2 more than one, and -3 that the tab row's current tab differs from
    // the page shown.
    int shown = -1;
    for (int index = 0; index < sheet.GetPageCount(); ++index) {
        if (sheet.GetPage(index)->GetSafeHwnd() && sheet.GetPage(index)->IsWindowVisible())
            shown = shown == -1 ? index : -2;
    }
    const auto* row = sheet.GetWidget()->findChild<QTabBar*>();
    return row && row->currentIndex() == shown ? shown : -3;
}

class NotesPage : public CPropertyPage {
public:
    NotesPage() : CPropertyPage(kThirdPage) {}
    BOOL OnInitDialog() override
    {
        // The base runs first so the page's controls exist before the combo box is filled.
        CPropertyPage::OnInitDialog();
        auto* kinds = static_cast<CComboBox*>(GetDlgItem(kNoteKind));
        for (const char* kind : {"plain", "warning", "todo"})
            kinds->AddString(kind);
        kinds->SetCurSel(0);
        return TRUE;
    }
};

struct ThreePages {
    Log log;
    NumberPage numbers{log};
    FlagPage flags{log};
    NotesPage notes;
    CPropertySheet sheet{"Options"};
    ThreePages()
    {
        sheet.AddPage(&numbers);
        sheet.AddPage(&flags);
        sheet.AddPage(&notes);
    }
};

} // namespace

TEST(PropertySheetTest, PageKeysWalkThePagesAroundFromWhereverTheFocusIs)
{
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool fromRow;
        std::vector<int> pages;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // Ctrl with Tab or the page keys wraps around the three pages, while the arrows on the row
    // stop at the first and last page. Tab alone only moves the focus, so the page stays 0.
    const std::vector<Case> cases = {
        {"Ctrl+Tab in a page", Qt::Key_Tab, ctrl, false, {1, 2, 0}},
        {"Ctrl+Shift+Tab in a page", Qt::Key_Backtab, ctrlShift, false, {2, 1, 0}},
        {"Ctrl+PgDn in a page", Qt::Key_PageDown, ctrl, false, {1, 2, 0}},
        {"Ctrl+PgUp in a page", Qt::Key_PageUp, ctrl, false, {2, 1, 0}},
        {"Ctrl+Tab on the row", Qt::Key_Tab, ctrl, true, {1, 2, 0}},
        {"Ctrl+PgUp on the row", Qt::Key_PageUp, ctrl, true, {2, 1, 0}},
        {"Right on the row", Qt::Key_Right, Qt::NoModifier, true, {1, 2, 2}},
        {"Left on the row", Qt::Key_Left, Qt::NoModifier, true, {0, 0, 0}},
        {"Tab alone keeps the page", Qt::Key_Tab, Qt::NoModifier, false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThreePages s;
        std::vector<int> seen;
        bool focusOnRow = false;
        bool focusInShownPage = true;
        RunModal(s.sheet, [&](CPropertySheet& sheet) {
            vell::test::Activate(sheet.GetWidget());
            auto* row = sheet.GetWidget()->findChild<QTabBar*>();
            if (c.fromRow) {
                // Tab reaches the row from the page's control.
                for (int tabs = 0; tabs < 8 && QApplication::focusWidget() != row; ++tabs)
                    vell::test::PressKey(Qt::Key_Tab);
            }
            for (size_t step = 0; step < c.pages.size(); ++step) {
                vell::test::PressKey(c.key, c.modifiers);
                seen.push_back(ShownPage(sheet));
                QWidget* focus = QApplication::focusWidget();
                const QWidget* page = sheet.GetActivePage()->GetWidget();
                if (c.fromRow)
                    focusOnRow = focus == row;
                else if (c.key != Qt::Key_Tab || c.modifiers != Qt::NoModifier)
                    focusInShownPage = focusInShownPage && focus && page->isAncestorOf(focus);
            }
            sheet.PressButton(PSBTN_CANCEL);
        });
        EXPECT_EQ(seen, c.pages);
        if (c.fromRow) {
            EXPECT_TRUE(focusOnRow) << "the row keeps the focus, so the arrows go on";
        }
        EXPECT_TRUE(focusInShownPage) << "the focus follows the page shown";
    }
}

TEST(PropertySheetTest, APageThatRefusesToBeLeftHoldsThePageKeysToo)
{
    ThreePages s;
    vell::ScriptedMessageBoxes boxes;
    int shown = -1;
    RunModal(s.sheet, [&](CPropertySheet& sheet) {
        vell::test::Activate(sheet.GetWidget());
        sheet.GetActivePage()->SetDlgItemText(kValueEdit, "42");
        // 42 fails validation, so Ctrl+PgDn shows one box and page 0 stays shown.
        vell::test::PressKey(Qt::Key_PageDown, Qt::ControlModifier);
        shown = ShownPage(sheet);
        // A valid value before Cancel; the box list still holds only the one box from the key
        // press.
        sheet.GetActivePage()->SetDlgItemText(kValueEdit, "4");
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>(1, "Please enter an integer between 1 and 9."));
}

/*
 * Exercises CExtPropertyPage::CheckRange through a two-page sheet, where NumbersPage reads its
 * edit into a double and checks it against 0.5 to 100 when the sheet tries to leave it. For each
 * row, the sheet is asked to switch to the other page. A value on either bound lets it switch and
 * shows no box. A value outside keeps the numbers page, shows one exclamation box, selects the
 * edit's whole text and focuses the edit. A final direct call shows that the check reports failure
 * without altering the value it was given.
 */
#include "app/CExtPropertyPage.h"

#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/qt/ControlWnd.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/Edit.h"
#include "platform/qt/PropertySheet.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

constexpr UINT kNumbersPage = 30102;
constexpr UINT kOtherPage = 30103;
// The template and both DDX_Text and CheckRange use this id, so they must agree.
constexpr UINT kEdit = 1004;

const vell::DialogResource kNumbersTemplate(vell::ApplicationResources(), kNumbersPage, {
    "Numbers", 200, 60, WS_CHILD | WS_CAPTION, "MS Sans Serif", 8, {
        {"EDIT", "", kEdit, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 7, 60, 14},
    }});
const vell::DialogResource kOtherTemplate(vell::ApplicationResources(), kOtherPage, {
    "Other", 200, 60, WS_CHILD | WS_CAPTION, "MS Sans Serif", 8, {}});

// An options page as the application writes them: the value is read, then checked, when the page
// is left.
class NumbersPage : public CExtPropertyPage {
public:
    NumbersPage() : CExtPropertyPage(kNumbersPage) {}

    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, kEdit, value); }
    BOOL OnKillActive() override
    {
        // The base call runs first; if it refuses, the page stays and no range check or message
        // follows.
        if (!CExtPropertyPage::OnKillActive())
            return FALSE;
        // Both bounds are inclusive: 0.5 and 100 pass, 0.25 and 250 fail.
        return CheckRange(&value, 0.5, 100, GetDlgItem(kEdit));
    }

    double value = 1;
};

class OtherPage : public CExtPropertyPage {
public:
    OtherPage() : CExtPropertyPage(kOtherPage) {}
};

TEST(ExtPropertyPageTest, CheckRangeAcceptsTheBoundsAndKeepsThePageOnAValueOutside)
{
    NumbersPage numbers;
    OtherPage other;
    CPropertySheet sheet("Options");
    sheet.AddPage(&numbers);
    sheet.AddPage(&other);
    ASSERT_TRUE(sheet.Create());
    // The cast reaches ControlWnd so the test can send edit messages and compare its Qt widget
    // with the focused one.
    auto* edit = dynamic_cast<vell::ControlWnd*>(numbers.GetDlgItem(kEdit));
    ASSERT_NE(edit, nullptr);

    struct Row {
        const char* name;
        const char* text;
        bool accepted;
    };
    const Row rows[] = {
        {"the minimum", "0.5", true},
        {"the maximum", "100", true},
        {"below", "0.25", false},
        {"above", "250", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(sheet.SetActivePage(&numbers));
        numbers.SetDlgItemText(kEdit, row.text);
        // Collapsing the selection first means a whole-text selection seen later can only come
        // from CheckRange.
        edit->SendMessage(EM_SETSEL, 0, 0);
        // Created per row, so each row's requests start empty and a box from one row cannot leak
        // into the next.
        vell::ScriptedMessageBoxes boxes;
        // SetActivePage answers FALSE when the page being left refuses to deactivate.
        EXPECT_EQ(sheet.SetActivePage(&other), row.accepted ? TRUE : FALSE);
        if (row.accepted) {
            EXPECT_TRUE(boxes.Requests().empty());
            continue;
        }
        EXPECT_EQ(sheet.GetActivePage(), &numbers);
        ASSERT_EQ(boxes.Requests().size(), 1u);
        EXPECT_EQ(boxes.Requests()[0].text, CString("Please enter a number between 0.5 and 100."));
        EXPECT_EQ(boxes.Requests()[0].type, MB_OK | MB_ICONEXCLAMATION);
        // 99 cannot be a valid result here, so an unchanged value would show EM_GETSEL wrote
        // nothing.
        DWORD start = 99;
        DWORD end = 99;
        edit->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0u);
        // For "0.25" the expected selection is 0 to 4.
        EXPECT_EQ(end, static_cast<DWORD>(CString(row.text).GetLength())) << "the whole text is selected";
        EXPECT_EQ(edit->GetWidget()->window()->focusWidget(), edit->ControlWidget());
    }

    // The check itself changes no value.
    double value = -3;
    vell::ScriptedMessageBoxes boxes;
    // -3 lies below 0, so the check fails and asks for one box with the bounds as they are
    // formatted.
    EXPECT_FALSE(CExtPropertyPage::CheckRange(&value, 0, 1, edit));
    EXPECT_EQ(value, -3);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Please enter a number between 0 and 1."});
    sheet.DestroyWindow();
}

} // namespace

/*
 * Checks how CExtDialog treats the flex records that a derived dialog appends in OnInitDialog
 * before calling the base initialisation. FlexDialog makes one record per control of a
 * three-control template and hands each a CountedLayout. After the dialog grows, no control moves
 * until its record's layout is called. Then FitToParent stretches the list by the growth,
 * Reposition shifts the anchored button by it, and the record of kind 7 stays where it is. All
 * three layouts must be deleted along with the dialog. A dialog with no records must still
 * initialise and create its controls.
 */
#include "dialogs/CExtDialog.h"

#include "app/tests/PrintGeometry.h"

#include "platform/qt/Button.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/Edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Shared by the template registration and by every constructor and Create call, so that each
// dialog finds kFlexTemplate.
constexpr UINT kDialog = 30101;
constexpr UINT kList = 1001;
constexpr UINT kButton = 1002;
constexpr UINT kOther = 1003;

// Coordinates are in dialog units: the list sits top left, "Go" bottom right and "Other" top
// right.
const vell::DialogResource kFlexTemplate(vell::ApplicationResources(), kDialog, {
    "Flex", 200, 100, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, "MS Sans Serif", 8, {
        {"EDIT", "", kList, WS_BORDER, 7, 7, 120, 60},
        {"BUTTON", "Go", kButton, BS_PUSHBUTTON, 140, 76, 50, 14},
        {"BUTTON", "Other", kOther, BS_PUSHBUTTON, 140, 7, 50, 14},
    }});

// Counts the layout objects it deletes.
int g_deletedLayouts = 0;
// Each destruction bumps g_deletedLayouts, so the test can count how many layouts the dialog
// freed; the test resets the counter before building its dialog.
class CountedLayout : public CUI_WndFlexResize {
public:
    using CUI_WndFlexResize::CUI_WndFlexResize;
    ~CountedLayout() override { ++g_deletedLayouts; }
};

// Appends its records once the controls exist, before CExtDialog lays them out.
class FlexDialog : public CExtDialog {
public:
    FlexDialog() : CExtDialog(kDialog, nullptr) {}

    BOOL OnInitDialog() override
    {
        // Records() returns records in AddTail order, and the test indexes records[0], [1] and [2]
        // as list, button and other, so this order must not change.
        Append(FlexFit, kList, 0);
        Append(FlexAnchored, kButton, 0);
        // 7 is used as it stands, as a kind the test expects initialisation to skip; its layout
        // therefore records nothing here.
        Append(7, kOther, 0);
        // The records must exist before this call, because the base initialisation is what freezes
        // their geometry.
        initResult = CExtDialog::OnInitDialog();
        return initResult;
    }

    CRect ControlRect(UINT id) const
    {
        CRect rect;
        // GetWindowRect answers screen coordinates; converting to client coordinates lets rects be
        // compared after the dialog moves to 0,0.
        GetDlgItem(static_cast<int>(id))->GetWindowRect(&rect);
        ScreenToClient(&rect);
        return rect;
    }

    std::vector<SFlexControl*> Records()
    {
        std::vector<SFlexControl*> records;
        // GetNext returns the current element and advances position, which becomes null after the
        // tail.
        for (POSITION position = m_FlexControls.GetHeadPosition(); position != nullptr;)
            records.push_back(m_FlexControls.GetNext(position));
        return records;
    }

    BOOL initResult = FALSE;

private:
    void Append(int kind, UINT id, DWORD anchor)
    {
        // The layout is deleted with the dialog, as the count checked at the end of the first test
        // shows; anchor 0 is passed for every record.
        auto* layout = new CountedLayout(GetDlgItem(static_cast<int>(id)), this);
        layout->m_dwAnchor = anchor;
        m_FlexControls.AddTail(new SFlexControl{kind, layout});
    }
};

// The dialog is scoped so that its destructor runs before the deletion count is read.
TEST(ExtDialogTest, InitialisationFreezesTheGeometryOfEachRecordOfAKnownKind)
{
    g_deletedLayouts = 0;
    {
        FlexDialog dialog;
        ASSERT_TRUE(dialog.Create(kDialog, nullptr));
        EXPECT_TRUE(dialog.initResult);
        const CRect list = dialog.ControlRect(kList);
        const CRect button = dialog.ControlRect(kButton);
        const CRect other = dialog.ControlRect(kOther);
        CRect client;
        dialog.GetClientRect(&client);

        // Nothing follows the dialog's size by itself.
        dialog.MoveWindow(0, 0, client.Width() + 40, client.Height() + 30);
        EXPECT_EQ(dialog.ControlRect(kList), list);
        EXPECT_EQ(dialog.ControlRect(kButton), button);

        // The layouts keep what initialisation recorded; the skipped kind recorded nothing, so its
        // first call takes the place it has now.
        const std::vector<FlexDialog::SFlexControl*> records = dialog.Records();
        ASSERT_EQ(records.size(), 3u);
        // The dialog grew by 40 by 30, so the list's right and bottom grow by 40 and 30 while its
        // top-left stays put.
        records[0]->pResize->FitToParent();
        // The anchored button moves by the same 40 and 30 on every edge, keeping its size.
        records[1]->pResize->Reposition();
        records[2]->pResize->Reposition();
        EXPECT_EQ(dialog.ControlRect(kList), CRect(list.left, list.top, list.right + 40, list.bottom + 30));
        EXPECT_EQ(dialog.ControlRect(kButton), CRect(button.left + 40, button.top + 30, button.right + 40,
                                                     button.bottom + 30));
        EXPECT_EQ(dialog.ControlRect(kOther), other);
        // The window is destroyed inside the scope; the object's destructor at the closing brace
        // then frees the records.
        dialog.DestroyWindow();
    }
    EXPECT_EQ(g_deletedLayouts, 3) << "every record's layout goes with the dialog, the skipped one too";
}

TEST(ExtDialogTest, EmptyFlexListInitialisesLikeAPlainDialog)
{
    class PlainDialog : public CExtDialog {
    public:
        PlainDialog() : CExtDialog(kDialog, nullptr) {}
        // Stores the base result so the test can see that initialisation with an empty flex list
        // still succeeds.
        BOOL OnInitDialog() override { return initResult = CExtDialog::OnInitDialog(); }
        BOOL initResult = FALSE;
    } dialog;
    ASSERT_TRUE(dialog.Create(kDialog, nullptr));
    EXPECT_TRUE(dialog.initResult);
    // Controls from the template exist even though no record refers to them.
    EXPECT_NE(dialog.GetDlgItem(kList), nullptr);
    dialog.DestroyWindow();
}

} // namespace

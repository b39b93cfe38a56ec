// The page base: image list, icon cache, searches, design-version commands and renaming.
#include "browser/CUI_LayoutPrPage.h"
#include "browser/tests/BrowserFixture.h"
#include "platform/qt/testing/UserInput.h"
#include "dialogs/CUID_TotalIterationsSetUp.h"
#include "framework/IComponent.h"
#include "framework/ObjectID.h"
#include "model/CDS_DesignVersionMgr.h"
#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/qt/testing/ModalDialogs.h"

#include <QLineEdit>

namespace vell::test::browser {
namespace {

using namespace vell::test::subsystem;

// Adds nothing to BrowserTest; each test below builds its design versions and components in the
// fixture's m_document through helpers such as Place, PlaceSubsystem and AddDesignVersion.
class TreePageTest : public BrowserTest {};

TEST_F(TreePageTest, AFreshPageHasTheFifteenIconsWithRootVersionComponentGraphAndPortFirst)
{
    // The page is only constructed here, never created as a window, so the test covers what the
    // constructor alone sets up.
    CUI_TreePrPage page;
    EXPECT_EQ(page.GetCurrentKind(), 0);
    EXPECT_EQ(page.GetNextDesignVersionNumber(), 1);
    EXPECT_EQ(page.GetPageImageList().GetImageCount(), 15);
    const std::vector<int> firstFive = {page.GetIconSlot(CUI_TreePrPage::SlotRoot),
                                        page.GetIconSlot(CUI_TreePrPage::SlotDesignVersion),
                                        page.GetIconSlot(CUI_TreePrPage::SlotComponent),
                                        page.GetIconSlot(CUI_TreePrPage::SlotGraph),
                                        page.GetIconSlot(CUI_TreePrPage::SlotPort)};
    // The five fixed kinds take the first five image slots in exactly this order, 0 to 4.
    EXPECT_EQ(firstFive, (std::vector<int>{0, 1, 2, 3, 4}));
    // Bitmap 264 goes in twice: two indices of one picture.
    EXPECT_NE(page.GetIconSlot(CUI_TreePrPage::SlotSweptParameter), page.GetIconSlot(CUI_TreePrPage::SlotShownResult));
}

TEST_F(TreePageTest, EachComponentTypeGetsOneImage)
{
    CUI_TreePrPage page;
    IExtObject* first = Place(Current(), "Attenuator");
    IExtObject* second = Place(Current(), "Attenuator", 140);
    IExtObject* other = Place(Current(), "Receiver", 260);
    auto properties = [](IExtObject* object) { return ComponentOf(object)->GetComponentProperties(); };
    // The fifteen fixed images fill indices 0 to 14, so the first component type gets index 15.
    // The second Attenuator reuses 15, and the Receiver, a new type, gets 16. That gives 15 + 2 =
    // 17 images.
    const int index = page.GetIconIndex(properties(first));
    EXPECT_EQ(index, 15);
    EXPECT_EQ(page.GetIconIndex(properties(second)), index);
    EXPECT_EQ(page.GetIconIndex(properties(other)), 16);
    EXPECT_EQ(page.GetPageImageList().GetImageCount(), 17);
}

TEST_F(TreePageTest, ComponentSearchesReachTwoSubsystemsDeepAndStayInTheirDesignVersion)
{
    CDS_Subsystem* outer = PlaceSubsystem(Current());
    // The inner subsystem is placed in the outer one's inner layout, so the photodiode ends up two
    // subsystem levels below the design version.
    CDS_Subsystem* inner = PlaceSubsystem(*outer->GetInnerLayout());
    IExtObject* deep = Place(*inner->GetInnerLayout(), "Photodiode");
    IExtObject* plain = Place(Current(), "Attenuator");
    CDS_DesignVersion& second = AddDesignVersion("Version 2");
    IExtObject* other = Place(second, "Receiver");
    CUI_LayoutPrPage page;
    Create(page);
    // The searches below run over the items that Refill builds from m_document.
    page.Refill(&m_document);

    HTREEITEM deepItem = page.FindComponentItem(deep->GetID());
    ASSERT_NE(deepItem, nullptr);
    EXPECT_EQ(page.GetItemText(deepItem), "Photodiode");
    // The photodiode's parent item is the inner subsystem, so the tree keeps the nesting of the
    // layouts.
    EXPECT_EQ(page.GetItemText(page.GetParentItem(deepItem)), static_cast<IExtObject*>(inner)->GetName());
    // The object that owns the port has an ID, but it has no component item.
    EXPECT_EQ(page.FindComponentItem(ObjectOfPort(PortNamed(plain, "In"))->GetID()), nullptr) << "a port is no component";

    // The same component number in design version 1 finds nothing under version 2 and back.
    const DWORD borrowed = (static_cast<IExtObject&>(Current()).GetID() & OBJECT_ID_DESIGN_VERSION_MASK)
                         | (other->GetID() & ~OBJECT_ID_DESIGN_VERSION_MASK);
    // The borrowed ID combines version 1's design-version bits with the rest of the Receiver's ID.
    // Some other item may match it, but never the Receiver.
    HTREEITEM found = page.FindComponentItem(borrowed);
    if (found != nullptr) {
        EXPECT_NE(page.GetItemText(found), "Receiver");
    }
    HTREEITEM otherItem = page.FindComponentItem(other->GetID());
    ASSERT_NE(otherItem, nullptr);
    // A component's parent item holds its design version's ID as item data.
    EXPECT_EQ(page.GetItemData(page.GetParentItem(otherItem)), static_cast<IExtObject&>(second).GetID());

    EXPECT_NE(page.FindSubsystemItem(static_cast<IExtObject*>(inner)), nullptr);
    EXPECT_NE(page.FindComponentItem(plain->GetID()), nullptr);
    EXPECT_EQ(page.FindSubsystemItem(plain), nullptr) << "a plain component is no subsystem";
}

TEST_F(TreePageTest, NewNamesVersionThreeThenFourFromAFreshPage)
{
    AddDesignVersion("Version 2");
    CUI_LayoutPrPage page;
    Create(page);
    // Version 1 exists along with the added Version 2, so the new one is named Version 3 and
    // becomes current. The counter reads 3 afterwards.
    page.OnNewDesignVersion();
    EXPECT_EQ(Names(m_document), (std::vector<CString>{"Version 1", "Version 2", "Version 3"}));
    EXPECT_EQ(page.GetNextDesignVersionNumber(), 3);
    EXPECT_EQ(static_cast<IExtObject*>(m_document.GetCurrentDesignVersion())->GetName(), "Version 3");
    page.OnNewDesignVersion();
    EXPECT_EQ(Names(m_document).back(), "Version 4");
    // Each OnNewDesignVersion call records one "Views" call on the shell, so two calls give a
    // count of 2.
    EXPECT_EQ(std::count(m_shell.calls.begin(), m_shell.calls.end(), "Views"), 2);
}

TEST_F(TreePageTest, DeleteRefusesTheOnlyDesignVersionAndRemovesTheCurrentOtherwise)
{
    CUI_LayoutPrPage page;
    Create(page);
    // The answers are used in order: yes to the first confirmation, OK to the refusal, and yes to
    // the later confirmation.
    vell::ScriptedMessageBoxes boxes{IDYES, IDOK, IDYES};
    page.OnDeleteDesignVersion();
    // The confirmation is asked even though only one version exists. The refusal comes only after
    // the user says yes.
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{
                         "Do you want to delete the current design version?\n(This operation cannot be undone.)",
                         "The Design Version cannot be removed"}));
    EXPECT_EQ(m_document.GetDesignVersionMgr()->GetCount(), 1);

    CDS_DesignVersion& second = AddDesignVersion("Version 2");
    // Making the second version current makes it the one OnDeleteDesignVersion removes.
    SystemManager().ActivateDesignVersionPtr(&second);
    page.OnDeleteDesignVersion();
    // The second delete adds just its confirmation and no refusal, so three texts in all.
    EXPECT_EQ(boxes.Texts().size(), 3u);
    EXPECT_EQ(Names(m_document), (std::vector<CString>{"Version 1"}));
}

TEST_F(TreePageTest, RenamingKeepsTakenNamesAndNonDesignVersionItemsUnchanged)
{
    AddDesignVersion("Version 2");
    IExtObject* attenuator = Place(Current(), "Attenuator");
    CUI_LayoutPrPage page;
    Create(page);
    page.Refill(&m_document);
    // Each row holds a label for failure messages, the item's object ID, the text typed, the
    // result OnEndLabelEdit must write, and the object's name afterwards.
    struct Row {
        const char* name;
        DWORD id;
        const char* typed;
        LRESULT accepted;
        const char* nameAfter;
    };
    const DWORD first = static_cast<IExtObject&>(Current()).GetID();
    const Row rows[] = {
        {"same name", first, "Version 1", 0, "Version 1"},
        {"another design version's name", first, "Version 2", 0, "Version 1"},
        {"a component", attenuator->GetID(), "Renamed", 0, "Attenuator"},
        {"a free name", first, "Baseline", 1, "Baseline"},
    };
    for (const Row& row : rows) {
        HTREEITEM item = page.FindItem(row.id);
        ASSERT_NE(item, nullptr) << row.name;
        page.SetItemText(item, row.typed);
        // Only hItem and pszText are filled in. The header is left zeroed.
        NMTVDISPINFO info{};
        info.item.hItem = item;
        info.item.pszText = const_cast<LPTSTR>(row.typed);
        // The result starts at -1 so that each expected 0 or 1 shows the handler really wrote it.
        LRESULT result = -1;
        page.OnEndLabelEdit(&info.hdr, &result);
        EXPECT_EQ(result, row.accepted) << row.name;
        EXPECT_EQ(SystemManager().GetObjectFromID(row.id)->GetName(), row.nameAfter) << row.name;
        // Label editing is switched off again after every edit, whether the name was accepted or
        // refused.
        EXPECT_EQ(page.GetStyle() & TVS_EDITLABELS, 0u) << row.name;
    }
}

TEST_F(TreePageTest, TotalIterationsTakesOneHundredAndTheDialogRefusesOneHundredAndOne)
{
    CUI_LayoutPrPage page;
    Create(page);
    // With no scripted answers, each box is only recorded, so its text can be checked.
    vell::ScriptedMessageBoxes boxes;
    // WhileShown runs the handler that opens the modal dialog and drives the dialog with the
    // second function while it shows.
    WhileShown([&page] { page.OnSetTotalIterations(); return INT_PTR{0}; },
               [](CDialog& dialog) {
                   dialog.SetDlgItemText(CUID_TotalIterationsSetUp::IDC_TOTAL_ITERATIONS, "101");
                   Click(dialog, IDOK);
                   // A value of 101 is refused with a message box, and the dialog stays up for
                   // another try.
                   EXPECT_TRUE(dialog.IsWindowVisible()) << "101 keeps the dialog open";
                   dialog.SetDlgItemText(CUID_TotalIterationsSetUp::IDC_TOTAL_ITERATIONS, "100");
                   Click(dialog, IDOK);
               });
    EXPECT_EQ(static_cast<IExtObject&>(Current()).GetIterationCount(), 100);
    // Exactly one message was shown, the one for 101. The accepted 100 showed none.
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Please enter an integer between 1 and 100."});
}

TEST_F(TreePageTest, TheDesignVersionsMenuRenamesInPlaceAndSetsTheIterationsThroughItsDialog)
{
    CUI_LayoutPrPage page;
    Create(page);
    page.Refill(&m_document);
    // The window is made active so that the focus given to the label editor receives the typed
    // keys.
    Activate(page.ControlWidget());
    const DWORD id = static_cast<IExtObject&>(Current()).GetID();
    const auto name = [&] { return std::string(static_cast<LPCTSTR>(static_cast<IExtObject&>(Current()).GetName())); };

    // Rename opens the item's editor with the focus; Return takes the typed name, Escape drops it.
    ChooseFromItemMenu(page, page.FindItem(id), ID_DV_RENAME);
    // Choosing Rename from the menu starts the edit at once, with no further click.
    ASSERT_NE(page.GetEditControl(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), page.GetEditControl());
    TypeText("Baseline");
    PressKey(Qt::Key_Return);
    EXPECT_EQ(name(), "Baseline");
    EXPECT_EQ(page.GetItemText(page.FindItem(id)), "Baseline");
    // A second rename is typed and then cancelled. Escape must leave both the stored name and the
    // item text at Baseline.
    ChooseFromItemMenu(page, page.FindItem(id), ID_DV_RENAME);
    TypeText("Other");
    PressKey(Qt::Key_Escape);
    EXPECT_EQ(name(), "Baseline");
    EXPECT_EQ(page.GetItemText(page.FindItem(id)), "Baseline");

    // Total Iterations: the count typed into the dialog and its OK button clicked.
    DialogDriver driver([](CDialog& dialog) {
        Type(dialog, CUID_TotalIterationsSetUp::IDC_TOTAL_ITERATIONS, "42");
        ClickControl(dialog, IDOK);
    });
    // The driver was created before this menu choice, so its polling is already running when the
    // modal dialog opens.
    ChooseFromItemMenu(page, page.FindItem(id), ID_DV_SET_TOTAL_ITERATIONS);
    // Acted is true only if the action ran and the dialog closed on its own, rather than being
    // ended by the deadline.
    EXPECT_TRUE(driver.Acted());
    EXPECT_EQ(static_cast<IExtObject&>(Current()).GetIterationCount(), 42);
}

} // namespace
} // namespace vell::test::browser

// The Optimizations page: optimizations by design version with icons that follow their flag, the
// commands on them and the design version a click makes current.
#include "browser/CUI_OptimizationsPrPage.h"

#include "app/resource.h"
#include "browser/tests/BrowserFixture.h"
#include "platform/qt/testing/UserInput.h"
#include "framework/IComponent.h"
#include "framework/IExtObjectMgr.h"
#include "framework/ObjectID.h"
#include "model/CDS_OptimizationMgr.h"
#include "model/CDS_UserOptimization.h"
#include "model/tests/SystemManagerFixtures.h"
#include "platform/qt/Menu.h"
#include "platform/qt/tests/CommonControlsTestSupport.h"

#include <QTreeWidget>

namespace vell::test::browser {
namespace {

class OptimizationsPageTest : public BrowserTest {
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        Create(m_page, 0x6C);
        m_frame = std::make_unique<vell::test::FakeMainFrame>(m_log);
        // The fake frame writes the notices it receives into m_log, for example "browser renamed "
        // followed by the id in hex, which the tests search for.
        SystemManager().SetMainFrame(m_frame.get());
    }
    void TearDown() override
    {
        // The frame is detached before m_frame goes away with the fixture, so the system manager
        // is left with no pointer to it.
        SystemManager().SetMainFrame(nullptr);
        vell::AppServices services = vell::GetAppServices();
        // The properties-dialog stub that Answer installs is removed, so no later test gets this
        // test's answer.
        services.editUserOptimization = nullptr;
        vell::SetAppServices(services);
        BrowserTest::TearDown();
    }
    static CDS_UserOptimization& Add(CDS_DesignVersion& designVersion, const char* name, BOOL enabled = TRUE)
    {
        auto* optimization = new CDS_UserOptimization;
        // The manager adds the optimization at the end of the design version's list. The returned
        // reference stays usable while the manager holds it.
        designVersion.GetOptimizationMgr()->AddTailNumbered(optimization);
        static_cast<IExtObject*>(optimization)->SetName(name);
        optimization->SetEnabled(enabled);
        return *optimization;
    }
    static DWORD Id(IExtObject& object) { return object.GetID(); }
    // Searches only the design-version items under the root and their direct children, comparing
    // each item's data with the id. It returns nullptr when nothing matches.
    HTREEITEM ItemOf(DWORD id)
    {
        for (HTREEITEM version = m_page.GetChildItem(m_page.GetRootItem()); version != nullptr;
             version = m_page.GetNextSiblingItem(version)) {
            if (m_page.GetItemData(version) == id)
                return version;
            for (HTREEITEM item = m_page.GetChildItem(version); item != nullptr; item = m_page.GetNextSiblingItem(item)) {
                if (m_page.GetItemData(item) == id)
                    return item;
            }
        }
        return nullptr;
    }
    int Image(DWORD id)
    {
        int image = -1;
        int selected = -1;
        m_page.GetItemImage(ItemOf(id), image, selected);
        return image;
    }
    void Focus(DWORD id)
    {
        // Any earlier multi-selection is cleared first, so the commands that follow see only this
        // item.
        m_page.ClearSelectionStates();
        m_page.SelectItem(ItemOf(id));
    }
    // The properties dialog's answer; a confirmed one picks a parameter and a result.
    void Answer(INT_PTR answer, DWORD parameter = 0, DWORD result = 0)
    {
        vell::AppServices services = vell::GetAppServices();
        // Captured by value, so the stub still holds the answer and ids after Answer returns.
        // Whatever dialog call follows gets the given parameter and result ids written into its
        // fields and gets `answer` back.
        services.editUserOptimization = [=](CDS_UserOptimizationFields& fields, IModelSystemManager*) {
            fields.parameter = parameter;
            fields.result = result;
            return answer;
        };
        vell::SetAppServices(services);
    }
    // The image indexes of the enabled and disabled optimization icons, taken from the page's icon
    // slots.
    int On() { return m_page.GetIconSlot(CUI_TreePrPage::SlotOptimization); }
    int Off() { return m_page.GetIconSlot(CUI_TreePrPage::SlotOptimizationOff); }

    CUI_OptimizationsPrPage m_page;
    CallLog m_log;
    std::unique_ptr<vell::test::FakeMainFrame> m_frame;
};

TEST_F(OptimizationsPageTest, IconsFollowTheEnabledFlagAfterAnyChangeOfTheDesignVersion)
{
    CDS_UserOptimization& a = Add(Current(), "A");
    CDS_UserOptimization& b = Add(Current(), "B", FALSE);
    AddDesignVersion("Version 2");
    m_page.Refill(&m_document);
    // Each tree level is shown indented by two more spaces. Version 2 has no optimizations, so it
    // has no children.
    EXPECT_EQ(Texts(m_page),
              (std::vector<std::string>{"demo Optimizations list", "  Version 1", "    A", "    B", "  Version 2"}));
    EXPECT_EQ(Image(Id(a)), On());
    EXPECT_EQ(Image(Id(b)), Off());

    a.SetEnabled(FALSE);
    static_cast<IExtObject&>(a).SetName("A2");
    // The notice names b, yet a's icon and text change too.
    m_page.OnObjectRenamed(Id(b), nullptr);
    EXPECT_EQ(Image(Id(a)), Off()) << "a change of any optimization refreshes them all";
    EXPECT_EQ(m_page.GetItemText(ItemOf(Id(a))), "A2");

    // Enable through the command: the flag, the notice and, through the bar, the icon.
    Focus(Id(a));
    // The command sets the flag and sends a rename notice to the frame. The icon changes only when
    // that notice comes back through OnObjectRenamed, which the test delivers by hand.
    m_page.SendMessage(WM_COMMAND, ID_OPTIMIZATION_ENABLE, 0);
    EXPECT_TRUE(a.IsEnabled());
    EXPECT_NE(std::find(m_log.calls.begin(), m_log.calls.end(), "browser renamed " + Hex(Id(a))), m_log.calls.end());
    m_page.OnObjectRenamed(Id(a), nullptr);
    EXPECT_EQ(Image(Id(a)), On());

    // After the delete command one optimization is left in the manager. The removal notice for b
    // then leaves no item for b in the tree.
    m_page.SendMessage(WM_COMMAND, ID_OPTIMIZATION_DELETE, 0);
    EXPECT_EQ(Current().GetOptimizationMgr()->GetCount(), 1);
    m_page.OnObjectRemoved(Id(b), nullptr);
    EXPECT_EQ(ItemOf(Id(b)), nullptr);
}

TEST_F(OptimizationsPageTest, ACancelledNewLeavesNoTraceAndAConfirmedOneIsAnnounced)
{
    m_page.Refill(&m_document);
    // Cancelling the dialog adds nothing and sends no notice. The tree still holds only the root
    // and Version 1.
    Answer(IDCANCEL);
    m_page.SendMessage(WM_COMMAND, ID_OPTIMIZATION_NEW, 0);
    EXPECT_EQ(Current().GetOptimizationMgr()->GetCount(), 0);
    EXPECT_TRUE(m_log.calls.empty());
    EXPECT_EQ(Texts(m_page).size(), 2u);

    IExtObject* receiver = Place(Current(), "Receiver");
    IComponent* component = dynamic_cast<IComponent*>(receiver);
    // The receiver's first parameter and first result are what the confirmed dialog reports as
    // chosen.
    Answer(IDOK, component->GetParameters()->GetHead()->GetID(), component->GetResults()->GetHead()->GetID());
    m_page.SendMessage(WM_COMMAND, ID_OPTIMIZATION_NEW, 0);
    ASSERT_EQ(Current().GetOptimizationMgr()->GetCount(), 1);
    const DWORD id = Current().GetOptimizationMgr()->GetHead()->GetID();
    // The new optimization's id is recognised as an optimization's by the page's kind lookup.
    EXPECT_EQ(CUI_TreePrPage::GetObjectKind(id), OBJECT_KIND_OPTIMIZATION);
    EXPECT_NE(std::find(m_log.calls.begin(), m_log.calls.end(), "browser added " + Hex(id)), m_log.calls.end());
    // The item appears only after the added notice is delivered, and it appears with the enabled
    // icon.
    m_page.OnObjectAdded(id, nullptr);
    EXPECT_EQ(Image(id), On());
}

TEST_F(OptimizationsPageTest, MovesRebuildAndReorderTheOptimizationsOwnDesignVersion)
{
    Add(Current(), "A");
    CDS_DesignVersion& second = AddDesignVersion("Version 2");
    CDS_UserOptimization& x = Add(second, "X");
    CDS_UserOptimization& y = Add(second, "Y");
    // Version 1 is made current again, so Version 2 is a design version other than the current
    // one.
    SystemManager().ActivateDesignVersionPtr(&Current());
    m_page.Refill(&m_document);

    // The first one cannot go up; the tree is built again all the same.
    m_page.SetItemText(ItemOf(Id(x)), "stale");
    m_document.SetModifiedFlag(FALSE);
    Focus(Id(x));
    m_page.SendMessage(WM_COMMAND, ID_OPTIMIZATION_MOVE_UP, 0);
    EXPECT_EQ(m_page.GetItemText(ItemOf(Id(x))), "X");
    EXPECT_FALSE(m_document.IsModified());

    // Another design version than the current one: its own list changes, and that is a change.
    Focus(Id(x));
    m_page.SendMessage(WM_COMMAND, ID_OPTIMIZATION_MOVE_DOWN, 0);
    // X was first in Version 2's list, so moving it down puts Y at the head.
    EXPECT_EQ(second.GetOptimizationMgr()->GetHead(), static_cast<IExtObject*>(&y));
    EXPECT_EQ(Texts(m_page), (std::vector<std::string>{"demo Optimizations list", "  Version 1", "    A",
                                                       "  Version 2", "    Y", "    X"}));
    EXPECT_TRUE(m_document.IsModified());
}

TEST_F(OptimizationsPageTest, ClickingAnotherDesignVersionsOptimizationMakesItCurrent)
{
    CDS_UserOptimization& a = Add(Current(), "A");
    CDS_DesignVersion& second = AddDesignVersion("Version 2");
    CDS_UserOptimization& x = Add(second, "X");
    SystemManager().ActivateDesignVersionPtr(&Current());
    m_page.Refill(&m_document);
    // The page is shown and events processed so the item rectangles are laid out before
    // GetItemRect is asked for one.
    m_parent.ShowWindow(SW_SHOW);
    QApplication::processEvents();
    auto click = [&](DWORD id) {
        CRect label;
        ASSERT_TRUE(m_page.GetItemRect(ItemOf(id), &label, TRUE));
        auto* viewport = static_cast<QTreeWidget*>(m_page.ControlWidget())->viewport();
        // The shell log is cleared before each click, so it holds only that click's calls.
        m_shell.calls.clear();
        SendMouse(m_page.ControlWidget(), viewport, QEvent::MouseButtonPress, label.CenterPoint(), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
        SendMouse(m_page.ControlWidget(), viewport, QEvent::MouseButtonRelease, label.CenterPoint(), Qt::LeftButton,
                  Qt::NoButton, Qt::NoModifier);
    };
    click(Id(a));
    // Clicking an optimization of the current design version makes no shell calls.
    EXPECT_TRUE(m_shell.calls.empty()) << "an optimization of the current design version is only announced";
    EXPECT_EQ(m_page.GetCurrentKind(), OBJECT_KIND_OPTIMIZATION);
    click(Id(x));
    // An optimization of Version 2 makes Version 2 current, which clears the layout and brings up
    // its views.
    EXPECT_EQ(m_shell.calls, (std::vector<std::string>{"Clear", "Views"}));
    EXPECT_EQ(SystemManager().GetCurrentDesignVersion(), &second);
    // Clicking Version 1's own item makes it current again and makes the design version the
    // current kind.
    click(Id(static_cast<IExtObject&>(Current())));
    EXPECT_EQ(SystemManager().GetCurrentDesignVersion(), &Current());
    EXPECT_EQ(m_page.GetCurrentKind(), OBJECT_KIND_DESIGN_VERSION);
}

TEST_F(OptimizationsPageTest, MenusGrayByTheFlagAndTheNumberOfDesignVersions)
{
    CDS_UserOptimization& a = Add(Current(), "A");
    CDS_UserOptimization& b = Add(Current(), "B", FALSE);
    m_page.Refill(&m_document);
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_CONTEXT_MENUS));
    // Applies the page's menu states for one popup, then collects by position the ids of the items
    // left grayed.
    auto grey = [&](int popupIndex) {
        CMenu& popup = *menu.GetSubMenu(popupIndex);
        CUI_TreePrPage::ApplyMenuStates(popup, m_page.ContextMenuStates(popupIndex));
        std::vector<UINT> off;
        for (int i = 0; i < popup.GetMenuItemCount(); ++i) {
            if ((popup.GetMenuState(i, MF_BYPOSITION) & MF_GRAYED) != 0)
                off.push_back(popup.GetMenuItemID(i));
        }
        return off;
    };
    Focus(Id(a));
    ASSERT_EQ(m_page.ContextPopupIndex(), CUI_OptimizationsPrPage::kOptimizationsPopup);
    // Enabled optimization A grays only Enable; disabled B below grays only Disable.
    EXPECT_EQ(grey(CUI_OptimizationsPrPage::kOptimizationsPopup), std::vector<UINT>{ID_OPTIMIZATION_ENABLE});
    Focus(Id(b));
    EXPECT_EQ(grey(CUI_OptimizationsPrPage::kOptimizationsPopup), std::vector<UINT>{ID_OPTIMIZATION_DISABLE});
    // SelectItem without Focus keeps the earlier selection and adds A to it.
    m_page.SelectItem(ItemOf(Id(a)));
    EXPECT_EQ(m_page.ContextPopupIndex(), CUI_OptimizationsPrPage::kOptimizationsPopup) << "whatever else is selected";

    const DWORD version = Id(static_cast<IExtObject&>(Current()));
    Focus(version);
    ASSERT_EQ(m_page.ContextPopupIndex(), CUI_OptimizationsPrPage::kDesignVersionPopup);
    // With a single design version, only deleting the design version is grayed.
    EXPECT_EQ(grey(CUI_OptimizationsPrPage::kDesignVersionPopup), std::vector<UINT>{ID_OPT_DV_DELETE});
    m_page.SelectItem(ItemOf(Id(a)));
    m_page.SelectItem(ItemOf(version));
    // A design version selected together with an optimization gets no popup at all, shown by -1.
    EXPECT_EQ(m_page.ContextPopupIndex(), -1) << "no design-version menu for two items";
}

TEST_F(OptimizationsPageTest, TheRightClickMenuEnablesTheClickedOptimization)
{
    Add(Current(), "A");
    CDS_UserOptimization& b = Add(Current(), "B", FALSE);
    m_page.Refill(&m_document);
    Activate(m_page.ControlWidget());
    // Right-clicks B's item and picks Enable. The returned ids are the items the menu offered.
    const std::vector<UINT> offered = ChooseFromItemMenu(m_page, ItemOf(Id(b)), ID_OPTIMIZATION_ENABLE);
    EXPECT_NE(std::find(offered.begin(), offered.end(), ID_OPTIMIZATION_ENABLE), offered.end());
    EXPECT_EQ(std::find(offered.begin(), offered.end(), ID_OPTIMIZATION_DISABLE), offered.end());
    EXPECT_TRUE(b.IsEnabled());
    // The right-click also moved the focus to B.
    EXPECT_EQ(m_page.GetItemData(m_page.GetFocusedItem()), Id(b));
    m_page.OnObjectRenamed(Id(b), nullptr);
    EXPECT_EQ(Image(Id(b)), On());
}

} // namespace
} // namespace vell::test::browser

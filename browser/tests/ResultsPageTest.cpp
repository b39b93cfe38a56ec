// The Results page: its tree of results with their values, the results-table commands, the menus and
// the selection it carries over to the layout view.
#include "browser/CUI_ResultsPrPage.h"

#include "app/resource.h"
#include "app/tests/MainFrameDouble.h"
#include "browser/CVellich_DesignResultGridView.h"
#include "browser/tests/BrowserFixture.h"
#include "framework/CDS_Result.h"
#include "framework/CDS_ResultMgr.h"
#include "framework/IComponent.h"
#include "framework/IComponentDynamic.h"
#include "framework/IExtObjectMgr.h"
#include "framework/IResult.h"
#include "framework/ObjectID.h"
#include "model/CDS_Subsystem.h"
#include "model/tests/SystemManagerFixtures.h"
#include "platform/qt/Menu.h"
#include "platform/qt/testing/UserInput.h"
#include "platform/qt/testing/Wait.h"

namespace vell::test::browser {
namespace {

// A project window whose Results tab is the real results table.
class TableChildFrame : public vell::test::FakeChildFrame {
public:
    // Holds only a reference to the table, so the table must outlive the frame; the test declares
    // the table first for that reason.
    explicit TableChildFrame(CallLog& log, IResultsPageSink& table) : FakeChildFrame(log), m_table(table) {}
    IResultsPageSink* GetResultsView() override { return &m_table; }

private:
    IResultsPageSink& m_table;
};

// Each test places components on the current design version, sets result values directly, calls
// Refill and then reads the tree's texts, icons and selection.
class ResultsPageTest : public BrowserTest {
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        // The page window exists before any test body runs, so Refill, FindItem and SendMessage
        // can be used at once.
        Create(m_page, 0x68);
    }
    void TearDown() override
    {
        // Some tests point the system manager at frames that are locals of the test body; clearing
        // it here stops the manager keeping a pointer to a frame that no longer exists.
        SystemManager().SetMainFrame(nullptr);
        BrowserTest::TearDown();
    }
    // Precondition: the object must be a component, since the cast result is dereferenced without
    // a check.
    static IExtObjectMgr& Results(IExtObject* component) { return *dynamic_cast<IComponent*>(component)->GetResults(); }
    // Walks the component's results from the head and returns the first whose name matches, or
    // nullptr when none does.
    static IExtObject* ResultNamed(IExtObject* component, const char* name)
    {
        IExtObjectMgr& results = Results(component);
        for (POSITION position = results.GetHeadPosition(); position != nullptr;) {
            IExtObject* entry = results.GetNext(position);
            if (entry->GetName() == name)
                return entry;
        }
        return nullptr;
    }
    // Writes the value into every slot the result exposes; a result reporting zero slots is left
    // alone. Nothing tells the page, so the tree changes only on a later Refill or notification.
    static void SetValue(IExtObject* result, double value)
    {
        int count = 0;
        double* values = dynamic_cast<IResult*>(result)->GetValues(&count);
        for (int i = 0; i < count; ++i)
            values[i] = value;
    }
    // A receiver (two results of its own) with a third result.
    IExtObject* Receiver(CDS_Layout& layout, const char* name, int x)
    {
        // The x coordinate keeps receivers placed in one test apart; the tree lists components in
        // the order they were placed.
        IExtObject* receiver = Place(layout, "Receiver", x);
        receiver->SetName(name);
        dynamic_cast<IComponentDynamic*>(receiver)->AddResult("Q");
        return receiver;
    }
    // Clears first so the list replaces the selection rather than adding to it. Id 0 stands for
    // the root item; a missing item fails with its id printed in hex.
    void Select(std::initializer_list<DWORD> ids)
    {
        m_page.ClearSelectionStates();
        for (const DWORD id : ids) {
            HTREEITEM item = id == 0 ? m_page.GetRootItem() : m_page.FindItem(id);
            ASSERT_NE(item, nullptr) << std::hex << id;
            m_page.SelectItem(item);
        }
    }
    // Collects the command ids of items that are not greyed; entries with id 0, such as
    // separators, are skipped.
    static std::vector<UINT> Enabled(CMenu& popup)
    {
        std::vector<UINT> on;
        for (int i = 0; i < popup.GetMenuItemCount(); ++i) {
            const UINT id = popup.GetMenuItemID(i);
            if (id != 0 && (popup.GetMenuState(i, MF_BYPOSITION) & MF_GRAYED) == 0)
                on.push_back(id);
        }
        return on;
    }
    // Reads both the normal and the selected image and requires them to match, so a single slot
    // number describes the item.
    int Image(DWORD id)
    {
        int image = -1;
        int selected = -1;
        m_page.GetItemImage(m_page.FindItem(id), image, selected);
        EXPECT_EQ(image, selected);
        return image;
    }

    CUI_ResultsPrPage m_page;
};

TEST_F(ResultsPageTest, TwoComponentsWithThreeResultsEachAndTheTableCommands)
{
    IExtObject* first = Receiver(Current(), "R1", 20);
    IExtObject* second = Receiver(Current(), "R2", 140);
    SetValue(ResultNamed(first, "Q"), 0.5);
    SetValue(ResultNamed(second, "Q"), 12345678);
    m_page.Refill(&m_document);
    // 12345678 shows as 1.23457e+07 (six significant digits) while 0.5 stays 0.5; the two
    // untouched receiver results read 0.
    EXPECT_EQ(Texts(m_page), (std::vector<std::string>{
                                 "demo Results list",
                                 "  Version 1",
                                 "    R1",
                                 "      Average power = 0",
                                 "      Peak power = 0",
                                 "      Q = 0.5",
                                 "    R2",
                                 "      Average power = 0",
                                 "      Peak power = 0",
                                 "      Q = 1.23457e+07",
                             }));
    // No result is listed in the table yet, so every result of both components carries the plain
    // result icon.
    for (IExtObject* component : {first, second}) {
        for (POSITION position = Results(component).GetHeadPosition(); position != nullptr;)
            EXPECT_EQ(Image(Results(component).GetNext(position)->GetID()), m_page.GetIconSlot(CUI_TreePrPage::SlotResult));
    }
    EXPECT_FALSE(m_page.GetItemState(m_page.FindItem(first->GetID()), TVIS_EXPANDED) & TVIS_EXPANDED)
        << "a component's results lie under a closed item";

    // The real table in the active project window gains a column; the flag is saved, so the
    // document is modified.
    CVellich_DesignResultGridView table;
    // The main frame's active child returns the real table, which is how the add and remove
    // commands reach the grid.
    CallLog log;
    TableChildFrame frame(log, table);
    MainFrameDouble mainFrame;
    mainFrame.childFrame = &frame;
    SystemManager().SetMainFrame(&mainFrame);
    // Cleared so that the later IsModified check sees only what the command changed.
    m_document.SetModifiedFlag(FALSE);
    IExtObject* peak = ResultNamed(second, "Peak power");
    Select({peak->GetID()});
    m_page.SendMessage(WM_COMMAND, ID_RESULT_ADD_TO_DISPLAY_TABLE, 0);
    // The command's effects are posted rather than done at once, so the test waits before checking
    // the flag, icon and column count.
    ASSERT_TRUE(vell::test::WaitForPostedCalls());
    EXPECT_TRUE(dynamic_cast<IResult*>(peak)->IsListed());
    EXPECT_EQ(Image(peak->GetID()), m_page.GetIconSlot(CUI_TreePrPage::SlotShownResult));
    EXPECT_EQ(table.Grid().GetColCount(), 1u);
    EXPECT_TRUE(m_document.IsModified());

    m_document.SetModifiedFlag(FALSE);
    // The peak-power result is still selected, so the remove command acts on the same result the
    // add command listed.
    m_page.SendMessage(WM_COMMAND, ID_RESULT_REMOVE_FROM_TABLE, 0);
    ASSERT_TRUE(vell::test::WaitForPostedCalls());
    EXPECT_FALSE(dynamic_cast<IResult*>(peak)->IsListed());
    EXPECT_EQ(Image(peak->GetID()), m_page.GetIconSlot(CUI_TreePrPage::SlotResult));
    EXPECT_EQ(table.Grid().GetColCount(), 0u);
    EXPECT_TRUE(m_document.IsModified());

    // A component focused: nothing happens.
    Select({first->GetID()});
    // With a component rather than a result selected, the add command lists nothing and the grid
    // keeps zero columns.
    m_page.SendMessage(WM_COMMAND, ID_RESULT_ADD_TO_DISPLAY_TABLE, 0);
    ASSERT_TRUE(vell::test::WaitForPostedCalls());
    EXPECT_EQ(table.Grid().GetColCount(), 0u);
}

TEST_F(ResultsPageTest, NestedSubsystemsComeAfterTheirOwnResultsAndTheVersionsResultsLast)
{
    CDS_Subsystem* outer = PlaceSubsystem(Current());
    static_cast<IExtObject*>(outer)->SetName("S");
    dynamic_cast<IComponentDynamic*>(static_cast<IExtObject*>(outer))->AddResult("Gain");
    // The inner subsystem sits in the outer one's inner layout, so its receiver appears three
    // levels below the design version.
    CDS_Subsystem* inner = PlaceSubsystem(*outer->GetInnerLayout());
    static_cast<IExtObject*>(inner)->SetName("T");
    Place(*inner->GetInnerLayout(), "Receiver")->SetName("Deep");
    // The design version's own result goes into the version's result manager, not into any
    // component.
    auto* own = new CDS_Result;
    static_cast<IExtObject*>(own)->SetName("Total");
    Current().GetResultMgr()->AddTailNumbered(own);
    // A is placed after Total is added, yet the expected tree shows S's subtree, then A, then
    // Total last: the version's own results follow all components.
    Place(Current(), "Attenuator")->SetName("A");
    // The user has entered the inner subsystem: the outer sheet still shows as its own objects.
    Current().SetEnteredSubsystem(outer);
    outer->GetInnerLayout()->SetEnteredSubsystem(inner);
    m_page.Refill(&m_document);
    EXPECT_EQ(Texts(m_page), (std::vector<std::string>{
                                 "demo Results list",
                                 "  Version 1",
                                 "    S",
                                 "      Gain = 0",
                                 "      T",
                                 "        Deep",
                                 "          Average power = 0",
                                 "          Peak power = 0",
                                 "    A",
                                 "    Total = 0",
                             }));
    // A subsystem is drawn with the component icon, not a subsystem-specific one.
    EXPECT_EQ(Image(static_cast<IExtObject*>(outer)->GetID()), m_page.GetIconSlot(CUI_TreePrPage::SlotComponent));
    EXPECT_NE(m_page.FindItem(static_cast<IExtObject*>(own)->GetID()), nullptr);
}

TEST_F(ResultsPageTest, NotificationsAddRenameAndRemoveItems)
{
    IExtObject* receiver = Receiver(Current(), "R1", 20);
    m_page.Refill(&m_document);
    IExtObject* q = ResultNamed(receiver, "Q");
    IExtObject* average = ResultNamed(receiver, "Average power");
    // A calculation reports every result of the component as changed.
    SetValue(q, 2);
    // The rename notice is what makes the item re-read its value; the text shows 2 only after this
    // call.
    m_page.OnObjectRenamed(q->GetID(), nullptr);
    EXPECT_EQ(m_page.GetItemText(m_page.FindItem(q->GetID())), "Q = 2");
    EXPECT_EQ(m_page.GetItemText(m_page.FindItem(average->GetID())), "Average power = 0")
        << "an unchanged result keeps its text";

    IExtObject* added = Receiver(Current(), "R2", 140);
    m_page.OnObjectAdded(added->GetID(), nullptr);
    ASSERT_NE(m_page.FindItem(added->GetID()), nullptr);
    // An added component arrives with its result items already beneath it.
    EXPECT_EQ(m_page.GetChildItem(m_page.FindItem(added->GetID())) != nullptr, true);
    // A result added after its component's item exists needs its own add notice to appear.
    dynamic_cast<IComponentDynamic*>(added)->AddResult("Late");
    IExtObject* late = ResultNamed(added, "Late");
    m_page.OnObjectAdded(late->GetID(), nullptr);
    EXPECT_EQ(m_page.GetItemText(m_page.FindItem(late->GetID())), "Late = 0");

    m_page.OnObjectRemoved(receiver->GetID(), nullptr);
    EXPECT_EQ(m_page.FindItem(receiver->GetID()), nullptr);
    EXPECT_EQ(m_page.FindItem(q->GetID()), nullptr) << "its results go with it";
    // Seven rows remain: root, Version 1, R2, its three receiver results and Late.
    EXPECT_EQ(Texts(m_page).size(), 7u);
}

TEST_F(ResultsPageTest, MenusFollowTheKindsSelectedAndOnlyInTheBar)
{
    IExtObject* receiver = Receiver(Current(), "R1", 20);
    CDS_Subsystem* block = PlaceSubsystem(Current());
    m_page.Refill(&m_document);
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_CONTEXT_MENUS));
    const DWORD version = static_cast<IExtObject&>(Current()).GetID();
    IExtObject* q = ResultNamed(receiver, "Q");

    Select({version, receiver->GetID()});
    EXPECT_EQ(m_page.ContextPopupIndex(), -1) << "mixed kinds";
    AddDesignVersion("Version 2");
    m_page.Refill(&m_document);
    // The second design version's item is looked up by an id built from the first; Select asserts
    // it exists, so a wrong id fails there.
    Select({version, version + 0x10000000});
    EXPECT_EQ(m_page.ContextPopupIndex(), -1) << "two design versions";
    Select({0});
    EXPECT_EQ(m_page.ContextPopupIndex(), -1) << "the root";

    Select({version});
    ASSERT_EQ(m_page.ContextPopupIndex(), CUI_ResultsPrPage::kDesignVersionPopup);
    CUI_TreePrPage::ApplyMenuStates(*menu.GetSubMenu(2), m_page.ContextMenuStates(2));
    // Counted on submenu 2 after applying the states the page reports for that index.
    EXPECT_EQ(Enabled(*menu.GetSubMenu(2)).size(), 7u) << "two design versions: Delete, no clipboard: no Paste";

    Select({receiver->GetID(), static_cast<IExtObject*>(block)->GetID()});
    ASSERT_EQ(m_page.ContextPopupIndex(), CUI_ResultsPrPage::kComponentsPopup);
    CUI_TreePrPage::ApplyMenuStates(*menu.GetSubMenu(1), m_page.ContextMenuStates(1));
    // With a receiver and a subsystem both selected, the components popup offers only the
    // properties command.
    EXPECT_EQ(Enabled(*menu.GetSubMenu(1)), std::vector<UINT>{ID_DESIGN_VERSION_PROPERTIES});

    CMenu& results = *menu.GetSubMenu(CUI_ResultsPrPage::kResultsPopup);
    ASSERT_EQ(results.GetMenuItemCount(), 3);
    Select({q->GetID()});
    ASSERT_EQ(m_page.ContextPopupIndex(), CUI_ResultsPrPage::kResultsPopup);
    CUI_TreePrPage::ApplyMenuStates(results, m_page.ContextMenuStates(CUI_ResultsPrPage::kResultsPopup));
    // An unlisted result offers only the add command; once listed, only the remove command, so the
    // two are never enabled together.
    EXPECT_EQ(Enabled(results), std::vector<UINT>{ID_RESULT_ADD_TO_DISPLAY_TABLE});
    dynamic_cast<IResult*>(q)->SetListed(TRUE);
    CUI_TreePrPage::ApplyMenuStates(results, m_page.ContextMenuStates(CUI_ResultsPrPage::kResultsPopup));
    EXPECT_EQ(Enabled(results), std::vector<UINT>{ID_RESULT_REMOVE_FROM_TABLE})
        << "Delete Result is always grey";

    // This page was created on its own rather than inside the project bar, which this check
    // confirms.
    EXPECT_FALSE(m_page.IsInProjectBrowser()) << "a page outside the bar (a picker) shows no menu";
}

// The selection carried over: what the layout view sees (the shell), which notices the browser
// and sweep page receive, and which design version is current.
class ResultsSyncTest : public ResultsPageTest {
protected:
    // The fake main frame writes each notice it receives into m_log; the base TearDown clears the
    // manager's pointer before m_frame is destroyed with the fixture.
    void SetUp() override
    {
        ResultsPageTest::SetUp();
        m_frame = std::make_unique<vell::test::FakeMainFrame>(m_log);
        SystemManager().SetMainFrame(m_frame.get());
    }
    // A click with the mouse on the item's label, with the keys held, given to the window as the
    // user's hand gives it.
    void Click(DWORD id, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        // The parent is expanded so the item is visible and has a point to click, and events are
        // processed so the tree is laid out first.
        HTREEITEM item = id == 0 ? m_page.GetRootItem() : m_page.FindItem(id);
        ASSERT_NE(item, nullptr);
        if (HTREEITEM parent = m_page.GetParentItem(item))
            m_page.Expand(parent, TVE_EXPAND);
        m_parent.ShowWindow(SW_SHOW);
        QApplication::processEvents();
        const QPoint at = ItemPoint(m_page, item);
        // Both recordings are emptied just before the click, so each check sees only what this one
        // click caused.
        m_shell.calls.clear();
        m_log.Clear();
        // A real mouse click on the tree's viewport, so the page's own click handling runs rather
        // than a direct API call.
        vell::test::Click(*TreeViewport(m_page), at, keys);
    }
    std::vector<std::string> Notices() { return m_log.calls; }

    // Shared with the fake main frame, which appends to it.
    CallLog m_log;
    std::unique_ptr<vell::test::FakeMainFrame> m_frame;
};

TEST_F(ResultsSyncTest, SingleClicksByKind)
{
    IExtObject* r1 = Receiver(Current(), "R1", 20);
    CDS_Subsystem* block = PlaceSubsystem(Current());
    IExtObject* inside = Receiver(*block->GetInnerLayout(), "In", 20);
    CDS_DesignVersion& second = AddDesignVersion("Version 2");
    IExtObject* r2 = Receiver(second, "R2", 20);
    auto* own = new CDS_Result;
    static_cast<IExtObject*>(own)->SetName("Total");
    second.GetResultMgr()->AddTailNumbered(own);
    // Version 1 is made current before the refill, so every click below starts from it.
    SystemManager().ActivateDesignVersionPtr(&Current());
    m_page.Refill(&m_document);
    const DWORD v1 = static_cast<IExtObject&>(Current()).GetID();
    const DWORD v2 = static_cast<IExtObject&>(second).GetID();
    ASSERT_EQ(SystemManager().GetCurrentDesignVersionID(), v1);

    struct Row {
        DWORD id;
        std::vector<std::string> shell;
        int kind;
    };
    // Each row gives the clicked id, the shell calls expected in order and the kind the page
    // reports; a component inside a subsystem opens that subsystem's layout instead of the main
    // one.
    const Row rows[] = {
        {0, {"ShowMainLayout", "Clear", "Views"}, 0},
        {v1, {"ShowMainLayout", "Clear", "Invalidate", "UpdateOverview"}, 1},
        {r1->GetID(), {"ShowMainLayout", "Clear", "Add R1", "Invalidate", "UpdateOverview"}, 2},
        {inside->GetID(),
         {"OpenSubsystemLayout " + std::string(static_cast<IExtObject*>(block)->GetName()), "Clear", "Add In",
          "Invalidate", "UpdateOverview"},
         2},
        {ResultNamed(r1, "Q")->GetID(), {"ShowMainLayout", "Clear", "Add R1", "Views"}, 6},
    };
    for (const Row& row : rows) {
        Click(row.id);
        EXPECT_EQ(m_shell.calls, row.shell) << std::hex << row.id;
        EXPECT_EQ(m_page.GetCurrentKind(), row.kind);
        EXPECT_EQ(m_page.GetSelectedCount(), 1u) << "the tree keeps the clicked item alone";
        // Clicks inside the current design version never change which version is current.
        EXPECT_EQ(SystemManager().GetCurrentDesignVersionID(), v1);
    }
    Click(r1->GetID());
    EXPECT_TRUE(Notices().empty()) << "only the layout's own targets hear of it, and the browser is not among them";

    // A result of another design version makes that one current and selects its component.
    Click(ResultNamed(r2, "Q")->GetID());
    EXPECT_EQ(m_shell.calls, (std::vector<std::string>{"ShowMainLayout", "Clear", "Add R2", "Views"}));
    EXPECT_EQ(SystemManager().GetCurrentDesignVersionID(), v2);
    // Two sweep refills arrive before the rest of the notices.
    EXPECT_EQ(Notices(), (std::vector<std::string>{"sweep refill", "sweep refill", "results refill", "group layout 20000000",
                                                   "group refresh", "frame iterations 1 0", "frame versions"}))
        << "the sweep page hears of the result, then every part but the browser of the design version";

    // The design version's own result of another design version: no component to select.
    SystemManager().ActivateDesignVersion(v1);
    // Version 1 was re-activated, so clicking version 2's own result switches back to version 2,
    // and the shell only clears because no component owns the result.
    Click(static_cast<IExtObject*>(own)->GetID());
    EXPECT_EQ(m_shell.calls, (std::vector<std::string>{"ShowMainLayout", "Clear", "Views"}));
    EXPECT_EQ(SystemManager().GetCurrentDesignVersionID(), v2);

    // A design version not current: activated and announced to all but the browser.
    Click(v1);
    EXPECT_EQ(m_shell.calls, (std::vector<std::string>{"ShowMainLayout", "Clear", "Views"}));
    EXPECT_EQ(SystemManager().GetCurrentDesignVersionID(), v1);
    // Either no notice arrives, or the first one is not a browser-select notice.
    EXPECT_TRUE(Notices().empty() || Notices()[0].rfind("browser select", 0) != 0);

    // A component of design version 2 while 1 is current.
    Click(r2->GetID());
    EXPECT_EQ(m_shell.calls, (std::vector<std::string>{"ShowMainLayout", "Clear", "Add R2", "Views"}));
    EXPECT_EQ(SystemManager().GetCurrentDesignVersionID(), v2);
}

TEST_F(ResultsSyncTest, CtrlAndShiftClicks)
{
    IExtObject* a = Receiver(Current(), "A", 20);
    IExtObject* b = Receiver(Current(), "B", 140);
    m_page.Refill(&m_document);
    Click(a->GetID());
    Click(b->GetID(), Qt::ControlModifier);
    // A Ctrl click adds B without clearing, so A stays selected in both the shell and the tree.
    EXPECT_EQ(m_shell.calls, (std::vector<std::string>{"ShowMainLayout", "Add B", "Invalidate", "UpdateOverview"}));
    EXPECT_EQ(m_shell.selection, (std::vector<IExtObject*>{a, b}));
    EXPECT_EQ(m_page.GetSelectedCount(), 2u);

    Click(a->GetID(), Qt::ControlModifier);
    // A Ctrl click on an already selected item removes just that item from the shell's selection.
    EXPECT_EQ(m_shell.calls, (std::vector<std::string>{"Remove A", "Views"}));
    EXPECT_EQ(m_shell.selection, std::vector<IExtObject*>{b});

    Click(a->GetID(), Qt::ControlModifier);
    Click(ResultNamed(b, "Q")->GetID(), Qt::ControlModifier);
    EXPECT_EQ(m_page.GetSelectedCount(), 1u) << "a result among components: only the result stays";
    EXPECT_EQ(m_page.GetCurrentKind(), OBJECT_KIND_RESULT);

    Click(a->GetID());
    Click(b->GetID(), Qt::ShiftModifier);
    // A Shift click after a plain click leaves nothing selected in the tree, and the shell only
    // clears.
    EXPECT_EQ(m_shell.calls, (std::vector<std::string>{"Clear", "Views"}));
    EXPECT_EQ(m_page.GetSelectedCount(), 0u);
}

} // namespace
} // namespace vell::test::browser

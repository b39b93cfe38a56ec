// The Views page: views with their graphs, the view commands and what reaches the project window.
#include "browser/CUI_ViewPrPage.h"

#include "browser/tests/BrowserFixture.h"
#include "platform/qt/testing/UserInput.h"
#include "framework/CExtObjectMgr.h"
#include "framework/IComponent.h"
#include "framework/IExtObjectMgr.h"
#include "framework/ObjectID.h"
#include "model/CDS_View.h"
#include "model/CDS_ViewMgr.h"
#include "model/tests/SystemManagerFixtures.h"
#include "platform/qt/Menu.h"

namespace vell::test::browser {
namespace {

// Each test gets a Views page, a fake main frame that logs what reaches it in m_log, and a
// receiver and a gain map placed in the current design version. Their first graphs are the graphs
// the views hold.
class ViewsPageTest : public BrowserTest {
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        Create(m_page, 0x6B);
        m_frame = std::make_unique<vell::test::FakeMainFrame>(m_log);
        // The frame is unset in TearDown before the base teardown runs, so the system manager
        // holds no pointer to it then.
        SystemManager().SetMainFrame(m_frame.get());
        m_receiver = Place(Current(), "Receiver", 20);
        m_graph = dynamic_cast<IComponent*>(m_receiver)->GetGraphs()->GetHead();
        // The expected tree texts rely on this name. The matrix graph keeps whatever name it was
        // given.
        m_graph->SetName("G");
        m_map = Place(Current(), "Gain Map", 140);
        m_matrix = dynamic_cast<IComponent*>(m_map)->GetGraphs()->GetHead();
    }
    void TearDown() override
    {
        SystemManager().SetMainFrame(nullptr);
        BrowserTest::TearDown();
    }
    // The view joins the view manager only. The page shows it after Refill or OnObjectAdded.
    CDS_View& AddView(const char* name, std::initializer_list<DWORD> ids)
    {
        auto* view = new CDS_View;
        view->SetName(name);
        for (const DWORD id : ids)
            view->AddId(id);
        m_document.GetViewMgr()->AddTailNumbered(view);
        return *view;
    }
    static DWORD Id(CDS_View& view) { return static_cast<IExtObject&>(view).GetID(); }
    // With no view item given, it matches top-level view items and also graph items under every
    // view, in tree order. For example, it checks view 1, then view 1's graphs, then view 2, and
    // so on. Given a view item, only that view's graph items are searched, and the view itself is
    // never matched. Returns null when nothing matches.
    HTREEITEM ItemOf(DWORD id, HTREEITEM below = nullptr)
    {
        for (HTREEITEM view = m_page.GetChildItem(m_page.GetRootItem()); view != nullptr; view = m_page.GetNextSiblingItem(view)) {
            if (below == nullptr && m_page.GetItemData(view) == id)
                return view;
            if (below != nullptr && view != below)
                continue;
            for (HTREEITEM graph = m_page.GetChildItem(view); graph != nullptr; graph = m_page.GetNextSiblingItem(graph)) {
                if (m_page.GetItemData(graph) == id)
                    return graph;
            }
        }
        return nullptr;
    }
    // Clears any multiple selection first, so exactly one item is selected and commands act on it
    // alone.
    void Focus(HTREEITEM item)
    {
        m_page.ClearSelectionStates();
        m_page.SelectItem(item);
    }
    bool Logged(const std::string& call)
    {
        // Matches whole logged call texts only.
        return std::find(m_log.calls.begin(), m_log.calls.end(), call) != m_log.calls.end();
    }

    CUI_ViewPrPage m_page;
    CallLog m_log;
    std::unique_ptr<vell::test::FakeMainFrame> m_frame;
    IExtObject* m_receiver = nullptr;
    IExtObject* m_graph = nullptr;
    IExtObject* m_map = nullptr;
    IExtObject* m_matrix = nullptr;
};

TEST_F(ViewsPageTest, ViewsWithTheirGraphsAndAGraphRemovedFromTheProjectLeavesEveryView)
{
    g_dwObjectID = m_graph->GetID();
    // Builds an ID that no project object has. The page must skip it, as the tree's message says.
    const DWORD gone = MakeObjectID(1, 300, OBJECT_KIND_GRAPH, 1);
    CDS_View& first = AddView("Power", {m_graph->GetID(), m_matrix->GetID(), gone});
    AddView("Empty", {});
    CDS_View& third = AddView("Again", {m_graph->GetID()});
    m_page.Refill(&m_document);
    const std::vector<std::string> tree = Tree(m_page);
    // Icon slots are compared as text appended to each item, as the tree dump shows them.
    const std::string view = " [" + std::to_string(m_page.GetIconSlot(CUI_TreePrPage::SlotView)) + "]";
    const std::string graph = " [" + std::to_string(m_page.GetIconSlot(CUI_TreePrPage::SlotGraph)) + "]";
    const std::string matrixName = static_cast<LPCTSTR>(m_matrix->GetName());
    EXPECT_EQ(tree, (std::vector<std::string>{
                        "demo Views [" + std::to_string(m_page.GetIconSlot(CUI_TreePrPage::SlotViewsRoot)) + "]",
                        "  Power" + view, "    " + matrixName + graph, "    G" + graph, "  Empty" + view,
                        "  Again" + view, "    G" + graph}))
        << "graphs in the view's own order; a graph that left the project has no item";

    // Removing the graph from the project drops it from both views but keeps every view. That
    // leaves 5 items: root, Power, its matrix graph, Empty and Again.
    m_page.OnObjectRemoved(m_graph->GetID(), nullptr);
    EXPECT_EQ(ItemOf(m_graph->GetID(), ItemOf(Id(first))), nullptr);
    EXPECT_EQ(ItemOf(m_graph->GetID(), ItemOf(Id(third))), nullptr);
    EXPECT_EQ(Texts(m_page).size(), 5u);

    m_page.OnObjectRemoved(Id(first), nullptr);
    EXPECT_EQ(ItemOf(Id(first)), nullptr);
    CDS_View& added = AddView("Late", {m_matrix->GetID()});
    // Announcing the added view makes the page add its item together with its graph.
    m_page.OnObjectAdded(Id(added), nullptr);
    EXPECT_NE(ItemOf(m_matrix->GetID(), ItemOf(Id(added))), nullptr);
}

TEST_F(ViewsPageTest, RemovingTheLastGraphDeletesTheView)
{
    CDS_View& two = AddView("Two", {m_graph->GetID(), m_matrix->GetID()});
    CDS_View& one = AddView("One", {m_graph->GetID()});
    const DWORD oneId = Id(one);
    m_page.Refill(&m_document);
    Focus(ItemOf(m_graph->GetID(), ItemOf(Id(two))));
    // The command acts on the focused item, here G under view Two. That view still has the matrix
    // graph, so it survives and the count stays 2.
    m_page.SendMessage(WM_COMMAND, ID_REMOVE_VIEW_GRAPH, 0);
    EXPECT_FALSE(two.DependsOn(m_graph->GetID()));
    EXPECT_EQ(ItemOf(m_graph->GetID(), ItemOf(Id(two))), nullptr);
    EXPECT_TRUE(Logged("child remove graph " + Hex(Id(two)) + " " + Hex(m_graph->GetID())));
    EXPECT_EQ(m_document.GetViewMgr()->GetCount(), 2);

    m_log.Clear();
    Focus(ItemOf(m_graph->GetID(), ItemOf(oneId)));
    // G is One's only graph, so removing it closes and deletes the view. The count goes from 2 to
    // 1, and the ID no longer resolves.
    m_page.SendMessage(WM_COMMAND, ID_REMOVE_VIEW_GRAPH, 0);
    EXPECT_TRUE(Logged("child close view " + Hex(oneId)));
    EXPECT_TRUE(Logged("browser removed " + Hex(oneId)));
    EXPECT_EQ(m_document.GetViewMgr()->GetCount(), 1);
    EXPECT_EQ(SystemManager().GetObjectFromID(oneId), nullptr);
}

TEST_F(ViewsPageTest, RenameDeleteSplitterAndTheMenus)
{
    CDS_View& first = AddView("First", {m_graph->GetID()});
    CDS_View& second = AddView("Second", {});
    m_page.Refill(&m_document);

    // A name another view has is taken as it is.
    HTREEITEM item = ItemOf(Id(second));
    // Only the item's text carries the new name. The notification holds just the item, so the page
    // reads the name from the tree.
    m_page.SetItemText(item, "First");
    NMTVDISPINFO info{};
    info.item.hItem = item;
    LRESULT result = 0;
    m_page.OnViewEndLabelEdit(reinterpret_cast<NMHDR*>(&info), &result);
    // The duplicate name is accepted, and result 1 keeps the edited label.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(static_cast<IExtObject&>(second).GetName(), "First");
    EXPECT_TRUE(Logged("child title " + Hex(Id(second))));

    Focus(ItemOf(Id(first)));
    // The popup index follows the focused item's kind: view, graph, or -1 for the root.
    EXPECT_EQ(m_page.ContextPopupIndex(), CUI_ViewPrPage::kViewPopup);
    m_page.SendMessage(WM_COMMAND, 32823, 0);
    EXPECT_EQ(m_shell.calls, std::vector<std::string>{"Splitter 3 First"});

    Focus(ItemOf(m_graph->GetID(), ItemOf(Id(first))));
    EXPECT_EQ(m_page.ContextPopupIndex(), CUI_ViewPrPage::kGraphPopup);
    Focus(m_page.GetRootItem());
    EXPECT_EQ(m_page.ContextPopupIndex(), -1);

    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(CUI_ViewPrPage::IDR_VIEW_MENUS));
    // Checks the menu resource's layout: 7 entries in the view popup, and remove graph first in
    // the graph popup.
    EXPECT_EQ(menu.GetSubMenu(0)->GetMenuItemCount(), 7);
    EXPECT_EQ(menu.GetSubMenu(1)->GetMenuItemID(0), ID_REMOVE_VIEW_GRAPH);

    const DWORD firstId = Id(first);
    Focus(ItemOf(firstId));
    // Deleting closes the view's window and leaves 1 of the 2 views.
    m_page.SendMessage(WM_COMMAND, ID_DELETE_VIEW, 0);
    EXPECT_TRUE(Logged("child close view " + Hex(firstId)));
    EXPECT_EQ(m_document.GetViewMgr()->GetCount(), 1);
}

TEST_F(ViewsPageTest, AClickAnnouncesItsViewAndNeverKeepsSeveralSelected)
{
    CDS_View& first = AddView("First", {m_graph->GetID()});
    CDS_View& second = AddView("Second", {m_matrix->GetID()});
    m_page.Refill(&m_document);
    LRESULT result = -1;
    Focus(ItemOf(m_graph->GetID(), ItemOf(Id(first))));
    // Called directly with no notification header. The result is set to 0.
    m_page.OnViewClick(nullptr, &result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(Logged("child show view " + Hex(Id(first)))) << "a graph brings its view forward";
    EXPECT_EQ(m_page.GetCurrentKind(), OBJECT_KIND_GRAPH);

    Focus(ItemOf(Id(first)));
    m_page.OnViewClick(nullptr, &result);
    EXPECT_EQ(m_page.GetCurrentKind(), OBJECT_KIND_VIEW);
    // SelectItem adds to the selection without clearing it, so two views are selected before the
    // click.
    m_page.SelectItem(ItemOf(Id(second)));
    ASSERT_EQ(m_page.GetSelectedCount(), 2u);
    m_log.Clear();
    m_page.OnViewClick(nullptr, &result);
    EXPECT_EQ(m_page.GetSelectedCount(), 1u) << "a second view with Ctrl stays alone";
    EXPECT_EQ(m_page.GetItemData(m_page.GetFirstSelectedItem()), Id(second));
    // The log was cleared just before, so any announcement would come from this click.
    EXPECT_FALSE(Logged("child show view " + Hex(Id(second)))) << "no view is announced then";
}

TEST_F(ViewsPageTest, TheUsersClickBringsTheViewForwardAndItsMenuDeletesIt)
{
    CDS_View& first = AddView("First", {m_graph->GetID()});
    CDS_View& second = AddView("Second", {m_matrix->GetID()});
    m_page.Refill(&m_document);
    // Activating the control lets simulated clicks and keys reach it.
    Activate(m_page.ControlWidget());

    ClickItem(m_page, ItemOf(m_graph->GetID(), ItemOf(Id(first))));
    EXPECT_TRUE(Logged("child show view " + Hex(Id(first)))) << "a graph brings its view forward";
    EXPECT_EQ(m_page.GetCurrentKind(), OBJECT_KIND_GRAPH);
    ClickItem(m_page, ItemOf(Id(first)));
    ClickItem(m_page, ItemOf(Id(second)), Qt::ControlModifier);
    EXPECT_EQ(m_page.GetSelectedCount(), 1u) << "a second view with Ctrl stays alone";
    EXPECT_EQ(m_page.GetItemData(m_page.GetFirstSelectedItem()), Id(second));

    // Rename opens the item's editor: the typed name and Return name the view.
    m_log.Clear();
    // Choosing Rename opens the item's edit control. The typed text and Return then end the label
    // edit.
    ChooseFromItemMenu(m_page, ItemOf(Id(first)), ID_RENAME_VIEW);
    ASSERT_NE(m_page.GetEditControl(), nullptr);
    TypeText("Main");
    PressKey(Qt::Key_Return);
    EXPECT_EQ(static_cast<IExtObject&>(first).GetName(), "Main");
    EXPECT_TRUE(Logged("child title " + Hex(Id(first))));

    m_log.Clear();
    const DWORD secondId = Id(second);
    ChooseFromItemMenu(m_page, ItemOf(secondId), ID_DELETE_VIEW);
    EXPECT_TRUE(Logged("child close view " + Hex(secondId)));
    EXPECT_EQ(m_document.GetViewMgr()->GetCount(), 1);
}

} // namespace
} // namespace vell::test::browser

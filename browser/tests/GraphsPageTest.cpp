// The Graphs page: its tree of component and external graphs, the quick view and matrix display,
// Add to View, Remove, its menus and the graphs that stay selected together.
#include "browser/CUI_GraphsPrPage.h"

#include "app/resource.h"
#include "browser/CUID_TrivistaDisplay.h"
#include "browser/GraphPages.h"
#include "browser/tests/BrowserFixture.h"
#include "platform/qt/testing/UserInput.h"
#include "framework/CDS_ComponentGraph.h"
#include "framework/CExtObjectMgr.h"
#include "framework/IComponent.h"
#include "framework/IMatrixGraph.h"
#include "framework/ObjectID.h"
#include "model/CDS_ExternalGraph.h"
#include "model/CDS_ExternalGraphMgr.h"
#include "model/CDS_Subsystem.h"
#include "model/CDS_View.h"
#include "model/CDS_ViewMgr.h"
#include "model/tests/SystemManagerFixtures.h"
#include "platform/base/UiServices.h"
#include "platform/qt/Menu.h"
#include "platform/qt/testing/ModalDialogs.h"
#include "platform/qt/tests/CommonControlsTestSupport.h"
#include "testsupport/TestPaths.h"

#include <QTreeWidget>

namespace vell::test::browser {
namespace {

// A component graph that holds a value matrix, for graphs a component adds after its creation.
class MatrixGraph : public CDS_ComponentGraph, public IMatrixGraph {
public:
    // Answers IID_IMatrixGraph with this object cast to that interface, which gives the right base
    // pointer under multiple inheritance, and leaves every other interface to the component graph
    // base. One object thus serves as both a component graph and a matrix graph.
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (riid == IID_IMatrixGraph) {
            *object = static_cast<IMatrixGraph*>(this);
            return S_OK;
        }
        return CDS_ComponentGraph::QueryInterface(riid, object);
    }
    // Both reference calls go to the component graph base, so the two interfaces share one count.
    ULONG AddRef() override { return CDS_ComponentGraph::AddRef(); }
    ULONG Release() override { return CDS_ComponentGraph::Release(); }
    // The reserved interface slots are given empty bodies because the interface declares them.
    void Reserved1() override {}
    void Reserved2() override {}
    void Reserved3() override {}
    void Reserved4() override {}
    // Returns the four stored values; with the 2 rows and 2 columns reported below, they fill the
    // whole matrix.
    double* GetMatrix() override { return m_values; }
    CString GetZLabel() override { return "Z"; }
    CString GetXLabel() override { return "X"; }
    CString GetYLabel() override { return "Y"; }
    LONG GetRowCount() override { return 2; }
    LONG GetColumnCount() override { return 2; }
    // With start 0 and step 1 on both axes, the two rows and the two columns sit at positions 0
    // and 1.
    double GetYStart() override { return 0; }
    double GetXStart() override { return 0; }
    double GetYStep() override { return 1; }
    double GetXStep() override { return 1; }

private:
    // Fixed contents held inside the object, so the pointer from GetMatrix lives as long as the
    // graph does.
    double m_values[4] = {1, 2, 3, 4};
};

// Builds a graphs page over the browser fixture's document. Message boxes are recorded instead of
// shown, and TwoGraphs sets up a component with two graphs that agree on their axis titles.
class GraphsPageTest : public BrowserTest {
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        Create(m_page, 0x69);
        // The installed service stores each box's text and answers IDOK, so commands that warn go
        // on without a modal box. The previous service is kept for TearDown.
        m_previousBoxes = SetMessageBoxService([this](const MessageBoxRequest& request) {
            m_boxes.emplace_back(static_cast<LPCTSTR>(request.text));
            return IDOK;
        });
    }
    void TearDown() override
    {
        // The service is restored and the main frame cleared, because one test installs a
        // FakeMainFrame that lives on its stack and would otherwise stay registered after the test
        // ends.
        SetMessageBoxService(m_previousBoxes);
        SystemManager().SetMainFrame(nullptr);
        BrowserTest::TearDown();
    }
    // Renames the component's first graph and returns it. The component must be an IComponent that
    // already has at least one graph; neither cast nor list head is checked.
    static IExtObject* Graph(IExtObject* component, const char* name)
    {
        IExtObject* graph = dynamic_cast<IComponent*>(component)->GetGraphs()->GetHead();
        graph->SetName(name);
        return graph;
    }
    static IExtObject* AddGraph(IExtObject* component, CDS_ComponentGraph* graph, const char* name)
    {
        // Appends through AddTailNumbered on the component's graph manager. The name is set after
        // the append, so it is the one the tree shows.
        auto* graphs = dynamic_cast<CExtObjectMgr*>(dynamic_cast<IComponent*>(component)->GetGraphs());
        graphs->AddTailNumbered(graph);
        IExtObject* object = graph;
        object->SetName(name);
        return object;
    }
    // The default titles are the ones TwoGraphs gives G2, so an external graph made without
    // arguments can be grouped with G1 and G2.
    IExtObject* External(const char* name, const char* x = "Sample index", const char* y = "Power (mW)")
    {
        auto* graph = new CDS_ExternalGraph(0, 0);
        Current().GetExternalGraphMgr()->AddTailNumbered(graph);
        IExtObject* object = graph;
        object->SetName(name);
        graph->SetXAxisTitle(x);
        graph->SetYAxisTitle(y);
        return object;
    }
    // Replaces the selection with the listed items, in order. An id of 0 stands for the root item,
    // and a missing item fails the assertion with its id in hex, which ends the helper.
    void Select(std::initializer_list<DWORD> ids)
    {
        m_page.ClearSelectionStates();
        for (const DWORD id : ids) {
            HTREEITEM item = id == 0 ? m_page.GetRootItem() : m_page.FindItem(id);
            ASSERT_NE(item, nullptr) << std::hex << id;
            m_page.SelectItem(item);
        }
    }
    // Only the normal image index is returned; the selected-state index is read and dropped.
    int Image(DWORD id)
    {
        int image = -1;
        int selected = -1;
        m_page.GetItemImage(m_page.FindItem(id), image, selected);
        return image;
    }
    // Drives a real left click on the item's label. The parent is expanded so the item has a
    // visible rectangle. The window is shown and events are processed so the layout is done before
    // the rectangle is read. The shell's call log is cleared so that only this click's calls
    // remain. The press and release both go to the tree's viewport at the label's centre, carrying
    // the same modifiers.
    void Click(DWORD id, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        HTREEITEM item = m_page.FindItem(id);
        ASSERT_NE(item, nullptr);
        if (HTREEITEM parent = m_page.GetParentItem(item))
            m_page.Expand(parent, TVE_EXPAND);
        m_parent.ShowWindow(SW_SHOW);
        QApplication::processEvents();
        CRect label;
        ASSERT_TRUE(m_page.GetItemRect(item, &label, TRUE));
        auto* viewport = static_cast<QTreeWidget*>(m_page.ControlWidget())->viewport();
        m_shell.calls.clear();
        SendMouse(m_page.ControlWidget(), viewport, QEvent::MouseButtonPress, label.CenterPoint(), Qt::LeftButton,
                  Qt::LeftButton, keys);
        SendMouse(m_page.ControlWidget(), viewport, QEvent::MouseButtonRelease, label.CenterPoint(), Qt::LeftButton,
                  Qt::NoButton, keys);
    }
    // A receiver "A" with graphs G1 and G2 (same axis titles).
    void TwoGraphs()
    {
        m_a = Place(Current(), "Receiver", 20);
        m_a->SetName("A");
        m_g1 = Graph(m_a, "G1");
        m_g2 = AddGraph(m_a, new CDS_ComponentGraph, "G2");
        // G2 is given these titles so that it agrees with G1 and the pair can go into one view.
        dynamic_cast<IGraph*>(m_g2)->SetXAxisTitle("Sample index");
        dynamic_cast<IGraph*>(m_g2)->SetYAxisTitle("Power (mW)");
    }

    CUI_GraphsPrPage m_page;
    // Texts of the message boxes shown, in order of appearance.
    std::vector<std::string> m_boxes;
    MessageBoxService m_previousBoxes;
    // Set by TwoGraphs; null in tests that do not call it.
    IExtObject* m_a = nullptr;
    IExtObject* m_g1 = nullptr;
    IExtObject* m_g2 = nullptr;
};

// A component's graphs are made when its branch is first wanted, with the icons a refill gives; one
// that a notice adds before then still comes after them with the plain icon, as in a branch made at
// once. A component without graphs shows no expand button.
TEST_F(GraphsPageTest, AGraphAddedToANeverOpenedComponentFollowsItsGraphsWithThePlainIcon)
{
    TwoGraphs();
    // Map is added before the refill, so the refill gives it the matrix icon.
    IExtObject* map = AddGraph(m_a, new MatrixGraph, "Map");
    IExtObject* attenuator = Place(Current(), "Attenuator", 140);
    m_page.Refill(&m_document);
    auto* tree = static_cast<QTreeWidget*>(m_page.ControlWidget());
    // The path goes from the root through the version item to A: A's graph items are not made
    // until its branch is wanted.
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->child(0)->childCount(), 0) << "no graph item before the branch is wanted";
    // A still reports children, so it shows an expand button; the attenuator has no graphs and
    // shows none.
    EXPECT_TRUE(m_page.ItemHasChildren(m_page.FindItem(m_a->GetID())));
    EXPECT_FALSE(m_page.ItemHasChildren(m_page.FindItem(attenuator->GetID())));

    IExtObject* late = AddGraph(m_a, new MatrixGraph, "Late");
    // Late is announced only after the refill, so its item comes from the notice rather than from
    // the refill.
    m_page.OnObjectAdded(late->GetID(), nullptr);
    // Each indent of two spaces is one tree level. Late follows Map under A, and the attenuator
    // stays after A.
    EXPECT_EQ(Texts(m_page), (std::vector<std::string>{"demo Graph list", "  Version 1", "    A", "      G1", "      G2",
                                                       "      Map", "      Late", "    Attenuator"}));
    EXPECT_EQ(Image(map->GetID()), m_page.GetIconSlot(CUI_TreePrPage::SlotMatrixGraph));
    // The notice path gives the plain graph icon even to a matrix graph; only a refill picks the
    // matrix icon.
    EXPECT_EQ(Image(late->GetID()), m_page.GetIconSlot(CUI_TreePrPage::SlotGraph));
}

TEST_F(GraphsPageTest, TheTreeListsComponentGraphsAtAnyDepthAndExternalGraphsLast)
{
    TwoGraphs();
    // The second component has no graphs of its own but is still listed, as B.
    Place(Current(), "Attenuator", 140)->SetName("B");
    CDS_Subsystem* block = PlaceSubsystem(Current());
    static_cast<IExtObject*>(block)->SetName("S");
    IExtObject* c = Place(*block->GetInnerLayout(), "Receiver");
    c->SetName("C");
    Graph(c, "G3");
    // The sample library's gain map: its graph holds a value matrix.
    IExtObject* map = Place(*block->GetInnerLayout(), "Gain Map", 140);
    map->SetName("M");
    IExtObject* matrix = dynamic_cast<IComponent*>(map)->GetGraphs()->GetHead();
    External("E");
    // An entered subsystem changes nothing of what the page lists.
    Current().SetEnteredSubsystem(block);
    m_page.Refill(&m_document);
    // Components inside S are nested one level under it, and the gain map's own graph is listed by
    // its default name. The external graph E comes last, directly under the version.
    EXPECT_EQ(Texts(m_page), (std::vector<std::string>{"demo Graph list", "  Version 1", "    A", "      G1", "      G2",
                                                       "    B", "    S", "      C", "        G3", "      M", "        Gain map", "    E"}));
    EXPECT_EQ(Image(matrix->GetID()), m_page.GetIconSlot(CUI_TreePrPage::SlotMatrixGraph));
    EXPECT_EQ(Image(m_g1->GetID()), m_page.GetIconSlot(CUI_TreePrPage::SlotGraph));
    // The subsystem item uses the same icon as a component.
    EXPECT_EQ(Image(static_cast<IExtObject*>(block)->GetID()), m_page.GetIconSlot(CUI_TreePrPage::SlotComponent));

    // A graph added later to a component inside the subsystem gets its item, with the plain icon
    // until the next refill.
    IExtObject* late = AddGraph(c, new MatrixGraph, "Late");
    m_page.OnObjectAdded(late->GetID(), nullptr);
    ASSERT_NE(m_page.FindItem(late->GetID()), nullptr);
    // As in the first test, a graph added by notice has the plain icon, here inside a subsystem.
    EXPECT_EQ(Image(late->GetID()), m_page.GetIconSlot(CUI_TreePrPage::SlotGraph));
    m_page.Refill(&m_document);
    EXPECT_EQ(Image(late->GetID()), m_page.GetIconSlot(CUI_TreePrPage::SlotMatrixGraph));

    late->SetName("Later");
    m_page.OnObjectRenamed(late->GetID(), nullptr);
    EXPECT_EQ(m_page.GetItemText(m_page.FindItem(late->GetID())), "Later");
    // Removing the component C takes its graph items with it.
    m_page.OnObjectRemoved(c->GetID(), nullptr);
    EXPECT_EQ(m_page.FindItem(late->GetID()), nullptr);
}

TEST_F(GraphsPageTest, AddToViewNamesTheViewAfterItsGraphsAndAnnouncesIt)
{
    TwoGraphs();
    m_page.Refill(&m_document);
    CallLog log;
    // The fake frame writes each call it receives into log, which is checked below for the
    // open-view call.
    vell::test::FakeMainFrame frame(log);
    SystemManager().SetMainFrame(&frame);

    // An empty selection gives only the "No selection has been made" box, and no view is made.
    m_page.ClearSelectionStates();
    m_page.SendMessage(WM_COMMAND, ID_GRAPH_ADD_TO_VIEW, 0);
    EXPECT_EQ(m_boxes, std::vector<std::string>{"No selection has been made"});

    Select({m_g1->GetID(), m_g2->GetID()});
    m_page.SendMessage(WM_COMMAND, ID_GRAPH_ADD_TO_VIEW, 0);
    CDS_ViewMgr& views = *m_document.GetViewMgr();
    ASSERT_EQ(views.GetCount(), 1);
    auto* view = dynamic_cast<CDS_View*>(views.GetHead());
    // The view name is each selected graph's name with a space before it, in selection order,
    // giving " G1 G2".
    EXPECT_EQ(static_cast<IExtObject*>(view)->GetName(), " G1 G2");
    EXPECT_TRUE(view->DependsOn(m_g1->GetID()) && view->DependsOn(m_g2->GetID()));
    EXPECT_EQ(m_page.GetViewsCreated(), 1);
    // The page asks the main frame to open the new view by its id in hex.
    EXPECT_NE(std::find(log.calls.begin(), log.calls.end(), "child open view " + Hex(static_cast<IExtObject*>(view)->GetID())),
              log.calls.end());

    // Disagreeing axis titles: the message, and nothing made.
    dynamic_cast<IGraph*>(m_g2)->SetYAxisTitle("Power (dBm)");
    m_boxes.clear();
    m_page.SendMessage(WM_COMMAND, ID_GRAPH_ADD_TO_VIEW, 0);
    EXPECT_EQ(m_boxes, std::vector<std::string>{"Not all graphs can be groupped to one view"});
    EXPECT_EQ(views.GetCount(), 1);
}

TEST_F(GraphsPageTest, RemoveDeletesExternalGraphsOnly)
{
    TwoGraphs();
    IExtObject* e = External("E");
    IExtObject* f = External("F");
    m_page.Refill(&m_document);
    // The id is read before Remove, and e is not used after the command.
    const DWORD eId = e->GetID();
    // The selection mixes a component graph with two external graphs.
    Select({m_g1->GetID(), eId, f->GetID()});
    m_page.SendMessage(WM_COMMAND, ID_GRAPH_REMOVE, 0);
    EXPECT_EQ(Current().GetExternalGraphMgr()->GetCount(), 0);
    EXPECT_EQ(m_page.FindItem(eId), nullptr);
    EXPECT_NE(m_page.FindItem(m_g1->GetID()), nullptr);
    // Remove leaves component graphs alone: G1's item stays, and A keeps both of its graphs.
    EXPECT_EQ(dynamic_cast<IComponent*>(m_a)->GetGraphs()->GetCount(), 2);
}

TEST_F(GraphsPageTest, MenuFlagsFollowTheSelection)
{
    TwoGraphs();
    IExtObject* matrix = AddGraph(m_a, new MatrixGraph, "M");
    IExtObject* e = External("E");
    IExtObject* f = External("F");
    m_page.Refill(&m_document);
    const DWORD version = static_cast<IExtObject&>(Current()).GetID();
    // Each row gives the items to select, the expected popup index (-1 for no menu), and the
    // command ids that should be enabled, in menu order.
    struct Row {
        std::vector<DWORD> selection;
        int popup;
        std::vector<UINT> enabled;
    };
    const UINT quick = ID_GRAPH_QUICK_VIEW;
    const UINT add = ID_GRAPH_ADD_TO_VIEW;
    const UINT remove = ID_GRAPH_REMOVE;
    // A component graph in the selection withholds Remove, a lone matrix graph offers only Quick
    // view, and a version selected together with a graph, or the root (id 0), gets no menu.
    const Row rows[] = {
        {{m_g1->GetID(), e->GetID()}, CUI_GraphsPrPage::kGraphPopup, {quick, add}},
        {{e->GetID(), f->GetID()}, CUI_GraphsPrPage::kGraphPopup, {quick, add, remove}},
        {{matrix->GetID()}, CUI_GraphsPrPage::kGraphPopup, {quick}},
        {{version, m_g1->GetID()}, -1, {}},
        {{version}, CUI_GraphsPrPage::kDesignVersionPopup,
         {ID_DV_NEW, ID_DV_RENAME, ID_DV_DUPLICATE,
          ID_DV_SET_CURRENT_ITERATION, ID_DV_SET_TOTAL_ITERATIONS,
          ID_DESIGN_VERSION_PROPERTIES}},
        {{m_a->GetID()}, CUI_GraphsPrPage::kComponentsPopup,
         {ID_COMPONENT_PROPERTIES, ID_DESIGN_VERSION_PROPERTIES, ID_BACK_ONE,
          ID_FORWARD_ONE, ID_TO_BACK, ID_TO_FRONT}},
        {{0}, -1, {}},
    };
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_CONTEXT_MENUS));
    for (const Row& row : rows) {
        m_page.ClearSelectionStates();
        for (const DWORD id : row.selection)
            m_page.SelectItem(id == 0 ? m_page.GetRootItem() : m_page.FindItem(id));
        // The assertion stops the test at the first row whose popup differs, before its menu is
        // read.
        ASSERT_EQ(m_page.ContextPopupIndex(), row.popup);
        if (row.popup < 0)
            continue;
        CMenu& popup = *menu.GetSubMenu(row.popup);
        // The page's states for that popup are applied to the loaded menu, so grayed entries can
        // be read back from it.
        CUI_TreePrPage::ApplyMenuStates(popup, m_page.ContextMenuStates(row.popup));
        std::vector<UINT> on;
        for (int i = 0; i < popup.GetMenuItemCount(); ++i) {
            const UINT id = popup.GetMenuItemID(i);
            // Entries with id 0 are skipped. What remains is compared in menu order, so the
            // expected lists must follow the menu's order.
            if (id != 0 && (popup.GetMenuState(i, MF_BYPOSITION) & MF_GRAYED) == 0)
                on.push_back(id);
        }
        EXPECT_EQ(on, row.enabled) << "popup " << row.popup;
    }
}

TEST_F(GraphsPageTest, GraphsStaySelectedTogetherAndAGraphSelectsItsComponent)
{
    TwoGraphs();
    m_page.Refill(&m_document);
    // A plain click on a graph puts its owning component, A, into the shell's selection.
    Click(m_g1->GetID());
    EXPECT_EQ(m_shell.selection, std::vector<IExtObject*>{m_a}) << "a graph selects its component in the layout";
    // Ctrl-clicking a second graph adds it, and the page's current kind stays graph.
    Click(m_g2->GetID(), Qt::ControlModifier);
    EXPECT_EQ(m_page.GetSelectedCount(), 2u);
    EXPECT_EQ(m_page.GetCurrentKind(), OBJECT_KIND_GRAPH);
    // Ctrl-clicking the component after the graphs leaves it as the only selected item, with the
    // component kind.
    Click(m_a->GetID(), Qt::ControlModifier);
    EXPECT_EQ(m_page.GetSelectedCount(), 1u) << "a component after graphs stays alone";
    EXPECT_EQ(m_page.GetCurrentKind(), OBJECT_KIND_COMPONENT);
}

// The dialogs the command opens, with the real controls.
class GraphsPageDialogTest : public GraphsPageTest {
protected:
    void SetUp() override
    {
        GraphsPageTest::SetUp();
        // Registers the two display controls; an empty string means the registration succeeded,
        // and any other string is shown in the failure.
        ASSERT_EQ(vell::test::RegisterServers(paths::Vregsvr(), {paths::Graph2dControl(), paths::MatrixViewControl()}),
                  "");
    }
};

TEST_F(GraphsPageDialogTest, QuickViewOpensTheGraphsOrTheMatrixDisplayAlone)
{
    // The matrix graph comes first in the tree.
    IExtObject* holder = Place(Current(), "Gain Map", 260);
    IExtObject* matrix = dynamic_cast<IComponent*>(holder)->GetGraphs()->GetHead();
    TwoGraphs();
    m_page.Refill(&m_document);

    Select({m_g1->GetID(), m_g2->GetID()});
    std::vector<DWORD> shown;
    // The callback runs while the dialog is shown, reads the ids of the graphs it lists, and
    // closes it with IDOK.
    WhileShown([&] { return m_page.SendMessage(WM_COMMAND, ID_GRAPH_QUICK_VIEW, 0); },
               [&](CDialog& dialog) {
                   auto* quick = dynamic_cast<CUID_QuickGraphsView*>(&dialog);
                   ASSERT_NE(quick, nullptr);
                   for (POSITION position = quick->GetStartPosition(); position != nullptr;)
                       shown.push_back(quick->GetNextGraphID(position));
                   dialog.EndDialog(IDOK);
               });
    // Only the set of ids is checked, so both sides are sorted.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<DWORD>{m_g1->GetID(), m_g2->GetID()}));

    // With a matrix graph in the selection, the matrix display is opened in place of the graph
    // list.
    Select({matrix->GetID(), m_g1->GetID()});
    bool matrixShown = false;
    WhileShown([&] { return m_page.SendMessage(WM_COMMAND, ID_GRAPH_QUICK_VIEW, 0); },
               [&](CDialog& dialog) {
                   matrixShown = dynamic_cast<CUID_TrivistaDisplay*>(&dialog) != nullptr;
                   dialog.EndDialog(IDOK);
               });
    EXPECT_TRUE(matrixShown);

    // Titles that differ in the unit: the message and no dialog.
    dynamic_cast<IGraph*>(m_g2)->SetYAxisTitle("Power (dBm)");
    Select({m_g1->GetID(), m_g2->GetID()});
    // No dialog handler is set up here: the mismatch gives only the box, and it is the first box
    // of this test.
    m_page.SendMessage(WM_COMMAND, ID_GRAPH_QUICK_VIEW, 0);
    EXPECT_EQ(m_boxes, std::vector<std::string>{"Not all graphs can be groupped to one view"});
}

TEST_F(GraphsPageDialogTest, QuickViewFromTheMenuOfClickedGraphsShowsTheirDialogWhichEscapeCloses)
{
    IExtObject* holder = Place(Current(), "Gain Map", 260);
    IExtObject* matrix = dynamic_cast<IComponent*>(holder)->GetGraphs()->GetHead();
    TwoGraphs();
    m_page.Refill(&m_document);
    // The tree widget is activated so that the clicks and the Escape key reach it.
    Activate(m_page.ControlWidget());
    struct Row {
        const char* name;
        // The flag marks rows where the matrix display, rather than the graph list, is expected.
        std::vector<DWORD> clicked; // the first plainly, the others with Ctrl; the last right-clicked
        std::vector<UINT> offered;
        bool matrixDisplay;
    };
    const UINT quick = ID_GRAPH_QUICK_VIEW;
    const Row rows[] = {
        {"two graphs", {m_g1->GetID(), m_g2->GetID()}, {quick, ID_GRAPH_ADD_TO_VIEW}, false},
        {"a matrix graph, which goes into no view", {matrix->GetID()}, {quick}, true},
    };
    for (const Row& row : rows) {
        for (size_t i = 0; i < row.clicked.size(); ++i)
            ClickItem(m_page, m_page.FindItem(row.clicked[i]), i == 0 ? Qt::NoModifier : Qt::ControlModifier);
        std::vector<DWORD> shown;
        bool display = false;
        // The driver notes which dialog appeared, collects the graph ids when it is the graph
        // list, then presses Escape to close it.
        DialogDriver driver([&](CDialog& dialog) {
            display = dynamic_cast<CUID_TrivistaDisplay*>(&dialog) != nullptr;
            if (auto* graphs = dynamic_cast<CUID_QuickGraphsView*>(&dialog)) {
                for (POSITION position = graphs->GetStartPosition(); position != nullptr;)
                    shown.push_back(graphs->GetNextGraphID(position));
            }
            PressKey(Qt::Key_Escape);
        });
        // Opens the last clicked item's menu, returns the commands it offers, and chooses Quick
        // view, which shows the dialog the driver handles.
        const std::vector<UINT> offered = ChooseFromItemMenu(m_page, m_page.FindItem(row.clicked.back()), quick);
        EXPECT_EQ(offered, row.offered) << row.name;
        // Acted shows that a dialog was actually shown and reached the callback.
        EXPECT_TRUE(driver.Acted()) << row.name << ": Escape closes the dialog";
        EXPECT_EQ(display, row.matrixDisplay) << row.name;
        // The listed graphs are compared only for the graph-list row; both sides are sorted
        // because their order is not checked.
        if (!row.matrixDisplay) {
            std::vector<DWORD> expected = row.clicked;
            std::sort(expected.begin(), expected.end());
            std::sort(shown.begin(), shown.end());
            EXPECT_EQ(shown, expected) << row.name;
        }
    }
}

} // namespace
} // namespace vell::test::browser

// The browser bar: the fan-out of the system manager's notices, the five tabs and the docked bar in
// the real main frame.
#include "app/tests/MainFrameFixture.h"
#include "browser/CUI_ProjectBrowser.h"
#include "browser/tests/BrowserFixture.h"
#include "platform/qt/testing/UserInput.h"
#include "framework/IComponent.h"
#include "framework/IExtObjectMgr.h"
#include "framework/IResult.h"
#include "model/CDS_OptimizationMgr.h"
#include "model/CDS_UserOptimization.h"
#include "model/CDS_View.h"
#include "model/CDS_ViewMgr.h"
#include "platform/qt/testing/Screenshot.h"
#include "testsupport/ScopedAppServices.h"
#include "testsupport/TestPaths.h"

#include <QApplication>
#include <QWidget>

namespace vell::test::browser {
namespace {

using Page = CUI_ProjectBrowser::Page;

// A page that writes each call it gets into a shared log, named by its page.
class SpyPage : public CUI_TreePrPage {
public:
    // SpyPage stores a reference to the log, so the log must outlive the page. In SpyBrowser the
    // log is declared before m_spies, so it is constructed before any spy binds to it.
    SpyPage(const char* name, std::vector<std::string>& log) : m_name(name), m_log(log) {}
    // Each override records only which call arrived and ignores its arguments. The test therefore
    // checks which pages a bar operation reaches and in what order, not what they receive.
    void Refill(CDocument*) override { Log("Refill"); }
    void SelectObject(DWORD) override { Log("SelectObject"); }
    void OnObjectAdded(DWORD, CDS_SystemManager*) override { Log("OnObjectAdded"); }
    void OnObjectRemoved(DWORD, CDS_SystemManager*) override { Log("OnObjectRemoved"); }
    void OnObjectRenamed(DWORD, CDS_SystemManager*) override { Log("OnObjectRenamed"); }
    void ClearPage() override { Log("ClearPage"); }
    void ClearSelectionStates() override { Log("ClearSelectionStates"); }

private:
    // Entries read "Call Page", for example "Refill Layout", which is the same form Calls builds
    // for the expected lists.
    void Log(const char* call) { m_log.push_back(std::string(call) + " " + m_name); }
    const char* m_name;
    std::vector<std::string>& m_log;
};

// Replaces every page through the PageAt override. CUI_ProjectBrowser's own fan-out code runs
// unchanged, while each page call it makes lands in the one shared log.
class SpyBrowser : public CUI_ProjectBrowser {
public:
    std::vector<std::string> log;

protected:
    // Indexes the spies directly by the Page value. The names in m_spies are only correct if
    // Page's values run from zero in the order the array lists them.
    CUI_TreePrPage& PageAt(Page page) override { return m_spies[page]; }

private:
    // Six spies, one more than the five tabs, because the Parameters page is reachable through
    // PageAt too. The table test asserts that no row ever logs it.
    SpyPage m_spies[6] = {{"Layout", log},  {"Parameters", log}, {"Results", log},
                          {"Graphs", log},  {"Views", log},      {"Optimizations", log}};
};

// Builds the expected log for one call across several pages, in the given order. For example,
// Calls("Refill", {"Layout", "Graphs"}) gives {"Refill Layout", "Refill Graphs"}.
std::vector<std::string> Calls(const char* call, std::initializer_list<const char*> pages)
{
    std::vector<std::string> calls;
    for (const char* page : pages)
        calls.push_back(std::string(call) + " " + page);
    return calls;
}

// The orders differ between operations. RefillPages visits Optimizations before Views, while the
// three object notices visit Views first. SelectObject reaches only Layout, Results and Graphs,
// and RefreshSelectionStates skips Views.
TEST(ProjectBrowserFanOutTest, EachOperationReachesItsPagesInItsOrderAndNeverTheParametersPage)
{
    struct Row {
        const char* name;
        std::function<void(CUI_ProjectBrowser&)> run;
        std::vector<std::string> calls;
    };
    // A null document, a null system manager and a fixed ID are enough here, since no spy looks at
    // its arguments.
    const std::vector<Row> rows = {
        {"RefillPages", [](CUI_ProjectBrowser& bar) { bar.RefillPages(static_cast<CDocument*>(nullptr)); },
         Calls("Refill", {"Layout", "Results", "Graphs", "Optimizations", "Views"})},
        {"OnObjectAdded", [](CUI_ProjectBrowser& bar) { bar.OnObjectAdded(0x10010000, nullptr); },
         Calls("OnObjectAdded", {"Layout", "Results", "Graphs", "Views", "Optimizations"})},
        {"OnObjectRemoved", [](CUI_ProjectBrowser& bar) { bar.OnObjectRemoved(0x10010000, nullptr); },
         Calls("OnObjectRemoved", {"Layout", "Results", "Graphs", "Views", "Optimizations"})},
        {"OnObjectRenamed", [](CUI_ProjectBrowser& bar) { bar.OnObjectRenamed(0x10010000, nullptr); },
         Calls("OnObjectRenamed", {"Layout", "Results", "Graphs", "Views", "Optimizations"})},
        {"SelectObject", [](CUI_ProjectBrowser& bar) { bar.SelectObject(0x10010000); },
         Calls("SelectObject", {"Layout", "Results", "Graphs"})},
        {"ClearSelectionStates", [](CUI_ProjectBrowser& bar) { bar.RefreshSelectionStates(); },
         Calls("ClearSelectionStates", {"Layout", "Results", "Graphs", "Optimizations"})},
        {"ClearPages", [](CUI_ProjectBrowser& bar) { bar.ClearPages(); },
         Calls("ClearPage", {"Layout", "Results", "Graphs", "Views", "Optimizations"})},
    };
    for (const Row& row : rows) {
        // A fresh bar for each row keeps each log limited to that row's own calls.
        SpyBrowser bar;
        row.run(bar);
        EXPECT_EQ(bar.log, row.calls) << row.name;
    }
}

// Uses the bar the real main frame created, so these tests see the tabs and layout the frame sets
// up.
class ProjectBrowserTest : public vell::test::mainframe::MainFrameTest {
protected:
    CUI_ProjectBrowser& Bar() { return *m_frame->GetProjectBrowserBar(); }
};

TEST_F(ProjectBrowserTest, FiveTabsInOrderWithLayoutActiveAndNoTabForTheParametersPage)
{
    SEC3DTabWnd& tabs = Bar().GetTabWnd();
    ASSERT_EQ(tabs.GetTabCount(), 5);
    std::vector<CString> labels;
    for (int i = 0; i < tabs.GetTabCount(); ++i) {
        LPCTSTR label = nullptr;
        BOOL selected = FALSE;
        CWnd* page = nullptr;
        void* extra = nullptr;
        // GetTabInfo fills the label, the selected flag, the page window and an extra pointer
        // through its reference arguments. Only tab 0, Layout, may be the selected one.
        ASSERT_TRUE(tabs.GetTabInfo(i, label, selected, page, extra));
        labels.emplace_back(label);
        EXPECT_EQ(selected != FALSE, i == 0) << label;
        // No tab's page is the Parameters page, whatever its position.
        EXPECT_NE(page, &Bar().GetParametersPage());
    }
    EXPECT_EQ(labels, (std::vector<CString>{"Layout", "Results", "Graphs", "Views", "Optimizations"}));
    EXPECT_EQ(Bar().GetLayoutPage().GetDlgCtrlID(), 0x66);
    // The Parameters page still exists as a child window with its own ID, but it is hidden and
    // never shown by a tab.
    EXPECT_EQ(Bar().GetParametersPage().GetDlgCtrlID(), 0x67);
    EXPECT_FALSE(Bar().GetParametersPage().IsWindowVisible());
    EXPECT_EQ(Bar().GetTabWnd().GetTabStyle(), TWS_TABS_ON_LEFT);
}

TEST_F(ProjectBrowserTest, TheTabWindowFillsTheBarsInsideAfterAResize)
{
    // Two different sizes check that the tab window is refitted on every resize, not only at the
    // first layout.
    for (const CSize size : {CSize(260, 500), CSize(330, 420)}) {
        Bar().MoveWindow(0, 0, size.cx, size.cy);
        // Lets the resize handling run before the rectangles are read.
        QApplication::processEvents();
        CRect inside;
        Bar().GetInsideRect(inside);
        CRect tab;
        Bar().GetTabWnd().GetWindowRect(&tab);
        // GetWindowRect gives screen coordinates. Converting them to the bar's client coordinates
        // makes them comparable with GetInsideRect.
        Bar().ScreenToClient(&tab);
        EXPECT_EQ(tab, inside) << size.cx << "x" << size.cy;
    }
}

TEST_F(ProjectBrowserTest, TheSystemManagerFillsTheLayoutPageAndLeavesTheParametersPageEmpty)
{
    BuildDemoLikeProject(m_document);
    OpenProject();
    Bar().RefillPages(static_cast<CDocument*>(&m_document));
    // The demo-like project yields more than ten layout items, so an empty or partly filled page
    // fails here.
    EXPECT_GT(Bar().GetLayoutPage().GetCount(), 10u);
    // Collects the text of every visible item in display order, walking TVGN_NEXTVISIBLE from the
    // root. Only the first entry, the root's text, is compared after the refill.
    const std::vector<CString> before = [&] {
        std::vector<CString> texts;
        for (HTREEITEM item = Bar().GetLayoutPage().GetRootItem(); item != nullptr;
             item = Bar().GetLayoutPage().GetNextItem(item, TVGN_NEXTVISIBLE))
            texts.push_back(Bar().GetLayoutPage().GetItemText(item));
        return texts;
    }();
    // ClearPages must empty the tree completely, and a second refill must rebuild it with the same
    // root item.
    Bar().ClearPages();
    EXPECT_EQ(Bar().GetLayoutPage().GetCount(), 0u);
    Bar().RefillPages(static_cast<CDocument*>(&m_document));
    EXPECT_EQ(Bar().GetLayoutPage().GetItemText(Bar().GetLayoutPage().GetRootItem()), before.front());
    EXPECT_EQ(Bar().GetParametersPage().GetCount(), 0u);

    // Places a Receiver at x 500 after the pages are filled, without calling RefillPages again.
    IExtObject* added = Place(*m_document.GetCurrentDesignVersion(), "Receiver", 500);
    // The new component appears in the Layout page only through the system manager's notice. This
    // shows the manager's notices reach the bar's pages.
    m_document.GetSystemManager()->UpdateComponent(added->GetID(), 1, 0);
    EXPECT_NE(Bar().GetLayoutPage().FindComponentItem(added->GetID()), nullptr);
    EXPECT_EQ(Bar().GetParametersPage().GetCount(), 0u) << "the bar never fills the Parameters page";
}

TEST_F(ProjectBrowserTest, DockedBarShowsTheDemoProjectsLayout)
{
    // The demo document lives on the stack. ClearPages at the end runs before it goes out of
    // scope, so the bar is left holding no items built from it.
    CVellich_DesignDoc demo;
    ASSERT_TRUE(demo.OnOpenDocument(vell::test::paths::DemoProject()));
    demo.SetTitle("Demo.vkd");
    Bar().RefillPages(static_cast<CDocument*>(&demo));
    CUI_LayoutPrPage& page = Bar().GetLayoutPage();
    // Expands each child of the root's first child, opening the tree two levels below the root
    // before the picture is taken.
    for (HTREEITEM item = page.GetChildItem(page.GetChildItem(page.GetRootItem())); item != nullptr;
         item = page.GetNextSiblingItem(item))
        page.Expand(item, TVE_EXPAND);
    // Recomputing the frame layout and processing events lets the docked bar reach its size and
    // paint before it is grabbed.
    m_frame->RecalcLayout();
    QApplication::processEvents();
    const QImage picture = vell::test::GrabWidget(*Bar().GetWidget());
    ASSERT_FALSE(picture.isNull());
    // Compares the grab with the stored reference image named browser_layout_demo. The result's
    // message explains any mismatch.
    const auto result = vell::test::CheckScreenshot(picture, QString::fromUtf8(vell::test::paths::AppScreenshots()),
                                                    vell::test::ScreenshotOutputDir(), "browser_layout_demo", {40, 2500});
    EXPECT_TRUE(result.matches) << result.message.toStdString();
    Bar().ClearPages();
}

// Each page of the bar on the demo project, opened all the way down.
TEST_F(ProjectBrowserTest, DockedBarShowsEachPageOfTheDemoProject)
{
    CVellich_DesignDoc demo;
    ASSERT_TRUE(demo.OnOpenDocument(vell::test::paths::DemoProject()));
    demo.SetTitle("Demo.vkd");
    // The ScopedAppServices object is built from the services as they were before the change.
    // Pointing activeSystemManager at the demo means any code that asks the app services for the
    // active system manager gets the demo's.
    vell::test::ScopedAppServices services(vell::GetAppServices());
    vell::AppServices active = vell::GetAppServices();
    active.activeSystemManager = [&demo] { return demo.GetSystemManager(); };
    vell::SetAppServices(active);
    // A view of the demo's two graphs, and a disabled optimization, so that those pages show their
    // kinds of items too.
    CDS_DesignVersion& version = *demo.GetCurrentDesignVersion();
    auto* view = new CDS_View;
    view->SetName("Receiver and gain map");
    for (const char* component : {"Receiver", "Gain Map"})
        view->AddId(dynamic_cast<IComponent*>(version.FindByName(component))->GetGraphs()->GetHead()->GetID());
    demo.GetViewMgr()->AddTailNumbered(view);
    auto* optimization = new CDS_UserOptimization;
    // The optimization is added to its manager first and named through IExtObject afterwards.
    version.GetOptimizationMgr()->AddTailNumbered(optimization);
    static_cast<IExtObject*>(optimization)->SetName("Optimize pump power");
    // Disabled, so the Optimizations page also shows how it draws a disabled optimization.
    optimization->SetEnabled(FALSE);
    Bar().RefillPages(static_cast<CDocument*>(&demo));
    struct Tab {
        int index;
        CUI_TreePrPage& page;
        const char* name;
    };
    // The indexes follow the tab order asserted earlier: Results 1, Graphs 2, Views 3,
    // Optimizations 4. Layout, tab 0, is covered by the previous test.
    const Tab tabs[] = {
        {1, Bar().GetResultsPage(), "browser_results_demo"},
        {2, Bar().GetGraphsPage(), "browser_graphs_demo"},
        {3, Bar().GetViewsPage(), "browser_views_demo"},
        {4, Bar().GetOptimizationsPage(), "browser_optimizations_demo"},
    };
    for (const Tab& tab : tabs) {
        // Opens every level of the page depth first, using an explicit stack. Each popped item is
        // expanded and its children are pushed, so nested items are opened too.
        std::vector<HTREEITEM> open{tab.page.GetRootItem()};
        while (!open.empty()) {
            HTREEITEM item = open.back();
            open.pop_back();
            tab.page.Expand(item, TVE_EXPAND);
            for (HTREEITEM child = tab.page.GetChildItem(item); child != nullptr; child = tab.page.GetNextSiblingItem(child))
                open.push_back(child);
        }
        // The tab must be active for its page to be the one in the grabbed picture.
        Bar().GetTabWnd().ActivateTab(tab.index);
        m_frame->RecalcLayout();
        QApplication::processEvents();
        const QImage picture = vell::test::GrabWidget(*Bar().GetWidget());
        ASSERT_FALSE(picture.isNull());
        const auto result = vell::test::CheckScreenshot(picture, QString::fromUtf8(vell::test::paths::AppScreenshots()),
                                                        vell::test::ScreenshotOutputDir(), tab.name, {40, 2500});
        EXPECT_TRUE(result.matches) << tab.name << ": " << result.message.toStdString();
    }
    Bar().ClearPages();
}

TEST_F(ProjectBrowserTest, TheUserOpensTheResultsTabAndListsAResultThroughItsMenu)
{
    // The receiver is placed before the project is opened, so the refill already contains its
    // results.
    IExtObject* receiver = Place(*m_document.GetCurrentDesignVersion(), "Receiver", 260);
    OpenProject();
    Bar().RefillPages(static_cast<CDocument*>(&m_document));
    // The bar's widget is activated first, so the simulated click on tab 1, Results, reaches the
    // tab window.
    Activate(Bar().GetWidget());
    ClickTab(Bar().GetTabWnd(), 1);
    int active = -1;
    // GetActiveTab reports the index through its argument and fails the assertion if no tab is
    // active.
    ASSERT_TRUE(Bar().GetTabWnd().GetActiveTab(active));
    EXPECT_EQ(active, 1);
    CUI_ResultsPrPage& page = Bar().GetResultsPage();
    EXPECT_TRUE(page.IsWindowVisible());

    IExtObject* result = dynamic_cast<IComponent*>(receiver)->GetResults()->GetHead();
    // Opens the context menu of the result's item and chooses the command. It returns the command
    // IDs the menu offered, which here must be exactly that one command.
    const std::vector<UINT> offered =
        ChooseFromItemMenu(page, page.FindItem(result->GetID()), ID_RESULT_ADD_TO_DISPLAY_TABLE);
    EXPECT_EQ(offered, std::vector<UINT>{ID_RESULT_ADD_TO_DISPLAY_TABLE});
    // Choosing the command marks the result as listed.
    EXPECT_TRUE(dynamic_cast<IResult*>(result)->IsListed());
    int image = -1;
    int selected = -1;
    page.GetItemImage(page.FindItem(result->GetID()), image, selected);
    // The item's icon switches to the shown-result slot, so the tree reflects the listed state.
    EXPECT_EQ(image, page.GetIconSlot(CUI_TreePrPage::SlotShownResult));
    Bar().ClearPages();
}

} // namespace
} // namespace vell::test::browser

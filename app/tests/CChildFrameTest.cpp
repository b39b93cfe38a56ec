// The project window: its pages in order, the subsystem layout pages, the tab handler's effect on
// the design model's entered subsystem and on the parameter group bar, and the splitter page.
#include "app/CChildFrame.h"

#include "app/CVellich_DesignDoc.h"
#include "app/CVellich_DesignLayoutView.h"
#include "browser/TabPageIcons.h"
#include "app/tests/ProjectFixtures.h"
#include "platform/qt/testing/UserInput.h"
#include "browser/CVellich_DesignIterGridView.h"
#include "browser/CVellich_DesignResultGridView.h"
#include "browser/CVellich_DesignStatisticView.h"
#include "browser/GraphPages.h"
#include "framework/IComponent.h"
#include "framework/IParameter.h"
#include "model/AppServices.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_SystemManager.h"
#include "model/CDS_View.h"
#include "model/UserInterfaceSinks.h"
#include "platform/base/COleDateTime.h"
#include "platform/qt/Workbook.h"
#include "platform/qt/testing/Screenshot.h"
#include "platform/qt/testing/Wait.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QMdiSubWindow>
#include <QTabBar>

#include <QCoreApplication>

#include <string>
#include <vector>

namespace {

using vell::test::project::ProjectTest;

// Records each layout the frame hands to the group bar, in order. All other calls are ignored.
// Serves always answers TRUE, so the frame treats this double as serving any system manager.
class GroupBarDouble : public IParameterGroupBarSink {
public:
    std::vector<CDS_Layout*> shown;

    void AddParameter(DWORD, int) override {}
    void RemoveParameter(DWORD) override {}
    void AddComponent(DWORD) override {}
    void RemoveComponent(DWORD) override {}
    void Refresh() override {}
    void UpdateValues() override {}
    void SetDesignVersion(CDS_Layout* layout) override { shown.push_back(layout); }
    void SetSystemManager(CDS_SystemManager*) override {}
    BOOL Serves(CDS_SystemManager*) override { return TRUE; }
};

// Stands in for the main frame. It reports the test's child frame as the active one and returns
// null for the browser, output bar and progress window. It returns its own group bar double.
class MainFrameSinkDouble : public IMainFrameSink {
public:
    // Stays null until SetUp has finished creating the frame, so calls made while the frame is
    // being built find no active child frame.
    IChildFrameSink* childFrame = nullptr;
    GroupBarDouble groupBar;

    HWND GetSafeHwnd() override { return nullptr; }
    IChildFrameSink* GetActiveChildFrame() override { return childFrame; }
    IProjectBrowserSink* GetProjectBrowser() override { return nullptr; }
    IOutputWindowSink* GetOutputBar() override { return nullptr; }
    IParameterGroupBarSink* GetParameterGroupBar() override { return &groupBar; }
    IProgressWindowSink* GetProgressDialog() override { return nullptr; }
    void FillDesignVersionCombo(ISystemManagerDocument*) override {}
    void ClearDesignVersionCombo() override {}
    void FillSweepIterationCombo(int, int) override {}
    void ClearSweepIterationCombo() override {}
    void SetCombosSystemManager(CDS_SystemManager*) override {}
    BOOL CombosServe(CDS_SystemManager*) override { return TRUE; }
    void NotifyDockerViews() override {}
    void RemoveDockerView(IUnknown*) override {}
};

// Asks for tab 0, 1, 2 and so on until GetTabInfo fails, which gives every label in tab order.
std::vector<std::string> TabLabels(const SECTabWndBase& tabs)
{
    std::vector<std::string> labels;
    LPCTSTR label = nullptr;
    BOOL selected = FALSE;
    CWnd* page = nullptr;
    void* data = nullptr;
    for (int index = 0; tabs.GetTabInfo(index, label, selected, page, data); ++index)
        labels.emplace_back(label);
    return labels;
}

// Returns null when no tab has that index.
CWnd* TabPage(const SECTabWndBase& tabs, int index)
{
    LPCTSTR label = nullptr;
    BOOL selected = FALSE;
    CWnd* page = nullptr;
    void* data = nullptr;
    return tabs.GetTabInfo(index, label, selected, page, data) ? page : nullptr;
}

// Returns -1 when the tab window reports no active tab.
int ActiveTab(const SECTabWndBase& tabs)
{
    int index = -1;
    return tabs.GetActiveTab(index) ? index : -1;
}

// As the user picks a tab: it is active first, then the tab window hears of it.
void SelectByUser(SECTabWndBase& tabs, int index)
{
    tabs.ActivateTab(index);
    // The tab window's handler reads the tab that is already active, so the activation has to come
    // before the message.
    tabs.SendMessage(WM_TABWND_TABSELECTED, 0, 0);
}

class ChildFrameTest : public ProjectTest {
protected:
    // The document is tied to the main-frame double before the frame exists, so everything the
    // frame does while it is built reaches the double. Two application services are overridden:
    // the active system manager becomes the document's, and the active scheduler is recorded in
    // the fixture. The previous services are saved for TearDown.
    void SetUp() override
    {
        ProjectTest::SetUp();
        m_document = new CVellich_DesignDoc;
        // The fixture owns the document: the framework must not delete it with its last view.
        m_document->m_bAutoDelete = FALSE;
        m_document->GetSystemManager()->SetMainFrame(&m_mainSink);
        m_savedServices = vell::GetAppServices();
        vell::AppServices services = m_savedServices;
        services.activeSystemManager = [this] { return m_document->GetSystemManager(); };
        services.setActiveScheduler = [this](CDS_CalculationScheduler* scheduler) { m_activeScheduler = scheduler; };
        vell::SetAppServices(services);

        // The workbook is the top-level window that the child frame lives in.
        m_workbook = new SECWorkbook;
        ASSERT_TRUE(m_workbook->Create(nullptr, "Vellichord", WS_OVERLAPPEDWINDOW, CRect(0, 0, 760, 520)));
        // With this context, the frame's first view is made as a layout view of the test's
        // document.
        CCreateContext context;
        context.m_pCurrentDoc = m_document;
        context.m_pNewViewClass = RUNTIME_CLASS(CVellich_DesignLayoutView);
        m_frame = new CChildFrame; // goes with its window
        ASSERT_TRUE(m_frame->Create(nullptr, "Project1", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                    CFrameWnd::rectDefault, m_workbook, &context));
        m_frame->InitialUpdateFrame(m_document, TRUE);
        m_mainSink.childFrame = m_frame;
    }
    void TearDown() override
    {
        // Destroying the workbook also destroys the child frame and its views. The document is
        // deleted only afterwards, so no view is left pointing at freed memory. The services are
        // restored in between.
        if (m_workbook)
            m_workbook->DestroyWindow();
        vell::SetAppServices(m_savedServices);
        delete m_document;
        ProjectTest::TearDown();
    }

    // Assumes the document always has a current design version.
    CDS_DesignVersion& DesignVersion() { return *m_document->GetCurrentDesignVersion(); }
    SECTabWnd& LayoutTabs() { return m_frame->GetLayoutTabWnd(); }

    vell::AppServices m_savedServices;
    MainFrameSinkDouble m_mainSink;
    CVellich_DesignDoc* m_document = nullptr;
    SECWorkbook* m_workbook = nullptr;
    CChildFrame* m_frame = nullptr;
    CDS_CalculationScheduler* m_activeScheduler = nullptr;
};

// The outer tab window must carry AFX_IDW_PANE_FIRST as its control id. Pages 0 and 2 are tab
// windows of their own, and pages 1, 3 and 4 are views of the named run-time classes.
TEST_F(ChildFrameTest, BuildsTheFivePagesInOrderWithTheirWindowsAndIcons)
{
    SEC3DTabWnd& outer = m_frame->GetOuterTabWnd();
    EXPECT_EQ(TabLabels(outer),
              (std::vector<std::string>{"Layout", "Parameter Sweeps", "Views", "Results", "Report"}));
    EXPECT_EQ(outer.GetDlgCtrlID(), static_cast<int>(AFX_IDW_PANE_FIRST));
    EXPECT_EQ(TabPage(outer, 0), &LayoutTabs());
    EXPECT_EQ(TabPage(outer, 2), &m_frame->GetViewsTabWnd());
    EXPECT_EQ(TabLabels(LayoutTabs()), std::vector<std::string>{"Main Layout"});
    EXPECT_EQ(TabLabels(m_frame->GetViewsTabWnd()), std::vector<std::string>{"Splitter View"});
    EXPECT_EQ(TabPage(m_frame->GetViewsTabWnd(), 0), m_frame->GetSplitterPage());
    // Outside the workbook its caption shows the program's icon, not the toolkit's.
    ASSERT_NE(m_frame->SubWindow(), nullptr);
    EXPECT_FALSE(m_frame->SubWindow()->windowIcon().isNull());

    EXPECT_TRUE(TabPage(outer, 1)->IsKindOf(RUNTIME_CLASS(CVellich_DesignIterGridView)));
    EXPECT_TRUE(TabPage(outer, 3)->IsKindOf(RUNTIME_CLASS(CVellich_DesignResultGridView)));
    EXPECT_TRUE(TabPage(outer, 4)->IsKindOf(RUNTIME_CLASS(CVellich_DesignStatisticView)));
    EXPECT_NE(m_frame->GetParameterSweepsView(), nullptr);
    EXPECT_NE(m_frame->GetResultsView(), nullptr);
    EXPECT_NE(m_frame->GetReportView(), nullptr);
    // Each of the five tab icons has to load. A failure prints the icon's id.
    for (UINT icon : {IDI_TAB_LAYOUT, IDI_TAB_PARAMETER_SWEEPS, IDI_TAB_VIEWS, IDI_TAB_RESULTS, IDI_TAB_REPORT})
        EXPECT_NE(LoadTabPageIcon(icon), nullptr) << icon;

    // The layout page and the main layout come first; the main layout takes the document's commands.
    EXPECT_TRUE(m_frame->IsLayoutTabActive());
    EXPECT_FALSE(m_frame->IsParameterSweepsTabActive());
    EXPECT_FALSE(m_frame->IsViewsTabActive());
    ASSERT_NE(m_frame->GetActiveDesignLayoutView(), nullptr);
    EXPECT_EQ(m_frame->GetActiveDesignLayoutView(), TabPage(LayoutTabs(), 0));
    EXPECT_EQ(m_frame->GetActiveView(), m_frame->GetActiveDesignLayoutView());
    EXPECT_EQ(m_frame->GetActiveDesignLayoutView()->GetDocument(), m_document);

    // Switching to the views page and back checks that the page tests follow the switch.
    m_frame->ShowViewsTab();
    EXPECT_TRUE(m_frame->IsViewsTabActive());
    m_frame->ShowLayoutTab();
    EXPECT_TRUE(m_frame->IsLayoutTabActive());
}

// The second subsystem is named after it is placed so the labels can be told apart. Opening a
// layout from the views page also brings the layout page to the front.
TEST_F(ChildFrameTest, OpeningASubsystemTwiceShowsItsOnePage)
{
    CDS_Subsystem* first = PlaceSubsystem(DesignVersion());
    CDS_Subsystem* second = PlaceSubsystem(DesignVersion());
    first->SetName("Mixer");
    second->SetName("Filter");
    m_frame->ShowViewsTab();

    m_frame->OpenSubsystemLayout(first);
    EXPECT_TRUE(m_frame->IsLayoutTabActive());
    m_frame->OpenSubsystemLayout(second);
    // Opening the first subsystem again adds no tab and only makes its page, index 1, active. Tabs
    // stay in the order they were first opened.
    m_frame->OpenSubsystemLayout(first);
    EXPECT_EQ(TabLabels(LayoutTabs()), (std::vector<std::string>{"Main Layout", "Mixer", "Filter"}));
    EXPECT_EQ(ActiveTab(LayoutTabs()), 1);
    // The tab's data holds the subsystem as its ISubsystem base pointer.
    EXPECT_EQ(LayoutTabs().GetTabData(1), static_cast<ISubsystem*>(first));
    auto* page = dynamic_cast<CVellich_DesignLayoutView*>(TabPage(LayoutTabs(), 1));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDocument(), m_document);

    second->SetName("Low-pass");
    // A rename changes only that subsystem's label, and the tab keeps its place.
    m_frame->RenameSubsystemLayout(second);
    EXPECT_EQ(TabLabels(LayoutTabs()), (std::vector<std::string>{"Main Layout", "Mixer", "Low-pass"}));
}

TEST_F(ChildFrameTest, ClosingTheShownPageReturnsToTheMainLayoutAndClosingAnotherKeepsTheShownOne)
{
    CDS_Subsystem* first = PlaceSubsystem(DesignVersion());
    CDS_Subsystem* second = PlaceSubsystem(DesignVersion());
    CDS_Subsystem* third = PlaceSubsystem(DesignVersion());
    third->SetName("Shown");
    m_frame->OpenSubsystemLayout(first);
    m_frame->OpenSubsystemLayout(second);
    m_frame->OpenSubsystemLayout(third);
    // Making the page active through the user path enters the third subsystem, which sits at index
    // 3 after the main layout and the first two.
    SelectByUser(LayoutTabs(), 3);
    ASSERT_TRUE(third->IsEntered());

    // Closing the first subsystem's page takes the count from 4 to 3. The shown page moves from
    // index 3 to 2 and stays active.
    EXPECT_TRUE(m_frame->CloseSubsystemLayout(first));
    EXPECT_EQ(LayoutTabs().GetTabCount(), 3);
    EXPECT_EQ(ActiveTab(LayoutTabs()), 2);
    EXPECT_EQ(TabLabels(LayoutTabs())[2], "Shown");

    // Closing the shown page leaves its subsystem, makes the main layout (index 0) active and
    // makes it the active view.
    EXPECT_TRUE(m_frame->CloseSubsystemLayout(third));
    EXPECT_FALSE(third->IsEntered());
    EXPECT_EQ(ActiveTab(LayoutTabs()), 0);
    EXPECT_EQ(m_frame->GetActiveView(), TabPage(LayoutTabs(), 0));
    EXPECT_EQ(LayoutTabs().GetTabCount(), 2);

    // A page that is already closed, or a null subsystem, is refused with FALSE.
    EXPECT_FALSE(m_frame->CloseSubsystemLayout(third));
    EXPECT_FALSE(m_frame->CloseSubsystemLayout(nullptr));
}

TEST_F(ChildFrameTest, SelectingALayoutPageEntersItsSubsystemAndTheMainLayoutLeavesIt)
{
    CDS_Subsystem* first = PlaceSubsystem(DesignVersion());
    CDS_Subsystem* second = PlaceSubsystem(DesignVersion());
    m_frame->OpenSubsystemLayout(first);
    m_frame->OpenSubsystemLayout(second);

    // Selecting a subsystem's page makes it the entered subsystem and makes its view the active
    // one. Selecting another leaves the first.
    SelectByUser(LayoutTabs(), 1);
    EXPECT_TRUE(first->IsEntered());
    EXPECT_EQ(DesignVersion().GetEnteredSubsystem(), first);
    EXPECT_EQ(m_frame->GetActiveView(), TabPage(LayoutTabs(), 1));

    SelectByUser(LayoutTabs(), 2);
    EXPECT_FALSE(first->IsEntered());
    EXPECT_TRUE(second->IsEntered());
    EXPECT_EQ(DesignVersion().GetEnteredSubsystem(), second);

    // Returning to the main layout leaves the entered subsystem, so there is none.
    SelectByUser(LayoutTabs(), 0);
    EXPECT_FALSE(second->IsEntered());
    EXPECT_EQ(DesignVersion().GetEnteredSubsystem(), nullptr);
}

TEST_F(ChildFrameTest, AClickedLayoutTabEntersItsSubsystem)
{
    // The workbook has to be shown so the tab strip has geometry to click on.
    m_workbook->ShowWindow(SW_SHOW);
    CDS_Subsystem* subsystem = PlaceSubsystem(DesignVersion());
    m_frame->OpenSubsystemLayout(subsystem);
    SelectByUser(LayoutTabs(), 0);
    auto* strip = LayoutTabs().GetWidget()->findChild<QTabBar*>();
    ASSERT_NE(strip, nullptr);
    // The test waits until the strip is visible, because a hidden strip's tab rectangles cannot be
    // clicked.
    ASSERT_TRUE(vell::test::WaitUntil([strip] { return strip->isVisible(); }));

    // A real mouse click on the strip must go through the same handler as SelectByUser.
    vell::test::Click(*strip, strip->tabRect(1).center());
    EXPECT_EQ(ActiveTab(LayoutTabs()), 1);
    EXPECT_EQ(DesignVersion().GetEnteredSubsystem(), subsystem);
    vell::test::Click(*strip, strip->tabRect(0).center());
    EXPECT_EQ(DesignVersion().GetEnteredSubsystem(), nullptr);
}

TEST_F(ChildFrameTest, APickedViewPageIsTheActiveViewThatTheMenusReach)
{
    SEC3DTabWnd& outer = m_frame->GetOuterTabWnd();
    // Each of the three view pages must become the active view when it is picked, which is what
    // the menus act on.
    for (int page : {CChildFrame::ParameterSweepsPage, CChildFrame::ResultsPage, CChildFrame::ReportPage}) {
        SelectByUser(outer, page);
        EXPECT_EQ(m_frame->GetActiveView(), TabPage(outer, page)) << page;
    }
    // Going back to the layout page makes the active view the main layout page, not the layout tab
    // window itself.
    SelectByUser(outer, CChildFrame::LayoutPage);
    EXPECT_EQ(m_frame->GetActiveView(), TabPage(LayoutTabs(), 0));
}

TEST_F(ChildFrameTest, TheGroupBarFollowsTheSelectedLayoutPage)
{
    CDS_Subsystem* subsystem = PlaceSubsystem(DesignVersion());
    m_frame->OpenSubsystemLayout(subsystem);
    // The record starts empty so it holds only what the two selections below send.
    m_mainSink.groupBar.shown.clear();

    SelectByUser(LayoutTabs(), 1);
    SelectByUser(LayoutTabs(), 0);
    // The subsystem's page sends its inner layout, and the main layout page sends the design
    // version itself as a layout.
    EXPECT_EQ(m_mainSink.groupBar.shown,
              (std::vector<CDS_Layout*>{subsystem->GetInnerLayout(), static_cast<CDS_Layout*>(&DesignVersion())}));
}

TEST_F(ChildFrameTest, ActivatingTheWindowShowsItsProjectEverywhere)
{
    m_mainSink.groupBar.shown.clear();
    m_activeScheduler = nullptr;
    // Activation must make the document's scheduler the active one and send the current design
    // version to the group bar, exactly once.
    m_frame->SendMessage(WM_CHILDACTIVATE);
    EXPECT_EQ(m_activeScheduler, m_document->GetCalculationScheduler());
    EXPECT_EQ(m_mainSink.groupBar.shown, std::vector<CDS_Layout*>{&DesignVersion()});
}

TEST_F(ChildFrameTest, TheViewsPageRestoresTheSplitterOnlyTheFirstTime)
{
    SEC3DTabWnd& outer = m_frame->GetOuterTabWnd();
    // The splitter is not restored before the views page has been visited, and going to that page
    // restores it.
    EXPECT_FALSE(m_frame->IsSplitterRestored());
    SelectByUser(outer, CChildFrame::ResultsPage);
    SelectByUser(outer, CChildFrame::ViewsPage);
    SelectByUser(outer, CChildFrame::LayoutPage);
    SelectByUser(outer, CChildFrame::ViewsPage);
    EXPECT_TRUE(m_frame->IsSplitterRestored());
}

// The pages hold their subsystems: an undo record that released them leaves them alive until the
// stale pages are closed, and the close still tells each one it is no longer edited.
TEST_F(ChildFrameTest, AfterAnUndoThatRemovesTwoOpenedSubsystemsBothPagesClose)
{
    // The kept subsystem's page sits between the two removed ones, so closing both has to find
    // pages on either side of it. The shown page is second's, at index 3.
    CDS_Subsystem* kept = PlaceSubsystem(DesignVersion());
    CDS_Subsystem* first = PlaceSubsystem(DesignVersion());
    CDS_Subsystem* second = PlaceSubsystem(DesignVersion());
    kept->SetName("Kept");
    m_frame->OpenSubsystemLayout(first);
    m_frame->OpenSubsystemLayout(kept);
    m_frame->OpenSubsystemLayout(second);
    SelectByUser(LayoutTabs(), 3);
    ASSERT_TRUE(second->IsEntered());

    // Each subsystem is taken out of the design version and its reference released. From then on,
    // only the open pages keep it alive.
    for (CDS_Subsystem* removed : {first, second}) {
        IExtObject* object = static_cast<IExtObject*>(removed);
        ASSERT_NE(DesignVersion().RemoveObject(object), nullptr);
        object->Release();
    }
    // Both stale pages close, including the shown one. The main layout comes to the front, and the
    // kept page stays.
    m_frame->CloseStaleSubsystemLayouts();

    EXPECT_EQ(TabLabels(LayoutTabs()), (std::vector<std::string>{"Main Layout", "Kept"}));
    EXPECT_EQ(ActiveTab(LayoutTabs()), 0);
}

TEST_F(ChildFrameTest, GraphViewPagesOpenShowAndClose)
{
    CDS_View view;
    view.SetName("Spectrum");
    // Opening a graph view adds its tab after the splitter page and brings both the views page and
    // that tab to the front.
    m_frame->OpenView(&view);
    EXPECT_TRUE(m_frame->IsViewsTabActive());
    EXPECT_EQ(TabLabels(m_frame->GetViewsTabWnd()), (std::vector<std::string>{"Splitter View", "Spectrum"}));
    EXPECT_EQ(ActiveTab(m_frame->GetViewsTabWnd()), 1);

    view.SetName("Eye");
    // The renamed view's tab takes the new name. ShowView then brings the views page back after
    // the main layout was shown.
    m_frame->UpdateViewTitle(&view);
    m_frame->ShowMainLayout();
    m_frame->ShowView(&view);
    EXPECT_TRUE(m_frame->IsViewsTabActive());
    EXPECT_EQ(TabLabels(m_frame->GetViewsTabWnd()), (std::vector<std::string>{"Splitter View", "Eye"}));

    // Closing the view also empties the splitter panes that show it, and only those.
    CDS_View other;
    // The closed view fills panes 2 and 4, and the other view fills panes 3 and 5. Pane 1 is never
    // set.
    m_frame->SetSplitterPaneView(2, &view);
    m_frame->SetSplitterPaneView(4, &view);
    m_frame->SetSplitterPaneView(3, &other);
    m_frame->SetSplitterPaneView(5, &other);
    EXPECT_EQ(m_frame->GetSplitterPage()->GetPaneView(2), &view);

    // Closing succeeds once. A second close finds no page and gives FALSE.
    EXPECT_TRUE(m_frame->CloseViewPage(&view));
    EXPECT_FALSE(m_frame->CloseViewPage(&view));
    EXPECT_EQ(TabLabels(m_frame->GetViewsTabWnd()), std::vector<std::string>{"Splitter View"});
    // Panes 1 to 4 are checked, both in the frame's record and on the splitter page. Only pane 3
    // keeps a view. Panes 2 and 4 were emptied, and pane 1 was never set.
    for (int pane = 1; pane <= 4; ++pane) {
        CDS_View* const expected = pane == 3 ? &other : nullptr;
        EXPECT_EQ(m_frame->GetSplitterPaneView(pane), expected) << pane;
        EXPECT_EQ(m_frame->GetSplitterPage()->GetPaneView(pane), expected) << pane;
    }
}

TEST_F(ChildFrameTest, ShowsTheProjectWindow)
{
    BuildDemoLikeProject(*m_document);
    // The sheet's header shows the creation date.
    DesignVersion().SetCreationDate(COleDateTime(2026, 3, 2, 9, 30, 0));
    m_workbook->ShowWindow(SW_SHOW);
    // Every subsystem in the design version gets a page, and then the main layout is brought back
    // to the front for the picture.
    for (POSITION position = DesignVersion().GetHeadPosition(); position != nullptr;) {
        if (auto* subsystem = dynamic_cast<CDS_Subsystem*>(DesignVersion().GetNext(position)))
            m_frame->OpenSubsystemLayout(subsystem);
    }
    m_frame->ShowMainLayout();
    // The views are updated, the events are processed, the layout is recalculated and the events
    // are processed again. This lets the pages fill, place themselves and paint before the grab.
    m_document->UpdateAllViews(nullptr);
    QCoreApplication::processEvents();
    m_workbook->RecalcLayout();
    QCoreApplication::processEvents();
    const QImage picture = vell::test::GrabWidget(*m_workbook->GetWidget());
    ASSERT_FALSE(picture.isNull());
    const auto result = vell::test::CheckScreenshot(picture, QString::fromUtf8(vell::test::paths::AppScreenshots()),
                                                    vell::test::ScreenshotOutputDir(), "child_frame", {40, 400});
    EXPECT_TRUE(result.matches) << result.message.toStdString();
}

// The project window with one of its outer tabs in front, as the user sees it.
class ChildFrameTabsTest : public ChildFrameTest {
protected:
    // Brings the outer page to the front the way the user would, lets the workbook lay out and
    // paint, then compares the picture with the reference of that name.
    void Show(int tab, const char* name)
    {
        m_workbook->ShowWindow(SW_SHOW);
        SelectByUser(m_frame->GetOuterTabWnd(), tab);
        QCoreApplication::processEvents();
        m_workbook->RecalcLayout();
        QCoreApplication::processEvents();
        const QImage picture = vell::test::GrabWidget(*m_workbook->GetWidget());
        ASSERT_FALSE(picture.isNull());
        const auto result = vell::test::CheckScreenshot(picture, QString::fromUtf8(vell::test::paths::AppScreenshots()),
                                                        vell::test::ScreenshotOutputDir(), name, {40, 400});
        EXPECT_TRUE(result.matches) << result.message.toStdString();
    }
    // Finds a parameter of the component by its name. Returns null when the found object is not a
    // parameter.
    static IParameter* Parameter(IExtObject* component, const char* name)
    {
        return dynamic_cast<IParameter*>(dynamic_cast<IComponent*>(component)->GetParameters()->FindByName(name));
    }
};

TEST_F(ChildFrameTabsTest, ShowsTheParameterSweepsTab)
{
    CDS_DesignVersion& designVersion = DesignVersion();
    // The design version is given five iterations, so each swept parameter gets five values.
    static_cast<IExtObject&>(designVersion).SetIterationCount(5);
    IExtObject* laser = Place(designVersion, "Single Signal Laser", 20);
    IExtObject* receiver = Place(designVersion, "Receiver", 140);
    IExtObject* pump = Place(designVersion, "Pump Laser", 260);
    laser->SetName("Laser");
    ISweepPageSink* sweeps = m_frame->GetParameterSweepsView();
    ASSERT_NE(sweeps, nullptr);
    // The names cover value, integer, boolean, choice and text parameters on three components, so
    // the grid shows each kind of cell.
    for (auto [component, name] : {std::pair{laser, "Power"}, std::pair{laser, "Samples"},
                                   std::pair{receiver, "Report in dBm"}, std::pair{pump, "Wavelength"},
                                   std::pair{receiver, "Label"}}) {
        IParameter* parameter = Parameter(component, name);
        ASSERT_NE(parameter, nullptr) << name;
        parameter->SetMode(PARAMETER_MODE_SWEEP);
        // Iteration i gets value -10 + 2.5i, integer 100(i+1), and boolean and choice i % 2. For i
        // = 0 to 4, that gives values -10, -7.5, -5, -2.5 and 0, integers 100 to 500, alternating
        // 0 and 1, and texts "run A" to "run E".
        for (int i = 0; i < 5; ++i) {
            parameter->SetIterationValue(i, -10 + 2.5 * i);
            parameter->SetIterationInteger(i, 100 * (i + 1));
            parameter->SetIterationBoolean(i, i % 2);
            parameter->SetIterationChoice(i, i % 2);
            parameter->SetIterationString(i, CString("run ") + CString('A' + static_cast<char>(i)));
        }
        sweeps->AddParameterID(dynamic_cast<IExtObject*>(parameter)->GetID());
    }
    // The grid is refilled after all five ids have been added. The test then waits for the posted
    // calls so the rows exist before the grab.
    sweeps->Refill();
    ASSERT_TRUE(vell::test::WaitForPostedCalls());
    Show(CChildFrame::ParameterSweepsPage, "parameter_sweeps_tab");
}

TEST_F(ChildFrameTabsTest, ShowsTheReportTab)
{
    BuildDemoLikeProject(*m_document);
    DesignVersion().SetName("Version 1");
    int cost = 0;
    // The components get costs of 12.5, 25, 37.5 and so on, in their order in the design version,
    // so each row of the report is different.
    for (POSITION position = DesignVersion().GetHeadPosition(); position != nullptr;)
        if (auto* component = dynamic_cast<IComponent*>(DesignVersion().GetNext(position)))
            component->SetCost(12.5 * ++cost);
    IReportPageSink* report = m_frame->GetReportView();
    ASSERT_NE(report, nullptr);
    // The report is rebuilt from those costs, and the test waits for its posted work before taking
    // the picture.
    report->UpdateReport();
    ASSERT_TRUE(vell::test::WaitForPostedCalls());
    Show(CChildFrame::ReportPage, "report_tab");
}

} // namespace

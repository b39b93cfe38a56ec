// The graph pages and the quick view: what the fills push into a 2D graph control, first against a
// control of the tests' own that records every call, then against the real control.
#include "app/CChildFrame.h"
#include "app/CVellich_DesignLayoutView.h"
#include "browser/CVELL2dGraphControl.h"
#include "browser/GraphPages.h"
#include "browser/tests/BrowserFixture.h"
#include "platform/qt/testing/UserInput.h"
#include "framework/CDS_ComponentGraph.h"
#include "framework/IComponent.h"
#include "framework/IExtObjectMgr.h"
#include "framework/IGraph.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_ExternalGraph.h"
#include "model/CDS_SystemManager.h"
#include "model/CDS_View.h"
#include "model/CDS_ViewMgr.h"
#include "model/UserInterfaceSinks.h"
#include "platform/qt/SECPanWnd.h"
#include "platform/qt/Workbook.h"
#include "platform/qt/testing/ControlTesting.h"
#include "platform/qt/testing/ModalDialogs.h"
#include "platform/qt/testing/Screenshot.h"
#include "platform/qt/testing/Wait.h"
#include "testsupport/TestPaths.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSplitter>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace vell::test::browser {
namespace {

// Takes the calls a fill makes, one line each.
class RecordingControl : public CVellich_DesignGraphView {
public:
    // Records fills as lines: titles, removals by tag, tags, group mode and adds. Each Add also
    // keeps the signature and colour in curves, for the colour tests.
    void SetAxisXBottomTitle(LPCTSTR title) override { calls.push_back(std::string("X ") + title); }
    void SetAxisYLeftTitle(LPCTSTR title) override { calls.push_back(std::string("Y ") + title); }
    void SetTitle(LPCTSTR title) override { calls.push_back(std::string("Title ") + title); }
    BOOL RemoveAllCurves() override
    {
        calls.push_back("RemoveAll");
        return TRUE;
    }
    BOOL RemoveCurveFromDWORD(long tag) override
    {
        calls.push_back("Remove " + std::to_string(tag));
        return TRUE;
    }
    BOOL SetCurveDWORD(LPCTSTR signature, long tag) override
    {
        calls.push_back("Tag [" + std::string(signature) + "] " + std::to_string(tag));
        return TRUE;
    }
    void SetGroupMode(BOOL on) override { calls.push_back("Group " + std::to_string(on)); }
    BOOL AddMultiCurveData(LPCTSTR signature, double*, double*, long points, BOOL, BOOL, BOOL, short, long colour,
                           LONG*, long pieces, long group) override
    {
        // Lines longer than 128 characters are cut off by snprintf.
        char text[128];
        std::snprintf(text, sizeof text, "Add [%s] points %ld colour %06lX pieces %ld group %ld", signature, points,
                      colour, pieces, group);
        calls.push_back(text);
        curves.push_back({signature, static_cast<COLORREF>(colour)});
        return TRUE;
    }
    void RedrawControl() override { calls.push_back("Redraw"); }

    std::vector<std::string> calls;
    std::vector<std::pair<std::string, COLORREF>> curves;
};

class GraphPagesTest : public BrowserTest {
protected:
    void SetUp() override
    {
        // Names the design version D, the receiver C and its first graph G. Together they give
        // curve signatures such as "D C [ 1 ] G ", where 1 is the iteration.
        BrowserTest::SetUp();
        Current().SetName("D");
        m_receiver = Place(Current(), "Receiver", 20);
        m_receiver->SetName("C");
        IExtObjectMgr* graphs = dynamic_cast<IComponent*>(m_receiver)->GetGraphs();
        ASSERT_NE(graphs, nullptr);
        m_graph = graphs->GetHead();
        ASSERT_NE(m_graph, nullptr);
        m_graph->SetName("G");
    }
    void SetIterations(int count)
    {
        // Sets the design version's and the graph's iteration counts together, so both agree on
        // how many iterations there are.
        static_cast<IExtObject&>(Current()).SetIterationCount(count);
        m_graph->SetIterationCount(count);
    }
    DWORD GraphId() { return m_graph->GetID(); }
    void Fill(RecordingControl& control, std::initializer_list<DWORD> ids, const graphs::FillVariant& variant = {})
    {
        // Builds the identifier array in the order given. The title is always "V", and the variant
        // defaults to a plain fill.
        CDWordArray array;
        for (DWORD id : ids)
            array.Add(id);
        graphs::FillGraphControl(control, &SystemManager(), array, "V", variant);
    }

    IExtObject* m_receiver = nullptr;
    IExtObject* m_graph = nullptr;
};

TEST_F(GraphPagesTest, AComponentGraphGivesOneCurvePerIterationTaggedWithItsIdentifier)
{
    SetIterations(3);
    // The current iteration is set to 1 before the fill, to check that the fill restores it
    // afterwards.
    m_graph->SetCurrentIteration(1);
    RecordingControl control;
    Fill(control, {GraphId()});
    const std::string tag = std::to_string(GraphId());
    // One curve per iteration, numbered from 1 and grouped by iteration index, each tagged with
    // the graph's identifier. The axis titles come after the curves, and there are 0 points since
    // the graph has no data. The colours print as COLORREF values, so 00B6FF is RGB(255, 182, 0).
    EXPECT_EQ(control.calls, (std::vector<std::string>{
                                 "Group 1",
                                 "Add [D C [ 1 ] G ] points 0 colour 000000 pieces 0 group 0",
                                 "Tag [D C [ 1 ] G ] " + tag,
                                 "Add [D C [ 2 ] G ] points 0 colour 00B6FF pieces 0 group 1",
                                 "Tag [D C [ 2 ] G ] " + tag,
                                 "Add [D C [ 3 ] G ] points 0 colour 00FF91 pieces 0 group 2",
                                 "Tag [D C [ 3 ] G ] " + tag,
                                 "X Sample index",
                                 "Y Power (mW)",
                                 "Title V",
                                 "Redraw",
                             }));
    EXPECT_EQ(m_graph->GetCurrentIteration(), 1);
}

TEST_F(GraphPagesTest, TheEighthCurveIsRedAndTheNinthOrange)
{
    // Nine iterations, so the curve palette has to be walked past its seventh entry.
    SetIterations(9);
    RecordingControl control;
    Fill(control, {GraphId()});
    ASSERT_EQ(control.curves.size(), 9u);
    EXPECT_EQ(control.curves[0].second, RGB(0, 0, 0));
    EXPECT_EQ(control.curves[6].second, RGB(72, 0, 255));
    // The eighth curve is red. The ninth takes RGB(255, 182, 0), the same colour as the second
    // curve in the three-iteration test, so the colours after the first curve repeat every seven
    // curves.
    EXPECT_EQ(control.curves[7].second, RGB(255, 0, 0));
    EXPECT_EQ(control.curves[8].second, RGB(255, 182, 0));
}

TEST_F(GraphPagesTest, SplitGraphsAreTaggedOnceAndUnknownIdentifiersArePassedOver)
{
    SetIterations(1);
    const LONG sizes[3] = {2, 2, 1};
    // Sizes of 2, 2 and 1 split the graph's points into three pieces. The Add below then reports 3
    // pieces, yet it stays a single curve with a single tag.
    dynamic_cast<CDS_ComponentGraph*>(m_graph)->SetSizeArray(sizes, 3);
    RecordingControl control;
    // An identifier of a graph that left the project sits before the live one.
    g_dwObjectID = GraphId();
    // An identifier that names no object in the project; the fill passes over it, so it gives
    // neither an Add nor a Remove.
    const DWORD gone = MakeObjectID(1, 200, OBJECT_KIND_GRAPH, 3);
    // removeByTagFirst puts a "Remove <tag>" before the graph's Add, and tagWithId tags the curve
    // with the identifier.
    Fill(control, {gone, GraphId()}, {.removeByTagFirst = true, .tagWithId = true});
    const std::string tag = std::to_string(GraphId());
    const std::string signature = "[D C [ 1 ] G ] ";
    EXPECT_EQ(control.calls, (std::vector<std::string>{
                                 "Group 1",
                                 "Remove " + tag,
                                 "Add " + signature + "points 0 colour 000000 pieces 3 group 0",
                                 "Tag " + signature + tag,
                                 "X Sample index",
                                 "Y Power (mW)",
                                 "Title V",
                                 "Redraw",
                             }));
}

TEST_F(GraphPagesTest, VariantsOfTheFill)
{
    SetIterations(1);
    RecordingControl quick;
    Fill(quick, {GraphId()}, {.tagWithId = false});
    // With tagWithId false the curve's tag is 0 instead of the identifier.
    EXPECT_EQ(quick.calls[2], "Tag [D C [ 1 ] G ] 0");

    RecordingControl refresh;
    // With no identifiers and removeAllFirst, the control is cleared and the axis titles are
    // empty, since no graph supplies them. The title and the redraw still come.
    Fill(refresh, {}, {.removeAllFirst = true});
    EXPECT_EQ(refresh.calls, (std::vector<std::string>{"Group 1", "RemoveAll", "X ", "Y ", "Title V", "Redraw"}));
}

// The real control: the page's curves are counted through the control's own dispatch interface.
class RealControlTest : public GraphPagesTest {
protected:
    void SetUp() override
    {
        GraphPagesTest::SetUp();
        // Every real-control test registers the control's server and gives the graph five points
        // before anything is shown.
        ASSERT_EQ(vell::test::RegisterServers(paths::Vregsvr(), {paths::Graph2dControl()}), "");
        double x[5] = {0, 1, 2, 3, 4};
        double y[5] = {1, 3, 2, 5, 4};
        auto* graph = dynamic_cast<CDS_ComponentGraph*>(m_graph);
        graph->SetXData(x, 5);
        graph->SetYData(y, 5);
    }
    static long CurveCount(CVELL2dGraphControl& control)
    {
        return control.InvokeHelper<LONG>(13, DISPATCH_METHOD);
    }
    // The control's left Y axis of its first display set to "DB", as the Properties sheet sets it.
    static bool SetYAxisToDecibels(CVELL2dGraphControl& control)
    {
        constexpr DISPID kSetAxisScaleType = 79;
        constexpr LONG kDecibel = 2;
        // The first display's left Y axis (0, FALSE) is set to the decibel scale type; the answer
        // is whether the control took it.
        return control.InvokeHelper<bool>(kSetAxisScaleType, DISPATCH_METHOD, LONG{0}, AsBool{FALSE}, kDecibel);
    }
    // The same five points in every iteration of the graph (curves are not saved with a project).
    static void GiveCurves(IExtObject* graph)
    {
        double x[5] = {0, 1, 2, 3, 4};
        double y[5] = {2, 1, 4, 3, 5};
        auto* curves = dynamic_cast<CDS_ComponentGraph*>(graph);
        // The current iteration is saved, data is written into every iteration, and the saved one
        // is restored, so callers see no change of iteration.
        const int current = graph->GetCurrentIteration();
        for (int i = 0; i < graph->GetIterationCount(); ++i) {
            graph->SetCurrentIteration(i);
            curves->SetXData(x, 5);
            curves->SetYData(y, 5);
        }
        graph->SetCurrentIteration(current);
    }
};

TEST_F(RealControlTest, AGraphViewPageFillsRefreshesAndRemovesWholeGraphs)
{
    SetIterations(3);
    CDS_View view;
    view.SetName("Spectrum");
    view.AddId(GraphId());
    CUIF_GraphView page(&m_parent);
    page.SetView(&view);
    ASSERT_TRUE(page.Create(IDD_GRAPH_VIEW, &m_parent));
    ASSERT_NE(page.GetControl().GetControlDispatch(), nullptr);
    page.FillGraphs();
    // Three iterations give three curves.
    EXPECT_EQ(CurveCount(page.GetControl()), 3);
    page.RefreshGraphs();
    // A refresh replaces the curves rather than adding three more.
    EXPECT_EQ(CurveCount(page.GetControl()), 3);
    page.RemoveGraph(GraphId());
    // Removing by the graph's identifier takes all three curves, since they share its tag.
    EXPECT_EQ(CurveCount(page.GetControl()), 0);

    // A graph split into pieces leaves whole.
    SetIterations(1);
    const LONG sizes[3] = {2, 2, 1};
    dynamic_cast<CDS_ComponentGraph*>(m_graph)->SetSizeArray(sizes, 3);
    page.RefreshGraphs();
    // With one iteration split into three pieces, the control counts three curves.
    EXPECT_EQ(CurveCount(page.GetControl()), 3);
    page.RemoveGraph(GraphId());
    // All three pieces leave together, since they share the one tag.
    EXPECT_EQ(CurveCount(page.GetControl()), 0);

    // Without a view the refresh leaves the curves.
    CUIF_GraphView empty(&m_parent);
    ASSERT_TRUE(empty.Create(IDD_GRAPH_VIEW, &m_parent));
    // A page with no view has nothing to refresh from, so its control stays empty.
    empty.RefreshGraphs();
    EXPECT_EQ(CurveCount(empty.GetControl()), 0);
    page.DestroyWindow();
    empty.DestroyWindow();
}

// The Y axis of a graph view page set to decibels through the control: the refresh that ends a
// calculation brings the graph's new values in decibels too.
TEST_F(RealControlTest, AGraphViewPageSetToDecibelsShowsTheNextCalculationInDecibels)
{
    constexpr DISPID kGetAxisRange = 80;
    SetIterations(1);
    CDS_View view;
    view.SetName("Power");
    view.AddId(GraphId());
    CUIF_GraphView page(&m_parent);
    page.SetView(&view);
    ASSERT_TRUE(page.Create(IDD_GRAPH_VIEW, &m_parent));
    page.MoveWindow(0, 0, 420, 380);
    page.ShowWindow(SW_SHOW);
    page.FillGraphs();
    CVELL2dGraphControl& control = page.GetControl();
    // The axis is switched after the first fill and before the refresh, as a user would switch it
    // between two calculations.
    ASSERT_TRUE(SetYAxisToDecibels(control));

    double x[5] = {0, 1, 2, 3, 4};
    // 10·log10 takes 1 to 0 dB and 10000 to 40 dB, the range the axis must show.
    double y[5] = {1, 10, 100, 1000, 10000};
    auto* graph = dynamic_cast<CDS_ComponentGraph*>(m_graph);
    graph->SetXData(x, 5);
    graph->SetYData(y, 5);
    page.RefreshGraphs();
    double low = 0.0;
    double high = 0.0;
    ASSERT_TRUE(control.InvokeHelper<bool>(kGetAxisRange, DISPATCH_METHOD, LONG{0}, AsBool{FALSE}, &low, &high));
    // 0 to 40 dB, with the automatic margin round it; 1 to 10000 in linear units.
    EXPECT_NEAR(low, 0.0, 6.0);
    EXPECT_NEAR(high, 40.0, 6.0);
    QApplication::processEvents();
    // Saved for a look only; no comparison is made.
    SavePicture(GrabWidget(*page.GetWidget()), "graph_view_page_decibels.png");
    page.DestroyWindow();
}

// Two components of one name showing their graph of one name in one view: the curves share their
// legends, yet each graph's curves leave with that graph alone.
TEST_F(RealControlTest, TwoGraphsOfOneLegendInOneViewLeaveEachWithItsOwnCurves)
{
    // Two iterations each, so each graph gives two curves and the view holds four.
    SetIterations(2);
    GiveCurves(m_graph);
    IExtObject* twin = Place(Current(), "Receiver", 140);
    twin->SetName("C");
    IExtObject* twinGraph = dynamic_cast<IComponent*>(twin)->GetGraphs()->GetHead();
    twinGraph->SetName("G");
    twinGraph->SetIterationCount(2);
    GiveCurves(twinGraph);
    CDS_View view;
    view.SetName("Twins");
    view.AddId(GraphId());
    view.AddId(twinGraph->GetID());
    CUIF_GraphView page(&m_parent);
    page.SetView(&view);
    ASSERT_TRUE(page.Create(IDD_GRAPH_VIEW, &m_parent));
    // Runs twice with the removal order swapped, refreshing first so both graphs' curves are back
    // each time. A removal by either graph's tag must leave the other graph's two curves.
    for (const auto& [first, second] : {std::pair{GraphId(), twinGraph->GetID()}, std::pair{twinGraph->GetID(), GraphId()}}) {
        page.RefreshGraphs();
        ASSERT_EQ(CurveCount(page.GetControl()), 4);
        page.RemoveGraph(first);
        EXPECT_EQ(CurveCount(page.GetControl()), 2) << "the other graph's curves stay";
        page.RemoveGraph(second);
        EXPECT_EQ(CurveCount(page.GetControl()), 0);
    }
    page.DestroyWindow();
}

TEST_F(RealControlTest, SplitterPanesClearSetAndFillAndIgnoreOtherPaneNumbers)
{
    SetIterations(2);
    CDS_View view;
    view.SetName("Eye");
    view.AddId(GraphId());
    CUIF_SplitterGraphView splitter(&m_parent);
    ASSERT_TRUE(splitter.Create(IDD_SPLITTER_GRAPH_VIEW, &m_parent));
    // Pane 3 follows the same order as the frame: clear, set the view, then fill.
    splitter.ClearPane(3);
    splitter.SetPaneView(3, &view);
    splitter.FillPane(3);
    EXPECT_EQ(CurveCount(*splitter.GetPaneControl(3)), 2);
    // Pane 1 was not touched and stays empty.
    EXPECT_EQ(CurveCount(*splitter.GetPaneControl(1)), 0);
    // A refresh replaces the graph's curves rather than doubling them.
    splitter.RefreshPane(3);
    EXPECT_EQ(CurveCount(*splitter.GetPaneControl(3)), 2);
    // Pane 5 lies outside panes 1 to 4, so clearing and setting it change nothing and its view
    // reads back null.
    splitter.ClearPane(5);
    splitter.SetPaneView(5, &view);
    EXPECT_EQ(splitter.GetPaneView(5), nullptr);
    EXPECT_EQ(CurveCount(*splitter.GetPaneControl(3)), 2);
    splitter.RemovePaneGraph(3, GraphId());
    EXPECT_EQ(CurveCount(*splitter.GetPaneControl(3)), 0);
    splitter.DestroyWindow();
}

// The splitter page inside a project window, as the window drives it: views put into panes, the
// choice saved with the project, and the panes filled again when the reopened project's "Views" tab
// is first shown.
class SplitterInFrameTest : public RealControlTest {
protected:
    // Answers only the active child frame; every other part of the main frame is null or does
    // nothing.
    class MainFrameSink : public IMainFrameSink {
    public:
        IChildFrameSink* childFrame = nullptr;
        HWND GetSafeHwnd() override { return nullptr; }
        IChildFrameSink* GetActiveChildFrame() override { return childFrame; }
        IProjectBrowserSink* GetProjectBrowser() override { return nullptr; }
        IOutputWindowSink* GetOutputBar() override { return nullptr; }
        IParameterGroupBarSink* GetParameterGroupBar() override { return nullptr; }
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

    void TearDown() override
    {
        // The window goes before the documents it shows.
        if (m_workbook)
            m_workbook->DestroyWindow();
        // The reopened document is released only after the window that showed it is gone.
        m_reopened.reset();
        RealControlTest::TearDown();
    }
    // A project window on the document, the document active and its window the active one.
    void OpenWindow(CVellich_DesignDoc& document)
    {
        // Keeps MFC from deleting the document when the frame's views close, since the test owns
        // it.
        document.m_bAutoDelete = FALSE;
        document.GetSystemManager()->SetMainFrame(&m_mainSink);
        vell::AppServices services = vell::GetAppServices();
        // Captures the document by reference, so the document must outlive every use of the active
        // system manager, which m_document and m_reopened both do.
        services.activeSystemManager = [&document] { return document.GetSystemManager(); };
        vell::SetAppServices(services);
        m_workbook = new SECWorkbook;
        ASSERT_TRUE(m_workbook->Create(nullptr, "Vellichord", WS_OVERLAPPEDWINDOW, CRect(0, 0, 760, 520)));
        CCreateContext context;
        context.m_pCurrentDoc = &document;
        context.m_pNewViewClass = RUNTIME_CLASS(CVellich_DesignLayoutView);
        m_frame = new CChildFrame; // goes with its window
        ASSERT_TRUE(m_frame->Create(nullptr, "Project1", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                    CFrameWnd::rectDefault, m_workbook, &context));
        m_frame->InitialUpdateFrame(&document, TRUE);
        // The sink hands out the new frame as the active child only once the frame is built and
        // updated.
        m_mainSink.childFrame = m_frame;
    }
    // A view of the document's own list holding the graph.
    static CDS_View* AddView(CVellich_DesignDoc& document, const char* name, DWORD graphId)
    {
        auto* view = new CDS_View;
        document.GetViewMgr()->AddTailObject(view);
        // The view is added to the document's list before it is initialised as that list's child,
        // then named and given the graph.
        document.GetViewMgr()->InitChild(view);
        view->SetName(name);
        view->AddId(graphId);
        return view;
    }
    void SelectOuter(int page)
    {
        m_frame->GetOuterTabWnd().ActivateTab(page);
        // Activates the tab and then sends the selection notice itself, as a user's click would do
        // through the tab window.
        m_frame->GetOuterTabWnd().SendMessage(WM_TABWND_TABSELECTED, 0, 0);
    }
    CUIF_SplitterGraphView& Page() { return *m_frame->GetSplitterPage(); }

    MainFrameSink m_mainSink;
    std::unique_ptr<CVellich_DesignDoc> m_reopened;
    SECWorkbook* m_workbook = nullptr;
    CChildFrame* m_frame = nullptr;
};

TEST_F(SplitterInFrameTest, PuttingAViewIntoAPaneClearsRecordsAndFillsItAndAnotherViewReplacesIt)
{
    SetIterations(2);
    IExtObject* second = Place(Current(), "Receiver", 140);
    IExtObject* secondGraph = dynamic_cast<IComponent*>(second)->GetGraphs()->GetHead();
    GiveCurves(secondGraph);
    CDS_View* eye = AddView(m_document, "Eye", GraphId());
    CDS_View* other = AddView(m_document, "Other", secondGraph->GetID());
    OpenWindow(m_document);

    m_frame->SetSplitterPaneView(3, eye);
    // The eye view's graph has two iterations, so the pane shows two curves.
    EXPECT_EQ(CurveCount(*Page().GetPaneControl(3)), 2);
    // The pane's view is recorded in the project, both as the object and as its identifier.
    EXPECT_EQ(m_document.GetSplitterView()->GetGraph(3), eye) << "the project records the pane's view";
    EXPECT_EQ(m_document.GetSplitterView()->GetGraphId(3), static_cast<IExtObject*>(eye)->GetID());

    // The pane is cleared before the next view is recorded and filled: only its curves remain.
    m_frame->SetSplitterPaneView(3, other);
    EXPECT_EQ(CurveCount(*Page().GetPaneControl(3)), 2);
    // Removing the second graph empties the pane, which shows that the eye view's curves were
    // cleared before the new view was filled.
    Page().RemovePaneGraph(3, secondGraph->GetID());
    EXPECT_EQ(CurveCount(*Page().GetPaneControl(3)), 0);
    EXPECT_EQ(Page().GetPaneView(3), other);
    // Only pane 3 was used; the other three panes stay empty.
    for (int pane : {1, 2, 4})
        EXPECT_EQ(CurveCount(*Page().GetPaneControl(pane)), 0) << pane;

    // Other pane numbers change nothing.
    m_frame->SetSplitterPaneView(3, eye);
    Page().ClearPane(5);
    Page().ClearPane(0);
    EXPECT_EQ(CurveCount(*Page().GetPaneControl(3)), 2);
    Page().SetPaneView(5, other);
    EXPECT_EQ(Page().GetPaneView(5), nullptr);
    EXPECT_EQ(Page().GetPaneViewID(5), 0u);
}

TEST_F(SplitterInFrameTest, PanesComeBackOnceWhenTheReopenedProjectFirstShowsItsViews)
{
    SetIterations(2);
    CDS_View* eye = AddView(m_document, "Eye", GraphId());
    AddView(m_document, "Unused", GraphId());
    CDS_View* spectrum = AddView(m_document, "Spectrum", GraphId());
    CDS_View* gone = AddView(m_document, "Gone", GraphId());
    const DWORD eyeId = static_cast<IExtObject*>(eye)->GetID();
    {
        // A windowless splitter page used only to record the three panes' views; the test then
        // relies on those choices being in the saved file.
        CUIF_SplitterGraphView recorder;
        recorder.SetPaneView(1, gone);
        recorder.SetPaneView(2, eye);
        recorder.SetPaneView(4, spectrum);
    }
    // A view deleted after it was put into a pane leaves its identifier behind, which finds nothing.
    ASSERT_TRUE(m_document.GetViewMgr()->DeleteByNumber(static_cast<IExtObject*>(gone)->GetNumber()));
    m_document.GetSplitterView()->SetGraph(1, nullptr);
    const std::string path = TempPath("splitter.vkd");
    ASSERT_TRUE(m_document.OnSaveDocument(path.c_str()));

    m_reopened = std::make_unique<CVellich_DesignDoc>();
    CVellich_DesignDoc& reopened = *m_reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path.c_str()));
    // The reopened graph gets its points again, since curves are not saved.
    GiveCurves(reopened.GetSystemManager()->GetObjectFromID(GraphId()));
    OpenWindow(reopened);
    EXPECT_EQ(Page().GetPaneViewID(2), eyeId);
    EXPECT_EQ(Page().GetPaneView(2), nullptr) << "only the identifiers come with the file";
    EXPECT_EQ(CurveCount(*Page().GetPaneControl(2)), 0) << "the panes wait for the Views tab";

    // The first show of the Views tab restores panes 2 and 4 from their identifiers. Pane 1's
    // identifier finds nothing, and pane 3 was never set.
    SelectOuter(CChildFrame::ViewsPage);
    CDS_View* reopenedEye = dynamic_cast<CDS_View*>(reopened.GetSystemManager()->GetObjectFromID(eyeId));
    ASSERT_NE(reopenedEye, nullptr);
    EXPECT_EQ(Page().GetPaneView(2), reopenedEye);
    EXPECT_EQ(m_frame->GetSplitterPaneView(2), reopenedEye);
    for (int pane = 1; pane <= 4; ++pane)
        EXPECT_EQ(CurveCount(*Page().GetPaneControl(pane)), pane % 2 == 0 ? 2 : 0) << pane;
    EXPECT_EQ(Page().GetPaneView(1), nullptr);

    // Closing the view empties its pane; showing the tab again does not bring it back.
    m_frame->CloseViewPage(reopenedEye);
    // Closing the view page clears the pane's view and curves.
    EXPECT_EQ(Page().GetPaneViewID(2), eyeId) << "a cleared pane keeps its identifier";
    SelectOuter(CChildFrame::LayoutPage);
    // The panes are restored only on the first show, so switching tabs again leaves pane 2 empty.
    SelectOuter(CChildFrame::ViewsPage);
    EXPECT_EQ(Page().GetPaneView(2), nullptr);
    EXPECT_EQ(CurveCount(*Page().GetPaneControl(2)), 0);
}

TEST_F(SplitterInFrameTest, TheUsersClickOnTheViewsTabBringsTheRecordedPanesBack)
{
    SetIterations(2);
    CDS_View* eye = AddView(m_document, "Eye", GraphId());
    const DWORD eyeId = static_cast<IExtObject*>(eye)->GetID();
    {
        CUIF_SplitterGraphView recorder;
        recorder.SetPaneView(2, eye);
    }
    const std::string path = TempPath("clicked.vkd");
    ASSERT_TRUE(m_document.OnSaveDocument(path.c_str()));
    m_reopened = std::make_unique<CVellich_DesignDoc>();
    ASSERT_TRUE(m_reopened->OnOpenDocument(path.c_str()));
    GiveCurves(m_reopened->GetSystemManager()->GetObjectFromID(GraphId()));
    OpenWindow(*m_reopened);
    ASSERT_EQ(CurveCount(*Page().GetPaneControl(2)), 0);

    // The workbook is activated so that the real click on the tab reaches it.
    Activate(m_workbook->GetWidget());
    ClickTab(m_frame->GetOuterTabWnd(), CChildFrame::ViewsPage);
    EXPECT_TRUE(m_frame->IsViewsTabActive());
    ASSERT_NE(Page().GetPaneView(2), nullptr);
    EXPECT_EQ(static_cast<IExtObject*>(Page().GetPaneView(2))->GetID(), eyeId);
    // The user's click restores pane 2 with the graph's two curves.
    EXPECT_EQ(CurveCount(*Page().GetPaneControl(2)), 2);
}

// What a user does between two saves of an unchanged project: a graph view page set to decibels,
// a calculation refreshing every view, the Views tab filling the panes, the layout drawn on screen
// and in its overview at another scale. None of it is the project's: the second save writes the
// same bytes as the first.
TEST_F(SplitterInFrameTest, AnUnchangedProjectSavesTheSameBytesWhateverItsViewsShowedOrDrew)
{
    SetIterations(2);
    GiveCurves(m_graph);
    // A text label gives the layout something to draw in the window and the overview.
    PlaceTextLabel(Current());
    CDS_View* view = AddView(m_document, "Power", GraphId());
    OpenWindow(m_document);
    m_frame->SetSplitterPaneView(1, view);
    auto* page = new CUIF_GraphView(&m_frame->GetViewsTabWnd()); // the frame's page list owns it
    page->SetView(view);
    ASSERT_TRUE(page->Create(IDD_GRAPH_VIEW, &m_frame->GetViewsTabWnd()));
    m_frame->AddViewPage(page);
    page->FillGraphs();
    ASSERT_TRUE(SetYAxisToDecibels(page->GetControl()));
    m_frame->RefreshAllViews(); // as a calculation ends
    // The refresh runs work through posted calls, which must have all run before the first save.
    ASSERT_TRUE(vell::test::WaitForPostedCalls());
    SelectOuter(CChildFrame::LayoutPage);
    vell::test::GrabWidget(*m_workbook->GetWidget());
    // The project's bytes after the calculation; the second store must match them exactly.
    const auto first = project::StoreDocument(m_document);

    SelectOuter(CChildFrame::ViewsPage);
    vell::test::GrabWidget(*m_workbook->GetWidget());
    SelectOuter(CChildFrame::LayoutPage);
    CVellich_DesignLayoutView* layout = m_frame->GetActiveDesignLayoutView();
    ASSERT_NE(layout, nullptr);
    // The overview is shown at 160 by 120, so the layout is drawn at another scale before the
    // second store.
    layout->ShowOverviewWnd(CRect(0, 0, 160, 120));
    ASSERT_NE(layout->GetOverviewWnd(), nullptr);
    vell::test::GrabWidget(*layout->GetOverviewWnd()->GetWidget());
    EXPECT_EQ(project::StoreDocument(m_document), first);
}

// The form's 2 x 2 splitter: the four panes in their cells, bars the user drags (the two rows' bars
// move together), and the cells following the form's size.
class SplitterBarsTest : public RealControlTest {
protected:
    static CRect PaneRect(CUIF_SplitterGraphView& page, int pane)
    {
        // The pane's rectangle, taken in screen coordinates and converted to the page's client
        // coordinates, so the checks read positions within the form.
        CRect rect;
        page.GetPaneControl(pane)->GetControlWnd()->GetWindowRect(&rect);
        page.ScreenToClient(&rect);
        return rect;
    }
    // Presses the handle in its middle, moves by the offset and lets go, as a drag with the mouse.
    static void Drag(QWidget* handle, QPoint by)
    {
        // One press at the handle's middle, one move by the offset with the button held, then the
        // release at the end point.
        const QPoint start = handle->rect().center();
        const auto send = [handle](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
            QMouseEvent event(type, QPointF(at), QPointF(handle->mapToGlobal(at)), button, held, Qt::NoModifier);
            QCoreApplication::sendEvent(handle, &event);
        };
        send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, start + by, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, start + by, Qt::LeftButton, Qt::NoButton);
    }
    // The page made at 640 x 480 on the screen, where Qt lays the splitter out as the user drags.
    void ShowOnScreen(CUIF_SplitterGraphView& page)
    {
        // The parent is larger than the page, so the page's 640 x 480 is not clipped.
        m_parent.MoveWindow(0, 0, 700, 700);
        m_parent.ShowWindow(SW_SHOW);
        ASSERT_TRUE(page.Create(IDD_SPLITTER_GRAPH_VIEW, &m_parent));
        page.MoveWindow(0, 0, 640, 480);
        page.ShowWindow(SW_SHOW);
    }
};

TEST_F(SplitterBarsTest, AClickInAPaneMakesItsGraphTheActiveOneOfTheWindow)
{
    CUIF_SplitterGraphView page(&m_parent);
    ASSERT_NO_FATAL_FAILURE(ShowOnScreen(page));
    const auto active = [&page] {
        std::vector<bool> seen;
        for (int pane = 1; pane <= 4; ++pane)
            seen.push_back(vell::test::ControlOf(page.GetPaneControl(pane)->GetControlDispatch())->IsUIActive() != FALSE);
        return seen;
    };
    // A press and a release on whatever the pane shows at its middle: the graph's view.
    const auto click = [&page](int pane) {
        QWidget* control = page.GetPaneControl(pane)->GetControlWnd()->GetWidget();
        const QPoint middle = control->rect().center();
        // The event goes to the child widget found at the middle of the pane if there is one, or
        // else to the control itself, in that target's own coordinates.
        QWidget* target = control->childAt(middle) ? control->childAt(middle) : control;
        const QPoint at = target->mapFrom(control, middle);
        for (const auto& [type, held] : {std::pair{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::LeftButton)},
                                         std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons(Qt::NoButton)}}) {
            QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton, held,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(target, &event);
        }
    };

    EXPECT_EQ(active(), (std::vector<bool>{false, false, false, false}));
    click(1);
    EXPECT_EQ(active(), (std::vector<bool>{true, false, false, false}));
    click(4);
    // Only one pane is active at a time.
    EXPECT_EQ(active(), (std::vector<bool>{false, false, false, true})) << "the pane before is deactivated";
    page.DestroyWindow();
}

TEST_F(SplitterBarsTest, PanesSitInTheirCellsFollowTheBarsAndTheFormsSize)
{
    CUIF_SplitterGraphView page(&m_parent);
    ASSERT_NO_FATAL_FAILURE(ShowOnScreen(page));

    // Only direct children are searched, so the row splitters nested inside are not counted.
    const auto outers = page.GetWidget()->findChildren<QSplitter*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(outers.size(), 1);
    QSplitter* outer = outers.front();
    ASSERT_EQ(outer->orientation(), Qt::Vertical);
    ASSERT_EQ(outer->count(), 2);
    auto* top = qobject_cast<QSplitter*>(outer->widget(0));
    auto* bottom = qobject_cast<QSplitter*>(outer->widget(1));
    ASSERT_TRUE(top && bottom);
    EXPECT_EQ(top->orientation(), Qt::Horizontal);
    // Panes 1 and 2 on top, 3 and 4 below, each row left to right.
    const std::vector<QWidget*> cells{top->widget(0), top->widget(1), bottom->widget(0), bottom->widget(1)};
    for (int pane = 1; pane <= 4; ++pane)
        EXPECT_EQ(cells[static_cast<std::size_t>(pane - 1)], page.GetPaneControl(pane)->GetControlWnd()->GetWidget())
            << pane;

    // The cells share the form: halves, with the bars between them.
    EXPECT_EQ(PaneRect(page, 1).TopLeft(), CPoint(0, 0));
    EXPECT_EQ(PaneRect(page, 4).BottomRight(), CPoint(640, 480));
    EXPECT_NEAR(PaneRect(page, 1).Width(), PaneRect(page, 2).Width(), 2);
    EXPECT_NEAR(PaneRect(page, 1).Height(), PaneRect(page, 3).Height(), 2);
    EXPECT_GT(PaneRect(page, 2).left, PaneRect(page, 1).right);
    EXPECT_GT(PaneRect(page, 3).top, PaneRect(page, 1).bottom);

    // Dragging the top row's bar 100 pixels to the left moves the bottom row's bar with it.
    const int halfWidth = PaneRect(page, 1).Width();
    Drag(top->handle(1), QPoint(-100, 0));
    EXPECT_EQ(PaneRect(page, 1).Width(), halfWidth - 100);
    EXPECT_EQ(PaneRect(page, 3).Width(), halfWidth - 100);
    // The right-hand pane takes the freed space and still reaches the form's right edge.
    EXPECT_EQ(PaneRect(page, 2).right, 640);
    // And the bar between the rows 60 pixels down.
    const int halfHeight = PaneRect(page, 1).Height();
    Drag(outer->handle(1), QPoint(0, 60));
    // Moving the bar between the rows down by 60 makes the top row 60 pixels taller.
    EXPECT_EQ(PaneRect(page, 2).Height(), halfHeight + 60);
    EXPECT_EQ(PaneRect(page, 4).bottom, 480);

    // A larger form: the cells still cover it.
    page.MoveWindow(0, 0, 800, 600);
    EXPECT_EQ(PaneRect(page, 1).TopLeft(), CPoint(0, 0));
    EXPECT_EQ(PaneRect(page, 4).BottomRight(), CPoint(800, 600));
    // Pane 1 stays narrower than pane 2 after the resize, so the earlier drag of 100 pixels left
    // is kept.
    EXPECT_LT(PaneRect(page, 1).Width(), PaneRect(page, 2).Width()) << "the bars stay where they were dragged";
    page.DestroyWindow();
}

// Three sweep iterations of a curve that rises and falls, each a little higher.
class GraphPicturesTest : public RealControlTest {
protected:
    void SetUp() override
    {
        RealControlTest::SetUp();
        SetIterations(3);
        auto* graph = dynamic_cast<CDS_ComponentGraph*>(m_graph);
        for (int i = 0; i < 3; ++i) {
            m_graph->SetCurrentIteration(i);
            double x[8];
            double y[8];
            for (int n = 0; n < 8; ++n) {
                x[n] = n;
                // Rises 0, 1, 2, 3, then falls 3, 2, 1, 0, raised by the iteration index;
                // iteration 2, for example, gives 2, 3, 4, 5, 5, 4, 3, 2.
                y[n] = (n < 4 ? n : 7 - n) + i;
            }
            graph->SetXData(x, 8);
            graph->SetYData(y, 8);
        }
        // Put back to the first iteration, so the pictures start from a known current iteration.
        m_graph->SetCurrentIteration(0);
    }
    static void Check(CWnd& window, const char* name)
    {
        // Lets pending paints finish before the grab.
        QApplication::processEvents();
        const QImage picture = GrabWidget(*window.GetWidget());
        ASSERT_FALSE(picture.isNull());
        const auto result = CheckScreenshot(picture, QString::fromUtf8(paths::AppScreenshots()),
                                            ScreenshotOutputDir(), name, {40, 2500});
        EXPECT_TRUE(result.matches) << result.message.toStdString();
    }
};

TEST_F(GraphPicturesTest, GraphViewPage)
{
    CDS_View view;
    view.SetName("Received power");
    view.AddId(GraphId());
    CUIF_GraphView page(&m_parent);
    page.SetView(&view);
    ASSERT_TRUE(page.Create(IDD_GRAPH_VIEW, &m_parent));
    page.MoveWindow(0, 0, 420, 380);
    page.ShowWindow(SW_SHOW);
    page.FillGraphs();
    Check(page, "graph_view_page");
    page.DestroyWindow();
}

TEST_F(GraphPicturesTest, SplitterWithFourPanes)
{
    CDS_View views[4];
    CUIF_SplitterGraphView splitter(&m_parent);
    ASSERT_TRUE(splitter.Create(IDD_SPLITTER_GRAPH_VIEW, &m_parent));
    splitter.MoveWindow(0, 0, 640, 480);
    splitter.ShowWindow(SW_SHOW);
    for (int pane = 1; pane <= 4; ++pane) {
        views[pane - 1].SetName(CString("Pane ") + CString(std::to_string(pane).c_str()));
        views[pane - 1].AddId(GraphId());
        splitter.ClearPane(pane);
        splitter.SetPaneView(pane, &views[pane - 1]);
        splitter.FillPane(pane);
    }
    for (int pane = 1; pane <= 4; ++pane) {
        CRect rect;
        splitter.GetPaneControl(pane)->GetControlWnd()->GetWindowRect(&rect);
        // A quarter of 640 x 480 is 320 x 240, so each pane must hold close to its quarter, less
        // the bars.
        EXPECT_GT(rect.Width(), 300) << pane;
        EXPECT_GT(rect.Height(), 220) << pane;
    }
    Check(splitter, "splitter_four_panes");
    splitter.DestroyWindow();
}

TEST_F(GraphPicturesTest, QuickViewShowsThePickedGraphsUntaggedUnderTheCaption)
{
    CUID_QuickGraphsView quick;
    quick.SetCaption("Quick look");
    quick.AddGraph(GraphId());
    RunModal(quick, [&](CDialog& dialog) {
        auto& shown = dynamic_cast<CUID_QuickGraphsView&>(dialog);
        // The three iterations give three curves.
        EXPECT_EQ(CurveCount(shown.GetControl()), 3);
        // Quick view curves carry no graph identifier, so removing by it takes nothing.
        shown.GetControl().RemoveCurveFromDWORD(static_cast<long>(GraphId()));
        // The quick view's curves carry no graph identifier, so the removal by that tag leaves all
        // three in place.
        EXPECT_EQ(CurveCount(shown.GetControl()), 3);
        Check(dialog, "quick_view");
        dialog.EndDialog(IDCANCEL);
    });
}

} // namespace
} // namespace vell::test::browser

// The graph pages and the quick view: what the fills push into a 2D graph control, first against a
// control of the tests' own that records every call, then against the real control.
#include "browser/CVELL2dGraphControl.h"
#include "browser/GraphPages.h"
#include "browser/tests/BrowserFixture.h"
#include "framework/CDS_ComponentGraph.h"
#include "framework/IComponent.h"
#include "framework/IExtObjectMgr.h"
#include "framework/IGraph.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_ExternalGraph.h"
#include "model/CDS_View.h"
#include "platform/qt/testing/ModalDialogs.h"
#include "platform/qt/testing/Screenshot.h"
#include "testsupport/TestPaths.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace vell::test::browser {
namespace {

// Takes the calls a fill makes, one line each.
class RecordingControl : public CVellich_DesignGraphView {
public:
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
        static_cast<IExtObject&>(Current()).SetIterationCount(count);
        m_graph->SetIterationCount(count);
    }
    DWORD GraphId() { return m_graph->GetID(); }
    void Fill(RecordingControl& control, std::initializer_list<DWORD> ids, const graphs::FillVariant& variant = {})
    {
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
    m_graph->SetCurrentIteration(1);
    RecordingControl control;
    Fill(control, {GraphId()});
    const std::string tag = std::to_string(GraphId());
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
    SetIterations(9);
    RecordingControl control;
    Fill(control, {GraphId()});
    ASSERT_EQ(control.curves.size(), 9u);
    EXPECT_EQ(control.curves[0].second, RGB(0, 0, 0));
    EXPECT_EQ(control.curves[6].second, RGB(72, 0, 255));
    EXPECT_EQ(control.curves[7].second, RGB(255, 0, 0));
    EXPECT_EQ(control.curves[8].second, RGB(255, 182, 0));
}

TEST_F(GraphPagesTest, SplitGraphsAreTaggedPieceByPieceAndUnknownIdentifiersArePassedOver)
{
    SetIterations(1);
    const LONG sizes[3] = {2, 2, 1};
    dynamic_cast<CDS_ComponentGraph*>(m_graph)->SetSizeArray(sizes, 3);
    RecordingControl control;
    // An identifier of a graph that left the project sits before the live one.
    g_dwObjectID = GraphId();
    const DWORD gone = MakeObjectID(1, 200, OBJECT_KIND_GRAPH, 3);
    Fill(control, {gone, GraphId()}, {.removeByTagFirst = true, .tagWithId = true});
    const std::string tag = std::to_string(GraphId());
    const std::string signature = "[D C [ 1 ] G ] ";
    EXPECT_EQ(control.calls, (std::vector<std::string>{
                                 "Group 1",
                                 "Remove " + tag,
                                 "Add " + signature + "points 0 colour 000000 pieces 3 group 0",
                                 "Tag " + signature + tag,
                                 "Tag " + signature + tag,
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
    EXPECT_EQ(quick.calls[2], "Tag [D C [ 1 ] G ] 0");

    RecordingControl refresh;
    Fill(refresh, {}, {.removeAllFirst = true});
    EXPECT_EQ(refresh.calls, (std::vector<std::string>{"Group 1", "RemoveAll", "X ", "Y ", "Title V", "Redraw"}));
}

// The real control: the page's curves are counted through the control's own dispatch interface.
class RealControlTest : public GraphPagesTest {
protected:
    void SetUp() override
    {
        GraphPagesTest::SetUp();
        ASSERT_EQ(RunRegsvr(std::string("'") + paths::Graph2dControl() + "'"), 0);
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
    EXPECT_EQ(CurveCount(page.GetControl()), 3);
    page.RefreshGraphs();
    EXPECT_EQ(CurveCount(page.GetControl()), 3);
    page.RemoveGraph(GraphId());
    EXPECT_EQ(CurveCount(page.GetControl()), 0);

    // A graph split into pieces leaves whole.
    SetIterations(1);
    const LONG sizes[3] = {2, 2, 1};
    dynamic_cast<CDS_ComponentGraph*>(m_graph)->SetSizeArray(sizes, 3);
    page.RefreshGraphs();
    EXPECT_EQ(CurveCount(page.GetControl()), 3);
    page.RemoveGraph(GraphId());
    EXPECT_EQ(CurveCount(page.GetControl()), 0);

    // Without a view the refresh leaves the curves.
    CUIF_GraphView empty(&m_parent);
    ASSERT_TRUE(empty.Create(IDD_GRAPH_VIEW, &m_parent));
    empty.RefreshGraphs();
    EXPECT_EQ(CurveCount(empty.GetControl()), 0);
    page.DestroyWindow();
    empty.DestroyWindow();
}

TEST_F(RealControlTest, SplitterPanesClearSetAndFillAndIgnoreOtherPaneNumbers)
{
    SetIterations(2);
    CDS_View view;
    view.SetName("Eye");
    view.AddId(GraphId());
    CUIF_SplitterGraphView splitter(&m_parent);
    ASSERT_TRUE(splitter.Create(IDD_SPLITTER_GRAPH_VIEW, &m_parent));
    splitter.ClearPane(3);
    splitter.SetPaneView(3, &view);
    splitter.FillPane(3);
    EXPECT_EQ(CurveCount(*splitter.GetPaneControl(3)), 2);
    EXPECT_EQ(CurveCount(*splitter.GetPaneControl(1)), 0);
    // A refresh replaces the graph's curves rather than doubling them.
    splitter.RefreshPane(3);
    EXPECT_EQ(CurveCount(*splitter.GetPaneControl(3)), 2);
    splitter.ClearPane(5);
    splitter.SetPaneView(5, &view);
    EXPECT_EQ(splitter.GetPaneView(5), nullptr);
    EXPECT_EQ(CurveCount(*splitter.GetPaneControl(3)), 2);
    splitter.RemovePaneGraph(3, GraphId());
    EXPECT_EQ(CurveCount(*splitter.GetPaneControl(3)), 0);
    splitter.DestroyWindow();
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
                y[n] = (n < 4 ? n : 7 - n) + i;
            }
            graph->SetXData(x, 8);
            graph->SetYData(y, 8);
        }
        m_graph->SetCurrentIteration(0);
    }
    static void Check(CWnd& window, const char* name)
    {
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
        EXPECT_EQ(CurveCount(shown.GetControl()), 3);
        // Quick view curves carry no graph identifier, so removing by it takes nothing.
        shown.GetControl().RemoveCurveFromDWORD(static_cast<long>(GraphId()));
        EXPECT_EQ(CurveCount(shown.GetControl()), 3);
        Check(dialog, "quick_view");
        dialog.EndDialog(IDCANCEL);
    });
}

} // namespace
} // namespace vell::test::browser

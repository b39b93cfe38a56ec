// The floating windows of the graph view on the real control under offscreen Qt: the docking base
// (parts, moving and resizing, caption buttons, the docking column, the tool tip), the info window's
// sizes and sections, the legend and the status window, and the pop-up tool palette answered with
// synthetic mouse and key events. Pictures of each are left for a person to look at.
#include "graph2d/CCustomGraphView.h"
#include "graph2d/CDS_CurveMgr.h"
#include "graph2d/CDS_MarkerMgr.h"
#include "graph2d/CDS_RegionMgr.h"
#include "graph2d/CDS_UserToolMgr.h"
#include "graph2d/CGD_2DGraph.h"
#include "graph2d/CGD_PenManager.h"
#include "graph2d/CVELL2dGraphControlCtrl.h"
#include "graph2d/GraphDialogs.h"
#include "graph2d/tests/GraphViewFixture.h"

#include "platform/gdi/CPen.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/qt/PopupInput.h"
#include "platform/qt/Wnd.h"
#include "platform/qt/testing/UserInput.h"
#include "platform/qt/testing/Screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace graph2d {

namespace {

// Reads one pixel and rebuilds it as a COLORREF from its red, green and blue channels, dropping
// alpha, so grabbed pictures can be compared directly with RGB(...) values.
COLORREF At(const QImage& image, int x, int y)
{
    const QRgb pixel = image.pixel(x, y);
    return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

// Collects the first text argument of every recorded TextOut in drawing order, so a test can
// compare the whole sequence of strings a window wrote, caption first.
std::vector<std::string> Texts(const vell::RecordingDC& dc)
{
    std::vector<std::string> texts;
    for (const vell::DrawCall& call : dc.CallsNamed("TextOut"))
        texts.push_back(call.texts[0].GetString());
    return texts;
}

// Takes a recorded call's first four integers as left, top, right and bottom; the tests use it on
// FillSolidRect calls, whose fifth integer they read as the fill colour.
CRect RectOf(const vell::DrawCall& call)
{
    return CRect(static_cast<int>(call.ints[0]), static_cast<int>(call.ints[1]), static_cast<int>(call.ints[2]),
                 static_cast<int>(call.ints[3]));
}

// The floating windows' caption font, to measure their texts with.
void CaptionFont(CFont& font)
{
    // Value-initialised so every field not set here is zero; the tests select this 14-pixel
    // normal-weight font into a RecordingDC to get text extents that the tool tip and status
    // window sizes are checked against.
    LOGFONT logFont{};
    logFont.lfHeight = 14;
    logFont.lfWeight = FW_NORMAL;
    std::strcpy(logFont.lfFaceName, "Arial");
    font.CreateFontIndirect(&logFont);
}

// Answers the info window's settings dialog with the switches it was given flipped, or cancels.
class ScriptedDialogs final : public IGraphDialogs {
public:
    // The stored answer is what DoInfoWindowProperties returns; every other dialog is cancelled
    // outright.
    explicit ScriptedDialogs(int answer) : m_answer(answer) {}
    int DoCurveSelection(CVELL2dGraphControlCtrl*, CUID_CurveSelectionDialog&) override { return IDCANCEL; }
    int DoLabel(CVELL2dGraphControlCtrl*, CUID_LabelDlg&) override { return IDCANCEL; }
    int DoLabelProperties(CVELL2dGraphControlCtrl*, CUID_LabelPropertiesDlg&) override { return IDCANCEL; }
    int DoMarker(CVELL2dGraphControlCtrl*, CUID_Marker&) override { return IDCANCEL; }
    int DoRegion(CVELL2dGraphControlCtrl*, CUID_Region&) override { return IDCANCEL; }
    int DoRegionToolProperties(CVELL2dGraphControlCtrl*, CUID_RegionToolProperties&) override { return IDCANCEL; }
    // Flips all five switches before answering, so the caller's handling of the answer shows:
    // after IDCANCEL the control must keep its old switches, after IDOK all five are expected to
    // have flipped from on to off.
    int DoInfoWindowProperties(CVELL2dGraphControlCtrl*, CUID_InfoWindowPropDialog& dialog) override
    {
        ++calls;
        for (BOOL* flag : {&dialog.m_bCurrentPosition, &dialog.m_bMarkerData, &dialog.m_bRegionInfo,
                           &dialog.m_bTracerInfo, &dialog.m_bDiffTracerInfo})
            *flag = !*flag;
        return m_answer;
    }
    // Counts the info window dialog calls; public so the test can read it through a raw pointer
    // after the control has taken the object over.
    int calls = 0;

private:
    int m_answer;
};

// The embedded control of the tool tests, with the floating windows at hand.
class FloatingWindowTest : public GraphToolTest {
protected:
    // Releases any mouse capture a test left behind, such as the open palette's, before the base
    // fixture tears down, since a held capture redirects later mouse events to its holder.
    void TearDown() override
    {
        ReleaseCapture();
        GraphToolTest::TearDown();
    }

    // These accessors dereference the view's windows without a null check, so they assume the view
    // always has a legend, an info window and a palette.
    CGD_Legend& legend() { return *view->GetLegend(); }
    CGD_InfoWindow& info() { return *view->GetInfoWindow(); }
    CIconToolbar& palette() { return *view->GetIconToolbar(); }

    // Invalidates without erasing and grabs the widget; besides the picture, the paint lays the
    // docked windows out again, which several tests rely on to read their new rectangles.
    QImage Paint()
    {
        view->Invalidate(FALSE);
        return vell::test::GrabWidget(*widget());
    }

    // Builds 200 points with x from 5 to 1000 in steps of 5 and y = 1.5 + sin(i / (12 + count)),
    // so y stays between 0.5 and 2.5 and each later curve has a longer period: the first divides
    // by 12, the second by 13.
    void AddCurve(const char* signature, COLORREF colour, int group = -1)
    {
        std::vector<double> x, y;
        for (int i = 1; i <= 200; ++i) {
            x.push_back(i * 5.0);
            y.push_back(1.5 + std::sin(i / (12.0 + control->GetCurveMgr()->GetCount())));
        }
        // The curve is allocated here and handed to the curve manager; it is not freed in this
        // fixture.
        auto* curve = new CDS_CurveObject(signature, x.data(), y.data(), static_cast<int>(x.size()), FALSE, 0,
                                          PS_SOLID, colour);
        curve->SetGroup(group);
        control->GetCurveMgr()->AddCurve(curve);
    }

    // The marker is tied to the active display before it is added, and only positioned afterwards;
    // the pointer is returned so a test can change it further, as with a delete request.
    CDS_Marker* AddMarker(double x, double y)
    {
        CDS_MarkerMgr& markers = *control->GetMarkerMgr();
        CDS_Marker* marker = markers.CreateMarker();
        marker->SetDisplayId(plot().GetActiveDisplay()->GetId());
        markers.AddMarker(marker);
        marker->SetPosition(x, y);
        return marker;
    }

    // The type is a plain number; the info window tests show type 0 listed as a rectangular
    // selection and type 1 as a horizontal one.
    void AddRegion(int type, double x1, double y1, double x2, double y2)
    {
        CDS_RegionMgr& regions = *control->GetRegionMgr();
        CDS_Region* region = regions.CreateRegion();
        region->SetDisplayId(plot().GetActiveDisplay()->GetId());
        region->SetRegion(x1, y1, x2, y2);
        region->SetType(type);
        regions.AddRegion(region);
    }

    // A left-button drag through the view, as the user makes it.
    void Drag(QPoint from, QPoint to)
    {
        // One press, one move with the button held and one release at the target, so the whole
        // displacement arrives as a single move step.
        QTest::mousePress(widget(), Qt::LeftButton, Qt::NoModifier, from);
        MoveWithButton(to, Qt::NoModifier);
        QTest::mouseRelease(widget(), Qt::LeftButton, Qt::NoModifier, to);
    }

    // The top-left corner of the layout rectangle after the title and the hint, as the last paint laid
    // it out; with no window docked its right edge is the client's.
    int LayoutTop() { return plot().GetOuterRect().top; }
};

// ---- docking base ----------------------------------------------------------------------------------

TEST_F(FloatingWindowTest, HitTestPartFindsEdgeBandsCaptionAndBody)
{
    // The legend is resizable and the info window is not; both share the top-left corner (100, 50)
    // so the same points probe different rules.
    legend().SetWindowRect(100, 50, 330, 350);
    info().SetWindowRect(100, 50, 320, 150);
    struct Case {
        const char* name;
        CGD_DockingWnd* window;
        int x;
        int y;
        int part;
    };
    // The cases pin a 5-pixel band inside each edge: with the bottom at 350, y 345 is the lower
    // edge and 344 the body, while 350 itself is already outside, so the right and bottom
    // coordinates are exclusive; the caption lies below the top band, and without resizing there
    // are no bands at all.
    const std::vector<Case> cases = {
        {"5 pixels inside the lower edge", &legend(), 200, 345, CGD_DockingWnd::kBottomEdge},
        {"6 pixels inside the lower edge", &legend(), 200, 344, CGD_DockingWnd::kBody},
        {"5 pixels outside the lower edge", &legend(), 200, 355, CGD_DockingWnd::kOutside},
        {"on the lower edge, outside", &legend(), 200, 350, CGD_DockingWnd::kOutside},
        {"top band", &legend(), 200, 54, CGD_DockingWnd::kTopEdge},
        {"caption below the top band", &legend(), 200, 60, CGD_DockingWnd::kCaption},
        {"left band", &legend(), 104, 200, CGD_DockingWnd::kLeftEdge},
        {"right band", &legend(), 325, 200, CGD_DockingWnd::kRightEdge},
        {"body", &legend(), 200, 200, CGD_DockingWnd::kBody},
        {"not resizable: caption at the top edge", &info(), 200, 52, CGD_DockingWnd::kCaption},
        {"not resizable: body at the lower edge", &info(), 200, 148, CGD_DockingWnd::kBody},
    };
    // Each case checks three views of one hit: the part itself, HitTest's yes for anything but
    // outside, and GetHitPart remembering the last result, which ResizeOrMove later acts on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.window->HitTestPart(c.x, c.y), c.part);
        EXPECT_EQ(c.window->HitTest(c.x, c.y), c.part != CGD_DockingWnd::kOutside);
        EXPECT_EQ(c.window->GetHitPart(), c.part);
    }
}

TEST_F(FloatingWindowTest, ResizeOrMoveActsOnThePartLastHit)
{
    struct Case {
        const char* name;
        int x;
        int y;
        BOOL answer;
        CRect rect;
    };
    // With a delta of (10, 20) an edge moves only itself by the matching component, the caption
    // moves the whole rectangle, the body answers TRUE without changing anything, and outside
    // answers FALSE.
    const std::vector<Case> cases = {
        {"top edge", 200, 52, TRUE, CRect(100, 70, 330, 350)},
        {"left edge", 102, 200, TRUE, CRect(110, 50, 330, 350)},
        {"right edge", 328, 200, TRUE, CRect(100, 50, 340, 350)},
        {"bottom edge", 200, 347, TRUE, CRect(100, 50, 330, 370)},
        {"body", 200, 200, TRUE, CRect(100, 50, 330, 350)},
        {"caption", 200, 60, TRUE, CRect(110, 70, 340, 370)},
        {"outside", 500, 500, FALSE, CRect(100, 50, 330, 350)},
    };
    // Each case undocks and resets the rectangle first, since the previous case changed it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        legend().SetDocked(FALSE);
        legend().SetWindowRect(100, 50, 330, 350);
        legend().HitTest(c.x, c.y);
        EXPECT_EQ(legend().ResizeOrMove(10, 20), c.answer);
        EXPECT_EQ(legend().GetWindowRect(), c.rect);
    }
    // A drag past the opposite edge leaves a normalised rectangle.
    legend().SetWindowRect(100, 50, 330, 350);
    // Grabbing the lower edge 3 pixels inside and moving it up 400 takes the bottom from 350 to
    // -50, above the top at 50; the result is expected swapped into (100, -50, 330, 50).
    legend().HitTest(200, 347);
    legend().ResizeOrMove(0, -400);
    EXPECT_EQ(legend().GetWindowRect(), CRect(100, -50, 330, 50));
}

TEST_F(FloatingWindowTest, DiagonalDragUndocksTheLegendAndAStraightDragDoesNot)
{
    legend().SetVisible(TRUE);
    Paint();
    const CRect docked = legend().GetWindowRect();
    ASSERT_TRUE(legend().IsDocked());
    // 40 pixels in and 7 down lands inside the 16-pixel caption band, away from the caption
    // buttons on the right.
    const QPoint caption(docked.left + 40, docked.top + 7);

    // A purely horizontal drag moves the docked legend by 60 pixels but keeps it docked; the next
    // paint lays it back into the column.
    Drag(caption, caption + QPoint(-60, 0));
    EXPECT_TRUE(legend().IsDocked());
    EXPECT_EQ(legend().GetWindowRect(), CRect(docked.left - 60, docked.top, docked.right - 60, docked.bottom));
    Paint();
    EXPECT_EQ(legend().GetWindowRect(), docked) << "the next paint puts it back";

    // A drag with a vertical part undocks the legend, which then sits exactly 200 left and 40 down
    // and stays there through a paint, while the plot takes back the column's room up to the
    // client's right edge at 600.
    Drag(caption, caption + QPoint(-200, 40));
    EXPECT_FALSE(legend().IsDocked());
    const CRect floating(docked.left - 200, docked.top + 40, docked.right - 200, docked.bottom + 40);
    EXPECT_EQ(legend().GetWindowRect(), floating);
    Paint();
    EXPECT_EQ(legend().GetWindowRect(), floating) << "a floating window keeps its place";
    EXPECT_EQ(plot().GetOuterRect().right, 600) << "the column is gone";

    // A press on the legend never reaches the active tool.
    tools().SelectTool(CDS_UserToolMgr::kZoomTool);
    tools().ClearCalls();
    Drag(QPoint(floating.left + 40, floating.top + 7), QPoint(floating.left + 50, floating.top + 17));
    for (const CDS_UserToolMgr::ToolCall& call : tools().GetCalls())
        EXPECT_NE(call.tool, CDS_UserToolMgr::kZoomTool) << call.what.GetString();
}

TEST_F(FloatingWindowTest, FloatingWindowShowsBothCaptionButtonsAndADockedOneOnlyClose)
{
    legend().SetWindowRect(100, 50, 330, 350);
    // Records the caption drawing and keeps only 15 by 15 Draw3dRect calls, whose first two
    // integers give each button's top-left corner.
    const auto buttonsDrawn = [&]() {
        vell::RecordingDC dc;
        legend().DrawCaption(&dc, "Legend", FALSE);
        std::vector<CPoint> buttons;
        for (const vell::DrawCall& call : dc.CallsNamed("Draw3dRect"))
            if (call.ints[2] == 15 && call.ints[3] == 15)
                buttons.emplace_back(static_cast<int>(call.ints[0]), static_cast<int>(call.ints[1]));
        return buttons;
    };
    legend().SetDocked(TRUE);
    // Docked, only the button 17 pixels from the right edge is drawn (330 - 17 = 313); floating
    // adds a second one 34 from the right (296), and the click test shows the outer one closes and
    // the inner one docks.
    EXPECT_EQ(buttonsDrawn(), (std::vector<CPoint>{{313, 50}}));
    legend().SetDocked(FALSE);
    EXPECT_EQ(buttonsDrawn(), (std::vector<CPoint>{{313, 50}, {296, 50}}));

    vell::RecordingDC dc;
    legend().DrawCaption(&dc, "Legend", FALSE);
    const std::vector<vell::DrawCall> fills = dc.CallsNamed("FillSolidRect");
    ASSERT_FALSE(fills.empty());
    // The caption's first fill spans the full width and 16 pixels down from the top, in light
    // grey, and its title is written 5 in from the left and 1 down.
    EXPECT_EQ(RectOf(fills.front()), CRect(100, 50, 330, 66));
    EXPECT_EQ(fills.front().ints[4], RGB(230, 230, 230));
    EXPECT_EQ(Texts(dc), (std::vector<std::string>{"Legend"}));
    EXPECT_EQ(dc.CallsNamed("TextOut").front().ints, (std::vector<long long>{105, 51}));
}

TEST_F(FloatingWindowTest, CaptionButtonsCloseAndDock)
{
    legend().SetVisible(TRUE);
    Paint();
    legend().SetDocked(FALSE);
    Paint();
    const CRect rect = legend().GetWindowRect();
    ASSERT_FALSE(rect.IsRectEmpty());
    // Clicks 7 pixels into the button 34 from the right edge, the docking one; the legend docks
    // and stays visible.
    QTest::mouseClick(widget(), Qt::LeftButton, Qt::NoModifier, QPoint(rect.right - 34 + 7, rect.top + 7));
    EXPECT_TRUE(legend().IsDocked());
    EXPECT_TRUE(legend().IsVisible());
    Paint();
    const CRect docked = legend().GetWindowRect();
    // Clicks 7 pixels into the button 17 from the right edge of the rectangle re-laid by the
    // paint; that hides the legend, and the next paint gives the column's room back to the plot.
    QTest::mouseClick(widget(), Qt::LeftButton, Qt::NoModifier, QPoint(docked.right - 17 + 7, docked.top + 7));
    EXPECT_FALSE(legend().IsVisible());
    Paint();
    EXPECT_EQ(plot().GetOuterRect().right, 600);
}

TEST_F(FloatingWindowTest, ToolTipIsFivePixelsLargerThanItsText)
{
    CGD_DCBasedToolTip& tip = *view->GetToolTip();
    CFont caption;
    CaptionFont(caption);
    // The empty text is included so a tool tip without text is still sized from its measured
    // extent plus 5 in each direction.
    for (const char* text : {"M", "Marker A (12.5, 3.25)", ""}) {
        SCOPED_TRACE(text);
        vell::RecordingDC dc;
        // The extent is measured with the caption font on the same recording DC the tip then draws
        // on, and the previous font is put back so the tip's own drawing starts from the DC's
        // default.
        CFont* previous = dc.SelectObject(&caption);
        const CSize extent = dc.GetTextExtent(CString(text));
        dc.SelectObject(previous);
        tip.SetText(text);
        tip.SetPosition(40, 60);
        tip.Draw(&dc);
        // The rectangle grows from the set position by the text extent plus 5 on each axis, and
        // its background fill is yellow.
        EXPECT_EQ(tip.GetWindowRect(), CRect(40, 60, 45 + extent.cx, 65 + extent.cy));
        EXPECT_EQ(dc.CallsNamed("FillSolidRect").front().ints[4], RGB(255, 255, 0));
    }
}

TEST_F(FloatingWindowTest, DockingColumnHoldsTheInfoWindowAboveTheLegend)
{
    info().SetVisible(TRUE);
    legend().SetVisible(TRUE);
    Paint();
    const int top = LayoutTop();
    // In the 600-pixel-wide client the column runs from x 370 to 590; the info window takes the 55
    // pixels of its empty height starting 30 below the layout top, and the legend starts below it
    // after a gap of the layout top minus 10, reaching down to 400.
    EXPECT_EQ(info().GetWindowRect(), CRect(370, top + 30, 590, top + 85));
    EXPECT_EQ(legend().GetWindowRect(), CRect(370, top + 85 + top - 10, 590, 400));
    EXPECT_EQ(plot().GetOuterRect().right, 370);

    info().SetVisible(FALSE);
    Paint();
    // Without the info window the legend moves up to the info window's place and reaches the
    // client's right edge at 600, while the plot still ends at 370.
    EXPECT_EQ(legend().GetWindowRect(), CRect(370, top + 30, 600, 400));
    EXPECT_EQ(plot().GetOuterRect().right, 370);

    // A resize sends the floating windows home.
    legend().SetDocked(FALSE);
    // Resizing the view to 560 by 380 puts the floating legend's corner and the hidden info
    // window's position both at (50, 50).
    view->SetWindowPos(nullptr, 0, 0, 560, 380, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(legend().GetWindowRect().TopLeft(), CPoint(50, 50));
    EXPECT_EQ(info().GetPosition(), CPoint(50, 50));
}

// ---- info window -----------------------------------------------------------------------------------

TEST_F(FloatingWindowTest, InfoWindowSizesItselfToItsSections)
{
    AddCurve("wave", RGB(0, 0, 255));
    struct Case {
        const char* name;
        int markers;
        bool region;
        int tool;
        int height;
    };
    // Heights from the cases: 55 with nothing, 85 more for two markers, 90 more for a region, 65
    // more for the tracer and 100 for the difference tracer; the cases add up accordingly, for
    // example two markers and a region give 55 + 85 + 90 = 230, and a region with the tracer 55 +
    // 90 + 65 = 210.
    const std::vector<Case> cases = {
        {"nothing", 0, false, 0, 55},        {"A", 1, false, 0, 110},
        {"A and B", 2, false, 0, 140},       {"A, B and C", 3, false, 0, 200},
        {"A, B and a region", 2, true, 0, 230}, {"tracer", 0, false, 4, 120},
        {"difference tracer", 0, false, 5, 155}, {"region and tracer", 0, true, 4, 210},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from no markers and no regions; the loop keeps removing the region at
        // index 0 by its id until that index is empty.
        control->GetMarkerMgr()->RemoveAll();
        CDS_RegionMgr& regions = *control->GetRegionMgr();
        while (regions.GetRegionAt(0))
            regions.RemoveRegion(regions.GetRegionAt(0)->GetId());
        for (int i = 0; i < c.markers; ++i)
            AddMarker(i, i);
        if (c.region)
            AddRegion(0, 1, 1, 2, 2);
        // The tool index is asserted because the tracer sections depend on the active tool, and a
        // refused selection would make the height check meaningless.
        tools().SelectTool(c.tool);
        ASSERT_EQ(tools().GetActiveToolIndex(), c.tool);
        info().SetPosition(10, 20);
        info().UpdateSize();
        // The width is always 220 whatever the sections, so only the height varies.
        EXPECT_EQ(info().GetWindowRect(), CRect(10, 20, 230, 20 + c.height));
    }
    // Hidden sections take no room, but the position line's 55 pixels stay.
    tools().SelectTool(4);
    AddMarker(1, 1);
    info().SetShowTracer(FALSE);
    info().SetShowMarkers(FALSE);
    info().SetShowRegion(FALSE);
    info().SetShowPosition(FALSE);
    info().UpdateSize();
    EXPECT_EQ(info().GetWindowRect().Height(), 55);
}

TEST_F(FloatingWindowTest, InfoWindowListsItsSectionsInOrder)
{
    AddMarker(1, 2);
    AddMarker(4, 8.5);
    AddRegion(0, 1, 2, 3, 4);
    info().SetPosition(10, 20);
    vell::RecordingDC dc;
    EXPECT_TRUE(info().Draw(&dc));
    // The cursor has not moved, so the position line reads zero; A-B is the difference of the two
    // markers, (4 - 1, 8.5 - 2) = (3, 6.5).
    EXPECT_EQ(Texts(dc), (std::vector<std::string>{"Info-Window", "Pos:", "(x: 0  y: 0)", "Markers:", "A: (1, 2)",
                                                   "B: (4, 8.5)", "A-B: (3, 6.5)", "Region:",
                                                   "Rectangular Selection: (X1,Y1)->(X2-Y2)", "(1,2)->(3,4)"}));
    const std::vector<vell::DrawCall> texts = dc.CallsNamed("TextOut");
    // Pos at (left + 4, top + 27); markers from 25 below; the differences 5 further down.
    EXPECT_EQ(texts[1].ints, (std::vector<long long>{14, 47}));
    EXPECT_EQ(texts[3].ints, (std::vector<long long>{12, 72}));
    EXPECT_EQ(texts[4].ints, (std::vector<long long>{22, 87}));
    EXPECT_EQ(texts[6].ints, (std::vector<long long>{22, 122}));

    // Without the position line everything moves up by 25.
    info().SetShowPosition(FALSE);
    vell::RecordingDC shorter;
    info().Draw(&shorter);
    // The markers header takes the position line's place at y 47, but the height stays 230 since
    // the position line's 55 pixels are kept.
    EXPECT_EQ(shorter.CallsNamed("TextOut")[1].ints, (std::vector<long long>{12, 47}));
    EXPECT_EQ(info().GetWindowRect().Height(), 55 + 85 + 90);
}

TEST_F(FloatingWindowTest, InfoWindowShowsTheActiveTracersSection)
{
    AddCurve("wave", RGB(0, 0, 255));
    info().SetShowPosition(FALSE);
    info().SetPosition(10, 20);
    // Tool 4 brings the tracer section and tool 5 the difference tracer; with tool 0 neither is
    // listed.
    tools().SelectTool(4);
    vell::RecordingDC tracer;
    info().Draw(&tracer);
    // No curve point is traced yet, so the readouts are all zero.
    EXPECT_EQ(Texts(tracer), (std::vector<std::string>{"Info-Window", "Tracer:", "(0, 0)"}));
    // 27 below the top, 5 more after the empty markers section, then 10.
    EXPECT_EQ(tracer.CallsNamed("TextOut")[1].ints, (std::vector<long long>{14, 62}));

    tools().SelectTool(5);
    vell::RecordingDC difference;
    info().Draw(&difference);
    EXPECT_EQ(Texts(difference), (std::vector<std::string>{"Info-Window", "Diff. Tracer:", "Trace Fixed: (0, 0)",
                                                           "Trace Current: (0, 0)", "Trace Delta: (0, 0)"}));

    // Another tool takes the section away at the next drawing.
    tools().SelectTool(0);
    vell::RecordingDC none;
    info().Draw(&none);
    EXPECT_EQ(Texts(none), (std::vector<std::string>{"Info-Window"}));
}

TEST_F(FloatingWindowTest, InfoWindowLinesFollowListPositionsNotNames)
{
    // The first marker is deleted through its delete request, so the remaining two are lettered A
    // and B by their new list places and their difference is (1, 1).
    AddMarker(1, 2)->SetDeleteRequest(TRUE);
    AddMarker(4, 8);
    AddMarker(5, 9);
    control->GetMarkerMgr()->RemoveDeleted();
    // A type 1 region is listed by its x values only, 1.5 to 2.5; its y values do not appear.
    AddRegion(1, 1.5, 0, 2.5, 0);
    vell::RecordingDC dc;
    info().Draw(&dc);
    EXPECT_EQ(Texts(dc), (std::vector<std::string>{"Info-Window", "Pos:", "(x: 0  y: 0)", "Markers:", "A: (4, 8)",
                                                   "B: (5, 9)", "A-B: (1, 1)", "Region:",
                                                   "Horizontal Selection: (X1->X2)", "(1.5 -> 2.5)"}));
}

TEST_F(FloatingWindowTest, InfoWindowRewritesItsReadoutsOnAMouseMove)
{
    info().SetVisible(TRUE);
    Paint();
    const CRect plotRect = plot().GetPlotRect();
    const CRect rect = info().GetWindowRect();
    // The band covers the position line: 2 in from the left, 27 down, 15 high and 5 narrower than
    // the window.
    const QRect band(rect.left + 2, rect.top + 27, rect.Width() - 5, 15);
    const QImage before = view->BackBuffer().copy(band);
    QTest::mouseMove(widget(), QPoint(plotRect.left + 20, plotRect.top + 20));
    // The back buffer is compared without a paint in between, so the change must come from the
    // mouse move drawing the readout directly.
    QTest::mouseMove(widget(), QPoint(plotRect.right - 20, plotRect.bottom - 20));
    EXPECT_NE(view->BackBuffer().copy(band), before) << "the position line shows the new cursor";

    vell::RecordingDC dc;
    // Rewriting the readouts erases only the 215 by 15 position band with a single fill and writes
    // the label and the cursor values formatted with %.6lG, leaving the rest of the window
    // untouched.
    info().UpdateReadouts(&dc);
    const std::vector<vell::DrawCall> fills = dc.CallsNamed("FillSolidRect");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(RectOf(fills[0]), CRect(rect.left + 2, rect.top + 27, rect.left + 2 + 215, rect.top + 42));
    CString expected;
    expected.Format("(x: %.6lG  y: %.6lG)", view->GetCursorX(), view->GetCursorY());
    EXPECT_EQ(Texts(dc), (std::vector<std::string>{"Pos:", expected.GetString()}));
}

TEST_F(FloatingWindowTest, DoubleClickOnTheInfoWindowRunsItsSettings)
{
    info().SetVisible(TRUE);
    // Floating at (60, 80) and sized after the paint, so the point (100, 120) lies inside it.
    info().SetDocked(FALSE);
    info().SetPosition(60, 80);
    Paint();
    info().UpdateSize();
    const QPoint inside(100, 120);
    auto cancelled = std::make_unique<ScriptedDialogs>(IDCANCEL);
    // The raw pointer is kept to read the call count after the control takes the object; it is
    // read only before the second SetDialogs replaces it.
    ScriptedDialogs* cancel = cancelled.get();
    control->SetDialogs(std::move(cancelled));
    QTest::mouseDClick(widget(), Qt::LeftButton, Qt::NoModifier, inside);
    EXPECT_EQ(cancel->calls, 1);
    EXPECT_TRUE(info().GetShowPosition());

    // With IDOK the flipped switches are applied, so all five, which started on, end off.
    control->SetDialogs(std::make_unique<ScriptedDialogs>(IDOK));
    QTest::mouseDClick(widget(), Qt::LeftButton, Qt::NoModifier, inside);
    EXPECT_FALSE(info().GetShowPosition());
    EXPECT_FALSE(info().GetShowMarkers());
    EXPECT_FALSE(info().GetShowRegion());
    EXPECT_FALSE(info().GetShowTracer());
    EXPECT_FALSE(info().GetShowDiffTracer());
}

TEST_F(FloatingWindowTest, SetVisibleInfoWndShowsAndHidesTheInfoWindow)
{
    // Showing the window answers TRUE and sets the view's redraw flag; the next paint opens the
    // docking column, ending the plot at 370.
    EXPECT_TRUE(control->SetVisibleInfoWnd(TRUE));
    EXPECT_TRUE(info().IsVisible());
    EXPECT_TRUE(view->GetRedrawFlag());
    Paint();
    EXPECT_EQ(plot().GetOuterRect().right, 370);
    EXPECT_TRUE(control->SetVisibleInfoWnd(FALSE));
    EXPECT_FALSE(info().IsVisible());
}

// ---- legend and status window ------------------------------------------------------------------------

TEST_F(FloatingWindowTest, LegendListsSwatchAndTitleOfEveryCurve)
{
    AddCurve("gain", RGB(0, 0, 255));
    AddCurve("phase", RGB(200, 0, 0));
    legend().SetWindowRect(100, 50, 330, 350);
    vell::RecordingDC dc;
    EXPECT_TRUE(legend().Draw(&dc));
    EXPECT_EQ(Texts(dc), (std::vector<std::string>{"Legend", "gain", "phase"}));
    const std::vector<vell::DrawCall> texts = dc.CallsNamed("TextOut");
    // Titles start 40 in from the left and 23 below the top, one line every 30 pixels.
    EXPECT_EQ(texts[1].ints, (std::vector<long long>{140, 73}));
    EXPECT_EQ(texts[2].ints, (std::vector<long long>{140, 103}));
    std::vector<std::pair<CRect, long long>> swatches;
    // Only fills 10 pixels wide are kept, to tell the swatches from the caption and background
    // fills; each swatch sits 10 in and 25 down from its line, in its curve's colour.
    for (const vell::DrawCall& call : dc.CallsNamed("FillSolidRect"))
        if (RectOf(call).Width() == 10)
            swatches.emplace_back(RectOf(call), call.ints[4]);
    EXPECT_EQ(swatches, (std::vector<std::pair<CRect, long long>>{{CRect(110, 75, 120, 85), RGB(0, 0, 255)},
                                                                 {CRect(110, 105, 120, 115), RGB(200, 0, 0)}}));
    EXPECT_TRUE(dc.CallsNamed("LineTo").empty()) << "line samples only on paper";
}

TEST_F(FloatingWindowTest, LegendEndsTheListWhereTheNextLinePassesTheBottom)
{
    for (const char* name : {"a", "b", "c", "d", "e"})
        AddCurve(name, RGB(0, 0, 255));
    struct Case {
        const char* name;
        int bottom;
        BOOL complete;
        std::vector<std::string> texts;
    };
    // Text lines start at top + 23, 30 apart; the list stops once the next would start below bottom - 25.
    const std::vector<Case> cases = {
        {"room for two", 100, FALSE, {"Legend", "a", "b"}},
        {"the first always", 20, FALSE, {"Legend", "a"}},
        {"all five", 200, TRUE, {"Legend", "a", "b", "c", "d", "e"}},
        {"four: the fifth line would start below", 167, FALSE, {"Legend", "a", "b", "c", "d"}},
        {"all five, the bottom not passed", 198, TRUE, {"Legend", "a", "b", "c", "d", "e"}},
    };
    // With the top at 0 the lines start at 23, 53, 83, 113 and 143: at bottom 100 the limit is 75,
    // so c at 83 stops the list after two; at 167 the limit is 142 and e at 143 is left out; at
    // 198 the limit is 173 and all five fit; at 20 the first is drawn although its start passes
    // the limit, and Draw answers TRUE only when every curve was listed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        legend().SetWindowRect(0, 0, 230, c.bottom);
        vell::RecordingDC dc;
        EXPECT_EQ(legend().Draw(&dc), c.complete);
        EXPECT_EQ(Texts(dc), c.texts);
    }
}

TEST_F(FloatingWindowTest, LegendInGroupModeShowsOneEntryPerGroup)
{
    AddCurve("first of 2", RGB(0, 0, 255), 2);
    AddCurve("second of 2", RGB(0, 0, 255), 2);
    AddCurve("alone", RGB(0, 128, 0));
    AddCurve("third of 2", RGB(0, 0, 255), 2);
    legend().SetWindowRect(0, 0, 230, 300);
    // In group mode the three curves of group 2 give one entry under the title of the first of
    // them, while the ungrouped curve keeps its own, in the order the curves were added.
    plot().SetGroupMode(TRUE);
    vell::RecordingDC grouped;
    legend().Draw(&grouped);
    EXPECT_EQ(Texts(grouped), (std::vector<std::string>{"Legend", "first of 2", "alone"}));
    plot().SetGroupMode(FALSE);
    vell::RecordingDC plain;
    legend().Draw(&plain);
    EXPECT_EQ(Texts(plain).size(), 5u);
}

TEST_F(FloatingWindowTest, LegendWithoutCurvesSaysSo)
{
    legend().SetWindowRect(100, 50, 330, 350);
    vell::RecordingDC dc;
    // Without curves Draw answers FALSE and writes the message 40 in from the left and 120 below
    // the top.
    EXPECT_FALSE(legend().Draw(&dc));
    EXPECT_EQ(Texts(dc), (std::vector<std::string>{"Legend", "No Curves present"}));
    EXPECT_EQ(dc.CallsNamed("TextOut")[1].ints, (std::vector<long long>{140, 170}));
}

// Mend: the samples on paper use the pen each curve is printed with (the stock pen of its colour
// index), so that the printed legend matches its curves.
TEST_F(FloatingWindowTest, PrintedLegendSamplesUseThePensThePrintedCurvesUse)
{
    AddCurve("gain", RGB(0, 0, 255));
    AddCurve("phase", RGB(200, 0, 0));
    legend().SetVisible(TRUE);
    vell::RecordingDC dc;
    // TRUE asks for the printed drawing, the only one in which the legend draws sample lines.
    view->DrawGraph(&dc, TRUE);
    const CRect rect = legend().GetWindowRect();
    // (style, colour) of the pen selected for each sample line.
    using Pen = std::pair<long long, long long>;
    Pen current{-1, -1};
    std::vector<long long> lastMove;
    std::vector<Pen> samplePens;
    // Follows the pen through the recorded calls: a SelectObject of a pen carries style and colour
    // in its second and fourth integers, and a sample is a LineTo to left + 140 that follows a
    // MoveTo at left + 40 on the same y.
    for (const vell::DrawCall& call : dc.Calls()) {
        if (call.op == "SelectObject" && call.ints.size() == 4 && call.ints[0] == OBJ_PEN)
            current = {call.ints[1], call.ints[3]};
        if (call.op == "MoveTo")
            lastMove = call.ints;
        if (call.op == "LineTo" && call.ints[0] == rect.left + 140 && lastMove.size() == 2
            && lastMove[0] == rect.left + 40 && lastMove[1] == call.ints[1])
            samplePens.push_back(current);
    }
    std::vector<Pen> printed;
    // The expected pens are the stock pens of each curve's colour index, taken in the curve
    // manager's order, which is also the legend's order.
    for (int i = 0; i < control->GetCurveMgr()->GetCount(); ++i) {
        LOGPEN pen{};
        CGD_PenManager::GetStockPen(control->GetCurveMgr()->GetAt(i)->GetColourIndex())->GetLogPen(&pen);
        printed.emplace_back(pen.lopnStyle, pen.lopnColor);
    }
    EXPECT_EQ(samplePens, printed);
    // Guards the comparison: if the first stock pen equalled the curve's own solid blue pen,
    // matching pens would not tell the two apart.
    EXPECT_NE(printed[0], (Pen{PS_SOLID, RGB(0, 0, 255)})) << "the stock pens are not the curves' own pens";

    // On screen the legend draws no samples.
    vell::RecordingDC screen;
    view->DrawGraph(&screen, FALSE);
    for (const vell::DrawCall& call : screen.CallsNamed("LineTo"))
        EXPECT_NE(call.ints[0], legend().GetWindowRect().left + 140);
}

TEST_F(FloatingWindowTest, StatusWindowClampsItsProgressAndSizesToItsText)
{
    CGD_StatusBarWnd& status = *view->GetStatusBar();
    EXPECT_TRUE(status.IsVisible());
    EXPECT_EQ(status.GetCaption(), "Status");
    struct Case {
        int percent;
        int stored;
    };
    // Progress is clamped into 0 to 100: 150 is stored as 100 and -5 as 0.
    for (const Case c : {Case{150, 100}, Case{-5, 0}, Case{40, 40}}) {
        SCOPED_TRACE(c.percent);
        status.SetProgress(c.percent);
        EXPECT_EQ(status.GetProgress(), c.stored);
        status.SetText("Calculating 3 Curves...");
        status.SetPosition(100, 80);
        vell::RecordingDC dc;
        CFont font;
        CaptionFont(font);
        CFont* previous = dc.SelectObject(&font);
        const CSize text = dc.GetTextExtent(CString("Calculating 3 Curves..."));
        dc.SelectObject(previous);
        EXPECT_TRUE(status.Draw(&dc));
        const CRect rect = status.GetWindowRect();
        // The window grows from its position by the text extent plus 100 across and plus 35 down.
        EXPECT_EQ(rect, CRect(100, 80, 200 + text.cx, 115 + text.cy));
        std::vector<CRect> red;
        for (const vell::DrawCall& call : dc.CallsNamed("FillSolidRect"))
            if (call.ints[4] == RGB(255, 0, 0))
                red.push_back(RectOf(call));
        ASSERT_EQ(red.size(), 1u);
        // The bar runs from left + 2 to left + (width * percent + 1) / 100, between 10 and 2 above
        // the bottom; at 0 the right end is left + 0, left of its start, hence the normalising,
        // which gives a 2-pixel bar.
        CRect bar(rect.left + 2, rect.bottom - 10, rect.left + (rect.Width() * c.stored + 1) / 100, rect.bottom - 2);
        bar.NormalizeRect();
        EXPECT_EQ(red[0], bar);
    }
}

// ---- tool palette ---------------------------------------------------------------------------------------

class PaletteTest : public FloatingWindowTest {
protected:
    // A right click in the view: the release asks for the context menu, which opens the palette.
    CPoint OpenByRightClick(QPoint at)
    {
        // The release of the right click asks for the context menu; the click point is returned in
        // screen coordinates so the palette's centring can be checked against it.
        QTest::mouseClick(widget(), Qt::RightButton, Qt::NoModifier, at);
        CPoint screen(at.x(), at.y());
        view->ClientToScreen(&screen);
        return screen;
    }
    QWidget* paletteWidget() { return palette().GetWidget(); }
};

TEST_F(PaletteTest, ContextMenuOpensAFourByThreePaletteCentredOnTheMouse)
{
    const CPoint screen = OpenByRightClick(QPoint(200, 150));
    ASSERT_TRUE(palette().IsWindowVisible());
    EXPECT_EQ(palette().GetColumnCount(), 4);
    EXPECT_EQ(palette().GetRowCount(), 3);
    CRect rect;
    palette().GetWindowRect(&rect);
    // Four 34-pixel columns and three rows make the palette 140 by 106, centred on the click: 70
    // to each side and 53 above and below.
    EXPECT_EQ(rect, CRect(screen.x - 70, screen.y - 53, screen.x + 70, screen.y + 53));
    EXPECT_EQ(CWnd::GetCapture(), &palette());

    // A click outside the palette reaches it through the capture and closes it.
    QTest::mouseClick(widget(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 350));
    EXPECT_FALSE(palette().IsWindowVisible());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_EQ(tools().GetActiveToolIndex(), CDS_UserToolMgr::kSelectTool);
}

TEST_F(PaletteTest, ClickOnACellSelectsItsTool)
{
    OpenByRightClick(QPoint(200, 150));
    // Column 1 of row 0, at its centre, is the zoom tool; choosing a cell closes the palette and
    // releases the capture.
    QTest::mouseClick(paletteWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(34 + 17, 17));
    EXPECT_EQ(tools().GetActiveToolIndex(), CDS_UserToolMgr::kZoomTool);
    EXPECT_FALSE(palette().IsWindowVisible());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    // The twelfth cell, row 2 column 3, is the layout tool: it shows both windows and ends on select.
    OpenByRightClick(QPoint(200, 150));
    QTest::mouseClick(paletteWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(3 * 34 + 17, 2 * 34 + 17));
    EXPECT_TRUE(info().IsVisible());
    EXPECT_TRUE(legend().IsVisible());
    EXPECT_EQ(tools().GetActiveToolIndex(), CDS_UserToolMgr::kSelectTool);
}

TEST_F(PaletteTest, KeyOrRightReleaseClosesWithoutChangingTheTool)
{
    tools().SelectTool(CDS_UserToolMgr::kZoomTool);
    OpenByRightClick(QPoint(200, 150));
    // Any key closes the palette, and a right button press and release on a cell does too, without
    // choosing that cell's tool.
    QTest::keyClick(paletteWidget(), Qt::Key_A);
    EXPECT_FALSE(palette().IsWindowVisible());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_EQ(tools().GetActiveToolIndex(), CDS_UserToolMgr::kZoomTool);

    OpenByRightClick(QPoint(200, 150));
    QTest::mouseClick(paletteWidget(), Qt::RightButton, Qt::NoModifier, QPoint(17, 17));
    EXPECT_FALSE(palette().IsWindowVisible());
    EXPECT_EQ(tools().GetActiveToolIndex(), CDS_UserToolMgr::kZoomTool);
}

TEST_F(PaletteTest, TheKeyboardOpensThePaletteOnTheScreenBesideTheViewAndAnyKeyClosesIt)
{
    struct Key {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const std::vector<Key> opens = {
        {"Menu key", Qt::Key_Menu, Qt::NoModifier},
        {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier},
    };
    const std::vector<Key> closes = {
        {"Escape", Qt::Key_Escape, Qt::NoModifier},   {"Return", Qt::Key_Return, Qt::NoModifier},
        {"a letter", Qt::Key_A, Qt::NoModifier},      {"an arrow", Qt::Key_Left, Qt::NoModifier},
        {"Alt+X", Qt::Key_X, Qt::AltModifier},        {"the Menu key again", Qt::Key_Menu, Qt::NoModifier},
        {"Delete", Qt::Key_Delete, Qt::NoModifier},
    };
    tools().SelectTool(CDS_UserToolMgr::kZoomTool);
    vell::test::Activate(widget());
    view->SetFocus();
    // The user's keys, as the window system hands them over: to the focus, or to whoever holds the
    // keyboard.
    QWindow* window = vell::test::TopLevel(*widget());
    CPoint corner(0, 0);
    view->ClientToScreen(&corner);
    // Every opening key is tried with every closing key, fourteen rounds, each starting from a
    // closed palette with the zoom tool active.
    for (const Key& open : opens) {
        for (const Key& close : closes) {
            SCOPED_TRACE(std::string(open.name) + " then " + close.name);
            QTest::keyClick(window, open.key, open.modifiers);
            ASSERT_TRUE(palette().IsWindowVisible());
            CRect rect;
            palette().GetWindowRect(&rect);
            EXPECT_EQ(rect.Size(), CSize(140, 106));
            // The palette must cover the point 5 pixels inside the view's top-left corner and lie
            // wholly within the work area there.
            EXPECT_TRUE(rect.PtInRect(corner + CPoint(5, 5))) << "beside the view's top-left corner";
            CRect onScreen;
            onScreen.IntersectRect(&rect, vell::WorkAreaAt(corner));
            EXPECT_EQ(onScreen, rect) << "wholly on the screen";

            QTest::keyClick(window, close.key, close.modifiers);
            EXPECT_FALSE(palette().IsWindowVisible());
            EXPECT_EQ(CWnd::GetCapture(), nullptr);
            EXPECT_EQ(tools().GetActiveToolIndex(), CDS_UserToolMgr::kZoomTool);
        }
    }
}

TEST_F(PaletteTest, ActiveToolCellIsShadedAndNothingOpensInPreview)
{
    tools().SelectTool(CDS_UserToolMgr::kPanTool);
    OpenByRightClick(QPoint(300, 200));
    const QImage picture = vell::test::GrabWidget(*paletteWidget());
    ASSERT_EQ(picture.size(), QSize(140, 106));
    // Sampled beside the 32-pixel icons, inside the cells' frames.
    EXPECT_EQ(At(picture, 2 * 34 + 33, 33), RGB(200, 200, 210)) << "the pan cell";
    EXPECT_EQ(At(picture, 34 + 33, 33), RGB(255, 255, 255)) << "the zoom cell";
    EXPECT_EQ(At(picture, 2 * 34, 10), RGB(200, 200, 200)) << "cell frame";
    vell::test::SavePicture(picture, "graph2d-tool-palette.png");
    QTest::keyClick(paletteWidget(), Qt::Key_Escape);

    // In preview mode the right click opens nothing and takes no capture.
    control->SetPreviewMode(TRUE);
    OpenByRightClick(QPoint(300, 200));
    EXPECT_FALSE(palette().IsWindowVisible());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

// ---- pictures ------------------------------------------------------------------------------------------

TEST_F(FloatingWindowTest, ScreenshotOfDockedInfoWindowAndLegend)
{
    control->SetTitle("Docked Windows");
    AddCurve("gain", RGB(0, 0, 255));
    AddCurve("phase", RGB(200, 0, 0));
    AddCurve("noise", RGB(0, 128, 0));
    AddMarker(200, 1.5);
    AddMarker(600, 2.0);
    info().SetVisible(TRUE);
    legend().SetVisible(TRUE);
    const QImage picture = Paint();
    vell::test::SavePicture(picture, "graph2d-docked-windows.png");
    const CRect rect = info().GetWindowRect();
    // 8 below the top lies in the 16-pixel caption bar; the last row of the window is its black
    // frame.
    EXPECT_EQ(At(picture, rect.left + 100, rect.top + 8), RGB(230, 230, 230)) << "caption bar";
    EXPECT_EQ(At(picture, rect.left + 100, rect.bottom - 1), RGB(0, 0, 0)) << "frame";
}

TEST_F(FloatingWindowTest, ScreenshotOfAFloatingLegendAfterADiagonalDrag)
{
    control->SetTitle("Floating Legend");
    AddCurve("gain", RGB(0, 0, 255));
    AddCurve("phase", RGB(200, 0, 0));
    legend().SetVisible(TRUE);
    Paint();
    const CRect docked = legend().GetWindowRect();
    // A drag from the caption with a vertical part undocks the legend first.
    Drag(QPoint(docked.left + 40, docked.top + 7), QPoint(docked.left - 250, docked.top + 60));
    // Also shorter, by its lower edge.
    const CRect moved = legend().GetWindowRect();
    // Grabbing 3 pixels above the lower edge, inside its 5-pixel band, and releasing at top + 150
    // moves the bottom by the same amount, so the new bottom is top + 153.
    Drag(QPoint(moved.left + 100, moved.bottom - 3), QPoint(moved.left + 100, moved.top + 150));
    ASSERT_FALSE(legend().IsDocked());
    EXPECT_EQ(legend().GetWindowRect(), CRect(moved.left, moved.top, moved.right, moved.top + 153));
    const QImage picture = Paint();
    vell::test::SavePicture(picture, "graph2d-floating-legend.png");
    // The first swatch lies 10 to 20 across and 25 to 35 down from the legend's corner, so this
    // point falls inside it.
    EXPECT_EQ(At(picture, moved.left + 15, moved.top + 30), RGB(0, 0, 255)) << "the first swatch";
}

TEST_F(FloatingWindowTest, ScreenshotOfTheStatusWindowDuringALongDrawing)
{
    AddCurve("gain", RGB(0, 0, 255));
    Paint();
    // What the curve drawing shows between its steps: drawn outside a paint, onto the view's picture.
    view->ShowProgress("Calculating 12 Curves...", 60);
    const QImage picture = view->BackBuffer().copy();
    vell::test::SavePicture(picture, "graph2d-status-window.png");
    const CRect rect = view->GetStatusBar()->GetWindowRect();
    // At 60 percent the red bar covers a point 10 in from the left, while the point 10 in from the
    // right is still white, 6 above the bottom inside the bar's band.
    EXPECT_EQ(At(picture, rect.left + 10, rect.bottom - 6), RGB(255, 0, 0)) << "progress bar";
    EXPECT_EQ(At(picture, rect.right - 10, rect.bottom - 6), RGB(255, 255, 255)) << "not yet done";
}

} // namespace

} // namespace graph2d

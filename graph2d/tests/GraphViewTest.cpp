// The graph view inside the control, embedded in a window under offscreen Qt and driven with Qt's
// own mouse events: routing to the tools, the layout of title, menu icon and hint, menu 208, the
// curve image kept between repaints, printing, and pictures of the view for a person to look at.
#include "graph2d/CCustomGraphView.h"

#include "graph2d/CDS_CurveMgr.h"
#include "graph2d/CDS_UserToolMgr.h"
#include "graph2d/CGD_2DGraph.h"
#include "graph2d/CVELL2dGraphControlCtrl.h"

#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"
#include "platform/qt/Menu.h"
#include "platform/qt/ToolkitDC.h"
#include "platform/qt/testing/Screenshot.h"
#include "platform/qt/testing/UserInput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>

namespace graph2d {

namespace {

using ToolCall = CDS_UserToolMgr::ToolCall;
// Index the tool manager uses for the window tool, which receives events alongside the active
// tool.
constexpr int kWindowTool = CDS_UserToolMgr::kWindowTool;

COLORREF At(const QImage& image, int x, int y)
{
    // Drops the alpha channel so the pixel can be compared with RGB values.
    const QRgb pixel = image.pixel(x, y);
    return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

class GraphViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(frame.CreateEx(0, nullptr, "Container", WS_POPUP | WS_VISIBLE, CRect(0, 0, 640, 440), nullptr, 0));
        control = new CVELL2dGraphControlCtrl;
        control->AddRef();
        HWND window = nullptr;
        ASSERT_EQ(control->CreateControlWindow(frame.GetSafeHwnd(), CRect(0, 0, 600, 400), 1, WS_CHILD | WS_VISIBLE,
                                               "Graph", &window),
                  S_OK);
        view = control->GetView();
        ASSERT_NE(view, nullptr);
        // The first paint lays out the plot, and ClearCalls then drops the calls it caused, so
        // each test starts with an empty record.
        Paint();
        tools().ClearCalls();
    }

    void TearDown() override
    {
        control->DestroyWindow();
        control->Release();
        frame.DestroyWindow();
    }

    CDS_UserToolMgr& tools() { return *control->GetToolMgr(); }
    CGD_2DGraph& plot() { return *control->GetPlot(); }
    QWidget* widget() { return view->GetWidget(); }

    QImage Paint()
    {
        // Invalidates the whole view and grabs it, so the returned image reflects any state
        // changed since the last paint.
        view->Invalidate(FALSE);
        return vell::test::GrabWidget(*widget());
    }

    // The calls the tools received, without the cursor queries that Qt's moves bring.
    std::vector<ToolCall> Calls()
    {
        std::vector<ToolCall> calls;
        for (const ToolCall& call : tools().GetCalls())
            if (call.what != "cursor")
                calls.push_back(call);
        return calls;
    }

    // Adds a 200-point curve with x from 5 to 1000 in steps of 5 and y = scale*(1.5+sin(i/12)). y
    // therefore stays between 0.5*scale and 2.5*scale and never reaches zero, which matters on a
    // logarithmic axis.
    void AddCurve(const char* signature, int display, double scale, COLORREF colour)
    {
        std::vector<double> x, y;
        for (int i = 1; i <= 200; ++i) {
            x.push_back(i * 5.0);
            y.push_back(scale * (1.5 + std::sin(i / 12.0)));
        }
        control->GetCurveMgr()->AddCurve(new CDS_CurveObject(signature, x.data(), y.data(), static_cast<int>(x.size()),
                                                             FALSE, display, PS_SOLID, colour));
    }

    CWnd frame;
    CVELL2dGraphControlCtrl* control = nullptr;
    CCustomGraphView* view = nullptr;
};

TEST_F(GraphViewTest, PressOutsideThePlotGoesToTheWindowToolOnly)
{
    const CRect plotRect = plot().GetPlotRect();
    // x 5 lies left of the plot, whose left edge is at 30 in the layout test.
    const QPoint outside(5, plotRect.bottom - 10);
    const QPoint inside(plotRect.left + 20, plotRect.top + 20);
    QTest::mousePress(widget(), Qt::LeftButton, Qt::NoModifier, outside);
    QTest::mouseMove(widget(), inside);
    QTest::mouseRelease(widget(), Qt::LeftButton, Qt::NoModifier, inside);
    // Each event is recorded twice for the window tool. The active tool gets nothing, even after
    // the drag enters the plot, because the press began outside it.
    const std::vector<ToolCall> expected = {
        {kWindowTool, "ldown", outside.x(), outside.y()}, {kWindowTool, "ldown", outside.x(), outside.y()},
        {kWindowTool, "move", inside.x(), inside.y()},    {kWindowTool, "move", inside.x(), inside.y()},
        {kWindowTool, "lup", inside.x(), inside.y()},     {kWindowTool, "lup", inside.x(), inside.y()},
    };
    EXPECT_EQ(Calls(), expected);
}

TEST_F(GraphViewTest, DragFromThePlotGivesTheActiveToolClampedPoints)
{
    // Tool 1 is the one command 32781 (Zoom) selects. The next ClearCalls drops its activate call.
    tools().SelectTool(1);
    tools().ClearCalls();
    const CRect plotRect = plot().GetPlotRect();
    const QPoint inside(plotRect.left + 30, plotRect.top + 40);
    // Beyond the right edge and above the top, so the active tool should get the corner (right,
    // top). The window tool still gets the raw point.
    const QPoint outside(plotRect.right + 25, plotRect.top - 12);
    // The zoom at the release changes the scale after the cursor was read.
    const double cursorX = plot().GetActiveDisplay()->GetXAxis()->PixelToValue(outside.x());
    QTest::mousePress(widget(), Qt::LeftButton, Qt::NoModifier, inside);
    QTest::mouseMove(widget(), outside);
    QTest::mouseRelease(widget(), Qt::LeftButton, Qt::NoModifier, outside);
    const std::vector<ToolCall> expected = {
        {kWindowTool, "ldown", inside.x(), inside.y()}, {1, "ldown", inside.x(), inside.y()},
        {kWindowTool, "move", outside.x(), outside.y()}, {1, "move", plotRect.right, plotRect.top},
        {kWindowTool, "lup", outside.x(), outside.y()},  {1, "lup", plotRect.right, plotRect.top},
    };
    EXPECT_EQ(Calls(), expected);
    EXPECT_EQ(view->GetCursorX(), cursorX);
}

TEST_F(GraphViewTest, DoubleClicksRightClicksAndKeysReachTheActiveTool)
{
    const CRect plotRect = plot().GetPlotRect();
    const QPoint outside(5, plotRect.bottom - 10);
    // The calls from this first double click are cleared before counting starts.
    QTest::mouseDClick(widget(), Qt::LeftButton, Qt::NoModifier, outside);
    tools().ClearCalls();
    // The select tool hears double clicks anywhere; another tool only inside the plot.
    QTest::mouseDClick(widget(), Qt::LeftButton, Qt::NoModifier, outside);
    tools().SelectTool(6);
    tools().ClearCalls();
    QTest::mouseDClick(widget(), Qt::LeftButton, Qt::NoModifier, outside);
    // Each right click opens the tool palette, which takes the mouse until it closes.
    for (const QPoint at : {outside, QPoint(plotRect.left + 1, plotRect.top + 1)}) {
        QTest::mouseClick(widget(), Qt::RightButton, Qt::NoModifier, at);
        // The palette opened by the click holds the mouse. Releasing it and hiding the palette
        // lets the next click reach the view.
        ReleaseCapture();
        view->GetIconToolbar()->Hide();
    }
    QTest::keyClick(widget(), Qt::Key_A);
    std::vector<ToolCall> doubleClicks;
    std::vector<ToolCall> others;
    for (const ToolCall& call : Calls())
        (call.what == "ldblclk" ? doubleClicks : others).push_back(call);
    EXPECT_EQ(doubleClicks, (std::vector<ToolCall>{{kWindowTool, "ldblclk", outside.x(), outside.y()}}));
    // The click outside the plot goes only to the window tool. The click just inside also reaches
    // tool 6, and so does the key, recorded with its character and 0.
    const std::vector<ToolCall> rightAndKey = {
        {kWindowTool, "rdown", outside.x(), outside.y()},
        {kWindowTool, "rdown", plotRect.left + 1, plotRect.top + 1},
        {6, "rdown", plotRect.left + 1, plotRect.top + 1},
        {6, "key", 'A', 0},
    };
    std::vector<ToolCall> seen;
    for (const ToolCall& call : others)
        if (call.what == "rdown" || call.what == "key")
            seen.push_back(call);
    EXPECT_EQ(seen, rightAndKey);
}

// Clicks the menu icon and answers whether a menu popped up (closing it at once).
bool MenuOpensOnIconClick(QWidget* widget)
{
    bool opened = false;
    // A zero timer fires inside the menu's own event loop while the menu is open. Opening counts
    // only if the popup has the 28 items of the full context menu.
    QTimer::singleShot(0, [&opened] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            opened = popup->actions().size() == 28;
            popup->close();
        }
    });
    // (6, 6) falls on the menu icon drawn in the top-left corner.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
    // Runs the pending timer even when no menu opened, so the lambda executes before opened goes
    // out of scope.
    QCoreApplication::processEvents();
    return opened;
}

TEST_F(GraphViewTest, CtrlF10OpensTheIconsMenuAtTheIconAndLeavesTheToolAlone)
{
    tools().SelectTool(6);
    tools().ClearCalls();
    vell::test::Activate(widget());
    view->SetFocus();
    QPoint shownAt;
    int items = 0;
    // Whenever the menu shows (its loop runs inside the key's handling), it is read and closed.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            shownAt = popup->pos();
            items = static_cast<int>(popup->actions().size());
            popup->close();
        }
    });
    closer.start(0);
    // Sent to the top-level window rather than the view, as a real key press would arrive.
    QTest::keyClick(vell::test::TopLevel(*widget()), Qt::Key_F10, Qt::ControlModifier);
    QCoreApplication::processEvents();
    closer.stop();
    EXPECT_EQ(items, 28) << "the menu of the icon";
    // The menu is placed at the view's top-left corner, where the icon is.
    EXPECT_EQ(shownAt, widget()->mapToGlobal(QPoint(0, 0)));
    EXPECT_EQ(tools().GetActiveToolIndex(), 6);
    for (const ToolCall& call : Calls()) {
        EXPECT_FALSE(call.what == "key" && call.x == static_cast<int>(VK_F10))
            << "the key opened the menu and went no further";
    }
}

TEST_F(GraphViewTest, LayoutLeavesRoomForTitleIconAndHintAsTheModesAsk)
{
    struct Case {
        const char* name;
        BOOL preview;
        BOOL advanced;
        const char* title;
        int plotTop;
        bool icon;
        bool menu;
    };
    // Title: 5 + 16 pixels; hint: 15 pixels and a line of 14 more, as the longest tool hint takes
    // two lines at this width; axis margin: 30 pixels.
    const std::vector<Case> cases = {
        {"normal", FALSE, FALSE, "Main Title", 80, true, true},
        {"advanced user: icon, no hint", FALSE, TRUE, "Main Title", 51, true, true},
        {"preview: neither", TRUE, FALSE, "Main Title", 51, false, false},
        {"preview without title", TRUE, FALSE, "", 30, false, false},
    };
    // The cases share one control in sequence, so each case sets its mode and title explicitly
    // instead of relying on the previous one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each mode switches the other off.
        if (c.advanced)
            control->SetAdvancedUserMode(TRUE);
        else
            control->SetPreviewMode(c.preview);
        control->SetTitle(c.title);
        const QImage picture = Paint();
        EXPECT_EQ(plot().GetPlotRect().top, c.plotTop);
        EXPECT_EQ(plot().GetPlotRect().left, 30);
        // A non-white pixel at (6, 4) means the icon was painted.
        EXPECT_EQ(At(picture, 6, 4) != RGB(255, 255, 255), c.icon);
        EXPECT_EQ(MenuOpensOnIconClick(widget()), c.menu);
        ReleaseCapture();
        CIconToolbar& palette = *view->GetIconToolbar();
        QTest::mouseClick(widget(), Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
        // The tool palette appears on a right click in every mode except preview.
        EXPECT_EQ(palette.IsWindowVisible() != FALSE, !c.preview);
        ReleaseCapture();
        palette.Hide();
    }
}

TEST_F(GraphViewTest, ContextMenuListsTheCommandsAndMarksTheActiveTool)
{
    struct Item {
        UINT id;
        const char* text;
    };
    const std::vector<Item> expected = {
        {32777, "Select"}, {32781, "Zoom"}, {32806, "Pan"}, {32780, "Grid"}, {32778, "Tracer"},
        {32799, "Difference Tracer"}, {32779, "Marker"}, {32782, "Region"}, {32783, "Label"}, {0, ""},
        {32803, "Legend"}, {32804, "InfoWindow"}, {32807, "Reset Layout"}, {0, ""}, {32784, "Print..."},
        {32800, "Print to BMP File..."}, {32801, "Print to EMF File..."}, {0, ""}, {32802, "Copy Image To Clipboard"},
        {0, ""}, {32785, "Tool setup..."}, {32795, "Set Active Display..."}, {0, ""}, {32775, "Properties..."},
        {32776, "Export Data..."}, {32796, "Import Curve..."}, {0, ""}, {32808, "Help..."},
    };
    // Tool 6 is Marker, so position 6 (Marker) should be the only checked item.
    view->SendMessage(WM_COMMAND, CCustomGraphView::ID_TOOL_MARKER, 0);
    EXPECT_EQ(tools().GetActiveToolIndex(), 6);
    CMenu menu;
    ASSERT_TRUE(view->LoadContextMenu(menu));
    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->GetMenuItemCount(), static_cast<int>(expected.size()));
    for (int position = 0; position < popup->GetMenuItemCount(); ++position) {
        SCOPED_TRACE(position);
        const Item& item = expected[static_cast<size_t>(position)];
        EXPECT_EQ(popup->GetMenuItemID(position), item.id);
        CString text;
        // Separators have id 0 and empty text.
        popup->GetMenuString(static_cast<UINT>(position), text, MF_BYPOSITION);
        EXPECT_EQ(text, item.text);
        const bool checked = popup->GetMenuState(static_cast<UINT>(position), MF_BYPOSITION) & MF_CHECKED;
        EXPECT_EQ(checked, position == 6);
    }

    // Each tool command selects its tool (a one-shot tool then gives the mouse back); the commands that
    // leave the screen (their dialogs cancelled headless) reach no tool. The modal dialogs have tests
    // of their own.
    const std::vector<std::pair<UINT, int>> commands = {
        {32777, 0}, {32781, 1}, {32806, 2}, {32780, 3}, {32778, 4}, {32799, 5},
        {32779, 6}, {32782, 7}, {32783, 8}, {32803, 9}, {32804, 10}, {32807, 11},
    };
    for (const auto& [id, tool] : commands) {
        tools().ClearCalls();
        view->SendMessage(WM_COMMAND, id, 0);
        const std::vector<ToolCall> calls = Calls();
        // Finding the activate call anywhere is enough. A one-shot tool may hand the mouse back
        // and add further calls after it.
        EXPECT_NE(std::find(calls.begin(), calls.end(), ToolCall{tool, "activate", 0, 0}), calls.end()) << id;
    }
    tools().ClearCalls();
    view->SendMessage(WM_COMMAND, CCustomGraphView::ID_TOOL_SETUP, 0);
    // Tool setup sends only a properties call, and it goes to the active tool.
    EXPECT_EQ(Calls(), (std::vector<ToolCall>{{tools().GetActiveToolIndex(), "properties", 0, 0}}));
    const int active = tools().GetActiveToolIndex();
    tools().ClearCalls();
    for (UINT id : {32784u, 32800u, 32801u, 32802u, 32796u, 32808u, 32798u})
        view->SendMessage(WM_COMMAND, id, 0);
    // None of these commands reaches a tool or changes the active one.
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(tools().GetActiveToolIndex(), active);
}

TEST_F(GraphViewTest, CurvesAreDrawnOnceForTwoRepaintsAndAgainWhenThePlotMoves)
{
    control->SetTitle("");
    AddCurve("wave", 0, 1.0, RGB(0, 0, 255));
    CGD_StatusBarWnd& progress = *view->GetStatusBar();
    // Adding a curve sets the redraw flag. The first paint recomputes the curves, reports progress
    // and clears the flag.
    EXPECT_TRUE(view->GetRedrawFlag());
    const QImage first = Paint();
    EXPECT_EQ(progress.GetText(), "Calculating 1 Curves...");
    EXPECT_FALSE(view->GetRedrawFlag());

    // Blanking the text means any later recomputation shows up as the progress text reappearing.
    progress.SetText("");
    const QImage second = Paint();
    EXPECT_EQ(progress.GetText(), "") << "the second repaint copies the curve image";
    // The plot shows the same; outside it the scale numbers, drawn twice while curves are redrawn,
    // differ in their smoothed edges.
    const CRect plotRect = plot().GetPlotRect();
    const QRect inside(plotRect.left, plotRect.top, plotRect.Width(), plotRect.Height());
    // Both copies are converted to one format, so the comparison is of pixels and not of storage
    // formats.
    EXPECT_EQ(first.copy(inside).convertToFormat(QImage::Format_RGB32),
              second.copy(inside).convertToFormat(QImage::Format_RGB32));

    // A new title moves the plot: the image of the old plot rectangle must not be copied there.
    control->SetTitle("Moved");
    // The title shifts the plot's top edge, so the curve image must be recomputed and the progress
    // text returns.
    Paint();
    EXPECT_EQ(progress.GetText(), "Calculating 1 Curves...");
}

TEST_F(GraphViewTest, PrintingDrawsTheCurvesWithMappedPensAndLeavesTheFlagSet)
{
    AddCurve("wave", 0, 1.0, RGB(0, 0, 255));
    Paint();
    ASSERT_FALSE(view->GetRedrawFlag());
    CGD_StatusBarWnd& progress = *view->GetStatusBar();
    progress.SetText("");
    QImage page(800, 600, QImage::Format_RGB32);
    {
        // The scope ends the device context before its results are checked.
        vell::ToolkitImageDC dc(page);
        view->DrawGraph(&dc, TRUE);
    }
    EXPECT_EQ(progress.GetText(), "Calculating 1 Curves...");
    EXPECT_TRUE(view->GetMappedPenMode());
    // Printing leaves the flag set so the next screen paint recomputes curves drawn with printing
    // pens. That paint also turns mapped pen mode off.
    EXPECT_TRUE(view->GetRedrawFlag());
    Paint();
    EXPECT_FALSE(view->GetMappedPenMode());
}

TEST_F(GraphViewTest, TitleIsTheOnlyStateTheViewSaves)
{
    view->SetTitle("Saved");
    CMemFile file;
    {
        CArchive store(&file, CArchive::store);
        view->Serialize(store);
    }
    view->SetTitle("Other");
    file.SeekToBegin();
    CArchive load(&file, CArchive::load);
    view->Serialize(load);
    EXPECT_EQ(view->GetTitle(), "Saved");
    // Swapping returns the previous colour: 0 at first, then the RGB(1,2,3) just set.
    EXPECT_EQ(view->SwapTitleColour(RGB(1, 2, 3)), 0u);
    EXPECT_EQ(view->SwapTitleColour(0), RGB(1, 2, 3));
}

TEST_F(GraphViewTest, ScreenshotOfTwoDisplaysWithALogarithmicAxis)
{
    control->SetTitle("Two Displays");
    control->SetAxisXBottomTitle("Frequency (Hz)");
    control->SetAxisYLeftTitle("Gain");
    control->SetAxisYRightTitle("Power (log)");
    const int second = plot().AddNewDisplay();
    CGD_Axis& right = *plot().FindDisplayById(second)->GetYAxis();
    right.SetPosition(CGD_Axis::Right);
    right.SetMinorCount(10);
    // Passing 0 to SetXLock lets the second display keep its own x axis.
    plot().FindDisplayById(second)->SetXLock(0);
    AddCurve("gain", 0, 1.0, RGB(0, 0, 255));
    // Scale 100 puts the red curve between 50 and 250, all positive for the logarithmic axis.
    AddCurve("power", second, 100.0, RGB(200, 0, 0));
    right.SetScaleType(CGD_Axis::kScaleLogarithmic);
    // The flag is set explicitly after the scale type changes, so this paint recomputes both
    // curves.
    view->SetRedrawFlag(TRUE);
    const QImage picture = Paint();
    vell::test::SavePicture(picture, "graph2d-view-two-displays.png");

    int blue = 0;
    int red = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            blue += At(picture, x, y) == RGB(0, 0, 255);
            red += At(picture, x, y) == RGB(200, 0, 0);
        }
    // More than 300 exact-colour pixels shows that each curve was actually drawn, not just a few
    // stray pixels.
    EXPECT_GT(blue, 300);
    EXPECT_GT(red, 300);
    // The right axis line runs down the plot's right edge.
    const CRect plotRect = plot().GetPlotRect();
    // Halfway down the plot's right edge, the pixel must be the black axis line.
    EXPECT_EQ(At(picture, plotRect.right, (plotRect.top + plotRect.bottom) / 2), RGB(0, 0, 0));
}

TEST_F(GraphViewTest, ScreenshotOfTheRedrawPattern)
{
    control->SetTitle("Redrawing");
    view->SetRedrawFlag(TRUE);
    const QImage picture = Paint();
    vell::test::SavePicture(picture, "graph2d-view-redraw-pattern.png");
    // Without curves the pattern stays where the curves would be: its dots tile from the origin.
    const CRect plotRect = plot().GetPlotRect();
    int dots = 0;
    // The one-pixel border is skipped so the plot frame is not counted.
    for (int y = plotRect.top + 1; y < plotRect.bottom - 1; ++y)
        for (int x = plotRect.left + 1; x < plotRect.right - 1; ++x)
            dots += At(picture, x, y) == RGB(214, 220, 232);
    // The threshold is one pattern pixel per 64, about one per 8x8 block of the plot's interior.
    EXPECT_GT(dots, plotRect.Width() * plotRect.Height() / 64);
}

} // namespace

} // namespace graph2d

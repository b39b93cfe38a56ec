// The monitor, zoom and layout-resize tools on a real layout view in a project window, driven by Qt
// mouse events: a click switches an output port's monitor (asking first when a visualizer would lose
// its link), the zoom tool zooms by click, dragged rectangle and right button, and a Ctrl+drag resizes
// the sheet, never into its objects and never outside the sizes the layout size command accepts.
#include "app/CGM_DocTool.h"
#include "app/CGM_MonitorTool.h"
#include "app/CGM_ZoomTool.h"

#include "app/tests/LayoutViewFixture.h"
#include "framework/CDS_Component.h"
#include "framework/CDS_FanoutInputPort.h"
#include "framework/CDS_PortFanout.h"
#include "framework/IOutputPort.h"
#include "framework/IPort.h"
#include "platform/base/COleDateTime.h"
#include "platform/base/ResourceModule.h"
#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/base/UiServices.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/testing/Screenshot.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <limits>
#include <string>
#include <vector>

namespace {

namespace subsystem = vell::test::subsystem;

// A visualizer: one input that attaches to an output port's monitor.
class Viewer : public CDS_Component {
public:
    // Gives the viewer one fan-out input on the left side, at the middle, accepting any signal
    // type, and returns it through its IPort interface.
    IPort* AddViewerPort()
    {
        // The cast goes through CExtObject on purpose, so the IExtObject handed to the port is the
        // one reached through that base.
        auto* port = new CDS_FanoutInputPort(static_cast<IExtObject*>(static_cast<CExtObject*>(this)));
        IPort* asPort = port;
        asPort->SetSide(PORT_SIDE_LEFT);
        asPort->SetPosition(0.5);
        asPort->SetSignalType(GUID_AnySignal);
        m_PortMgr.Adopt(port);
        m_PortMgr.AddTailObject(port);
        return asPort;
    }
};

// Loads the cursor with this id from the program's resource module; the equality checks against
// GetCursor() below depend on loading the same id giving the same handle.
HCURSOR ProgramCursor(UINT id)
{
    return LoadCursor(AfxGetResourceHandle(), id);
}

class LayoutToolTest : public vell::test::layout::LayoutViewTest {
protected:
    void SetUp() override
    {
        // After the base setup, invalidating and pumping lets pending painting finish. Clearing
        // the modified flag afterwards means each test's IsModified checks see only its own
        // changes.
        LayoutViewTest::SetUp();
        m_view->Invalidate();
        Pump();
        m_document->SetModifiedFlag(FALSE);
    }

    CDS_UserToolMgr& Tools() { return *View().GetLayoutTool(); }
    template <typename Tool>
    Tool& Current()
    {
        // When the current tool is not a Tool, the EXPECT_NE records a failure but does not stop
        // the test.
        auto* tool = dynamic_cast<Tool*>(Tools().GetCurrentTool());
        EXPECT_NE(tool, nullptr);
        return *tool;
    }
    // The client pixel of the middle of a port.
    CPoint PortPoint(IPort* port)
    {
        RECT box{};
        // CalcRect fills the port's box in layout units, and ClientPoint maps the box's centre to
        // client pixels for the mouse events.
        port->CalcRect(&box);
        return ClientPoint(CRect(box).CenterPoint());
    }
    void Click(CPoint point, Qt::MouseButton button = Qt::LeftButton)
    {
        // The press and release share one point with no move in between, so tools see a click
        // rather than a drag. The Pump lets their handling finish before the test checks results.
        Press(point, button);
        Release(point, button);
        Pump();
    }
};

// ---- Monitor tool

class MonitorToolTest : public LayoutToolTest {
protected:
    void SetUp() override
    {
        LayoutToolTest::SetUp();
        // As the tool's command does; a right click then shows no context menu.
        Tools().SelectTool(ToolMonitor);
        // Clearing this flag alongside SelectTool puts the view in the same state the monitor
        // command leaves it in.
        View().m_bLayoutToolChosen = FALSE;
        m_out = subsystem::PortNamed(m_laser, "Out");
        // m_out is the laser's "Out" port and m_output is its output interface; the assert stops
        // the test if that port is not an output.
        m_output = dynamic_cast<IOutputPort*>(m_out);
        ASSERT_NE(m_output, nullptr);
    }
    // A visualizer below the laser, its input attached to the laser's monitor.
    IPort* AttachViewer()
    {
        auto* viewer = subsystem::PlaceOn(DesignVersion(), new Viewer);
        // The viewer's rectangle runs from 140,240 to 204,304, a 64 by 64 square.
        Layout(static_cast<IExtObject*>(viewer))->SetRect(CRect(140, 240, 204, 304), FALSE);
        IPort* input = viewer->AddViewerPort();
        // The tests that follow expect this attach to leave the output in fan-out mode 1, with a
        // fan-out that holds this one input.
        EXPECT_TRUE(m_output->AttachInput(dynamic_cast<IFanoutInputPort*>(input)));
        return input;
    }

    IPort* m_out = nullptr;
    IOutputPort* m_output = nullptr;
};

TEST_F(MonitorToolTest, AClickSwitchesTheMonitorOnAndAgainOffWithoutAQuestion)
{
    vell::ScriptedMessageBoxes boxes;
    // The first click turns fan-out mode from 0 to 1 and creates a fan-out holding 3 iterations.
    // It marks the document modified but adds no undo step, so the undo count stays 0.
    Click(PortPoint(m_out));
    EXPECT_EQ(m_output->GetFanoutMode(), 1);
    ASSERT_NE(m_output->GetFanout(), nullptr);
    EXPECT_EQ(m_output->GetFanout()->GetIterationCount(), 3) << "a monitor keeps every sweep iteration";
    EXPECT_TRUE(m_document->IsModified()) << "the fan-out mode is saved with the port";
    EXPECT_EQ(DesignVersion().GetUndoRedoMgr().GetCount(), 0);

    // Clearing the flag again proves that switching the monitor off marks the document by itself.
    m_document->SetModifiedFlag(FALSE);
    Click(PortPoint(m_out));
    EXPECT_EQ(m_output->GetFanoutMode(), 0);
    EXPECT_EQ(m_output->GetFanout(), nullptr);
    EXPECT_TRUE(m_document->IsModified());
    // ScriptedMessageBoxes records every message box, so an empty list shows that no question was
    // asked.
    EXPECT_TRUE(boxes.Requests().empty()) << "no visualizer was attached";
    EXPECT_EQ(Tools().GetCurrentToolIndex(), ToolMonitor);
}

TEST_F(MonitorToolTest, APressOffAnOutputPortChangesNothing)
{
    const struct {
        const char* where;
        CPoint point;
    } rows[] = {
        {"an input port", PortPoint(subsystem::PortNamed(m_attenuator, "In"))},
        {"a component's body", ClientPoint(RectOf(m_laser).CenterPoint())},
        {"empty space", ClientPoint(CPoint(600, 400))},
    };
    // The modified flag is never cleared between rows, so one row that changes the document would
    // make every later row fail as well; the first failure names the culprit.
    for (const auto& row : rows) {
        Click(row.point);
        EXPECT_FALSE(m_document->IsModified()) << row.where;
    }
    for (IExtObject* component : {m_laser, m_attenuator, m_receiver}) {
        // Only components that have an output named "Out" are checked; for the rest the cast
        // yields null and they are skipped.
        if (auto* output = dynamic_cast<IOutputPort*>(subsystem::PortNamed(component, "Out"))) {
            EXPECT_EQ(output->GetFanoutMode(), 0);
            EXPECT_EQ(output->GetFanout(), nullptr);
        }
    }
}

TEST_F(MonitorToolTest, WithAVisualizerAttachedItAsksAndNoKeepsEverything)
{
    IPort* input = AttachViewer();
    auto* viewerPort = dynamic_cast<IFanoutInputPort*>(input);
    CDS_PortFanout* monitor = m_output->GetFanout();
    // Clearing the flag here means the check after answering No sees only the effect of the click.
    m_document->SetModifiedFlag(FALSE);
    {
        // This scope answers IDNO. It closes before the second click, so that click gets its own
        // answer, IDYES.
        vell::ScriptedMessageBoxes boxes{IDNO};
        Click(PortPoint(m_out));
        const std::vector<vell::MessageBoxRequest> asked = boxes.Requests();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, CString("This will disconnect all links to visualizers.\nDelete this monitor?"));
        // MB_DEFBUTTON2 makes No the default answer, so pressing Enter keeps the monitor.
        EXPECT_EQ(asked[0].type, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    }
    EXPECT_EQ(m_output->GetFanoutMode(), 1);
    // Answering No leaves everything as it was: the same fan-out object, its single input still
    // linked to the viewer, and the document unmodified.
    EXPECT_EQ(m_output->GetFanout(), monitor);
    EXPECT_EQ(monitor->GetCount(), 1);
    EXPECT_EQ(viewerPort->GetFanout(), monitor);
    EXPECT_FALSE(m_document->IsModified());

    vell::ScriptedMessageBoxes boxes{IDYES};
    Click(PortPoint(m_out));
    EXPECT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(m_output->GetFanoutMode(), 0);
    EXPECT_EQ(m_output->GetFanout(), nullptr);
    EXPECT_FALSE(viewerPort->HasFanout()) << "the visualizer's link goes with the monitor";
    EXPECT_TRUE(m_document->IsModified());
}

TEST_F(MonitorToolTest, TheStateAndCursorFollowWhatLiesUnderTheMouse)
{
    auto& tool = Current<CGM_MonitorTool>();
    EXPECT_EQ(tool.GetState(), CGM_MonitorTool::StateStart);
    // All three cursors must load; otherwise the equalities below could pass by comparing two null
    // handles.
    for (UINT id : {CGM_MonitorTool::IDC_MONITOR_CREATE, CGM_MonitorTool::IDC_MONITOR_DESTROY,
                    CGM_MonitorTool::IDC_MONITOR_NONE})
        EXPECT_NE(ProgramCursor(id), nullptr) << id;

    // Over empty space the tool moves from Start to Elsewhere and shows the NONE cursor, and the
    // previous state records Start.
    MoveTo(ClientPoint(CPoint(600, 400)));
    EXPECT_EQ(tool.GetState(), CGM_MonitorTool::StateElsewhere);
    EXPECT_EQ(tool.GetPreviousState(), CGM_MonitorTool::StateStart);
    EXPECT_EQ(GetCursor(), ProgramCursor(CGM_MonitorTool::IDC_MONITOR_NONE));

    // Over an output with no monitor the tool shows the CREATE cursor.
    MoveTo(PortPoint(m_out));
    EXPECT_EQ(tool.GetState(), CGM_MonitorTool::StateOutputPort);
    EXPECT_EQ(tool.GetPreviousState(), CGM_MonitorTool::StateElsewhere);
    EXPECT_EQ(GetCursor(), ProgramCursor(CGM_MonitorTool::IDC_MONITOR_CREATE));

    // The click switches the monitor on; the release finds the monitored port.
    Click(PortPoint(m_out));
    EXPECT_EQ(tool.GetState(), CGM_MonitorTool::StateMonitoredPort);
    // After the click the previous state reads 0 rather than Elsewhere.
    EXPECT_EQ(tool.GetPreviousState(), 0);
    EXPECT_EQ(GetCursor(), ProgramCursor(CGM_MonitorTool::IDC_MONITOR_DESTROY));

    // A right press hands the view back to the Layout tool.
    Click(ClientPoint(CPoint(600, 400)), Qt::RightButton);
    EXPECT_EQ(Tools().GetCurrentToolIndex(), ToolLayout);
}

// ---- Zoom tool

class ZoomToolTest : public LayoutToolTest {
protected:
    void SetUp() override
    {
        LayoutToolTest::SetUp();
        Tools().SelectTool(ToolZoom);
        View().m_bLayoutToolChosen = FALSE;
    }
    // The layout point at the middle of the client area.
    CPoint VisibleCentre()
    {
        CRect client;
        View().GetClientRect(&client);
        return View().DeviceToLogicalPoint(client.CenterPoint());
    }
    // One step in multiplies the level by 1.25 and by the configured zoom factor; for example,
    // level 1.0 with a factor of 1 becomes 1.25.
    float OneStepIn(float level) { return level * 1.25f * static_cast<float>(CDS_Properties::GetZoomFactor()); }
};

TEST_F(ZoomToolTest, AClickZoomsInOneStepAndTheRightButtonOutOneStep)
{
    const float before = View().GetZoomLevel();
    Click(ClientPoint(CPoint(300, 200)));
    EXPECT_FLOAT_EQ(View().GetZoomLevel(), OneStepIn(before));
    EXPECT_FALSE(Current<CGM_ZoomTool>().IsDragging());

    // The right press only sets the cursor; the release zooms out, and the tool stays.
    Press(ClientPoint(CPoint(300, 200)), Qt::RightButton);
    EXPECT_FLOAT_EQ(View().GetZoomLevel(), OneStepIn(before));
    EXPECT_EQ(GetCursor(), ProgramCursor(CGM_ZoomTool::IDC_ZOOM));
    Release(ClientPoint(CPoint(300, 200)), Qt::RightButton);
    Pump();
    // The tolerance of 1e-4 absorbs float rounding after one step in and one step out.
    EXPECT_NEAR(View().GetZoomLevel(), before, 1e-4);
    EXPECT_EQ(Tools().GetCurrentToolIndex(), ToolZoom);
    EXPECT_NE(ProgramCursor(CGM_ZoomTool::IDC_ZOOM), nullptr);

    auto& tool = Current<CGM_ZoomTool>();
    // Clearing the cursor first shows that the HTCLIENT call below is what sets the zoom cursor.
    // The call with another hit-test code returns false.
    SetCursor(nullptr);
    EXPECT_FALSE(tool.OnSetCursor(m_view, m_view, HTCLIENT + 1, WM_MOUSEMOVE));
    EXPECT_TRUE(tool.OnSetCursor(m_view, m_view, HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), ProgramCursor(CGM_ZoomTool::IDC_ZOOM));
}

TEST_F(ZoomToolTest, ADraggedRectangleOfAnySizeIsZoomedTo)
{
    CRect client;
    View().GetClientRect(&client);
    const struct {
        const char* name;
        CRect area; // layout units, dragged from the bottom right to the top left
        float level;
    } rows[] = {
        {"wide", CRect(100, 60, 300, 100), static_cast<float>(client.Width()) / 200.0f},
        {"tall", CRect(200, 100, 220, 300), static_cast<float>(client.Height()) / 200.0f},
        {"one unit", CRect(250, 250, 251, 251), View().GetZoomMax()},
    };
    for (const auto& row : rows) {
        // Each row resets zoom and scroll so ClientPoint maps the row's layout units from the same
        // starting view.
        View().SetZoomLevel(1.0f);
        View().ScrollToPosition(CPoint(0, 0));
        Pump();
        // The drag runs from bottom right to top left, so it also checks that a reversed rectangle
        // is normalised.
        const CPoint from = ClientPoint(row.area.BottomRight());
        const CPoint to = ClientPoint(row.area.TopLeft());
        Press(from);
        // A move to the midpoint gives the tool an intermediate drag event before the final
        // corner.
        MoveTo(CPoint((from.x + to.x) / 2, (from.y + to.y) / 2), Qt::LeftButton);
        MoveTo(to, Qt::LeftButton);
        EXPECT_TRUE(Current<CGM_ZoomTool>().IsDragging()) << row.name;
        Release(to);
        Pump();
        EXPECT_NEAR(View().GetZoomLevel(), row.level, 0.01f) << row.name;
        // The view must centre on the dragged area, within 2 layout units.
        const CPoint centre = VisibleCentre();
        EXPECT_NEAR(centre.x, row.area.CenterPoint().x, 2) << row.name;
        EXPECT_NEAR(centre.y, row.area.CenterPoint().y, 2) << row.name;
        EXPECT_FALSE(Current<CGM_ZoomTool>().IsDragging()) << row.name;
    }
}

TEST_F(ZoomToolTest, TheRubberRectangleFollowsTheMouseAndLeavesNothingBehind)
{
    // The rubber rectangle inverts the light sheet, so a dark pixel, with lightness below 100,
    // marks where it is drawn.
    const auto isInverted = [](QColor colour) { return colour.lightness() < 100; };
    const QImage before = vell::test::GrabWidget(*m_view->GetWidget());
    // Empty sheet at both corners the rectangle passes through.
    const CPoint from = ClientPoint(CPoint(460, 220));
    const CPoint first = ClientPoint(CPoint(600, 420));
    const CPoint second = ClientPoint(CPoint(560, 330));
    // This checks that the column later compared is not already dark, so any darkness found during
    // the drag comes from the rectangle.
    ASSERT_FALSE(isInverted(before.pixelColor(first.x, (from.y + first.y) / 2)));

    Press(from);
    MoveTo(first, Qt::LeftButton);
    MoveTo(second, Qt::LeftButton);
    const QImage during = vell::test::GrabWidget(*m_view->GetWidget());
    ASSERT_FALSE(during.isNull());
    // The dashed rectangle runs just inside its corners: along the second corner's right edge; the
    // first corner's right edge is gone again, and nothing marks the press point outside it.
    int onEdge = 0;
    // The column just inside the second corner's right edge is scanned with 5-pixel margins at
    // each end to skip the corners, and it must hold more than 20 inverted pixels.
    for (int y = from.y + 5; y < second.y - 5; ++y)
        onEdge += isInverted(during.pixelColor(second.x - 1, y)) ? 1 : 0;
    EXPECT_GT(onEdge, 20);
    // The first corner's old right edge must match the picture taken before the drag, which shows
    // it was erased when the mouse moved on.
    for (int y = second.y + 5; y < first.y - 5; ++y)
        EXPECT_EQ(during.pixelColor(first.x - 1, y), before.pixelColor(first.x - 1, y)) << y;
    EXPECT_EQ(during.pixelColor(from.x - 1, from.y - 1), before.pixelColor(from.x - 1, from.y - 1));
    // The screenshot is checked while the button is still down so the rectangle is in the picture;
    // the drag ends only afterwards.
    const auto result = vell::test::CheckScreenshot(during, QString::fromUtf8(vell::test::paths::AppScreenshots()),
                                                    vell::test::ScreenshotOutputDir(), "zoom_tool_rectangle",
                                                    {40, 400});
    EXPECT_TRUE(result.matches) << result.message.toStdString();
    Release(second);
    Pump();
}

// ---- Layout-resize tool

class DocToolTest : public LayoutToolTest {
protected:
    void SetUp() override
    {
        LayoutToolTest::SetUp();
        // As the select tool hands over on a move with Ctrl+Shift.
        Tools().SelectTool(ToolDoc);
        View().m_bLayoutToolChosen = FALSE;
    }
    // A Ctrl+drag by the offset (layout units at 100 %) from a press at the point.
    void CtrlDrag(CPoint from, CSize offset)
    {
        // Ctrl is held on the press, the move and the release, because a move without Ctrl hands
        // the view back to the Layout tool, as the last test shows.
        Press(ClientPoint(from), Qt::LeftButton, Qt::ControlModifier);
        MoveTo(ClientPoint(from + offset), Qt::LeftButton, Qt::ControlModifier);
        Release(ClientPoint(from + offset), Qt::LeftButton, Qt::ControlModifier);
        Pump();
    }
    CSize Sheet() { return m_document->GetLayoutSize(); }
};

TEST_F(DocToolTest, ACtrlDragResizesTheSheetTheViewAndTheGrid)
{
    ASSERT_EQ(Sheet(), CSize(640, 480));
    // Starting from 640x480, the offset 60,-40 gives 700x440; the view's scroll size follows, and
    // the change is not undoable.
    CtrlDrag(CPoint(600, 400), CSize(60, -40));
    EXPECT_EQ(Sheet(), CSize(700, 440));
    EXPECT_EQ(View().GetTotalSize(), CSize(700, 440));
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_EQ(DesignVersion().GetUndoRedoMgr().GetCount(), 0);
    EXPECT_EQ(Tools().GetCurrentToolIndex(), ToolDoc);
    EXPECT_EQ(GetCursor(), LoadStandardCursor(IDC_SIZEALL));
    // OnSetCursor returns false, leaving the size-all cursor in place.
    EXPECT_FALSE(Current<CGM_DocTool>().OnSetCursor(m_view, m_view, HTCLIENT, WM_MOUSEMOVE))
        << "the view sets its own cursor";

    // The sheet as drawn ends at its new edge: the outside begins a little to the right of it.
    const QImage picture = vell::test::GrabWidget(*m_view->GetWidget());
    const CPoint inside = ClientPoint(CPoint(690, 300));
    const CPoint outside = ClientPoint(CPoint(706, 300));
    // At 690 the pixel is on the sheet and at 706 it is past the new 700 edge, so their colours
    // must differ.
    EXPECT_NE(picture.pixelColor(inside.x, inside.y), picture.pixelColor(outside.x, outside.y));
    const auto result = vell::test::CheckScreenshot(picture, QString::fromUtf8(vell::test::paths::AppScreenshots()),
                                                    vell::test::ScreenshotOutputDir(), "doc_tool_resized_sheet",
                                                    {40, 400});
    EXPECT_TRUE(result.matches) << result.message.toStdString();
}

TEST_F(DocToolTest, TheSheetMustStayStrictlyLargerThanItsObjects)
{
    CRect objects;
    DesignVersion().GetObjectsRect(objects);
    ASSERT_EQ(objects.right, 444) << "the subsystem's right edge";
    ASSERT_EQ(objects.bottom, 200) << "the rectangle's bottom edge";
    const struct {
        const char* name;
        CSize wanted;
        CSize result;
    } rows[] = {
        {"narrower than the objects", {400, 300}, {640, 480}},
        {"as wide as the objects", {444, 300}, {640, 480}},
        {"as high as the objects", {500, 200}, {640, 480}},
        {"one unit more", {445, 201}, {445, 201}},
    };
    for (const auto& row : rows) {
        m_document->SetLayoutSize(640, 480);
        m_document->SetModifiedFlag(FALSE);
        // The tool is reselected on every row so each drag starts from the Doc tool.
        Tools().SelectTool(ToolDoc);
        // The offset is the wanted size minus 640x480; for example, 445x201 needs -195,-279.
        CtrlDrag(CPoint(600, 400), row.wanted - CSize(640, 480));
        EXPECT_EQ(Sheet(), row.result) << row.name;
        // The document counts as modified exactly when the sheet size changed.
        EXPECT_EQ(m_document->IsModified() != FALSE, row.result != CSize(640, 480)) << row.name;
    }
}

TEST_F(DocToolTest, AnEmptySheetStaysWithinTheSizesTheLayoutSizeCommandAccepts)
{
    View().ClearSelection();
    // With the selection cleared and all objects released, the sheet is limited only by its size
    // bounds and not by any objects.
    DesignVersion().ReleaseAll();
    // Shrinking by 1000 from 640x480 clamps at 20x20. The next drag takes the width from 20 to
    // 20020, which clamps to 10000, and the height from 20 to 25.
    CtrlDrag(CPoint(600, 400), CSize(-1000, -1000));
    EXPECT_EQ(Sheet(), CSize(20, 20));
    CtrlDrag(CPoint(10, 10), CSize(20000, 5));
    EXPECT_EQ(Sheet(), CSize(10000, 25));

    using Tool = CGM_DocTool;
    // Half of INT_MAX keeps the sums in range; {most, -most} still clamps to the 10000 and 20
    // bounds.
    const int most = std::numeric_limits<int>::max() / 2;
    // The offset -620,-460 reaches exactly 20x20 and one more unit stays clamped; 9360,9520
    // reaches exactly 10000x10000.
    EXPECT_EQ(Tool::DraggedSize({640, 480}, {-620, -460}), CSize(20, 20));
    EXPECT_EQ(Tool::DraggedSize({640, 480}, {-621, -461}), CSize(20, 20));
    EXPECT_EQ(Tool::DraggedSize({640, 480}, {9360, 9520}), CSize(10000, 10000));
    EXPECT_EQ(Tool::DraggedSize({640, 480}, {most, -most}), CSize(10000, 20));
}

TEST_F(DocToolTest, ThePressThatTheSelectToolTookStartsTheDrag)
{
    // Ctrl+Shift held before the mouse moved: the select tool takes the press and hands over.
    Tools().SelectTool(ToolLayout);
    const CPoint from = ClientPoint(CPoint(600, 400));
    // Pressing with Ctrl+Shift under the Layout tool hands over to the Doc tool on the press
    // itself. That press then starts the drag, and the offset 20,30 gives 660x510.
    Press(from, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(Tools().GetCurrentToolIndex(), ToolDoc);
    MoveTo(ClientPoint(CPoint(620, 430)), Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
    Release(ClientPoint(CPoint(620, 430)), Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
    Pump();
    EXPECT_EQ(Sheet(), CSize(660, 510));
}

TEST_F(DocToolTest, WithoutCtrlOrWithTheRightButtonTheLayoutToolComesBack)
{
    View().m_bLayoutToolChosen = FALSE;
    // A move with Ctrl held but no button down keeps the Doc tool.
    MoveTo(ClientPoint(CPoint(600, 400)), Qt::NoButton, Qt::ControlModifier);
    EXPECT_EQ(Tools().GetCurrentToolIndex(), ToolDoc) << "Ctrl alone keeps the tool";
    // Releasing Ctrl during a drag: the next move returns to the Layout tool and resizes nothing.
    Press(ClientPoint(CPoint(600, 400)), Qt::LeftButton, Qt::ControlModifier);
    // The move carries no Ctrl, so the tool hands back to Layout and sets m_bLayoutToolChosen, and
    // the release resizes nothing.
    MoveTo(ClientPoint(CPoint(650, 450)), Qt::LeftButton);
    EXPECT_EQ(Tools().GetCurrentToolIndex(), ToolLayout);
    EXPECT_TRUE(View().m_bLayoutToolChosen);
    Release(ClientPoint(CPoint(650, 450)));
    Pump();
    EXPECT_EQ(Sheet(), CSize(640, 480));

    View().m_bLayoutToolChosen = FALSE;
    // A right press alone and a right release alone each return to the Layout tool, so Doc is
    // reselected before each one.
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        Tools().SelectTool(ToolDoc);
        Mouse(type, ClientPoint(CPoint(600, 400)), Qt::RightButton,
              type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton);
        EXPECT_EQ(Tools().GetCurrentToolIndex(), ToolLayout) << type;
    }
    EXPECT_EQ(Sheet(), CSize(640, 480));
}

} // namespace

// The real main frame with a project window, worked as a user works it: tools chosen with their
// tool-bar buttons, gestures given through the top-level window at the pixels where the
// layout shows its objects, with the view zoomed and scrolled, and the effect read from the project.
#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/CVellich_DesignDoc.h"
#include "app/CVellich_DesignLayoutView.h"
#include "app/tests/MainFrameFixture.h"
#include "platform/qt/testing/UserInput.h"
#include "framework/ILayoutObject.h"
#include "framework/IOutputPort.h"
#include "framework/IPort.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_Rectangle.h"
#include "platform/qt/testing/Screenshot.h"
#include "platform/qt/testing/Wait.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace subsystem = vell::test::subsystem;

class UserGesturesTest : public vell::test::mainframe::ChainOnScreenTest {
protected:
    void SetUp() override
    {
        // Two free pairs of ports: the laser's output and the attenuator's input stay unlinked.
        ChainOnScreenTest::SetUp();
        // A fatal failure in the base set-up ends set-up here, so the checks below never run on a
        // half-made fixture.
        if (HasFatalFailure())
            return;
        // The view must be scrolled away from the origin, so every point that At maps goes through
        // a non-zero scroll offset.
        ASSERT_NE(m_view->GetDeviceScrollPosition(), CPoint(0, 0));
        // The flag is cleared after the set-up's own changes, so IsModified reports only what the
        // gesture did.
        m_document.SetModifiedFlag(FALSE);
    }

    QPoint AtPort(IExtObject* owner, const char* name)
    {
        RECT rect{};
        // The port's rectangle is computed in layout units, and its centre is mapped by At to the
        // pixel where it shows.
        return At(CRect(*subsystem::PortNamed(owner, name)->CalcRect(&rect)).CenterPoint());
    }
};

TEST_F(UserGesturesTest, ARubberBandSelectsTheComponentsWhollyInsideIt)
{
    // The band runs from (12, 30) to (216, 112) in layout units, through one point in between.
    vell::test::Drag(ViewWidget(), At(CPoint(12, 30)), {At(CPoint(100, 80)), At(CPoint(216, 112))});
    EXPECT_EQ(m_view->GetSelectionCount(), 2) << "the laser and the attenuator, not the receiver";
    // Selecting must leave nothing on the undo stack.
    EXPECT_EQ(DesignVersion().GetUndoRedoMgr().GetCount(), 0);
}

TEST_F(UserGesturesTest, DraggingFromAFreeOutputToAFreeInputLinksThem)
{
    // The drag passes an intermediate point before it reaches the input port.
    vell::test::Drag(ViewWidget(), AtPort(m_laser, "Out"), {At(CPoint(120, 20)), AtPort(m_attenuator, "In")});
    EXPECT_EQ(subsystem::PortNamed(m_laser, "Out")->GetConnectedPort(), subsystem::PortNamed(m_attenuator, "In"));
    EXPECT_TRUE(m_document.IsModified());
}

TEST_F(UserGesturesTest, TheRectangleToolFromItsButtonDrawsWhereTheMouseWent)
{
    ChooseTool(ID_DRAW_RECTANGLE);
    ASSERT_EQ(Tool(), ToolRect);
    const CRect dragged(60, 200, 180, 260);
    vell::test::Drag(ViewWidget(), At(dragged.TopLeft()), {At(CPoint(90, 220)), At(dragged.BottomRight())});
    std::vector<IExtObject*> rectangles;
    // Every active object is walked, and exactly one rectangle is expected, placed at the dragged
    // corners.
    for (POSITION position = DesignVersion().GetActiveHeadPosition(); position != nullptr;) {
        IExtObject* object = DesignVersion().GetActiveNext(position);
        if (dynamic_cast<CDS_Rectangle*>(object) != nullptr)
            rectangles.push_back(object);
    }
    ASSERT_EQ(rectangles.size(), 1u);
    EXPECT_EQ(RectOf(rectangles.front()), dragged);
}

TEST_F(UserGesturesTest, TheMonitorToolFromItsButtonSwitchesTheClickedOutputsMonitor)
{
    ChooseTool(ID_MONITOR_TOOL);
    ASSERT_EQ(Tool(), ToolMonitor);
    auto* output = dynamic_cast<IOutputPort*>(subsystem::PortNamed(m_laser, "Out"));
    ASSERT_NE(output, nullptr);
    vell::test::Click(ViewWidget(), AtPort(m_laser, "Out"));
    // Each click on the same output flips its fanout mode, first to 1 and then back to 0.
    EXPECT_EQ(output->GetFanoutMode(), 1);
    vell::test::Click(ViewWidget(), AtPort(m_laser, "Out"));
    EXPECT_EQ(output->GetFanoutMode(), 0);
}

TEST_F(UserGesturesTest, TheZoomToolFromItsButtonZoomsInOnAClickAndOutOnARightClick)
{
    ChooseTool(ID_ZOOM_TOOL);
    ASSERT_EQ(Tool(), ToolZoom);
    const float before = m_view->GetZoomLevel();
    vell::test::Click(ViewWidget(), At(CPoint(300, 200)));
    EXPECT_GT(m_view->GetZoomLevel(), before);
    vell::test::Click(ViewWidget(), At(CPoint(300, 200)), Qt::NoModifier, Qt::RightButton);
    // The comparison is approximate, since the zoom out is only expected to undo the zoom in
    // within 1e-4.
    EXPECT_NEAR(m_view->GetZoomLevel(), before, 1e-4);
}

TEST_F(UserGesturesTest, CtrlShiftDraggingResizesTheSheetByTheLayoutDistance)
{
    const CSize before = m_document.GetLayoutSize();
    const Qt::KeyboardModifiers resize = Qt::ControlModifier | Qt::ShiftModifier;
    const CPoint from(300, 200);
    // Only the release point counts: the sheet grows by its offset from the press, (60, 40), and
    // the intermediate (20, 10) adds nothing.
    vell::test::Drag(ViewWidget(), At(from), {At(from + CPoint(20, 10)), At(from + CPoint(60, 40))}, resize);
    EXPECT_EQ(m_document.GetLayoutSize(), before + CSize(60, 40));
    EXPECT_TRUE(m_document.IsModified());
}

} // namespace

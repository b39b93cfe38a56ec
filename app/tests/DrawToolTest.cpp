// The placement tools on a real layout view in a project window. The draw tool drops the component
// held for placing where the left button is released, with a ghost while the button is held, and
// places nothing near the sheet's edge or after a right click. The port tools add relay ports to the
// entered subsystem where a click lands near a border of its sheet. Gestures are Qt mouse events.
#include "app/CGM_DrawTool.h"

#include "app/CDS_UserToolMgr.h"
#include "app/tests/LayoutViewFixture.h"
#include "framework/CDS_Port.h"
#include "framework/IComponent.h"
#include "framework/IPort.h"
#include "model/CDS_ComponentRegistration.h"
#include "model/IRelayPort.h"
#include "platform/base/COleDateTime.h"
#include "platform/base/ResourceModule.h"
#include "platform/com/ComPtr.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/testing/Screenshot.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

namespace {

namespace subsystem = vell::test::subsystem;

// Port tool cursors are loaded from the application's resource module.
HCURSOR ProgramCursor(UINT id)
{
    return LoadCursor(vell::ApplicationResources().Handle(), id);
}

// Shared base for the draw and port tools. SetUp scrolls the view to the origin, and TearDown
// undoes what a test may leave behind: a component held for placing, a reference and mouse
// capture.
class PlacementToolTest : public vell::test::layout::LayoutViewTest {
protected:
    void SetUp() override
    {
        LayoutViewTest::SetUp();
        // Starting at scroll position (0, 0) is what the auto-scroll test compares against.
        View().ScrollToPosition(CPoint(0, 0));
        m_view->Invalidate();
        Pump();
    }
    void TearDown() override
    {
        // The view's pointer is cleared first, so the view no longer refers to a component the
        // test may release below.
        View().m_pPlaceObject = nullptr;
        // A component that no release placed still holds the reference it was handed over with.
        if (m_waiting != nullptr && DesignVersion().Find(m_waiting) == nullptr)
            m_waiting->Release();
        // A test that ends with the button still held would otherwise leave capture on the view
        // for the next test.
        if (CWnd::GetCapture() != nullptr)
            ReleaseCapture();
        LayoutViewTest::TearDown();
    }

    // Makes the tool current as its command does, which also keeps the right button's context menu
    // for the Layout tool.
    void Choose(int tool)
    {
        View().GetLayoutTool()->SelectTool(tool);
        View().m_bLayoutToolChosen = FALSE;
    }
    int CurrentTool() { return View().GetLayoutTool()->GetCurrentToolIndex(); }

    // The last component handed over by HoldForPlacing, or null; TearDown releases it if it was
    // never placed.
    IExtObject* m_waiting = nullptr;
};

// ---- The draw tool

class DrawToolTest : public PlacementToolTest {
protected:
    void SetUp() override
    {
        PlacementToolTest::SetUp();
        // Every draw tool test starts with the draw tool chosen.
        Choose(ToolDraw);
    }

    // The cast relies on slot ToolDraw holding a CGM_DrawTool.
    CGM_DrawTool& Tool() { return *static_cast<CGM_DrawTool*>(View().GetLayoutTool()->GetTool(ToolDraw)); }

    // A sample component held for placing, as the component library bar hands it over: with the
    // reference that the sheet takes when it is placed.
    IExtObject* HoldForPlacing(const char* type)
    {
        IExtObject* component = CDS_ComponentRegistration::CreateComponent(CLSID_SampleComponentLibrary, type);
        EXPECT_NE(component, nullptr) << type;
        // A failed creation is reported and returns null, so callers that go on must check, as the
        // snapping test does with its ASSERT on Find.
        if (component == nullptr)
            return nullptr;
        component->AddRef();
        // A 64 by 48 body at the origin. The snapping test's worked numbers depend on this size.
        Layout(component)->SetRect(CRect(0, 0, 64, 48), FALSE);
        View().m_pPlaceObject = component;
        m_waiting = component;
        return component;
    }

    // The left button pressed at a layout point and moved along the others, held.
    void DragTo(CPoint from, const std::vector<CPoint>& path)
    {
        Press(ClientPoint(from));
        for (const CPoint& point : path)
            MoveTo(ClientPoint(point), Qt::LeftButton);
    }
    // The right button goes down and up while the left stays in the button state, as a right click
    // in the middle of a left drag.
    void RightClickWithLeftHeld(CPoint at)
    {
        Mouse(QEvent::MouseButtonPress, ClientPoint(at), Qt::RightButton, Qt::LeftButton | Qt::RightButton);
        Mouse(QEvent::MouseButtonRelease, ClientPoint(at), Qt::RightButton, Qt::LeftButton);
    }
    int Objects() { return DesignVersion().GetCount(); }
    int UndoRecords() { return DesignVersion().GetUndoRedoMgr().GetCount(); }
    // A positive step turns snapping on with that spacing both ways. Zero turns it off with a
    // spacing of 10. The grid is hidden either way.
    static void SnapTo(int step)
    {
        vell::test::layout::ChangeSettings([step](CDS_PropertiesSheetValues& values) {
            values.snapToGrid = step > 0;
            values.horizontalSpacing = step > 0 ? step : 10;
            values.verticalSpacing = step > 0 ? step : 10;
            values.showGrid = FALSE;
        });
    }
};

TEST_F(DrawToolTest, TheSheetsInsideKeepsFiveUnitsFromEveryEdge)
{
    // On a 640 by 480 sheet, x from 5 to 635 and y from 5 to 475 count as inside. So 4 and 636 are
    // out, while 5 and 635 are in.
    const CSize sheet(640, 480);
    const struct {
        const char* name;
        CPoint point;
        BOOL inside;
    } rows[] = {
        {"middle", CPoint(320, 240), TRUE},
        {"left edge", CPoint(5, 240), TRUE},
        {"too near the left", CPoint(4, 240), FALSE},
        {"top edge", CPoint(320, 5), TRUE},
        {"too near the top", CPoint(320, 4), FALSE},
        {"right edge", CPoint(635, 240), TRUE},
        {"too near the right", CPoint(636, 240), FALSE},
        {"bottom edge", CPoint(320, 475), TRUE},
        {"too near the bottom", CPoint(320, 476), FALSE},
        {"off the sheet", CPoint(-20, 700), FALSE},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CGM_DrawTool::IsInsideSheet(row.point, sheet), row.inside) << row.name;
}

TEST_F(DrawToolTest, TheDragArmsInsideTheSheetWithTheCrossAndDisarmsNearItsEdgeWithTheArrow)
{
    const HCURSOR cross = LoadStandardCursor(IDC_CROSS);
    const HCURSOR arrow = LoadStandardCursor(IDC_ARROW);
    const struct {
        const char* name;
        CPoint point;
        BOOL armed;
    } rows[] = {
        {"inside", CPoint(200, 300), TRUE},
        {"within 5 units of the left border", CPoint(4, 300), FALSE},
        {"back inside at the limit", CPoint(5, 300), TRUE},
        {"within 5 units of the top border", CPoint(300, 3), FALSE},
        {"inside again", CPoint(300, 200), TRUE},
    };
    // The press alone, with the button then held through the rows below.
    DragTo(CPoint(200, 200), {});
    for (const auto& row : rows) {
        MoveTo(ClientPoint(row.point), Qt::LeftButton);
        EXPECT_EQ(Tool().IsArmed(), row.armed) << row.name;
        // The cross shows while a release would place, and the arrow while it would not.
        EXPECT_EQ(GetCursor(), row.armed ? cross : arrow) << row.name;
        // The ghost shows exactly while a release would place.
        EXPECT_EQ(Tool().GetLastGhost() != nullptr, row.armed != FALSE) << row.name;
    }
    // The release removes the ghost and gives up the mouse capture.
    Release(ClientPoint(CPoint(300, 200)));
    EXPECT_EQ(Tool().GetLastGhost(), nullptr);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    ::SetCursor(arrow);
    // Outside a drag, the tool still shows the cross over the client area and declines any other
    // hit-test code.
    EXPECT_TRUE(Tool().OnSetCursor(m_view, m_view, HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), cross);
    EXPECT_FALSE(Tool().OnSetCursor(m_view, m_view, HTCLIENT + 1, WM_MOUSEMOVE));
}

TEST_F(DrawToolTest, AReleaseNearTheBorderPlacesNothingAndTheNextDragIsArmedAgain)
{
    HoldForPlacing("Attenuator");
    const int objects = Objects();
    const int records = UndoRecords();
    m_document->SetModifiedFlag(FALSE);
    // The drag ends 3 units from the left border, inside the 5-unit margin, so the release drops
    // nothing.
    DragTo(CPoint(200, 300), {CPoint(100, 300), CPoint(3, 300)});
    Release(ClientPoint(CPoint(3, 300)));
    EXPECT_EQ(Objects(), objects);
    EXPECT_EQ(UndoRecords(), records);
    EXPECT_FALSE(m_document->IsModified());
    // The tool is armed again at once, so the next drag needs no new choice of tool.
    EXPECT_TRUE(Tool().IsArmed());
    EXPECT_EQ(CurrentTool(), ToolDraw);

    // The same component goes down at the next release inside.
    DragTo(CPoint(200, 300), {CPoint(220, 300)});
    Release(ClientPoint(CPoint(220, 300)));
    // The next release inside places the component held before, with one undo record.
    EXPECT_EQ(Objects(), objects + 1);
    EXPECT_EQ(UndoRecords(), records + 1);
    EXPECT_TRUE(m_document->IsModified());
}

TEST_F(DrawToolTest, ARightClickDuringTheDragCancelsItAndKeepsTheToolOtherwiseItHandsBack)
{
    HoldForPlacing("Attenuator");
    const int objects = Objects();
    Pump();
    const QImage before = vell::test::GrabWidget(*m_view->GetWidget());

    // Two moves after the press, so a ghost is on screen when the right click comes.
    DragTo(CPoint(200, 300), {CPoint(210, 300), CPoint(230, 310)});
    ASSERT_NE(Tool().GetLastGhost(), nullptr);
    RightClickWithLeftHeld(CPoint(230, 310));
    EXPECT_FALSE(Tool().IsArmed());
    EXPECT_EQ(Tool().GetLastGhost(), nullptr);
    // Drawn twice, the ghost leaves the picture as it was.
    const QImage cancelled = vell::test::GrabWidget(*m_view->GetWidget());
    // The ghost is drawn by inversion, so drawing it a second time restores every pixel.
    EXPECT_EQ(vell::test::CompareImages(cancelled, before, {}).differingPixels, 0);
    // The release after a cancel places nothing, but it re-arms the tool for the next drag.
    Release(ClientPoint(CPoint(230, 310)));
    EXPECT_EQ(Objects(), objects);
    EXPECT_EQ(CurrentTool(), ToolDraw);
    EXPECT_TRUE(Tool().IsArmed());

    // Cancelled, a further move with the button held arms again from where the cursor is.
    DragTo(CPoint(200, 300), {CPoint(210, 300)});
    RightClickWithLeftHeld(CPoint(210, 300));
    // Moving again after the cancel arms the drag at the new point, so the release places the
    // component.
    MoveTo(ClientPoint(CPoint(220, 300)), Qt::LeftButton);
    EXPECT_TRUE(Tool().IsArmed());
    Release(ClientPoint(CPoint(220, 300)));
    EXPECT_EQ(Objects(), objects + 1);

    // Without a drag the right button hands back to the Layout tool.
    Press(ClientPoint(CPoint(300, 300)), Qt::RightButton);
    EXPECT_EQ(CurrentTool(), ToolLayout);
}

TEST_F(DrawToolTest, ComponentsLandCentredOnTheReleasePointLessHalfTheGhostSnapped)
{
    SnapTo(10);
    IExtObject* component = HoldForPlacing("Attenuator");
    const CPoint release(303, 247);
    // The round trip from layout to client and back must be exact here, or the snapping arithmetic
    // would start from a shifted point.
    ASSERT_EQ(View().DeviceToLogicalPoint(ClientPoint(release)), release);
    DragTo(CPoint(250, 250), {release});
    Release(ClientPoint(release));
    ASSERT_NE(DesignVersion().Find(component), nullptr);
    // (303 - 16, 247 - 16) snaps to (290, 230); the view centres the 64 by 48 body on it and snaps
    // its corner: (258, 206) goes to (260, 210).
    EXPECT_EQ(RectOf(component), CRect(260, 210, 324, 258));
    // The placed component becomes the only selection.
    EXPECT_EQ(View().GetSelectionCount(), 1);
    EXPECT_EQ(View().m_Selection.GetHead(), component);

    // Without a component held a release places nothing, and the ghost goes with the release.
    View().m_pPlaceObject = nullptr;
    const int objects = Objects();
    Pump();
    const QImage before = vell::test::GrabWidget(*m_view->GetWidget());
    DragTo(CPoint(400, 300), {CPoint(410, 300)});
    Release(ClientPoint(CPoint(410, 300)));
    EXPECT_EQ(Objects(), objects);
    const QImage after = vell::test::GrabWidget(*m_view->GetWidget());
    // With nothing held, the release still takes the ghost away, so the picture matches the one
    // before the drag.
    EXPECT_EQ(vell::test::CompareImages(after, before, {}).differingPixels, 0);
}

TEST_F(DrawToolTest, AGestureBegunWithTheRightButtonHeldPlacesNothingAndScrollsNot)
{
    HoldForPlacing("Attenuator");
    const int objects = Objects();
    const CPoint start = ClientPoint(CPoint(200, 300));
    // A left press while the right button is already down starts the right-button gesture.
    Mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton | Qt::RightButton);
    EXPECT_TRUE(Tool().IsRightButtonPress());
    MoveTo(start + CSize(20, 0), Qt::LeftButton | Qt::RightButton);
    // A move in that gesture draws no ghost.
    EXPECT_EQ(Tool().GetLastGhost(), nullptr);

    // The view's scroll step stops its timer instead of scrolling.
    ASSERT_TRUE(View().StartAutoScroll());
    const CPoint scrolled = View().GetScrollPosition();
    // The auto-scroll message returns 1. It leaves the scroll position unchanged and clears the
    // timer flag.
    EXPECT_EQ(View().SendMessage(CVellich_DesignLayoutView::WM_AUTOSCROLL, static_cast<WPARAM>(-5), 10), 1);
    EXPECT_EQ(View().GetScrollPosition(), scrolled);
    EXPECT_FALSE(View().m_bAutoScrollTimer);

    // The left button is released while the right stays down; nothing is placed.
    Mouse(QEvent::MouseButtonRelease, start + CSize(20, 0), Qt::LeftButton, Qt::RightButton);
    EXPECT_EQ(Objects(), objects);
}

TEST_F(DrawToolTest, DraggingPastTheClientEdgeStartsTheAutoScrollAndComingBackHoldsItOff)
{
    // A sheet larger than the client area gives the view room to scroll.
    m_document->SetLayoutSize(1600, 1200);
    View().SetScrollSizes(MM_TEXT, CSize(1600, 1200));
    CRect client;
    View().GetClientRect(&client);
    DragTo(CPoint(200, 200), {CPoint(220, 200)});
    const CPoint inside = ClientPoint(CPoint(220, 200));
    // 10 pixels past the client's right edge starts the auto-scroll timer, with the hold queue at
    // its start value and no hold move counted.
    MoveTo(CPoint(client.right + 10, inside.y), Qt::LeftButton);
    EXPECT_TRUE(View().m_bAutoScrollTimer);
    EXPECT_EQ(View().m_nScrollHoldQueue, CVellich_DesignLayoutView::AutoScrollStartHold);
    EXPECT_EQ(View().m_nScrollHoldMove, 0);
    // Further moves outside bring the next step nearer.
    MoveTo(CPoint(client.right + 20, inside.y), Qt::LeftButton);
    // A second move outside changes the hold move counter to -3.
    EXPECT_EQ(View().m_nScrollHoldMove, -3);
    // Outside, no ghost is left in the picture that scrolls.
    EXPECT_EQ(Tool().GetLastGhost(), nullptr);
    // One scroll step is sent for the outside point, which must move the view away from the
    // origin.
    View().SendMessage(CVellich_DesignLayoutView::WM_AUTOSCROLL, static_cast<WPARAM>(client.right + 20), inside.y);
    ASSERT_NE(View().GetScrollPosition(), CPoint(0, 0));
    Pump();

    // Coming back inside resets the hold counters and shows the ghost again.
    MoveTo(inside, Qt::LeftButton);
    EXPECT_EQ(View().m_nScrollHoldQueue, CVellich_DesignLayoutView::AutoScrollStartHold);
    EXPECT_EQ(View().m_nScrollHoldMove, 0);
    EXPECT_NE(Tool().GetLastGhost(), nullptr);
    Release(inside);
    // The release stops the auto-scroll timer.
    EXPECT_FALSE(View().m_bAutoScrollTimer);
    // Nothing was placed: the picture is the sheet as a repaint draws it, without a stray frame.
    const QImage after = vell::test::GrabWidget(*m_view->GetWidget());
    // Comparing against a full repaint shows that no ghost frame outlived the scroll and the
    // release.
    m_view->Invalidate();
    const QImage repainted = vell::test::GrabWidget(*m_view->GetWidget());
    EXPECT_EQ(vell::test::CompareImages(after, repainted, {}).differingPixels, 0);
}

TEST_F(DrawToolTest, TheGhostShowsWhereTheButtonIsHeld)
{
    HoldForPlacing("Attenuator");
    DragTo(CPoint(200, 300), {CPoint(230, 280), CPoint(250, 260)});
    const QImage picture = vell::test::GrabWidget(*m_view->GetWidget());
    ASSERT_FALSE(picture.isNull());
    ASSERT_NE(Tool().GetLastGhost(), nullptr);
    const CRect ghost = *Tool().GetLastGhost();
    // Converted back to layout units, the ghost's size is the tool's fixed ghost size.
    EXPECT_EQ(View().DeviceToLogical(ghost).Size(), CSize(CGM_DrawTool::GhostWidth, CGM_DrawTool::GhostHeight));
    // The frame inverts the white sheet; its inside stays white.
    const QColor edge = picture.pixelColor(ghost.left, ghost.CenterPoint().y);
    EXPECT_LT(edge.lightness(), 100);
    EXPECT_GT(picture.pixelColor(ghost.CenterPoint().x, ghost.CenterPoint().y).lightness(), 200);
    const auto result = vell::test::CheckScreenshot(picture, QString::fromUtf8(vell::test::paths::AppScreenshots()),
                                                    vell::test::ScreenshotOutputDir(), "draw_tool_ghost", {40, 400});
    EXPECT_TRUE(result.matches) << result.message.toStdString();
    // Released last, so the ghost is still on screen when the screenshot is taken.
    Release(ClientPoint(CPoint(250, 260)));
}

// ---- The port tools

class PortToolTest : public PlacementToolTest {
protected:
    // Base SetUp first. Then the test frame becomes the system manager's main frame so that added
    // objects reach the recording browser. Then the subsystem is entered, both on the design
    // version and on the subsystem itself.
    void SetUp() override
    {
        PlacementToolTest::SetUp();
        m_browserFrame.childFrame = m_frame;
        m_document->GetSystemManager()->SetMainFrame(&m_browserFrame);
        DesignVersion().SetEnteredSubsystem(m_subsystem);
        m_subsystem->SetEntered(TRUE);
        m_view->Invalidate();
        Pump();
    }
    void TearDown() override
    {
        // Leaves the subsystem on both sides before the base teardown runs.
        DesignVersion().SetEnteredSubsystem(nullptr);
        m_subsystem->SetEntered(FALSE);
        PlacementToolTest::TearDown();
    }

    CGM_DrawPortTool& Tool(int index)
    {
        // The cast relies on the given slot holding a port tool.
        return *static_cast<CGM_DrawPortTool*>(View().GetLayoutTool()->GetTool(index));
    }
    std::vector<IPort*> Ports()
    {
        std::vector<IPort*> ports;
        // The ports are those of the subsystem component itself, where the port tools add relay
        // ports.
        IExtObjectMgr* list = dynamic_cast<IComponent*>(static_cast<IExtObject*>(m_subsystem))->GetPorts();
        for (POSITION position = list->GetHeadPosition(); position != nullptr;)
            ports.push_back(vell::QueryBorrowed<IPort>(list->GetNext(position), IID_IPort));
        return ports;
    }
    // The move comes first, so the tool has worked out the side and set the cursor before the
    // press.
    void Click(CPoint layoutPoint)
    {
        const CPoint client = ClientPoint(layoutPoint);
        MoveTo(client);
        Press(client);
        Release(client);
    }

    // Keeps only the ids given to OnObjectAdded. Serves returns TRUE for any system manager, so
    // every announcement reaches this sink.
    class Browser : public IProjectBrowserSink {
    public:
        std::vector<DWORD> added;
        void OnObjectAdded(DWORD id, CDS_SystemManager*) override { added.push_back(id); }
        void OnObjectRenamed(DWORD, CDS_SystemManager*) override {}
        void OnObjectRemoved(DWORD, CDS_SystemManager*) override {}
        void RefillPages(ISystemManagerDocument*) override {}
        void ClearPages() override {}
        void SelectObject(DWORD) override {}
        void RefreshSelectionStates() override {}
        BOOL Serves(CDS_SystemManager*) override { return TRUE; }
    };
    class MainFrameWithBrowser : public vell::test::layout::LayoutMainFrameDouble {
    public:
        Browser browser;
        // Hands the recording browser to anyone who asks the frame for the project browser.
        IProjectBrowserSink* GetProjectBrowser() override { return &browser; }
    };
    MainFrameWithBrowser m_browserFrame;
};

TEST_F(PortToolTest, TheSideFinderTakesTheBorderWithinFiveUnitsAndTheTopInTheCornerWhenNearer)
{
    // On a 200 by 160 sheet, a point counts for a border when it is closer than 5 units to it. So
    // x = 2 and x = -3 are on the left, while x = 5 is not. Near a corner the closer border wins,
    // and an equal distance goes to the left or right side. A point past the sheet's end, like y =
    // 170, is on no border.
    const CSize sheet(200, 160);
    using Tool = CGM_DrawPortTool;
    const struct {
        const char* name;
        CPoint point;
        int side;
    } rows[] = {
        {"left", CPoint(2, 50), Tool::SideLeft},
        {"just outside the left", CPoint(-3, 50), Tool::SideLeft},
        {"five units off the left", CPoint(5, 50), Tool::SideNone},
        {"top", CPoint(50, 4), Tool::SideTop},
        {"right", CPoint(197, 50), Tool::SideRight},
        {"bottom", CPoint(50, 158), Tool::SideBottom},
        {"middle", CPoint(100, 80), Tool::SideNone},
        {"left beyond the bottom corner", CPoint(2, 170), Tool::SideNone},
        {"corner nearer the top", CPoint(3, 1), Tool::SideTop},
        {"corner nearer the left", CPoint(1, 3), Tool::SideLeft},
        {"corner as near to both", CPoint(2, 2), Tool::SideLeft},
        {"top-right corner", CPoint(199, 1), Tool::SideTop},
        {"bottom-left corner", CPoint(1, 159), Tool::SideLeft},
        {"bottom-right corner nearer the right", CPoint(199, 157), Tool::SideRight},
        {"bottom-right corner nearer the bottom", CPoint(197, 159), Tool::SideBottom},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Tool::BorderSideAt(row.point, sheet), row.side) << row.name;
}

TEST_F(PortToolTest, SidesMapToPortSidesAndPositionsMirroredForAFlippedSubsystem)
{
    const CSize sheet(200, 160);
    // For (50, 40) on 200 by 160, the left and right sides give 40 / 160 = 0.25, and the top and
    // bottom give 50 / 200 = 0.25.
    const CPoint point(50, 40);
    using Tool = CGM_DrawPortTool;
    const struct {
        const char* name;
        int side;
        BOOL flipped;
        LONG portSide;
        double position;
    } rows[] = {
        {"left", Tool::SideLeft, FALSE, PORT_SIDE_LEFT, 0.25},
        {"left, flipped", Tool::SideLeft, TRUE, PORT_SIDE_RIGHT, 0.25},
        {"right", Tool::SideRight, FALSE, PORT_SIDE_RIGHT, 0.25},
        {"right, flipped", Tool::SideRight, TRUE, PORT_SIDE_LEFT, 0.25},
        {"top", Tool::SideTop, FALSE, PORT_SIDE_TOP, 0.25},
        {"top, flipped", Tool::SideTop, TRUE, PORT_SIDE_TOP, 0.75},
        {"bottom", Tool::SideBottom, FALSE, PORT_SIDE_BOTTOM, 0.25},
        {"bottom, flipped", Tool::SideBottom, TRUE, PORT_SIDE_BOTTOM, 0.75},
    };
    for (const auto& row : rows) {
        LONG portSide = -1;
        double position = -1.0;
        ASSERT_TRUE(Tool::PortPlacement(row.side, point, sheet, row.flipped, portSide, position)) << row.name;
        EXPECT_EQ(portSide, row.portSide) << row.name;
        EXPECT_DOUBLE_EQ(position, row.position) << row.name;
    }
    // No side and a relay port hit both make PortPlacement return FALSE.
    for (int side : {int{Tool::SideNone}, int{Tool::SideRelayPort}}) {
        LONG portSide = -1;
        double position = -1.0;
        EXPECT_FALSE(Tool::PortPlacement(side, point, sheet, FALSE, portSide, position)) << side;
    }
}

TEST_F(PortToolTest, AClickNearTheBorderAddsARelayPortAnnouncedAsAddedWithTheSidesCursor)
{
    Choose(ToolDrawInputPort);
    const CSize sheet = m_document->GetLayoutSize();
    // The entered subsystem's inner sheet is square, so positions divide by its height on the
    // sides and by its width on the top and bottom.
    ASSERT_EQ(sheet, CSize(CDS_Subsystem::InnerSheetSize, CDS_Subsystem::InnerSheetSize));
    m_document->SetModifiedFlag(FALSE);
    const size_t before = Ports().size();

    // In the middle of the sheet there is no side, and the input tool shows its "none" cursor.
    MoveTo(ClientPoint(CPoint(100, 100)));
    EXPECT_EQ(Tool(ToolDrawInputPort).GetSide(), CGM_DrawPortTool::SideNone);
    EXPECT_EQ(GetCursor(), ProgramCursor(CGM_DrawInputPortTool::IDC_INPUT_PORT_NONE));
    Click(CPoint(2, 50));
    EXPECT_EQ(GetCursor(), ProgramCursor(CGM_DrawInputPortTool::IDC_INPUT_PORT_LEFT));

    std::vector<IPort*> ports = Ports();
    ASSERT_EQ(ports.size(), before + 1);
    IPort* port = ports.back();
    auto* object = vell::QueryBorrowed<IExtObject>(port, IID_IExtObject);
    EXPECT_STREQ(object->GetName().GetString(), "Input");
    EXPECT_NE(vell::QueryBorrowed<IRelayInputPort>(port, IID_IRelayInputPort), nullptr);
    EXPECT_EQ(port->GetSide(), PORT_SIDE_LEFT);
    // At (2, 50) the port goes on the left at 50 / sheet height.
    EXPECT_DOUBLE_EQ(port->GetPosition(), 50.0 / sheet.cy);
    // The browser hears of exactly one added object, the new port.
    EXPECT_EQ(m_browserFrame.browser.added, (std::vector<DWORD>{object->GetID()}));
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_EQ(CurrentTool(), ToolDrawInputPort);

    // On a flipped subsystem the same click goes on the right side.
    Layout(static_cast<IExtObject*>(m_subsystem))->Flip();
    Click(CPoint(2, 60));
    ports = Ports();
    ASSERT_EQ(ports.size(), before + 2);
    EXPECT_EQ(ports.back()->GetSide(), PORT_SIDE_RIGHT);
    EXPECT_DOUBLE_EQ(ports.back()->GetPosition(), 60.0 / sheet.cy);

    // The output tool: a relay output port, mirrored along the bottom.
    Choose(ToolDrawOutputPort);
    // One unit above the bottom edge. The subsystem is still flipped, so the position is mirrored:
    // 1 - 50 / sheet width.
    Click(CPoint(50, sheet.cy - 1));
    EXPECT_EQ(GetCursor(), ProgramCursor(CGM_DrawOutputPortTool::IDC_OUTPUT_PORT_BOTTOM));
    ports = Ports();
    ASSERT_EQ(ports.size(), before + 3);
    object = vell::QueryBorrowed<IExtObject>(ports.back(), IID_IExtObject);
    EXPECT_STREQ(object->GetName().GetString(), "Output");
    EXPECT_NE(vell::QueryBorrowed<IRelayOutputPort>(ports.back(), IID_IRelayOutputPort), nullptr);
    EXPECT_EQ(ports.back()->GetSide(), PORT_SIDE_BOTTOM);
    EXPECT_DOUBLE_EQ(ports.back()->GetPosition(), 1.0 - 50.0 / sheet.cx);

    // A right press hands the tool back to the Layout tool.
    Press(ClientPoint(CPoint(100, 100)), Qt::RightButton);
    EXPECT_EQ(CurrentTool(), ToolLayout);
}

TEST_F(PortToolTest, AClickAwayFromTheBorderOrOnARelayPortCreatesNothing)
{
    // A relay port already on the left gives a point that lies within the left border band.
    IPort* relay = subsystem::RelayPort(m_subsystem, SUBSYSTEM_PORT_RELAY_INPUT, "Input", PORT_SIDE_LEFT);
    RECT box{};
    subsystem::RelayOf(relay)->GetInnerRect(&box);
    const CPoint onRelay = CRect(box).CenterPoint();
    // This ASSERT makes sure the point would count for the left side, so only the relay port hit
    // keeps the click from making a port.
    ASSERT_EQ(CGM_DrawPortTool::BorderSideAt(onRelay, m_document->GetLayoutSize()), CGM_DrawPortTool::SideLeft);
    Choose(ToolDrawOutputPort);
    const size_t before = Ports().size();

    Click(onRelay);
    // A click on the relay port reports the relay side, shows the "none" cursor and adds nothing.
    EXPECT_EQ(Tool(ToolDrawOutputPort).GetSide(), CGM_DrawPortTool::SideRelayPort);
    EXPECT_EQ(GetCursor(), ProgramCursor(CGM_DrawOutputPortTool::IDC_OUTPUT_PORT_NONE));
    Click(CPoint(100, 100));
    EXPECT_EQ(Tool(ToolDrawOutputPort).GetSide(), CGM_DrawPortTool::SideNone);
    EXPECT_EQ(Ports().size(), before);
    // No click in this test announces a port to the browser.
    EXPECT_TRUE(m_browserFrame.browser.added.empty());

    // Left the subsystem, a click on the border makes nothing either.
    DesignVersion().SetEnteredSubsystem(nullptr);
    m_subsystem->SetEntered(FALSE);
    // With the subsystem left, a click in the left border band adds no port.
    Click(CPoint(2, 50));
    EXPECT_EQ(Ports().size(), before);
}

} // namespace

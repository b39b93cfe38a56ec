// The tool framework of the layout view: the tool set and its commands, the hit test of a layout
// point, the Layout tool's choice between its select and link sub-tools and the lock a press on a
// port sets, and the selection tracker's handles.
#include "app/CDS_UserToolMgr.h"

#include "app/CGM_DocTool.h"
#include "app/CGM_DrawObjectTools.h"
#include "app/CGM_DrawTool.h"
#include "app/CGM_LayoutTool.h"
#include "app/CGM_LinkTool.h"
#include "app/CGM_MonitorTool.h"
#include "app/CGM_ZoomTool.h"
#include "app/CGM_SelectTool.h"
#include "app/CGM_Tracker.h"
#include "app/CGM_UserTool.h"
#include "app/CVellich_DesignDoc.h"
#include "app/CVellich_DesignLayoutView.h"
#include "app/tests/LinkPoints.h"
#include "app/tests/ProjectFixtures.h"
#include "framework/CDS_Link.h"
#include "framework/CDS_Port.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_Properties.h"
#include "model/CDS_Rectangle.h"
#include "model/CDS_Subsystem.h"
#include "platform/base/CString.h"
#include "platform/qt/FrameWnd.h"
#include "testsupport/ScopedAppServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using vell::test::project::ProjectTest;
namespace subsystem = vell::test::subsystem;

CPoint Centre(const CRect& rect)
{
    // Integer division rounds toward zero, so the centre of (10, 20, 15, 30) is (12, 25). The
    // tests use it to aim at the middle of a body or a port box in layout coordinates.
    return CPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

CRect PortBox(IPort* port)
{
    RECT box{};
    // The RECT starts zeroed and the port fills it with its box in layout coordinates.
    port->CalcRect(&box);
    return CRect(box);
}

// Takes the rectangle by value, so the caller's rectangle is left as it was. InflateRect moves
// every edge outward by `by`, so width and height each grow by twice that: (10, 10, 20, 20) grown
// by 6 gives (4, 4, 26, 26).
CRect Grown(CRect rect, int by)
{
    rect.InflateRect(by, by);
    return rect;
}

// ---- The tool set

TEST(ToolManagerTest, HoldsOneToolOfEachClassInTableOrderWithTheLayoutToolCurrent)
{
    // A manager built alone, outside any view, so the checks see the table exactly as the
    // constructor leaves it.
    CDS_UserToolMgr tools;
    using Is = std::function<bool(CGM_UserTool*)>;
    // Turns a typed null pointer into a predicate. decltype(typed) is that pointer type, so the
    // dynamic_cast passes for a tool of that class or of any class derived from it.
    const auto is = [](auto* typed) {
        return Is([](CGM_UserTool* tool) { return dynamic_cast<decltype(typed)>(tool) != nullptr; });
    };
    // Entry i is checked against GetTool(i), so this list fixes which class sits at each index.
    // The Tool* constants used below must name the same slots.
    const Is expected[] = {
        is(static_cast<CGM_SelectTool*>(nullptr)),        is(static_cast<CGM_DrawTool*>(nullptr)),
        is(static_cast<CGM_LinkTool*>(nullptr)),          is(static_cast<CGM_MonitorTool*>(nullptr)),
        is(static_cast<CGM_ZoomTool*>(nullptr)),          is(static_cast<CGM_DocTool*>(nullptr)),
        is(static_cast<CGM_DrawInputPortTool*>(nullptr)), is(static_cast<CGM_DrawOutputPortTool*>(nullptr)),
        is(static_cast<CGM_LayoutTool*>(nullptr)),        is(static_cast<CGM_CircleTool*>(nullptr)),
        is(static_cast<CGM_RectTool*>(nullptr)),          is(static_cast<CGM_LineTool*>(nullptr)),
        is(static_cast<CGM_LabelTool*>(nullptr)),         is(static_cast<CGM_BitmapTool*>(nullptr)),
    };
    // Fourteen slots, 0 through 13, each holding a tool. The loop below probes just past both
    // ends.
    for (int index = 0; index < 14; ++index)
        EXPECT_TRUE(expected[index](tools.GetTool(index))) << "tool " << index;
    // Each tool is its own object: tools keep gesture state between messages.
    EXPECT_NE(tools.GetTool(ToolLink), tools.GetTool(ToolDraw));

    // A fresh manager starts with the Layout tool current.
    EXPECT_EQ(tools.GetCurrentToolIndex(), ToolLayout);
    EXPECT_EQ(tools.GetCurrentTool(), tools.GetTool(ToolLayout));
    // -1 and 14 to 16 lie outside the table; GetTool answers null for them.
    for (int outside : {-1, 14, 15, 16})
        EXPECT_EQ(tools.GetTool(outside), nullptr) << outside;

    tools.SelectTool(ToolZoom);
    EXPECT_EQ(tools.GetCurrentTool(), tools.GetTool(ToolZoom));
    // An index without a tool changes nothing.
    tools.SelectTool(14);
    // SelectTool(14) names no tool, so Zoom stays current rather than the current tool becoming
    // null.
    EXPECT_EQ(tools.GetCurrentToolIndex(), ToolZoom);
}

TEST(ToolManagerTest, CommandsChooseTheirToolsWithTheirStatesAndPrompts)
{
    // One expected entry of the command table, plus the prompt string loaded under the command's
    // id.
    struct Row {
        UINT id;
        int tool;
        ToolCommandState state;
        const char* prompt;
    };
    using S = ToolCommandState;
    // In the order ToolCommands returns them: eleven commands for fourteen tools. The Select, Link
    // and Doc tools have no command here.
    const Row rows[] = {
        {32829, ToolDraw, S::LayoutTab, "Use the Draw Tool to draw components.\nDraw Tool"},
        {32912, ToolMonitor, S::LayoutTabWithObjects,
         "Monitor Tool: Create/destroy monitors on Output ports.\nMonitor Tool"},
        {32831, ToolZoom, S::LayoutTab,
         "Zoom Tool: Left mouse button to zoom in. Right mouse button to zoom out.\nZoom Tool"},
        {32946, ToolDrawInputPort, S::LayoutTabInsideSubsystem,
         "Draw Input Port Tool: Draw Input ports on subsystems.\nDraw - Input Port Tool"},
        {32947, ToolDrawOutputPort, S::LayoutTabInsideSubsystem,
         "Draw Output Port Tool: Draw Output ports on subsystems.\nDraw - Output Port Tool"},
        {32828, ToolLayout, S::LayoutTab, "Layout Tool: Select, move and link components.\nLayout Tool"},
        {32950, ToolCircle, S::LayoutTab, "Draw Circle on the Layout.\nDraw - Circle Tool"},
        {32949, ToolRect, S::LayoutTab, "Draw Rectangle on the Layout.\nDraw - Rectangle Tool"},
        {32952, ToolLine, S::LayoutTab, "Draw Line on the Layout.\nDraw - Line Tool"},
        {32953, ToolLabel, S::LayoutTab, "Draw Text Label on the Layout.\nDraw - Text Label Tool"},
        {32954, ToolBitmap, S::LayoutTab, "Draw Bitmap on the Layout.\nDraw - Bitmap Tool"},
    };
    int count = 0;
    // Returns the table and writes its length into count through the reference.
    const ToolCommand* commands = CDS_UserToolMgr::ToolCommands(count);
    // Stops the test before the loop can index past either array when the lengths differ.
    ASSERT_EQ(count, static_cast<int>(std::size(rows)));
    for (int index = 0; index < count; ++index) {
        const Row& row = rows[index];
        EXPECT_EQ(commands[index].id, row.id) << index;
        EXPECT_EQ(commands[index].tool, row.tool) << row.id;
        EXPECT_EQ(commands[index].state, row.state) << row.id;
        CString prompt;
        // The prompt is a string resource under the command's own id. Following the MFC
        // convention, the part before the newline is the status bar text and the part after it is
        // the tooltip.
        EXPECT_TRUE(prompt.LoadString(row.id)) << row.id;
        EXPECT_STREQ(prompt.GetString(), row.prompt);
    }
}

// ---- The tracker

TEST(TrackerTest, TakesTheUsersStyleWithInsideHandlesAndTheirMaskByMode)
{
    CGM_Tracker tracker;
    // The user's tracker style from the properties, with resizeInside always added so the handles
    // sit inside the rectangle.
    EXPECT_EQ(tracker.m_nStyle, CDS_Properties::GetTrackerStyle() | CRectTracker::resizeInside);
    EXPECT_EQ(tracker.m_sizeMin, CSize(10, 10));
    EXPECT_EQ(tracker.m_nHandleSize, 7);
    // The rectangle stays empty until a selection gives it one.
    EXPECT_TRUE(tracker.m_rect.IsRectEmpty());

    const struct {
        int mode;
        UINT mask;
    } rows[] = {{0, 0x00}, {1, 0xA0}, {2, 0x50}, {3, 0xFF}, {4, 0x00}, {-1, 0x00}};
    for (const auto& row : rows) {
        tracker.SetHandleMode(row.mode);
        EXPECT_EQ(tracker.GetHandleMask(), row.mask) << "mode " << row.mode;
    }
    // Mode 1 keeps exactly the middles of the left and right edges.
    tracker.SetHandleMode(1);
    // hitTopLeft through hitLeft are the eight handle codes, 0 to 7, so each bit of the mask is
    // checked once.
    for (int hit = CRectTracker::hitTopLeft; hit <= CRectTracker::hitLeft; ++hit) {
        const bool kept = (tracker.GetHandleMask() >> hit) & 1;
        EXPECT_EQ(kept, hit == CRectTracker::hitLeft || hit == CRectTracker::hitRight) << "hit " << hit;
    }
}

// ---- The sub-tool choice

TEST(LayoutToolChoiceTest, ModifiersHitsAndTheSelectionChooseTheSubToolAndTheLock)
{
    constexpr int Select = CGM_LayoutTool::SubToolSelect;
    constexpr int Link = CGM_LayoutTool::SubToolLink;
    // From the rows: Link is chosen for a port hit outside the selection, and for a plain ctrl
    // press on empty space. Anything inside the selection, a component, a link, or a zero hit
    // gives Select. Only a left button with neither shift nor ctrl on a port sets the lock. A
    // right press, no button, shift or ctrl still picks Link but leaves the lock clear.
    const struct {
        const char* name;
        UINT flags;
        int hit;
        BOOL inside;
        int tool;
        BOOL lock;
    } rows[] = {
        {"press on a port outside the selection", MK_LBUTTON, HitPort, FALSE, Link, TRUE},
        {"press on a relay port", MK_LBUTTON, HitPort | HitRelayPort, FALSE, Link, TRUE},
        {"move over a port without a button", 0, HitPort, FALSE, Link, FALSE},
        {"move over a port with the left button", MK_LBUTTON, HitPort, FALSE, Link, TRUE},
        {"right press on a port", MK_RBUTTON, HitPort, FALSE, Link, FALSE},
        {"press on a port inside the selection", MK_LBUTTON, HitPort, TRUE, Select, FALSE},
        {"press on a component", MK_LBUTTON, HitComponent, FALSE, Select, FALSE},
        {"press on a link", MK_LBUTTON, HitLink, FALSE, Select, FALSE},
        {"press on empty space", MK_LBUTTON, HitEmpty, FALSE, Select, FALSE},
        {"no layout view", MK_LBUTTON, 0, FALSE, Select, FALSE},
        {"shift press on a port", MK_LBUTTON | MK_SHIFT, HitPort, FALSE, Link, FALSE},
        {"shift press on a port inside", MK_LBUTTON | MK_SHIFT, HitPort, TRUE, Select, FALSE},
        {"shift press on empty space", MK_LBUTTON | MK_SHIFT, HitEmpty, FALSE, Select, FALSE},
        {"ctrl+shift press on a port", MK_LBUTTON | MK_SHIFT | MK_CONTROL, HitPort, FALSE, Link, FALSE},
        {"ctrl+shift press on empty space", MK_LBUTTON | MK_SHIFT | MK_CONTROL, HitEmpty, FALSE, Select, FALSE},
        {"ctrl press on empty space", MK_LBUTTON | MK_CONTROL, HitEmpty, FALSE, Link, FALSE},
        {"ctrl press on empty space in a subsystem", MK_LBUTTON | MK_CONTROL, HitEmpty | HitInsideSubsystem, FALSE,
         Link, FALSE},
        {"ctrl press on a port", MK_LBUTTON | MK_CONTROL, HitPort, FALSE, Link, FALSE},
        {"ctrl press on empty space inside the selection", MK_LBUTTON | MK_CONTROL, HitEmpty, TRUE, Select, FALSE},
        {"ctrl press on a component", MK_LBUTTON | MK_CONTROL, HitComponent, FALSE, Select, FALSE},
        {"ctrl press on a link", MK_LBUTTON | MK_CONTROL, HitLink, FALSE, Select, FALSE},
    };
    for (const auto& row : rows) {
        // Seeded with the opposite of the expected value, so the check proves SubToolFor writes
        // the lock on every path rather than leaving it alone.
        BOOL lock = !row.lock;
        EXPECT_EQ(CGM_LayoutTool::SubToolFor(row.flags, row.hit, row.inside, lock), row.tool) << row.name;
        EXPECT_EQ(lock, row.lock) << row.name;
    }
}

// ---- On a layout: the hit test and the dispatch to the sub-tools

// Records what a sub-tool is told, by name.
class RecordingTool : public CGM_UserTool {
public:
    // Holds a reference to the log, so the log must outlive the tool. The select and link
    // recorders share one log, so their interleaving shows the order of dispatch.
    RecordingTool(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}

    void OnDeactivate(CWnd*) override { Note("Deactivate"); }
    void OnLButtonDown(CWnd*, UINT, int, int) override { Note("LButtonDown"); }
    void OnLButtonUp(CWnd*, UINT, int, int) override { Note("LButtonUp"); }
    void OnLButtonDblClk(CWnd*, UINT, int, int) override { Note("LButtonDblClk"); }
    void OnRButtonDown(CWnd*, UINT, int, int) override { Note("RButtonDown"); }
    void OnRButtonUp(CWnd*, UINT, int, int) override { Note("RButtonUp"); }
    void OnRButtonDblClk(CWnd*, UINT, int, int) override { Note("RButtonDblClk"); }
    void OnMouseMove(CWnd*, UINT, int, int) override { Note("MouseMove"); }
    void OnContextMenu(CWnd*, CWnd*, int, int) override { Note("ContextMenu"); }
    // Returns FALSE without noting anything, so cursor queries never appear in the log.
    BOOL OnSetCursor(CWnd*, CWnd*, UINT, UINT) override { return FALSE; }

private:
    // Each entry reads "<name> <message>", for example "link MouseMove".
    void Note(const char* what) { m_log.push_back(m_name + " " + what); }

    std::string m_name;
    std::vector<std::string>& m_log;
};

// A laser linked to an attenuator, an amplifier block whose body covers the laser's second output,
// a rectangle drawn over the attenuator's output, and a subsystem with one relay input port; the
// sheet in a layout view of a frame.
class LayoutToolsTest : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        // Copies the current services and points activeSystemManager at this fixture's document.
        // The optional holds the scoped services until TearDown resets them.
        vell::AppServices services = vell::GetAppServices();
        services.activeSystemManager = [this] { return m_document.GetSystemManager(); };
        m_appServices.emplace(services);

        // With MFC auto-delete the document would delete itself when its last view closes. Here it
        // is a member of the fixture, so destroying the frame must leave it alone.
        m_document.m_bAutoDelete = FALSE;
        CDS_DesignVersion& sheet = *m_document.GetCurrentDesignVersion();
        m_laser = Place(sheet, "Single Signal Laser", 20);
        m_attenuator = Place(sheet, "Attenuator", 200);
        m_laserOut = subsystem::PortNamed(m_laser, "Out");
        // Links the laser's Out port to the attenuator's In port. OnLink aims at this link, and
        // the hit tests on the attenuator's In port land on its end.
        m_laserOut->Connect(subsystem::PortNamed(m_attenuator, "In"), TRUE);
        m_attenuatorOut = subsystem::PortNamed(m_attenuator, "Out");

        m_drawing = subsystem::PlaceOn(sheet, new CDS_Rectangle);
        // Covers the attenuator's output port box with a 6-unit margin on every side, so a drawing
        // object lies over a port.
        static_cast<ILayoutObject*>(m_drawing)->SetRect(Grown(PortBox(m_attenuatorOut), 6), FALSE);

        m_block = PlaceSubsystem(sheet);
        // A 64 by 64 body at (300, 200). Its centre, (332, 232), is the point the hit test uses
        // for the subsystem body.
        dynamic_cast<ILayoutObject*>(static_cast<IExtObject*>(m_block))->SetRect(CRect(300, 200, 364, 264), FALSE);
        m_relay = subsystem::RelayPort(m_block, SUBSYSTEM_PORT_RELAY_INPUT, "Input", PORT_SIDE_LEFT);

        m_frame = new CFrameWnd;
        ASSERT_TRUE(m_frame->Create(nullptr, "Project1", WS_OVERLAPPEDWINDOW, CRect(0, 0, 700, 500)));
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CVellich_DesignLayoutView);
        context.m_pCurrentDoc = &m_document;
        // CreateView builds the view class named in the context and attaches it to the fixture's
        // document.
        m_view = dynamic_cast<CVellich_DesignLayoutView*>(m_frame->CreateView(&context));
        ASSERT_NE(m_view, nullptr);
        m_frame->SetActiveView(m_view);
        // Runs the view's first update once it is the frame's active view.
        m_view->OnInitialUpdate();
    }
    void TearDown() override
    {
        // Leaves the subsystem on both the sheet and the block, the reverse of Enter. Each test
        // then ends outside it whether or not it entered.
        CDS_DesignVersion& sheet = *m_document.GetCurrentDesignVersion();
        sheet.SetEnteredSubsystem(nullptr);
        m_block->SetEntered(FALSE);
        // The frame is still null when SetUp stopped before creating it.
        if (m_frame != nullptr)
            m_frame->DestroyWindow();
        // Resets the services before the base fixture tears down, the reverse of the order SetUp
        // used.
        m_appServices.reset();
        ProjectTest::TearDown();
    }

    CDS_DesignVersion* DesignVersion() { return m_document.GetCurrentDesignVersion(); }
    // Sets both the sheet's entered subsystem and the block's own flag. Hit tests after this use
    // the block's inner layout.
    void Enter()
    {
        DesignVersion()->SetEnteredSubsystem(m_block);
        m_block->SetEntered(TRUE);
    }
    // Layout coordinates to client pixels through the view's mapping; the tool message handlers
    // take client pixels.
    CPoint Device(CPoint layoutPoint) { return m_view->LogicalToDevicePoint(layoutPoint); }
    // A point on the link between the laser and the attenuator, clear of both ports.
    CPoint OnLink()
    {
        // The attenuator's In port carries the link from the laser. Without one, the origin is
        // returned and the caller's expectations fail there.
        CDS_Link* link = subsystem::PortNamed(m_attenuator, "In")->GetLink();
        EXPECT_NE(link, nullptr);
        return link != nullptr ? vell::test::PointOnLink(*link) : CPoint();
    }

    CVellich_DesignDoc m_document;
    std::optional<vell::test::ScopedAppServices> m_appServices;
    IExtObject* m_laser = nullptr;
    IExtObject* m_attenuator = nullptr;
    IPort* m_laserOut = nullptr;
    IPort* m_attenuatorOut = nullptr;
    CDS_Rectangle* m_drawing = nullptr;
    CDS_Subsystem* m_block = nullptr;
    IPort* m_relay = nullptr;
    CFrameWnd* m_frame = nullptr;
    CVellich_DesignLayoutView* m_view = nullptr;
};

TEST_F(LayoutToolsTest, HitTestFindsBodiesBeforePortsAndLetsDrawingsHideNothing)
{
    CDS_DesignVersion* sheet = DesignVersion();
    // Its top-right corner, just inside, lies over no port, so that point reads as empty space.
    const CRect drawing = static_cast<ILayoutObject*>(m_drawing)->GetRect();
    const struct {
        const char* name;
        CPoint point;
        int hit;
    } rows[] = {
        {"component body", Centre(dynamic_cast<ILayoutObject*>(m_laser)->GetRect()), HitComponent},
        {"subsystem body", CPoint(332, 232), HitComponent | HitSubsystem},
        {"port", Centre(PortBox(subsystem::PortNamed(m_attenuator, "In"))), HitPort},
        {"port under a drawing object", Centre(PortBox(m_attenuatorOut)), HitPort},
        {"drawing object over nothing", CPoint(drawing.right - 2, drawing.top + 1), HitEmpty},
        {"link", OnLink(), HitLink},
        {"empty", CPoint(600, 420), HitEmpty},
    };
    // The static test works on a sheet and a point in layout coordinates, without a view.
    for (const auto& row : rows)
        EXPECT_EQ(CGM_UserTool::HitTestLayout(sheet, row.point), row.hit) << row.name;

    // Another block's body over the laser's output port takes the point.
    IExtObject* cover = Place(*sheet, "Attenuator", 0);
    // A second block's body covers the laser's output port with a 3-unit margin. A body over a
    // port wins, so the point reads HitComponent rather than HitPort.
    dynamic_cast<ILayoutObject*>(cover)->SetRect(Grown(PortBox(m_laserOut), 3), FALSE);
    EXPECT_EQ(CGM_UserTool::HitTestLayout(sheet, Centre(PortBox(m_laserOut))), HitComponent) << "body over a port";

    // Through the view, in client pixels; a window that is no layout view hits nothing.
    CGM_PlainTool tool;
    // In client pixels, because a tool's HitTest starts from a window and maps the point back to
    // the layout.
    const CPoint port = Device(Centre(PortBox(m_attenuatorOut)));
    EXPECT_EQ(tool.HitTest(m_view, port.x, port.y), HitPort);
    // The frame is not a layout view, so it yields 0, the same value as a null sheet.
    EXPECT_EQ(tool.HitTest(m_frame, port.x, port.y), 0);
    EXPECT_EQ(CGM_UserTool::HitTestLayout(nullptr, port), 0);

    // Inside the subsystem: its relay port on the inner sheet's border, and empty space inside.
    Enter();
    RECT border{};
    // Once the subsystem is entered, the relay port's box on the inner sheet's border is its inner
    // rectangle.
    subsystem::RelayOf(m_relay)->GetInnerRect(&border);
    EXPECT_EQ(CGM_UserTool::HitTestLayout(sheet, Centre(CRect(border))), HitPort | HitRelayPort);
    // Once the subsystem is entered, empty space also carries HitInsideSubsystem.
    EXPECT_EQ(CGM_UserTool::HitTestLayout(sheet, CPoint(300, 300)), HitEmpty | HitInsideSubsystem);
    EXPECT_TRUE(CGM_UserTool::IsSubsystemEntered(m_view));
    // Once the subsystem is entered, the active layout is the block's inner layout rather than the
    // sheet.
    EXPECT_EQ(CGM_UserTool::GetActiveLayout(m_view), m_block->GetInnerLayout());
}

TEST_F(LayoutToolsTest, PlainToolsReturnToTheLayoutToolOnARightPress)
{
    // The view's own tool manager, so a tool switch here changes what the view uses.
    CDS_UserToolMgr* tools = m_view->GetLayoutTool();
    for (int index : {ToolMonitor, ToolCircle, ToolRect, ToolLine, ToolLabel, ToolBitmap}) {
        tools->SelectTool(index);
        CGM_UserTool* tool = tools->GetCurrentTool();
        // A left press at (10, 10) leaves the plain tool current.
        tool->OnLButtonDown(m_view, MK_LBUTTON, 10, 10);
        EXPECT_EQ(tools->GetCurrentToolIndex(), index) << "a left press keeps tool " << index;
        // Each plain tool answers the cursor query only in the client area (HTCLIENT) and returns
        // FALSE elsewhere.
        EXPECT_FALSE(tool->OnSetCursor(m_view, m_view, HTCLIENT + 1, WM_MOUSEMOVE));
        EXPECT_TRUE(tool->OnSetCursor(m_view, m_view, HTCLIENT, WM_MOUSEMOVE));
        // A right press makes the Layout tool current again. Each round then selects its next tool
        // from there.
        tool->OnRButtonDown(m_view, MK_RBUTTON, 10, 10);
        EXPECT_EQ(tools->GetCurrentToolIndex(), ToolLayout) << "tool " << index;
    }
    // The link sub-tool of the Layout tool does the same.
    tools->SelectTool(ToolDraw);
    auto* layoutTool = static_cast<CGM_LayoutTool*>(tools->GetTool(ToolLayout));
    // With Draw current, a right press on the Layout tool's link sub-tool switches the manager
    // back to Layout.
    layoutTool->GetSubTool(CGM_LayoutTool::SubToolLink)->OnRButtonDown(m_view, MK_RBUTTON, 10, 10);
    EXPECT_EQ(tools->GetCurrentToolIndex(), ToolLayout);
}

TEST_F(LayoutToolsTest, APressOnAPortLocksTheLinkToolUntilTheNextButtonMessage)
{
    // A standalone Layout tool whose two sub-tools are replaced by recorders; the view's own tools
    // are not touched.
    CGM_LayoutTool layoutTool;
    std::vector<std::string> log;
    layoutTool.SetSubTool(CGM_LayoutTool::SubToolSelect, new RecordingTool("select", log));
    layoutTool.SetSubTool(CGM_LayoutTool::SubToolLink, new RecordingTool("link", log));
    const CPoint port = Device(Centre(PortBox(subsystem::PortNamed(m_attenuator, "In"))));
    const CPoint body = Device(Centre(dynamic_cast<ILayoutObject*>(m_laser)->GetRect()));
    const CPoint empty = Device(CPoint(600, 420));
    // Hands back the log and empties it, so each check sees only the messages since the last one.
    const auto take = [&log] { return std::exchange(log, {}); };
    using Log = std::vector<std::string>;

    // Moving onto a port and off it again: each change tells the sub-tool that was current.
    layoutTool.OnMouseMove(m_view, 0, port.x, port.y);
    // Select is the sub-tool current at the start. A change of sub-tool sends Deactivate to the
    // old one before the new one gets the message.
    EXPECT_EQ(take(), (Log{"select Deactivate", "link MouseMove"}));
    layoutTool.OnMouseMove(m_view, 0, port.x + 1, port.y);
    // Another move over the port keeps Link, with no second Deactivate.
    EXPECT_EQ(take(), (Log{"link MouseMove"}));
    // Moves without a button never set the lock.
    EXPECT_FALSE(layoutTool.IsLocked());
    layoutTool.OnMouseMove(m_view, 0, empty.x, empty.y);
    EXPECT_EQ(take(), (Log{"link Deactivate", "select MouseMove"}));

    // A press on the port: the link tool gets every move without a hit test until the release.
    layoutTool.OnLButtonDown(m_view, MK_LBUTTON, port.x, port.y);
    EXPECT_TRUE(layoutTool.IsLocked());
    // Under the lock these moves reach Link, even though the body and the empty space would
    // otherwise choose Select.
    layoutTool.OnMouseMove(m_view, MK_LBUTTON, body.x, body.y);
    layoutTool.OnMouseMove(m_view, MK_LBUTTON, empty.x, empty.y);
    // The release still goes to Link and clears the lock. The next move is hit-tested again.
    layoutTool.OnLButtonUp(m_view, 0, body.x, body.y);
    EXPECT_EQ(take(), (Log{"link LButtonDown", "link MouseMove", "link MouseMove", "link LButtonUp"}));
    EXPECT_FALSE(layoutTool.IsLocked());
    layoutTool.OnMouseMove(m_view, 0, body.x, body.y);
    EXPECT_EQ(take(), (Log{"link Deactivate", "select MouseMove"}));

    // The context menu is the select tool's, also over a port; a double-click clears the lock.
    layoutTool.OnContextMenu(m_view, m_view, port.x, port.y);
    // The context menu goes to Select even though the point is over a port.
    EXPECT_EQ(take(), (Log{"select ContextMenu"}));
    layoutTool.OnLButtonDown(m_view, MK_LBUTTON, port.x, port.y);
    // A double-click over the body goes to Select and clears the lock set by the press just before
    // it.
    layoutTool.OnLButtonDblClk(m_view, MK_LBUTTON, body.x, body.y);
    EXPECT_FALSE(layoutTool.IsLocked());
    EXPECT_EQ(take(), (Log{"link LButtonDown", "select LButtonDblClk"}));

    // A press with the port inside the selection moves the selection instead.
    m_view->m_Selection.AddTail(m_attenuator);
    m_view->m_Selection.AddTail(m_laser);
    layoutTool.OnLButtonDown(m_view, MK_LBUTTON, port.x, port.y);
    EXPECT_FALSE(layoutTool.IsLocked());
    EXPECT_EQ(take(), (Log{"select LButtonDown"}));
    // Clears the selection again.
    m_view->m_Selection.RemoveAll();
}

} // namespace

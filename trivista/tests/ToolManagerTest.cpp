// The tool manager and the select tool on the offscreen platform: the tool menu, the position text,
// selecting, dragging, rotating, the keys, the tooltips, and the tooltip window's layout.
#include "trivista/CGD_Label.h"
#include "trivista/CGD_LabelTool.h"
#include "trivista/CGD_Marker.h"
#include "trivista/CGD_MarkerTool.h"
#include "trivista/CGD_Region.h"
#include "trivista/CGD_RegionTool.h"
#include "trivista/CGD_PanTool.h"
#include "trivista/CGD_ToolManager.h"
#include "trivista/CGD_ZoomTool.h"
#include "trivista/tests/Fixture.h"
#include "trivista/tests/ToolFixture.h"

#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace trivista {

namespace trivista_test {
namespace {

// A scene object that writes what the select tool asks of it; it lies on the square of 20 pixels at
// its offset.
class RecordingObject final : public CGD_Object {
public:
    // m_nLayer is the base class's field; the fixture gives the two objects layers 5 and 6.
    RecordingObject(Log& log, int offset, int layer) : m_log(log), m_offset(offset) { m_nLayer = layer; }
    void Draw() override {}
    BOOL Properties() override
    {
        m_log.push_back("Properties");
        return TRUE;
    }
    // A hit is answered as 1 for points inside the half-open square [offset, offset + 20) on both
    // axes: with offset 200, (205, 205) and (219, 219) hit, (220, 205) misses.
    int HitTest(int x, int y) override
    {
        return x >= m_offset && x < m_offset + 20 && y >= m_offset && y < m_offset + 20 ? 1 : 0;
    }
    void Move(int x0, int y0, int x, int y, UINT flags, BOOL end) override
    {
        // Writes the start point, the current point, the button flags and the end flag, e.g. "Move
        // 205,205-208,209 flags 1 end 0", which the drag tests compare line by line.
        m_log.push_back(Format("Move %g,%g-%g,%g flags %g end %g", x0, y0, x, y, flags, end));
    }
    void OnKeyDown(UINT key) override { m_log.push_back(Format("OnKeyDown %g", key)); }
    CString GetToolTipText() override { return "tip"; }

private:
    Log& m_log;
    int m_offset;
};

// Chooses in the popup that TrackPopupMenu opens, once the event loop runs.
void AnswerPopup(std::function<void(QMenu*)> answer)
{
    // A zero-delay single shot runs inside the event loop that TrackPopupMenu runs, after the
    // popup has opened; when no popup is active the answer is not called.
    QTimer::singleShot(0, [answer] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            answer(popup);
    });
}

class ToolManagerTest : public ToolFixture {
protected:
    ToolManagerTest()
    {
        // Data coordinates are the pixel coordinates divided by ten, so (15, 25) maps to (1.5,
        // 2.5); z and the fourth member stay 0.
        host.screenToData = [](int x, int y) { return tagVertex{x / 10.0, y / 10.0, 0, 0}; };
        // The object covers pixels 200 to 219 and the other 260 to 279, so a point such as (330,
        // 100) lies on neither.
        object = new RecordingObject(log, 200, 5);
        other = new RecordingObject(log, 260, 6);
        manager.AddObject(object, FALSE);
        manager.AddObject(other, FALSE);
        // Init runs after both objects are in the manager; clearing the log afterwards leaves each
        // test only its own entries.
        tools.Init(&host);
        log.clear();
    }

    RecordingObject* object = nullptr;
    RecordingObject* other = nullptr;
};

TEST_F(ToolManagerTest, InitChecksTheSelectToolAndWritesItsHint)
{
    EXPECT_EQ(tools.GetToolMenu().GetCheckedItem(), ID_TOOL_SELECT);
    EXPECT_EQ(tools.GetCurrentTool(), &tools.GetSelectTool());
    EXPECT_EQ(host.RButtonMenuEnabled, 1);
    EXPECT_EQ(HintText(), static_cast<const char*>(LoadToolHint(IDS_HINT_SELECT)));
    // Before any mouse move the position has no value, so every coordinate shows a dash.
    EXPECT_EQ(info.Section(tools.GetPositionSection()), std::vector<CString>{"Pos: X(-) Y(-) Z(-)"});
}

TEST_F(ToolManagerTest, MenuWithoutDataOffersOnlySelectAndTheToggles)
{
    std::vector<std::pair<UINT, bool>> states;
    // Reads each entry's command id from the action's data and its enabled state, saves a picture
    // of the menu and closes it without a choice.
    AnswerPopup([&states](QMenu* popup) {
        for (QAction* action : popup->actions())
            states.emplace_back(action->data().toUInt(), action->isEnabled());
        popup->grab().save("trivista_tool_menu.png");
        popup->close();
    });
    // A tool id of 0 opens the tool menu at (300, 200) instead of switching tools; closing it
    // without a choice leaves the hint empty and select checked.
    tools.SelectTool(300, 200, 0);
    // Twelve entries in this order, of which only four are enabled while no data set is loaded.
    const std::vector<std::pair<UINT, bool>> expected = {
        {32908, true}, {32902, false}, {32910, true},  {32901, false}, {32903, false}, {32907, false},
        {32900, false}, {32904, false}, {32911, true}, {32906, false}, {32905, false}, {32912, true}};
    EXPECT_EQ(states, expected);
    EXPECT_EQ(HintText(), "");
    EXPECT_EQ(tools.GetToolMenu().GetCheckedItem(), ID_TOOL_SELECT);
}

TEST_F(ToolManagerTest, PositionGoesToItsSectionOrWhenTransparentToTheHint)
{
    // With no button held, (15, 25) becomes X 1.5 and Y 2.5 in six decimals; Z has no value yet.
    tools.OnMouseMove(0, 15, 25);
    EXPECT_EQ(info.Section(tools.GetPositionSection()),
              std::vector<CString>{"Pos: X(1.500000) Y(2.500000) Z(-)"});
    // With a value at the point and the info window transparent, the text goes to the hint
    // instead, headed "Position:" and with Z taken from that value.
    host.valueAtPoint = 7.0;
    info.SetTransparent(TRUE);
    tools.OnMouseMove(0, 15, 25);
    EXPECT_EQ(HintText(), "Position: X(1.500000) Y(2.500000) Z(7.000000)");
}

TEST_F(ToolManagerTest, ClickSelectsThenDragMovesAndReleaseEnds)
{
    // (205, 205) lies inside the object's square, so the press selects it.
    tools.OnLButtonDown(MK_LBUTTON, 205, 205);
    EXPECT_TRUE(object->m_bSelected);
    EXPECT_EQ(tools.GetSelectTool().GetSelectedObject(), object);
    tools.OnLButtonUp(MK_LBUTTON, 205, 205);
    log.clear();
    tools.OnLButtonDown(MK_LBUTTON, 205, 205);
    tools.OnMouseMove(MK_LBUTTON, 208, 209);
    // During the drag the host's right-button menu is off, and the release turns it back on.
    EXPECT_EQ(host.RButtonMenuEnabled, 0);
    tools.OnLButtonUp(MK_LBUTTON, 208, 209);
    EXPECT_EQ(host.RButtonMenuEnabled, 1);
    // One Move at the press with start and current point equal, one per mouse move, and a last one
    // at the release with end 1.
    EXPECT_EQ(Matching(log, "Move"), (std::vector<std::string>{"Move 205,205-205,205 flags 1 end 0", "Move 205,205-208,209 flags 1 end 0",
                                                               "Move 208,209-208,209 flags 1 end 1"}));
}

TEST_F(ToolManagerTest, RightDragMovesTheSelectionAndKeepsTheContextMenuShut)
{
    tools.OnLButtonDown(MK_LBUTTON, 205, 205);
    tools.OnLButtonUp(MK_LBUTTON, 205, 205);
    log.clear();
    tools.OnRButtonDown(MK_RBUTTON, 206, 206);
    tools.OnMouseMove(MK_RBUTTON, 210, 206);
    // Flags 2 is MK_RBUTTON; unlike the left drag, the right press itself writes no Move.
    EXPECT_EQ(Matching(log, "Move"), std::vector<std::string>{"Move 206,206-210,206 flags 2 end 0"});
    EXPECT_EQ(host.RButtonMenuEnabled, 0);
    // The first move without buttons ends the drag.
    tools.OnMouseMove(0, 211, 206);
    EXPECT_EQ(host.RButtonMenuEnabled, 1);
}

TEST_F(ToolManagerTest, DraggingEmptySpaceRotatesOnlyThe3DWorld)
{
    for (const int view3D : {0, 1}) {
        host.view3D = view3D;
        tools.OnLButtonDown(MK_LBUTTON, 330, 100);
        log.clear();
        // The drag starts on empty space at (330, 100) and moves by 10 and -5 pixels, which the 3D
        // world turns into a rotation of 0.2 and -0.1; in 2D nothing rotates.
        tools.OnMouseMove(MK_LBUTTON, 340, 95);
        tools.OnLButtonUp(MK_LBUTTON, 340, 95);
        const std::vector<std::string> rotations =
            view3D ? std::vector<std::string>{"3D RotateWorld 0.2 -0.1"} : std::vector<std::string>{};
        EXPECT_EQ(Matching(log, "3D RotateWorld"), rotations) << view3D;
    }
}

TEST_F(ToolManagerTest, DeleteKeepsAxesAndTabWrapsRoundTheScene)
{
    // The axes come first (layer 0), then the two objects.
    tools.OnKeyDown(VK_TAB);
    // The first Tab with nothing selected picks the first axis.
    CGD_Object* axis = tools.GetSelectTool().GetSelectedObject();
    ASSERT_NE(axis, nullptr);
    // An axis answers 0 to CanDelete, so the Delete below leaves it selected.
    EXPECT_EQ(axis->CanDelete(), 0);
    tools.OnKeyDown(VK_DELETE);
    EXPECT_EQ(tools.GetSelectTool().GetSelectedObject(), axis);
    tools.OnKeyDown(VK_TAB);
    tools.OnKeyDown(VK_TAB);
    // Three more Tabs pass the other two axes and land on the first test object.
    tools.OnKeyDown(VK_TAB);
    EXPECT_EQ(tools.GetSelectTool().GetSelectedObject(), object);
    tools.OnKeyDown(VK_TAB);
    EXPECT_EQ(tools.GetSelectTool().GetSelectedObject(), other);
    tools.OnKeyDown(VK_TAB);
    // A Tab after the last object wraps back to the first axis.
    EXPECT_EQ(tools.GetSelectTool().GetSelectedObject(), axis);

    // (265, 265) lies inside the other object's square; a click there selects it before Delete
    // removes it.
    tools.OnLButtonDown(MK_LBUTTON, 265, 265);
    tools.OnKeyDown(VK_DELETE);
    EXPECT_EQ(tools.GetSelectTool().GetSelectedObject(), nullptr);
    EXPECT_EQ(manager.HitTest(265, 265), nullptr);
    // Cleared so the fixture keeps no pointer to the removed object.
    other = nullptr;
}

TEST_F(ToolManagerTest, EnterOpensThePropertiesAndPassesTheKeyOn)
{
    tools.OnLButtonDown(MK_LBUTTON, 205, 205);
    log.clear();
    tools.OnKeyDown(VK_RETURN);
    // Enter first opens the properties, then the host redraws, and only then is the key, 13 for
    // VK_RETURN, passed on to the object.
    EXPECT_EQ(log, (std::vector<std::string>{"Properties", "host Redraw 1", "OnKeyDown 13"}));
}

TEST_F(ToolManagerTest, TooltipOpensAtTheSecondMoveOverAnObject)
{
    tools.OnMouseMove(0, 205, 205);
    // The first move over an object only arms the tooltip; the second move over it shows the
    // window.
    EXPECT_FALSE(tools.GetToolTipWindow().IsWindowVisible());
    tools.OnMouseMove(0, 206, 205);
    EXPECT_TRUE(tools.GetToolTipWindow().IsWindowVisible());
    // Moving onto empty space hides the tooltip.
    tools.OnMouseMove(0, 330, 100);
    EXPECT_FALSE(tools.GetToolTipWindow().IsWindowVisible());
    // After this, two moves over the object no longer open the tooltip.
    tools.DisableToolTips();
    tools.OnMouseMove(0, 205, 205);
    tools.OnMouseMove(0, 206, 205);
    EXPECT_FALSE(tools.GetToolTipWindow().IsWindowVisible());
}

TEST_F(ToolManagerTest, TheTwentySeventhMarkerIsNamedAAgain)
{
    // The letter sequence is reset first so the first marker is A.
    ResetMarkerLetters();
    std::vector<std::string> letters;
    for (int i = 0; i < 27; ++i) {
        tools.AddMarkerAt(50, 60);
        auto* marker = static_cast<CGD_Marker*>(tools.GetSelectTool().GetSelectedObject());
        letters.emplace_back(static_cast<const char*>(marker->m_strLetter));
        // AddMarkerAt leaves the new marker as the select tool's object but with its m_bSelected
        // flag off.
        EXPECT_FALSE(marker->m_bSelected);
    }
    EXPECT_EQ(letters.front(), "A");
    EXPECT_EQ(letters[25], "Z");
    // After the 26 letters A to Z the sequence starts again at A.
    EXPECT_EQ(letters.back(), "A");
}

// A data set of 20 by 20 cells with ticks 0 to 19, so that ten cells span 9.5 data units; a view pixel
// is a tenth of a data unit.
class RangeToolsTest : public ToolManagerTest {
protected:
    // The two functions give the ticks as their index, so the 20 cells run from 0 to 19 on both
    // axes.
    RangeToolsTest() : data(20, 20, {}, [](int i) { return i * 1.0; }, [](int i) { return i * 1.0; })
    {
        set = list.Add(data.unknown());
        // Data range (0, 0, 0)-(19, 19, 5) and a visible range of the whole x-y area; the rows
        // below overwrite these as they need.
        host.data[0] = tagVertex{0, 0, 0, 0};
        host.data[1] = tagVertex{19, 19, 5, 0};
        host.visible[0] = tagVertex{0, 0, 0, 0};
        host.visible[1] = tagVertex{19, 19, 0, 0};
        log.clear();
    }
    // Only the host's SetVisibleRange lines, each with the range the tool asked for.
    std::vector<std::string> RangesSet() const { return Matching(log, "host SetVisibleRange"); }

    DataObject data;
    CGD_GraphObject* set = nullptr;
};

TEST_F(RangeToolsTest, ShiftPansAndReturnsToANewInstanceOfTheCheckedTool)
{
    tools.SelectTool(0, 0, ID_TOOL_ZOOM);
    tools.OnLButtonDown(MK_LBUTTON, 50, 50);
    ASSERT_NE(Current<CGD_ZoomTool>()->GetZoomBox(), nullptr);
    // Shift swaps the zoom tool, whose box is open, for a pan tool and checks pan in the menu.
    tools.OnKeyDown(VK_SHIFT);
    EXPECT_NE(Current<CGD_PanTool>(), nullptr);
    EXPECT_EQ(tools.GetToolMenu().GetCheckedItem(), ID_TOOL_PAN);
    // Releasing Shift makes a new zoom tool, which is why the box opened before is gone.
    tools.OnKeyUp(VK_SHIFT);
    ASSERT_NE(Current<CGD_ZoomTool>(), nullptr);
    EXPECT_EQ(Current<CGD_ZoomTool>()->GetZoomBox(), nullptr);
    EXPECT_EQ(tools.GetToolMenu().GetCheckedItem(), ID_TOOL_ZOOM);
    // The zoom box leaves no region object behind in the scene.
    EXPECT_EQ(manager.FindObject("CGD_Region"), nullptr);
}

TEST_F(RangeToolsTest, CtrlOverTheZoomToolChangesNothingUntilReleased)
{
    tools.SelectTool(0, 0, ID_TOOL_ZOOM);
    tools.OnLButtonDown(MK_LBUTTON, 50, 50);
    CGD_ZoomTool* zoom = Current<CGD_ZoomTool>();
    tools.OnKeyDown(VK_CONTROL);
    // While the zoom tool is current, Ctrl keeps the same tool and its open box.
    EXPECT_EQ(tools.GetCurrentTool(), zoom);
    EXPECT_NE(zoom->GetZoomBox(), nullptr);
    tools.OnKeyUp(VK_CONTROL);
    EXPECT_EQ(Current<CGD_ZoomTool>()->GetZoomBox(), nullptr);
    EXPECT_EQ(manager.FindObject("CGD_Region"), nullptr);
}

TEST_F(RangeToolsTest, ShiftThenCtrlLeavesThePanToolActive)
{
    tools.OnKeyDown(VK_SHIFT);
    // Ctrl over the pan tool that Shift made brings a zoom tool.
    tools.OnKeyDown(VK_CONTROL);
    EXPECT_NE(Current<CGD_ZoomTool>(), nullptr);
    tools.OnKeyUp(VK_SHIFT);
    tools.OnKeyUp(VK_CONTROL);
    EXPECT_NE(Current<CGD_PanTool>(), nullptr);
    // Releasing Shift and then Ctrl ends on the pan tool, now checked in the menu.
    EXPECT_EQ(tools.GetToolMenu().GetCheckedItem(), ID_TOOL_PAN);
    // A move without Shift and Ctrl after the release changes nothing more.
    tools.OnMouseMove(0, 10, 10);
    EXPECT_NE(Current<CGD_PanTool>(), nullptr);
}

TEST_F(RangeToolsTest, WithoutAnActiveSetShiftKeepsTheSelectTool)
{
    // -1 leaves the list with no active set, the case in which Shift makes no pan tool.
    list.SetActive(-1);
    tools.OnKeyDown(VK_SHIFT);
    EXPECT_EQ(tools.GetCurrentTool(), &tools.GetSelectTool());
}

TEST_F(RangeToolsTest, ZoomBoxesAndStepsKeepTenCellsAndTheDataRange)
{
    tools.SelectTool(0, 0, ID_TOOL_ZOOM);
    CGD_ZoomTool* zoom = Current<CGD_ZoomTool>();
    ASSERT_NE(zoom, nullptr);
    struct Row {
        const char* name;
        double dataMaxX;
        BOOL fixedAspect;
        tagVertex visibleMax;
        tagVertex p1;
        tagVertex p2;
        const char* range;
    };
    // Worked rows: the first box is 2 wide, under the 9.5 of ten cells, so it becomes 6 ± 4.75 =
    // 1.25 to 10.75 while its height of 11 stays; with fixed aspect and a view 10 by 20, the
    // 12-high box keeps its height and gets width 12 × 10 / 20 = 6 from x 2, and in a view 20 by
    // 10 it keeps width 12 and gets height 6 ending at y 14.
    const std::vector<Row> rows = {
        {"narrow box widened to ten cells around its centre", 19, FALSE, {19, 19, 0, 0}, {5, 5, 0, 0}, {7, 16, 0, 0},
         "host SetVisibleRange (1.25,5,0)-(10.75,16,0)"},
        {"data no wider than ten cells: the full width", 9, FALSE, {9, 19, 0, 0}, {5, 5, 0, 0}, {7, 16, 0, 0},
         "host SetVisibleRange (0,5,0)-(9,16,0)"},
        {"box beyond the data clamped", 19, FALSE, {19, 19, 0, 0}, {-4, 2, 0, 0}, {12, 25, 0, 0},
         "host SetVisibleRange (0,2,0)-(12,19,0)"},
        {"fixed aspect, view taller than wide: height kept", 19, TRUE, {10, 20, 0, 0}, {2, 2, 0, 0}, {14, 14, 0, 0},
         "host SetVisibleRange (2,2,0)-(8,14,0)"},
        {"fixed aspect, view wider than tall: width kept", 19, TRUE, {20, 10, 0, 0}, {2, 2, 0, 0}, {14, 14, 0, 0},
         "host SetVisibleRange (2,8,0)-(14,14,0)"},
    };
    for (const Row& row : rows) {
        host.data[1].x = row.dataMaxX;
        host.fixedAspect = row.fixedAspect;
        host.visible[0] = tagVertex{0, 0, 0, 0};
        host.visible[1] = row.visibleMax;
        log.clear();
        // Takes the box's corners in data units, so no pixel conversion is involved.
        zoom->ZoomToBox(row.p1, row.p2);
        EXPECT_EQ(RangesSet(), std::vector<std::string>{row.range}) << row.name;
    }
}

TEST_F(RangeToolsTest, ReversedBoxesZoomAlike)
{
    tools.SelectTool(0, 0, ID_TOOL_ZOOM);
    // The same box dragged from three different corners: pixels 40 and 160 are x 4 and 16, pixels
    // 20 and 140 are y 2 and 14.
    const std::vector<std::pair<POINT, POINT>> drags = {{{40, 20}, {160, 140}}, {{160, 140}, {40, 20}},
                                                        {{40, 140}, {160, 20}}};
    for (const auto& [from, to] : drags) {
        host.visible[0] = tagVertex{0, 0, 0, 0};
        host.visible[1] = tagVertex{19, 19, 0, 0};
        log.clear();
        tools.OnLButtonDown(MK_LBUTTON, from.x, from.y);
        tools.OnMouseMove(MK_LBUTTON, to.x, to.y);
        tools.OnLButtonUp(0, to.x, to.y);
        // The box's corner 1 stands on the top of the data range; the host orders the z values.
        EXPECT_EQ(RangesSet(), std::vector<std::string>{"host SetVisibleRange (4,2,5)-(16,14,0)"});
    }
    EXPECT_EQ(manager.FindObject("CGD_Region"), nullptr);
}

TEST_F(RangeToolsTest, ZoomStepsShrinkByOneSpanGrowByTwoAndRefuseBelowTen)
{
    tools.SelectTool(0, 0, ID_TOOL_ZOOM);
    // A click zooms in one step.
    tools.OnLButtonDown(MK_LBUTTON, 50, 50);
    // The click at (50, 50) zooms around the view's centre, not the click: the span 19 shrinks to
    // 9.5, ten cells, so 9.5 ± 4.75 gives 4.75 to 14.25.
    tools.OnLButtonUp(MK_LBUTTON, 50, 50);
    EXPECT_EQ(RangesSet(), std::vector<std::string>{"host SetVisibleRange (4.75,4.75,0)-(14.25,14.25,0)"});
    log.clear();
    // The span is already ten cells, so zooming in further is refused and no range is set.
    tools.OnKeyDown(VK_ADD);
    EXPECT_EQ(RangesSet(), std::vector<std::string>{});
    host.visible[0] = tagVertex{5, 5, 0, 0};
    host.visible[1] = tagVertex{10, 10, 0, 0};
    // From the 5-wide view 5 to 10 the grown range would leave the data and is clamped to 0 to 19.
    tools.OnKeyDown(VK_SUBTRACT);
    EXPECT_EQ(RangesSet(), std::vector<std::string>{"host SetVisibleRange (0,0,0)-(19,19,0)"});
    log.clear();
    // Keypad 0 shows the whole data range, including z from 0 to 5.
    tools.OnKeyDown(VK_NUMPAD0);
    EXPECT_EQ(RangesSet(), std::vector<std::string>{"host SetVisibleRange (0,0,0)-(19,19,5)"});
}

TEST_F(RangeToolsTest, ZoomBoxReleasedOutsideGoesAtTheNextMove)
{
    tools.SelectTool(0, 0, ID_TOOL_ZOOM);
    tools.OnLButtonDown(MK_LBUTTON, 40, 20);
    tools.OnMouseMove(MK_LBUTTON, 160, 140);
    // A move with no button held ends the box, so the release after it zooms nothing.
    tools.OnMouseMove(0, 150, 130);
    tools.OnLButtonUp(0, 150, 130);
    EXPECT_EQ(RangesSet(), std::vector<std::string>{});
    EXPECT_EQ(manager.FindObject("CGD_Region"), nullptr);
}

TEST_F(RangeToolsTest, PanningFollowsTheMouseAndStopsAtTheEdges)
{
    tools.SelectTool(0, 0, ID_TOOL_PAN);
    CGD_PanTool* pan = Current<CGD_PanTool>();
    ASSERT_NE(pan, nullptr);
    struct Row {
        const char* name;
        tagVertex visibleMin;
        tagVertex visibleMax;
        POINT from;
        POINT to;
        const char* range;
    };
    // Worked rows: in the first, a drag of -20 and +10 pixels is -2 and +1 in data, and the range
    // moves the other way, 5..10 to 7..12 in x and 4..9 in y; in the last, the range -2..25 moved
    // to -1..26 is shifted so its lower edge sits on 0, giving 0..27.
    const std::vector<Row> rows = {
        {"content follows the mouse", {5, 5, 0, 0}, {10, 10, 0, 0}, {100, 100}, {80, 110}, "(7,4,0)-(12,9,0)"},
        {"stops at the right edge, width kept", {0, 0, 0, 0}, {10, 10, 0, 0}, {100, 100}, {0, 100}, "(9,0,0)-(19,10,0)"},
        {"stops at the bottom edge", {0, 5, 0, 0}, {10, 10, 0, 0}, {100, 100}, {100, 200}, "(0,0,0)-(10,5,0)"},
        {"wider than the data: the lower edge wins", {-2, 0, 0, 0}, {25, 10, 0, 0}, {100, 100}, {90, 100},
         "(0,0,0)-(27,10,0)"},
    };
    for (const Row& row : rows) {
        host.visible[0] = row.visibleMin;
        host.visible[1] = row.visibleMax;
        log.clear();
        // PanBy takes the drag's start and end pixels directly.
        pan->PanBy(row.from.x, row.from.y, row.to.x, row.to.y);
        EXPECT_EQ(RangesSet(), std::vector<std::string>{std::string("host SetVisibleRange ") + row.range}) << row.name;
    }
}

TEST_F(RangeToolsTest, KeypadSixPansOnePixelFromTheLastPointOrTheOrigin)
{
    tools.SelectTool(0, 0, ID_TOOL_PAN);
    host.visible[0] = tagVertex{5, 5, 0, 0};
    host.visible[1] = tagVertex{10, 10, 0, 0};
    // Before any press the last point is the view's origin.
    tools.OnKeyDown(VK_NUMPAD6);
    // One pixel is 0.1 in data, so x goes from 5..10 to 4.9..9.9.
    EXPECT_EQ(RangesSet(), std::vector<std::string>{"host SetVisibleRange (4.9,5,0)-(9.9,10,0)"});
    log.clear();
    tools.OnLButtonDown(MK_LBUTTON, 100, 100);
    tools.OnMouseMove(MK_LBUTTON, 100, 90);
    tools.OnLButtonUp(0, 100, 90);
    host.visible[0] = tagVertex{5, 5, 0, 0};
    host.visible[1] = tagVertex{10, 10, 0, 0};
    log.clear();
    tools.OnKeyDown(VK_NUMPAD6);
    // Keypad 6 after the drag pans the same one pixel as before; keypad 5 sets no range.
    tools.OnKeyDown(VK_NUMPAD5);
    EXPECT_EQ(RangesSet(), std::vector<std::string>{"host SetVisibleRange (4.9,5,0)-(9.9,10,0)"});
}

TEST_F(RangeToolsTest, LabelToolPlacesALabelThatFollowsTheMouseUntilRelease)
{
    tools.SelectTool(0, 0, ID_TOOL_LABEL);
    ASSERT_NE(Current<CGD_LabelTool>(), nullptr);
    EXPECT_EQ(tools.GetToolMenu().GetCheckedItem(), ID_TOOL_LABEL);
    // (100, 300) is (10, 30) in data, so the anchor's y is clamped to the data top of 19; the text
    // at 50 pixels off is (15, 25).
    tools.OnLButtonDown(MK_LBUTTON, 100, 300);
    CGD_Label* label = Current<CGD_LabelTool>()->GetPlacing();
    ASSERT_NE(label, nullptr);
    // The anchor is clamped into the data range, the text 50 pixels right and up, not clamped.
    EXPECT_EQ((std::vector<double>{label->GetX(), label->GetY(), label->m_TextX, label->m_TextY}),
              (std::vector<double>{10, 19, 15, 25}));
    tools.OnMouseMove(MK_LBUTTON, 120, 100);
    // While the button is held the anchor follows the mouse: (120, 100) is (12, 10).
    EXPECT_EQ((std::vector<double>{label->GetX(), label->GetY()}), (std::vector<double>{12, 10}));
    tools.OnLButtonUp(MK_LBUTTON, 120, 100);
    // The release places and selects the label and goes back to the select tool.
    EXPECT_TRUE(label->m_bPlaced);
    EXPECT_TRUE(label->m_bSelected);
    EXPECT_EQ(tools.GetCurrentTool(), &tools.GetSelectTool());
    EXPECT_EQ(tools.GetToolMenu().GetCheckedItem(), ID_TOOL_SELECT);
}

TEST_F(RangeToolsTest, EscapeRemovesTheUnfinishedObject)
{
    struct Row {
        UINT tool;
        const char* className;
        bool toolStays;
    };
    // Label and marker tools give way to the select tool on Escape; the region tool stays current.
    for (const Row& row : {Row{ID_TOOL_LABEL, "CGD_Label", false}, Row{ID_TOOL_MARKER, "CGD_Marker", false},
                           Row{ID_TOOL_REGION, "CGD_Region", true}}) {
        tools.SelectTool(0, 0, row.tool);
        tools.OnLButtonDown(MK_LBUTTON, 100, 100);
        ASSERT_NE(manager.FindObject(row.className), nullptr) << row.className;
        tools.OnKeyDown(VK_ESCAPE);
        EXPECT_EQ(manager.FindObject(row.className), nullptr) << row.className;
        EXPECT_EQ(tools.GetCurrentTool() != &tools.GetSelectTool(), row.toolStays) << row.className;
        EXPECT_EQ(tools.GetSelectTool().GetSelectedObject(), nullptr) << row.className;
        // Back to the select tool so the next row starts from the same state.
        tools.ResetTool();
    }
}

TEST_F(RangeToolsTest, ReplacingAToolDiscardsItsHalfMadeObject)
{
    tools.SelectTool(0, 0, ID_TOOL_REGION);
    tools.OnLButtonDown(MK_LBUTTON, 100, 100);
    // Switching tools while the region is only pressed removes it from the scene.
    tools.SelectTool(0, 0, ID_TOOL_PAN);
    EXPECT_EQ(manager.FindObject("CGD_Region"), nullptr);
}

TEST_F(RangeToolsTest, MarkerAndRegionToolsPlaceTheirObjects)
{
    ResetMarkerLetters();
    tools.SelectTool(0, 0, ID_TOOL_MARKER);
    // (50, 60) is (5, 6) in data; the press alone adds the marker, lettered A after the reset.
    tools.OnLButtonDown(MK_LBUTTON, 50, 60);
    auto* marker = static_cast<CGD_Marker*>(manager.FindObject("CGD_Marker"));
    ASSERT_NE(marker, nullptr);
    EXPECT_STREQ(marker->m_strLetter, "A");
    EXPECT_EQ(HintText(), static_cast<const char*>(LoadToolHint(57667)));
    tools.OnLButtonUp(MK_LBUTTON, 50, 60);
    EXPECT_TRUE(marker->m_bPlaced);
    EXPECT_EQ((std::vector<double>{marker->GetX(), marker->GetY()}), (std::vector<double>{5, 6}));

    tools.SelectTool(0, 0, ID_TOOL_REGION);
    tools.OnLButtonDown(MK_LBUTTON, 20, 30);
    tools.OnMouseMove(MK_LBUTTON, 80, 90);
    // Pixels (20, 30) and (80, 90) become the region's corners (2, 3) and (8, 9) once the button
    // is released.
    tools.OnLButtonUp(MK_LBUTTON, 80, 90);
    auto* region = static_cast<CGD_Region*>(manager.FindObject("CGD_Region"));
    ASSERT_NE(region, nullptr);
    EXPECT_TRUE(region->m_bPlaced);
    EXPECT_EQ((std::vector<double>{region->GetX(), region->GetY(), region->m_x2, region->m_y2}),
              (std::vector<double>{2, 3, 8, 9}));
    // Like the label tool, the region tool hands back to the select tool after placing.
    EXPECT_EQ(tools.GetCurrentTool(), &tools.GetSelectTool());
}

TEST(ToolTipWindowTest, SplitsLinesAndPlacesAboveThePointerInsideTheParent)
{
    CUIW_ToolTipWnd tip;
    struct Split {
        const char* text;
        std::vector<CString> lines;
        const char* longest;
    };
    // A trailing newline adds no empty line, a tab becomes three spaces, of two equal lengths the
    // first line is the longest, and empty text gives no lines.
    const std::vector<Split> splits = {
        {"one\ntwo lines\n", {"one", "two lines"}, "two lines"},
        {"a\tb", {"a   b"}, "a   b"},
        {"same\nsize", {"same", "size"}, "same"},
        {"", {}, ""},
    };
    for (const Split& split : splits) {
        tip.SplitLines(split.text);
        std::vector<CString> lines;
        for (POSITION pos = tip.m_Lines.GetHeadPosition(); pos;)
            lines.push_back(tip.m_Lines.GetNext(pos));
        EXPECT_EQ(lines, split.lines) << split.text;
        EXPECT_STREQ(tip.m_strLongest, split.longest) << split.text;
    }
    struct Place {
        const char* name;
        POINT pointer;
        RECT expected;
    };
    // Lines of 60 by 14 pixels, two of them, in a parent 300 wide.
    const std::vector<Place> places = {
        {"above the pointer", {100, 100}, {100, 62, 170, 100}},
        {"top clamped to 0", {100, 20}, {100, 0, 170, 38}},
        {"ends at the right edge", {260, 100}, {230, 62, 300, 100}},
    };
    for (const Place& place : places) {
        // Two lines of 14 plus 10 give a height of 38 and 60 plus 10 a width of 70; the box ends
        // at the pointer's y, its top is clamped to 0, and at x 260 it is shifted left so its
        // right edge is 300.
        const RECT rect = CUIW_ToolTipWnd::PlaceAt(place.pointer, SIZE{60, 14}, 2, 300);
        EXPECT_EQ((std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom}),
                  (std::vector<LONG>{place.expected.left, place.expected.top, place.expected.right,
                                     place.expected.bottom}))
            << place.name;
    }
}

} // namespace
} // namespace trivista_test

} // namespace trivista

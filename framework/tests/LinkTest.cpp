/*
 * Checks how a link from an output port to an input port is routed, bounded, hit-tested and drawn.
 * Most tests place two TestComponent blocks, add one port in the middle of a chosen side of each,
 * connect the input to the output, and then work through the input's CDS_Link. Expected polylines
 * start at the input end and finish beside the output. The shape routines in vell::routing are
 * also called on their own with two points and their blocks. Routing is tied to
 * CDS_Link::RoutePass scopes, and the drawing pen comes from the signal library of the input
 * port's owner.
 */
#include "framework/CDS_FanoutInputPort.h"
#include "framework/CDS_Link.h"
#include "framework/CDS_OutputPort.h"
#include "framework/LinkRouting_p.h"
#include "framework/tests/PortFixtures.h"

#include "platform/gdi/BitmapDC.h"
#include "platform/gdi/RecordingDC.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vell::test;
using Polyline = std::vector<CPoint>;

namespace {

// A block rectangle and the side its port sits on. Judging by where the routes start and end, 0 is
// left, 1 top, 2 right and 3 bottom: a side 2 port on a block ending at x = 80 gives the route end
// (89, 30).
struct Placement {
    CRect rect;
    int side;
};

// Wires an output port of one component to an input port of another and routes the input's link.
Polyline RouteBetween(Placement source, Placement target, int sourceNumber = 1, int extraSourcePorts = 0)
{
    TestComponent from(source.rect, sourceNumber);
    TestComponent to(target.rect, 2);
    auto* out = from.AddPort<CDS_OutputPort>(source.side, 0.5);
    // Extra ports only add to the source's port count. In the staggered row, source number 13 with
    // two extra ports puts the offset points 22 and 16 units from the anchors instead of 10.
    for (int i = 0; i < extraSourcePorts; ++i)
        from.AddPort<CDS_InputPort>(0, 0.1);
    auto* in = to.AddPort<CDS_InputPort>(target.side, 0.5);
    in->Connect(out, TRUE);
    in->GetLink()->Route();
    // For a target whose left side is at x = 200, the first point is the anchor at x = 191. The
    // offset point follows 10 units further out, at x = 181.
    return in->GetLink()->GetPoints();
}

} // namespace

// In the first row the middle run turns at x = 140, halfway between the offsets 181 and 99. That
// turn is emitted twice because both ends are level at y = 30.
TEST(LinkTest, RoutesRunAnchorOffsetRouteOffsetAnchor)
{
    struct Row {
        const char* name;
        Placement source;
        Placement target;
        int sourceNumber;
        int extraSourcePorts;
        Polyline points;
    };
    // The usual source block is 80 by 60 at the origin, with its right-side port at (80, 30).
    const CRect s(0, 0, 80, 60);
    // The source (80, 0, 0, 60) is flipped, so its side 0 port lands where s's side 2 port does.
    // In the overlapping row, the route climbs to y = -15 above both blocks and comes down at x =
    // 195, past the target's right edge, before running in to its left port.
    const Row rows[] = {
        {"right to left, apart", {s, 2}, {{200, 0, 280, 60}, 0}, 1, 0,
         {{191, 30}, {181, 30}, {140, 30}, {140, 30}, {99, 30}, {89, 30}}},
        {"a flipped source mirrors its side", {{80, 0, 0, 60}, 0}, {{200, 0, 280, 60}, 0}, 1, 0,
         {{191, 30}, {181, 30}, {140, 30}, {140, 30}, {99, 30}, {89, 30}}},
        {"three ports stagger by the source number", {s, 2}, {{200, 0, 280, 60}, 0}, 13, 2,
         {{191, 30}, {169, 30}, {137, 30}, {137, 30}, {105, 30}, {89, 30}}},
        {"overlapping obstacles tie and go over", {s, 2}, {{100, 0, 180, 60}, 0}, 1, 0,
         {{91, 30}, {81, 30}, {81, -15}, {195, -15}, {195, 30}, {99, 30}, {89, 30}}},
        {"bottom to top, below", {s, 3}, {{0, 200, 80, 260}, 1}, 1, 0,
         {{40, 191}, {40, 181}, {40, 130}, {40, 130}, {40, 79}, {40, 69}}},
        {"right to top, below and right", {s, 2}, {{200, 200, 280, 260}, 1}, 1, 0,
         {{240, 191}, {240, 181}, {240, 30}, {99, 30}, {89, 30}}},
    };
    // The row name goes into the failure message so a mismatch shows which layout broke.
    for (const Row& row : rows)
        EXPECT_EQ(RouteBetween(row.source, row.target, row.sourceNumber, row.extraSourcePorts), row.points) << row.name;
}

TEST(LinkTest, ShapeRoutinesPickTheirCaseInOrder)
{
    using namespace vell::routing;
    using Routine = void (*)(Polyline&, POINT, const RECT&, POINT, const RECT&);
    struct Row {
        const char* name;
        Routine routine;
        POINT a;
        RECT ra;
        POINT b;
        RECT rb;
        Polyline points;
    };
    // In the top-top row, the upper point (50, 10) comes first, so the route runs along y = 10
    // before dropping to (0, 50). In the monitor row from the right, the corner (30, 10) appears
    // twice.
    const Row rows[] = {
        {"top-top swaps to the upper point", RouteTopTop, {0, 50}, {-10, 40, 100, 200}, {50, 10}, {20, 0, 120, 100},
         {{50, 10}, {0, 10}, {0, 50}}},
        {"right-right detours over the nearer edge", RouteRightRight, {100, 50}, {0, 0, 90, 100}, {200, 60},
         {150, 20, 250, 120}, {{100, 50}, {100, 20}, {200, 20}, {200, 60}}},
        {"left-left swaps to the left point", RouteLeftLeft, {10, 50}, {0, 0, 100, 100}, {5, 40}, {-5, 30, 50, 90},
         {{5, 40}, {5, 30}, {10, 30}, {10, 50}}},
        {"bottom-bottom goes straight when clear", RouteBottomBottom, {0, 10}, {-10, -10, 10, 20}, {50, 40},
         {40, 0, 60, 50}, {{0, 10}, {0, 40}, {50, 40}}},
        {"monitor left-left on one column", RouteMonitorLeftLeft, {30, 10}, {0, 0, 60, 20}, {30, 90},
         {0, 80, 60, 100}, {{30, 10}, {30, 90}}},
        {"monitor left-left from the right doubles its corner", RouteMonitorLeftLeft, {200, 10}, {150, 0, 250, 20},
         {30, 90}, {0, 80, 60, 100}, {{200, 10}, {30, 10}, {30, 10}, {30, 90}}},
        {"bottom-right takes the corner below", RouteBottomRight, {10, 10}, {0, 0, 20, 20}, {5, 50},
         {-50, 40, 0, 60}, {{10, 10}, {10, 50}, {5, 50}}},
    };
    for (const Row& row : rows) {
        Polyline points;
        // The polyline starts empty, so each expected row is the whole output of one call.
        row.routine(points, row.a, row.ra, row.b, row.rb);
        EXPECT_EQ(points, row.points) << row.name;
    }
}

// Two fanout inputs fed by one output are routed separately but finish with the same run. That run
// is a vertical leg at x = 99 to y = 30, then the anchor at (89, 30) beside the output.
TEST(LinkTest, MonitorLinksShareTheRunAtTheMonitoredPort)
{
    TestComponent source(CRect(0, 0, 80, 60), 1);
    TestComponent upper(CRect(200, -100, 280, -40), 2);
    TestComponent lower(CRect(200, 100, 280, 160), 3);
    auto* out = source.AddPort<CDS_OutputPort>(2, 0.5);
    auto* first = upper.AddPort<CDS_FanoutInputPort>(0, 0.5);
    auto* second = lower.AddPort<CDS_FanoutInputPort>(0, 0.5);
    // The inputs are attached from the output side here, rather than through Connect on the input.
    out->AttachInput(first);
    out->AttachInput(second);
    first->GetLink()->Route();
    second->GetLink()->Route();
    EXPECT_EQ(first->GetLink()->GetPoints(), (Polyline{{191, -70}, {181, -70}, {99, -70}, {99, 30}, {89, 30}}));
    EXPECT_EQ(second->GetLink()->GetPoints(), (Polyline{{191, 130}, {181, 130}, {99, 130}, {99, 30}, {89, 30}}));
}

// Around the vertical run at x = 40, the hit band covers 35 through 44. That is 5 units to the
// left inclusive, and up to 44 but not 45 on the right.
TEST(LinkTest, HitTestUsesTheLastRouteWithAFiveUnitMargin)
{
    TestComponent source(CRect(0, 0, 80, 60), 1);
    TestComponent target(CRect(0, 200, 80, 260), 2);
    auto* out = source.AddPort<CDS_OutputPort>(3, 0.5);
    auto* in = target.AddPort<CDS_InputPort>(1, 0.5);
    CDS_Link* link = in->GetLink();
    EXPECT_FALSE(link->HitTest(CPoint(40, 130))) << "nothing routed yet";
    in->Connect(out, TRUE);
    link->Route();
    // The vertical run lies at x = 40 between y = 79 and 130.
    struct Row {
        int x;
        BOOL hit;
    };
    for (const Row& row : {Row{35, TRUE}, Row{44, TRUE}, Row{34, FALSE}, Row{45, FALSE}})
        EXPECT_EQ(link->HitTest(CPoint(row.x, 100)), row.hit) << "x = " << row.x;
    // (40, 20) lies on the run's line but above its end at (40, 69).
    EXPECT_FALSE(link->HitTest(CPoint(40, 20))) << "outside the input port's enlarged bounds";
}

TEST(LinkTest, DisconnectedLinkKeepsItsLastRouteAndBounds)
{
    TestComponent source(CRect(0, 0, 80, 60), 1);
    TestComponent target(CRect(200, 0, 280, 60), 2);
    auto* out = source.AddPort<CDS_OutputPort>(2, 0.5);
    auto* in = target.AddPort<CDS_InputPort>(0, 0.5);
    in->Connect(out, TRUE);
    // No Route call comes first, so reading the bounds produces the routed rectangle by itself.
    // The points x 89..191 at y = 30, grown by one unit, give (88, 29, 192, 31).
    const CRect routed = in->GetLink()->GetBoundingRect();
    EXPECT_EQ(routed, CRect(88, 29, 192, 31));
    CRect portBounds;
    EXPECT_EQ(*in->GetBoundingRect(&portBounds), CRect(88, 26, 200, 34));

    in->Disconnect();
    EXPECT_EQ(in->GetLink()->GetBoundingRect(), routed);
    EXPECT_EQ(in->GetLink()->GetPoints().size(), 6u);
    // While connected, the port's bounds take in the link and reach left to 88. After Disconnect
    // they shrink to the port's own area, even though the link keeps its six points and bounds.
    EXPECT_EQ(*in->GetBoundingRect(&portBounds), CRect(191, 26, 200, 34));
}

TEST(LinkTest, ShowsInAnAreaItCrossesFarFromItsEnds)
{
    // The area being repainted is a small square round a turn of the route, away from both ports.
    struct Row {
        const char* name;
        Placement source;
        Placement target;
        int sourceNumber;
        int extraSourcePorts;
        CPoint turn;
    };
    const Row rows[] = {
        {"the detour over both blocks", {{0, 100, 80, 160}, 2}, {{100, 100, 180, 160}, 0}, 1, 0, {195, 85}},
        {"a staggered offset point", {{0, 0, 80, 60}, 2}, {{200, 0, 280, 60}, 0}, 13, 2, {169, 30}},
        {"the run between blocks one above the other", {{0, 0, 80, 60}, 3}, {{0, 200, 80, 260}, 1}, 1, 0, {40, 130}},
    };
    for (const Row& row : rows) {
        TestComponent from(row.source.rect, row.sourceNumber);
        TestComponent to(row.target.rect, 2);
        auto* out = from.AddPort<CDS_OutputPort>(row.source.side, 0.5);
        for (int i = 0; i < row.extraSourcePorts; ++i)
            from.AddPort<CDS_InputPort>(0, 0.1);
        auto* in = to.AddPort<CDS_InputPort>(row.target.side, 0.5);
        in->Connect(out, TRUE);

        // The clip limits drawing to the five-by-five square from turn - 2 to turn + 2, since the
        // right and bottom clip edges are exclusive. A black pixel at the turn can therefore only
        // come from the route near it. No signal library is given, and black is expected.
        vell::BitmapDC dc(300, 300);
        dc.IntersectClipRect(row.turn.x - 2, row.turn.y - 2, row.turn.x + 3, row.turn.y + 3);
        in->Draw(&dc);
        EXPECT_EQ(dc.GetPixel(row.turn.x, row.turn.y), RGB(0, 0, 0)) << row.name;
    }
}

// The first SelectObject call records the pen as object type, style, width and colour. Selecting
// the link keeps the style and width but turns the colour red.
TEST(LinkTest, DrawsWithTheSignalPenAndSelectsRedWhenSelected)
{
    TestSignalLibrary library;
    library.AddType(kTestSignalType, PS_SOLID, 2, RGB(0, 0, 255));
    TestComponent source(CRect(0, 0, 80, 60), 1, &library);
    TestComponent target(CRect(200, 0, 280, 60), 2, &library);
    auto* out = source.AddPort<CDS_OutputPort>(2, 0.5);
    auto* in = target.AddPort<CDS_InputPort>(0, 0.5);
    in->Connect(out, TRUE);

    vell::RecordingDC dc;
    in->Draw(&dc);
    // The lambda reads the recorded calls afresh each time, so after ClearCalls it sees only the
    // second draw.
    const auto pens = [&dc] {
        std::vector<std::vector<long long>> selected;
        for (const vell::DrawCall& call : dc.CallsNamed("SelectObject"))
            selected.push_back(call.ints);
        return selected;
    };
    ASSERT_FALSE(pens().empty());
    EXPECT_EQ(pens().front(), (std::vector<long long>{OBJ_PEN, PS_SOLID, 2, RGB(0, 0, 255)}));
    // The whole route is drawn as a single Polyline call.
    EXPECT_EQ(dc.CallsNamed("Polyline").size(), 1u);

    dc.ClearCalls();
    in->GetLink()->SetSelected(TRUE);
    in->Draw(&dc);
    ASSERT_FALSE(pens().empty());
    EXPECT_EQ(pens().front(), (std::vector<long long>{OBJ_PEN, PS_SOLID, 2, RGB(255, 0, 0)}));
}

// Each same-side routine on one set of placements: both orders of the ends, a detour with the edges
// at equal distance, a detour to the nearer edge, and a clear way for the corner.
TEST(LinkTest, SameSideRoutesDetourAroundTheirBlockOrTakeTheCorner)
{
    using namespace vell::routing;
    using Routine = void (*)(Polyline&, POINT, const RECT&, POINT, const RECT&);
    struct Ends {
        POINT a;
        RECT ra;
        POINT b;
        RECT rb;
    };
    // The first six placements come in pairs that swap the two ends; the fifth and sixth set the
    // blocks diagonally. The last two put the narrow block off-centre, so one edge of the wide
    // block is nearer.
    const Ends placements[] = {
        {{50, 0}, {0, 0, 100, 50}, {50, 100}, {40, 100, 60, 150}},
        {{50, 100}, {40, 100, 60, 150}, {50, 0}, {0, 0, 100, 50}},
        {{0, 50}, {0, 0, 50, 100}, {100, 50}, {100, 40, 150, 60}},
        {{100, 50}, {100, 40, 150, 60}, {0, 50}, {0, 0, 50, 100}},
        {{0, 0}, {-10, -10, 10, 10}, {100, 100}, {90, 90, 110, 110}},
        {{100, 100}, {90, 90, 110, 110}, {0, 0}, {-10, -10, 10, 10}},
        {{30, 0}, {0, 0, 100, 50}, {40, 100}, {35, 100, 45, 150}},
        {{0, 30}, {0, 0, 50, 100}, {100, 40}, {100, 35, 150, 45}},
    };
    struct Row {
        const char* name;
        Routine routine;
        std::vector<Polyline> routes;
    };
    // For top-top, placements 0 and 1 give the same route from (50, 0) whichever order the ends
    // arrive in. It detours via x = 100, the right edge of the wide block.
    const Row rows[] = {
        {"top-top", RouteTopTop, {{{50, 0}, {100, 0}, {100, 100}, {50, 100}},
         {{50, 0}, {100, 0}, {100, 100}, {50, 100}},
         {{0, 50}, {100, 50}, {100, 50}},
         {{100, 50}, {0, 50}, {0, 50}},
         {{0, 0}, {100, 0}, {100, 100}},
         {{0, 0}, {100, 0}, {100, 100}},
         {{30, 0}, {0, 0}, {0, 100}, {40, 100}},
         {{0, 30}, {100, 30}, {100, 40}}}},
        {"bottom-bottom", RouteBottomBottom, {{{50, 0}, {60, 0}, {60, 100}, {50, 100}},
         {{50, 0}, {60, 0}, {60, 100}, {50, 100}},
         {{0, 50}, {0, 50}, {100, 50}},
         {{100, 50}, {100, 50}, {0, 50}},
         {{0, 0}, {0, 100}, {100, 100}},
         {{0, 0}, {0, 100}, {100, 100}},
         {{30, 0}, {35, 0}, {35, 100}, {40, 100}},
         {{0, 30}, {0, 40}, {100, 40}}}},
        {"left-left", RouteLeftLeft, {{{50, 0}, {50, 100}, {50, 100}},
         {{50, 100}, {50, 0}, {50, 0}},
         {{0, 50}, {0, 0}, {100, 0}, {100, 50}},
         {{0, 50}, {0, 0}, {100, 0}, {100, 50}},
         {{0, 0}, {0, 100}, {100, 100}},
         {{0, 0}, {0, 100}, {100, 100}},
         {{30, 0}, {30, 100}, {40, 100}},
         {{0, 30}, {0, 0}, {100, 0}, {100, 40}}}},
        {"right-right", RouteRightRight, {{{50, 0}, {50, 0}, {50, 100}},
         {{50, 100}, {50, 100}, {50, 0}},
         {{0, 50}, {0, 40}, {100, 40}, {100, 50}},
         {{0, 50}, {0, 40}, {100, 40}, {100, 50}},
         {{0, 0}, {100, 0}, {100, 100}},
         {{0, 0}, {100, 0}, {100, 100}},
         {{30, 0}, {40, 0}, {40, 100}},
         {{0, 30}, {0, 35}, {100, 35}, {100, 40}}}},
    };
    for (const Row& row : rows) {
        // Each row must list one route per placement, since the loop below indexes both arrays
        // together.
        ASSERT_EQ(row.routes.size(), std::size(placements)) << row.name;
        for (std::size_t i = 0; i < std::size(placements); ++i) {
            const Ends& ends = placements[i];
            Polyline points;
            row.routine(points, ends.a, ends.ra, ends.b, ends.rb);
            EXPECT_EQ(points, row.routes[i]) << row.name << ", placement " << i;
        }
    }
}

// A paint routes each link once and lets its later draws and bounds reuse the points; the next paint
// routes afresh, after whatever moved in between.
TEST(LinkTest, EachRoutePassRoutesAfreshAfterAMove)
{
    TestComponent source(CRect(0, 0, 80, 60), 1);
    TestComponent target(CRect(200, 0, 280, 60), 2);
    auto* out = source.AddPort<CDS_OutputPort>(2, 0.5);
    auto* in = target.AddPort<CDS_InputPort>(0, 0.5);
    in->Connect(out, TRUE);
    CDS_Link& link = *in->GetLink();
    {
        // This first pass sees the unmoved layout, so it yields the same bounds as a plain routed
        // link.
        const CDS_Link::RoutePass pass;
        EXPECT_EQ(link.GetBoundingRect(), CRect(88, 29, 192, 31));
    }
    for (const CRect moved : {CRect(200, 100, 280, 160), CRect(-300, 40, -220, 100)}) {
        // The routes read after this move must end beside the new rectangle, so points from the
        // previous pass must not be reused.
        target.SetRect(moved, FALSE);
        CRect inPass;
        {
            const CDS_Link::RoutePass outer;
            {
                const CDS_Link::RoutePass inner;
                inPass = link.GetBoundingRect();
            }
            // Back in the outer pass, the points routed in the inner one still hold.
            EXPECT_EQ(link.GetBoundingRect(), inPass);
        }
        // This is read outside any pass, so the link is routed again. With nothing moved since the
        // pass, the result must match it.
        const Polyline routedInPass = link.GetPoints();
        EXPECT_EQ(link.GetBoundingRect(), inPass) << "routed anew outside any pass";
        EXPECT_EQ(link.GetPoints(), routedInPass);
        // The test point sits 10 units left of the moved block at its mid-height, one unit beyond
        // the input anchor at left - 9.
        EXPECT_TRUE(inPass.PtInRect(CPoint(moved.left - 10, moved.CenterPoint().y))) << "ends at the moved input port";
    }
}

// The pen comes from the signal library of the input port's owner, also after the port changes owner.
TEST(LinkTest, PenFollowsTheInputPortsOwner)
{
    TestSignalLibrary blue;
    blue.AddType(kTestSignalType, PS_SOLID, 2, RGB(0, 0, 255));
    TestSignalLibrary green;
    green.AddType(kTestSignalType, PS_SOLID, 3, RGB(0, 160, 0));
    TestComponent source(CRect(0, 0, 80, 60), 1, &blue);
    TestComponent target(CRect(200, 0, 280, 60), 2, &blue);
    TestComponent other(CRect(200, 0, 280, 60), 3, &green);
    auto* out = source.AddPort<CDS_OutputPort>(2, 0.5);
    auto* in = target.AddPort<CDS_InputPort>(0, 0.5);
    in->Connect(out, TRUE);

    // Draws into a fresh recording DC on each call and returns the first selected pen, or an empty
    // vector if no pen was selected.
    const auto firstPen = [in] {
        vell::RecordingDC dc;
        in->Draw(&dc);
        const std::vector<vell::DrawCall> selected = dc.CallsNamed("SelectObject");
        return selected.empty() ? std::vector<long long>{} : selected.front().ints;
    };
    EXPECT_EQ(firstPen(), (std::vector<long long>{OBJ_PEN, PS_SOLID, 2, RGB(0, 0, 255)}));
    // The port's owner is switched to the component holding the green library, width 3, without
    // reconnecting the link.
    static_cast<IPort*>(in)->SetOwner(static_cast<IExtObject*>(static_cast<CExtObject*>(&other)));
    EXPECT_EQ(firstPen(), (std::vector<long long>{OBJ_PEN, PS_SOLID, 3, RGB(0, 160, 0)}));
    static_cast<IPort*>(in)->SetOwner(static_cast<IExtObject*>(static_cast<CExtObject*>(&target)));
}

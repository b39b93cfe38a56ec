/*
 * Routes and draws the wire between an input port, which owns the link, and that port's peer.
 * Route picks a routing helper from the display sides of the two ports, starts from points offset
 * out of each port, steers round inflated obstacles of their owners, then puts the two port
 * anchors at the ends. A RoutePass scope lets one paint share routing: inside a pass each link
 * routes at most once. Pens come from the signal type's properties, with dotted and selected
 * variants made once and shared for the life of the program. Draw tests whether the route could
 * show at all before routing.
 */
#include "framework/CDS_Link.h"

#include "framework/IComponent.h"
#include "framework/IExtObject.h"
#include "framework/IExtObjectMgr.h"
#include "framework/IFanoutInputPort.h"
#include "framework/IPort.h"
#include "framework/ISignalLibraryMgr.h"
#include "framework/ISignalProperties.h"
#include "framework/LinkRouting_p.h"
#include "platform/com/ComPtr.h"
#include "platform/com/HResult.h"
#include "platform/gdi/CDC.h"

#include <array>
#include <cstdlib>
#include <memory>

IMPLEMENT_DYNAMIC(CDS_Link, CDS_LayoutObject)

namespace {

// The obstacle margin around each component, and the offsets that lead a wire out of its port.
constexpr int kObstacleMargin = 15;
// How far a route leaves its port before turning, before any stagger is added.
constexpr int kPortOffset = 10;
// Components with more ports than this stagger their wires so parallel runs do not overlap.
constexpr int kPortsBeforeStagger = 2;
// The farthest a route's offset point lies from its port: twice the largest stagger, 2 × 9, and
// the port offset.
constexpr int kRouteReach = 2 * 2 * 9 + kPortOffset;

// Monitor links of these signal types are drawn dotted in their type's colour.
constexpr std::array<GUID, 3> kDottedMonitorTypes{{
    {0x5049A7D4, 0x0BEB, 0x11D4, {0x82, 0x1A, 0x00, 0x50, 0x04, 0x63, 0x24, 0x1C}},
    {0x9224269F, 0x12E4, 0x46D8, {0x9F, 0xA4, 0xD9, 0xD5, 0x49, 0x6D, 0x05, 0xED}},
    {0x75D3782C, 0x3FBA, 0x40E5, {0xAA, 0x9D, 0x9C, 0x06, 0xBB, 0x52, 0xD2, 0xE4}},
}};

// Shared by every link for the life of the program, made on first use.
struct LinkPens {
    // Made on first need by GetSelectedPen and never remade, so its width follows whichever link
    // first needed it.
    std::unique_ptr<CPen> selected;
    // One slot per entry of kDottedMonitorTypes, at the same index; each is made from the first
    // normal pen seen for that type.
    std::array<std::unique_ptr<CPen>, kDottedMonitorTypes.size()> dotted;
};

LinkPens& SharedPens()
{
    // A function-local static: built on the first call and destroyed at program exit.
    static LinkPens pens;
    return pens;
}

// The component that owns the port, borrowed without a reference; null when there is none.
IComponent* OwnerComponent(IPort* port)
{
    // A null port gives a null owner and so a null component.
    return vell::BorrowInterface<IComponent>(port ? port->GetOwner() : nullptr);
}

bool HasManyPorts(IComponent* component)
{
    if (!component)
        return false;
    IExtObjectMgr* ports = component->GetPorts();
    // Three or more ports turn staggering on; no component or no port list means none.
    return ports && ports->GetCount() > kPortsBeforeStagger;
}

// The pass now being painted, 0 outside any; the last one handed out.
unsigned g_currentRoutePass = 0;
// Zero means outside any pass, so RoutePass skips it when the counter wraps.
unsigned g_lastRoutePass = 0;

CPoint Offset(CPoint point, int side, int distance)
{
    // Sides are 0 left, 1 top, 2 right, 3 bottom, as in GetPortAnchor, and the point moves outward
    // from that side: (100,50) on side 2 at distance 10 gives (110,50). Any other side leaves it
    // unchanged.
    switch (side) {
    case 0:
        return CPoint(point.x - distance, point.y);
    case 1:
        return CPoint(point.x, point.y - distance);
    case 2:
        return CPoint(point.x + distance, point.y);
    case 3:
        return CPoint(point.x, point.y + distance);
    default:
        return point;
    }
}

CRect Obstacle(IPort* port)
{
    CRect rect;
    // Normalised first so a mirrored owner still grows outward, then widened by 15 on every side.
    port->GetOwnerRect(&rect);
    rect.NormalizeRect();
    rect.InflateRect(kObstacleMargin, kObstacleMargin);
    return rect;
}

CRect SegmentRect(const CPoint& a, const CPoint& b, int margin)
{
    // Normalising lets the segment run either way, and the margin turns a thin segment into a
    // band: (0,0)-(20,0) with margin 3 gives (-3,-3,23,3).
    CRect rect(a.x, a.y, b.x, b.y);
    rect.NormalizeRect();
    rect.InflateRect(margin, margin);
    return rect;
}

std::unique_ptr<CPen> PenLike(CPen* model, int style, const COLORREF* color)
{
    // Takes the width from the model pen, and its colour unless one is given, with the style
    // passed in.
    LOGPEN description{};
    model->GetLogPen(&description);
    auto pen = std::make_unique<CPen>();
    pen->CreatePen(style, description.lopnWidth.x, color ? *color : description.lopnColor);
    return pen;
}

} // namespace

CDS_Link::CDS_Link(IPort* inputPort) : m_pInputPort(inputPort)
{
}

CDS_Link::RoutePass::RoutePass() : m_outer(g_currentRoutePass)
{
    // Each pass gets a fresh nonzero number, and a wrap to 0 is bumped to 1. The enclosing pass is
    // saved so that a nested pass gives it back when it ends.
    if (++g_lastRoutePass == 0)
        ++g_lastRoutePass;
    g_currentRoutePass = g_lastRoutePass;
}

CDS_Link::RoutePass::~RoutePass()
{
    // Restores the outer pass; passes must end in reverse order of their start, as scoped objects
    // do.
    g_currentRoutePass = m_outer;
}

void CDS_Link::OwnerChanged()
{
    // Drops the cached component so that the next InputComponent looks it up again from the port's
    // new owner.
    m_pInputComponent = nullptr;
}

IComponent* CDS_Link::InputComponent()
{
    // Cached after a successful lookup; a null result is not cached, so it is tried again next
    // time.
    if (!m_pInputComponent)
        m_pInputComponent = OwnerComponent(m_pInputPort);
    return m_pInputComponent;
}

bool CDS_Link::InputIsFanout()
{
    // Three states: 0 not yet asked, 1 a fanout port, 2 not. The port is asked only once per link.
    if (m_nInputFanout == 0)
        m_nInputFanout = vell::QueryBorrowed<IFanoutInputPort>(m_pInputPort, IID_IFanoutInputPort) ? 1 : 2;
    return m_nInputFanout == 1;
}

BOOL CDS_Link::IsSelected()
{
    return m_bSelected != 0;
}

BOOL CDS_Link::SetSelected(BOOL selected)
{
    // Returns the previous state; any nonzero argument counts as selected.
    const BOOL previous = m_bSelected != 0;
    m_bSelected = selected ? 1 : 0;
    return previous;
}

BOOL CDS_Link::HitTest(POINT point)
{
    if (!m_pInputPort)
        return FALSE;
    CRect near;
    // A quick reject first: the point must lie within LINK_HIT_MARGIN of the input port's bounding
    // rectangle, which for a fanout port takes in the link. The points are those of the last
    // routing, because HitTest does not route, so a link never routed has fewer than two points
    // and is never hit.
    m_pInputPort->GetBoundingRect(&near);
    near.InflateRect(LINK_HIT_MARGIN, LINK_HIT_MARGIN);
    if (!near.PtInRect(point) || m_points.size() < 2)
        return FALSE;
    for (std::size_t i = 1; i < m_points.size(); ++i) {
        if (SegmentRect(m_points[i - 1], m_points[i], LINK_HIT_MARGIN).PtInRect(point))
            return TRUE;
    }
    return FALSE;
}

CPoint CDS_Link::GetPortAnchor(IPort* port)
{
    if (!port)
        return CPoint(0, 0);
    CRect box;
    // The anchor is the middle of the side the port shows on, taken from its normalised box:
    // (10,20,30,40) on side 2 gives (30,30). An unknown side gives (0,0).
    port->CalcRect(&box);
    box.NormalizeRect();
    switch (port->GetDisplaySide()) {
    case 0:
        return CPoint(box.left, (box.top + box.bottom) / 2);
    case 1:
        return CPoint((box.left + box.right) / 2, box.top);
    case 2:
        return CPoint(box.right, (box.top + box.bottom) / 2);
    case 3:
        return CPoint((box.left + box.right) / 2, box.bottom);
    default:
        return CPoint(0, 0);
    }
}

int CDS_Link::GetStagger()
{
    IPort* peer = m_pInputPort ? m_pInputPort->GetPeerPort() : nullptr;
    // The stagger applies when either end's component has three or more ports. It is twice the
    // last decimal digit of the peer owner's number, 0 to 18, so owner number 37 gives 14, and
    // links to different peers separate.
    if (!HasManyPorts(InputComponent()) && !HasManyPorts(OwnerComponent(peer)))
        return 0;
    IExtObject* peerOwner = peer ? peer->GetOwner() : nullptr;
    return peerOwner ? 2 * (peerOwner->GetNumber() % 10) : 0;
}

void CDS_Link::Route()
{
    using namespace vell::routing;
    // Inside a pass, a link already routed in it keeps its points, while outside any pass it
    // always reroutes. The pass is recorded before the checks below, so a route that gives up is
    // not tried again in the same pass.
    if (g_currentRoutePass != 0 && m_routedPass == g_currentRoutePass)
        return;
    m_routedPass = g_currentRoutePass;
    IPort* in = m_pInputPort;
    IPort* out = in ? in->GetPeerPort() : nullptr;
    if (!in || !out)
        return;

    // A monitor route is chosen when either end is a fanout port; only the left-left and
    // left-right cases have monitor variants.
    const bool monitor = InputIsFanout() || vell::QueryBorrowed<IFanoutInputPort>(out, IID_IFanoutInputPort);
    const CPoint anchorIn = GetPortAnchor(in);
    const CPoint anchorOut = GetPortAnchor(out);
    const CRect rIn = Obstacle(in);
    const CRect rOut = Obstacle(out);
    const int k = GetStagger();
    const int sideIn = in->GetDisplaySide();
    const int sideOut = out->GetDisplaySide();
    // The input end is offset by 2k + 10 and the output end by k + 10, so with k = 14 the input
    // point lies 38 and the output point 24 out from their anchors.
    const CPoint pIn = Offset(anchorIn, sideIn, 2 * k + kPortOffset);
    const CPoint pOut = Offset(anchorOut, sideOut, k + kPortOffset);

    Polyline& p = m_points;
    p.clear();
    // An unknown side leaves the point list empty.
    if (sideIn < 0 || sideIn > 3 || sideOut < 0 || sideOut > 3)
        return;
    // Rows: the input port's display side; columns: the output port's.
    switch (sideIn * 4 + sideOut) {
    case 0 * 4 + 0:
        (monitor ? RouteMonitorLeftLeft : RouteLeftLeft)(p, pIn, rIn, pOut, rOut);
        break;
    case 0 * 4 + 1:
        // Mixed cases reuse one helper per pair of sides by swapping which end is passed first.
        // Input left with output top runs the top-left helper from the output end.
        RouteTopLeft(p, pOut, rOut, pIn, rIn);
        break;
    case 0 * 4 + 2:
        (monitor ? RouteMonitorLeftRight : RouteLeftRight)(p, pIn, rIn, pOut, rOut);
        break;
    case 0 * 4 + 3:
        RouteBottomLeft(p, pOut, rOut, pIn, rIn);
        break;
    case 1 * 4 + 0:
        RouteTopLeft(p, pIn, rIn, pOut, rOut);
        break;
    case 1 * 4 + 1:
        RouteTopTop(p, pIn, rIn, pOut, rOut);
        break;
    case 1 * 4 + 2:
        RouteTopRight(p, pIn, rIn, pOut, rOut);
        break;
    case 1 * 4 + 3:
        RouteTopBottom(p, pIn, rIn, pOut, rOut);
        break;
    case 2 * 4 + 0:
        // Input right with output left is the left-right route run from the output end.
        RouteLeftRight(p, pOut, rOut, pIn, rIn);
        break;
    case 2 * 4 + 1:
        RouteTopRight(p, pOut, rOut, pIn, rIn);
        break;
    case 2 * 4 + 2:
        RouteRightRight(p, pIn, rIn, pOut, rOut);
        break;
    case 2 * 4 + 3:
        RouteBottomRight(p, pOut, rOut, pIn, rIn);
        break;
    case 3 * 4 + 0:
        RouteBottomLeft(p, pIn, rIn, pOut, rOut);
        break;
    case 3 * 4 + 1:
        RouteTopBottom(p, pOut, rOut, pIn, rIn);
        break;
    case 3 * 4 + 2:
        RouteBottomRight(p, pIn, rIn, pOut, rOut);
        break;
    case 3 * 4 + 3:
        RouteBottomBottom(p, pIn, rIn, pOut, rOut);
        break;
    default:
        break;
    }
    // A helper that yields no points leaves the link empty, without anchors.
    if (p.empty())
        return;
    // Routines that swap their ends may start at either offset point.
    const bool startsAtInput = p.front() == pIn;
    // Each anchor goes next to its own end's offset point, so the line runs anchor, offset point,
    // route, offset point, anchor and leaves each port at its edge.
    p.insert(p.begin(), startsAtInput ? anchorIn : anchorOut);
    p.push_back(startsAtInput ? anchorOut : anchorIn);
}

CRect CDS_Link::GetBoundingRect()
{
    // Routes first, at most once per pass, then unions each segment's rectangle widened by 1.
    // Fewer than two points give an empty rectangle at the origin.
    Route();
    CRect bounds(0, 0, 0, 0);
    if (m_points.size() < 2)
        return bounds;
    bounds = SegmentRect(m_points[0], m_points[1], 1);
    for (std::size_t i = 2; i < m_points.size(); ++i) {
        const CRect segment = SegmentRect(m_points[i - 1], m_points[i], 1);
        bounds.UnionRect(bounds, &segment);
    }
    return bounds;
}

CPen* CDS_Link::GetNormalPen()
{
    // Null without a component or a signal library, in which case Draw keeps the device context's
    // current pen.
    IComponent* component = InputComponent();
    if (!component)
        return nullptr;
    ISignalLibraryMgr* signals = component->GetSignalLibraryMgr();
    if (!signals)
        return nullptr;

    GUID type{};
    m_pInputPort->GetSignalType(&type);
    ISignalProperties* properties = signals->GetSignalProperties(type);
    CPen* pen = properties ? properties->GetPen() : nullptr;
    // Non-monitor links use the signal type's own pen. Monitor links of the three listed types use
    // a dotted copy of it, made once per type and shared, while other types keep their normal pen.
    // If the type has no pen, the slot stays empty and null is returned.
    if (!InputIsFanout())
        return pen;
    for (std::size_t i = 0; i < kDottedMonitorTypes.size(); ++i) {
        if (kDottedMonitorTypes[i] != type)
            continue;
        std::unique_ptr<CPen>& dotted = SharedPens().dotted[i];
        if (!dotted && pen)
            dotted = PenLike(pen, PS_DOT, nullptr);
        return dotted.get();
    }
    return pen;
}

CPen* CDS_Link::GetSelectedPen(CDC* dc)
{
    // One selected pen serves every link and is made on first need. It is LINK_SELECTED_COLOR with
    // the width of this link's normal pen or, failing that, the width and style of the device
    // context's current pen. Later calls return it unchanged, whichever link asks.
    std::unique_ptr<CPen>& selected = SharedPens().selected;
    if (selected)
        return selected.get();
    const COLORREF red = LINK_SELECTED_COLOR;
    if (CPen* normal = GetNormalPen()) {
        selected = PenLike(normal, PS_SOLID, &red);
        return selected.get();
    }
    // With no normal pen and no current pen, nothing is cached and a later call tries again.
    CPen* current = dc ? dc->GetCurrentPen() : nullptr;
    if (!current)
        return nullptr;
    LOGPEN description{};
    current->GetLogPen(&description);
    selected = PenLike(current, static_cast<int>(description.lopnStyle), &red);
    return selected.get();
}

CPen* CDS_Link::GetLinkPen(CDC* dc)
{
    return IsSelected() ? GetSelectedPen(dc) : GetNormalPen();
}

bool CDS_Link::MayShowIn(CDC* dc, CPen* pen)
{
    IPort* in = m_pInputPort;
    IPort* out = in ? in->GetPeerPort() : nullptr;
    // Without both ends there is no route to bound, so the link is treated as possibly visible.
    if (!in || !out)
        return true;
    // A route runs between its ports' offset points and round the obstacles of their owners,
    // never beyond the box of those: that box tells without routing whether it can show.
    CRect bounds = Obstacle(in);
    const CRect outObstacle = Obstacle(out);
    bounds.UnionRect(bounds, &outObstacle);
    // Each port's box is grown by kRouteReach (46), which covers the farthest offset point, 2 × 18
    // + 10 at the largest input stagger.
    for (IPort* port : {in, out}) {
        CRect box;
        port->CalcRect(&box);
        box.NormalizeRect();
        box.InflateRect(kRouteReach, kRouteReach);
        bounds.UnionRect(bounds, &box);
    }
    // Room for the pen and for the pixels a zoomed-out mapping rounds to.
    LOGPEN description{};
    if (pen)
        pen->GetLogPen(&description);
    // Four device pixels in logical units: where each pixel covers 10 logical units they become
    // 40. Absolute values are taken since mapping modes may turn the sign.
    CSize pixels(4, 4);
    dc->DPtoLP(&pixels);
    bounds.InflateRect(std::abs(description.lopnWidth.x) + 2 + std::abs(pixels.cx),
                       std::abs(description.lopnWidth.x) + 2 + std::abs(pixels.cy));
    // RectVisible tests against the clip region, so repainting a small area skips the links
    // outside it.
    return dc->RectVisible(&bounds) != FALSE;
}

void CDS_Link::Draw(CDC* dc)
{
    // The pen is chosen before the visibility test because its width widens the tested box.
    CPen* pen = GetLinkPen(dc);
    // Routing every link of a large layout costs more than repainting a small area of it.
    if (!MayShowIn(dc, pen))
        return;
    // With no pen the current pen draws the line, and the previous pen is put back only when one
    // was selected.
    CPen* previous = pen ? dc->SelectObject(pen) : nullptr;
    // Routing comes after the visibility test, so links outside the repainted area cost no
    // routing.
    Route();
    dc->Polyline(m_points.data(), static_cast<int>(m_points.size()));
    if (previous)
        dc->SelectObject(previous);
}

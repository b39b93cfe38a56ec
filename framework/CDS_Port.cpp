/*
 * Places, draws and connects a port on its owner's rectangle. CalcRect puts a box of m_nBoxWidth
 * by m_nBoxHeight against the port's side, at fraction m_dPosition along it, using the owner's
 * layout face from OwnerLayout. GetDisplayRect and GetDisplaySide mirror this when the owner is
 * flipped, and the arrow and inner rectangles build on these. A connection is a pair of
 * m_pConnectedPort pointers that Connect and Disconnect keep mutual; the link is deleted with the
 * port. Serialize writes the version, position, side and signal type as text after the base
 * record.
 */
#include "framework/CDS_Port.h"

#include "framework/CDS_Link.h"
#include "framework/ILayoutObject.h"
#include "framework/ObjectID.h"
#include "platform/base/CArchive.h"
#include "platform/base/UiServices.h"
#include "platform/com/ComPtr.h"
#include "platform/com/HResult.h"
#include "platform/gdi/CDC.h"

#include <utility>

IMPLEMENT_DYNAMIC(CDS_Port, CExtObject)

namespace {

constexpr const char* kBadSignalTypeFormat = "%s, %s";
// How far inside the owner the inner rectangle sits.
constexpr int kInnerInset = 5;

// The fraction of a length, truncated toward zero as the layout has always placed ports.
int Along(double position, LONG length)
{
    // Truncates toward zero: 0.5 of 21 gives 10, and 0.5 of -21 gives -10.
    return static_cast<int>(position * length);
}

RECT EmptyRect()
{
    return RECT{0, 0, 0, 0};
}

} // namespace

CDS_Port::CDS_Port(IExtObject* owner) : m_pOwner(owner)
{
}

CDS_Port::CDS_Port(CDS_Port& other, IExtObject* owner) : m_pOwner(owner)
{
    // Only the base data and the fields below are copied; the peer and link keep their null
    // initializers.
    CExtObject::operator=(other);
    m_guidSignalType = other.m_guidSignalType;
    m_nSide = other.m_nSide;
    m_dPosition = other.m_dPosition;
}

CDS_Port::~CDS_Port()
{
    // The link is deleted here, but the peer port is not told.
    delete m_pLink;
    m_pLink = nullptr;
}

ILayoutObject* CDS_Port::OwnerLayout()
{
    // Only a found face is kept: an owner still being built may not show it yet.
    if (m_pOwnerLayout && m_pLayoutOwner == m_pOwner)
        return m_pOwnerLayout;
    m_pLayoutOwner = m_pOwner;
    m_pOwnerLayout = vell::BorrowInterface<ILayoutObject>(m_pOwner);
    return m_pOwnerLayout;
}

bool CDS_Port::OwnerPlacement(CRect& rect, bool& flipped)
{
    ILayoutObject* layout = OwnerLayout();
    if (!layout)
        return false;
    rect = layout->GetRect();
    flipped = layout->IsFlipped() != FALSE;
    return true;
}

RECT* CDS_Port::CalcRect(RECT* rect)
{
    *rect = EmptyRect();
    CRect owner;
    bool flipped = false;
    if (!OwnerPlacement(owner, flipped))
        return rect;

    // For example, with owner (100, 50, 200, 150), the left side and position 0.5: y = 100, and
    // the box is (91, 96, 100, 104). With h = 9, h / 2 is 4, so the box is 8 units tall.
    const int w = m_nBoxWidth;
    const int h = m_nBoxHeight;
    // The column is chosen by the extent itself, so an owner of zero width counts as flipped here.
    const bool extentPositive = owner.right - owner.left > 0;
    const int y = owner.top + Along(m_dPosition, owner.bottom - owner.top);
    const int x = owner.left + Along(m_dPosition, owner.right - owner.left);
    switch (m_nSide) {
    case PORT_SIDE_LEFT:
        *rect = extentPositive ? RECT{owner.left - w, y - h / 2, owner.left, y + h / 2}
                               : RECT{owner.left, y - h / 2, owner.left + w, y + h / 2};
        break;
    case PORT_SIDE_TOP:
        *rect = RECT{x - w / 2, owner.top - h, x + w / 2, owner.top};
        break;
    case PORT_SIDE_RIGHT:
        *rect = extentPositive ? RECT{owner.right, y - h / 2, owner.right + w, y + h / 2}
                               : RECT{owner.right - w, y - h / 2, owner.right, y + h / 2};
        break;
    case PORT_SIDE_BOTTOM:
        *rect = RECT{x - w / 2, owner.bottom, x + w / 2, owner.bottom + h};
        break;
    // An unknown side leaves the empty rectangle.
    default:
        break;
    }
    return rect;
}

RECT* CDS_Port::GetDisplayRect(RECT* rect)
{
    // CalcRect works in unflipped orientation. On a flipped owner, swapping left and right leaves
    // left greater than right, which CalcArrowShape relies on.
    CalcRect(rect);
    CRect owner;
    bool flipped = false;
    if (OwnerPlacement(owner, flipped) && flipped)
        std::swap(rect->left, rect->right);
    return rect;
}

RECT* CDS_Port::CalcInnerRect(RECT* rect)
{
    RECT box{};
    // The box supplies the span along the side; the inset from the edge sets the span across it.
    CalcRect(&box);
    *rect = EmptyRect();
    CRect owner;
    bool flipped = false;
    if (!OwnerPlacement(owner, flipped))
        return rect;

    const int w = m_nBoxWidth;
    const int h = m_nBoxHeight;
    const bool extentPositive = owner.right - owner.left > 0;
    switch (m_nSide) {
    case PORT_SIDE_LEFT:
        *rect = RECT{owner.left + kInnerInset, box.top, owner.left + kInnerInset + (extentPositive ? h : -h),
                     box.bottom};
        break;
    case PORT_SIDE_TOP:
        *rect = RECT{box.left, owner.top + kInnerInset, box.right, owner.top + kInnerInset + h};
        break;
    case PORT_SIDE_RIGHT:
        *rect = RECT{owner.right + (extentPositive ? -w : w) - kInnerInset, box.top, owner.right - kInnerInset,
                     box.bottom};
        break;
    case PORT_SIDE_BOTTOM:
        *rect = RECT{box.left, owner.bottom - h - kInnerInset, box.right, owner.bottom - kInnerInset};
        break;
    default:
        break;
    }
    return rect;
}

void CDS_Port::DrawShape(CDC* dc)
{
    // Zeroed first, so a CalcShape that leaves the points alone draws six points at the origin.
    POINT points[PORT_SHAPE_POINTS]{};
    CalcShape(points);
    dc->Polygon(points, PORT_SHAPE_POINTS);
}

void CDS_Port::CalcShape(POINT*)
{
}

void CDS_Port::CalcArrowShape(POINT* points, bool pointsInward)
{
    CalcArrowShape(points, pointsInward, m_nSide);
}

void CDS_Port::CalcArrowShape(POINT* points, bool pointsInward, int side)
{
    RECT display{};
    // Left and right come from the possibly swapped display rectangle, so the left and right
    // arrows mirror on a flipped owner; top and bottom use the normalized rectangle.
    GetDisplayRect(&display);
    const LONG l = display.left;
    const LONG t = display.top;
    const LONG r = display.right;
    const LONG b = display.bottom;
    CRect normal(display);
    normal.NormalizeRect();
    // Half the box less 2. For the 9-by-8 left box, hw = (9 - 4) / 2 = 2 and hh = (8 - 4) / 2 = 2.
    const LONG hw = (normal.Width() - 4) / 2;
    const LONG hh = (normal.Height() - 4) / 2;
    const LONG nmx = normal.left + (normal.right - normal.left) / 2;

    // Writes the six given points in order; the array must hold PORT_SHAPE_POINTS.
    auto fill = [points](std::initializer_list<POINT> six) {
        int i = 0;
        for (const POINT& p : six)
            points[i++] = p;
    };
    switch (side) {
    case PORT_SIDE_LEFT: {
        const LONG mx = l + (r - l) / 2;
        const LONG my = t + (b - t) / 2;
        // The first two points draw the stem from the outer edge to the middle, the next three the
        // head, and the repeated middle closes the polygon.
        if (pointsInward)
            fill({{r, my}, {mx, my}, {l, my + hh}, {l, my - hh}, {mx, my}, {mx, my}});
        else
            fill({{r, my}, {mx, my}, {mx, my + hh}, {l, my}, {mx, my - hh}, {mx, my}});
        break;
    }
    case PORT_SIDE_TOP: {
        const LONG mx = nmx;
        const LONG my = normal.bottom - (normal.bottom - normal.top) / 2;
        const LONG nt = normal.top;
        const LONG nb = normal.bottom;
        if (pointsInward)
            fill({{mx, nb}, {mx, my}, {mx - hw, nt}, {mx + hw, nt}, {mx, my}, {mx, my}});
        else
            fill({{mx, nb}, {mx, my}, {mx - hw, my}, {mx, nt}, {mx + hw, my}, {mx, my}});
        break;
    }
    case PORT_SIDE_RIGHT: {
        const LONG mx = l + (r - l) / 2;
        const LONG my = t + (b - t) / 2;
        if (pointsInward)
            fill({{l, my}, {mx, my}, {r, my - hh}, {r, my + hh}, {mx, my}, {mx, my}});
        else
            fill({{l, my}, {mx, my}, {mx, my - hh}, {r, my}, {mx, my + hh}, {mx, my}});
        break;
    }
    case PORT_SIDE_BOTTOM: {
        const LONG mx = nmx;
        const LONG my = normal.top + (normal.bottom - normal.top) / 2;
        const LONG nt = normal.top;
        const LONG nb = normal.bottom;
        if (pointsInward)
            fill({{mx, nt}, {mx, my}, {mx + hw, nb}, {mx - hw, nb}, {mx, my}, {mx, my}});
        else
            fill({{mx, nt}, {mx, my}, {mx + hw, my}, {mx, nb}, {mx - hw, my}, {mx, my}});
        break;
    }
    default:
        break;
    }
}

void CDS_Port::Draw(CDC* dc)
{
    DrawShape(dc);
    // The port's own link is drawn only while it has a peer.
    if (IsConnected() && m_pLink)
        m_pLink->Draw(dc);
}

BOOL CDS_Port::IsConnected()
{
    return GetConnectedPort() != nullptr;
}

void CDS_Port::SetLink(CDS_Link* link)
{
    m_pLink = link;
}

BOOL CDS_Port::Disconnect()
{
    IPort* former = m_pConnectedPort;
    // Clearing this side before calling the former peer is what ends the callback.
    SetConnectedPort(nullptr);
    // The former peer clears its side and calls back; the call back finds no peer and stops.
    if (former)
        former->Disconnect();
    return TRUE;
}

BOOL CDS_Port::DisconnectAll()
{
    // The qualified call always runs this class's Disconnect, even in a derived port.
    return CDS_Port::Disconnect();
}

void CDS_Port::SetConnectedPort(IPort* port)
{
    m_pConnectedPort = port;
    // Losing the peer deselects the link.
    if (!port && m_pLink)
        m_pLink->SetSelected(FALSE);
}

RECT* CDS_Port::GetLinkRect(RECT* rect)
{
    *rect = EmptyRect();
    IPort* peer = GetConnectedPort();
    if (!peer)
        return rect;
    // The link rectangle comes from the peer's link, not this port's.
    if (CDS_Link* link = peer->GetLink())
        *rect = link->GetBoundingRect();
    return rect;
}

RECT* CDS_Port::GetBoundingRect(RECT* rect)
{
    CRect bounds;
    CalcRect(&bounds);
    if (IsConnected()) {
        RECT linkRect{};
        GetLinkRect(&linkRect);
        // The bounds take in the box, the peer's link and this port's own link.
        bounds.UnionRect(bounds, &linkRect);
        if (m_pLink) {
            const CRect own = m_pLink->GetBoundingRect();
            bounds.UnionRect(bounds, &own);
        }
    }
    *rect = bounds;
    return rect;
}

IPort* CDS_Port::GetConnectedPort()
{
    return m_pConnectedPort;
}

IPort* CDS_Port::GetPeerPort()
{
    return GetConnectedPort();
}

void CDS_Port::SetOwner(IExtObject* owner)
{
    m_pOwner = owner;
    // Clearing the cached face makes the next OwnerLayout look up the new owner.
    m_pOwnerLayout = nullptr;
    if (m_pLink)
        m_pLink->OwnerChanged();
}

IExtObject* CDS_Port::GetOwner()
{
    return m_pOwner;
}

BOOL CDS_Port::Connect(IPort* other, BOOL force)
{
    if (!other)
        return FALSE;
    // An existing connection blocks a new one unless force is set.
    if (m_pConnectedPort && !force)
        return FALSE;
    IPort* self = this;
    // A forced reconnect lets go of the previous peers on both ends first, so that no port is left
    // pointing at one that no longer points back.
    if (m_pConnectedPort && m_pConnectedPort != other && m_pConnectedPort->GetConnectedPort() == self)
        m_pConnectedPort->SetConnectedPort(nullptr);
    IPort* otherPeer = other->GetConnectedPort();
    // The other port's old peer is cleared only if it still points back at the other port.
    if (otherPeer && otherPeer != self && otherPeer->GetConnectedPort() == other)
        otherPeer->SetConnectedPort(nullptr);

    m_pConnectedPort = other;
    // SetConnectedPort rather than Connect, so the other end does not start a second connect.
    other->SetConnectedPort(self);
    return TRUE;
}

int CDS_Port::GetSide()
{
    return m_nSide;
}

int CDS_Port::GetDisplaySide()
{
    CRect owner;
    bool flipped = false;
    // Only left and right swap on a flipped owner; top and bottom stay.
    if (!OwnerPlacement(owner, flipped) || !flipped)
        return m_nSide;
    switch (m_nSide) {
    case PORT_SIDE_LEFT:
        return PORT_SIDE_RIGHT;
    case PORT_SIDE_RIGHT:
        return PORT_SIDE_LEFT;
    default:
        return m_nSide;
    }
}

void CDS_Port::SetSide(int side)
{
    m_nSide = side;
}

double CDS_Port::GetPosition()
{
    return m_dPosition;
}

void CDS_Port::SetPosition(double position)
{
    m_dPosition = position;
}

void CDS_Port::SetPortNumber(int number)
{
    SetNumber(number);
}

int CDS_Port::GetPortNumber()
{
    return GetNumber();
}

GUID* CDS_Port::GetSignalType(GUID* type)
{
    *type = m_guidSignalType;
    return type;
}

void CDS_Port::SetSignalType(GUID type)
{
    m_guidSignalType = type;
}

BOOL CDS_Port::IsCompatible(IPort* other)
{
    if (!other)
        return FALSE;
    GUID otherType{};
    other->GetSignalType(&otherType);
    // Ports match when their types are equal or either side accepts any signal.
    return m_guidSignalType == otherType || m_guidSignalType == GUID_AnySignal || otherType == GUID_AnySignal;
}

CDS_Link* CDS_Port::GetLink()
{
    return m_pLink;
}

RECT* CDS_Port::GetOwnerRect(RECT* rect)
{
    CRect owner;
    bool flipped = false;
    *rect = OwnerPlacement(owner, flipped) ? static_cast<RECT>(owner) : EmptyRect();
    return rect;
}

ISignal* CDS_Port::GetSignal(int, int)
{
    return nullptr;
}

ISignal* CDS_Port::PopSignal(int)
{
    return nullptr;
}

int CDS_Port::GetSignalCount(int)
{
    return 0;
}

void CDS_Port::PutSignal(ISignal*, int)
{
}

void CDS_Port::Serialize(CArchive& ar)
{
    CExtObject::Serialize(ar);
    if (ar.IsStoring()) {
        // The version is written again after the base record, and the side is widened to LONG for
        // the archive.
        ar << GetVersion() << m_dPosition << LONG{m_nSide} << vell::GuidToString(m_guidSignalType);
        return;
    }
    LONG side = 0;
    CString typeText;
    // Read back in the same order as it was written.
    ar >> m_strLoadedVersion >> m_dPosition >> side >> typeText;
    m_nSide = side;
    if (vell::GuidFromString(typeText.GetString(), m_guidSignalType))
        return;
    CString message;
    message.Format(kBadSignalTypeFormat, typeText.GetString(), typeText.GetString());
    AfxMessageBox(message);
    // A type that cannot be read connects to nothing but any-signal ports, rather than to whatever
    // the record before it left behind.
    m_guidSignalType = GUID_NULL;
}

HRESULT CDS_Port::QueryInterface(REFIID riid, void** ppvObject)
{
    // IPort is answered here first; every other interface goes to the base class.
    if (const auto answer = vell::AnswerOwnInterface<IPort>(this, riid, ppvObject, IID_IPort, false))
        return *answer;
    return CExtObject::QueryInterface(riid, ppvObject);
}

DWORD CDS_Port::GetID()
{
    // Builds the id from the design version (bits from 28 up) and the component field (bits from
    // 16 up) of m_dwParentID, the port kind and this port's number, then reads it back from the
    // shared g_dwObjectID, which is cleared first.
    g_dwObjectID = 0;
    const DWORD designVersion = (m_dwParentID & OBJECT_ID_DESIGN_VERSION_MASK) >> 28;
    const DWORD component = (m_dwParentID & OBJECT_ID_COMPONENT_MASK) >> 16;
    MakeObjectID(designVersion, component, OBJECT_KIND_PORT, static_cast<DWORD>(m_nNumber));
    return g_dwObjectID;
}

CString CDS_Port::GetVersion()
{
    return EXT_OBJECT_VERSION;
}

IExtObject* CDS_Port::Clone()
{
    return nullptr;
}

BOOL CDS_Port::EditProperties()
{
    return FALSE;
}

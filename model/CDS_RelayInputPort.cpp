#include "model/CDS_RelayInputPort.h"

#include "framework/CDS_Link.h"
#include "framework/IOutputPort.h"
#include "platform/base/CArchive.h"
#include "platform/com/ComPtr.h"
#include "platform/com/HResult.h"

IMPLEMENT_DYNAMIC(CDS_RelayInputPort, CDS_InputPort)

CDS_RelayInputPort::CDS_RelayInputPort(IExtObject* owner) : CDS_InputPort(owner)
{
    m_guidSignalType = GUID_AnySignal;
}

// Sharing the source's partner would leave two relay ports claiming one inner port, and the first
// to be destroyed would unpair it from the other.
CDS_RelayInputPort::CDS_RelayInputPort(CDS_RelayInputPort& other, IExtObject* owner) : CDS_InputPort(other, owner)
{
}

CDS_RelayInputPort::~CDS_RelayInputPort()
{
    Unpair();
}

void CDS_RelayInputPort::CalcShape(POINT* points)
{
    if (IsOwnerEntered())
        CalcArrowShape(points, false, (m_nSide + 2) % 4);
    else
        CalcArrowShape(points, true);
}

void CDS_RelayInputPort::Serialize(CArchive& ar)
{
    CDS_InputPort::Serialize(ar);
    SerializePartnerID(ar);
}

HRESULT CDS_RelayInputPort::QueryInterface(REFIID riid, void** ppvObject)
{
    if (const auto answer = vell::AnswerOwnInterface<IRelayInputPort>(this, riid, ppvObject, IID_IRelayInputPort, false))
        return *answer;
    if (const auto answer = vell::AnswerOwnInterface<IRelayPort>(this, riid, ppvObject, IID_IRelayPort, false))
        return *answer;
    return CDS_InputPort::QueryInterface(riid, ppvObject);
}

IExtObject* CDS_RelayInputPort::Clone()
{
    return new CDS_RelayInputPort(*this, m_pOwner);
}

IPort* CDS_RelayInputPort::StepOutward(IPort* relayInput, OuterWalk& walk)
{
    walk.last = relayInput;
    walk.outer = relayInput->GetConnectedPort();
    return walk.outer && IsRelayInput(walk.outer) ? walk.outer : nullptr;
}

CDS_RelayInputPort::OuterWalk CDS_RelayInputPort::WalkOutward()
{
    // Connections restored from a file may join relay input ports in a circle. As for partners, a
    // second walker at double pace meets the first again exactly when they do.
    OuterWalk walk;
    OuterWalk behind;
    IPort* slow = this;
    IPort* fast = this;
    for (;;) {
        fast = StepOutward(fast, walk);
        if (!fast)
            return walk;
        fast = StepOutward(fast, walk);
        if (!fast)
            return walk;
        slow = StepOutward(slow, behind);
        if (slow == fast)
            return OuterWalk{};
    }
}

// Only an output port holds signals. Reading on through anything else, an input port connected
// back to this one above all, would come round to this port again.
IOutputPort* CDS_RelayInputPort::SignalSource()
{
    return OutputOf(WalkOutward().outer);
}

ISignal* CDS_RelayInputPort::GetSignal(int index, int iteration)
{
    IOutputPort* source = SignalSource();
    return source ? source->GetSignal(index, iteration) : nullptr;
}

ISignal* CDS_RelayInputPort::PopSignal(int iteration)
{
    IOutputPort* source = SignalSource();
    return source ? source->PopSignal(iteration) : nullptr;
}

int CDS_RelayInputPort::GetSignalCount(int iteration)
{
    IOutputPort* source = SignalSource();
    return source ? source->GetSignalCount(iteration) : 0;
}

RECT* CDS_RelayInputPort::CalcRect(RECT* rect)
{
    if (!IsOwnerEntered())
        return CDS_InputPort::CalcRect(rect);
    GetInnerRect(rect);
    return rect;
}

void CDS_RelayInputPort::Draw(CDC* dc)
{
    DrawShape(dc);
    if (!IsOwnerEntered() && IsConnected() && m_pLink)
        m_pLink->Draw(dc);
}

RECT* CDS_RelayInputPort::GetBoundingRect(RECT* rect)
{
    CDS_InputPort::GetBoundingRect(rect);
    CRect bounds(*rect);
    AddPartnerRect(bounds);
    *rect = bounds;
    return rect;
}

int CDS_RelayInputPort::GetDisplaySide()
{
    return DisplaySideOf(CDS_InputPort::GetDisplaySide());
}

GUID* CDS_RelayInputPort::GetSignalType(GUID* type)
{
    const OuterWalk walk = WalkOutward();
    if (walk.outer)
        return walk.outer->GetSignalType(type);
    IRelayPort* last = RelayOf(walk.last);
    IPort* end = last ? last->GetEndPort() : nullptr;
    if (end)
        return end->GetSignalType(type);
    *type = GUID_AnySignal;
    return type;
}

void CDS_RelayInputPort::SetSignalType(GUID type)
{
    SetEndPortSignalType(type);
}

RECT* CDS_RelayInputPort::GetOwnerRect(RECT* rect)
{
    if (!IsOwnerEntered())
        return CDS_InputPort::GetOwnerRect(rect);
    SheetEdgeBand(rect, CDS_InputPort::GetDisplaySide());
    return rect;
}

BOOL CDS_RelayInputPort::Connect(IPort* other, BOOL)
{
    return ConnectSides(other);
}

BOOL CDS_RelayInputPort::Disconnect()
{
    return DisconnectSide();
}

/*
 * Implements a relay input port whose signal comes from the far end of a chain of relay inputs
 * connected outward. WalkOutward follows the connections until it reaches a port that is not a
 * relay input, or no port at all, and it detects loops in the chain. SignalSource and
 * GetSignalType both work from its result. The port answers the relay interfaces itself and draws
 * its link only while its owner is not entered.
 */
#include "model/CDS_RelayInputPort.h"

#include "framework/CDS_Link.h"
#include "framework/IOutputPort.h"
#include "platform/com/ComPtr.h"
#include "platform/com/HResult.h"

IMPLEMENT_DYNAMIC(CDS_RelayInputPort, CDS_InputPort)

CDS_RelayInputPort::CDS_RelayInputPort(IExtObject* owner) : RelayPortOf(owner)
{
}

CDS_RelayInputPort::CDS_RelayInputPort(CDS_RelayInputPort& other, IExtObject* owner) : RelayPortOf(other, owner)
{
}

CDS_RelayInputPort::~CDS_RelayInputPort()
{
    Unpair();
}

HRESULT CDS_RelayInputPort::QueryInterface(REFIID riid, void** ppvObject)
{
    // The relay interfaces are checked before the base input port's.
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
    // walk.last is the last relay input reached and walk.outer is whatever it connects to. The
    // step answers null when there is no connection or the connected port is not a relay input.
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
    // fast moves two steps per pass and slow one, each recording into its own walk. The walk of
    // fast is the answer when the chain ends.
    for (;;) {
        fast = StepOutward(fast, walk);
        if (!fast)
            return walk;
        fast = StepOutward(fast, walk);
        if (!fast)
            return walk;
        slow = StepOutward(slow, behind);
        // The two meet only on a loop, which gets an empty walk with no outer port.
        if (slow == fast)
            return OuterWalk{};
    }
}

// An input port connected back to this one above all would lead round to this port again.
IOutputPort* CDS_RelayInputPort::SignalSource()
{
    return OutputOf(WalkOutward().outer);
}

void CDS_RelayInputPort::Draw(CDC* dc)
{
    DrawShape(dc);
    // The link is drawn from this side only while the owner is not entered.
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

GUID* CDS_RelayInputPort::GetSignalType(GUID* type)
{
    // The type comes from the outer port if there is one, then from the end port of the last
    // relay, and otherwise it is GUID_AnySignal.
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

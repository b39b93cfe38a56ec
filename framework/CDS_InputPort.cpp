/*
 * Implements the input port. Each instance makes its own link when constructed, and signal queries
 * are forwarded to the connected output port.
 */
#include "framework/CDS_InputPort.h"

#include "framework/CDS_Link.h"
#include "platform/com/ComPtr.h"
#include "platform/com/HResult.h"

IMPLEMENT_DYNAMIC(CDS_InputPort, CDS_Port)

CDS_InputPort::CDS_InputPort(IExtObject* owner) : CDS_Port(owner)
{
    // The link is bound to this port through its IPort base.
    SetLink(new CDS_Link(static_cast<IPort*>(this)));
}

CDS_InputPort::CDS_InputPort(CDS_InputPort& other, IExtObject* owner) : CDS_Port(other, owner)
{
    // A copy gets a fresh link bound to itself, so it never shares the original's link.
    SetLink(new CDS_Link(static_cast<IPort*>(this)));
}

void CDS_InputPort::CalcShape(POINT* points)
{
    CalcArrowShape(points, true);
}

HRESULT CDS_InputPort::QueryInterface(REFIID riid, void** ppvObject)
{
    if (const auto answer = vell::AnswerOwnInterface<IInputPort>(this, riid, ppvObject, IID_IInputPort, false))
        return *answer;
    return CDS_Port::QueryInterface(riid, ppvObject);
}

IExtObject* CDS_InputPort::Clone()
{
    return new CDS_InputPort(*this, m_pOwner);
}

ISignal* CDS_InputPort::GetSignal(int index, int iteration)
{
    // An unconnected port answers null, or 0 for the count, and the arguments pass through
    // unchanged.
    IPort* peer = GetConnectedPort();
    return peer ? peer->GetSignal(index, iteration) : nullptr;
}

ISignal* CDS_InputPort::PopSignal(int iteration)
{
    IPort* peer = GetConnectedPort();
    return peer ? peer->PopSignal(iteration) : nullptr;
}

int CDS_InputPort::GetSignalCount(int iteration)
{
    IPort* peer = GetConnectedPort();
    return peer ? peer->GetSignalCount(iteration) : 0;
}

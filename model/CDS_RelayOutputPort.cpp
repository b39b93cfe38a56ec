/*
 * Implements the relay output port: each port, new or copied, gets an inner link of its own whose
 * end is the port itself, and the destructor unpairs while the whole port still stands. Signals
 * are read and cleared through the end port's output side rather than held here. Drawing, bounds
 * and the peer port change with the owner's entered state: entered, the inner wire and the partner
 * count; around the block, the plain output port's view with a fan-out marker.
 */
#include "model/CDS_RelayOutputPort.h"

#include "framework/CDS_Link.h"
#include "platform/com/ComPtr.h"
#include "platform/com/HResult.h"

IMPLEMENT_DYNAMIC(CDS_RelayOutputPort, CDS_OutputPort)

CDS_RelayOutputPort::CDS_RelayOutputPort(IExtObject* owner) : RelayPortOf(owner)
{
    CreateInnerLink();
}

CDS_RelayOutputPort::CDS_RelayOutputPort(CDS_RelayOutputPort& other, IExtObject* owner) : RelayPortOf(other, owner)
{
    CreateInnerLink();
}

CDS_RelayOutputPort::~CDS_RelayOutputPort()
{
    Unpair();
}

void CDS_RelayOutputPort::CreateInnerLink()
{
    SetLink(new CDS_Link(static_cast<IPort*>(this)));
}

HRESULT CDS_RelayOutputPort::QueryInterface(REFIID riid, void** ppvObject)
{
    // The relay interfaces are answered before the output port's, so queries for IRelayOutputPort
    // or IRelayPort end here.
    if (const auto answer = vell::AnswerOwnInterface<IRelayOutputPort>(this, riid, ppvObject, IID_IRelayOutputPort, false))
        return *answer;
    if (const auto answer = vell::AnswerOwnInterface<IRelayPort>(this, riid, ppvObject, IID_IRelayPort, false))
        return *answer;
    return CDS_OutputPort::QueryInterface(riid, ppvObject);
}

IExtObject* CDS_RelayOutputPort::Clone()
{
    return new CDS_RelayOutputPort(*this, m_pOwner);
}

// Read through the end port's output side: an inner input port paired here would otherwise ask its
// connected port, this one, again and again.
IOutputPort* CDS_RelayOutputPort::SignalSource()
{
    return OutputOf(GetEndPort());
}

void CDS_RelayOutputPort::ClearSignals()
{
    // Does nothing when there is no end port or it is not an output port.
    if (IOutputPort* source = SignalSource())
        source->ClearSignals();
}

void CDS_RelayOutputPort::Draw(CDC* dc)
{
    DrawShape(dc);
    // Around the block only the fan-out marker is added; entered, the inner wire is drawn only
    // once the port is paired and has its link.
    if (!IsOwnerEntered())
        DrawFanoutMarker(dc);
    else if (m_pPartner && m_pLink)
        m_pLink->Draw(dc);
}

RECT* CDS_RelayOutputPort::GetBoundingRect(RECT* rect)
{
    CDS_OutputPort::GetBoundingRect(rect);
    CRect bounds(*rect);
    // The partner's rectangle is added in either state; the inner link's only when entered.
    AddPartnerRect(bounds);
    if (IsOwnerEntered() && m_pLink) {
        const CRect inner = m_pLink->GetBoundingRect();
        bounds.UnionRect(bounds, &inner);
    }
    *rect = bounds;
    return rect;
}

IPort* CDS_RelayOutputPort::GetPeerPort()
{
    return IsOwnerEntered() ? m_pPartner : CDS_OutputPort::GetPeerPort();
}

GUID* CDS_RelayOutputPort::GetSignalType(GUID* type)
{
    return EndPortSignalType(type);
}

#include "model/CDS_RelayOutputPort.h"

#include "framework/CDS_Link.h"
#include "platform/base/CArchive.h"
#include "platform/com/ComPtr.h"
#include "platform/com/HResult.h"

IMPLEMENT_DYNAMIC(CDS_RelayOutputPort, CDS_OutputPort)

CDS_RelayOutputPort::CDS_RelayOutputPort(IExtObject* owner) : CDS_OutputPort(owner)
{
    m_guidSignalType = GUID_AnySignal;
    CreateInnerLink();
}

// Sharing the source's partner would leave two relay ports claiming one inner port, and the first
// to be destroyed would unpair it from the other.
CDS_RelayOutputPort::CDS_RelayOutputPort(CDS_RelayOutputPort& other, IExtObject* owner)
    : CDS_OutputPort(other, owner)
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

void CDS_RelayOutputPort::CalcShape(POINT* points)
{
    if (IsOwnerEntered())
        CalcArrowShape(points, true, (m_nSide + 2) % 4);
    else
        CalcArrowShape(points, false);
}

void CDS_RelayOutputPort::Serialize(CArchive& ar)
{
    CDS_OutputPort::Serialize(ar);
    SerializePartnerID(ar);
}

HRESULT CDS_RelayOutputPort::QueryInterface(REFIID riid, void** ppvObject)
{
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

ISignal* CDS_RelayOutputPort::GetSignal(int index, int iteration)
{
    IOutputPort* source = OutputOf(GetEndPort());
    return source ? source->GetSignal(index, iteration) : nullptr;
}

ISignal* CDS_RelayOutputPort::PopSignal(int iteration)
{
    IOutputPort* source = OutputOf(GetEndPort());
    return source ? source->PopSignal(iteration) : nullptr;
}

// Counted through the end port's output side, like the reads: an inner input port paired here would
// otherwise ask its connected port, this one, again and again.
int CDS_RelayOutputPort::GetSignalCount(int iteration)
{
    IOutputPort* source = OutputOf(GetEndPort());
    return source ? source->GetSignalCount(iteration) : 0;
}

void CDS_RelayOutputPort::ClearSignals()
{
    if (IOutputPort* source = OutputOf(GetEndPort()))
        source->ClearSignals();
}

RECT* CDS_RelayOutputPort::CalcRect(RECT* rect)
{
    if (!IsOwnerEntered())
        return CDS_OutputPort::CalcRect(rect);
    GetInnerRect(rect);
    return rect;
}

void CDS_RelayOutputPort::Draw(CDC* dc)
{
    DrawShape(dc);
    if (!IsOwnerEntered())
        DrawFanoutMarker(dc);
    else if (m_pPartner && m_pLink)
        m_pLink->Draw(dc);
}

RECT* CDS_RelayOutputPort::GetBoundingRect(RECT* rect)
{
    CDS_OutputPort::GetBoundingRect(rect);
    CRect bounds(*rect);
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

int CDS_RelayOutputPort::GetDisplaySide()
{
    return DisplaySideOf(CDS_OutputPort::GetDisplaySide());
}

GUID* CDS_RelayOutputPort::GetSignalType(GUID* type)
{
    return EndPortSignalType(type);
}

void CDS_RelayOutputPort::SetSignalType(GUID type)
{
    SetEndPortSignalType(type);
}

RECT* CDS_RelayOutputPort::GetOwnerRect(RECT* rect)
{
    if (!IsOwnerEntered())
        return CDS_OutputPort::GetOwnerRect(rect);
    SheetEdgeBand(rect, CDS_OutputPort::GetDisplaySide());
    return rect;
}

BOOL CDS_RelayOutputPort::Connect(IPort* other, BOOL)
{
    return ConnectSides(other);
}

BOOL CDS_RelayOutputPort::Disconnect()
{
    return DisconnectSide();
}

/*
 * Implements an input port that can also join a port monitor (CDS_PortFanout). While joined, its
 * peer is the port owned by the monitor, and its link is drawn with it and counted in its bounds.
 * Joining records the monitor and adds the port to it. Disconnecting, which the destructor also
 * runs, removes the port from the monitor and clears the pointer, so port and monitor agree on
 * membership. Anything else falls back to the plain input port.
 */
#include "framework/CDS_FanoutInputPort.h"

#include "framework/CDS_Link.h"
#include "framework/CDS_PortFanout.h"
#include "framework/IOutputPort.h"
#include "platform/com/ComPtr.h"
#include "platform/com/HResult.h"

IMPLEMENT_DYNAMIC(CDS_FanoutInputPort, CDS_InputPort)

CDS_FanoutInputPort::CDS_FanoutInputPort(IExtObject* owner) : CDS_InputPort(owner)
{
}

CDS_FanoutInputPort::CDS_FanoutInputPort(CDS_FanoutInputPort& other, IExtObject* owner)
    : CDS_InputPort(other, owner)
{
}

CDS_FanoutInputPort::~CDS_FanoutInputPort()
{
    // Removes the port from its monitor before it is destroyed, so the monitor's list keeps no
    // dangling member.
    CDS_FanoutInputPort::Disconnect();
}

HRESULT CDS_FanoutInputPort::QueryInterface(REFIID riid, void** ppvObject)
{
    // Answers IFanoutInputPort here; any other interface goes on to the input port.
    if (const auto answer = vell::AnswerOwnInterface<IFanoutInputPort>(this, riid, ppvObject, IID_IFanoutInputPort, false))
        return *answer;
    return CDS_InputPort::QueryInterface(riid, ppvObject);
}

IExtObject* CDS_FanoutInputPort::Clone()
{
    // The copy starts with no monitor: the copy constructor leaves m_pFanout at its null
    // initialiser.
    return new CDS_FanoutInputPort(*this, m_pOwner);
}

BOOL CDS_FanoutInputPort::Disconnect()
{
    // The base disconnect runs first, then the monitor is left. Clearing the pointer after Remove
    // makes a second call find no monitor, and the result is always TRUE.
    CDS_Port::Disconnect();
    if (m_pFanout) {
        m_pFanout->Remove(static_cast<IPort*>(this));
        SetFanout(nullptr);
    }
    return TRUE;
}

void CDS_FanoutInputPort::Draw(CDC* dc)
{
    CDS_InputPort::Draw(dc);
    // The link is drawn here only while a monitor is attached and a link exists.
    if (m_pFanout && m_pLink)
        m_pLink->Draw(dc);
}

IPort* CDS_FanoutInputPort::GetPeerPort()
{
    if (!m_pFanout)
        return nullptr;
    return vell::QueryBorrowed<IPort>(m_pFanout->GetOwner(), IID_IPort);
}

RECT* CDS_FanoutInputPort::GetBoundingRect(RECT* rect)
{
    // The base rectangle comes first and is the answer without a monitor or a monitored port;
    // otherwise it grows to take in the link's route and the monitored port's rectangle.
    CDS_InputPort::GetBoundingRect(rect);
    IPort* monitored = GetPeerPort();
    if (!m_pFanout || !monitored)
        return rect;
    CRect bounds(*rect);
    if (m_pLink) {
        const CRect link = m_pLink->GetBoundingRect();
        bounds.UnionRect(bounds, &link);
    }
    CRect box;
    monitored->CalcRect(&box);
    bounds.UnionRect(bounds, &box);
    *rect = bounds;
    return rect;
}

CDS_PortFanout* CDS_FanoutInputPort::GetFanout()
{
    return m_pFanout;
}

void CDS_FanoutInputPort::SetFanout(CDS_PortFanout* fanout)
{
    m_pFanout = fanout;
}

BOOL CDS_FanoutInputPort::HasFanout()
{
    return m_pFanout != nullptr;
}

BOOL CDS_FanoutInputPort::JoinFanout(CDS_PortFanout* fanout, BOOL force)
{
    if (!fanout)
        return FALSE;
    IPort* self = this;
    // A port already in the monitor is refused unless force is set; with force it is added again.
    if (fanout->Contains(self) && !force)
        return FALSE;
    m_pFanout = fanout;
    fanout->Add(self);
    return TRUE;
}

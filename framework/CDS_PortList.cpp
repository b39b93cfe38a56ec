/*
 * Keeps port pointers in a CPtrArray that grows by 10 slots at a time, and Find's linear pointer
 * comparison backs Add's duplicate check, Remove and Contains. DisconnectAll and GetBoundingRect
 * walk the members and reach each one's IPort through QueryInterface before calling it.
 */
#include "framework/CDS_PortList.h"

#include "framework/IPort.h"

#include <vector>

namespace {

constexpr INT_PTR kGrowBy = 10;

} // namespace

CDS_PortList::CDS_PortList()
{
    m_ports.SetSize(0, kGrowBy);
}

CDS_PortList::~CDS_PortList()
{
    DisconnectAll();
}

INT_PTR CDS_PortList::Find(IPort* port) const
{
    for (INT_PTR i = 0; i < m_ports.GetSize(); ++i) {
        if (m_ports.GetAt(i) == port)
            return i;
    }
    // -1 marks absence; Add, Remove and Contains test its sign.
    return -1;
}

void CDS_PortList::Add(IPort* port)
{
    // Adding a port that is already listed does nothing, so one pointer is never held twice.
    if (Find(port) < 0)
        m_ports.Add(port);
}

void CDS_PortList::Remove(IPort* port)
{
    const INT_PTR index = Find(port);
    // RemoveAt shifts the later members down by one, keeping their order.
    if (index >= 0)
        m_ports.RemoveAt(index);
}

BOOL CDS_PortList::Contains(IPort* port) const
{
    return Find(port) >= 0;
}

BOOL CDS_PortList::HasEntries() const
{
    return m_ports.GetSize() > 0;
}

void CDS_PortList::DisconnectAll()
{
    // A visualizer's port leaves its monitor's list as it disconnects, so walk a snapshot.
    std::vector<IPort*> members;
    for (INT_PTR i = 0; i < m_ports.GetSize(); ++i)
        members.push_back(GetAt(i));
    for (IPort* port : members) {
        // Members are kept as port pointers already; the query is the contract's way to make sure.
        IPort* asPort = nullptr;
        if (port && SUCCEEDED(port->QueryInterface(IID_IPort, reinterpret_cast<void**>(&asPort))) && asPort)
            asPort->Disconnect();
    }
}

CRect CDS_PortList::GetBoundingRect() const
{
    CRect bounds(0, 0, 0, 0);
    for (INT_PTR i = 0; i < m_ports.GetSize(); ++i) {
        IPort* port = GetAt(i);
        IPort* asPort = nullptr;
        if (!port || FAILED(port->QueryInterface(IID_IPort, reinterpret_cast<void**>(&asPort))) || !asPort)
            continue;
        RECT rect{};
        asPort->GetBoundingRect(&rect);
        // Because the union skips empty rectangles, the (0, 0, 0, 0) start does not stretch the
        // result to the origin; with no usable member the result stays empty.
        bounds.UnionRect(bounds, &rect);
    }
    return bounds;
}

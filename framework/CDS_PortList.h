// A list of port interfaces without duplicates (compared by pointer), used by output ports,
// monitors and the monitor tool. It holds no references.
#pragma once

#include "platform/base/CArray.h"
#include "platform/base/CObject.h"
#include "platform/base/Geometry.h"

struct IPort;

class CDS_PortList : public CObject {
public:
    CDS_PortList();
    // Disconnects every member first, so no port keeps pointing at a peer through this list.
    ~CDS_PortList() override;
    CDS_PortList(const CDS_PortList&) = delete;
    CDS_PortList& operator=(const CDS_PortList&) = delete;

    void Add(IPort* port);
    void Remove(IPort* port);
    BOOL Contains(IPort* port) const;
    BOOL HasEntries() const;
    // Disconnects every member listed when it is called. The list keeps its members, except those
    // that take themselves off as they disconnect (a visualizer's port leaving its monitor).
    void DisconnectAll();
    // The union of the members' bounding rectangles (empty ones ignored), from (0, 0, 0, 0).
    CRect GetBoundingRect() const;

    INT_PTR GetCount() const { return m_ports.GetSize(); }
    IPort* GetAt(INT_PTR index) const { return static_cast<IPort*>(m_ports.GetAt(index)); }

    // The object the list belongs to; set by its user.
    void* m_pOwner = nullptr;

private:
    INT_PTR Find(IPort* port) const;

    CPtrArray m_ports;
};

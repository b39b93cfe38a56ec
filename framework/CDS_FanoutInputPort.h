// A visualizer's input port: besides an ordinary wire it can be attached to the monitor of an
// output port, from which its link is then routed and drawn.
#pragma once

#include "framework/CDS_InputPort.h"
#include "framework/IFanoutInputPort.h"

class CDS_FanoutInputPort : public CDS_InputPort, public IFanoutInputPort {
    DECLARE_DYNAMIC(CDS_FanoutInputPort)

public:
    explicit CDS_FanoutInputPort(IExtObject* owner = nullptr);
    // A detached, unconnected copy for a new owner.
    CDS_FanoutInputPort(CDS_FanoutInputPort& other, IExtObject* owner);
    // Leaves the monitor first, so it keeps no dangling member.
    ~CDS_FanoutInputPort() override;

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override { return 0; }
    ULONG Release() override { return 0; }

    IExtObject* Clone() override;

    // IPort: disconnecting also leaves the monitor (DisconnectAll does not); the peer is the
    // monitored port while attached and none otherwise; drawing and bounds take in the monitor link.
    BOOL Disconnect() override;
    void Draw(CDC* dc) override;
    IPort* GetPeerPort() override;
    RECT* GetBoundingRect(RECT* rect) override;

    // IFanoutInputPort
    CDS_PortFanout* GetFanout() override;
    void SetFanout(CDS_PortFanout* fanout) override;
    BOOL HasFanout() override;
    BOOL JoinFanout(CDS_PortFanout* fanout, BOOL force) override;

private:
    CDS_PortFanout* m_pFanout = nullptr;
};

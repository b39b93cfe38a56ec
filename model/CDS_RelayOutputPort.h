// The relay port that brings signals out of a subsystem. Inside, it takes the role of an input: the
// inner output port it is paired with has it as its connected port, and its own link is the inner
// wire. Around the block it is an output port whose readers get the signals of its end port, the
// inner output port at the end of its partners.
#pragma once

#include "framework/CDS_OutputPort.h"
#include "model/RelayPortOf.h"

class CDS_RelayOutputPort : public RelayPortOf<CDS_OutputPort, false>, public IRelayOutputPort {
    DECLARE_DYNAMIC(CDS_RelayOutputPort)

public:
    // Makes the inner link.
    explicit CDS_RelayOutputPort(IExtObject* owner = nullptr);
    // A copy for a new owner: unconnected, unpaired, with an inner link of its own and partner
    // identifier 0; in fan-out mode with a new, empty monitor.
    CDS_RelayOutputPort(CDS_RelayOutputPort& other, IExtObject* owner);
    // Unpairs: the inner partner no longer has this port as its connected port.
    ~CDS_RelayOutputPort() override;

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override { return 0; }
    ULONG Release() override { return 0; }

    // IExtObject
    IExtObject* Clone() override;

    // IOutputPort: empties the end port's lists. PutSignal is the output port's.
    void ClearSignals() override;

    // IPort: entered, the inner side.
    void Draw(CDC* dc) override;
    RECT* GetBoundingRect(RECT* rect) override;
    IPort* GetPeerPort() override;
    // The end port's; GUID_AnySignal without one.
    GUID* GetSignalType(GUID* type) override;

private:
    // The end port's output side, whose signals are read and emptied; null when there is no end port
    // or it is not an output port.
    IOutputPort* SignalSource() override;
    void CreateInnerLink();
};

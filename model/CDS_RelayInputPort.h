// The relay port that brings signals into a subsystem. Around the block it is an input port whose
// own link is its outer wire; inside, the inner input ports that have it as their connected port
// read through it the signals of the output port on its outer side. It keeps no signals itself.
#pragma once

#include "framework/CDS_InputPort.h"
#include "model/RelayPortOf.h"

class CDS_RelayInputPort : public RelayPortOf<CDS_InputPort, true>, public IRelayInputPort {
    DECLARE_DYNAMIC(CDS_RelayInputPort)

public:
    explicit CDS_RelayInputPort(IExtObject* owner = nullptr);
    // A copy for a new owner: unconnected, unpaired, with a link of its own and partner identifier 0.
    CDS_RelayInputPort(CDS_RelayInputPort& other, IExtObject* owner);
    // Unpairs: the inner partner no longer has this port as its connected port.
    ~CDS_RelayInputPort() override;

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override { return 0; }
    ULONG Release() override { return 0; }

    // IExtObject
    IExtObject* Clone() override;

    // IPort: entered, the inner side.
    void Draw(CDC* dc) override;
    RECT* GetBoundingRect(RECT* rect) override;
    // The type of the port on the outer side (through enclosing relay input ports); without one, the
    // end port's; without either GUID_AnySignal.
    GUID* GetSignalType(GUID* type) override;

private:
    // Where the outer side leads: outward through the relay input ports of enclosing subsystems to
    // the first port that is not one (`outer`), `last` being the relay input port it is connected
    // to. Both null when those ports lead round in a circle.
    struct OuterWalk {
        IPort* outer = nullptr;
        IPort* last = nullptr;
    };
    OuterWalk WalkOutward();
    static IPort* StepOutward(IPort* relayInput, OuterWalk& walk);
    // The output port on the outer side, reached through the relay input ports of enclosing
    // subsystems; null when the outer side ends anywhere else.
    IOutputPort* SignalSource() override;
};

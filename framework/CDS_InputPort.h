// A port through which signals enter a component. It stores nothing: it reads the lists of the
// output port it is connected to. It owns the link drawn to it.
#pragma once

#include "framework/CDS_Port.h"
#include "framework/IInputPort.h"

class CDS_InputPort : public CDS_Port, public IInputPort {
    DECLARE_DYNAMIC(CDS_InputPort)

public:
    explicit CDS_InputPort(IExtObject* owner = nullptr);
    // A copy for a new owner: unconnected, with a link of its own.
    CDS_InputPort(CDS_InputPort& other, IExtObject* owner);

    void CalcShape(POINT* points) override;

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override { return 0; }
    ULONG Release() override { return 0; }

    IExtObject* Clone() override;

    // IPort and IInputPort: the connected port's answers, with the same arguments.
    ISignal* GetSignal(int index, int iteration) override;
    ISignal* PopSignal(int iteration) override;
    int GetSignalCount(int iteration) override;
};

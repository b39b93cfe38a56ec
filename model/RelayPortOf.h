// What the input and the output relay port do alike over the framework port class `Port` each of
// them is: the partner record after the port's own, the inner rectangle and the band on the entered
// sheet's edge, the side turned round when seen from inside, and Connect and Disconnect acting on
// the side the owner's entered state selects. `kInward` is whether the arrow drawn around the block
// points into it; seen from inside the entered sheet it points the other way.
#pragma once

#include "framework/IOutputPort.h"
#include "framework/IPort.h"
#include "model/CDS_RelayPort.h"

class CArchive;
struct IExtObject;

template <class Port, bool kInward>
class RelayPortOf : public Port, public CDS_RelayPort {
public:
    void CalcShape(POINT* points) override
    {
        if (IsOwnerEntered())
            Port::CalcArrowShape(points, !kInward, (Port::m_nSide + 2) % 4);
        else
            Port::CalcArrowShape(points, kInward);
    }

    // The port's record, then the partner identifier (taken from the partner first, when there is
    // one).
    using Port::Serialize;
    void Serialize(CArchive& ar) override
    {
        Port::Serialize(ar);
        SerializePartnerID(ar);
    }

    // IPort: the signals of the output port SignalSource names; none and 0 without one.
    ISignal* GetSignal(int index, int iteration) override
    {
        IOutputPort* source = SignalSource();
        return source ? source->GetSignal(index, iteration) : nullptr;
    }
    ISignal* PopSignal(int iteration) override
    {
        IOutputPort* source = SignalSource();
        return source ? source->PopSignal(iteration) : nullptr;
    }
    int GetSignalCount(int iteration) override
    {
        IOutputPort* source = SignalSource();
        return source ? source->GetSignalCount(iteration) : 0;
    }

    // IPort: entered, the inner side.
    RECT* CalcRect(RECT* rect) override
    {
        if (!IsOwnerEntered())
            return Port::CalcRect(rect);
        GetInnerRect(rect);
        return rect;
    }
    int GetDisplaySide() override { return DisplaySideOf(Port::GetDisplaySide()); }
    void SetSignalType(GUID type) override { SetEndPortSignalType(type); }
    RECT* GetOwnerRect(RECT* rect) override
    {
        if (!IsOwnerEntered())
            return Port::GetOwnerRect(rect);
        SheetEdgeBand(rect, Port::GetDisplaySide());
        return rect;
    }

    // IPort and IRelayPort alike: the inner side when the owner is entered, else the outer side.
    BOOL Connect(IPort* other, BOOL) override { return ConnectSides(other); }
    BOOL Disconnect() override { return DisconnectSide(); }

protected:
    // Its own stored signal type is GUID_AnySignal: the type it reports is that of the ports it
    // joins.
    explicit RelayPortOf(IExtObject* owner) : Port(owner) { Port::m_guidSignalType = GUID_AnySignal; }
    // Sharing the source's partner would leave two relay ports claiming one inner port, and the
    // first to be destroyed would unpair it from the other.
    RelayPortOf(RelayPortOf& other, IExtObject* owner) : Port(other, owner) {}

    IPort* AsPort() override { return this; }
    // The output port the reads go to, or null. Only an output port holds signals: reading on
    // through anything else could come round to this port again.
    virtual IOutputPort* SignalSource() = 0;
};

// The monitor side of a visualizer's input port: instead of (or beside) an ordinary wire, the port
// is attached to the monitor of an output port and its link is drawn from that port. Part of the
// plug-in contract: the slots keep this order. AddRef and Release return 0.
#pragma once

#include "platform/base/Guid.h"
#include "platform/base/WinTypes.h"
#include "platform/com/Unknown.h"

class CDS_PortFanout;

// {AD344494-5AD8-4369-9012-325DC8CC483F}
inline constexpr IID IID_IFanoutInputPort{0xAD344494, 0x5AD8, 0x4369, {0x90, 0x12, 0x32, 0x5D, 0xC8, 0xCC, 0x48, 0x3F}};

struct IFanoutInputPort : IUnknown {
    // 3: the monitor the port is attached to, or null.
    virtual CDS_PortFanout* GetFanout() = 0;
    // 4: stores the monitor; the monitor's member list is not touched.
    virtual void SetFanout(CDS_PortFanout* fanout) = 0;
    // 5: TRUE while attached.
    virtual BOOL HasFanout() = 0;
    // 6: attaches the port to the monitor and lists it there once. FALSE for a null monitor, and
    // when the port is already listed there and force is FALSE.
    virtual BOOL JoinFanout(CDS_PortFanout* fanout, BOOL force) = 0;

protected:
    ~IFanoutInputPort() = default;
};

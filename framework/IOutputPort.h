// The producing side of an output port: one list of signals per sweep iteration, and the monitor
// that keeps copies of them for visualizers. Part of the plug-in contract: the slots keep this
// order. AddRef and Release return 0.
#pragma once

#include "platform/base/Guid.h"
#include "platform/base/WinTypes.h"
#include "platform/com/Unknown.h"

class CDS_PortFanout;
struct IFanoutInputPort;
struct ISignal;

// {46F86241-E4A9-43F7-87E7-B2C7468E94F7}
inline constexpr IID IID_IOutputPort{0x46F86241, 0xE4A9, 0x43F7, {0x87, 0xE7, 0xB2, 0xC7, 0x46, 0x8E, 0x94, 0xF7}};

struct IOutputPort : IUnknown {
    // 3-6: the signals of an iteration (-1: the port's current one). GetSignal answers the
    // index-th signal and PopSignal takes the first; both null when there is none. An iteration
    // outside the port's count reads as empty, and PutSignal keeps nothing for it. PutSignal keeps
    // the pointer without a reference, gives the monitor a copy and hands the signal on to the
    // connected port; called by the producing component on its worker thread.
    virtual ISignal* GetSignal(int index, int iteration) = 0;
    virtual ISignal* PopSignal(int iteration) = 0;
    virtual int GetSignalCount(int iteration) = 0;
    virtual void PutSignal(ISignal* signal, int iteration) = 0;
    // 7: called when the component's calculation is reset; empties every iteration's list without
    // releasing anything. The monitor's copies stay.
    virtual void ClearSignals() = 0;
    // 8, 9: 1 when the port carries a monitor, 0 otherwise; stored as given.
    virtual LONG GetFanoutMode() = 0;
    virtual void SetFanoutMode(LONG mode) = 0;
    // 10: makes a new, empty monitor with the port's iteration count; callers call it only when the
    // port has none.
    virtual void CreateFanout() = 0;
    // 11: deletes the monitor, which detaches every attached visualizer port; the mode stays.
    virtual void DeleteFanout() = 0;
    // 12: the monitor, owned by the port, or null.
    virtual CDS_PortFanout* GetFanout() = 0;
    // 13: attaches a visualizer's port to the monitor, making the monitor when there is none, and
    // sets fan-out mode 1; TRUE unless no monitor could be made.
    virtual BOOL AttachInput(IFanoutInputPort* port) = 0;
    // 14: the port's current sweep iteration.
    virtual int GetCurrentIteration() = 0;

protected:
    ~IOutputPort() = default;
};

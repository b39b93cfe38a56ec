// The reading side of an input port: the signals of the output port it is connected to, read in
// place. Part of the plug-in contract: the slots keep this order. AddRef and Release return 0.
#pragma once

#include "platform/base/Guid.h"
#include "platform/com/Unknown.h"

struct ISignal;

// {F1FF401B-4703-4CA4-A45C-55E4F2EA6AB1}
inline constexpr IID IID_IInputPort{0xF1FF401B, 0x4703, 0x4CA4, {0xA4, 0x5C, 0x55, 0xE4, 0xF2, 0xEA, 0x6A, 0xB1}};

struct IInputPort : IUnknown {
    // 3-5: called by the consuming component's calculation on its worker thread; each asks the
    // connected port with the same arguments (-1: its current iteration). Without a connection:
    // null, null and 0. PopSignal consumes the signal from the connected output port.
    virtual ISignal* GetSignal(int index, int iteration) = 0;
    virtual ISignal* PopSignal(int iteration) = 0;
    virtual int GetSignalCount(int iteration) = 0;

protected:
    ~IInputPort() = default;
};

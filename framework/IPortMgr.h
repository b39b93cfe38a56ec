// What a component's port manager adds to the container interfaces. Part of the plug-in contract:
// the slots keep this order. AddRef and Release return 0.
#pragma once

#include "platform/base/Guid.h"
#include "platform/com/Unknown.h"

struct IExtObject;

// {6CF61EA2-C3CB-4E65-8C73-AD02F259A899}
inline constexpr IID IID_IPortMgr{0x6CF61EA2, 0xC3CB, 0x4E65, {0x8C, 0x73, 0xAD, 0x02, 0xF2, 0x59, 0xA8, 0x99}};

struct IPortMgr : IUnknown {
    // 3: called before the component is removed or its ports reset: disconnects every port, and
    // every visualizer port attached to the monitor of one of them.
    virtual void DisconnectAll() = 0;
    // 4, 5: the owning component's IExtObject, not counted, handed to every port the manager makes.
    // Setting it leaves the ports already listed as they are.
    virtual IExtObject* GetOwner() = 0;
    virtual void SetOwner(IExtObject* owner) = 0;

protected:
    ~IPortMgr() = default;
};

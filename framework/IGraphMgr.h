// The graph list of a component, as far as it differs from a container. Part of the plug-in
// contract: the slots keep this order. AddRef and Release do nothing.
#pragma once

#include "platform/base/Guid.h"
#include "platform/base/WinTypes.h"
#include "platform/com/Unknown.h"

// {82A9B06B-EF0D-4A34-A156-34B4004AB5BD}
inline constexpr IID IID_IGraphMgr{0x82A9B06B, 0xEF0D, 0x4A34, {0xA1, 0x56, 0x34, 0xB4, 0x00, 0x4A, 0xB5, 0xBD}};

struct IGraphMgr : IUnknown {
    // 3: Update on every graph, first to last; TRUE when every one succeeded.
    virtual BOOL UpdateGraphs() = 0;
    // 4, 5: the owning component; not counted.
    virtual IUnknown* GetOwner() = 0;
    virtual void SetOwner(IUnknown* owner) = 0;

protected:
    ~IGraphMgr() = default;
};

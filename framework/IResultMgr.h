// The result list of one owner, as far as it differs from a container. Part of the plug-in contract:
// the slots keep this order. It answers IExtObject and this interface only; holders get the
// container interface from the owner. AddRef and Release do nothing.
#pragma once

#include "platform/base/Guid.h"
#include "platform/com/Unknown.h"

// {2AE04F39-B2B4-4E78-81F2-D51A5D499FA6}
inline constexpr IID IID_IResultMgr{0x2AE04F39, 0xB2B4, 0x4E78, {0x81, 0xF2, 0xD5, 0x1A, 0x5D, 0x49, 0x9F, 0xA6}};

struct IResultMgr : IUnknown {
    // 3, 4: the object that owns the manager; not counted.
    virtual IUnknown* GetOwner() = 0;
    virtual void SetOwner(IUnknown* owner) = 0;

protected:
    ~IResultMgr() = default;
};

// The interface of a component, as far as its ports and links need it. Part of the plug-in
// contract; the remaining slots come with the component, and these keep their place among them.
#pragma once

#include "platform/base/Guid.h"
#include "platform/com/Unknown.h"

struct IExtObjectMgr;
struct ISignalLibraryMgr;

// {5015F7DD-0882-4249-A924-CACCC50FCCDB}
inline constexpr IID IID_IComponent{0x5015F7DD, 0x0882, 0x4249, {0xA9, 0x24, 0xCA, 0xCC, 0xC5, 0x0F, 0xCC, 0xDB}};

struct IComponent : IUnknown {
    // The component's parameter manager; the component's automation object looks parameters up in
    // it by name.
    virtual IExtObjectMgr* GetParameters() = 0;
    // The component's port manager; links ask it how many ports the component has.
    virtual IExtObjectMgr* GetPorts() = 0;
    // The signal library manager handed in by the application, or null; not counted. Links and
    // monitor markers take their pens from it, monitors create their saved copies through it.
    virtual ISignalLibraryMgr* GetSignalLibraryMgr() = 0;

protected:
    ~IComponent() = default;
};

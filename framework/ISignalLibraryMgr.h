// The application's signal library manager as components see it: it finds a signal type's
// catalogue entry and creates signals by type. A plain interface without reference counting: the
// manager lives as long as the application. Part of the plug-in contract: the slots keep this order.
#pragma once

#include "platform/base/Guid.h"

struct ISignalProperties;
struct IUnknown;

struct ISignalLibraryMgr {
    // 0: the catalogue entry of the type among all loaded signal libraries, or null; no reference
    // is added.
    virtual ISignalProperties* GetSignalProperties(GUID type) = 0;
    // 1: a new signal of the type, with one reference the caller owns, or null when no library
    // makes it. Used when a monitor's saved copies are loaded.
    virtual IUnknown* CreateSignal(GUID type) = 0;

protected:
    ~ISignalLibraryMgr() = default;
};

// The root interface of every object that crosses a library boundary. Outside libraries are built
// against this declaration, so the three slots keep their order and no virtual destructor is added:
// objects are destroyed by their own Release.
#pragma once

#include "platform/base/Guid.h"
#include "platform/base/WinTypes.h"
#include "platform/com/HResult.h"

struct IUnknown {
    // E_NOINTERFACE (and a null *ppvObject) when the object does not offer `riid`; E_POINTER for a
    // null ppvObject. A successful answer carries a reference the caller releases.
    virtual HRESULT QueryInterface(REFIID riid, void** ppvObject) = 0;
    // Both return the new reference count, for diagnostics only.
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

using LPUNKNOWN = IUnknown*;

inline constexpr IID IID_IUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

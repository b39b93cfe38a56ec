// The catalogue entry of one component type, as a component library offers it: names, maker texts,
// the providing library's class identifier and the icon drawn in the component list and on the
// layout. Part of the plug-in contract: the slots keep this order. Texts come back by value.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Guid.h"
#include "platform/com/Unknown.h"
#include "platform/gdi/GdiTypes.h"

// {A7BA93A5-0AF0-11D4-93C3-0050DAB7C5D6}
inline constexpr IID IID_IComponentProperties{0xA7BA93A5, 0x0AF0, 0x11D4, {0x93, 0xC3, 0x00, 0x50, 0xDA, 0xB7, 0xC5, 0xD6}};

struct IComponentProperties : IUnknown {
    // 3: an object the entry owns; the host never calls it, the built-in type answers null.
    virtual IUnknown* GetPrototype() = 0;
    // 4: the name the type is registered under; also the component's library and component name.
    virtual CString GetName() = 0;
    // 5, 6: two texts naming the maker.
    virtual CString GetMakerName() = 0;
    virtual CString GetMakerInfo() = 0;
    // 7, 8: version text and short type name.
    virtual CString GetVersion() = 0;
    virtual CString GetTypeName() = 0;
    // 9: the providing library's name; it selects the library's page in the component list.
    virtual CString GetLibraryName() = 0;
    // 10: writes the providing library's registered class identifier and returns the same pointer.
    virtual CLSID* GetCLSID(CLSID* clsid) = 0;
    // 11: the type's icon; the entry keeps it.
    virtual HICON GetIcon() = 0;
    // 12: flags of the type's own; the host never reads them.
    virtual LONG GetTypeFlags() = 0;

protected:
    ~IComponentProperties() = default;
};

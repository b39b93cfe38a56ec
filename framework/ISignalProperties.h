// The catalogue entry of one signal type, implemented by the signal libraries. Part of the plug-in
// contract: the slots keep this order; the slots the host does not call are the library's own.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Guid.h"
#include "platform/com/Unknown.h"
#include "platform/gdi/GdiTypes.h"

class CPen;

// {2050D787-1A35-49AA-80D2-F7D8E816870C}
inline constexpr IID IID_ISignalProperties{0x2050D787, 0x1A35, 0x49AA, {0x80, 0xD2, 0xF7, 0xD8, 0xE8, 0x16, 0x87, 0x0C}};

struct ISignalProperties : IUnknown {
    // 3: the pen links and monitor markers of this type are drawn with; it stays owned by the
    // entry and lives as long as the entry.
    virtual CPen* GetPen() = 0;
    // 4: the type's name, shown in tips and browsers and used to create signals of the type.
    virtual CString GetName() = 0;
    // 5: the type's icon, shown by the signal library browser; the entry keeps it. Null when the type
    // has none.
    virtual HICON GetIcon() = 0;
    // 6, 7: the library's own.
    virtual void Reserved6() = 0;
    virtual void Reserved7() = 0;
    // 8: writes the type's identifier into the caller's buffer and returns that buffer.
    virtual GUID* GetGUID(GUID* type) = 0;

protected:
    ~ISignalProperties() = default;
};

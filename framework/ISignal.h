// The interface of the signal objects that signal libraries make. Part of the plug-in contract: the
// slots keep this order. The framework calls only Clone, GetType and Serialize; the other slots
// belong to the signal libraries and their components, which agree on them among themselves.
//
// Ownership: a component keeps the signals it creates and releases them; ports hold signal
// pointers without a reference; a monitor holds its copies with one reference each.
#pragma once

#include "platform/base/Guid.h"
#include "platform/com/Unknown.h"

class CArchive;

// {4E39A634-70B9-469D-A16B-4CE3DB1BEE16}
inline constexpr IID IID_ISignal{0x4E39A634, 0x70B9, 0x469D, {0xA1, 0x6B, 0x4C, 0xE3, 0xDB, 0x1B, 0xEE, 0x16}};

struct ISignal : IUnknown {
    // 3: called by a monitor for every signal put into its port; a new signal with the same
    // content, whose one reference the caller owns.
    virtual ISignal* Clone() = 0;
    // 4-7: the signal library's own.
    virtual void Reserved4() = 0;
    virtual void Reserved5() = 0;
    virtual void Reserved6() = 0;
    virtual void Reserved7() = 0;
    // 8: writes the signal's type into the caller's buffer and returns that buffer; a monitor
    // stores it in front of the signal's data.
    virtual GUID* GetType(GUID* type) = 0;
    // 9-12: the signal library's own.
    virtual void Reserved9() = 0;
    virtual void Reserved10() = 0;
    virtual void Reserved11() = 0;
    virtual void Reserved12() = 0;
    // 13: writes or reads the signal's own data, in the library's format, when a monitor's copies
    // are saved or loaded with the project.
    virtual void Serialize(CArchive* archive) = 0;

protected:
    ~ISignal() = default;
};

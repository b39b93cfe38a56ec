// The library object of a component or signal library: it counts, names and creates the library's
// items and hands out each item's catalogue entry. The application creates one per registered library
// by class identifier (CoCreateInstance, in-process), calls Initialize right after creation and
// Uninitialize right before its final Release. Part of the plug-in contract: the slots keep this order.
//
// Items are numbered 1 to GetCount. Every BSTR handed out through this interface belongs to the
// caller, who frees it with SysFreeString.
#pragma once

#include "platform/base/Guid.h"
#include "platform/base/WinTypes.h"
#include "platform/com/Bstr.h"
#include "platform/com/HResult.h"
#include "platform/com/Unknown.h"

// {9BB1B409-A9F1-4E56-93DC-3F942301DF8B}
inline constexpr IID IID_IExtLibrary{0x9BB1B409, 0xA9F1, 0x4E56, {0x93, 0xDC, 0x3F, 0x94, 0x23, 0x01, 0xDF, 0x8B}};

struct IExtLibrary : IUnknown {
    // 3: a new instance of item `index`, answering `riid` with one reference the caller owns. The
    // application asks for IExtObject and keeps the object as the prototype of the component type.
    virtual HRESULT CreateItem(LONG index, REFIID riid, void** object) = 0;
    // 4: a new instance of the item called `name` (as GetItemName answers it). Signal libraries are
    // asked this way, with the signal type's identifier as `riid`.
    virtual HRESULT CreateItemByName(BSTR name, REFIID riid, void** object) = 0;
    // 5: the number of items.
    virtual HRESULT GetCount(LONG* count) = 0;
    // 6: the name of item `index`; the key under which the application files its catalogue entry.
    virtual HRESULT GetItemName(LONG index, BSTR* name) = 0;
    // 7: the library's name, shown to the user.
    virtual HRESULT GetLibraryName(BSTR* name) = 0;
    // 8: the catalogue entry of item `index` (IComponentProperties or ISignalProperties), with one
    // reference that the application releases when it unloads the library.
    virtual HRESULT GetItemProperties(LONG index, REFIID riid, void** object) = 0;
    // 9: never called by the application.
    virtual HRESULT Reserved() = 0;
    // 10: called once, right after creation, before any other call; the result is not examined.
    virtual HRESULT Initialize() = 0;
    // 11: called once, right before the application's final Release.
    virtual HRESULT Uninitialize() = 0;

protected:
    ~IExtLibrary() = default;
};

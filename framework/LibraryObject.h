// The library object of a component or signal library (IExtLibrary): reference counting that keeps
// the server loaded while the object lives, the interfaces it answers, the library's name, and the
// items answered from the library's catalogue of types. A library derives one class from
// LibraryObjectOf<Catalogue> and hands it to its LibraryServer (framework/LibraryServer.h).
#pragma once

#include "framework/IExtLibrary.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ServerModule.h"

namespace vell {

class LibraryObject : public ComObject<IExtLibrary> {
public:
    LibraryObject(ServerModule& module, const char* libraryName);
    LibraryObject(const LibraryObject&) = delete;
    LibraryObject& operator=(const LibraryObject&) = delete;

    // IUnknown: IExtLibrary and IUnknown. The count starts at 0, as the class factory expects.
    HRESULT QueryInterface(REFIID riid, void** object) override;

    // IExtLibrary, where every library answers alike. The host calls Initialize once after
    // creating the object and Uninitialize once before its final Release; their results are not
    // examined.
    HRESULT GetLibraryName(BSTR* name) override;
    HRESULT Reserved() override { return E_NOTIMPL; }
    HRESULT Initialize() override { return S_OK; }
    HRESULT Uninitialize() override { return S_OK; }

protected:
    ~LibraryObject() override;

    // Checks the out pointer and the index against the item count; clears *object when given.
    static HRESULT CheckItemCall(LONG index, LONG count, void** object);

private:
    ServerModule& m_module;
    const char* m_libraryName;
};

// A library object whose items are the entries of a catalogue: item 1 to Catalogue::Count(). The
// catalogue gives Entry (with Name() and the QueryInterface of the item's properties), Count(),
// At(index), Find(name) (null for an unknown name) and Create(entry, riid, object), which makes a new
// item of the entry's type answering `riid`. The item order is what the library offers: keep new
// types at the end.
template <class Catalogue>
class LibraryObjectOf : public LibraryObject {
public:
    using LibraryObject::LibraryObject;

    HRESULT CreateItem(LONG index, REFIID riid, void** object) override
    {
        const HRESULT checked = CheckItemCall(index, Catalogue::Count(), object);
        if (FAILED(checked))
            return checked;
        return Catalogue::Create(Catalogue::At(index), riid, object);
    }
    // An unknown name gives E_INVALIDARG.
    HRESULT CreateItemByName(BSTR name, REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        typename Catalogue::Entry* entry = Catalogue::Find(StringFromBstr(name));
        if (!entry)
            return E_INVALIDARG;
        return Catalogue::Create(*entry, riid, object);
    }
    HRESULT GetCount(LONG* count) override
    {
        if (!count)
            return E_POINTER;
        *count = Catalogue::Count();
        return S_OK;
    }
    HRESULT GetItemName(LONG index, BSTR* name) override
    {
        if (!name)
            return E_POINTER;
        *name = nullptr;
        if (index < 1 || index > Catalogue::Count())
            return E_INVALIDARG;
        *name = BstrFromString(Catalogue::At(index).Name());
        return *name ? S_OK : E_OUTOFMEMORY;
    }
    // The item's properties entry (also for IID_IUnknown).
    HRESULT GetItemProperties(LONG index, REFIID riid, void** object) override
    {
        const HRESULT checked = CheckItemCall(index, Catalogue::Count(), object);
        if (FAILED(checked))
            return checked;
        return Catalogue::At(index).QueryInterface(riid, object);
    }
};

} // namespace vell

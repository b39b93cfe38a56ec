// The library object of the sample component library: one item per component type, in the order of
// the catalogue (ComponentTypeEntry.cpp).
#pragma once

#include "SampleLibraryObject.h"

namespace samples {

class ComponentLibrary final : public SampleLibraryObject {
public:
    explicit ComponentLibrary(vell::ServerModule& module);

    // A new component of the item's type, with its catalogue entry set, answering `riid`: the host
    // asks for IID_IExtObject; IID_IComponent and IID_ICIDF are answered too.
    HRESULT CreateItem(LONG index, REFIID riid, void** object) override;
    // An unknown name gives E_INVALIDARG.
    HRESULT CreateItemByName(BSTR name, REFIID riid, void** object) override;
    HRESULT GetCount(LONG* count) override;
    HRESULT GetItemName(LONG index, BSTR* name) override;
    // The IComponentProperties entry (also for IID_IUnknown).
    HRESULT GetItemProperties(LONG index, REFIID riid, void** object) override;
};

} // namespace samples

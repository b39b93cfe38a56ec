// The library object of the sample component library: one item per component type, in the order of
// the catalogue (ComponentTypeEntry.cpp). An item is made as a new component of the item's type, with
// its catalogue entry set, answering `riid`: the host asks for IID_IExtObject; IID_IComponent and
// IID_ICIDF are answered too. An item's properties are its IComponentProperties entry.
#pragma once

#include "ComponentTypeEntry.h"
#include "framework/LibraryObject.h"

namespace samples {

struct ComponentCatalogue {
    using Entry = ComponentTypeEntry;
    static int Count() { return ComponentTypeCount(); }
    static Entry& At(int index) { return ComponentTypeAt(index); }
    static Entry* Find(const CString& name) { return FindComponentType(name); }
    static HRESULT Create(Entry& type, REFIID riid, void** object);
};

class ComponentLibrary final : public vell::LibraryObjectOf<ComponentCatalogue> {
public:
    explicit ComponentLibrary(vell::ServerModule& module);
};

} // namespace samples

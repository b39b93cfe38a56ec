#include "ComponentLibrary.h"

#include "ComponentTypeEntry.h"
#include "SampleComponent.h"

namespace samples {
namespace {

HRESULT CreateComponent(ComponentTypeEntry& type, REFIID riid, void** object)
{
    IExtObject* component = type.CreateComponent();
    // Held across the query so that a refused interface frees the component.
    component->AddRef();
    const HRESULT result = component->QueryInterface(riid, object);
    component->Release();
    return result;
}

} // namespace

ComponentLibrary::ComponentLibrary(vell::ServerModule& module)
    : SampleLibraryObject(module, SAMPLE_COMPONENT_LIBRARY_NAME)
{
}

HRESULT ComponentLibrary::CreateItem(LONG index, REFIID riid, void** object)
{
    const HRESULT checked = CheckItemCall(index, ComponentTypeCount(), object);
    if (FAILED(checked))
        return checked;
    return CreateComponent(ComponentTypeAt(index), riid, object);
}

HRESULT ComponentLibrary::CreateItemByName(BSTR name, REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    ComponentTypeEntry* type = FindComponentType(vell::StringFromBstr(name));
    if (!type)
        return E_INVALIDARG;
    return CreateComponent(*type, riid, object);
}

HRESULT ComponentLibrary::GetCount(LONG* count)
{
    if (!count)
        return E_POINTER;
    *count = ComponentTypeCount();
    return S_OK;
}

HRESULT ComponentLibrary::GetItemName(LONG index, BSTR* name)
{
    if (!name)
        return E_POINTER;
    *name = nullptr;
    if (index < 1 || index > ComponentTypeCount())
        return E_INVALIDARG;
    *name = vell::BstrFromString(ComponentTypeAt(index).Name());
    return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT ComponentLibrary::GetItemProperties(LONG index, REFIID riid, void** object)
{
    const HRESULT checked = CheckItemCall(index, ComponentTypeCount(), object);
    if (FAILED(checked))
        return checked;
    return ComponentTypeAt(index).QueryInterface(riid, object);
}

} // namespace samples

#include "ComponentLibrary.h"

#include "SampleComponent.h"

namespace samples {

HRESULT ComponentCatalogue::Create(ComponentTypeEntry& type, REFIID riid, void** object)
{
    IExtObject* component = type.CreateComponent();
    // Held across the query so that a refused interface frees the component.
    component->AddRef();
    const HRESULT result = component->QueryInterface(riid, object);
    component->Release();
    return result;
}

ComponentLibrary::ComponentLibrary(vell::ServerModule& module)
    : LibraryObjectOf(module, SAMPLE_COMPONENT_LIBRARY_NAME)
{
}

} // namespace samples

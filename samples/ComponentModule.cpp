// The server module and the registration of the sample component library.
#include "ComponentModule.h"

#include "ComponentLibrary.h"
#include "ComponentTypeEntry.h"
#include "LibraryRegistration.h"
#include "SampleIds.h"

namespace samples {

vell::ServerModule& ComponentModule()
{
    static vell::ServerModule module;
    return module;
}

const LibraryServer& ThisLibrary()
{
    static const LibraryServer library{
        ComponentModule(),
        {CLSID_SampleComponentLibrary, SAMPLE_COMPONENT_LIBRARY_NAME, COMPONENT_LIBRARIES_KEY},
        &vell::GetClassFactory<ComponentLibrary>};
    return library;
}

} // namespace samples

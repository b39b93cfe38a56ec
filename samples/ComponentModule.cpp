// The server module, the registration and the entry points of the sample component library.
#include "ComponentModule.h"

#include "ComponentLibrary.h"
#include "ComponentTypeEntry.h"
#include "SampleIds.h"
#include "framework/LibraryServer.h"

namespace samples {

vell::ServerModule& ComponentModule()
{
    static vell::ServerModule module;
    return module;
}

const vell::LibraryServer& ThisLibrary()
{
    static const vell::LibraryServer library{
        ComponentModule(),
        {CLSID_SampleComponentLibrary, SAMPLE_COMPONENT_LIBRARY_NAME, COMPONENT_LIBRARIES_KEY},
        &vell::GetClassFactory<ComponentLibrary>};
    return library;
}

} // namespace samples

VELL_LIBRARY_SERVER(samples::ThisLibrary)

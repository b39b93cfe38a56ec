// The server module, the registration and the entry points of the sample signal library.
#include "SignalModule.h"

#include "SampleIds.h"
#include "SignalLibrary.h"
#include "framework/LibraryServer.h"

namespace samples {

vell::ServerModule& SignalModule()
{
    static vell::ServerModule module;
    return module;
}

const vell::LibraryServer& ThisLibrary()
{
    static const vell::LibraryServer library{
        SignalModule(),
        {CLSID_SampleSignalLibrary, SAMPLE_SIGNAL_LIBRARY_NAME, SIGNAL_LIBRARIES_KEY},
        &vell::GetClassFactory<SignalLibrary>};
    return library;
}

} // namespace samples

VELL_LIBRARY_SERVER(samples::ThisLibrary)

// The server module and the registration of the sample signal library.
#include "SignalModule.h"

#include "SignalLibrary.h"
#include "LibraryRegistration.h"
#include "SampleIds.h"

namespace samples {

vell::ServerModule& SignalModule()
{
    static vell::ServerModule module;
    return module;
}

const LibraryServer& ThisLibrary()
{
    static const LibraryServer library{SignalModule(),
                                       {CLSID_SampleSignalLibrary, SAMPLE_SIGNAL_LIBRARY_NAME, SIGNAL_LIBRARIES_KEY},
                                       &vell::GetClassFactory<SignalLibrary>};
    return library;
}

} // namespace samples

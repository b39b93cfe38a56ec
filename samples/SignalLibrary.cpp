/*
 * Ties the signal catalogue to SampleSignal::Create, so each item becomes a signal of its entry's
 * type, and gives the library object its name.
 */
#include "SignalLibrary.h"

#include "SampleSignal.h"

namespace samples {

HRESULT SignalCatalogue::Create(const SignalTypeEntry& type, REFIID riid, void** object)
{
    return SampleSignal::Create(type.Type(), riid, object);
}

SignalLibrary::SignalLibrary(vell::ServerModule& module) : LibraryObjectOf(module, SAMPLE_SIGNAL_LIBRARY_NAME) {}

} // namespace samples

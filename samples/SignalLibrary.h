// The library object of the sample signal library: items 1 "Optical Power" and 2 "Electrical". An
// item is made as a new signal of the item's type: the host creates signals by name and passes the
// type's identifier as `riid`; IID_ISignal, IID_ISampledSignal and IID_IUnknown are answered too. An
// item's properties are its ISignalProperties entry.
#pragma once

#include "SignalTypeEntry.h"
#include "framework/LibraryObject.h"

namespace samples {

inline constexpr const char* SAMPLE_SIGNAL_LIBRARY_NAME = "Vellichord Sample Signals";

struct SignalCatalogue {
    using Entry = SignalTypeEntry;
    static int Count() { return SignalTypeCount(); }
    static Entry& At(int index) { return SignalTypeAt(index); }
    static Entry* Find(const CString& name) { return FindSignalType(name); }
    static HRESULT Create(const Entry& type, REFIID riid, void** object);
};

class SignalLibrary final : public vell::LibraryObjectOf<SignalCatalogue> {
public:
    explicit SignalLibrary(vell::ServerModule& module);
};

} // namespace samples

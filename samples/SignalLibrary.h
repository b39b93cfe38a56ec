// The library object of the sample signal library: items 1 "Optical Power" and 2 "Electrical".
#pragma once

#include "SampleLibraryObject.h"

namespace samples {

inline constexpr const char* SAMPLE_SIGNAL_LIBRARY_NAME = "Vellichord Sample Signals";

class SignalLibrary final : public SampleLibraryObject {
public:
    explicit SignalLibrary(vell::ServerModule& module);

    // A new signal of the item's type. The host creates signals by name and passes the type's
    // identifier as `riid`; IID_ISignal, IID_ISampledSignal and IID_IUnknown are answered too.
    HRESULT CreateItem(LONG index, REFIID riid, void** object) override;
    // An unknown name gives E_INVALIDARG.
    HRESULT CreateItemByName(BSTR name, REFIID riid, void** object) override;
    HRESULT GetCount(LONG* count) override;
    HRESULT GetItemName(LONG index, BSTR* name) override;
    // The ISignalProperties entry (also for IID_IUnknown).
    HRESULT GetItemProperties(LONG index, REFIID riid, void** object) override;
};

} // namespace samples

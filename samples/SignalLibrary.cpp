#include "SignalLibrary.h"

#include "SampleSignal.h"
#include "SignalTypeEntry.h"

namespace samples {

SignalLibrary::SignalLibrary(vell::ServerModule& module) : SampleLibraryObject(module, SAMPLE_SIGNAL_LIBRARY_NAME) {}

HRESULT SignalLibrary::CreateItem(LONG index, REFIID riid, void** object)
{
    const HRESULT checked = CheckItemCall(index, SignalTypeCount(), object);
    if (FAILED(checked))
        return checked;
    return SampleSignal::Create(SignalTypeAt(index).Type(), riid, object);
}

HRESULT SignalLibrary::CreateItemByName(BSTR name, REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    const SignalTypeEntry* type = FindSignalType(vell::StringFromBstr(name));
    if (!type)
        return E_INVALIDARG;
    return SampleSignal::Create(type->Type(), riid, object);
}

HRESULT SignalLibrary::GetCount(LONG* count)
{
    if (!count)
        return E_POINTER;
    *count = SignalTypeCount();
    return S_OK;
}

HRESULT SignalLibrary::GetItemName(LONG index, BSTR* name)
{
    if (!name)
        return E_POINTER;
    *name = nullptr;
    if (index < 1 || index > SignalTypeCount())
        return E_INVALIDARG;
    *name = vell::BstrFromString(SignalTypeAt(index).Name());
    return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT SignalLibrary::GetItemProperties(LONG index, REFIID riid, void** object)
{
    const HRESULT checked = CheckItemCall(index, SignalTypeCount(), object);
    if (FAILED(checked))
        return checked;
    return SignalTypeAt(index).QueryInterface(riid, object);
}

} // namespace samples

#include "SignalTypeEntry.h"

#include "SampleIds.h"
#include "SignalModule.h"

#include <array>

namespace samples {

SignalTypeEntry::SignalTypeEntry(const GUID& type, const char* name, int penStyle, int penWidth, COLORREF penColor)
    : m_type(type), m_name(name), m_pen(penStyle, penWidth, penColor)
{
}

HRESULT SignalTypeEntry::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    if (riid != IID_IUnknown && riid != IID_ISignalProperties) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = static_cast<ISignalProperties*>(this);
    AddRef();
    return S_OK;
}

ULONG SignalTypeEntry::AddRef()
{
    SignalModule().Lock();
    return ++m_refs;
}

ULONG SignalTypeEntry::Release()
{
    const ULONG left = --m_refs;
    SignalModule().Unlock();
    return left;
}

GUID* SignalTypeEntry::GetGUID(GUID* type)
{
    if (type)
        *type = m_type;
    return type;
}

namespace {

// Made on first use, so the pens are created after the drawing layer is up.
std::array<SignalTypeEntry, 2>& SignalTypes()
{
    static std::array<SignalTypeEntry, 2> types{{
        {GUID_OpticalPowerSignal, SAMPLE_OPTICAL_SIGNAL_NAME, PS_SOLID, 2, RGB(200, 0, 0)},
        {GUID_ElectricalSignal, SAMPLE_ELECTRICAL_SIGNAL_NAME, PS_DASH, 1, RGB(0, 0, 200)},
    }};
    return types;
}

} // namespace

int SignalTypeCount()
{
    return static_cast<int>(SignalTypes().size());
}

SignalTypeEntry& SignalTypeAt(int index)
{
    return SignalTypes().at(static_cast<std::size_t>(index - 1));
}

SignalTypeEntry* FindSignalType(const CString& name)
{
    for (SignalTypeEntry& type : SignalTypes()) {
        if (name == type.Name())
            return &type;
    }
    return nullptr;
}

} // namespace samples

#include "SampleLibraryObject.h"

namespace samples {

SampleLibraryObject::SampleLibraryObject(vell::ServerModule& module, const char* libraryName)
    : m_module(module), m_libraryName(libraryName)
{
    m_module.Lock();
}

SampleLibraryObject::~SampleLibraryObject()
{
    m_module.Unlock();
}

HRESULT SampleLibraryObject::QueryInterface(REFIID riid, void** object)
{
    return vell::AnswerInterface<IExtLibrary>(this, riid, object, IID_IUnknown, IID_IExtLibrary);
}

HRESULT SampleLibraryObject::GetLibraryName(BSTR* name)
{
    if (!name)
        return E_POINTER;
    *name = vell::BstrFromString(m_libraryName);
    return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT SampleLibraryObject::CheckItemCall(LONG index, LONG count, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    return index >= 1 && index <= count ? S_OK : E_INVALIDARG;
}

} // namespace samples

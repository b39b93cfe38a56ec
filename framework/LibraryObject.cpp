/*
 * Holds the part that every library object shares. It keeps the server module locked from
 * construction to destruction, answers its interfaces and its name, and checks the arguments of
 * item calls.
 */
#include "framework/LibraryObject.h"

namespace vell {

LibraryObject::LibraryObject(vell::ServerModule& module, const char* libraryName)
    : m_module(module), m_libraryName(libraryName)
{
    m_module.Lock();
}

LibraryObject::~LibraryObject()
{
    m_module.Unlock();
}

HRESULT LibraryObject::QueryInterface(REFIID riid, void** object)
{
    return AnswerInterface<IExtLibrary>(this, riid, object, IID_IUnknown, IID_IExtLibrary);
}

HRESULT LibraryObject::GetLibraryName(BSTR* name)
{
    if (!name)
        return E_POINTER;
    *name = BstrFromString(m_libraryName);
    return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT LibraryObject::CheckItemCall(LONG index, LONG count, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // Items are numbered from 1: with 3 items, indexes 1 to 3 pass, and 0 or 4 give E_INVALIDARG.
    return index >= 1 && index <= count ? S_OK : E_INVALIDARG;
}

} // namespace vell

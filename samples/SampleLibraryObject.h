// What the library objects of both sample libraries share: reference counting that keeps the
// server loaded while the object lives, the interfaces they answer and the library's name. The
// items are each library's own.
#pragma once

#include "framework/IExtLibrary.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ServerModule.h"

namespace samples {

class SampleLibraryObject : public vell::ComObject<IExtLibrary> {
public:
    SampleLibraryObject(vell::ServerModule& module, const char* libraryName);
    SampleLibraryObject(const SampleLibraryObject&) = delete;
    SampleLibraryObject& operator=(const SampleLibraryObject&) = delete;

    // IUnknown: IExtLibrary and IUnknown. The count starts at 0, as the class factory expects.
    HRESULT QueryInterface(REFIID riid, void** object) override;

    // IExtLibrary, where both libraries answer alike.
    HRESULT GetLibraryName(BSTR* name) override;
    HRESULT Reserved() override { return E_NOTIMPL; }
    HRESULT Initialize() override { return S_OK; }
    HRESULT Uninitialize() override { return S_OK; }

protected:
    ~SampleLibraryObject() override;

    // Checks the out pointer and the index against the item count; clears *object when given.
    static HRESULT CheckItemCall(LONG index, LONG count, void** object);

private:
    vell::ServerModule& m_module;
    const char* m_libraryName;
};

} // namespace samples

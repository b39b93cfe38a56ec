// The base of a library's catalogue entries (IComponentProperties, ISignalProperties): they live as
// long as the library is loaded (made on first use, never deleted while it is), so a reference to
// one holds only the library's server module, and each answers its properties interface and
// IUnknown. A library derives one class per kind of entry and answers its own values.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/com/ServerModule.h"

#include <atomic>

namespace vell {

template <class Properties>
class CatalogueEntry : public Properties {
public:
    CatalogueEntry(const CatalogueEntry&) = delete;
    CatalogueEntry& operator=(const CatalogueEntry&) = delete;

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        return AnswerInterface<Properties>(this, riid, object, IID_IUnknown, m_iid);
    }
    ULONG AddRef() override
    {
        m_module.Lock();
        return ++m_refs;
    }
    ULONG Release() override
    {
        const ULONG left = --m_refs;
        m_module.Unlock();
        return left;
    }

protected:
    // `iid` is the properties interface's identifier.
    CatalogueEntry(ServerModule& module, REFIID iid) : m_module(module), m_iid(iid) {}
    ~CatalogueEntry() = default;

private:
    ServerModule& m_module;
    REFIID m_iid;
    std::atomic<ULONG> m_refs{0};
};

} // namespace vell

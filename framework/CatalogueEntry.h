// What the catalogue entries of both sample libraries share: they live as long as the library is
// loaded (made on first use, never deleted while it is), so a reference to one holds only the
// library's server module, and each answers its properties interface and IUnknown.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/com/ServerModule.h"

#include <atomic>

namespace samples {

template <class Properties>
class CatalogueEntry : public Properties {
public:
    CatalogueEntry(const CatalogueEntry&) = delete;
    CatalogueEntry& operator=(const CatalogueEntry&) = delete;

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        return vell::AnswerInterface<Properties>(this, riid, object, IID_IUnknown, m_iid);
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
    CatalogueEntry(vell::ServerModule& module, REFIID iid) : m_module(module), m_iid(iid) {}
    ~CatalogueEntry() = default;

private:
    vell::ServerModule& m_module;
    REFIID m_iid;
    std::atomic<ULONG> m_refs{0};
};

} // namespace samples

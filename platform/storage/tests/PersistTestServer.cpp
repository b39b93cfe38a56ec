/*
 * A loadable server library for the storage tests that exports DllGetClassObject and
 * DllCanUnloadNow. Both go through g_module. The class factory creates StoredText objects, and
 * each one locks g_module in its constructor and unlocks it in the destructor that its final
 * Release runs. DllCanUnloadNow then answers from that same module.
 */
#include "platform/storage/tests/PersistTestServer.h"

#include "platform/com/ServerModule.h"
#include "platform/storage/IPersistStream.h"

#include <atomic>
#include <string>

namespace {

vell::ServerModule g_module;

class StoredText final : public IPersistStream {
public:
    explicit StoredText(vell::ServerModule& module) : m_module(module) { m_module.Lock(); }

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        // Only IUnknown, IPersist and IPersistStream are offered, and the out-pointer is nulled on
        // refusal.
        if (riid != IID_IUnknown && riid != IID_IPersist && riid != IID_IPersistStream) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<IPersistStream*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_references; }
    // The destructor is private, so Release reaching zero is the only way an object is destroyed
    // and unlocks the module.
    ULONG Release() override
    {
        const ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT GetClassID(CLSID* clsid) override
    {
        if (!clsid)
            return E_POINTER;
        *clsid = CLSID_StoredText;
        return S_OK;
    }
    HRESULT IsDirty() override { return S_FALSE; }
    // Reads one length byte, then exactly that many characters; a failed or short read at either
    // step gives E_FAIL.
    HRESULT Load(IStream* stream) override
    {
        BYTE length = 0;
        ULONG read = 0;
        HRESULT hr = stream->Read(&length, 1, &read);
        if (FAILED(hr) || read != 1)
            return E_FAIL;
        m_text.resize(length);
        hr = stream->Read(m_text.data(), length, &read);
        return SUCCEEDED(hr) && read == length ? S_OK : E_FAIL;
    }
    HRESULT Save(IStream* stream, BOOL) override
    {
        // m_text is only ever filled by Load, which reads at most 255 characters, so the byte cast
        // keeps the length exact.
        const auto length = static_cast<BYTE>(m_text.size());
        const HRESULT hr = stream->Write(&length, 1, nullptr);
        return FAILED(hr) ? hr : stream->Write(m_text.data(), length, nullptr);
    }
    HRESULT GetSizeMax(ULARGE_INTEGER* size) override
    {
        // One length byte plus at most 255 characters.
        size->QuadPart = 256;
        return S_OK;
    }

private:
    ~StoredText() { m_module.Unlock(); }

    vell::ServerModule& m_module;
    std::atomic<ULONG> m_references{0};
    std::string m_text;
};

} // namespace

VELL_SERVER_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object)
{
    return vell::GetClassFactory<StoredText>(g_module, clsid, CLSID_StoredText, riid, object);
}

VELL_SERVER_EXPORT HRESULT DllCanUnloadNow() { return g_module.CanUnloadNow(); }

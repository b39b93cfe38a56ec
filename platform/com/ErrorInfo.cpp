/*
 * Keeps one rich-error object per thread. CreateErrorInfo makes an object that is filled through
 * ICreateErrorInfo. SetErrorInfo parks it in the calling thread's slot, which holds a reference of
 * its own. GetErrorInfo hands that reference to the caller and empties the slot. ReportError
 * chains the three for a failing member, and the slot's destructor drops a reference that nobody
 * claimed.
 */
#include "platform/com/ErrorInfo.h"

#include "platform/base/CString.h"
#include "platform/com/ComPtr.h"

#include <new>

namespace {

class ErrorObject final : public vell::ComObject<IErrorInfo, ICreateErrorInfo> {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IErrorInfo)
            *object = static_cast<IErrorInfo*>(this);
        else if (riid == IID_ICreateErrorInfo)
            *object = static_cast<ICreateErrorInfo*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        // Each successful lookup hands out a new reference that the caller must release.
        AddRef();
        return S_OK;
    }

    HRESULT GetGUID(GUID* guid) override
    {
        if (!guid)
            return E_POINTER;
        *guid = m_guid;
        return S_OK;
    }
    HRESULT GetSource(BSTR* source) override { return copyOut(m_source, source); }
    HRESULT GetDescription(BSTR* description) override { return copyOut(m_description, description); }
    HRESULT GetHelpFile(BSTR* helpFile) override { return copyOut(m_helpFile, helpFile); }
    HRESULT GetHelpContext(DWORD* helpContext) override
    {
        if (!helpContext)
            return E_POINTER;
        *helpContext = m_helpContext;
        return S_OK;
    }

    HRESULT SetGUID(REFGUID guid) override
    {
        m_guid = guid;
        return S_OK;
    }
    HRESULT SetSource(LPOLESTR source) override { return copyIn(source, m_source); }
    HRESULT SetDescription(LPOLESTR description) override { return copyIn(description, m_description); }
    HRESULT SetHelpFile(LPOLESTR helpFile) override { return copyIn(helpFile, m_helpFile); }
    HRESULT SetHelpContext(DWORD helpContext) override
    {
        m_helpContext = helpContext;
        return S_OK;
    }

private:
    ~ErrorObject() = default;

    // The length is passed explicitly, so embedded NUL characters survive the copy; a failed
    // allocation leaves *out null and reports E_OUTOFMEMORY.
    static HRESULT copyOut(const std::u16string& text, BSTR* out)
    {
        if (!out)
            return E_POINTER;
        *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        return *out ? S_OK : E_OUTOFMEMORY;
    }
    static HRESULT copyIn(LPOLESTR text, std::u16string& field)
    {
        // A null source clears the field instead of failing, so a later getter returns an empty
        // string.
        field = text ? std::u16string(text) : std::u16string();
        return S_OK;
    }

    GUID m_guid = GUID_NULL;
    std::u16string m_source;
    std::u16string m_description;
    std::u16string m_helpFile;
    DWORD m_helpContext = 0;
};

// Released when the thread ends, so an unclaimed error object does not leak.
struct ErrorSlot {
    IErrorInfo* info = nullptr;
    ~ErrorSlot()
    {
        if (info)
            info->Release();
    }
};

thread_local ErrorSlot t_errorSlot;

} // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo** errorInfo)
{
    if (!errorInfo)
        return E_POINTER;
    auto* object = new (std::nothrow) ErrorObject;
    if (!object) {
        *errorInfo = nullptr;
        return E_OUTOFMEMORY;
    }
    return object->QueryInterface(IID_ICreateErrorInfo, reinterpret_cast<void**>(errorInfo));
}

HRESULT SetErrorInfo(ULONG, IErrorInfo* errorInfo)
{
    // The new object is AddRef'd before the old one is released, because passing the object
    // already in the slot would otherwise release it before it is stored again.
    if (errorInfo)
        errorInfo->AddRef();
    IErrorInfo* previous = t_errorSlot.info;
    t_errorSlot.info = errorInfo;
    if (previous)
        previous->Release();
    return S_OK;
}

HRESULT GetErrorInfo(ULONG, IErrorInfo** errorInfo)
{
    if (!errorInfo)
        return E_POINTER;
    *errorInfo = t_errorSlot.info;
    t_errorSlot.info = nullptr;
    return *errorInfo ? S_OK : S_FALSE;
}

namespace vell {

HRESULT ReportError(HRESULT result, REFIID iid, const char* source, const char* description)
{
    ComPtr<ICreateErrorInfo> create;
    // If no object can be made, the failure code is still returned, just without a description.
    if (FAILED(CreateErrorInfo(create.ReleaseAndGetAddressOf())))
        return result;
    create->SetGUID(iid);
    std::u16string wideSource = Utf16FromUtf8(source ? source : "");
    std::u16string wideDescription = Utf16FromUtf8(description ? description : "");
    create->SetSource(wideSource.data());
    create->SetDescription(wideDescription.data());
    ComPtr<IErrorInfo> info;
    // The slot takes its own reference, so releasing info at scope end leaves the slot's object
    // alive.
    if (SUCCEEDED(create.As(IID_IErrorInfo, info)))
        SetErrorInfo(0, info.get());
    return result;
}

} // namespace vell

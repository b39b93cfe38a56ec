/*
 * Holds one IDispatch at a time and calls it. CreateDispatch and AttachDispatch release the
 * current interface before taking the new one. InvokeVariants builds the DISPPARAMS from arguments
 * in call order, marks the value of a put as the named argument DISPID_PROPERTYPUT, and copies the
 * description of a DISP_E_EXCEPTION answer into a DispatchException.
 */
#include "platform/com/DispatchDriver.h"

#include <algorithm>
#include <vector>

namespace vell {

DispatchDriver::DispatchDriver(IDispatch* dispatch, bool autoRelease)
{
    AttachDispatch(dispatch, autoRelease);
}

HRESULT DispatchDriver::CreateDispatch(REFCLSID clsid)
{
    ReleaseDispatch();
    IDispatch* dispatch = nullptr;
    const HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                        reinterpret_cast<void**>(&dispatch));
    if (SUCCEEDED(hr))
        AttachDispatch(dispatch, true);
    return hr;
}

void DispatchDriver::AttachDispatch(IDispatch* dispatch, bool autoRelease)
{
    ReleaseDispatch();
    m_dispatch = dispatch;
    m_autoRelease = autoRelease;
}

IDispatch* DispatchDriver::DetachDispatch()
{
    IDispatch* dispatch = m_dispatch;
    m_dispatch = nullptr;
    return dispatch;
}

void DispatchDriver::ReleaseDispatch()
{
    // A pointer attached without autoRelease is only forgotten, not released.
    if (m_dispatch && m_autoRelease)
        m_dispatch->Release();
    m_dispatch = nullptr;
}

HRESULT DispatchDriver::InvokeVariants(DISPID dispid, WORD flags, VARIANT* arguments, UINT count, VARIANT* result,
                                       DispatchException* exception) const
{
    if (!m_dispatch)
        return E_POINTER;
    // DISPPARAMS lists arguments last to first.
    std::vector<VARIANT> reversed(arguments, arguments + count);
    // A shallow copy: for arguments (a, b, c) rgvarg becomes {c, b, a}, and the caller still owns
    // and clears the VARIANTs.
    std::reverse(reversed.begin(), reversed.end());
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params{reversed.data(), nullptr, count, 0};
    // The value is the last argument in call order, so it sits in rgvarg[0], the slot the single
    // named id refers to.
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        params.rgdispidNamedArgs = &putId;
        params.cNamedArgs = 1;
    }
    EXCEPINFO info{};
    UINT argErr = 0;
    const HRESULT hr = m_dispatch->Invoke(dispid, GUID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, &info, &argErr);
    if (hr == DISP_E_EXCEPTION) {
        // Completes info before scode and the texts are read.
        if (info.pfnDeferredFillIn)
            info.pfnDeferredFillIn(&info);
        if (exception) {
            exception->scode = info.scode;
            exception->description = StringFromBstr(info.bstrDescription);
            exception->source = StringFromBstr(info.bstrSource);
        }
    }
    // Runs on every answer; info starts zeroed, so strings Invoke did not fill are null.
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrHelpFile);
    return hr;
}

} // namespace vell

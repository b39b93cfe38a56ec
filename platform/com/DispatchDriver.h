// The caller's side of late binding: holds an IDispatch and calls its members by dispatch id with
// typed arguments and results.
#pragma once

#include "platform/com/Com.h"
#include "platform/com/DispatchArgs.h"

#include <array>

namespace vell {

class DispatchDriver {
public:
    DispatchDriver() = default;
    // Takes over the caller's reference when `autoRelease` is true.
    explicit DispatchDriver(IDispatch* dispatch, bool autoRelease = true);
    ~DispatchDriver() { ReleaseDispatch(); }
    DispatchDriver(const DispatchDriver&) = delete;
    DispatchDriver& operator=(const DispatchDriver&) = delete;

    HRESULT CreateDispatch(REFCLSID clsid);
    void AttachDispatch(IDispatch* dispatch, bool autoRelease = true);
    // Hands the reference to the caller.
    IDispatch* DetachDispatch();
    void ReleaseDispatch();
    IDispatch* GetDispatch() const { return m_dispatch; }

    // Arguments in call order; the result is left VT_EMPTY when the member returns nothing. On
    // DISP_E_EXCEPTION `exception` (when given) receives the member's description.
    HRESULT InvokeVariants(DISPID dispid, WORD flags, VARIANT* arguments, UINT count, VARIANT* result,
                           DispatchException* exception = nullptr) const;

    // Calls a member; throws DispatchException when the call fails. Pointers travel by reference,
    // `AsBool` as VT_BOOL, text as BSTR.
    template <class R = void, class... A>
    R InvokeHelper(DISPID dispid, WORD flags, const A&... args) const
    {
        std::array<VARIANT, sizeof...(A)> variants{};
        size_t index = 0;
        HRESULT prepared = S_OK;
        ((prepared = SUCCEEDED(prepared) ? ToVariant(args, &variants[index++]) : prepared), ...);
        VARIANT result;
        VariantInit(&result);
        DispatchException error;
        const HRESULT hr = SUCCEEDED(prepared)
                               ? InvokeVariants(dispid, flags, variants.data(), static_cast<UINT>(variants.size()),
                                                &result, &error)
                               : prepared;
        for (VARIANT& v : variants)
            VariantClear(&v);
        if (FAILED(hr)) {
            VariantClear(&result);
            if (hr != DISP_E_EXCEPTION)
                error.scode = hr;
            throw error;
        }
        return TakeResult<R>(result);
    }

    template <class V>
    void SetProperty(DISPID dispid, const V& value) const
    {
        InvokeHelper<void>(dispid, DISPATCH_PROPERTYPUT, value);
    }

    template <class R>
    R GetProperty(DISPID dispid) const
    {
        return InvokeHelper<R>(dispid, DISPATCH_PROPERTYGET);
    }

private:
    template <class R>
    static R TakeResult(VARIANT& result)
    {
        using B = dispatch_detail::Bare<R>;
        if constexpr (std::is_void_v<B>) {
            VariantClear(&result);
        } else if constexpr (std::is_same_v<B, VARIANT>) {
            return result;
        } else if constexpr (std::is_same_v<B, BSTR> || std::is_same_v<B, IDispatch*>
                             || std::is_same_v<B, IUnknown*>) {
            // Ownership of the string or the reference passes to the caller.
            const VARTYPE vt = dispatch_detail::naturalVarType<B>();
            if (result.vt != vt && FAILED(VariantChangeType(&result, &result, 0, vt))) {
                VariantClear(&result);
                throw DispatchException{DISP_E_TYPEMISMATCH, CString(), CString()};
            }
            if constexpr (std::is_same_v<B, BSTR>)
                return result.bstrVal;
            else if constexpr (std::is_same_v<B, IDispatch*>)
                return result.pdispVal;
            else
                return result.punkVal;
        } else {
            ArgFromVariant<B> holder;
            const HRESULT hr = holder.Load(&result, dispatch_detail::naturalVarType<B>());
            VariantClear(&result);
            if (FAILED(hr))
                throw DispatchException{hr, CString(), CString()};
            return holder.Get();
        }
    }

    IDispatch* m_dispatch = nullptr;
    bool m_autoRelease = true;
};

} // namespace vell

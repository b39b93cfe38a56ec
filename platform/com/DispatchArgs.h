// Conversion between C++ values and VARIANTs for late-bound calls, shared by the dispatch tables
// that serve calls, the driver that makes them and the connection points that fire events.
#pragma once

#include "platform/base/CString.h"
#include "platform/com/Dispatch.h"

#include <string>
#include <type_traits>
#include <utility>

namespace vell {

// Thrown by an automation member to make Invoke answer DISP_E_EXCEPTION with this description;
// the dispatch driver throws it when a call fails.
struct DispatchException {
    HRESULT scode = E_FAIL;
    CString description;
    CString source;
};

// Marks a BOOL that travels as VARIANT_BOOL (VT_BOOL) rather than as a 32-bit integer.
struct AsBool {
    BOOL value;
};

// Marks a VARIANT_BOOL passed by reference (VT_BOOL | VT_BYREF): VARIANT_BOOL is a short to C++.
struct AsBoolRef {
    VARIANT_BOOL* value;
};

namespace dispatch_detail {

template <class T>
using Bare = std::decay_t<T>;

template <class T>
inline constexpr bool isArithmetic = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;

// The VARTYPE a C++ type travels as when the table or caller does not say otherwise.
template <class T>
constexpr VARTYPE naturalVarType()
{
    using B = Bare<T>;
    if constexpr (std::is_void_v<B>)
        return VT_EMPTY;
    else if constexpr (std::is_same_v<B, bool> || std::is_same_v<B, AsBool>)
        return VT_BOOL;
    else if constexpr (std::is_same_v<B, AsBoolRef>)
        return VT_BOOL | VT_BYREF;
    else if constexpr (std::is_same_v<B, short>)
        return VT_I2;
    else if constexpr (std::is_same_v<B, unsigned char>)
        return VT_UI1;
    else if constexpr (std::is_same_v<B, unsigned short>)
        return VT_UI2;
    else if constexpr (std::is_integral_v<B> && std::is_signed_v<B> && sizeof(B) == 4)
        return VT_I4;
    else if constexpr (std::is_integral_v<B> && std::is_unsigned_v<B> && sizeof(B) == 4)
        return VT_UI4;
    else if constexpr (std::is_integral_v<B> && std::is_signed_v<B> && sizeof(B) == 8)
        return VT_I8;
    else if constexpr (std::is_integral_v<B> && std::is_unsigned_v<B> && sizeof(B) == 8)
        return VT_UI8;
    else if constexpr (std::is_same_v<B, float>)
        return VT_R4;
    else if constexpr (std::is_same_v<B, double>)
        return VT_R8;
    else if constexpr (std::is_same_v<B, BSTR> || std::is_same_v<B, const char*> || std::is_same_v<B, char*>
                       || std::is_same_v<B, CString>)
        return VT_BSTR;
    else if constexpr (std::is_same_v<B, IDispatch*>)
        return VT_DISPATCH;
    else if constexpr (std::is_same_v<B, IUnknown*>)
        return VT_UNKNOWN;
    else if constexpr (std::is_same_v<B, VARIANT>)
        return VT_VARIANT;
    else if constexpr (std::is_same_v<B, VARIANT*>)
        return VT_VARIANT | VT_BYREF;
    else if constexpr (std::is_same_v<B, SAFEARRAY*>)
        return VT_ARRAY | VT_VARIANT;
    else if constexpr (std::is_pointer_v<B>)
        return naturalVarType<std::remove_pointer_t<B>>() | VT_BYREF;
    else
        static_assert(sizeof(B) == 0, "type cannot travel through a dispatch call");
}

// Reads a numeric or boolean VARIANT (already of a scalar type) as T.
template <class T>
T readScalar(const VARIANT& v)
{
    switch (v.vt) {
    case VT_I2:
        return static_cast<T>(v.iVal);
    case VT_I4:
    case VT_INT:
    case VT_ERROR:
        return static_cast<T>(v.lVal);
    case VT_UI1:
        return static_cast<T>(v.bVal);
    case VT_UI2:
        return static_cast<T>(v.uiVal);
    case VT_UI4:
    case VT_UINT:
        return static_cast<T>(v.ulVal);
    case VT_I1:
        return static_cast<T>(v.cVal);
    case VT_I8:
        return static_cast<T>(v.llVal);
    case VT_UI8:
        return static_cast<T>(v.ullVal);
    case VT_R4:
        return static_cast<T>(v.fltVal);
    case VT_R8:
    case VT_DATE:
        return static_cast<T>(v.dblVal);
    case VT_BOOL:
        // A VARIANT_BOOL read as an integer is TRUE (1), as BOOL callers expect.
        return static_cast<T>(v.boolVal != VARIANT_FALSE ? 1 : 0);
    default:
        return T{};
    }
}

} // namespace dispatch_detail

// Fills `out` (initialised, empty) with `value`. Text and CString become new BSTRs, interfaces gain
// a reference, a BSTR value is copied, pointers become by-reference values; the receiver clears it.
template <class T>
HRESULT ToVariant(const T& value, VARIANT* out)
{
    using namespace dispatch_detail;
    using B = Bare<T>;
    VariantInit(out);
    if constexpr (std::is_same_v<B, AsBool>) {
        out->vt = VT_BOOL;
        out->boolVal = value.value ? VARIANT_TRUE : VARIANT_FALSE;
    } else if constexpr (std::is_same_v<B, AsBoolRef>) {
        out->vt = VT_BOOL | VT_BYREF;
        out->pboolVal = value.value;
    } else if constexpr (std::is_same_v<B, bool>) {
        out->vt = VT_BOOL;
        out->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    } else if constexpr (std::is_same_v<B, BSTR>) {
        out->vt = VT_BSTR;
        out->bstrVal = CopyBstr(value);
        if (value && !out->bstrVal)
            return E_OUTOFMEMORY;
    } else if constexpr (std::is_same_v<B, const char*> || std::is_same_v<B, char*>) {
        out->vt = VT_BSTR;
        const char* text = value;
        out->bstrVal = BstrFromString(text ? text : "");
        if (!out->bstrVal)
            return E_OUTOFMEMORY;
    } else if constexpr (std::is_same_v<B, CString>) {
        out->vt = VT_BSTR;
        out->bstrVal = AllocSysString(value);
        if (!out->bstrVal)
            return E_OUTOFMEMORY;
    } else if constexpr (std::is_same_v<B, IDispatch*>) {
        out->vt = VT_DISPATCH;
        out->pdispVal = value;
        if (value)
            value->AddRef();
    } else if constexpr (std::is_same_v<B, IUnknown*>) {
        out->vt = VT_UNKNOWN;
        out->punkVal = value;
        if (value)
            value->AddRef();
    } else if constexpr (std::is_same_v<B, VARIANT>) {
        return VariantCopy(out, &value);
    } else if constexpr (std::is_same_v<B, SAFEARRAY*>) {
        VARTYPE elementType = VT_VARIANT;
        if (value && FAILED(SafeArrayGetVartype(value, &elementType)))
            return E_INVALIDARG;
        VARIANT borrowed;
        VariantInit(&borrowed);
        borrowed.vt = static_cast<VARTYPE>(VT_ARRAY | elementType);
        borrowed.parray = value;
        return VariantCopy(out, &borrowed);
    } else if constexpr (std::is_pointer_v<B>) {
        out->vt = naturalVarType<B>();
        out->byref = const_cast<void*>(static_cast<const void*>(value));
    } else {
        VARIANT natural;
        VariantInit(&natural);
        natural.vt = naturalVarType<B>();
        switch (natural.vt) {
        case VT_I2: natural.iVal = static_cast<SHORT>(value); break;
        case VT_UI1: natural.bVal = static_cast<BYTE>(value); break;
        case VT_UI2: natural.uiVal = static_cast<USHORT>(value); break;
        case VT_I4: natural.lVal = static_cast<LONG>(value); break;
        case VT_UI4: natural.ulVal = static_cast<ULONG>(value); break;
        case VT_I8: natural.llVal = static_cast<LONGLONG>(value); break;
        case VT_UI8: natural.ullVal = static_cast<ULONGLONG>(value); break;
        case VT_R4: natural.fltVal = static_cast<FLOAT>(value); break;
        case VT_R8: natural.dblVal = static_cast<DOUBLE>(value); break;
        default: break;
        }
        *out = natural;
    }
    return S_OK;
}

// Converts `in` (by value or by reference) to the C++ type T through the VARTYPE `vt`. The holder
// keeps what a borrowed result points into (a converted VARIANT, UTF-8 text) alive for the call.
template <class T>
class ArgFromVariant {
public:
    ArgFromVariant() { VariantInit(&m_converted); }
    ~ArgFromVariant() { VariantClear(&m_converted); }
    ArgFromVariant(const ArgFromVariant&) = delete;
    ArgFromVariant& operator=(const ArgFromVariant&) = delete;

    HRESULT Load(VARIANT* in, VARTYPE vt)
    {
        using namespace dispatch_detail;
        using B = Bare<T>;
        if (!in)
            return DISP_E_PARAMNOTFOUND;
        if constexpr (std::is_same_v<B, VARIANT*>) {
            m_pointer = (in->vt == (VT_BYREF | VT_VARIANT)) ? in->pvarVal : in;
            return S_OK;
        } else if constexpr (std::is_same_v<B, VARIANT>) {
            m_pointer = (in->vt == (VT_BYREF | VT_VARIANT)) ? in->pvarVal : in;
            return S_OK;
        } else if constexpr (std::is_pointer_v<B> && !std::is_same_v<B, BSTR> && !std::is_same_v<B, const char*>
                             && !std::is_same_v<B, IDispatch*> && !std::is_same_v<B, IUnknown*>
                             && !std::is_same_v<B, SAFEARRAY*>) {
            return LoadByReference(in, vt);
        } else {
            const HRESULT hr = VariantChangeType(&m_converted, in, 0, vt);
            if (FAILED(hr))
                return hr == DISP_E_OVERFLOW ? hr : DISP_E_TYPEMISMATCH;
            if constexpr (std::is_same_v<B, const char*> || std::is_same_v<B, CString>)
                m_text = StringFromBstr(m_converted.bstrVal);
            return S_OK;
        }
    }

    T Get()
    {
        using namespace dispatch_detail;
        using B = Bare<T>;
        if constexpr (std::is_same_v<B, VARIANT*>)
            return m_pointer;
        else if constexpr (std::is_same_v<B, VARIANT>)
            return *m_pointer;
        else if constexpr (std::is_same_v<B, BSTR>)
            return m_converted.bstrVal;
        else if constexpr (std::is_same_v<B, const char*>)
            return m_text.GetString();
        else if constexpr (std::is_same_v<B, CString>)
            return m_text;
        else if constexpr (std::is_same_v<B, IDispatch*>)
            return m_converted.pdispVal;
        else if constexpr (std::is_same_v<B, IUnknown*>)
            return m_converted.punkVal;
        else if constexpr (std::is_same_v<B, SAFEARRAY*>)
            return m_converted.parray;
        else if constexpr (std::is_pointer_v<B>)
            return static_cast<B>(m_byref);
        else if constexpr (std::is_same_v<B, bool>)
            return readScalar<int>(m_converted) != 0;
        else
            return readScalar<B>(m_converted);
    }

private:
    // By-reference arguments are passed through as pointers, without conversion: the callee writes
    // into the caller's storage. A by-reference VARIANT holding the right type serves too.
    HRESULT LoadByReference(VARIANT* in, VARTYPE vt)
    {
        const VARTYPE target = static_cast<VARTYPE>(vt & ~VT_BYREF);
        if (in->vt == vt || (isBoolOrShort(in->vt & ~VT_BYREF) && isBoolOrShort(target) && (in->vt & VT_BYREF))) {
            m_byref = in->byref;
            return S_OK;
        }
        if (in->vt == (VT_BYREF | VT_VARIANT) && in->pvarVal && !(in->pvarVal->vt & VT_BYREF)
            && (in->pvarVal->vt == target || (isBoolOrShort(in->pvarVal->vt) && isBoolOrShort(target)))) {
            m_byref = &in->pvarVal->llVal;
            return S_OK;
        }
        return DISP_E_TYPEMISMATCH;
    }
    static bool isBoolOrShort(unsigned vt) { return vt == VT_BOOL || vt == VT_I2; }

    VARIANT m_converted;
    CString m_text;
    VARIANT* m_pointer = nullptr;
    void* m_byref = nullptr;
};

// Stores a member's result in `out` as `vt` (VT_EMPTY: its natural type). A BSTR or interface
// result is taken over: the member hands out ownership as COM results do.
template <class R>
HRESULT StoreResult(R&& value, VARTYPE vt, VARIANT* out)
{
    using namespace dispatch_detail;
    using B = Bare<R>;
    VARIANT result;
    VariantInit(&result);
    if constexpr (std::is_same_v<B, BSTR>) {
        result.vt = VT_BSTR;
        result.bstrVal = value;
    } else if constexpr (std::is_same_v<B, IDispatch*>) {
        result.vt = VT_DISPATCH;
        result.pdispVal = value;
    } else if constexpr (std::is_same_v<B, IUnknown*>) {
        result.vt = VT_UNKNOWN;
        result.punkVal = value;
    } else if constexpr (std::is_same_v<B, VARIANT>) {
        result = value;
    } else {
        const HRESULT hr = ToVariant(value, &result);
        if (FAILED(hr))
            return hr;
    }
    if (vt != VT_EMPTY && vt != VT_VARIANT && result.vt != vt) {
        const HRESULT hr = VariantChangeType(&result, &result, 0, vt);
        if (FAILED(hr)) {
            VariantClear(&result);
            return hr;
        }
    }
    if (!out) {
        VariantClear(&result);
        return S_OK;
    }
    *out = result;
    return S_OK;
}

} // namespace vell

/*
 * Initialises and clears PROPVARIANT values. PropVariantClear frees the memory a value owns
 * according to its vt tag and then zeroes the whole value; FreePropVariantArray clears each
 * element of an array through it.
 */
#include "platform/storage/IPropertyStorage.h"

#include "platform/com/Com.h"
#include "platform/storage/StorageErrors.h"

#include <cstring>

void PropVariantInit(PROPVARIANT* pvar) { std::memset(pvar, 0, sizeof *pvar); }

HRESULT PropVariantClear(PROPVARIANT* pvar)
{
    if (!pvar)
        return S_OK;
    // Scalar types own nothing and go straight to the reset. Any vt not listed, including vector
    // and by-reference forms, answers STG_E_INVALIDPARAMETER and leaves the value as it was.
    switch (pvar->vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BOOL:
    case VT_ERROR:
    case VT_FILETIME:
        break;
    case VT_BSTR:
        SysFreeString(pvar->bstrVal);
        break;
    case VT_LPSTR:
        CoTaskMemFree(pvar->pszVal);
        break;
    case VT_LPWSTR:
        CoTaskMemFree(pvar->pwszVal);
        break;
    case VT_CLSID:
        CoTaskMemFree(pvar->puuid);
        break;
    default:
        return STG_E_INVALIDPARAMETER;
    }
    PropVariantInit(pvar);
    return S_OK;
}

HRESULT FreePropVariantArray(ULONG cVariants, PROPVARIANT* rgvars)
{
    if (cVariants > 0 && !rgvars)
        return E_INVALIDARG;
    HRESULT result = S_OK;
    // A failing element does not stop the loop, so the others are still freed; the last failure is
    // the one returned.
    for (ULONG i = 0; i < cVariants; ++i) {
        const HRESULT hr = PropVariantClear(&rgvars[i]);
        if (FAILED(hr))
            result = hr;
    }
    return result;
}

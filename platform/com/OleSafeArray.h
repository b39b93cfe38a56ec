// COleSafeArray: a VARIANT that holds a SAFEARRAY and frees it when it goes, with the bounds and
// element calls on it. Attach takes over a VARIANT's array; Detach hands it back out, so an array
// that belongs to someone else can be looked at through the wrapper and given back unfreed.
#pragma once

#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"

class COleSafeArray : public tagVARIANT {
public:
    COleSafeArray();
    // A copy of `array`, typed VT_ARRAY | vt.
    COleSafeArray(const SAFEARRAY* array, VARTYPE vt);
    ~COleSafeArray();
    COleSafeArray(const COleSafeArray&) = delete;
    COleSafeArray& operator=(const COleSafeArray&) = delete;

    // Frees the array held; empty afterwards.
    void Clear();
    // Frees what is held, then takes over `source`, which is left VT_EMPTY. E_INVALIDARG when the
    // source holds no array by value (nothing changes then).
    HRESULT Attach(VARIANT& source);
    // The VARIANT held, given to the caller; the wrapper is empty afterwards.
    VARIANT Detach();
    // Wraps an array without copying it, as VT_ARRAY | vt; Detach before the wrapper goes unless
    // the array is the wrapper's to free.
    void AttachArray(SAFEARRAY* array, VARTYPE vt);

    SAFEARRAY* Array() const { return (vt & VT_ARRAY) ? parray : nullptr; }
    // Number of dimensions; 0 when empty.
    DWORD GetDim() const;
    // Bounds of dimension `dim`, counted from 1; DISP_E_BADINDEX outside the dimensions, E_INVALIDARG
    // when empty.
    HRESULT GetLBound(DWORD dim, long* bound) const;
    HRESULT GetUBound(DWORD dim, long* bound) const;
    // Elements by index (dimension 1 first), copied as SafeArrayGetElement and PutElement do.
    HRESULT GetElement(long* indices, void* element) const;
    HRESULT PutElement(long* indices, void* element);
    // A one-dimensional array of `count` elements of `type` from `lowerBound` on, filled from
    // `data` when given.
    HRESULT CreateOneDim(VARTYPE type, DWORD count, const void* data = nullptr, long lowerBound = 0);
};

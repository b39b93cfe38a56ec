// SAFEARRAY: a self-describing, bounds-checked array of automation values of one VARTYPE, with any
// number of dimensions and any lower bounds.
//
// Dimension order. Dimensions are numbered from 1. The bounds passed to SafeArrayCreate and the
// index arrays (rgIndices) of the element calls list dimension 1 first, and dimension 1 varies
// fastest in memory: in a 2-D array created with bounds {n0, lb0}, {n1, lb1}, the element with
// indices {i0, i1} lies at position (i1 - lb1) * n0 + (i0 - lb0). The descriptor itself stores the
// bounds the other way round: rgsabound[0] describes the last dimension and rgsabound[cDims - 1]
// dimension 1. Code that reads the descriptor directly relies on that, so it is kept.
//
// Element ownership. BSTR, VARIANT and interface elements belong to the array: destroying the array
// frees or releases them, SafeArrayCopy copies them deeply, SafeArrayPutElement stores a copy and
// SafeArrayGetElement hands out one that the caller owns.
//
// Limits. An array's element count and its size in bytes each fit in 32 bits, as in the descriptor's
// own fields; larger requests are refused before anything is allocated.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/com/VarType.h"

struct SAFEARRAYBOUND {
    ULONG cElements;
    LONG lLbound;
};

struct SAFEARRAY {
    USHORT cDims;
    USHORT fFeatures;
    ULONG cbElements;
    // Access and lock calls nest; a locked array can be neither destroyed nor resized.
    ULONG cLocks;
    void* pvData;
    // cDims entries, the last dimension first (see above).
    SAFEARRAYBOUND rgsabound[1];
};

using LPSAFEARRAY = SAFEARRAY*;

constexpr USHORT FADF_AUTO = 0x0001;
constexpr USHORT FADF_STATIC = 0x0002;
constexpr USHORT FADF_EMBEDDED = 0x0004;
constexpr USHORT FADF_FIXEDSIZE = 0x0010;
constexpr USHORT FADF_RECORD = 0x0020;
constexpr USHORT FADF_HAVEIID = 0x0040;
constexpr USHORT FADF_HAVEVARTYPE = 0x0080;
constexpr USHORT FADF_BSTR = 0x0100;
constexpr USHORT FADF_UNKNOWN = 0x0200;
constexpr USHORT FADF_DISPATCH = 0x0400;
constexpr USHORT FADF_VARIANT = 0x0800;

// Element types: VT_I1, VT_UI1, VT_I2, VT_UI2, VT_I4, VT_UI4, VT_INT, VT_UINT, VT_I8, VT_UI8,
// VT_R4, VT_R8, VT_CY, VT_DATE, VT_BOOL, VT_ERROR, VT_BSTR, VT_VARIANT, VT_UNKNOWN, VT_DISPATCH.
// Elements start zeroed (empty VARIANTs, null BSTRs and interfaces). Null for any other type, no
// dimensions, more than 65535 dimensions, an upper bound past the LONG range or a size past the
// limits above.
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound);
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements);
// DISP_E_ARRAYISLOCKED while locked, leaving the array intact. A null array is fine.
HRESULT SafeArrayDestroy(SAFEARRAY* psa);
// A deep copy, unlocked whatever the source's lock count. A null source gives a null copy.
HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut);

// Lock counts nest up to 65535 (E_UNEXPECTED beyond, and for unlocking an unlocked array).
// Concurrent lock and unlock calls on one array are safe; concurrent writes to elements are not.
HRESULT SafeArrayLock(SAFEARRAY* psa);
HRESULT SafeArrayUnlock(SAFEARRAY* psa);
// Lock and answer the data, which stays put until the matching SafeArrayUnaccessData.
HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData);
HRESULT SafeArrayUnaccessData(SAFEARRAY* psa);

UINT SafeArrayGetDim(SAFEARRAY* psa);
UINT SafeArrayGetElemsize(SAFEARRAY* psa);
// nDim counts from 1 (dimension 1 varies fastest); DISP_E_BADINDEX outside 1..cDims. A dimension
// without elements has an upper bound one below its lower bound.
HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound);
HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound);
HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt);

// rgIndices holds one index per dimension, dimension 1 first; any index outside its bounds answers
// DISP_E_BADINDEX without touching memory.
// GetElement writes into `pv` as uninitialised storage of the element type: a BSTR, VARIANT or
// interface pointer placed there is the caller's to free.
HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv);
// PutElement takes the BSTR itself (not its address) for VT_BSTR arrays, the interface pointer for
// VT_UNKNOWN and VT_DISPATCH, and a pointer to the value for all other types; the value is copied
// and the element's previous value freed.
HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv);
// The address of an element, for callers holding the array locked.
HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, LONG* rgIndices, void** ppvData);

// Changes the bounds of the last dimension (the slowest-varying one, rgsabound[0]); elements that
// still fit keep their values, new ones start zeroed, dropped ones are freed.
// DISP_E_ARRAYISLOCKED while locked.
HRESULT SafeArrayRedim(SAFEARRAY* psa, SAFEARRAYBOUND* psaboundNew);

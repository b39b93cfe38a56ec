// VARIANT: the tagged value of automation calls, with the Windows member names and the V_ accessor
// macros, and the functions that initialise, clear, copy and convert it.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/com/Bstr.h"
#include "platform/com/HResult.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Unknown.h"
#include "platform/com/VarType.h"

struct IDispatch;

struct tagVARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONGLONG llVal;
        LONG lVal;
        BYTE bVal;
        SHORT iVal;
        FLOAT fltVal;
        DOUBLE dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        CY cyVal;
        DATE date;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        SAFEARRAY* parray;
        BYTE* pbVal;
        SHORT* piVal;
        LONG* plVal;
        LONGLONG* pllVal;
        FLOAT* pfltVal;
        DOUBLE* pdblVal;
        VARIANT_BOOL* pboolVal;
        SCODE* pscode;
        CY* pcyVal;
        DATE* pdate;
        BSTR* pbstrVal;
        IUnknown** ppunkVal;
        IDispatch** ppdispVal;
        SAFEARRAY** pparray;
        tagVARIANT* pvarVal;
        void* byref;
        CHAR cVal;
        USHORT uiVal;
        ULONG ulVal;
        ULONGLONG ullVal;
        INT intVal;
        UINT uintVal;
        CHAR* pcVal;
        USHORT* puiVal;
        ULONG* pulVal;
        ULONGLONG* pullVal;
        INT* pintVal;
        UINT* puintVal;
        // Keeps the Windows size (a record is two pointers), so VARIANT arrays match plug-ins'.
        void* reservedRecord[2];
    };
};

using VARIANT = tagVARIANT;
using VARIANTARG = VARIANT;
using LPVARIANT = VARIANT*;
using LPVARIANTARG = VARIANT*;

static_assert(sizeof(VARIANT) == 8 + 2 * sizeof(void*), "VARIANT keeps the Windows layout");

#define V_VT(X) ((X)->vt)
#define V_UNION(X, Y) ((X)->Y)
#define V_ISBYREF(X) (V_VT(X) & VT_BYREF)
#define V_ISARRAY(X) (V_VT(X) & VT_ARRAY)
#define V_I1(X) V_UNION(X, cVal)
#define V_I1REF(X) V_UNION(X, pcVal)
#define V_UI1(X) V_UNION(X, bVal)
#define V_UI1REF(X) V_UNION(X, pbVal)
#define V_I2(X) V_UNION(X, iVal)
#define V_I2REF(X) V_UNION(X, piVal)
#define V_UI2(X) V_UNION(X, uiVal)
#define V_UI2REF(X) V_UNION(X, puiVal)
#define V_I4(X) V_UNION(X, lVal)
#define V_I4REF(X) V_UNION(X, plVal)
#define V_UI4(X) V_UNION(X, ulVal)
#define V_UI4REF(X) V_UNION(X, pulVal)
#define V_I8(X) V_UNION(X, llVal)
#define V_I8REF(X) V_UNION(X, pllVal)
#define V_UI8(X) V_UNION(X, ullVal)
#define V_UI8REF(X) V_UNION(X, pullVal)
#define V_INT(X) V_UNION(X, intVal)
#define V_INTREF(X) V_UNION(X, pintVal)
#define V_UINT(X) V_UNION(X, uintVal)
#define V_UINTREF(X) V_UNION(X, puintVal)
#define V_R4(X) V_UNION(X, fltVal)
#define V_R4REF(X) V_UNION(X, pfltVal)
#define V_R8(X) V_UNION(X, dblVal)
#define V_R8REF(X) V_UNION(X, pdblVal)
#define V_CY(X) V_UNION(X, cyVal)
#define V_CYREF(X) V_UNION(X, pcyVal)
#define V_DATE(X) V_UNION(X, date)
#define V_DATEREF(X) V_UNION(X, pdate)
#define V_BSTR(X) V_UNION(X, bstrVal)
#define V_BSTRREF(X) V_UNION(X, pbstrVal)
#define V_DISPATCH(X) V_UNION(X, pdispVal)
#define V_DISPATCHREF(X) V_UNION(X, ppdispVal)
#define V_UNKNOWN(X) V_UNION(X, punkVal)
#define V_UNKNOWNREF(X) V_UNION(X, ppunkVal)
#define V_ERROR(X) V_UNION(X, scode)
#define V_ERRORREF(X) V_UNION(X, pscode)
#define V_BOOL(X) V_UNION(X, boolVal)
#define V_BOOLREF(X) V_UNION(X, pboolVal)
#define V_ARRAY(X) V_UNION(X, parray)
#define V_ARRAYREF(X) V_UNION(X, pparray)
#define V_VARIANTREF(X) V_UNION(X, pvarVal)
#define V_BYREF(X) V_UNION(X, byref)

// Flags of VariantChangeType(Ex).
constexpr USHORT VARIANT_NOVALUEPROP = 0x01;
// Booleans become "True" and "False" rather than "-1" and "0".
constexpr USHORT VARIANT_ALPHABOOL = 0x02;
constexpr USHORT VARIANT_NOUSEROVERRIDE = 0x04;
// As VARIANT_ALPHABOOL: only the English names exist here.
constexpr USHORT VARIANT_LOCALBOOL = 0x10;

void VariantInit(VARIANTARG* pvarg);

// Frees what the value owns (BSTR, array) or releases it (interfaces) and leaves VT_EMPTY; by-reference
// values own nothing. DISP_E_BADVARTYPE for a tag that no VARIANT may carry, and
// DISP_E_ARRAYISLOCKED for a locked array; both leave the VARIANT as it was.
HRESULT VariantClear(VARIANTARG* pvarg);

// Clears the destination, then copies deeply: BSTRs and arrays are duplicated, interfaces gain a
// reference, by-reference values are copied as pointers. On failure the destination is VT_EMPTY.
HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc);
// As VariantCopy, but a by-reference source is replaced by a copy of the value it designates.
// Source and destination may be the same VARIANT.
HRESULT VariantCopyInd(VARIANT* pvarDest, const VARIANTARG* pvargSrc);

// Converts to `vt`, in the "C" locale whatever `lcid` says; by-reference sources are read through
// their pointer. On success the destination (which must hold a valid VARIANT, and may be the source)
// is cleared and receives the result; on failure it is left as it was.
//   - Numbers, booleans and dates convert among each other. Fractions become integers by rounding
//     half to even; a value outside the target's range answers DISP_E_OVERFLOW. TRUE is -1 (all
//     bits set in an unsigned target), and any nonzero number is TRUE.
//   - Numbers become text rounded to 15 significant digits (VT_R4: 7), trailing zeros dropped:
//     plain notation while the decimal exponent is within -5..14 (VT_R4: -5..6) ("1.5", "-1",
//     "0.0001", "0.3" for 0.1 + 0.2), else "1E+20", "2.5E-07", "1.23456789012346E+17"; "NaN",
//     "Infinity", "-Infinity" for the special values. Booleans become "-1" and "0", or "True"
//     and "False" with VARIANT_ALPHABOOL.
//   - Text becomes a number when, blanks around it aside, it is a decimal number with an optional
//     sign, fraction and exponent; a boolean from "True"/"False" in any case or from numeric text.
//     Anything else answers DISP_E_TYPEMISMATCH.
//   - VT_EMPTY reads as 0, "", FALSE and a null interface, and converts to VT_NULL. VT_NULL
//     converts only to itself, and nothing else converts to VT_EMPTY or VT_NULL.
//   - Interfaces convert only between VT_UNKNOWN and VT_DISPATCH, through QueryInterface: objects
//     are not asked for their default value. Dates do not convert to or from text, VT_ERROR only to
//     itself, and arrays only to their own type (a copy). VT_CY and VT_DECIMAL answer
//     DISP_E_BADVARTYPE.
HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt);
HRESULT VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID lcid, USHORT wFlags, VARTYPE vt);

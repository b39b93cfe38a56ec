// Scalar types of the automation layer: the VARTYPE tags and the value types that VARIANT,
// SAFEARRAY and IDispatch share.
#pragma once

#include "platform/base/WinTypes.h"

using VARTYPE = unsigned short;
using VARIANT_BOOL = std::int16_t;
using SCODE = LONG;
using LCID = DWORD;
// Days since 30 December 1899, the fraction being the time of day.
using DATE = double;

// A fixed-point currency value scaled by 10 000. The layer stores and copies it but does not
// convert it (VariantChangeType answers DISP_E_BADVARTYPE).
struct CY {
    LONGLONG int64;
};

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;

enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_DECIMAL = 14,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_VOID = 24,
    VT_HRESULT = 25,
    VT_RECORD = 36,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
    VT_TYPEMASK = 0x0FFF,
};

// Details the VARIANT and SAFEARRAY sources share.
#pragma once

#include "platform/com/Dispatch.h"
#include "platform/com/VarType.h"

#include <cstddef>

namespace vell::detail {

// Bytes of one value of a type a VARIANT can hold by value (other than VT_EMPTY and VT_NULL);
// 0 for every other type.
inline std::size_t ScalarSize(VARTYPE vt)
{
    switch (vt) {
    case VT_I1:
    case VT_UI1:
        return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR:
        return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
        return 8;
    case VT_BSTR:
    case VT_UNKNOWN:
    case VT_DISPATCH:
        return sizeof(void*);
    default:
        return 0;
    }
}

inline bool IsInterfaceType(VARTYPE vt) { return vt == VT_UNKNOWN || vt == VT_DISPATCH; }

// The interface stored in a VT_UNKNOWN or VT_DISPATCH slot, converted through the class hierarchy
// rather than reinterpreted.
inline IUnknown* InterfaceIn(VARTYPE vt, void* slot)
{
    if (vt == VT_DISPATCH)
        return *static_cast<IDispatch**>(slot);
    return *static_cast<IUnknown**>(slot);
}

inline void AddRefInterface(IUnknown* unknown)
{
    if (unknown)
        unknown->AddRef();
}

inline void ReleaseInterface(IUnknown* unknown)
{
    if (unknown)
        unknown->Release();
}

} // namespace vell::detail

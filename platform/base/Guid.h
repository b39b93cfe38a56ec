// Globally unique identifiers and their registry text form, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
// with upper-case hexadecimal digits.
#pragma once

#include "platform/base/WinTypes.h"

#include <cstring>

class CString;

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];

    friend bool operator==(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
    // A total order, so identifiers can key ordered containers.
    friend bool operator<(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }
};

using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

static_assert(sizeof(GUID) == 16, "a GUID is 16 bytes");

inline constexpr GUID GUID_NULL{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

inline BOOL IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
inline BOOL IsEqualIID(REFIID a, REFIID b) { return a == b; }
inline BOOL IsEqualCLSID(REFCLSID a, REFCLSID b) { return a == b; }

namespace vell {

// The registry form: 38 characters, braces, upper-case hexadecimal.
CString GuidToString(const GUID& guid);

// Accepts exactly the registry form, hexadecimal digits in either case. Returns false and leaves
// `guid` untouched for anything else.
bool GuidFromString(const char* text, GUID& guid);

} // namespace vell

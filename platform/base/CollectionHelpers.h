// What the list, array and map templates share: the iteration handle, the element comparison and
// key hash that users may specialise, and the check that stops a programmer error before it touches
// memory it does not own.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <cstdint>
#include <type_traits>

// An opaque iteration handle: a list node or a map association. Pointer-sized, so code may store
// sentinels such as (POSITION)-1 in one.
namespace vell {
struct PositionNode;
}
using POSITION = vell::PositionNode*;

// A map position that means "before the first association"; a map's GetStartPosition returns it
// when the map is not empty.
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(static_cast<std::intptr_t>(-1)))

namespace vell {

// Reports a misused collection (index out of range, empty list, null position) and aborts. Always
// on, also in optimised builds: carrying on would read or write memory the collection does not own.
[[noreturn]] void CollectionCheckFailed(const char* message);

inline void CheckCollection(bool condition, const char* message)
{
    if (!condition) [[unlikely]]
        CollectionCheckFailed(message);
}

// The class library's string hash: h = h * 33 + c from 0, over the characters up to the first NUL.
// Characters are signed as on the platform the stored orders were made on, so bytes of 0x80 and
// above add their sign-extended value.
inline UINT HashString(const char* text)
{
    UINT hash = 0;
    for (; text && *text; ++text)
        hash = (hash << 5) + hash + static_cast<UINT>(static_cast<int>(static_cast<signed char>(*text)));
    return hash;
}

} // namespace vell

// Equality of a stored element with a search argument; specialise for types without operator==.
template <class TYPE, class ARG_TYPE>
inline BOOL CompareElements(const TYPE* element1, const ARG_TYPE* element2)
{
    return *element1 == *element2;
}

// The hash a CMap uses for a key. Integers and enumerations hash as (UINT)key >> 4, pointers as their
// address shifted right by 4 and truncated to 32 bits; the map takes it modulo its table size. Other
// key types specialise this template (HashKey<const MyKey&>), as the strings do below.
template <class ARG_KEY>
inline UINT HashKey(ARG_KEY key)
{
    using Key = std::remove_cvref_t<ARG_KEY>;
    if constexpr (std::is_pointer_v<Key>)
        return static_cast<UINT>(reinterpret_cast<std::uintptr_t>(key) >> 4);
    else {
        static_assert(std::is_integral_v<Key> || std::is_enum_v<Key>,
                      "no default hash for this key type: specialise HashKey<ARG_KEY>");
        return static_cast<UINT>(key) >> 4;
    }
}

template <>
inline UINT HashKey<const char*>(const char* key)
{
    return vell::HashString(key);
}

template <>
inline UINT HashKey<char*>(char* key)
{
    return vell::HashString(key);
}

template <>
inline UINT HashKey<const CString&>(const CString& key)
{
    return vell::HashString(key.GetString());
}

template <>
inline UINT HashKey<CString>(CString key)
{
    return vell::HashString(key.GetString());
}

// How the collection templates store and load their elements. By default an element is its raw
// bytes, which only makes sense for trivially copyable types; any other element type is a compile
// error until SerializeElements is specialised for it. Strings use the archive's string encoding and
// CObject pointers the archive's object references.
#pragma once

#include "platform/base/CArchive.h"
#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <type_traits>

namespace vell {

// The fewest bytes one element can take in an archive. Loaders check a count against it before they
// allocate, so a forged count cannot make them reserve more than the data left could fill. 0 means
// unknown: the loaders then grow one element at a time. Specialise it along with SerializeElements
// when an element's encoding is shorter than its size in memory.
template <class TYPE>
inline constexpr ULONGLONG kMinimumArchiveSize = std::is_trivially_copyable_v<TYPE> ? sizeof(TYPE) : 0;
template <>
inline constexpr ULONGLONG kMinimumArchiveSize<CString> = 1; // a one-byte length
template <>
inline constexpr ULONGLONG kMinimumArchiveSize<CObject*> = 2; // the null reference

// The count of a collection being loaded whose elements each take at least `minimumEach` bytes.
inline DWORD_PTR ReadElementCount(CArchive& ar, ULONGLONG minimumEach)
{
    return minimumEach > 0 ? ar.ReadCount(minimumEach) : ar.ReadCount();
}

} // namespace vell

template <class TYPE>
void SerializeElements(CArchive& ar, TYPE* elements, INT_PTR count)
{
    static_assert(std::is_trivially_copyable_v<TYPE>,
                  "elements of this type have no raw byte form: specialise SerializeElements for it");
    static_assert(std::endian::native == std::endian::little, "archives hold little-endian data");
    auto* bytes = reinterpret_cast<BYTE*>(elements);
    for (ULONGLONG left = static_cast<ULONGLONG>(count) * sizeof(TYPE); left > 0;) {
        const UINT chunk = static_cast<UINT>(std::min<ULONGLONG>(left, std::numeric_limits<UINT>::max()));
        if (ar.IsStoring())
            ar.Write(bytes, chunk);
        else if (ar.Read(bytes, chunk) != chunk)
            AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
        bytes += chunk;
        left -= chunk;
    }
}

template <>
inline void SerializeElements<CString>(CArchive& ar, CString* elements, INT_PTR count)
{
    for (INT_PTR i = 0; i < count; ++i) {
        if (ar.IsStoring())
            ar << elements[i];
        else
            ar >> elements[i];
    }
}

template <>
inline void SerializeElements<CObject*>(CArchive& ar, CObject** elements, INT_PTR count)
{
    for (INT_PTR i = 0; i < count; ++i) {
        if (ar.IsStoring())
            ar << elements[i];
        else
            ar >> elements[i];
    }
}

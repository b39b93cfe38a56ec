// The count of entries a record announces before its entries: a negative count is corrupt, and a
// count larger than the bytes left could hold fails before anything is sized for it.
#pragma once

#include "platform/base/CArchive.h"

// Reads the count; `what` names the entries in the corrupt-archive message, each entry takes at
// least `smallestEntry` bytes.
inline LONG ReadEntryCount(CArchive& ar, const CString& what, ULONGLONG smallestEntry)
{
    LONG count = 0;
    ar >> count;
    if (count < 0)
        ThrowCorruptArchive(ar, CorruptCount(what, count));
    ar.EnsureAvailable(static_cast<ULONGLONG>(count), smallestEntry);
    return count;
}

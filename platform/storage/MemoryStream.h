// Streams held in memory: for state handed between objects as a stream and for tests. They grow as
// they are written, answer Stat with type STGTY_STREAM, no name and STGM_READWRITE, and are used
// from one thread at a time.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/storage/IStream.h"

#include <cstddef>

namespace vell {

// An empty stream at position 0; *ppstm carries the one reference. E_POINTER for a null ppstm.
HRESULT CreateMemoryStream(IStream** ppstm);

// A stream holding a copy of `size` bytes from `data`, at position 0. STG_E_MEDIUMFULL for more than
// a stream holds, E_OUTOFMEMORY when the copy cannot be made.
HRESULT CreateMemoryStream(const void* data, size_t size, IStream** ppstm);

} // namespace vell

// Seeking, reading and writing over bytes held in memory, shared by the memory stream and the
// streams of compound files.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/storage/IStream.h"

#include <vector>

namespace vell::storage {

// Stream sizes are 32-bit in the compound files we write; memory streams keep the same bound, so a
// stray seek far past the end cannot ask for memory no one has.
constexpr ULONGLONG kMaxStreamSize = 0xFFFFFFFFull;

// The position dlibMove from origin, in `position`; STG_E_INVALIDFUNCTION for an unknown origin or
// a position before the start or past 2^64 - 1.
HRESULT SeekPosition(ULONGLONG size, ULONGLONG& position, LARGE_INTEGER move, DWORD origin,
                     ULARGE_INTEGER* newPosition);

// Copies up to `count` bytes from `position` on, moves past them and answers how many were copied.
ULONG ReadBytes(const std::vector<BYTE>& bytes, ULONGLONG& position, void* buffer, ULONG count);

// Writes at `position`, filling a gap past the end with zeros. STG_E_MEDIUMFULL beyond
// kMaxStreamSize, E_OUTOFMEMORY when memory runs out; either leaves the bytes as they were.
HRESULT WriteBytes(std::vector<BYTE>& bytes, ULONGLONG& position, const void* data, ULONG count, ULONG* written);

// Truncates or zero-extends to `size`, with the errors of WriteBytes.
HRESULT ResizeBytes(std::vector<BYTE>& bytes, ULONGLONG size);

// The record Stat answers for a stream without a name.
STATSTG StreamStat(ULONGLONG size, DWORD mode);

} // namespace vell::storage

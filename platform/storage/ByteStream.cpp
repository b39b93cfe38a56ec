/*
 * Implements in-memory stream operations over a byte vector and a position that the caller owns.
 * SeekPosition moves the position, ReadBytes and WriteBytes move it past what they copy, and
 * kMaxStreamSize bounds every growth. A failed seek or write leaves the position where it was.
 */
#include "platform/storage/ByteStream_p.h"

#include "platform/storage/StorageErrors.h"

#include <cstring>
#include <limits>
#include <new>

namespace vell::storage {

HRESULT SeekPosition(ULONGLONG size, ULONGLONG& position, LARGE_INTEGER move, DWORD origin,
                     ULARGE_INTEGER* newPosition)
{
    ULONGLONG base = 0;
    switch (origin) {
    case STREAM_SEEK_SET:
        base = 0;
        break;
    case STREAM_SEEK_CUR:
        base = position;
        break;
    case STREAM_SEEK_END:
        base = size;
        break;
    default:
        return STG_E_INVALIDFUNCTION;
    }
    const LONGLONG delta = move.QuadPart;
    ULONGLONG target = 0;
    if (delta < 0) {
        // Negating in unsigned arithmetic keeps the most negative move from overflowing. With base
        // 10, a move of -3 gives 7, and a move of -11 is refused.
        const ULONGLONG back = 0 - static_cast<ULONGLONG>(delta);
        if (back > base)
            return STG_E_INVALIDFUNCTION;
        target = base - back;
    } else {
        const auto forward = static_cast<ULONGLONG>(delta);
        // Refuses a sum that would wrap past 2^64 - 1, checking without computing it.
        if (forward > std::numeric_limits<ULONGLONG>::max() - base)
            return STG_E_INVALIDFUNCTION;
        target = base + forward;
    }
    position = target;
    if (newPosition)
        newPosition->QuadPart = target;
    return S_OK;
}

ULONG ReadBytes(const std::vector<BYTE>& bytes, ULONGLONG& position, void* buffer, ULONG count)
{
    // Reading at or past the end copies nothing and leaves the position where it was.
    if (position >= bytes.size())
        return 0;
    const ULONGLONG available = bytes.size() - position;
    const auto n = static_cast<ULONG>(available < count ? available : count);
    if (n > 0)
        std::memcpy(buffer, bytes.data() + position, n);
    position += n;
    return n;
}

HRESULT ResizeBytes(std::vector<BYTE>& bytes, ULONGLONG size)
{
    if (size > kMaxStreamSize)
        return STG_E_MEDIUMFULL;
    try {
        bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT WriteBytes(std::vector<BYTE>& bytes, ULONGLONG& position, const void* data, ULONG count, ULONG* written)
{
    if (written)
        *written = 0;
    if (count == 0)
        return S_OK;
    // Checked as a difference so nothing wraps: at position 0xFFFFFFF0 a count of 0x20 is refused.
    if (position > kMaxStreamSize || count > kMaxStreamSize - position)
        return STG_E_MEDIUMFULL;
    const ULONGLONG end = position + count;
    // Growing through resize fills any gap between the old end and `position` with zeros.
    if (end > bytes.size()) {
        const HRESULT hr = ResizeBytes(bytes, end);
        if (FAILED(hr))
            return hr;
    }
    std::memcpy(bytes.data() + position, data, count);
    position = end;
    if (written)
        *written = count;
    return S_OK;
}

STATSTG StreamStat(ULONGLONG size, DWORD mode)
{
    STATSTG stat{};
    stat.type = STGTY_STREAM;
    stat.cbSize.QuadPart = size;
    stat.grfMode = mode;
    return stat;
}

} // namespace vell::storage

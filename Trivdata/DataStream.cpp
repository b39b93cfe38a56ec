/*
 * Writes and reads the layout that DataStream.h describes. Writing goes through WriteAll, which
 * splits any byte count into pieces that fit one IStream::Write call; each string is written as
 * its count followed by its terminated units. Each ReadDataStream call makes one BoundedReader,
 * which learns at construction how many bytes the stream still holds. All the counts, arrays and
 * strings, read in layout order, then draw on that one remaining-byte budget, and anything larger
 * is refused before memory is allocated for it. When the size cannot be learned, arrays grow one
 * piece at a time.
 */
#include "Trivdata/DataStream.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace {

// Counts and doubles are copied between memory and stream as raw bytes, so the stream is
// little-endian only because the machine is.
static_assert(std::endian::native == std::endian::little, "the layout is written in memory order");

// Streams that cannot say how much they hold are read in pieces of this size, so that a count no
// data backs up allocates at most one piece before the read runs short.
constexpr ULONGLONG kReadPiece = 1u << 20;

constexpr ULONGLONG kValueBytes = sizeof(double);
constexpr ULONGLONG kUnitBytes = sizeof(char16_t);
constexpr ULONGLONG kCountBytes = sizeof(ULONG);

HRESULT WriteAll(IStream* stream, const void* data, ULONGLONG bytes)
{
    const auto* cursor = static_cast<const BYTE*>(data);
    while (bytes > 0) {
        // Each piece is capped at LONG's maximum so that the count fits the ULONG that Write
        // takes; a larger buffer goes out in several calls.
        const ULONG piece = static_cast<ULONG>(std::min<ULONGLONG>(bytes, std::numeric_limits<LONG>::max()));
        const HRESULT hr = stream->Write(cursor, piece, nullptr);
        if (FAILED(hr))
            return hr;
        cursor += piece;
        bytes -= piece;
    }
    return S_OK;
}

HRESULT WriteCount(IStream* stream, ULONG count)
{
    return WriteAll(stream, &count, sizeof count);
}

HRESULT WriteString(IStream* stream, const std::optional<std::u16string>& text)
{
    const std::u16string empty;
    // An absent string is written like an empty one, as the count 0 and a single 0 unit, and
    // ReadString turns the count 0 back into an absent string.
    const std::u16string& units = text ? *text : empty;
    if (units.size() >= std::numeric_limits<ULONG>::max())
        return E_INVALIDARG;
    HRESULT hr = WriteCount(stream, static_cast<ULONG>(units.size()));
    if (FAILED(hr))
        return hr;
    // c_str() carries the terminating unit the layout wants.
    return WriteAll(stream, units.c_str(), (units.size() + 1) * kUnitBytes);
}

// Reads through one stream, knowing (where the stream can tell) how many bytes are left.
class BoundedReader {
public:
    explicit BoundedReader(IStream* stream) : m_stream(stream)
    {
        STATSTG stat{};
        ULARGE_INTEGER position{};
        const LARGE_INTEGER here{};
        // If Stat or Seek fails, m_known stays false: MayHold then accepts any size, and ReadArray
        // allocates piece by piece.
        if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || FAILED(stream->Seek(here, STREAM_SEEK_CUR, &position)))
            return;
        m_known = true;
        // A position past the reported end leaves 0 bytes, so any later non-empty read fails.
        m_left = stat.cbSize.QuadPart > position.QuadPart ? stat.cbSize.QuadPart - position.QuadPart : 0;
    }

    // False when the stream is known to end before `bytes` more.
    bool MayHold(ULONGLONG bytes) const { return !m_known || bytes <= m_left; }

    HRESULT ReadExact(void* data, ULONGLONG bytes)
    {
        if (!MayHold(bytes))
            return E_FAIL;
        auto* cursor = static_cast<BYTE*>(data);
        while (bytes > 0) {
            const ULONG piece = static_cast<ULONG>(std::min<ULONGLONG>(bytes, kReadPiece));
            ULONG read = 0;
            const HRESULT hr = m_stream->Read(cursor, piece, &read);
            if (FAILED(hr))
                return hr;
            // A short read means the stream ended early and is reported as E_FAIL, not as the
            // read's own result.
            if (read != piece)
                return E_FAIL;
            cursor += piece;
            bytes -= piece;
            if (m_known)
                m_left -= piece;
        }
        return S_OK;
    }

    HRESULT ReadCount(ULONG& count) { return ReadExact(&count, sizeof count); }

    // Reads `count` elements into `out`, growing it only as data arrives when the stream's size is
    // unknown.
    template <class T>
    HRESULT ReadArray(std::vector<T>& out, ULONGLONG count)
    {
        out.clear();
        // The first test keeps count * sizeof(T) from overflowing size_t, and the second checks
        // that product against the bytes left.
        if (count > std::numeric_limits<size_t>::max() / sizeof(T) || !MayHold(count * sizeof(T)))
            return E_FAIL;
        const ULONGLONG perPiece = kReadPiece / sizeof(T);
        while (out.size() < count) {
            const size_t done = out.size();
            // With a known size the whole rest is allocated at once, because MayHold has already
            // bounded it. Otherwise each step adds at most perPiece elements, for example 131072
            // doubles or 524288 UTF-16 units.
            const size_t piece = static_cast<size_t>(m_known ? count - done : std::min(count - done, perPiece));
            out.resize(done + piece);
            const HRESULT hr = ReadExact(out.data() + done, ULONGLONG{piece} * sizeof(T));
            if (FAILED(hr))
                return hr;
        }
        return S_OK;
    }

private:
    IStream* m_stream;
    bool m_known = false;
    ULONGLONG m_left = 0;
};

HRESULT ReadString(BoundedReader& reader, std::optional<std::u16string>& text)
{
    ULONG count = 0;
    HRESULT hr = reader.ReadCount(count);
    if (FAILED(hr))
        return hr;
    // count + 1 in 64 bits: a count of 0xFFFFFFFF must not wrap to an empty read.
    std::vector<char16_t> units;
    hr = reader.ReadArray(units, ULONGLONG{count} + 1);
    if (FAILED(hr))
        return hr;
    if (count == 0) {
        text.reset();
        return S_OK;
    }
    // The text stops at the first 0 among the first count units, and the last unit read is not
    // examined. For example, count 3 with the units a, 0, b, 0 gives "a".
    const auto end = std::find(units.begin(), units.end() - 1, u'\0');
    text.emplace(units.begin(), end);
    return S_OK;
}

} // namespace

ULONGLONG DataStreamSize(ULONG nX, ULONG nY, const DataStreamStrings& strings)
{
    // Example: nX 2 and nY 3 give 8 * (6 + 2 + 3) + 8 = 96 bytes, and four absent strings add 4 *
    // (4 + 2) = 24, for 120 in all.
    ULONGLONG size = kValueBytes * (ULONGLONG{nX} * nY + nX + nY) + 2 * kCountBytes;
    for (const auto& text : strings.items)
        size += kCountBytes + kUnitBytes * ((text ? text->size() : 0) + 1);
    return size;
}

HRESULT WriteDataStream(IStream* stream, ULONG nX, ULONG nY, std::span<const double> values,
                        std::span<const double> ticksX, std::span<const double> ticksY,
                        const DataStreamStrings& strings)
{
    if (!stream)
        return E_POINTER;
    HRESULT hr = WriteCount(stream, nX);
    if (SUCCEEDED(hr))
        hr = WriteCount(stream, nY);
    if (SUCCEEDED(hr))
        hr = WriteAll(stream, values.data(), values.size_bytes());
    if (SUCCEEDED(hr))
        hr = WriteAll(stream, ticksX.data(), ticksX.size_bytes());
    if (SUCCEEDED(hr))
        hr = WriteAll(stream, ticksY.data(), ticksY.size_bytes());
    // The test comes before each string, so the first failure stops the save; the result of the
    // last string is returned after the loop.
    for (const auto& text : strings.items) {
        if (FAILED(hr))
            return hr;
        hr = WriteString(stream, text);
    }
    return hr;
}

HRESULT ReadDataStream(IStream* stream, DataStreamContent& content)
{
    if (!stream)
        return E_POINTER;
    BoundedReader reader(stream);
    HRESULT hr = reader.ReadCount(content.nX);
    if (SUCCEEDED(hr))
        hr = reader.ReadCount(content.nY);
    if (SUCCEEDED(hr))
        hr = reader.ReadArray(content.values, ULONGLONG{content.nX} * content.nY);
    if (SUCCEEDED(hr))
        hr = reader.ReadArray(content.ticksX, content.nX);
    if (SUCCEEDED(hr))
        hr = reader.ReadArray(content.ticksY, content.nY);
    for (auto& text : content.strings.items) {
        if (FAILED(hr))
            return hr;
        hr = ReadString(reader, text);
    }
    return hr;
}

/*
 * Converts the placeable header to and from its 24 little-endian bytes, field by field at fixed
 * offsets. The checksum is the XOR of the first ten words of that byte form, so it is computed
 * from exactly what would be written.
 */
#include "platform/gdi/PlaceableHeader.h"

namespace vell {

namespace {

void PutWord(BYTE* out, WORD value)
{
    out[0] = static_cast<BYTE>(value);
    out[1] = static_cast<BYTE>(value >> 8);
}

void PutDword(BYTE* out, DWORD value)
{
    PutWord(out, static_cast<WORD>(value));
    PutWord(out + 2, static_cast<WORD>(value >> 16));
}

WORD GetWord(const BYTE* in)
{
    // The bytes are promoted to int before the shift, so the high byte is not lost.
    return static_cast<WORD>(in[0] | (in[1] << 8));
}

DWORD GetDword(const BYTE* in)
{
    return static_cast<DWORD>(GetWord(in)) | (static_cast<DWORD>(GetWord(in + 2)) << 16);
}

} // namespace

std::array<BYTE, PlaceableHeader::Size> WritePlaceableHeader(const PlaceableHeader& header)
{
    std::array<BYTE, PlaceableHeader::Size> bytes{};
    BYTE* out = bytes.data();
    PutDword(out + 0, header.key);
    PutWord(out + 4, header.metafileHandle);
    // Signed coordinates are stored as their 16-bit two's-complement pattern, so -1 becomes
    // 0xFFFF; reading casts it back to SHORT.
    PutWord(out + 6, static_cast<WORD>(header.left));
    PutWord(out + 8, static_cast<WORD>(header.top));
    PutWord(out + 10, static_cast<WORD>(header.right));
    PutWord(out + 12, static_cast<WORD>(header.bottom));
    PutWord(out + 14, header.unitsPerInch);
    PutDword(out + 16, header.reserved);
    PutWord(out + 20, header.checksum);
    PutWord(out + 22, header.padding);
    return bytes;
}

BOOL ReadPlaceableHeader(const BYTE* data, std::size_t size, PlaceableHeader& header)
{
    if (data == nullptr || size < PlaceableHeader::Size)
        return FALSE;
    header.key = GetDword(data + 0);
    header.metafileHandle = GetWord(data + 4);
    header.left = static_cast<SHORT>(GetWord(data + 6));
    header.top = static_cast<SHORT>(GetWord(data + 8));
    header.right = static_cast<SHORT>(GetWord(data + 10));
    header.bottom = static_cast<SHORT>(GetWord(data + 12));
    header.unitsPerInch = GetWord(data + 14);
    header.reserved = GetDword(data + 16);
    header.checksum = GetWord(data + 20);
    header.padding = GetWord(data + 22);
    return TRUE;
}

WORD PlaceableChecksum(const PlaceableHeader& header)
{
    const auto bytes = WritePlaceableHeader(header);
    WORD sum = 0;
    // Ten words cover bytes 0 to 19 and stop just before the checksum at offset 20, so the stored
    // checksum never feeds its own sum.
    for (int i = 0; i < PlaceableHeader::ChecksumWords; ++i)
        sum ^= GetWord(bytes.data() + 2 * i);
    return sum;
}

void SealPlaceableHeader(PlaceableHeader& header)
{
    // The key must be set first: its two words are part of the sum, so a checksum taken before it
    // would not match.
    header.key = PlaceableHeader::Key;
    header.checksum = PlaceableChecksum(header);
}

} // namespace vell

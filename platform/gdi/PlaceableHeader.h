// The 24-byte placeable-metafile header that gives a picture its natural size: a key, a metafile
// handle, a bounding box in logical units, the units per inch and a checksum. Pictures keep it as it
// was read and write it back verbatim, so every field survives a round trip, unknown ones included.
#pragma once

#include "platform/base/WinTypes.h"

#include <array>
#include <cstddef>

namespace vell {

struct PlaceableHeader {
    static constexpr DWORD Key = 0x9AC6CDD7u;
    static constexpr std::size_t Size = 24;
    // The checksum covers the words before it.
    static constexpr int ChecksumWords = 10;

    DWORD key = 0;
    WORD metafileHandle = 0;
    SHORT left = 0;
    SHORT top = 0;
    SHORT right = 0;
    SHORT bottom = 0;
    WORD unitsPerInch = 0;
    DWORD reserved = 0;
    WORD checksum = 0;
    WORD padding = 0;

    friend bool operator==(const PlaceableHeader&, const PlaceableHeader&) = default;
};

// XOR of the first ten little-endian 16-bit words of the header's bytes.
WORD PlaceableChecksum(const PlaceableHeader& header);

// Sets the key and a matching checksum, for headers made here rather than read.
void SealPlaceableHeader(PlaceableHeader& header);

std::array<BYTE, PlaceableHeader::Size> WritePlaceableHeader(const PlaceableHeader& header);
// FALSE when fewer than 24 bytes are given; the key and checksum are not judged, since pictures
// keep whatever header they were stored with.
BOOL ReadPlaceableHeader(const BYTE* data, std::size_t size, PlaceableHeader& header);

} // namespace vell

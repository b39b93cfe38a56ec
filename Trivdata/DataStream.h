// The byte layout in which a data object saves itself to a stream, shared by graph files (embedded
// objects) and data files: nX and nY as u32, the nX * nY values in memory order, the X ticks, the Y
// ticks (all f64), then the name and the X, Y and Z labels, each a u32 count of UTF-16 units
// followed by count + 1 units ending in 0. All little-endian, without gaps.
#pragma once

#include "platform/storage/IStream.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The strings of a data object in stream order; absent strings are written with the count 0.
struct DataStreamStrings {
    std::array<std::optional<std::u16string>, 4> items;

    std::optional<std::u16string>& Name() { return items[0]; }
    const std::optional<std::u16string>& Name() const { return items[0]; }
};

// What a stream holds, read completely before any of it reaches an object.
struct DataStreamContent {
    ULONG nX = 0;
    ULONG nY = 0;
    std::vector<double> values;
    std::vector<double> ticksX;
    std::vector<double> ticksY;
    // A count of 0 reads as an absent string.
    DataStreamStrings strings;
};

// The bytes the layout takes for these counts and strings, in 64 bits so that no count wraps.
ULONGLONG DataStreamSize(ULONG nX, ULONG nY, const DataStreamStrings& strings);

// Writes the layout at the stream's position; a failing write is returned and stops the save. The
// spans hold nX * nY values, nX and nY ticks.
HRESULT WriteDataStream(IStream* stream, ULONG nX, ULONG nY, std::span<const double> values,
                        std::span<const double> ticksX, std::span<const double> ticksY,
                        const DataStreamStrings& strings);

// Reads the layout from the stream's position. Every count is checked against the bytes the stream
// still holds before anything is allocated for it, so a hostile header cannot make the reader
// allocate more than the stream's own size. A short or corrupt stream fails with E_FAIL, a failing
// read with its own result; `content` is then unspecified.
HRESULT ReadDataStream(IStream* stream, DataStreamContent& content);

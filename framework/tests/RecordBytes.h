// Byte builders for the archive records of the design objects, written independently of the
// archive so that tests compare against bytes worked out by hand.
#pragma once

#include "platform/base/tests/ArchiveTestSupport.h"

#include <bit>
#include <cstdint>
#include <string>

namespace vell::test {

inline Bytes Le32(std::uint32_t value)
{
    return {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
            static_cast<BYTE>(value >> 24)};
}

inline Bytes F64(double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    Bytes bytes;
    for (int i = 0; i < 8; ++i)
        bytes.push_back(static_cast<BYTE>(bits >> (8 * i)));
    return bytes;
}

// A string shorter than 255 characters: one length byte, then the characters.
inline Bytes Str(const std::string& text)
{
    Bytes bytes{static_cast<BYTE>(text.size())};
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

// The design object record: version, name, number, parent, current iteration, iteration count,
// description, note, category.
inline Bytes ObjectRecord(const std::string& name, std::uint32_t number, std::uint32_t parent, std::uint32_t current,
                          std::uint32_t count, const std::string& description, const std::string& note,
                          std::uint32_t category, const std::string& version = "$VER 1.0")
{
    return Concat({Str(version), Str(name), Le32(number), Le32(parent), Le32(current), Le32(count),
                   Str(description), Str(note), Le32(category)});
}

} // namespace vell::test

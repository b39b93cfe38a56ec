// Qt's flag sets as the desktop's bits (mouse buttons, keyboard modifiers), each through a table of
// which bit stands for which flag.
#pragma once

#include <QFlags>

#include <cstddef>
#include <utility>

namespace vell {

template <typename Bits, typename Flag, std::size_t N>
Bits BitsOf(QFlags<Flag> flags, const std::pair<Flag, Bits> (&bitOfFlag)[N])
{
    Bits bits = 0;
    for (const auto& [flag, bit] : bitOfFlag) {
        if (flags & flag)
            bits |= bit;
    }
    return bits;
}

} // namespace vell

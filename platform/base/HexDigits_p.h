// Reading hexadecimal text by hand, for the formats this library writes that way itself (class
// identifiers, the registry's hive files).
#pragma once

namespace vell {

// The value of a hexadecimal digit of either case; -1 for any other character.
inline int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace vell

/*
 * Converts a GUID to and from its 38-character braced text form. GuidToString writes each field as
 * a fixed number of upper-case hexadecimal digits. GuidFromString checks the length, the braces
 * and the dash positions first, then reads each field at a fixed offset with readHex.
 */
#include "platform/base/Guid.h"

#include "platform/base/CString.h"
#include "platform/base/HexDigits_p.h"

#include <cstdint>
#include <cstdio>

namespace vell {

CString GuidToString(const GUID& guid)
{
    // Every component of a stored layout writes one: formatted by hand, not through printf.
    static constexpr char digits[] = "0123456789ABCDEF";
    // 38 characters plus the terminator.
    char text[39];
    char* out = text;
    const auto put = [&out](std::uint64_t value, int count) {
        // Writes the most significant digit first: with a count of 4 the shift starts at 12, so
        // 0x2A becomes "002A".
        for (int shift = 4 * (count - 1); shift >= 0; shift -= 4)
            *out++ = digits[(value >> shift) & 0xF];
    };
    *out++ = '{';
    put(guid.Data1, 8);
    *out++ = '-';
    put(guid.Data2, 4);
    *out++ = '-';
    put(guid.Data3, 4);
    *out++ = '-';
    put(guid.Data4[0], 2);
    put(guid.Data4[1], 2);
    *out++ = '-';
    for (int i = 2; i < 8; ++i)
        put(guid.Data4[i], 2);
    *out++ = '}';
    *out = '\0';
    return CString(text);
}

namespace {

// Reads `digits` hexadecimal digits at `text`; false on any other character.
bool readHex(const char* text, int digits, std::uint64_t& value)
{
    value = 0;
    for (int i = 0; i < digits; ++i) {
        const int digit = HexDigitValue(text[i]);
        if (digit < 0)
            return false;
        value = (value << 4) | static_cast<std::uint64_t>(digit);
    }
    return true;
}

} // namespace

bool GuidFromString(const char* text, GUID& guid)
{
    // The length is checked first, so every fixed offset below lies inside the string.
    if (!text || std::strlen(text) != 38 || text[0] != '{' || text[37] != '}')
        return false;
    for (const int dash : {9, 14, 19, 24}) {
        if (text[dash] != '-')
            return false;
    }
    GUID result{};
    std::uint64_t value = 0;
    if (!readHex(text + 1, 8, value))
        return false;
    result.Data1 = static_cast<DWORD>(value);
    if (!readHex(text + 10, 4, value))
        return false;
    result.Data2 = static_cast<WORD>(value);
    if (!readHex(text + 15, 4, value))
        return false;
    result.Data3 = static_cast<WORD>(value);
    // Where each Data4 byte starts: two bytes before the dash at 24, six after it.
    const int byteOffsets[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!readHex(text + byteOffsets[i], 2, value))
            return false;
        result.Data4[i] = static_cast<BYTE>(value);
    }
    guid = result;
    return true;
}

} // namespace vell

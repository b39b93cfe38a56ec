#include "platform/base/Guid.h"

#include "platform/base/CString.h"

#include <cstdio>

namespace vell {

CString GuidToString(const GUID& guid)
{
    CString text;
    text.Format("{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.Data1, guid.Data2, guid.Data3,
                guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
                guid.Data4[6], guid.Data4[7]);
    return text;
}

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Reads `digits` hexadecimal digits at `text`; false on any other character.
bool readHex(const char* text, int digits, std::uint64_t& value)
{
    value = 0;
    for (int i = 0; i < digits; ++i) {
        const int digit = hexValue(text[i]);
        if (digit < 0)
            return false;
        value = (value << 4) | static_cast<std::uint64_t>(digit);
    }
    return true;
}

} // namespace

bool GuidFromString(const char* text, GUID& guid)
{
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

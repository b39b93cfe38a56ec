#include "RUX/common/AnsiText.h"

namespace rux {

namespace {

// The characters of Windows-1252 at 0x80..0x9F (0 where the code page has none).
constexpr char16_t kAnsiHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char AnsiByte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (int i = 0; i < 32; ++i) {
        if (kAnsiHighControls[i] == c)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

} // namespace

std::string AnsiText(BSTR text)
{
    std::string bytes;
    if (!text)
        return bytes;
    const UINT length = SysStringLen(text);
    bytes.reserve(length);
    // GDI is handed the characters before the first null, as a C string would end there.
    for (UINT i = 0; i < length && text[i] != 0; ++i)
        bytes.push_back(AnsiByte(text[i]));
    return bytes;
}

} // namespace rux

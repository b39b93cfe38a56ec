// Metafile text and font names are UTF-16; the DCs take UTF-8. Malformed sequences become U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace vell::utf16 {

std::u16string FromUtf8(std::string_view text);
std::string ToUtf8(std::u16string_view text);
// The bytes of the first character of text as FromUtf8 reads them: a malformed byte is one character.
std::size_t FirstCharacterLength(std::string_view text);

} // namespace vell::utf16

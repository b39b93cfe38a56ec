// Narrow text is UTF-8 in practice, but strings from the single-byte files of older versions hold
// Windows-1252 bytes. Every conversion of narrow text to UTF-16 goes through Utf16FromUtf8, which
// reads a byte that does not belong to a well-formed UTF-8 sequence as the Windows-1252 character
// it was, so such text keeps its characters when it is shown and when it is stored again as UTF-8.
// A character is what Utf16FromUtf8 reads as one: a well-formed sequence or a single other byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vell {

std::u16string Utf16FromUtf8(std::string_view text);
// Unpaired surrogates, which UTF-8 cannot carry, become U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);

// The bytes of the first character of `text`; 0 for empty text.
std::size_t CharacterLength(std::string_view text);

// The longest front of `text` that fits in `maxBytes` bytes without splitting a character, for
// fixed buffers.
std::string_view CutToBytes(std::string_view text, std::size_t maxBytes);
// The first `maxCharacters` characters of `text`, for limits that the user sees as characters.
std::string_view FirstCharacters(std::string_view text, std::size_t maxCharacters);

} // namespace vell

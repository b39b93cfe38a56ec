// Metafile text and font names are UTF-16; the DCs take narrow text, read as every conversion of
// narrow text reads it (platform/base/TextEncoding.h).
#pragma once

#include "platform/base/TextEncoding.h"

#include <string>
#include <string_view>

namespace vell::utf16 {

inline std::u16string FromUtf8(std::string_view text) { return Utf16FromUtf8(text); }
inline std::string ToUtf8(std::u16string_view text) { return Utf8FromUtf16(text); }
// The bytes of the first character of text as FromUtf8 reads it.
inline std::size_t FirstCharacterLength(std::string_view text) { return CharacterLength(text); }

} // namespace vell::utf16

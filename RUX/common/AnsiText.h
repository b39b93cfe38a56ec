// Texts cross the engine contract as BSTRs and reach GDI in the ANSI code page, one byte per
// character, as both back ends' fonts index them.
#pragma once

#include "platform/com/Bstr.h"

#include <string>

namespace rux {

// The text up to its length, each character in Windows-1252 ('?' where it has none); a null BSTR is
// the empty text.
std::string AnsiText(BSTR text);

} // namespace rux

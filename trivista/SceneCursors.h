// The system cursor ids that scene objects hand to the select tool over the part under the mouse.
#pragma once

#include "platform/base/WinTypes.h"

namespace trivista {

inline constexpr UINT kCursorSizeNWSE = 32642;
inline constexpr UINT kCursorSizeNESW = 32643;
inline constexpr UINT kCursorSizeWE = 32644;
inline constexpr UINT kCursorSizeNS = 32645;
inline constexpr UINT kCursorSizeAll = 32646;

} // namespace trivista

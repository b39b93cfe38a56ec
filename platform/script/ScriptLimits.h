// Bounds on the work one script text may cause. Parameter scripts come from project files, so a
// hostile text must end in a script error rather than in a stack overflow or a huge allocation.
#pragma once

#include <cstddef>

namespace vell {

// Characters (bytes) of one text given to the host.
inline constexpr std::size_t kMaxScriptTextLength = 65536;
// Nested parentheses, unary operators and operands of one expression.
inline constexpr int kMaxScriptNesting = 256;
// Bytes of a string that an operator or function builds.
inline constexpr std::size_t kMaxScriptStringLength = 1024 * 1024;

} // namespace vell

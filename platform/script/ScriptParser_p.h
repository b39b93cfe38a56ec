// Parses one script text into its statement, refusing everything outside the expression subset.
#pragma once

#include "platform/script/ScriptSyntax_p.h"

#include <optional>
#include <string_view>

namespace vell {

// The text's statement, or nothing for a text of blanks, line ends and comments. Throws a
// ScriptFailure with the position of the first error.
std::optional<ScriptStatement> ParseScript(std::string_view text);

// Whether scripts can use `name` as the name of a named item: an identifier that is neither a
// keyword nor a function name.
bool IsAvailableItemName(std::string_view name);

} // namespace vell

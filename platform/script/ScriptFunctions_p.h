// The built-in functions scripts may call: math, conversion and string functions. Nothing here
// reaches outside the interpreter.
#pragma once

#include "platform/script/ScriptValue_p.h"

#include <span>
#include <string_view>

namespace vell {

struct ScriptFunction {
    const char* name;
    int minArguments;
    int maxArguments;
    // Throws a ScriptFailure without a position.
    ScriptValue (*call)(std::span<const ScriptValue> arguments);
};

// The function of that name, compared without regard to case, or null.
const ScriptFunction* FindScriptFunction(std::string_view name);

} // namespace vell

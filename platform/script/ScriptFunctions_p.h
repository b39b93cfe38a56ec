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

// Whether `name` is one of the language's functions that take no arguments, and so read like a
// variable, but that scripts here do not offer (clock, random numbers, engine facts). Parameter
// values must follow from the design alone.
bool IsMissingScriptFunction(std::string_view name);

} // namespace vell

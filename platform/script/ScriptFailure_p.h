// The exception that carries a script error from the lexer, parser or evaluator to the host.
#pragma once

#include "platform/script/ScriptError.h"

#include <string_view>

namespace vell {

// 1-based; line 0 means "not known yet": the evaluator fills in the node that was running.
struct ScriptPosition {
    ULONG line = 0;
    LONG column = 0;
};

struct ScriptFailure {
    HRESULT scode = E_FAIL;
    CString description;
    ScriptPosition position;
};

// The failure of `code`, its text followed by ": " and `detail` when a detail is given.
ScriptFailure MakeScriptFailure(ScriptErrorCode code, std::string_view detail = {}, ScriptPosition position = {});

[[noreturn]] void ThrowScriptFailure(ScriptErrorCode code, std::string_view detail = {}, ScriptPosition position = {});

// "'name'", the form in which details name what they concern.
CString Quoted(std::string_view name);

// "'name' is not available in parameter scripts", for what the language has and the subset leaves out.
CString NotAvailable(std::string_view name);

} // namespace vell

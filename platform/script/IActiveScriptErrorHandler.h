// The callback through which the script host reports script errors to the window that ran the
// scripts (the main frame, or a parameter dialog while it is open).
#pragma once

#include "platform/script/ScriptError.h"

class IActiveScriptErrorHandler {
public:
    // Called once per error, on the thread that called ParseScriptText or SetScriptState, before
    // that call returns: syntax errors while the text is parsed, run-time errors while it runs.
    // The host ignores the answer; handlers answer 0.
    virtual int OnScriptError(const vell::ScriptError& error) = 0;

protected:
    ~IActiveScriptErrorHandler() = default;
};

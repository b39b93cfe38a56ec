// A script host for parameter expressions: named items are automation objects offered to the
// scripts by name, texts are parsed one at a time and queued, and starting the script runs the
// queued texts in the order they were parsed. The only engine is our own interpreter of a small,
// expression-only subset of the Basic scripting language: variables, assignments, arithmetic,
// comparison and logic, a fixed set of math, conversion and string functions, and calls of
// members of named items. It creates no objects and reaches no files, processes or networks.
//
// One text holds one statement, optionally followed by line ends, blanks and ' comments:
//   Dim name[, name...]           sets each variable to Empty
//   name = expression             assigns; a variable need not be declared first
//   item.Member[(argument)]       calls a member of a named item (also item.Member a, b)
// Anything else (a second statement, ':', Set, If, CreateObject, Execute, ...) is a syntax error.
//
// Not thread-safe: use a host on one thread. The host's calls are not re-entrant: while a text
// runs (in a member call or an error callback) they answer E_UNEXPECTED.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Messages.h"
#include "platform/com/Dispatch.h"
#include "platform/script/IActiveScriptErrorHandler.h"

#include <memory>

// AddNamedItem flags: the item's name is visible to scripts; the item is a source of events (the
// interpreter has no event handlers, so this is accepted and has no effect).
constexpr DWORD SCRIPTITEM_ISVISIBLE = 0x00000002;
constexpr DWORD SCRIPTITEM_ISSOURCE = 0x00000004;

enum SCRIPTSTATE {
    SCRIPTSTATE_UNINITIALIZED = 0,
    SCRIPTSTATE_STARTED = 1,
    SCRIPTSTATE_CONNECTED = 2,
    SCRIPTSTATE_DISCONNECTED = 3,
    SCRIPTSTATE_CLOSED = 4,
    SCRIPTSTATE_INITIALIZED = 5,
};

// A text failed and its error went to the error handler.
constexpr HRESULT SCRIPT_E_REPORTED = static_cast<HRESULT>(0x80020101u);

// The script engine of parameter expressions, the only class CreateEngine knows.
inline constexpr CLSID CLSID_VBScript{0xB54F3741, 0x5B07, 0x11CF, {0xA4, 0xB0, 0x00, 0xAA, 0x00, 0x4A, 0x55, 0xE8}};

namespace vell {

class ScriptHost {
public:
    // `errorHandler` (may be null) must outlive the host; it receives every script error.
    explicit ScriptHost(IActiveScriptErrorHandler* errorHandler);
    // Closes the host.
    ~ScriptHost();
    ScriptHost(const ScriptHost&) = delete;
    ScriptHost& operator=(const ScriptHost&) = delete;

    // Creates the engine; the host is then initialised. REGDB_E_CLASSNOTREG for any class but
    // CLSID_VBScript; E_UNEXPECTED when an engine was already created or the host is closed.
    HRESULT CreateEngine(REFCLSID clsid);

    // The window scripts run for; the interpreter shows no user interface, so it is only kept.
    HRESULT SetSiteWindow(HWND window);
    HWND GetSiteWindow() const;

    // Offers `object` to the scripts as `name` (compared without regard to case); the host holds a
    // reference until it is closed. E_INVALIDARG when the name is already held, is not an
    // identifier, is a keyword or a function name, or when `flags` holds other bits than
    // SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISSOURCE; E_POINTER for a null object. Only visible items
    // can be named in scripts.
    HRESULT AddNamedItem(const CString& name, IDispatch* object, DWORD flags);

    // Parses one text. Before the host is started the statement is queued; once started it runs
    // at once. A syntax error, or a run-time error of a text run at once, reaches the error handler
    // before this returns and answers SCRIPT_E_REPORTED; a failed text leaves the host usable.
    // `sourceContext` comes back in the text's errors. E_UNEXPECTED before CreateEngine and after
    // Close.
    HRESULT ParseScriptText(const CString& text, DWORD sourceContext = 0);

    // SCRIPTSTATE_STARTED (or CONNECTED) runs the queued statements in parse order. A run-time
    // error reaches the error handler and ends only the statement it occurred in; the others still
    // run, and the answer is S_OK. SCRIPTSTATE_CLOSED closes. Other states answer E_NOTIMPL.
    HRESULT SetScriptState(SCRIPTSTATE state);
    SCRIPTSTATE GetScriptState() const;

    // Drops the queued statements and the variables, and releases the named items. Later calls
    // (but Close and SetSiteWindow) answer E_UNEXPECTED.
    HRESULT Close();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace vell

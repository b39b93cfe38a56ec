// What the script host reports when a text fails to parse or to run.
#pragma once

#include "platform/base/CString.h"
#include "platform/com/HResult.h"

namespace vell {

// The facility under which script error numbers travel in an HRESULT (0x800A....), where
// automation clients look for a script engine's numbers.
inline constexpr HRESULT kScriptErrorFacility = 10;

// Error numbers of the script language, with the values script authors know from its reference.
enum class ScriptErrorCode : WORD {
    InvalidProcedureCall = 5,
    Overflow = 6,
    OutOfMemory = 7,
    DivisionByZero = 11,
    TypeMismatch = 13,
    OutOfStringSpace = 14,
    OutOfStackSpace = 28,
    SubOrFunctionNotDefined = 35,
    InvalidUseOfNull = 94,
    ObjectRequired = 424,
    ObjectDoesNotSupportMember = 438,
    AutomationError = 440,
    WrongNumberOfArguments = 450,
    IllegalAssignment = 501,
    SyntaxError = 1002,
    ExpectedCloseParen = 1006,
    ExpectedIdentifier = 1010,
    ExpectedExpression = 1023,
    ExpectedStatement = 1024,
    ExpectedEndOfStatement = 1025,
    InvalidNumber = 1031,
    InvalidCharacter = 1032,
    UnterminatedString = 1033,
    NameRedefined = 1041,
};

constexpr HRESULT ScriptErrorHResult(ScriptErrorCode code)
{
    return MAKE_HRESULT(SEVERITY_ERROR, kScriptErrorFacility, static_cast<unsigned>(code));
}

enum class ScriptErrorKind {
    Syntax,  // found while the text was parsed; the text was not queued
    Runtime, // raised while the text ran; the rest of that text did not run
};

struct ScriptError {
    ScriptErrorKind kind = ScriptErrorKind::Syntax;
    // ScriptErrorHResult of the error's number, or the code an automation object raised.
    HRESULT scode = S_OK;
    // The number's text, followed by ": " and what it concerns where that helps ("Division by zero",
    // "Sub or Function not defined: 'CreateObject'"); an automation object's own text as it gave it.
    CString description;
    // 1-based line within the text, and 1-based character (not byte) position within that line.
    ULONG line = 0;
    LONG column = 0;
    // The text of that line, without its line end.
    CString sourceLine;
    // The value the caller passed with the text to ParseScriptText.
    DWORD sourceContext = 0;

    friend bool operator==(const ScriptError&, const ScriptError&) = default;
};

} // namespace vell

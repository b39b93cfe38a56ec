/*
 * Turns a script error number, an optional detail and a position into the ScriptFailure that the
 * lexer, evaluator and built-in functions store or throw, and formats the quoted names used in
 * details. A failure's scode is the number wrapped by ScriptErrorHResult, and its description
 * starts with the number's fixed text.
 */
#include "platform/script/ScriptFailure_p.h"

namespace vell {

namespace {

// Gives the fixed text of each number in the enumeration; a value cast from outside it falls
// through to the generic text below.
const char* TextOf(ScriptErrorCode code)
{
    switch (code) {
    case ScriptErrorCode::InvalidProcedureCall:
        return "Invalid procedure call or argument";
    case ScriptErrorCode::Overflow:
        return "Overflow";
    case ScriptErrorCode::OutOfMemory:
        return "Out of memory";
    case ScriptErrorCode::DivisionByZero:
        return "Division by zero";
    case ScriptErrorCode::TypeMismatch:
        return "Type mismatch";
    case ScriptErrorCode::OutOfStringSpace:
        return "Out of string space";
    case ScriptErrorCode::OutOfStackSpace:
        return "Out of stack space";
    case ScriptErrorCode::SubOrFunctionNotDefined:
        return "Sub or Function not defined";
    case ScriptErrorCode::InvalidUseOfNull:
        return "Invalid use of Null";
    case ScriptErrorCode::ObjectRequired:
        return "Object required";
    case ScriptErrorCode::ObjectDoesNotSupportMember:
        return "Object doesn't support this property or method";
    case ScriptErrorCode::AutomationError:
        return "Automation error";
    case ScriptErrorCode::WrongNumberOfArguments:
        return "Wrong number of arguments or invalid property assignment";
    case ScriptErrorCode::IllegalAssignment:
        return "Illegal assignment";
    case ScriptErrorCode::SyntaxError:
        return "Syntax error";
    case ScriptErrorCode::ExpectedCloseParen:
        return "Expected ')'";
    case ScriptErrorCode::ExpectedIdentifier:
        return "Expected identifier";
    case ScriptErrorCode::ExpectedExpression:
        return "Expected expression";
    case ScriptErrorCode::ExpectedStatement:
        return "Expected statement";
    case ScriptErrorCode::ExpectedEndOfStatement:
        return "Expected end of statement";
    case ScriptErrorCode::InvalidNumber:
        return "Invalid number";
    case ScriptErrorCode::InvalidCharacter:
        return "Invalid character";
    case ScriptErrorCode::UnterminatedString:
        return "Unterminated string constant";
    case ScriptErrorCode::NameRedefined:
        return "Name redefined";
    }
    return "Unknown script error";
}

} // namespace

ScriptFailure MakeScriptFailure(ScriptErrorCode code, std::string_view detail, ScriptPosition position)
{
    CString description(TextOf(code));
    if (!detail.empty()) {
        description += ": ";
        description += CString(detail);
    }
    return ScriptFailure{ScriptErrorHResult(code), description, position};
}

void ThrowScriptFailure(ScriptErrorCode code, std::string_view detail, ScriptPosition position)
{
    // The failure is thrown by value; ScriptHost catches ScriptFailure by type around parsing and
    // running and turns it into a reported ScriptError.
    throw MakeScriptFailure(code, detail, position);
}

CString Quoted(std::string_view name)
{
    CString text("'");
    text += CString(name);
    text += "'";
    return text;
}

CString NotAvailable(std::string_view name)
{
    CString detail = Quoted(name);
    detail += " is not available in parameter scripts";
    return detail;
}

} // namespace vell

// The host protocol as the script engine drives it: named items, texts queued until the start and
// run in parse order, errors reported when they happen, and the statement forms a text may hold.
#include "platform/script/ScriptHost.h"
#include "platform/script/ScriptLimits.h"
#include "platform/script/tests/ScriptTestObjects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vell::ScriptError;
using vell::ScriptErrorCode;
using vell::ScriptErrorHResult;
using vell::ScriptErrorKind;
using vell::ScriptHost;

namespace {

// The flags every named item in these tests is added with, unless a test deliberately leaves out
// visibility.
constexpr DWORD kItemFlags = SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISSOURCE;

// handler, first and second are declared before host, and members are destroyed in reverse order.
// The host is therefore destroyed first and can release its references while the fakes still
// exist.
class ScriptHostTest : public testing::Test {
protected:
    // Each test starts with an initialized engine and two visible items named "first" and
    // "second".
    void SetUp() override
    {
        ASSERT_EQ(host.CreateEngine(CLSID_VBScript), S_OK);
        ASSERT_EQ(host.AddNamedItem("first", &first, kItemFlags), S_OK);
        ASSERT_EQ(host.AddNamedItem("second", &second, kItemFlags), S_OK);
    }

    // The three texts of one script parameter, as the script engine parses them.
    void ParseParameterScript(const char* item, const std::string& expression, DWORD context = 0)
    {
        // Every text gets the same context value, so an error from any of the three carries that
        // value in sourceContext.
        host.ParseScriptText("Dim newValue \r\n", context);
        host.ParseScriptText(CString(("newValue = " + expression + "\r\n").c_str()), context);
        host.ParseScriptText(CString(item) + ".SetParameterValue( newValue )", context);
    }

    RecordingErrorHandler handler;
    FakeParameter first;
    FakeParameter second;
    // Braced initialisation hands the host the handler, which is already constructed because it is
    // declared earlier.
    ScriptHost host{&handler};
};

// Proves both queuing and order. Nothing runs during parsing, and second reads first's value only
// after first's script has set it to 2, which gives 2 * 10 = 20.
TEST_F(ScriptHostTest, QueuedTextsRunInParseOrderWhenStarted)
{
    std::vector<std::string> calls;
    first.onSet = [&] { calls.push_back("first " + first.received.back()); };
    second.onSet = [&] { calls.push_back("second " + second.received.back()); };

    ParseParameterScript("first", "1 + 1");
    ParseParameterScript("second", "first.GetParameterValue * 10");
    EXPECT_EQ(calls, std::vector<std::string>{});

    EXPECT_EQ(host.SetScriptState(SCRIPTSTATE_STARTED), S_OK);
    EXPECT_EQ(host.GetScriptState(), SCRIPTSTATE_STARTED);
    EXPECT_EQ(calls, (std::vector<std::string>{"first Integer 2", "second Integer 20"}));
    EXPECT_EQ(handler.errors, std::vector<ScriptError>{});
}

// Once started, ParseScriptText runs the text before returning, with no queue.
TEST_F(ScriptHostTest, TextParsedAfterTheStartRunsAtOnce)
{
    ASSERT_EQ(host.SetScriptState(SCRIPTSTATE_STARTED), S_OK);
    EXPECT_EQ(host.ParseScriptText("first.SetParameterValue(\"now\")"), S_OK);
    EXPECT_EQ(first.received, std::vector<std::string>{R"(String "now")"});
}

TEST_F(ScriptHostTest, SyntaxErrorReachesTheHandlerWhileItsTextIsParsed)
{
    host.ParseScriptText("Dim newValue \r\n", 7);
    EXPECT_EQ(host.ParseScriptText("\r\nnewValue = 2 *\r\n", 7), SCRIPT_E_REPORTED);

    ScriptError expected;
    expected.kind = ScriptErrorKind::Syntax;
    expected.scode = ScriptErrorHResult(ScriptErrorCode::ExpectedExpression);
    expected.description = "Expected expression";
    expected.line = 2;
    expected.column = 15;
    expected.sourceLine = "newValue = 2 *";
    expected.sourceContext = 7;
    EXPECT_EQ(handler.errors, std::vector<ScriptError>{expected});
}

// A failed parse stops nothing, and the parameter whose script failed is not handed the value
// the previous script parameter computed.
TEST_F(ScriptHostTest, FailedTextLeavesTheOthersToRunAndItsParameterUnchanged)
{
    // The second Dim empties newValue, and the failed assignment then leaves it Empty. second's
    // SetParameterValue text still runs and receives Empty rather than the 42 left by first's
    // script.
    ParseParameterScript("first", "42");
    ParseParameterScript("second", "(", 2);
    ASSERT_EQ(handler.errors.size(), 1u);

    host.SetScriptState(SCRIPTSTATE_STARTED);
    EXPECT_EQ(first.received, std::vector<std::string>{"Integer 42"});
    EXPECT_EQ(second.received, std::vector<std::string>{"Empty"});
}

// The division is only reported at the start, and the start still returns S_OK. Column 14 is the
// '/' of "1 / 0" after the 11-character "newValue = ". second's script runs anyway.
TEST_F(ScriptHostTest, RunTimeErrorAtTheStartEndsOnlyItsStatement)
{
    ParseParameterScript("first", "1 / 0", 1);
    ParseParameterScript("second", "2", 2);
    EXPECT_EQ(handler.errors, std::vector<ScriptError>{});

    EXPECT_EQ(host.SetScriptState(SCRIPTSTATE_STARTED), S_OK);
    ASSERT_EQ(handler.errors.size(), 1u);
    const ScriptError& error = handler.errors.front();
    EXPECT_EQ(error.kind, ScriptErrorKind::Runtime);
    EXPECT_EQ(error.description, "Division by zero");
    EXPECT_EQ(error.line, 1u);
    EXPECT_EQ(error.column, 14);
    EXPECT_EQ(error.sourceContext, 1u);
    EXPECT_EQ(first.received, std::vector<std::string>{"Empty"});
    EXPECT_EQ(second.received, std::vector<std::string>{"Integer 2"});
}

// Assigning without Dim creates the variable, and the names Total, total and TOTAL are one
// variable. A later Dim of an existing variable resets it to Empty rather than failing.
TEST_F(ScriptHostTest, VariablesLastUntilCloseAndDimEmptiesThem)
{
    host.SetScriptState(SCRIPTSTATE_STARTED);
    host.ParseScriptText("Total = 5");
    host.ParseScriptText("first.SetParameterValue(total * 2)");
    host.ParseScriptText("Dim total, other");
    host.ParseScriptText("first.SetParameterValue(TOTAL)");
    EXPECT_EQ(first.received, (std::vector<std::string>{"Integer 10", "Empty"}));
}

// The automation object of a boolean parameter answers VT_BOOL with the low byte of TRUE.
TEST_F(ScriptHostTest, AnyNonzeroBooleanFromAnObjectIsTrue)
{
    // The stored boolean is neither 0 nor the usual -1. Not must still give False here, not the
    // bitwise complement of 255.
    VARIANT stored;
    VariantInit(&stored);
    stored.vt = VT_BOOL;
    stored.boolVal = 255;
    first.Preset(stored);
    host.SetScriptState(SCRIPTSTATE_STARTED);
    host.ParseScriptText("second.SetParameterValue(first.GetParameterValue = True)");
    host.ParseScriptText("second.SetParameterValue(Not first.GetParameterValue)");
    EXPECT_EQ(second.received, (std::vector<std::string>{"Boolean True", "Boolean False"}));
}

// Member names match without regard to case. The columns point at the member name: in "x =
// first.Nope", Nope starts at 11. An object's own failure passes through as its HRESULT and
// description, here E_FAIL. The last check shows that failed calls leak no reference.
TEST_F(ScriptHostTest, MemberCallsGoThroughDispatchAndTheirFailuresAreNamed)
{
    struct Case {
        const char* text;
        HRESULT scode;
        const char* description;
        LONG column;
    };
    const Case cases[] = {
        {"x = FIRST.getparametervalue", S_OK, "", 0},
        {"x = first.Nope", ScriptErrorHResult(ScriptErrorCode::ObjectDoesNotSupportMember),
         "Object doesn't support this property or method: 'first.Nope'", 11},
        {"x = first.GetParameterValue(1)", ScriptErrorHResult(ScriptErrorCode::WrongNumberOfArguments),
         "Wrong number of arguments or invalid property assignment: 'first.GetParameterValue'", 11},
        {"first.Fail", E_FAIL, "the parameter refuses", 7},
        {"x = first.Self", ScriptErrorHResult(ScriptErrorCode::TypeMismatch), "Type mismatch: 'first.Self'", 11},
        {"x = first", ScriptErrorHResult(ScriptErrorCode::ObjectDoesNotSupportMember),
         "Object doesn't support this property or method: 'first'", 5},
        {"first = 1", ScriptErrorHResult(ScriptErrorCode::IllegalAssignment), "Illegal assignment: 'first'", 1},
        {"Dim second", ScriptErrorHResult(ScriptErrorCode::NameRedefined), "Name redefined: 'second'", 5},
        {"nothing_here.SetParameterValue(1)", ScriptErrorHResult(ScriptErrorCode::ObjectRequired),
         "Object required: 'nothing_here'", 1},
    };
    host.SetScriptState(SCRIPTSTATE_STARTED);
    // Each text runs on the started host, so it is parsed and executed at once, and the handler is
    // cleared so each row sees only its own error.
    for (const Case& row : cases) {
        SCOPED_TRACE(row.text);
        handler.errors.clear();
        const HRESULT hr = host.ParseScriptText(row.text);
        if (row.scode == S_OK) {
            EXPECT_EQ(hr, S_OK);
            EXPECT_EQ(handler.errors, std::vector<ScriptError>{});
            continue;
        }
        EXPECT_EQ(hr, SCRIPT_E_REPORTED);
        ASSERT_EQ(handler.errors.size(), 1u);
        EXPECT_EQ(handler.errors[0].kind, ScriptErrorKind::Runtime);
        EXPECT_EQ(handler.errors[0].scode, row.scode);
        EXPECT_EQ(handler.errors[0].description, row.description);
        EXPECT_EQ(handler.errors[0].column, row.column);
    }
    host.Close();
    EXPECT_EQ(first.refs, 1u);
}

// Statements outside the subset, as whole texts: each is refused while it is parsed.
TEST_F(ScriptHostTest, TextsOutsideTheSubsetAreSyntaxErrors)
{
    struct Case {
        std::string text;
        ScriptErrorCode code;
        ULONG line;
        LONG column;
    };
    // The nesting rows put the error just past the allowed depth. With N = kMaxScriptNesting, N
    // parentheses after "x = " end at column 4 + N, so the operand "1" at 5 + N is refused. N
    // minus signs occupy 5 through 4 + N, and the last of them is refused.
    const Case cases[] = {
        {R"(Set shell = CreateObject("WScript.Shell"))", ScriptErrorCode::SyntaxError, 1, 1},
        {R"(CreateObject("Scripting.FileSystemObject"))", ScriptErrorCode::SubOrFunctionNotDefined, 1, 1},
        {R"(Execute "x = 1")", ScriptErrorCode::SyntaxError, 1, 1},
        {R"(ExecuteGlobal "x = 1")", ScriptErrorCode::SyntaxError, 1, 1},
        {R"(MsgBox "hi")", ScriptErrorCode::SubOrFunctionNotDefined, 1, 1},
        {"Option Explicit", ScriptErrorCode::SyntaxError, 1, 1},
        {"If x Then first.SetParameterValue(1)", ScriptErrorCode::SyntaxError, 1, 1},
        {"Call first.SetParameterValue(1)", ScriptErrorCode::SyntaxError, 1, 1},
        {"Sub Go", ScriptErrorCode::SyntaxError, 1, 1},
        {"x = 1 : first.SetParameterValue(x)", ScriptErrorCode::ExpectedEndOfStatement, 1, 7},
        {"x = 1\r\nfirst.SetParameterValue(x)", ScriptErrorCode::ExpectedEndOfStatement, 2, 1},
        {"Dim list(10)", ScriptErrorCode::ExpectedEndOfStatement, 1, 9},
        {"Dim True", ScriptErrorCode::ExpectedIdentifier, 1, 5},
        {"Dim Len", ScriptErrorCode::NameRedefined, 1, 5},
        {"Abs = 1", ScriptErrorCode::IllegalAssignment, 1, 1},
        {"first.Value = 3", ScriptErrorCode::IllegalAssignment, 1, 13},
        {"first.SetParameterValue(1, 2)", ScriptErrorCode::ExpectedCloseParen, 1, 26},
        {"42", ScriptErrorCode::ExpectedStatement, 1, 1},
        {"x", ScriptErrorCode::SubOrFunctionNotDefined, 1, 1},
        {"x = " + std::string(vell::kMaxScriptNesting, '(') + "1" + std::string(vell::kMaxScriptNesting, ')'),
         ScriptErrorCode::OutOfStackSpace, 1, 5 + vell::kMaxScriptNesting},
        {"x = " + [] {
             std::string nested;
             for (int i = 0; i < vell::kMaxScriptNesting; ++i)
                 nested += "-";
             return nested;
         }() + "1",
         ScriptErrorCode::OutOfStackSpace, 1, 4 + vell::kMaxScriptNesting},
        {"x = \"" + std::string(vell::kMaxScriptTextLength, 'a') + "\"", ScriptErrorCode::OutOfMemory, 1, 1},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.text.substr(0, 60));
        handler.errors.clear();
        // Every row must be refused during parsing with one syntax error. Nothing may wait until
        // the start to fail.
        EXPECT_EQ(host.ParseScriptText(CString(row.text)), SCRIPT_E_REPORTED);
        ASSERT_EQ(handler.errors.size(), 1u);
        const ScriptError& error = handler.errors.front();
        EXPECT_EQ(error.kind, ScriptErrorKind::Syntax);
        EXPECT_EQ(error.scode, ScriptErrorHResult(row.code)) << error.description.str();
        EXPECT_EQ(error.line, row.line);
        EXPECT_EQ(error.column, row.column);
    }
    // Refused texts are not queued, so starting afterwards runs nothing for first.
    host.SetScriptState(SCRIPTSTATE_STARTED);
    EXPECT_EQ(first.received, std::vector<std::string>{});
}

TEST_F(ScriptHostTest, StringsStopGrowingAtTheLimit)
{
    host.SetScriptState(SCRIPTSTATE_STARTED);
    ASSERT_EQ(host.ParseScriptText(CString(("x = \"" + std::string(60000, 'a') + "\"").c_str())), S_OK);
    HRESULT hr = S_OK;
    int doublings = 0;
    // The cap of 32 ends the loop even if no limit is ever reached. Without it, the failure would
    // be an endless loop instead of a wrong doublings count.
    while (hr == S_OK && doublings < 32) {
        hr = host.ParseScriptText("x = x & x");
        ++doublings;
    }
    EXPECT_EQ(hr, SCRIPT_E_REPORTED);
    EXPECT_EQ(doublings, 5); // 60000 * 2^4 is below 1 MiB, 60000 * 2^5 above it
    ASSERT_EQ(handler.errors.size(), 1u);
    EXPECT_EQ(handler.errors[0].scode, ScriptErrorHResult(ScriptErrorCode::OutOfStringSpace));
    // Column 7 is the '&' of "x = x & x", the operation whose result would pass the limit.
    EXPECT_EQ(handler.errors[0].column, 7);
}

TEST_F(ScriptHostTest, NamedItemsAreRefusedWhenTheirNameIsHeldOrUnusable)
{
    FakeParameter other;
    // Names match without regard to case, so "FIRST" collides with the existing "first". The list
    // below refuses empty names, a leading digit, punctuation, spaces, a keyword, a built-in
    // function name and a dot.
    EXPECT_EQ(host.AddNamedItem("FIRST", &other, kItemFlags), E_INVALIDARG);
    for (const char* name : {"", "1st", "with-minus", "two words", "dim", "Abs", "a.b"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(host.AddNamedItem(name, &other, kItemFlags), E_INVALIDARG);
    }
    EXPECT_EQ(host.AddNamedItem("other", &other, 0x8), E_INVALIDARG);
    EXPECT_EQ(host.AddNamedItem("other", nullptr, kItemFlags), E_POINTER);
    // Refused calls take no reference, so only the test's own reference remains.
    EXPECT_EQ(other.refs, 1u);

    // Non-ASCII letters and digits are accepted in a name. The count rises to 2 while the host
    // holds the item and drops back when Close releases it.
    EXPECT_EQ(host.AddNamedItem("Größe268587011", &other, kItemFlags), S_OK);
    EXPECT_EQ(other.refs, 2u);
    host.Close();
    EXPECT_EQ(other.refs, 1u);
}

TEST_F(ScriptHostTest, ItemsThatAreNotVisibleCannotBeNamed)
{
    FakeParameter hidden;
    // The item is added without SCRIPTITEM_ISVISIBLE. Script text therefore cannot name it, and
    // the call fails at runtime with ObjectRequired instead of reaching the item.
    ASSERT_EQ(host.AddNamedItem("hidden", &hidden, SCRIPTITEM_ISSOURCE), S_OK);
    host.SetScriptState(SCRIPTSTATE_STARTED);
    EXPECT_EQ(host.ParseScriptText("hidden.SetParameterValue(1)"), SCRIPT_E_REPORTED);
    ASSERT_EQ(handler.errors.size(), 1u);
    EXPECT_EQ(handler.errors[0].scode, ScriptErrorHResult(ScriptErrorCode::ObjectRequired));
    EXPECT_EQ(hidden.received, std::vector<std::string>{});
    host.Close();
}

TEST_F(ScriptHostTest, CloseReleasesTheItemsAndEndsTheHost)
{
    // The queued text names first, and the count is 2 while the host holds it.
    ParseParameterScript("first", "1");
    EXPECT_EQ(first.refs, 2u);
    // Closing releases every item, and the queued text never runs. Every later call then returns
    // E_UNEXPECTED, except Close, which may be repeated and returns S_OK.
    EXPECT_EQ(host.SetScriptState(SCRIPTSTATE_CLOSED), S_OK);
    EXPECT_EQ(host.GetScriptState(), SCRIPTSTATE_CLOSED);
    EXPECT_EQ(first.refs, 1u);
    EXPECT_EQ(second.refs, 1u);

    EXPECT_EQ(host.ParseScriptText("x = 1"), E_UNEXPECTED);
    EXPECT_EQ(host.AddNamedItem("third", &first, kItemFlags), E_UNEXPECTED);
    EXPECT_EQ(host.SetScriptState(SCRIPTSTATE_STARTED), E_UNEXPECTED);
    EXPECT_EQ(host.CreateEngine(CLSID_VBScript), E_UNEXPECTED);
    EXPECT_EQ(host.Close(), S_OK);
    EXPECT_EQ(first.received, std::vector<std::string>{});
}

TEST(ScriptHostLifecycleTest, NothingRunsBeforeTheEngineIsCreated)
{
    RecordingErrorHandler handler;
    FakeParameter item;
    ScriptHost host(&handler);
    EXPECT_EQ(host.GetScriptState(), SCRIPTSTATE_UNINITIALIZED);
    EXPECT_EQ(host.AddNamedItem("item", &item, kItemFlags), E_UNEXPECTED);
    EXPECT_EQ(host.ParseScriptText("x = 1"), E_UNEXPECTED);
    EXPECT_EQ(host.SetScriptState(SCRIPTSTATE_STARTED), E_UNEXPECTED);

    // A class id the test only needs to be unregistered. Refusing it leaves the host
    // uninitialized, so the following CreateEngine still succeeds.
    const CLSID other{0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
    EXPECT_EQ(host.CreateEngine(other), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(host.CreateEngine(CLSID_VBScript), S_OK);
    EXPECT_EQ(host.GetScriptState(), SCRIPTSTATE_INITIALIZED);
    // A second CreateEngine fails while the first engine stands. SCRIPTSTATE_DISCONNECTED is not
    // supported.
    EXPECT_EQ(host.CreateEngine(CLSID_VBScript), E_UNEXPECTED);
    EXPECT_EQ(host.SetScriptState(SCRIPTSTATE_DISCONNECTED), E_NOTIMPL);

    // The window handle is only stored and compared, never used as a window.
    const HWND window = reinterpret_cast<HWND>(0x1234);
    EXPECT_EQ(host.SetSiteWindow(window), S_OK);
    EXPECT_EQ(host.GetSiteWindow(), window);
    // A text holding only blanks, a comment and empty lines parses to no statement and reports
    // nothing.
    EXPECT_EQ(host.ParseScriptText("  ' only a comment\r\n\r\n"), S_OK);
    EXPECT_EQ(handler.errors, std::vector<ScriptError>{});
}

// A member call or an error handler that calls back into the host cannot pull the host's state
// from under the statement that is running.
TEST_F(ScriptHostTest, CallsBackIntoTheHostWhileRunningAreRefused)
{
    std::vector<HRESULT> answers;
    // Runs inside SetParameterValue while a statement is executing. Each re-entrant call must be
    // refused, and the outer parse still completes with S_OK in the STARTED state.
    first.onSet = [&] {
        answers.push_back(host.Close());
        answers.push_back(host.ParseScriptText("x = 1"));
        answers.push_back(host.SetScriptState(SCRIPTSTATE_STARTED));
    };
    host.SetScriptState(SCRIPTSTATE_STARTED);
    EXPECT_EQ(host.ParseScriptText("first.SetParameterValue(1)"), S_OK);
    EXPECT_EQ(answers, (std::vector<HRESULT>{E_UNEXPECTED, E_UNEXPECTED, E_UNEXPECTED}));
    EXPECT_EQ(host.GetScriptState(), SCRIPTSTATE_STARTED);
}

} // namespace

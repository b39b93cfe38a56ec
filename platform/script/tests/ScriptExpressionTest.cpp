// The language as a parameter script sees it: each row is the expression of a script parameter,
// run through the host the way the script engine drives it, with the value that reaches
// SetParameterValue or the one error that reaches the handler.
#include "platform/script/ScriptHost.h"
#include "platform/script/tests/ScriptTestObjects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vell::ScriptError;
using vell::ScriptErrorCode;
using vell::ScriptErrorKind;
using vell::ScriptHost;

namespace {

// The assignment's prefix, which shifts every column of the expression.
constexpr char kAssignment[] = "newValue = ";
// sizeof counts the terminating null, so it is one more than the eleven characters of the prefix,
// and that is the 1-based column of the expression's first character. For example, a failure at
// column 4 of "1 +" is reported at column 12 + 4 - 1 = 15.
constexpr LONG kExpressionColumn = sizeof kAssignment;

// What one run leaves behind. received is the last value handed to SetParameterValue, or
// "(nothing)" if it was never called. errors holds every error the handler recorded, in order.
struct Outcome {
    std::string received;
    std::vector<ScriptError> errors;
};

// Drives a fresh host through the same sequence the script engine uses: create, name the item,
// parse three texts, start, close. Each row therefore runs in isolation with no variables left
// over from earlier rows.
Outcome RunExpression(const std::string& expression)
{
    // The handler and the probe are declared outside the inner block so they outlive the host. The
    // result can still be read from them after the host has been destroyed.
    RecordingErrorHandler handler;
    FakeParameter probe;
    {
        // The host lives only inside this block. Its destructor runs before the reference count is
        // checked below, so any reference the host still held would show up as a count above 1.
        ScriptHost host(&handler);
        // EXPECT rather than ASSERT, because the ASSERT macros return void on failure and cannot
        // be used in a function that returns Outcome.
        EXPECT_EQ(host.CreateEngine(CLSID_VBScript), S_OK);
        EXPECT_EQ(host.AddNamedItem("probe", &probe, SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISSOURCE), S_OK);
        // Declaring the variable first means an expression that fails leaves it Empty. That is why
        // every error row expects "Empty" to reach the parameter.
        host.ParseScriptText("Dim newValue \r\n");
        host.ParseScriptText(CString((kAssignment + expression + "\r\n").c_str()));
        host.ParseScriptText("probe.SetParameterValue( newValue )");
        // Queued texts run only at the start. Runtime errors are reported here, while syntax
        // errors were already reported by the ParseScriptText calls above.
        host.SetScriptState(SCRIPTSTATE_STARTED);
        host.SetScriptState(SCRIPTSTATE_CLOSED);
    }
    // Only the probe's own reference may remain. Any extra count means the host kept or leaked the
    // item after closing.
    EXPECT_EQ(probe.refs, 1u);
    // "(nothing)" can never equal a real value such as "Empty". A row whose SetParameterValue call
    // never ran therefore fails visibly instead of passing.
    return Outcome{probe.received.empty() ? "(nothing)" : probe.received.back(), handler.errors};
}

// One value row. name becomes the test name suffix through RowName, so it must be unique within
// its instantiation and made of letters and digits only. expected is the type followed by the
// value, as in "Integer 32767" or "String "a"".
struct ValueCase {
    const char* name;
    std::string expression;
    std::string expected;
};

// googletest calls this overload to print a row in failure messages. Only the expression is shown,
// cut to kShown characters, because the LongChains rows run to thousands of characters.
void PrintTo(const ValueCase& row, std::ostream* out)
{
    constexpr std::size_t kShown = 60;
    *out << row.expression.substr(0, kShown) << (row.expression.size() > kShown ? "..." : "");
}

// Parameterised over ValueCase. Every INSTANTIATE_TEST_SUITE_P below for this suite adds rows that
// run EvaluatesTo.
class ScriptValueTest : public testing::TestWithParam<ValueCase> {};

TEST_P(ScriptValueTest, EvaluatesTo)
{
    const Outcome outcome = RunExpression(GetParam().expression);
    // Errors are checked before the value. A row that reported an error would also show "Empty" as
    // its value, and this order makes the error the first mismatch shown.
    EXPECT_EQ(outcome.errors, std::vector<ScriptError>{});
    EXPECT_EQ(outcome.received, GetParam().expected);
}

// Uses the row's own name instead of googletest's numeric index, so a failing row is named in the
// output.
std::string RowName(const testing::TestParamInfo<ValueCase>& info)
{
    return info.param.name;
}

// The width rules: 32767 still fits Integer and 32768 does not. 2147483648 is past the Long range
// and becomes Double. "-32768" is the Long literal 32768 negated, so it stays Long even though
// -32768 would fit Integer.
INSTANTIATE_TEST_SUITE_P(Literals, ScriptValueTest, testing::Values(
    ValueCase{"SmallWholeNumberIsInteger", "32767", "Integer 32767"},
    ValueCase{"LargerWholeNumberIsLong", "32768", "Long 32768"},
    ValueCase{"WholeNumberBeyondLongIsDouble", "2147483648", "Double 2147483648"},
    ValueCase{"NegativeLiteralIsNegatedLong", "-32768", "Long -32768"},
    ValueCase{"Decimal", "1.5", "Double 1.5"},
    ValueCase{"LeadingDecimalPoint", ".5", "Double 0.5"},
    ValueCase{"Exponent", "1E3", "Double 1000"},
    ValueCase{"SignedExponent", "2.5e-3", "Double 0.0025"},
    ValueCase{"DoubledQuotes", R"("say ""hi""")", R"(String "say "hi"")"},
    ValueCase{"EmptyString", R"("")", R"(String "")"},
    ValueCase{"True", "True", "Boolean True"},
    ValueCase{"KeywordsIgnoreCase", "fALSE", "Boolean False"},
    ValueCase{"EmptyKeyword", "Empty", "Empty"},
    ValueCase{"NullKeyword", "Null", "Null"},
    ValueCase{"UndeclaredVariableIsEmpty", "neverAssigned", "Empty"},
    ValueCase{"FunctionNamesIgnoreCase", "aBS(-2)", "Integer 2"},
    ValueCase{"TrailingComment", "1 ' the first", "Integer 1"},
    ValueCase{"NonAsciiText", R"("Größe")", R"(String "Größe")"}
), RowName);

INSTANTIATE_TEST_SUITE_P(Precedence, ScriptValueTest, testing::Values(
    ValueCase{"MultiplicationBeforeAddition", "1 + 2 * 3", "Integer 7"},
    ValueCase{"ParenthesesFirst", "(1 + 2) * 3", "Integer 9"},
    ValueCase{"PowerBeforeNegation", "-2 ^ 2", "Double -4"},
    ValueCase{"PowerGroupsFromLeft", "2 ^ 3 ^ 2", "Double 64"},
    ValueCase{"SignedExponentOperand", "2 ^ -1", "Double 0.5"},
    ValueCase{"NegatedFactor", "2 * -3", "Integer -6"},
    ValueCase{"IntegerDivisionAfterMultiplication", "7 \\ 2 * 2", "Integer 1"},
    ValueCase{"ModAfterIntegerDivision", "7 Mod 5 \\ 2", "Integer 1"},
    ValueCase{"AdditionBeforeConcatenation", "1 + 2 & 3", R"(String "33")"},
    ValueCase{"ConcatenationBeforeComparison", R"("a" & "b" = "ab")", "Boolean True"},
    ValueCase{"ComparisonsGroupFromLeft", "3 > 2 > 1", "Boolean False"},
    ValueCase{"NotBeforeAnd", "Not False And False", "Boolean False"},
    ValueCase{"AndBeforeOr", "True Or True And False", "Boolean True"},
    ValueCase{"OrBeforeXor", "True Xor False Or True", "Boolean False"},
    ValueCase{"MixedChainGroupsFromLeft", "10 - 2 + 3 - 1", "Integer 10"},
    ValueCase{"ParenthesisedChainIsOneOperand", "(1 & 2) + 3", "Double 15"}
), RowName);

// "x op x op x ...": a chain as long as a text may make it is no nesting at all.
std::string Chain(const std::string& operand, const std::string& op, int count)
{
    // The result has count operands and count - 1 operators, and count 1 returns the operand
    // alone. With an empty operand, as in the Difference row, Chain("", " - 1", 1001) yields " -
    // 1" repeated 1000 times.
    std::string text = operand;
    for (int i = 1; i < count; ++i)
        text += op + operand;
    return text;
}

// Thousands of operators at one level must neither overflow a recursion nor hit the nesting limit.
// Traces: "2000" followed by 1000 " - 1" gives 1000. The comparison chain runs 1 = 1 → True (-1),
// then -1 = 1 → False (0), then 0 = 1 → False, and stays False. Three hundred "2 * 3" terms sum to
// 1800.
INSTANTIATE_TEST_SUITE_P(LongChains, ScriptValueTest, testing::Values(
    ValueCase{"Sum", Chain("1", " + ", 1000), "Integer 1000"},
    ValueCase{"Difference", "2000" + Chain("", " - 1", 1001), "Integer 1000"},
    ValueCase{"Concatenation", Chain(R"("a")", " & ", 300), "String \"" + std::string(300, 'a') + "\""},
    ValueCase{"Product", Chain("1", " * ", 300), "Integer 1"},
    ValueCase{"Comparisons", Chain("1", " = ", 300), "Boolean False"},
    ValueCase{"Conjunction", Chain("True", " And ", 300), "Boolean True"},
    ValueCase{"SumOfProducts", Chain("2 * 3", " + ", 300), "Integer 1800"}
), RowName);

INSTANTIATE_TEST_SUITE_P(Arithmetic, ScriptValueTest, testing::Values(
    ValueCase{"IntegerSumWidensToLong", "32767 + 1", "Long 32768"},
    ValueCase{"IntegerProductWidensToLong", "200 * 200", "Long 40000"},
    ValueCase{"LongSumWidensToDouble", "2147483647 + 1", "Double 2147483648"},
    ValueCase{"LongDifferenceWidensToDouble", "-2147483647 - 2", "Double -2147483649"},
    ValueCase{"NegatedSmallestIntegerIsLong", "-(-32767 - 1)", "Long 32768"},
    ValueCase{"DivisionIsDouble", "6 / 3", "Double 2"},
    ValueCase{"IntegerDivisionOfIntegersIsInteger", "7 \\ 2", "Integer 3"},
    ValueCase{"IntegerDivisionTruncatesTowardZero", "-7 \\ 2", "Integer -3"},
    ValueCase{"IntegerDivisionRoundsHalfDown", "2.5 \\ 1", "Long 2"},
    ValueCase{"IntegerDivisionRoundsHalfUp", "3.5 \\ 1", "Long 4"},
    ValueCase{"ModTakesTheDividendsSign", "-7 Mod 3", "Integer -1"},
    ValueCase{"ModRoundsItsOperands", "5.5 Mod 4", "Long 2"},
    ValueCase{"PowerIsDouble", "2 ^ 10", "Double 1024"},
    ValueCase{"NumericTextAddsAsDouble", R"("1" + 2)", "Double 3"},
    ValueCase{"TwoTextsConcatenateWithPlus", R"("1" + "2")", R"(String "12")"},
    ValueCase{"EmptyPlusTextIsTheText", R"(Empty + "7")", R"(String "7")"},
    ValueCase{"TextsSubtractAsNumbers", R"("5" - "2")", "Double 3"},
    ValueCase{"EmptyIsZero", "Empty - 1", "Integer -1"},
    ValueCase{"TrueIsMinusOne", "True + True", "Integer -2"},
    ValueCase{"NullPropagates", "1 * Null + 2", "Null"},
    ValueCase{"ConcatenationFormatsNumbers", R"(1.5 & "|" & 1E+20 & "|" & 0.1 & "|" & -7)",
              R"(String "1.5|1E+20|0.1|-7")"},
    ValueCase{"ConcatenationOfBooleansAndEmpty", "True & Empty & False", R"(String "TrueFalse")"},
    ValueCase{"ConcatenationSkipsNull", R"("a" & Null)", R"(String "a")"},
    ValueCase{"ConcatenationOfNullsIsNull", "Null & Null", "Null"}
), RowName);

// Mixed comparisons. A number against numeric text compares as numbers, so 10 equals "10.0". A
// number against other text is always lower. Text compares by character code, so "a" (lower case)
// is not below "B".
INSTANTIATE_TEST_SUITE_P(Comparison, ScriptValueTest, testing::Values(
    ValueCase{"Numbers", "2 > 1.5", "Boolean True"},
    ValueCase{"TextsCompareByCharacterCode", R"("a" < "B")", "Boolean False"},
    ValueCase{"NumberEqualsNumericText", R"(10 = "10.0")", "Boolean True"},
    ValueCase{"NumberIsBelowOtherText", R"(1000 < "abc")", "Boolean True"},
    ValueCase{"EmptyEqualsZero", "Empty = 0", "Boolean True"},
    ValueCase{"EmptyEqualsEmptyText", R"(Empty = "")", "Boolean True"},
    ValueCase{"TrueIsBelowZero", "True < 0", "Boolean True"},
    ValueCase{"NotEqual", "1 <> 1", "Boolean False"},
    ValueCase{"LessOrEqual", "2 <= 2", "Boolean True"},
    ValueCase{"GreaterOrEqual", "1 >= 2", "Boolean False"},
    ValueCase{"WithNullIsNull", "1 = Null", "Null"}
), RowName);

// With numeric operands the operators work bit by bit. 12 And 10 is 1100 And 1010 = 1000 = 8, and
// 12 Xor 10 = 0110 = 6. Null is unknown, so it yields to a deciding operand: Null And False is
// False, and Null Or True is True.
INSTANTIATE_TEST_SUITE_P(Logic, ScriptValueTest, testing::Values(
    ValueCase{"BooleansStayBoolean", "True And False", "Boolean False"},
    ValueCase{"AndOnNumbersIsBitwise", "12 And 10", "Integer 8"},
    ValueCase{"OrOnNumbersIsBitwise", "12 Or 3", "Integer 15"},
    ValueCase{"XorOnNumbersIsBitwise", "12 Xor 10", "Integer 6"},
    ValueCase{"LongOperandGivesLong", "65536 Or 1", "Long 65537"},
    ValueCase{"DoubleOperandRoundsToLong", "2.5 Or 0", "Long 2"},
    ValueCase{"BooleanWithNumberIsInteger", "True And 5", "Integer 5"},
    ValueCase{"NotOfZero", "Not 0", "Integer -1"},
    ValueCase{"NotOfTrue", "Not True", "Boolean False"},
    ValueCase{"NotOfNull", "Not Null", "Null"},
    ValueCase{"NullAndFalseIsFalse", "Null And False", "Boolean False"},
    ValueCase{"NullAndTrueIsNull", "Null And True", "Null"},
    ValueCase{"NullOrTrueIsTrue", "Null Or True", "Boolean True"},
    ValueCase{"NullXorIsNull", "Null Xor False", "Null"}
), RowName);

// The Nested row traces as Round(3.14159, 3) = 3.142, which CStr turns into "3.142", and Mid from
// character 3 gives "142". Len counts characters, so "héllo" is 5 even though é takes more than
// one byte in UTF-8.
INSTANTIATE_TEST_SUITE_P(Functions, ScriptValueTest, testing::Values(
    ValueCase{"AbsKeepsInteger", "Abs(-5)", "Integer 5"},
    ValueCase{"AbsWidensSmallestInteger", "Abs(-32767 - 1)", "Long 32768"},
    ValueCase{"AbsOfDouble", "Abs(-1.5)", "Double 1.5"},
    ValueCase{"AbsOfNull", "Abs(Null)", "Null"},
    ValueCase{"Atn", "Atn(1) * 4", "Double 3.141592653589793"},
    ValueCase{"Cos", "Cos(0)", "Double 1"},
    ValueCase{"Sin", "Sin(0)", "Double 0"},
    ValueCase{"Tan", "Tan(0)", "Double 0"},
    ValueCase{"ExpAndLog", "Log(Exp(2))", "Double 2"},
    ValueCase{"Sqr", "Sqr(16)", "Double 4"},
    ValueCase{"FixTruncates", "Fix(-2.5)", "Double -2"},
    ValueCase{"IntFloors", "Int(-2.5)", "Double -3"},
    ValueCase{"IntKeepsInteger", "Int(7)", "Integer 7"},
    ValueCase{"RoundHalfDownToEven", "Round(2.5)", "Double 2"},
    ValueCase{"RoundHalfUpToEven", "Round(3.5)", "Double 4"},
    ValueCase{"RoundNegativeHalfToEven", "Round(-2.5)", "Double -2"},
    ValueCase{"RoundToDigits", "Round(1.2345, 2)", "Double 1.23"},
    ValueCase{"RoundKeepsInteger", "Round(7)", "Integer 7"},
    ValueCase{"SgnNegative", "Sgn(-3.2)", "Integer -1"},
    ValueCase{"SgnZero", "Sgn(0)", "Integer 0"},
    ValueCase{"CBoolOfText", R"(CBool("true"))", "Boolean True"},
    ValueCase{"CBoolOfFraction", "CBool(0.1)", "Boolean True"},
    ValueCase{"CDblOfText", R"(CDbl(" 1.5 "))", "Double 1.5"},
    ValueCase{"CDblOfTrue", "CDbl(True)", "Double -1"},
    ValueCase{"CIntRoundsHalfDownToEven", "CInt(2.5)", "Integer 2"},
    ValueCase{"CIntRoundsHalfUpToEven", "CInt(3.5)", "Integer 4"},
    ValueCase{"CIntOfText", R"(CInt("12"))", "Integer 12"},
    ValueCase{"CLngRoundsToEven", "CLng(32768.5)", "Long 32768"},
    ValueCase{"CLngOfNegativeHalf", "CLng(-2.5)", "Long -2"},
    ValueCase{"CStrOfDouble", "CStr(1.5)", R"(String "1.5")"},
    ValueCase{"CStrOfLargeDouble", "CStr(1E20)", R"(String "1E+20")"},
    ValueCase{"CStrOfTenth", "CStr(0.1)", R"(String "0.1")"},
    ValueCase{"CStrOfTrue", "CStr(True)", R"(String "True")"},
    ValueCase{"CStrOfEmpty", "CStr(Empty)", R"(String "")"},
    ValueCase{"LenCountsCharacters", R"(Len("héllo"))", "Long 5"},
    ValueCase{"LenOfNumber", "Len(12345)", "Long 5"},
    ValueCase{"LenOfNull", "Len(Null)", "Null"},
    ValueCase{"Left", R"(Left("abcdef", 2))", R"(String "ab")"},
    ValueCase{"LeftBeyondTheEnd", R"(Left("ab", 10))", R"(String "ab")"},
    ValueCase{"Right", R"(Right("abcdef", 2))", R"(String "ef")"},
    ValueCase{"MidWithLength", R"(Mid("abcdef", 2, 3))", R"(String "bcd")"},
    ValueCase{"MidToTheEnd", R"(Mid("abcdef", 5))", R"(String "ef")"},
    ValueCase{"MidPastTheEnd", R"(Mid("abc", 10))", R"(String "")"},
    ValueCase{"LeftOfNull", "Left(Null, 1)", "Null"},
    ValueCase{"Nested", "Mid(CStr(Round(3.14159, 3)), 3)", R"(String "142")"}
), RowName);

// Numbers become text with fifteen significant digits, as automation writes them.
INSTANTIATE_TEST_SUITE_P(NumberText, ScriptValueTest, testing::Values(
    ValueCase{"SumOfTenths", "CStr(0.1 + 0.2)", R"(String "0.3")"},
    ValueCase{"Third", "CStr(1 / 3)", R"(String "0.333333333333333")"},
    ValueCase{"EighteenDigits", "CStr(123456789012345678)", R"(String "1.23456789012346E+17")"},
    ValueCase{"ConcatenatedSum", R"(0.1 + 0.2 & "")", R"(String "0.3")"}
), RowName);

// One error row. kind and code are compared with the single error reported, and column is
// converted to the host's column through kExpressionColumn.
struct ErrorCase {
    const char* name;
    std::string expression;
    ScriptErrorKind kind;
    ScriptErrorCode code;
    // Within the expression, 1-based.
    LONG column;
};

// Error expressions are short, so they are printed whole, unlike the value rows.
void PrintTo(const ErrorCase& row, std::ostream* out)
{
    *out << row.expression;
}

// Parameterised over ErrorCase. Syntax, runtime, refusal and missing-function rows all run the one
// test below.
class ScriptErrorTest : public testing::TestWithParam<ErrorCase> {};

// Whatever fails, the parameter receives Empty: its SetParameterValue still runs, but the
// assignment left nothing in newValue.
TEST_P(ScriptErrorTest, ReportsOneErrorWhereItOccurs)
{
    const ErrorCase& row = GetParam();
    const Outcome outcome = RunExpression(row.expression);
    // ASSERT here, because front() below is only valid once exactly one error is known to exist.
    // It also proves a failure is reported once, not once per enclosing operator.
    ASSERT_EQ(outcome.errors.size(), 1u);
    const ScriptError& error = outcome.errors.front();
    EXPECT_EQ(error.kind, row.kind);
    // The engine's description is streamed into the failure message, so a wrong code shows what
    // was actually reported.
    EXPECT_EQ(error.scode, vell::ScriptErrorHResult(row.code)) << error.description.str();
    EXPECT_EQ(error.line, 1u);
    // Converts the row's expression-relative column to the column in the assignment line. For "1 /
    // 0" the '/' at 3 becomes 12 + 3 - 1 = 14.
    EXPECT_EQ(error.column, kExpressionColumn + row.column - 1);
    // The source line is the whole assignment without its trailing CRLF, not just the expression.
    EXPECT_EQ(error.sourceLine, CString((kAssignment + row.expression).c_str()));
    EXPECT_EQ(outcome.received, "Empty");
}

std::string ErrorRowName(const testing::TestParamInfo<ErrorCase>& info)
{
    return info.param.name;
}

// Short aliases, so the rows below fit on one line each.
constexpr ScriptErrorKind Syntax = ScriptErrorKind::Syntax;
constexpr ScriptErrorKind Runtime = ScriptErrorKind::Runtime;

// Every row here is reported while the text is parsed, including unknown functions and wrong
// argument counts. In ColumnsCountCharactersNotBytes, `"é"` takes three characters, so '#' is at
// 5; counting the two UTF-8 bytes of é would put it at 6.
INSTANTIATE_TEST_SUITE_P(SyntaxErrors, ScriptErrorTest, testing::Values(
    ErrorCase{"MissingOperand", "1 +", Syntax, ScriptErrorCode::ExpectedExpression, 4},
    ErrorCase{"UnclosedParenthesis", "(1 + 2", Syntax, ScriptErrorCode::ExpectedCloseParen, 7},
    ErrorCase{"UnterminatedString", R"(1 & "abc)", Syntax, ScriptErrorCode::UnterminatedString, 5},
    ErrorCase{"InvalidCharacter", "1 # 2", Syntax, ScriptErrorCode::InvalidCharacter, 3},
    ErrorCase{"ColumnsCountCharactersNotBytes", R"("é" # 2)", Syntax, ScriptErrorCode::InvalidCharacter, 5},
    ErrorCase{"ExponentWithoutDigits", "2 * 1e+", Syntax, ScriptErrorCode::InvalidNumber, 5},
    ErrorCase{"LiteralTooLarge", "1e999", Syntax, ScriptErrorCode::Overflow, 1},
    ErrorCase{"SecondStatement", "1 x = 2", Syntax, ScriptErrorCode::ExpectedEndOfStatement, 3},
    ErrorCase{"StatementSeparator", "1 : x = 2", Syntax, ScriptErrorCode::ExpectedEndOfStatement, 3},
    ErrorCase{"UnknownFunction", "2 * Foo(1)", Syntax, ScriptErrorCode::SubOrFunctionNotDefined, 5},
    ErrorCase{"WrongArgumentCount", R"(Left("a"))", Syntax, ScriptErrorCode::WrongNumberOfArguments, 1},
    ErrorCase{"FunctionWithoutArguments", "Abs + 1", Syntax, ScriptErrorCode::WrongNumberOfArguments, 1},
    ErrorCase{"NotInsideArithmetic", "1 + Not 0", Syntax, ScriptErrorCode::ExpectedExpression, 5},
    ErrorCase{"StatementKeywordInExpression", "Dim", Syntax, ScriptErrorCode::ExpectedExpression, 1}
), ErrorRowName);

INSTANTIATE_TEST_SUITE_P(RuntimeErrors, ScriptErrorTest, testing::Values(
    ErrorCase{"DivisionByZero", "1 / 0", Runtime, ScriptErrorCode::DivisionByZero, 3},
    ErrorCase{"ZeroByZeroOverflows", "0 / 0", Runtime, ScriptErrorCode::Overflow, 3},
    ErrorCase{"IntegerDivisionByZero", "5 \\ 0", Runtime, ScriptErrorCode::DivisionByZero, 3},
    ErrorCase{"ModByZero", "5 Mod 0.4", Runtime, ScriptErrorCode::DivisionByZero, 3},
    ErrorCase{"InnermostFailureIsNamed", "1 + (2 / 0)", Runtime, ScriptErrorCode::DivisionByZero, 8},
    ErrorCase{"DoubleOverflow", "1E308 * 10", Runtime, ScriptErrorCode::Overflow, 7},
    ErrorCase{"SmallestLongByMinusOne", "(-2147483647 - 1) \\ -1", Runtime, ScriptErrorCode::Overflow, 19},
    ErrorCase{"NonNumericText", R"("abc" * 2)", Runtime, ScriptErrorCode::TypeMismatch, 7},
    ErrorCase{"CIntOverflow", "CInt(32767.5)", Runtime, ScriptErrorCode::Overflow, 1},
    ErrorCase{"CLngOverflow", "CLng(2147483648)", Runtime, ScriptErrorCode::Overflow, 1},
    ErrorCase{"ConversionOfNull", "CInt(Null)", Runtime, ScriptErrorCode::InvalidUseOfNull, 1},
    ErrorCase{"LogOfZero", "Log(0)", Runtime, ScriptErrorCode::InvalidProcedureCall, 1},
    ErrorCase{"SqrOfNegative", "Sqr(-1)", Runtime, ScriptErrorCode::InvalidProcedureCall, 1},
    ErrorCase{"ExpOverflow", "Exp(1000)", Runtime, ScriptErrorCode::Overflow, 1},
    ErrorCase{"FractionalPowerOfNegative", "(-8) ^ (1 / 3)", Runtime, ScriptErrorCode::InvalidProcedureCall, 6},
    ErrorCase{"NegativeLength", R"(Left("abc", -1))", Runtime, ScriptErrorCode::InvalidProcedureCall, 1},
    ErrorCase{"MidFromZero", R"(Mid("abc", 0))", Runtime, ScriptErrorCode::InvalidProcedureCall, 1},
    ErrorCase{"MemberOfUnknownObject", "WScript.Echo(1)", Runtime, ScriptErrorCode::ObjectRequired, 1},
    ErrorCase{"FailingStepOfAChainIsNamed", "8 / 2 / 0 / 1", Runtime, ScriptErrorCode::DivisionByZero, 7}
), ErrorRowName);

// Only named items are objects and only the built-in functions can be called: nothing creates
// objects or reaches files, processes or other code.
INSTANTIATE_TEST_SUITE_P(Refusals, ScriptErrorTest, testing::Values(
    ErrorCase{"CreateObject", R"(CreateObject("WScript.Shell"))", Syntax, ScriptErrorCode::SubOrFunctionNotDefined, 1},
    ErrorCase{"GetObject", R"(GetObject("winmgmts:"))", Syntax, ScriptErrorCode::SubOrFunctionNotDefined, 1},
    ErrorCase{"Eval", R"(Eval("1 + 1"))", Syntax, ScriptErrorCode::SubOrFunctionNotDefined, 1},
    ErrorCase{"GetRef", R"(GetRef("f"))", Syntax, ScriptErrorCode::SubOrFunctionNotDefined, 1},
    ErrorCase{"New", "New RegExp", Syntax, ScriptErrorCode::SyntaxError, 1},
    ErrorCase{"Nothing", "Nothing", Syntax, ScriptErrorCode::SyntaxError, 1},
    ErrorCase{"Me", "Me", Syntax, ScriptErrorCode::SyntaxError, 1}
), ErrorRowName);

// The language's functions without arguments that the subset leaves out: read bare, they must not
// pass for undeclared variables.
INSTANTIATE_TEST_SUITE_P(MissingFunctions, ScriptErrorTest, testing::Values(
    ErrorCase{"Now", "Now", Runtime, ScriptErrorCode::SubOrFunctionNotDefined, 1},
    ErrorCase{"Date", "1 + Date", Runtime, ScriptErrorCode::SubOrFunctionNotDefined, 5},
    ErrorCase{"Time", "time & \"\"", Runtime, ScriptErrorCode::SubOrFunctionNotDefined, 1},
    ErrorCase{"Timer", "Timer * 2", Runtime, ScriptErrorCode::SubOrFunctionNotDefined, 1},
    ErrorCase{"Rnd", "Int(RND * 6)", Runtime, ScriptErrorCode::SubOrFunctionNotDefined, 5},
    ErrorCase{"RndCalled", "Rnd(1)", Syntax, ScriptErrorCode::SubOrFunctionNotDefined, 1}
), ErrorRowName);

} // namespace

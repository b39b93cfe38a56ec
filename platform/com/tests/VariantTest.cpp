/*
 * Tests the project's VARIANT functions (VariantChangeType, VariantCopy, VariantCopyInd and
 * VariantClear) through table rows and hand-written gtest cases. Small builders make tagged
 * VARIANTs. Describe renders a result as "TYPE:value" and Outcome names a failure HRESULT, so
 * Convert turns success and failure alike into one string that is compared with each row's
 * expected text. RunConversions clears each row's source after checking it, which frees the BSTRs
 * that Text allocates. The interface tests use CountingUnknown and CountingDispatch to show that
 * copies, clears and conversions leave reference counts balanced.
 */
#include "platform/com/Variant.h"

#include "platform/base/tests/ScopedLocale.h"
#include "platform/com/tests/CountingObjects.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Only the tag is set, on top of VariantInit's state; the caller writes the union member that goes
// with the tag, as each builder below does.
VARIANT Make(VARTYPE vt)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    return v;
}
// Each builder writes exactly the union member its tag names, so Describe reads the same member
// back.
VARIANT I2(SHORT value) { VARIANT v = Make(VT_I2); v.iVal = value; return v; }
VARIANT I4(LONG value) { VARIANT v = Make(VT_I4); v.lVal = value; return v; }
VARIANT UI4(ULONG value) { VARIANT v = Make(VT_UI4); v.ulVal = value; return v; }
VARIANT I8(LONGLONG value) { VARIANT v = Make(VT_I8); v.llVal = value; return v; }
VARIANT UI8(ULONGLONG value) { VARIANT v = Make(VT_UI8); v.ullVal = value; return v; }
VARIANT R4(FLOAT value) { VARIANT v = Make(VT_R4); v.fltVal = value; return v; }
VARIANT R8(DOUBLE value) { VARIANT v = Make(VT_R8); v.dblVal = value; return v; }
VARIANT Date(DATE value) { VARIANT v = Make(VT_DATE); v.date = value; return v; }
// Booleans are stored as VARIANT_TRUE or VARIANT_FALSE, which the tests later expect to read back
// as -1 and 0.
VARIANT Bool(bool value) { VARIANT v = Make(VT_BOOL); v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE; return v; }
// The VARIANT owns the BSTR allocated here, and it is freed only through VariantClear, whether
// called by RunConversions or by the test itself.
VARIANT Text(const char* value) { VARIANT v = Make(VT_BSTR); v.bstrVal = vell::BstrFromString(value); return v; }

// std::to_chars ignores the process locale and gives floating values in shortest round-trip form,
// so expected strings such as "R8:5e-324" stay the same under the comma-locale test.
template <typename Number>
std::string Digits(Number value)
{
    char buffer[64];
    // to_chars returns the end of what it wrote, and the string runs from buffer up to that point;
    // 64 bytes is more than a 64-bit integer or a shortest-form double needs.
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// A VARIANT as "TYPE:value", so a failed comparison shows both the type and the value.
std::string Describe(const VARIANT& v)
{
    switch (v.vt) {
    case VT_EMPTY: return "EMPTY";
    case VT_NULL: return "NULL";
    // The value goes through signed char and then int, so I1 prints as a signed number, not a
    // character, whatever the signedness of char; -128 prints as "I1:-128".
    case VT_I1: return "I1:" + Digits(int{static_cast<signed char>(v.cVal)});
    case VT_UI1: return "UI1:" + Digits(unsigned{v.bVal});
    case VT_I2: return "I2:" + Digits(v.iVal);
    case VT_UI2: return "UI2:" + Digits(v.uiVal);
    case VT_I4: return "I4:" + Digits(v.lVal);
    case VT_UI4: return "UI4:" + Digits(v.ulVal);
    case VT_INT: return "INT:" + Digits(v.intVal);
    case VT_UINT: return "UINT:" + Digits(v.uintVal);
    case VT_I8: return "I8:" + Digits(v.llVal);
    case VT_UI8: return "UI8:" + Digits(v.ullVal);
    case VT_R4: return "R4:" + Digits(v.fltVal);
    case VT_R8: return "R8:" + Digits(v.dblVal);
    case VT_DATE: return "DATE:" + Digits(v.date);
    // The raw VARIANT_BOOL is printed, so true shows as -1, not as a word.
    case VT_BOOL: return "BOOL:" + Digits(v.boolVal);
    // Empty text gives just "BSTR:", which is what the empty-to-text row expects.
    case VT_BSTR: return "BSTR:" + vell::StringFromBstr(v.bstrVal).str();
    // An unlisted tag prints its number, so a wrong result type still gives a readable failure.
    default: return "vt " + Digits(v.vt);
    }
}

// Only the codes the tables expect get names; any other failure prints as a number and can never
// match an expected name by accident.
std::string Outcome(HRESULT hr)
{
    switch (hr) {
    case DISP_E_TYPEMISMATCH: return "TYPEMISMATCH";
    case DISP_E_OVERFLOW: return "OVERFLOW";
    case DISP_E_BADVARTYPE: return "BADVARTYPE";
    case E_INVALIDARG: return "INVALIDARG";
    case E_NOINTERFACE: return "NOINTERFACE";
    // The cast to DWORD prints a negative HRESULT as its unsigned bit pattern.
    default: return "hr " + Digits(static_cast<DWORD>(hr));
    }
}

// Converts and answers the result as Describe does, or the failure's name.
std::string Convert(VARIANT& source, VARTYPE vt, USHORT flags = 0)
{
    VARIANT result;
    VariantInit(&result);
    const HRESULT hr = VariantChangeType(&result, &source, flags, vt);
    // Describe has to run before VariantClear, because clearing frees a BSTR result that Describe
    // still reads.
    const std::string outcome = SUCCEEDED(hr) ? Describe(result) : Outcome(hr);
    // Clearing releases whatever the conversion allocated, whether a string or an interface
    // reference, so the reference counts in the interface tests stay exact.
    VariantClear(&result);
    return outcome;
}

// One table case: a source the row owns, the target tag, the expected Describe or Outcome text,
// and optional flags such as VARIANT_ALPHABOOL.
struct ConversionRow {
    const char* name;
    VARIANT source;
    VARTYPE target;
    std::string expected;
    USHORT flags = 0;
};

// Rows are taken by value so each source can be cleared here; the row name is streamed in so a
// failure names its case.
void RunConversions(std::vector<ConversionRow> rows)
{
    for (auto& row : rows) {
        EXPECT_EQ(Convert(row.source, row.target, row.flags), row.expected) << row.name;
        // Destroying the vector would not free a VARIANT's contents, so each source is cleared by
        // hand; without this, every Text row would leak its BSTR.
        VariantClear(&row.source);
    }
}

// NaN checks three paths: it overflows integer targets, counts as true and prints as "NaN".
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Rounding goes half to even: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Range is checked after
// rounding, so 32767.5 rounds to 32768, past SHORT's 32767, and overflows, while -32768.4 rounds
// to -32768 and fits. 2^63 as a double is one past LONGLONG's maximum, and 18446744073709549568 is
// the largest double below 2^64, so it still fits in UI8.
TEST(VariantChangeTypeTest, NumbersRoundHalfToEvenAndRefuseOverflow)
{
    RunConversions({
        {"widening", I4(7), VT_R8, "R8:7"},
        {"half down to even", R8(2.5), VT_I2, "I2:2"},
        {"half up to even", R8(3.5), VT_I2, "I2:4"},
        {"negative half", R8(-2.5), VT_I4, "I4:-2"},
        {"below half", R8(2.4999), VT_I4, "I4:2"},
        {"negative half to unsigned zero", R8(-0.5), VT_UI1, "UI1:0"},
        {"rounds into overflow", R8(32767.5), VT_I2, "OVERFLOW"},
        {"rounds into range", R8(-32768.4), VT_I2, "I2:-32768"},
        {"double too large for short", R8(1e10), VT_I2, "OVERFLOW"},
        {"int too large for short", I4(40000), VT_I2, "OVERFLOW"},
        {"negative to unsigned", I4(-1), VT_UI4, "OVERFLOW"},
        {"unsigned past signed", UI8(std::numeric_limits<ULONGLONG>::max()), VT_I8, "OVERFLOW"},
        {"unsigned max to double", UI4(4294967295u), VT_R8, "R8:4294967295"},
        {"int64 min", I8(std::numeric_limits<LONGLONG>::min()), VT_R8, "R8:-9223372036854775808"},
        {"double at 2^63", R8(9223372036854775808.0), VT_I8, "OVERFLOW"},
        {"double below 2^64", R8(18446744073709549568.0), VT_UI8, "UI8:18446744073709549568"},
        {"NaN to integer", R8(kNaN), VT_I4, "OVERFLOW"},
        {"too large for float", R8(1e39), VT_R4, "OVERFLOW"},
        {"narrowing to float", R8(1.5), VT_R4, "R4:1.5"},
        {"signed char", I4(-128), VT_I1, "I1:-128"},
        {"signed char overflow", I4(128), VT_I1, "OVERFLOW"},
        {"number to date", R8(36526.5), VT_DATE, "DATE:36526.5"},
        {"date out of range", R8(3e6), VT_DATE, "OVERFLOW"},
        {"date to number", Date(36526.5), VT_I4, "I4:36526"},
    });
}

// True widens to -1, which fills every bit of a byte (255). Any nonzero number, fractions and NaN
// included, is true. Text counts as a boolean when it is True or False in any case with blanks
// around it, or when it is a number; other words are a type mismatch, and "True" never becomes a
// number. Booleans become the text -1 unless VARIANT_ALPHABOOL asks for the words.
TEST(VariantChangeTypeTest, BooleansAreMinusOneAndZero)
{
    RunConversions({
        {"true to short", Bool(true), VT_I2, "I2:-1"},
        {"true to byte sets every bit", Bool(true), VT_UI1, "UI1:255"},
        {"false to double", Bool(false), VT_R8, "R8:0"},
        {"fraction is true", R8(0.4), VT_BOOL, "BOOL:-1"},
        {"NaN is true", R8(kNaN), VT_BOOL, "BOOL:-1"},
        {"zero is false", I4(0), VT_BOOL, "BOOL:0"},
        {"text true", Text(" True "), VT_BOOL, "BOOL:-1"},
        {"text false any case", Text("fALSE"), VT_BOOL, "BOOL:0"},
        {"numeric text", Text("2"), VT_BOOL, "BOOL:-1"},
        {"numeric zero text", Text("0.0"), VT_BOOL, "BOOL:0"},
        {"other words", Text("yes"), VT_BOOL, "TYPEMISMATCH"},
        {"true is no number", Text("True"), VT_I4, "TYPEMISMATCH"},
        {"to text", Bool(true), VT_BSTR, "BSTR:-1"},
        {"to text by name", Bool(true), VT_BSTR, "BSTR:True", VARIANT_ALPHABOOL},
        {"false by name", Bool(false), VT_BSTR, "BSTR:False", VARIANT_ALPHABOOL},
    });
}

// Automation gives doubles 15 significant digits and floats 7, so the binary noise of a
// calculation never reaches the text.
TEST(VariantChangeTypeTest, NumbersBecomeTextWithAutomationPrecision)
{
    // Plain notation holds up to 15 integer digits, and 1e15 already takes exponent form, with a
    // sign and at least two exponent digits (2.5E-07). Rounding to 15 digits can carry into a new
    // exponent: 999999999999999.9 becomes 1000000000000000 and so prints as 1E+15. Negative zero
    // prints as 0, and integer types print all their digits. Dates are refused.
    RunConversions({
        {"fraction", R8(1.5), VT_BSTR, "BSTR:1.5"},
        {"negative integer", I4(-1), VT_BSTR, "BSTR:-1"},
        {"short", I2(-300), VT_BSTR, "BSTR:-300"},
        {"integral double", R8(-1.0), VT_BSTR, "BSTR:-1"},
        {"large exponent", R8(1e20), VT_BSTR, "BSTR:1E+20"},
        {"largest plain", R8(123456789012345.0), VT_BSTR, "BSTR:123456789012345"},
        {"first exponent form", R8(1e15), VT_BSTR, "BSTR:1E+15"},
        {"smallest plain", R8(1e-5), VT_BSTR, "BSTR:0.00001"},
        {"small exponent", R8(2.5e-7), VT_BSTR, "BSTR:2.5E-07"},
        {"three-digit exponent", R8(-1.25e-300), VT_BSTR, "BSTR:-1.25E-300"},
        {"binary noise dropped", R8(0.1 + 0.2), VT_BSTR, "BSTR:0.3"},
        {"third", R8(1.0 / 3), VT_BSTR, "BSTR:0.333333333333333"},
        {"last digit rounded", R8(2.0 / 3), VT_BSTR, "BSTR:0.666666666666667"},
        {"sixteen digits rounded", R8(1234567890123456.0), VT_BSTR, "BSTR:1.23456789012346E+15"},
        {"eighteen digits", R8(123456789012345678.0), VT_BSTR, "BSTR:1.23456789012346E+17"},
        {"rounding reaches the exponent", R8(999999999999999.9), VT_BSTR, "BSTR:1E+15"},
        {"smallest positive", R8(std::numeric_limits<double>::denorm_min()), VT_BSTR, "BSTR:4.94065645841247E-324"},
        {"largest", R8(std::numeric_limits<double>::max()), VT_BSTR, "BSTR:1.79769313486232E+308"},
        {"negative zero", R8(-0.0), VT_BSTR, "BSTR:0"},
        {"float digits", R4(1.1f), VT_BSTR, "BSTR:1.1"},
        {"float third", R4(1.0f / 3), VT_BSTR, "BSTR:0.3333333"},
        {"float largest plain", R4(1234567.0f), VT_BSTR, "BSTR:1234567"},
        {"float eight digits", R4(16777216.0f), VT_BSTR, "BSTR:1.677722E+07"},
        {"NaN", R8(kNaN), VT_BSTR, "BSTR:NaN"},
        {"int64 min", I8(std::numeric_limits<LONGLONG>::min()), VT_BSTR, "BSTR:-9223372036854775808"},
        {"date has no text", Date(1), VT_BSTR, "TYPEMISMATCH"},
    });
}

TEST(VariantChangeTypeTest, NumbersAndTextIgnoreTheProcessLocale)
{
    const ScopedLocale german(kCommaLocale);
    // The assertion stops the test when the locale is missing, because under a period locale these
    // rows would pass without proving anything.
    ASSERT_TRUE(german.HasDecimalComma()) << kCommaLocale << " is not installed";
    RunConversions({
        {"double to text", R8(-1234.5), VT_BSTR, "BSTR:-1234.5"},
        {"float to text", R4(0.25f), VT_BSTR, "BSTR:0.25"},
        {"text to double", Text("1.5"), VT_R8, "R8:1.5"},
        {"comma is no decimal separator", Text("1,5"), VT_R8, "TYPEMISMATCH"},
    });
}

// Text may have blanks around it, a sign, a bare fraction and an exponent, and it rounds like a
// number ("2.5" gives 2). Junk, inner blanks, empty, null or blank-only text, "inf", hexadecimal
// and thousands separators are type mismatches. Too large a value overflows, while too small a
// value (1e-400) becomes 0 and a subnormal survives. The 64-bit limits are checked to the exact
// digit.
TEST(VariantChangeTypeTest, TextBecomesNumbersOrIsRefused)
{
    RunConversions({
        {"blanks around", Text(" \t42 "), VT_I4, "I4:42"},
        {"exponent", Text("1.5e3"), VT_I2, "I2:1500"},
        {"rounded", Text("2.5"), VT_I4, "I4:2"},
        {"bare fraction", Text("-.5"), VT_R8, "R8:-0.5"},
        {"plus sign", Text("+7"), VT_UI1, "UI1:7"},
        {"trailing junk", Text("12abc"), VT_I4, "TYPEMISMATCH"},
        {"inner blank", Text("1 2"), VT_I4, "TYPEMISMATCH"},
        {"empty", Text(""), VT_I4, "TYPEMISMATCH"},
        {"null text", Make(VT_BSTR), VT_R8, "TYPEMISMATCH"},
        {"blank only", Text("   "), VT_R8, "TYPEMISMATCH"},
        {"infinity word", Text("inf"), VT_R8, "TYPEMISMATCH"},
        {"hexadecimal", Text("0x10"), VT_I4, "TYPEMISMATCH"},
        {"thousands separator", Text("1,000"), VT_I4, "TYPEMISMATCH"},
        {"lone exponent", Text("1e"), VT_R8, "TYPEMISMATCH"},
        {"double overflow", Text("1e400"), VT_R8, "OVERFLOW"},
        {"double underflow", Text("1e-400"), VT_R8, "R8:0"},
        {"subnormal", Text("5e-324"), VT_R8, "R8:5e-324"},
        {"float overflow", Text("1e39"), VT_R4, "OVERFLOW"},
        {"short overflow", Text("70000"), VT_I2, "OVERFLOW"},
        {"uint64 max exactly", Text("18446744073709551615"), VT_UI8, "UI8:18446744073709551615"},
        {"int64 min exactly", Text("-9223372036854775808"), VT_I8, "I8:-9223372036854775808"},
        {"int64 max plus one", Text("9223372036854775808"), VT_I8, "OVERFLOW"},
        {"text to date", Text("1"), VT_DATE, "TYPEMISMATCH"},
    });
}

// VT_EMPTY becomes each target's zero (0, false, empty text) or NULL, and VT_NULL converts only to
// itself. Unsupported targets fail in two ways: empty, error, by-reference and array targets give
// TYPEMISMATCH, while currency, VT_VARIANT and an unassigned tag give BADVARTYPE.
TEST(VariantChangeTypeTest, EmptyNullAndUnsupportedTypes)
{
    RunConversions({
        {"empty to number", Make(VT_EMPTY), VT_I4, "I4:0"},
        {"empty to double", Make(VT_EMPTY), VT_R8, "R8:0"},
        {"empty to bool", Make(VT_EMPTY), VT_BOOL, "BOOL:0"},
        {"empty to text", Make(VT_EMPTY), VT_BSTR, "BSTR:"},
        {"empty to null", Make(VT_EMPTY), VT_NULL, "NULL"},
        {"null to null", Make(VT_NULL), VT_NULL, "NULL"},
        {"null to number", Make(VT_NULL), VT_I4, "TYPEMISMATCH"},
        {"null to text", Make(VT_NULL), VT_BSTR, "TYPEMISMATCH"},
        {"null to empty", Make(VT_NULL), VT_EMPTY, "TYPEMISMATCH"},
        {"number to empty", I4(1), VT_EMPTY, "TYPEMISMATCH"},
        {"error code", I4(1), VT_ERROR, "TYPEMISMATCH"},
        {"currency", I4(1), VT_CY, "BADVARTYPE"},
        {"variant by value", I4(1), VT_VARIANT, "BADVARTYPE"},
        {"unassigned tag", I4(1), 15, "BADVARTYPE"},
        {"by-reference target", I4(1), VT_BYREF | VT_I4, "TYPEMISMATCH"},
        {"array target", I4(1), VT_ARRAY | VT_I4, "TYPEMISMATCH"},
    });
}

// By-reference sources are read through their pointer: a LONG, a BSTR, a VARIANT, and a VARIANT
// that itself holds a by-reference LONG, which is followed once more to give 5. The dangling
// source never gets a pointer and is expected to fail with E_INVALIDARG.
TEST(VariantChangeTypeTest, ByReferenceSourcesAreReadThroughTheirPointer)
{
    LONG number = 5;
    BSTR text = vell::BstrFromString("12");
    VARIANT inner = R8(2.5);
    VARIANT nested = Make(VT_BYREF | VT_I4);
    nested.plVal = &number;

    VARIANT byNumber = Make(VT_BYREF | VT_I4);
    byNumber.plVal = &number;
    VARIANT byText = Make(VT_BYREF | VT_BSTR);
    byText.pbstrVal = &text;
    VARIANT byVariant = Make(VT_BYREF | VT_VARIANT);
    byVariant.pvarVal = &inner;
    VARIANT byNestedReference = Make(VT_BYREF | VT_VARIANT);
    byNestedReference.pvarVal = &nested;
    VARIANT dangling = Make(VT_BYREF | VT_R8);

    EXPECT_EQ(Convert(byNumber, VT_R8), "R8:5");
    EXPECT_EQ(Convert(byText, VT_I4), "I4:12");
    EXPECT_EQ(Convert(byText, VT_BSTR), "BSTR:12");
    EXPECT_EQ(Convert(byVariant, VT_I2), "I2:2");
    EXPECT_EQ(Convert(byNestedReference, VT_I2), "I2:5");
    EXPECT_EQ(Convert(dangling, VT_I4), "INVALIDARG");
    // The referenced BSTR is only read, so it is unchanged and still belongs to the test, which
    // frees it itself.
    EXPECT_EQ(vell::StringFromBstr(text), "12");
    SysFreeString(text);
}

// Source and destination may be the same VARIANT: the text becomes I4 and then text again. When a
// conversion fails, the destination keeps its old value (99) and is not cleared.
TEST(VariantChangeTypeTest, ConvertsInPlaceAndLeavesTheDestinationOnFailure)
{
    VARIANT v = Text(" 12 ");
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I4), S_OK);
    EXPECT_EQ(Describe(v), "I4:12");
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_BSTR), S_OK);
    EXPECT_EQ(Describe(v), "BSTR:12");

    VARIANT dest = I4(99);
    VARIANT junk = Text("junk");
    EXPECT_EQ(VariantChangeType(&dest, &junk, 0, VT_I4), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(Describe(dest), "I4:99");
    VariantClear(&junk);
    // v ends up holding the BSTR made by the second in-place conversion, so it must be cleared.
    VariantClear(&v);
}

// An object without IDispatch refuses VT_DISPATCH with NOINTERFACE and refuses numbers and text,
// and none of these attempts leaves a reference behind. When the object does have IDispatch, the
// result holds that same object with one added reference, which VariantClear gives back.
TEST(VariantChangeTypeTest, InterfacesConvertOnlyThroughQueryInterface)
{
    CountingUnknown plain;
    CountingDispatch dispatch;
    VARIANT unknownOnly = Make(VT_UNKNOWN);
    unknownOnly.punkVal = &plain;
    VARIANT dispatchAsUnknown = Make(VT_UNKNOWN);
    dispatchAsUnknown.punkVal = static_cast<IUnknown*>(&dispatch);

    EXPECT_EQ(Convert(unknownOnly, VT_DISPATCH), "NOINTERFACE");
    EXPECT_EQ(Convert(unknownOnly, VT_I4), "TYPEMISMATCH");
    EXPECT_EQ(Convert(unknownOnly, VT_BSTR), "TYPEMISMATCH");
    EXPECT_EQ(plain.refs, 1u);

    VARIANT result;
    VariantInit(&result);
    ASSERT_EQ(VariantChangeType(&result, &dispatchAsUnknown, 0, VT_DISPATCH), S_OK);
    EXPECT_EQ(result.pdispVal, static_cast<IDispatch*>(&dispatch));
    EXPECT_EQ(dispatch.refs, 2u);
    VariantClear(&result);
    EXPECT_EQ(dispatch.refs, 1u);

    // VT_EMPTY converts to an interface type as a null pointer.
    VARIANT empty = Make(VT_EMPTY);
    ASSERT_EQ(VariantChangeType(&result, &empty, 0, VT_UNKNOWN), S_OK);
    EXPECT_EQ(result.vt, VT_UNKNOWN);
    EXPECT_EQ(result.punkVal, nullptr);
}

TEST(VariantTest, CopyAndClearBalanceReferences)
{
    CountingUnknown object;
    CountingUnknown other;
    VARIANT source = Make(VT_UNKNOWN);
    source.punkVal = &object;
    VARIANT dest = Make(VT_UNKNOWN);
    dest.punkVal = &other;
    // This extra reference is the one dest owns, so VariantCopy's release of dest's old value
    // shows up as other going back to 1.
    other.AddRef();

    ASSERT_EQ(VariantCopy(&dest, &source), S_OK);
    EXPECT_EQ(dest.punkVal, &object);
    EXPECT_EQ(object.refs, 2u);
    EXPECT_EQ(other.refs, 1u) << "the destination's previous object is released";

    ASSERT_EQ(VariantClear(&dest), S_OK);
    EXPECT_EQ(dest.vt, VT_EMPTY);
    EXPECT_EQ(object.refs, 1u);

    // A reference owns nothing: copying and clearing it leave the count alone.
    IUnknown* slot = &object;
    VARIANT reference = Make(VT_BYREF | VT_UNKNOWN);
    reference.ppunkVal = &slot;
    ASSERT_EQ(VariantCopy(&dest, &reference), S_OK);
    ASSERT_EQ(VariantClear(&dest), S_OK);
    EXPECT_EQ(object.refs, 1u);

    // Dereferencing copies the object out, and that copy holds a reference.
    ASSERT_EQ(VariantCopyInd(&dest, &reference), S_OK);
    EXPECT_EQ(dest.vt, VT_UNKNOWN);
    EXPECT_EQ(object.refs, 2u);
    VariantClear(&dest);
    EXPECT_EQ(object.refs, 1u);
}

TEST(VariantTest, CopiesOwnTheirStringsAndArrays)
{
    VARIANT text = Make(VT_BSTR);
    text.bstrVal = SysAllocStringByteLen("odd", 3);
    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(VariantCopy(&copy, &text), S_OK);
    // A copied BSTR is a new allocation with the same byte length (3), so each VARIANT can be
    // cleared on its own.
    EXPECT_NE(copy.bstrVal, text.bstrVal);
    EXPECT_EQ(SysStringByteLen(copy.bstrVal), 3u);
    VariantClear(&text);
    VariantClear(&copy);

    VARIANT array = Make(VT_ARRAY | VT_R8);
    array.parray = SafeArrayCreateVector(VT_R8, 0, 2);
    ASSERT_EQ(VariantCopy(&copy, &array), S_OK);
    EXPECT_NE(copy.parray, array.parray);
    EXPECT_EQ(SafeArrayGetDim(copy.parray), 1u);
    VariantClear(&copy);

    // A locked array cannot be freed, so neither can the VARIANT holding it.
    SafeArrayLock(array.parray);
    EXPECT_EQ(VariantClear(&array), DISP_E_ARRAYISLOCKED);
    // A failed clear leaves the tag in place, so the array can still be cleared once it is
    // unlocked.
    EXPECT_EQ(array.vt, VT_ARRAY | VT_R8);
    SafeArrayUnlock(array.parray);
    EXPECT_EQ(VariantClear(&array), S_OK);

    // Both clearing and copying refuse an unknown tag with DISP_E_BADVARTYPE.
    VARIANT bogus = Make(15);
    EXPECT_EQ(VariantClear(&bogus), DISP_E_BADVARTYPE);
    EXPECT_EQ(VariantCopy(&copy, &bogus), DISP_E_BADVARTYPE);
}

// VariantCopyInd follows one by-reference VARIANT. second points at first, which is itself a
// by-reference VARIANT, and that chain is refused with E_INVALIDARG, while first alone resolves to
// I4:1.
TEST(VariantTest, CopyIndRefusesChainsOfVariantReferences)
{
    VARIANT target = I4(1);
    VARIANT first = Make(VT_BYREF | VT_VARIANT);
    first.pvarVal = &target;
    VARIANT second = Make(VT_BYREF | VT_VARIANT);
    second.pvarVal = &first;
    VARIANT dest;
    VariantInit(&dest);
    EXPECT_EQ(VariantCopyInd(&dest, &second), E_INVALIDARG);
    EXPECT_EQ(VariantCopyInd(&dest, &first), S_OK);
    EXPECT_EQ(Describe(dest), "I4:1");

    // In place: the reference is replaced by the value it designates.
    ASSERT_EQ(VariantCopyInd(&first, &first), S_OK);
    EXPECT_EQ(Describe(first), "I4:1");
}

} // namespace

/*
 * Implements the VARIANT entry points declared in the header on top of file-local helpers. Each
 * public call checks its tags first. A by-reference source is resolved by CopyReferenced into an
 * owned temporary. ConvertValue then routes the conversion: interfaces through QueryInterface,
 * text through TextOf and FormatReal, and numbers through a Number that is read by NumberOf or
 * parsed from text and range-checked by StoreNumber. Results are built in a separate VARIANT and
 * moved in by Replace, so a failed conversion never touches the destination. CopyByValue
 * duplicates what a VARIANT owns and VariantClear frees it, so copies and clears must pair up.
 */
#include "platform/com/Variant.h"

#include "platform/com/AutomationRounding.h"
#include "platform/com/Dispatch.h"
#include "platform/com/VarType_p.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace {

using vell::detail::IsInterfaceType;
using vell::detail::ScalarSize;

bool IsValidVariantType(VARTYPE vt)
{
    // Example: VT_BYREF|VT_I4 (0x4003) splits into base 3 and modifiers 0x4000; base 3 has a size,
    // so the tag is valid.
    const VARTYPE base = vt & VT_TYPEMASK;
    const VARTYPE modifiers = vt & ~VT_TYPEMASK;
    if (modifiers & ~(VT_ARRAY | VT_BYREF))
        return false;
    // A plain tag may be VT_EMPTY, VT_NULL or a sized scalar; VT_VARIANT alone and VT_DECIMAL
    // (size 0) are refused here.
    if (modifiers == 0)
        return base == VT_EMPTY || base == VT_NULL || ScalarSize(base) != 0;
    // With VT_ARRAY or VT_BYREF set, VT_VARIANT becomes legal but VT_EMPTY and VT_NULL do not.
    return base == VT_VARIANT || ScalarSize(base) != 0;
}

IUnknown* InterfaceOf(const VARIANT& value)
{
    // Reading the member that matches the tag lets an IDispatch* convert to IUnknown* through the
    // class hierarchy; callers pass only interface tags.
    return value.vt == VT_DISPATCH ? value.pdispVal : value.punkVal;
}

// `dest` is empty on entry and on failure.
HRESULT CopyByValue(VARIANT& dest, const VARIANT& src)
{
    // The bitwise copy is already complete for scalars and for by-reference values, whose pointer
    // is shared and not followed; only owned resources are duplicated below.
    VARIANT copy = src;
    if (!(src.vt & VT_BYREF)) {
        if (src.vt & VT_ARRAY) {
            // On failure the function returns before `dest` is written, so `dest` keeps the empty
            // state required on entry.
            const HRESULT hr = SafeArrayCopy(src.parray, &copy.parray);
            if (FAILED(hr))
                return hr;
        } else if (src.vt == VT_BSTR) {
            copy.bstrVal = vell::CopyBstr(src.bstrVal);
            // A null BSTR is a legal value and copies as null; only a non-null source paired with
            // a null copy means allocation failed.
            if (src.bstrVal && !copy.bstrVal)
                return E_OUTOFMEMORY;
        } else if (IsInterfaceType(src.vt)) {
            // The new holder takes its own reference; a null interface is skipped.
            vell::detail::AddRefInterface(InterfaceOf(src));
        }
    }
    dest = copy;
    return S_OK;
}

// A deep copy of what a by-reference VARIANT designates. A reference to a VARIANT is followed once
// more, but a chain of such references is refused rather than walked.
HRESULT CopyReferenced(VARIANT& dest, const VARIANT& src)
{
    // A by-reference VARIANT whose pointer is null designates nothing and is refused.
    if (!src.byref)
        return E_INVALIDARG;
    const VARTYPE target = src.vt & ~VT_BYREF;
    if (target == VT_VARIANT) {
        const VARIANT& inner = *src.pvarVal;
        if (!IsValidVariantType(inner.vt))
            return DISP_E_BADVARTYPE;
        // The referenced VARIANT may itself be by reference, but not to another VARIANT, so the
        // recursion below goes at most one level deep.
        if (inner.vt == (VT_BYREF | VT_VARIANT))
            return E_INVALIDARG;
        if (inner.vt & VT_BYREF)
            return CopyReferenced(dest, inner);
        return CopyByValue(dest, inner);
    }
    // For any other target, a stack VARIANT holding the designated value is built, and CopyByValue
    // then duplicates it. The shallow copy owns nothing, so it is never cleared.
    VARIANT shallow;
    VariantInit(&shallow);
    shallow.vt = target;
    if (target & VT_ARRAY)
        shallow.parray = *src.pparray;
    else
        std::memcpy(&shallow.llVal, src.byref, ScalarSize(target));
    return CopyByValue(dest, shallow);
}

// Moves `value` into `dest` once the old contents are gone; `value` is freed if they cannot go.
HRESULT Replace(VARIANT* dest, VARIANT& value)
{
    // Clearing first lets `dest` be the VARIANT that `value` was copied from, because `value` is
    // already independent. On success, ownership passes to `dest`, and the caller must not clear
    // `value`.
    const HRESULT hr = VariantClear(dest);
    if (FAILED(hr)) {
        VariantClear(&value);
        return hr;
    }
    *dest = value;
    return S_OK;
}

// --- Numbers -----------------------------------------------------------------------------------

struct Number {
    // One numeric reading of a source. Only the field chosen by `kind` is meaningful; the
    // factories set just that one.
    enum class Kind { Signed, Unsigned, Real };
    Kind kind = Kind::Signed;
    std::int64_t s = 0;
    std::uint64_t u = 0;
    double r = 0;
    // Booleans widen to all bits set in unsigned targets instead of overflowing.
    bool fromBool = false;

    static Number Signed(std::int64_t value) { Number n; n.kind = Kind::Signed; n.s = value; return n; }
    static Number Unsigned(std::uint64_t value) { Number n; n.kind = Kind::Unsigned; n.u = value; return n; }
    static Number Real(double value) { Number n; n.kind = Kind::Real; n.r = value; return n; }

    bool IsZero() const
    {
        switch (kind) {
        case Kind::Signed:
            return s == 0;
        case Kind::Unsigned:
            return u == 0;
        case Kind::Real:
            return r == 0;
        }
        return false;
    }

    double AsDouble() const
    {
        switch (kind) {
        case Kind::Signed:
            return static_cast<double>(s);
        case Kind::Unsigned:
            return static_cast<double>(u);
        case Kind::Real:
            return r;
        }
        return 0;
    }
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view TrimBlanks(std::string_view text)
{
    // Strips C whitespace at both ends. All-blank text becomes empty, which ScanDecimal refuses as
    // having no digits.
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// What the parser needs to know about a well-formed decimal number.
struct DecimalShape {
    bool negative = false;
    // Where the digits start, past the sign.
    std::size_t digitsStart = 0;
    // No point and no exponent: the value can be read exactly as an integer.
    bool whole = true;
    // Whether the number is far above 1 rather than far below, for a value past double's range.
    bool large = false;
};

// [sign] digits [. digits] [(e|E) [sign] digits], with digits on at least one side of the point.
std::optional<DecimalShape> ScanDecimal(std::string_view text)
{
    DecimalShape shape;
    std::size_t i = 0;
    // Only '-' sets the sign, and the sign is then skipped. std::from_chars never accepts '+', so
    // parsing starts at digitsStart and the sign is applied by hand.
    shape.negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    shape.digitsStart = i;
    // Decimal position of the first significant digit: 3 for 123, -2 for 0.001.
    std::int64_t leadingPosition = 0;
    bool significant = false;
    std::size_t digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) {
        significant = significant || text[i] != '0';
        // Leading zeros of the integer part do not count: "00123" gives 3.
        if (significant)
            ++leadingPosition;
    }
    if (i < text.size() && text[i] == '.') {
        shape.whole = false;
        for (++i; i < text.size() && IsDigit(text[i]); ++i, ++digits) {
            // Zeros before the first significant fraction digit lower the position: "0.001" gives
            // -1, then -2, then stops at the 1.
            if (!significant && text[i] == '0')
                --leadingPosition;
            significant = significant || text[i] != '0';
        }
    }
    // ".5" and "5." are accepted; "", "+" and "." are not.
    if (digits == 0)
        return std::nullopt;
    std::int64_t exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        shape.whole = false;
        ++i;
        const bool negativeExponent = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            ++i;
        const std::size_t exponentStart = i;
        // Clamped: far beyond any double, and safe from overflow.
        for (; i < text.size() && IsDigit(text[i]); ++i)
            exponent = std::min<std::int64_t>(exponent * 10 + (text[i] - '0'), 100000);
        if (i == exponentStart)
            return std::nullopt;
        if (negativeExponent)
            exponent = -exponent;
    }
    // Any trailing text, as in "12abc" or "1e5x", makes the whole string a type mismatch.
    if (i != text.size())
        return std::nullopt;
    // Example: "1e400" gives 1 + 400 > 0, so it is large (overflow), while "1e-400" gives 1 - 400,
    // so it is tiny and reads as 0. All-zero text is never large.
    shape.large = significant && leadingPosition + exponent > 0;
    return shape;
}

// Whole numbers are read exactly, so 64-bit limits convert without loss; the rest go through double.
HRESULT ParseNumber(std::string_view text, Number& number)
{
    const auto shape = ScanDecimal(text);
    if (!shape)
        return DISP_E_TYPEMISMATCH;
    const char* const first = text.data() + shape->digitsStart;
    const char* const last = text.data() + text.size();
    if (shape->whole) {
        std::uint64_t magnitude = 0;
        // A whole number above UINT64_MAX fails here and falls through to the double path. For
        // instance, "18446744073709551616" becomes Real 1.8446744073709552e19, which fits VT_R8
        // but overflows every integer target.
        if (std::from_chars(first, last, magnitude).ec == std::errc()) {
            if (!shape->negative) {
                number = Number::Unsigned(magnitude);
                return S_OK;
            }
            // The magnitude may reach 2^63, so "-9223372036854775808" negates in unsigned
            // arithmetic into INT64_MIN. "-0" gives Signed(0).
            if (magnitude <= std::uint64_t{1} << 63) {
                number = Number::Signed(static_cast<std::int64_t>(0 - magnitude));
                return S_OK;
            }
        }
    }
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // Past double's range, a large number overflows and a tiny one reads as 0.0, because
    // from_chars leaves `value` untouched on this error.
    if (error == std::errc::result_out_of_range) {
        if (shape->large)
            return DISP_E_OVERFLOW;
        value = 0.0;
    } else if (error != std::errc() || end != last) {
        return DISP_E_TYPEMISMATCH;
    }
    // The sign is applied after parsing, so "-0.0" yields negative zero.
    number = Number::Real(shape->negative ? -value : value);
    return S_OK;
}

bool EqualsNoCase(std::string_view text, std::string_view word)
{
    // `word` must be lowercase; only ASCII capitals in `text` are folded.
    if (text.size() != word.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i])
            return false;
    }
    return true;
}

HRESULT NumberFromText(BSTR bstr, VARTYPE target, Number& number)
{
    const CString narrow = vell::StringFromBstr(bstr);
    const std::string_view text = TrimBlanks(narrow.view());
    // The words are accepted only when the target is VT_BOOL; "True" converted to VT_I4 is a type
    // mismatch. Numeric text also works for booleans: "1" reads as Unsigned(1), which becomes
    // TRUE.
    if (target == VT_BOOL && (EqualsNoCase(text, "true") || EqualsNoCase(text, "false"))) {
        number = Number::Signed(EqualsNoCase(text, "true") ? -1 : 0);
        return S_OK;
    }
    return ParseNumber(text, number);
}

std::optional<Number> NumberOf(const VARIANT& value)
{
    switch (value.vt) {
    case VT_EMPTY:
        return Number::Signed(0);
    case VT_I1:
        // Going through signed char reads the value as signed whatever the signedness of plain
        // char.
        return Number::Signed(static_cast<signed char>(value.cVal));
    case VT_I2:
        return Number::Signed(value.iVal);
    case VT_I4:
        return Number::Signed(value.lVal);
    case VT_INT:
        return Number::Signed(value.intVal);
    case VT_I8:
        return Number::Signed(value.llVal);
    case VT_UI1:
        return Number::Unsigned(value.bVal);
    case VT_UI2:
        return Number::Unsigned(value.uiVal);
    case VT_UI4:
        return Number::Unsigned(value.ulVal);
    case VT_UINT:
        return Number::Unsigned(value.uintVal);
    case VT_UI8:
        return Number::Unsigned(value.ullVal);
    case VT_R4:
        return Number::Real(value.fltVal);
    case VT_R8:
        return Number::Real(value.dblVal);
    case VT_DATE:
        return Number::Real(value.date);
    case VT_BOOL: {
        // Any nonzero boolVal reads as -1, and fromBool lets IntegerBits widen it in unsigned
        // targets.
        Number n = Number::Signed(value.boolVal ? -1 : 0);
        n.fromBool = true;
        return n;
    }
    // VT_BSTR is parsed by NumberFromText instead. Interfaces, VT_ERROR, VT_CY and the rest have
    // no numeric reading.
    default:
        return std::nullopt;
    }
}

// `min` is signed and `max` unsigned so that both INT64_MIN and UINT64_MAX fit.
struct IntegerRange {
    std::int64_t min;
    std::uint64_t max;
};

std::optional<IntegerRange> IntegerRangeOf(VARTYPE vt)
{
    switch (vt) {
    case VT_I1:
        return IntegerRange{INT8_MIN, INT8_MAX};
    case VT_UI1:
        return IntegerRange{0, UINT8_MAX};
    case VT_I2:
        return IntegerRange{INT16_MIN, INT16_MAX};
    case VT_UI2:
        return IntegerRange{0, UINT16_MAX};
    case VT_I4:
    case VT_INT:
        return IntegerRange{INT32_MIN, INT32_MAX};
    case VT_UI4:
    case VT_UINT:
        return IntegerRange{0, UINT32_MAX};
    case VT_I8:
        return IntegerRange{INT64_MIN, INT64_MAX};
    case VT_UI8:
        return IntegerRange{0, UINT64_MAX};
    default:
        return std::nullopt;
    }
}

// The two's-complement bits of an in-range integer, ready to be narrowed into its slot.
std::optional<std::uint64_t> IntegerBits(const Number& n, IntegerRange range)
{
    switch (n.kind) {
    case Number::Kind::Signed:
        // TRUE into an unsigned target becomes that target's maximum: 255 for VT_UI1 and
        // UINT64_MAX for VT_UI8. A -1 that did not come from a boolean still overflows there.
        if (n.fromBool && n.s == -1 && range.min == 0)
            return range.max;
        // The upper bound is compared in unsigned arithmetic only for positive values, which
        // avoids a signed/unsigned mix. Example: 300 into VT_I1 exceeds 127 and overflows.
        if (n.s < range.min || (n.s > 0 && static_cast<std::uint64_t>(n.s) > range.max))
            return std::nullopt;
        return static_cast<std::uint64_t>(n.s);
    case Number::Kind::Unsigned:
        if (n.u > range.max)
            return std::nullopt;
        return n.u;
    case Number::Kind::Real: {
        if (!std::isfinite(n.r))
            return std::nullopt;
        const double rounded = vell::RoundHalfEven(n.r);
        // max + 1 is a power of two, exact in double even where max itself is not.
        const double limit = static_cast<double>(range.max / 2 + 1) * 2;
        if (rounded < static_cast<double>(range.min) || rounded >= limit)
            return std::nullopt;
        // Negative values pass through int64 to obtain their two's-complement bits: -3 becomes
        // 0xFFFFFFFFFFFFFFFD, which StoreInteger narrows into its slot.
        if (rounded < 0)
            return static_cast<std::uint64_t>(static_cast<std::int64_t>(rounded));
        return static_cast<std::uint64_t>(rounded);
    }
    }
    return std::nullopt;
}

// Narrowing keeps the low bits, and these equal the value because IntegerBits has already checked
// the range. The tag is written only after the value.
void StoreInteger(VARIANT& out, VARTYPE vt, std::uint64_t bits)
{
    switch (vt) {
    case VT_I1:
        out.cVal = static_cast<CHAR>(static_cast<std::int8_t>(bits));
        break;
    case VT_UI1:
        out.bVal = static_cast<BYTE>(bits);
        break;
    case VT_I2:
        out.iVal = static_cast<SHORT>(bits);
        break;
    case VT_UI2:
        out.uiVal = static_cast<USHORT>(bits);
        break;
    case VT_I4:
        out.lVal = static_cast<LONG>(bits);
        break;
    case VT_INT:
        out.intVal = static_cast<INT>(bits);
        break;
    case VT_UI4:
        out.ulVal = static_cast<ULONG>(bits);
        break;
    case VT_UINT:
        out.uintVal = static_cast<UINT>(bits);
        break;
    case VT_I8:
        out.llVal = static_cast<LONGLONG>(bits);
        break;
    case VT_UI8:
        out.ullVal = bits;
        break;
    default:
        break;
    }
    out.vt = vt;
}

// Dates from 1 January 100 to the end of 31 December 9999.
constexpr double kMinDate = -657435.0;
constexpr double kMaxDate = 2958466.0;

HRESULT StoreNumber(VARIANT& out, VARTYPE vt, const Number& n)
{
    // Integer targets are handled first; every other target works from the double reading.
    if (const auto range = IntegerRangeOf(vt)) {
        const auto bits = IntegerBits(n, *range);
        if (!bits)
            return DISP_E_OVERFLOW;
        StoreInteger(out, vt, *bits);
        return S_OK;
    }
    const double value = n.AsDouble();
    switch (vt) {
    case VT_BOOL:
        // Any nonzero value, including 0.5 or NaN, becomes TRUE.
        out.boolVal = n.IsZero() ? VARIANT_FALSE : VARIANT_TRUE;
        break;
    case VT_R8:
        out.dblVal = value;
        break;
    case VT_R4:
        // Infinities and NaN pass through to float unchanged; only finite values beyond float's
        // range overflow.
        if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max())
            return DISP_E_OVERFLOW;
        out.fltVal = static_cast<float>(value);
        break;
    case VT_DATE:
        // The bounds are exclusive, and the negated comparison also rejects NaN.
        if (!(value > kMinDate && value < kMaxDate))
            return DISP_E_OVERFLOW;
        out.date = value;
        break;
    default:
        // `out` is written only on the success paths, so it stays empty after every failure.
        return DISP_E_TYPEMISMATCH;
    }
    out.vt = vt;
    return S_OK;
}

// --- Text --------------------------------------------------------------------------------------

// Significant digits of automation's number text: the digits a double (a float) holds reliably, so
// the noise of binary arithmetic never shows (0.1 + 0.2 is "0.3").
template <typename Real>
constexpr int kSignificantDigits = std::is_same_v<Real, float> ? 7 : 15;

template <typename Real>
std::string FormatReal(Real value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    // Negative zero also compares equal here and prints as "0".
    if (value == 0)
        return "0";

    // The rounded digits, taken from the scientific form "d.ddde+XX"; trailing zeros go.
    constexpr int precision = kSignificantDigits<Real>;
    char buffer[64];
    // Scientific form with precision - 1 fraction digits yields exactly `precision` rounded
    // significant digits. Example: 0.1 + 0.2 with 15 digits gives "3.00000000000000e-01", which
    // trims to the digits "3" and the exponent -1.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, precision - 1);
    const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = scientific.find('e');
    std::string_view mantissa = scientific.substr(0, e);
    std::string out;
    if (mantissa.front() == '-') {
        out += '-';
        mantissa.remove_prefix(1);
    }
    std::string digits;
    for (const char c : mantissa) {
        if (c != '.')
            digits += c;
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    int exponent = 0;
    const std::string_view exponentText = scientific.substr(e + 1);
    // std::from_chars rejects a leading '+', so it is skipped.
    std::from_chars(exponentText.data() + (exponentText.front() == '+' ? 1 : 0),
                    exponentText.data() + exponentText.size(), exponent);

    // Plain while every integer digit is significant; past that, the exponent form.
    const int digitCount = static_cast<int>(digits.size());
    if (exponent >= -5 && exponent < precision) {
        // Example: digits "3" with exponent -1 gives "0." plus no zeros plus "3", that is "0.3".
        if (exponent < 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
            return out;
        }
        const int integerDigits = exponent + 1;
        // Example: 1500 has the digits "15" and 4 integer digits, so it prints "1500". 1234.5 has
        // the digits "12345", so it splits into "1234.5".
        if (digitCount <= integerDigits) {
            out += digits;
            out.append(static_cast<std::size_t>(integerDigits - digitCount), '0');
            return out;
        }
        out.append(digits, 0, static_cast<std::size_t>(integerDigits));
        out += '.';
        out.append(digits, static_cast<std::size_t>(integerDigits));
        return out;
    }
    // Example: 2.5e-7 has exponent -7, below -5, so it prints "2.5E-07". 1e20 has exponent 20, at
    // least `precision`, so it prints "1E+20".
    out += digits[0];
    if (digitCount > 1) {
        out += '.';
        out.append(digits, 1);
    }
    out += exponent < 0 ? "E-" : "E+";
    const int magnitude = exponent < 0 ? -exponent : exponent;
    // The exponent always has at least two digits.
    if (magnitude < 10)
        out += '0';
    out += std::to_string(magnitude);
    return out;
}

template <typename Integer>
std::string FormatInteger(Integer value)
{
    // 32 bytes hold any 64-bit integer with its sign.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::optional<std::string> TextOf(const VARIANT& value, USHORT flags)
{
    switch (value.vt) {
    case VT_EMPTY:
        return std::string();
    case VT_BOOL:
        if (flags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL))
            return std::string(value.boolVal ? "True" : "False");
        // Any nonzero boolVal prints as TRUE.
        return std::string(value.boolVal ? "-1" : "0");
    case VT_I1:
        // Widening to int makes to_chars print a number and not a character; VT_UI1 is widened to
        // unsigned for the same reason.
        return FormatInteger(static_cast<int>(static_cast<signed char>(value.cVal)));
    case VT_I2:
        return FormatInteger(value.iVal);
    case VT_I4:
        return FormatInteger(value.lVal);
    case VT_INT:
        return FormatInteger(value.intVal);
    case VT_I8:
        return FormatInteger(value.llVal);
    case VT_UI1:
        return FormatInteger(static_cast<unsigned>(value.bVal));
    case VT_UI2:
        return FormatInteger(value.uiVal);
    case VT_UI4:
        return FormatInteger(value.ulVal);
    case VT_UINT:
        return FormatInteger(value.uintVal);
    case VT_UI8:
        return FormatInteger(value.ullVal);
    case VT_R4:
        return FormatReal(value.fltVal);
    case VT_R8:
        return FormatReal(value.dblVal);
    // Dates, interfaces, VT_ERROR and VT_CY have no text form and give a type mismatch.
    default:
        return std::nullopt;
    }
}

// --- Conversion ----------------------------------------------------------------------------------

HRESULT ConvertToInterface(const VARIANT& src, VARTYPE vt, VARIANT& out)
{
    if (src.vt != VT_EMPTY && !IsInterfaceType(src.vt))
        return DISP_E_TYPEMISMATCH;
    // VT_EMPTY converts to a null interface of the target type, and so does a null interface in
    // the source.
    IUnknown* const object = src.vt == VT_EMPTY ? nullptr : InterfaceOf(src);
    void* converted = nullptr;
    if (object) {
        // A successful QueryInterface returns a reference that `out` now owns. On failure, `out`
        // is untouched.
        const HRESULT hr = object->QueryInterface(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &converted);
        if (FAILED(hr))
            return hr;
    }
    out.vt = vt;
    if (vt == VT_DISPATCH)
        out.pdispVal = static_cast<IDispatch*>(converted);
    else
        out.punkVal = static_cast<IUnknown*>(converted);
    return S_OK;
}

// `src` holds a value (not a reference); `out` is empty on entry and on failure.
HRESULT ConvertValue(const VARIANT& src, USHORT flags, VARTYPE vt, VARIANT& out)
{
    const VARTYPE from = src.vt;
    // Identical tags are copied before any other rule applies, so arrays, VT_NULL and VT_ERROR
    // reach their own type here.
    if (from == vt)
        return CopyByValue(out, src);
    // By-reference targets and every array conversion between differing tags are refused.
    if ((vt & VT_BYREF) || (vt & VT_ARRAY) || (from & VT_ARRAY))
        return DISP_E_TYPEMISMATCH;
    if (from == VT_CY || vt == VT_CY)
        return DISP_E_BADVARTYPE;
    if (vt == VT_NULL && from == VT_EMPTY) {
        out.vt = VT_NULL;
        return S_OK;
    }
    if (vt == VT_EMPTY || vt == VT_NULL || from == VT_NULL || from == VT_ERROR || vt == VT_ERROR)
        return DISP_E_TYPEMISMATCH;
    if (IsInterfaceType(vt))
        return ConvertToInterface(src, vt, out);
    if (vt == VT_BSTR) {
        const auto text = TextOf(src, flags);
        if (!text)
            return DISP_E_TYPEMISMATCH;
        BSTR const bstr = vell::BstrFromString(std::string_view(*text));
        if (!bstr)
            return E_OUTOFMEMORY;
        out.vt = VT_BSTR;
        out.bstrVal = bstr;
        return S_OK;
    }
    // Text-to-date is refused before parsing, so a date-like string never reaches ParseNumber.
    if (from == VT_BSTR && vt == VT_DATE)
        return DISP_E_TYPEMISMATCH;
    Number number;
    if (from == VT_BSTR) {
        // The target is passed along so that "True" and "False" are accepted only for VT_BOOL.
        const HRESULT hr = NumberFromText(src.bstrVal, vt, number);
        if (FAILED(hr))
            return hr;
    } else {
        const auto read = NumberOf(src);
        if (!read)
            return DISP_E_TYPEMISMATCH;
        number = *read;
    }
    return StoreNumber(out, vt, number);
}

} // namespace

void VariantInit(VARIANTARG* pvarg)
{
    // The whole VARIANT is zeroed, so vt is VT_EMPTY. Nothing is freed, so a VARIANT that owns
    // something must be emptied with VariantClear.
    std::memset(pvarg, 0, sizeof *pvarg);
}

HRESULT VariantClear(VARIANTARG* pvarg)
{
    if (!pvarg)
        return E_INVALIDARG;
    const VARTYPE vt = pvarg->vt;
    // A bad tag is refused before anything is freed, leaving the VARIANT as it was.
    if (!IsValidVariantType(vt))
        return DISP_E_BADVARTYPE;
    if (!(vt & VT_BYREF)) {
        if (vt & VT_ARRAY) {
            const HRESULT hr = SafeArrayDestroy(pvarg->parray);
            // A failed destroy returns before the reset, so the array stays in place.
            if (FAILED(hr))
                return hr;
        } else if (vt == VT_BSTR) {
            SysFreeString(pvarg->bstrVal);
        } else if (IsInterfaceType(vt)) {
            vell::detail::ReleaseInterface(InterfaceOf(*pvarg));
        }
    }
    // The reset makes a second clear harmless.
    VariantInit(pvarg);
    return S_OK;
}

HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc)
{
    if (!pvargDest || !pvargSrc)
        return E_INVALIDARG;
    // Without this check, clearing the destination would free the source before it is copied.
    if (pvargDest == pvargSrc)
        return S_OK;
    // The source is checked before the destination is cleared, so a bad source leaves the
    // destination intact.
    if (!IsValidVariantType(pvargSrc->vt))
        return DISP_E_BADVARTYPE;
    const HRESULT hr = VariantClear(pvargDest);
    if (FAILED(hr))
        return hr;
    return CopyByValue(*pvargDest, *pvargSrc);
}

HRESULT VariantCopyInd(VARIANT* pvarDest, const VARIANTARG* pvargSrc)
{
    if (!pvarDest || !pvargSrc)
        return E_INVALIDARG;
    if (!(pvargSrc->vt & VT_BYREF))
        return VariantCopy(pvarDest, pvargSrc);
    if (!IsValidVariantType(pvargSrc->vt))
        return DISP_E_BADVARTYPE;
    VARIANT value;
    VariantInit(&value);
    // The designated value is copied into a temporary before the destination is touched. This is
    // why the destination may be the source: clearing a by-reference source frees nothing.
    const HRESULT hr = CopyReferenced(value, *pvargSrc);
    if (FAILED(hr))
        return hr;
    return Replace(pvarDest, value);
}

HRESULT VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID, USHORT wFlags, VARTYPE vt)
{
    if (!pvargDest || !pvarSrc)
        return E_INVALIDARG;
    if (!IsValidVariantType(pvarSrc->vt) || !IsValidVariantType(vt))
        return DISP_E_BADVARTYPE;

    VARIANT direct;
    VariantInit(&direct);
    // A by-reference source becomes an owned deep copy in `direct`; otherwise `direct` stays
    // empty.
    if (pvarSrc->vt & VT_BYREF) {
        const HRESULT hr = CopyReferenced(direct, *pvarSrc);
        if (FAILED(hr))
            return hr;
    }
    const VARIANT& source = pvarSrc->vt & VT_BYREF ? direct : *pvarSrc;
    VARIANT result;
    VariantInit(&result);
    const HRESULT hr = ConvertValue(source, wFlags, vt, result);
    // `direct` is freed whatever the outcome. ConvertValue has already copied, re-allocated or
    // re-referenced everything that `result` needs.
    VariantClear(&direct);
    if (FAILED(hr))
        return hr;
    // `result` is independent of the source, so the destination may be the source itself.
    return Replace(pvargDest, result);
}

HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt)
{
    // The locale is passed only to satisfy the signature; VariantChangeTypeEx ignores it.
    return VariantChangeTypeEx(pvargDest, pvarSrc, LOCALE_USER_DEFAULT, wFlags, vt);
}

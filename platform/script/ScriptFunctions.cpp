#include "platform/script/ScriptFunctions_p.h"

#include "platform/base/CString.h"
#include "platform/com/Bstr.h"
#include "platform/script/ScriptFailure_p.h"
#include "platform/script/ScriptLexer_p.h"
#include "platform/script/ScriptOperators_p.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace vell {

namespace {

using Arguments = std::span<const ScriptValue>;

// Math functions that keep Integer and Long as they are and work on Doubles; Null stays Null.
template <double (*Apply)(double)>
ScriptValue KeepingType(Arguments args)
{
    // Null passes through unchanged. An Integer or Long comes back as it is, since it has no
    // fraction to truncate or floor. Only a Double goes through Apply, so Int(-2.5) gives -3 and
    // Fix(-2.5) gives -2, both as Doubles.
    if (args[0].IsNull())
        return args[0];
    const Number number = ToNumber(args[0]);
    if (number.kind == NumberKind::Double)
        return ScriptValue::Double(Apply(number.real));
    return IntegralResult(number.integer, number.kind);
}

template <double (*Apply)(double)>
ScriptValue OnDouble(Arguments args)
{
    return DoubleResult(Apply(ToDouble(args[0])));
}

ScriptValue Abs(Arguments args)
{
    if (args[0].IsNull())
        return args[0];
    const Number number = ToNumber(args[0]);
    if (number.kind == NumberKind::Double)
        return ScriptValue::Double(std::fabs(number.real));
    return IntegralResult(number.integer < 0 ? -number.integer : number.integer, number.kind);
}

double Truncate(double value) { return std::trunc(value); }
double Floor(double value) { return std::floor(value); }
double Arctangent(double value) { return std::atan(value); }
double Cosine(double value) { return std::cos(value); }
double Sine(double value) { return std::sin(value); }
double Tangent(double value) { return std::tan(value); }
double Exponential(double value) { return std::exp(value); }

ScriptValue Log(Arguments args)
{
    const double value = ToDouble(args[0]);
    // Zero and negative arguments raise InvalidProcedureCall instead of giving an infinity or NaN.
    if (value <= 0.0)
        ThrowScriptFailure(ScriptErrorCode::InvalidProcedureCall);
    return DoubleResult(std::log(value));
}

ScriptValue Sqr(Arguments args)
{
    const double value = ToDouble(args[0]);
    if (value < 0.0)
        ThrowScriptFailure(ScriptErrorCode::InvalidProcedureCall);
    return DoubleResult(std::sqrt(value));
}

ScriptValue Sgn(Arguments args)
{
    const double value = ToDouble(args[0]);
    // The answer is always an Integer; a value that is neither above nor below zero, NaN included,
    // gives 0.
    return ScriptValue::Integer(static_cast<std::int16_t>(value > 0.0 ? 1 : value < 0.0 ? -1 : 0));
}

// Beyond 2^52 a double has no fraction left to round, and a larger scale would overflow.
double RoundToDigits(double value, std::int32_t digits)
{
    if (digits == 0)
        return RoundHalfEven(value);
    const double scale = std::pow(10.0, digits);
    const double scaled = value * scale;
    // Once the scaled value is not finite or reaches 2^52 (4503599627370496), the value comes back
    // unrounded. For example, Round(1e20, 2) scales to 1e22 and returns 1e20 as it was.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 4503599627370496.0)
        return value;
    return RoundHalfEven(scaled) / scale;
}

ScriptValue Round(Arguments args)
{
    // The digit count is checked before Null is passed through, so Round(Null, -1) still fails.
    // Integer and Long values come back unchanged whatever the digits.
    const std::int32_t digits = args.size() > 1 ? ToLong(args[1]) : 0;
    if (digits < 0)
        ThrowScriptFailure(ScriptErrorCode::InvalidProcedureCall);
    if (args[0].IsNull())
        return args[0];
    const Number number = ToNumber(args[0]);
    if (number.kind == NumberKind::Double)
        return ScriptValue::Double(RoundToDigits(number.real, digits));
    return IntegralResult(number.integer, number.kind);
}

ScriptValue CBool(Arguments args) { return ScriptValue::Boolean(ToBoolean(args[0])); }
ScriptValue CDbl(Arguments args) { return ScriptValue::Double(ToDouble(args[0])); }
ScriptValue CInt(Arguments args) { return ScriptValue::Integer(ToInteger(args[0])); }
ScriptValue CLng(Arguments args) { return ScriptValue::Long(ToLong(args[0])); }
ScriptValue CStr(Arguments args) { return ScriptValue::String(ToText(args[0])); }

// Lengths and positions count UTF-16 code units, as the language's strings do.
ScriptValue Len(Arguments args)
{
    if (args[0].IsNull())
        return args[0];
    // A character outside the Basic Multilingual Plane counts as 2, because its UTF-16 form is a
    // surrogate pair.
    const std::u16string text = Utf16FromUtf8(ToText(args[0]).view());
    return ScriptValue::Long(static_cast<std::int32_t>(text.size()));
}

std::int32_t NonNegativeCount(const ScriptValue& value)
{
    const std::int32_t count = ToLong(value);
    if (count < 0)
        ThrowScriptFailure(ScriptErrorCode::InvalidProcedureCall);
    return count;
}

ScriptValue Substring(const ScriptValue& source, std::size_t first, std::int32_t count)
{
    const std::u16string text = Utf16FromUtf8(ToText(source).view());
    // A start at or past the end gives an empty string. substr clips a count that runs past the
    // end, so the maximum count Mid passes means the rest of the text.
    const std::u16string part = first < text.size() ? text.substr(first, static_cast<std::size_t>(count)) : u"";
    return ScriptValue::String(CString(Utf8FromUtf16(part)));
}

ScriptValue Left(Arguments args)
{
    // The count is checked before Null is passed through, so Left(Null, -1) still fails.
    const std::int32_t count = NonNegativeCount(args[1]);
    if (args[0].IsNull())
        return args[0];
    return Substring(args[0], 0, count);
}

ScriptValue Right(Arguments args)
{
    const std::int32_t count = NonNegativeCount(args[1]);
    if (args[0].IsNull())
        return args[0];
    const std::size_t length = Utf16FromUtf8(ToText(args[0]).view()).size();
    // For "abcde" and count 2, take is 2 and the part starts at index 3, giving "de". A count of 9
    // is clipped to 5 and gives the whole text.
    const std::size_t take = std::min(length, static_cast<std::size_t>(count));
    return Substring(args[0], length - take, count);
}

ScriptValue Mid(Arguments args)
{
    // Start is 1-based: Mid("abcde", 2, 2) takes from index 1 and gives "bc". Without a count, the
    // rest of the text is taken.
    const std::int32_t start = ToLong(args[1]);
    if (start < 1)
        ThrowScriptFailure(ScriptErrorCode::InvalidProcedureCall);
    const std::int32_t count =
        args.size() > 2 ? NonNegativeCount(args[2]) : std::numeric_limits<std::int32_t>::max();
    if (args[0].IsNull())
        return args[0];
    return Substring(args[0], static_cast<std::size_t>(start - 1), count);
}

// Each call reads arguments up to its minimum without checking the span's size, and optional ones
// only after checking it. Arguments must therefore be counted against minArguments and
// maxArguments before a call.
constexpr std::array kFunctions{
    ScriptFunction{"Abs", 1, 1, &Abs},
    ScriptFunction{"Atn", 1, 1, &OnDouble<&Arctangent>},
    ScriptFunction{"CBool", 1, 1, &CBool},
    ScriptFunction{"CDbl", 1, 1, &CDbl},
    ScriptFunction{"CInt", 1, 1, &CInt},
    ScriptFunction{"CLng", 1, 1, &CLng},
    ScriptFunction{"Cos", 1, 1, &OnDouble<&Cosine>},
    ScriptFunction{"CStr", 1, 1, &CStr},
    ScriptFunction{"Exp", 1, 1, &OnDouble<&Exponential>},
    ScriptFunction{"Fix", 1, 1, &KeepingType<&Truncate>},
    ScriptFunction{"Int", 1, 1, &KeepingType<&Floor>},
    ScriptFunction{"Left", 2, 2, &Left},
    ScriptFunction{"Len", 1, 1, &Len},
    ScriptFunction{"Log", 1, 1, &Log},
    ScriptFunction{"Mid", 2, 3, &Mid},
    ScriptFunction{"Right", 2, 2, &Right},
    ScriptFunction{"Round", 1, 2, &Round},
    ScriptFunction{"Sgn", 1, 1, &Sgn},
    ScriptFunction{"Sin", 1, 1, &OnDouble<&Sine>},
    ScriptFunction{"Sqr", 1, 1, &Sqr},
    ScriptFunction{"Tan", 1, 1, &OnDouble<&Tangent>},
};

constexpr std::array kMissingFunctions{
    "Date", "Err", "GetLocale", "Now", "Rnd", "ScriptEngine", "ScriptEngineBuildVersion",
    "ScriptEngineMajorVersion", "ScriptEngineMinorVersion", "Time", "Timer",
};

} // namespace

const ScriptFunction* FindScriptFunction(std::string_view name)
{
    // A linear scan over the table. SameName folds only ASCII letters, so "abs" and "ABS" both
    // find Abs.
    for (const ScriptFunction& function : kFunctions) {
        if (SameName(function.name, name))
            return &function;
    }
    return nullptr;
}

bool IsMissingScriptFunction(std::string_view name)
{
    return std::any_of(kMissingFunctions.begin(), kMissingFunctions.end(),
                       [name](const char* missing) { return SameName(missing, name); });
}

} // namespace vell

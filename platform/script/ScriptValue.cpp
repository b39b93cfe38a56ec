/*
 * Converts script values between their own types and to and from VARIANTs. Text is read as a
 * number or truth value through VariantChangeType, and integral targets round the double half to
 * even and then check the range. Failures are thrown as ScriptFailures without a position, for the
 * runtime to place. FromVariant unwraps a by-reference VARIANT and maps integer widths onto
 * Integer, Long or Double; ToVariant maps each script type onto one VARIANT type.
 */
#include "platform/script/ScriptValue_p.h"

#include "platform/com/Bstr.h"
#include "platform/script/ScriptFailure_p.h"

#include <cmath>
#include <limits>
#include <string>

namespace vell {

namespace {

// Converts text through the automation layer, which reads numbers the same way in every locale.
HRESULT ConvertText(const CString& text, VARTYPE type, VARIANT* out)
{
    // The source BSTR is owned here and freed after the change; `out` is initialised first so that
    // callers can read it only on success.
    VARIANT source;
    VariantInit(&source);
    source.vt = VT_BSTR;
    source.bstrVal = AllocSysString(text);
    if (!source.bstrVal)
        return E_OUTOFMEMORY;
    VariantInit(out);
    const HRESULT hr = VariantChangeType(out, &source, 0, type);
    VariantClear(&source);
    return hr;
}

// Overflow and out-of-memory keep their own errors; every other failure is a Type mismatch whose
// detail is the quoted text only when GetLength is at most 40, so a 41-long text gives an empty
// detail.
[[noreturn]] void ThrowConversionFailure(HRESULT hr, const CString& text)
{
    if (hr == DISP_E_OVERFLOW)
        ThrowScriptFailure(ScriptErrorCode::Overflow);
    if (hr == E_OUTOFMEMORY)
        ThrowScriptFailure(ScriptErrorCode::OutOfMemory);
    ThrowScriptFailure(ScriptErrorCode::TypeMismatch, text.GetLength() <= 40 ? Quoted(text.view()).view() : "");
}

// Half-even rounding: 2.5 gives 2 and 3.5 gives 4, while 32767.5 rounds to 32768, which overflows
// an int16.
template <typename Integral>
Integral RoundToIntegral(const ScriptValue& value)
{
    const double rounded = RoundHalfEven(ToDouble(value));
    // NaN fails both comparisons and so overflows too.
    if (!(rounded >= std::numeric_limits<Integral>::min() && rounded <= std::numeric_limits<Integral>::max()))
        ThrowScriptFailure(ScriptErrorCode::Overflow);
    return static_cast<Integral>(rounded);
}

} // namespace

double ToDouble(const ScriptValue& value)
{
    switch (value.Type()) {
    case ScriptType::Empty:
        return 0.0;
    case ScriptType::Null:
        ThrowScriptFailure(ScriptErrorCode::InvalidUseOfNull);
    case ScriptType::Boolean:
        // True reads as -1, so True + 1 gives 0.
        return value.BooleanValue() ? -1.0 : 0.0;
    case ScriptType::Integer:
        return value.IntegerValue();
    case ScriptType::Long:
        return value.LongValue();
    case ScriptType::Double:
        return value.DoubleValue();
    case ScriptType::String: {
        VARIANT converted;
        const HRESULT hr = ConvertText(value.StringValue(), VT_R8, &converted);
        if (FAILED(hr))
            ThrowConversionFailure(hr, value.StringValue());
        // A VT_R8 result owns no memory, so it is read without being cleared.
        return converted.dblVal;
    }
    }
    return 0.0;
}

std::int32_t ToLong(const ScriptValue& value)
{
    switch (value.Type()) {
    case ScriptType::Integer:
        return value.IntegerValue();
    case ScriptType::Long:
        return value.LongValue();
    case ScriptType::Empty:
    case ScriptType::Null:
    case ScriptType::Boolean:
    case ScriptType::Double:
    case ScriptType::String:
        return RoundToIntegral<std::int32_t>(value);
    }
    return 0;
}

// Every type goes through the double, so a Long of 40000 fails with Overflow.
std::int16_t ToInteger(const ScriptValue& value)
{
    return RoundToIntegral<std::int16_t>(value);
}

bool ToBoolean(const ScriptValue& value)
{
    switch (value.Type()) {
    case ScriptType::Empty:
        return false;
    case ScriptType::Null:
        ThrowScriptFailure(ScriptErrorCode::InvalidUseOfNull);
    case ScriptType::Boolean:
        return value.BooleanValue();
    case ScriptType::Integer:
        return value.IntegerValue() != 0;
    case ScriptType::Long:
        return value.LongValue() != 0;
    case ScriptType::Double:
        return value.DoubleValue() != 0.0;
    case ScriptType::String: {
        VARIANT converted;
        const HRESULT hr = ConvertText(value.StringValue(), VT_BOOL, &converted);
        if (FAILED(hr))
            ThrowConversionFailure(hr, value.StringValue());
        // A VT_BOOL result owns nothing to free; any value other than VARIANT_FALSE counts as
        // true.
        return converted.boolVal != VARIANT_FALSE;
    }
    }
    return false;
}

// Doubles use the automation formatting of FormatDouble.
CString ToText(const ScriptValue& value)
{
    switch (value.Type()) {
    case ScriptType::Empty:
        return CString();
    case ScriptType::Null:
        ThrowScriptFailure(ScriptErrorCode::InvalidUseOfNull);
    case ScriptType::Boolean:
        return value.BooleanValue() ? "True" : "False";
    case ScriptType::Integer:
        return CString(std::to_string(value.IntegerValue()));
    case ScriptType::Long:
        return CString(std::to_string(value.LongValue()));
    case ScriptType::Double:
        return FormatDouble(value.DoubleValue());
    case ScriptType::String:
        return value.StringValue();
    }
    return CString();
}

// Never throws; `number` is left untouched when the text is not a number.
bool TextToDouble(const CString& text, double* number)
{
    VARIANT converted;
    if (FAILED(ConvertText(text, VT_R8, &converted)))
        return false;
    *number = converted.dblVal;
    return true;
}

// Any failure of the change to text is reported as Out of memory.
CString FormatDouble(double value)
{
    VARIANT number;
    VariantInit(&number);
    number.vt = VT_R8;
    number.dblVal = value;
    OwnedVariant text;
    if (FAILED(VariantChangeType(&text.value, &number, 0, VT_BSTR)))
        ThrowScriptFailure(ScriptErrorCode::OutOfMemory);
    return StringFromBstr(text.value.bstrVal);
}

ScriptValue FromVariant(const VARIANT& variant)
{
    // VariantCopyInd follows the reference into a fresh copy; a copy that is still by-reference
    // fails, so the recursion below runs at most once.
    if (variant.vt & VT_BYREF) {
        OwnedVariant value;
        if (FAILED(VariantCopyInd(&value.value, &variant)) || (value.value.vt & VT_BYREF))
            ThrowScriptFailure(ScriptErrorCode::TypeMismatch);
        return FromVariant(value.value);
    }
    // 7 becomes Long 7, while 3000000000 is beyond Long and becomes Double 3E+09.
    const auto wide = [](long long number) {
        if (number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max())
            return ScriptValue::Long(static_cast<std::int32_t>(number));
        return ScriptValue::Double(static_cast<double>(number));
    };
    switch (variant.vt) {
    case VT_EMPTY:
        return ScriptValue();
    case VT_NULL:
        return ScriptValue::MakeNull();
    case VT_BOOL:
        return ScriptValue::Boolean(variant.boolVal != VARIANT_FALSE);
    case VT_I1:
        return ScriptValue::Integer(variant.cVal);
    case VT_UI1:
        return ScriptValue::Integer(variant.bVal);
    case VT_I2:
        return ScriptValue::Integer(variant.iVal);
    case VT_UI2:
        // Unsigned 16-bit values up to 65535 exceed Integer's range, so they become Long.
        return ScriptValue::Long(variant.uiVal);
    case VT_I4:
    case VT_INT:
        return ScriptValue::Long(variant.lVal);
    case VT_UI4:
    case VT_UINT:
        return wide(variant.ulVal);
    case VT_I8:
        return wide(variant.llVal);
    case VT_UI8:
        return variant.ullVal <= static_cast<unsigned long long>(std::numeric_limits<std::int32_t>::max())
                   ? ScriptValue::Long(static_cast<std::int32_t>(variant.ullVal))
                   : ScriptValue::Double(static_cast<double>(variant.ullVal));
    case VT_R4:
        return ScriptValue::Double(variant.fltVal);
    case VT_R8:
    // A date keeps its underlying double value.
    case VT_DATE:
        return ScriptValue::Double(variant.dblVal);
    case VT_BSTR:
        return ScriptValue::String(StringFromBstr(variant.bstrVal));
    default:
        ThrowScriptFailure(ScriptErrorCode::TypeMismatch);
    }
}

HRESULT ToVariant(const ScriptValue& value, VARIANT* variant)
{
    VariantInit(variant);
    switch (value.Type()) {
    case ScriptType::Empty:
        return S_OK;
    case ScriptType::Null:
        variant->vt = VT_NULL;
        return S_OK;
    case ScriptType::Boolean:
        variant->vt = VT_BOOL;
        variant->boolVal = value.BooleanValue() ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    case ScriptType::Integer:
        variant->vt = VT_I2;
        variant->iVal = value.IntegerValue();
        return S_OK;
    case ScriptType::Long:
        variant->vt = VT_I4;
        variant->lVal = value.LongValue();
        return S_OK;
    case ScriptType::Double:
        variant->vt = VT_R8;
        variant->dblVal = value.DoubleValue();
        return S_OK;
    case ScriptType::String:
        // vt is set only after allocation succeeds, so a failed allocation leaves an Empty VARIANT
        // that is harmless to clear.
        variant->bstrVal = AllocSysString(value.StringValue());
        if (!variant->bstrVal)
            return E_OUTOFMEMORY;
        variant->vt = VT_BSTR;
        return S_OK;
    }
    return E_INVALIDARG;
}

} // namespace vell

// The values scripts compute with, and the conversions between them that every operator and
// function shares.
#pragma once

#include "platform/base/CString.h"
#include "platform/com/AutomationRounding.h"
#include "platform/com/Variant.h"

#include <cassert>
#include <cstdint>

namespace vell {

enum class ScriptType { Empty, Null, Boolean, Integer, Long, Double, String };

class ScriptValue {
public:
    ScriptValue() = default;
    static ScriptValue MakeNull() { return ScriptValue(ScriptType::Null); }
    static ScriptValue Boolean(bool value)
    {
        ScriptValue result(ScriptType::Boolean);
        result.m_number = value ? 1 : 0;
        return result;
    }
    static ScriptValue Integer(std::int16_t value)
    {
        ScriptValue result(ScriptType::Integer);
        result.m_number = value;
        return result;
    }
    static ScriptValue Long(std::int32_t value)
    {
        ScriptValue result(ScriptType::Long);
        result.m_number = value;
        return result;
    }
    static ScriptValue Double(double value)
    {
        ScriptValue result(ScriptType::Double);
        result.m_real = value;
        return result;
    }
    static ScriptValue String(CString value)
    {
        ScriptValue result(ScriptType::String);
        result.m_text = std::move(value);
        return result;
    }

    ScriptType Type() const { return m_type; }
    bool IsNull() const { return m_type == ScriptType::Null; }
    bool IsEmpty() const { return m_type == ScriptType::Empty; }

    // Each requires the value to be of that type.
    bool BooleanValue() const
    {
        assert(m_type == ScriptType::Boolean);
        return m_number != 0;
    }
    std::int16_t IntegerValue() const
    {
        assert(m_type == ScriptType::Integer);
        return static_cast<std::int16_t>(m_number);
    }
    std::int32_t LongValue() const
    {
        assert(m_type == ScriptType::Long);
        return m_number;
    }
    double DoubleValue() const
    {
        assert(m_type == ScriptType::Double);
        return m_real;
    }
    const CString& StringValue() const
    {
        assert(m_type == ScriptType::String);
        return m_text;
    }

private:
    explicit ScriptValue(ScriptType type) : m_type(type) {}

    ScriptType m_type = ScriptType::Empty;
    std::int32_t m_number = 0; // Boolean, Integer, Long
    double m_real = 0.0;       // Double
    CString m_text;            // String
};

// A VARIANT that is cleared when it goes out of scope.
struct OwnedVariant {
    OwnedVariant() { VariantInit(&value); }
    ~OwnedVariant() { VariantClear(&value); }
    OwnedVariant(const OwnedVariant&) = delete;
    OwnedVariant& operator=(const OwnedVariant&) = delete;

    VARIANT value;
};

// Conversions of the language; each throws a ScriptFailure: Invalid use of Null for Null, Type
// mismatch for text that is not a number (or a truth value), Overflow outside the target's range.
// Empty reads as 0, "" and False; True is -1; fractions round half to even.
double ToDouble(const ScriptValue& value);
std::int32_t ToLong(const ScriptValue& value);
std::int16_t ToInteger(const ScriptValue& value);
bool ToBoolean(const ScriptValue& value);
CString ToText(const ScriptValue& value);

// The number that a text spells (blanks around it aside), or false.
bool TextToDouble(const CString& text, double* number);

// The automation text of the value: 15 significant digits, exponent form outside 1E-5..1E+15.
CString FormatDouble(double value);

// Fails with a ScriptFailure (Type mismatch) for objects, arrays and other types a script value
// cannot hold. Narrow integers become Integer, wider ones Long or, beyond its range, Double.
ScriptValue FromVariant(const VARIANT& variant);
// Fills an initialised, empty VARIANT: Empty, Null, VT_BOOL, VT_I2, VT_I4, VT_R8 or VT_BSTR.
HRESULT ToVariant(const ScriptValue& value, VARIANT* variant);

} // namespace vell

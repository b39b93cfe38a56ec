// The operators of the language over script values, with its coercions: Empty and Boolean take
// part as Integer, numeric text as Double; Integer and Long results that overflow widen to Long and
// Double; Null propagates.
#pragma once

#include "platform/script/ScriptValue_p.h"

#include <cstdint>

namespace vell {

enum class UnaryOperator { Negate, Identity, Not };

enum class BinaryOperator {
    Power,
    Multiply,
    Divide,
    IntegerDivide,
    Modulo,
    Add,
    Subtract,
    Concatenate,
    Equal,
    NotEqual,
    Less,
    Greater,
    LessOrEqual,
    GreaterOrEqual,
    And,
    Or,
    Xor,
};

// Both throw a ScriptFailure without a position.
ScriptValue ApplyUnary(UnaryOperator op, const ScriptValue& operand);
ScriptValue ApplyBinary(BinaryOperator op, const ScriptValue& left, const ScriptValue& right);

// Numeric subtypes in widening order.
enum class NumberKind { Integer, Long, Double };

struct Number {
    NumberKind kind = NumberKind::Integer;
    std::int64_t integer = 0; // Integer and Long
    double real = 0.0;        // Double
};

// Empty and Boolean read as Integer, text as Double; Null throws Invalid use of Null.
Number ToNumber(const ScriptValue& value);
// `value` as `kind` (Integer or Long), widened to Long or Double when it does not fit.
ScriptValue IntegralResult(std::int64_t value, NumberKind kind);
// Throws Overflow for an infinite result.
ScriptValue DoubleResult(double value);

} // namespace vell

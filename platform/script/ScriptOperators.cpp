/*
 * Evaluates the script operators over ScriptValue operands. ApplyBinary first turns a Null operand
 * into a Null result for every operator except &, And, Or and Xor, then sends each operator to its
 * helper. The arithmetic helpers read both sides through ToNumber, take the wider of the two kinds
 * and build the result through IntegralResult or DoubleResult, so an Integer result that leaves 16
 * bits becomes Long and a Long that leaves 32 bits becomes Double. Comparisons reduce both
 * operands to an Ordering, which Holds then maps onto the operator. Logical operators work on
 * 32-bit masks through Bits, and the result stays Boolean only when both sides were Boolean.
 */
#include "platform/script/ScriptOperators_p.h"

#include "platform/script/ScriptFailure_p.h"
#include "platform/script/ScriptLimits.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vell {

namespace {

// True when `value` lies in the range of Integral; int16_t decides between Integer and Long, and
// int32_t decides between Long and Double.
template <typename Integral>
bool Fits(std::int64_t value)
{
    return value >= std::numeric_limits<Integral>::min() && value <= std::numeric_limits<Integral>::max();
}

// Empty, Boolean and Integer count as Integer-sized, so \, Mod and the logical operators give an
// Integer result only when both operands are among them; the others give Long.
bool IsIntegerKind(const ScriptValue& value)
{
    switch (value.Type()) {
    case ScriptType::Empty:
    case ScriptType::Boolean:
    case ScriptType::Integer:
        return true;
    case ScriptType::Null:
    case ScriptType::Long:
    case ScriptType::Double:
    case ScriptType::String:
        return false;
    }
    return false;
}

// The combined length is checked before anything is built, so a text longer than
// kMaxScriptStringLength is never allocated; both lengths are widened to size_t so the sum cannot
// overflow int.
CString JoinTexts(const CString& left, const CString& right)
{
    if (static_cast<std::size_t>(left.GetLength()) + static_cast<std::size_t>(right.GetLength())
        > kMaxScriptStringLength)
        ThrowScriptFailure(ScriptErrorCode::OutOfStringSpace);
    return left + right;
}

// Shared by +, - and *. Example: Integer 32767 + Integer 1 gives 32768 in 64 bits, and
// IntegralResult widens it to Long; 2.5 * 2 takes the Double path, and an infinite product ends in
// Overflow through DoubleResult.
ScriptValue Arithmetic(BinaryOperator op, const ScriptValue& left, const ScriptValue& right)
{
    const Number a = ToNumber(left);
    const Number b = ToNumber(right);
    // Taking the max works because NumberKind lists the kinds in widening order.
    const NumberKind kind = std::max(a.kind, b.kind);
    if (kind == NumberKind::Double) {
        const double x = a.kind == NumberKind::Double ? a.real : static_cast<double>(a.integer);
        const double y = b.kind == NumberKind::Double ? b.real : static_cast<double>(b.integer);
        return DoubleResult(op == BinaryOperator::Add ? x + y : op == BinaryOperator::Subtract ? x - y : x * y);
    }
    // Both fit in 32 bits, so neither the sum nor the product can overflow 64.
    const std::int64_t x = a.integer;
    const std::int64_t y = b.integer;
    // The kind passed is the wider input kind, so Long 65536 * Long 65536 = 4294967296 leaves 32
    // bits and becomes Double.
    return IntegralResult(op == BinaryOperator::Add ? x + y : op == BinaryOperator::Subtract ? x - y : x * y, kind);
}

// Text on both sides concatenates, so "1" + "2" is "12"; text with a number goes to Arithmetic,
// where ToNumber reads the text as Double, so "1" + 2 is Double 3.
ScriptValue Add(const ScriptValue& left, const ScriptValue& right)
{
    const bool leftText = left.Type() == ScriptType::String;
    const bool rightText = right.Type() == ScriptType::String;
    if (leftText && rightText)
        return ScriptValue::String(JoinTexts(left.StringValue(), right.StringValue()));
    // Empty added to text leaves the text as it is, rather than asking it for a number.
    if (leftText && right.IsEmpty())
        return left;
    if (rightText && left.IsEmpty())
        return right;
    return Arithmetic(BinaryOperator::Add, left, right);
}

// / always yields Double, even for two Integers: 7 / 2 is 3.5.
ScriptValue Divide(const ScriptValue& left, const ScriptValue& right)
{
    const double x = ToDouble(left);
    const double y = ToDouble(right);
    // 0 / 0 reports Overflow, while any other number over zero reports Division by zero; both
    // operands are converted before this check.
    if (y == 0.0)
        ThrowScriptFailure(x == 0.0 ? ScriptErrorCode::Overflow : ScriptErrorCode::DivisionByZero);
    return DoubleResult(x / y);
}

ScriptValue IntegerDivision(BinaryOperator op, const ScriptValue& left, const ScriptValue& right)
{
    const NumberKind kind = IsIntegerKind(left) && IsIntegerKind(right) ? NumberKind::Integer : NumberKind::Long;
    const std::int64_t x = ToLong(left);
    const std::int64_t y = ToLong(right);
    if (y == 0)
        ThrowScriptFailure(ScriptErrorCode::DivisionByZero);
    const std::int64_t result = op == BinaryOperator::IntegerDivide ? x / y : x % y;
    // Only the smallest Long divided by -1 leaves the range; a Long result does not widen to Double.
    if (kind == NumberKind::Long && !Fits<std::int32_t>(result))
        ThrowScriptFailure(ScriptErrorCode::Overflow);
    return IntegralResult(result, kind);
}

// Always computed in Double. Example: (-8) ^ 0.5 is NaN and 0 ^ -1 is infinite, and both report
// Invalid procedure call; 10 ^ 400 is infinite with a nonzero base, so DoubleResult reports
// Overflow instead. A NaN operand passes through without error.
ScriptValue Power(const ScriptValue& left, const ScriptValue& right)
{
    const double x = ToDouble(left);
    const double y = ToDouble(right);
    const double result = std::pow(x, y);
    // A negative base with a fractional exponent, or zero to a negative power.
    if ((std::isnan(result) && !std::isnan(x) && !std::isnan(y)) || (std::isinf(result) && x == 0.0))
        ThrowScriptFailure(ScriptErrorCode::InvalidProcedureCall);
    return DoubleResult(result);
}

// When only one side is Null it counts as "", so Null & "a" is "a"; every other operand is
// converted through ToText.
ScriptValue Concatenate(const ScriptValue& left, const ScriptValue& right)
{
    if (left.IsNull() && right.IsNull())
        return ScriptValue::MakeNull();
    const CString a = left.IsNull() ? CString() : ToText(left);
    const CString b = right.IsNull() ? CString() : ToText(right);
    return ScriptValue::String(JoinTexts(a, b));
}

enum class Ordering { Less, Equal, Greater, Unordered };

// A NaN on either side fails all three tests and yields Unordered, which makes every comparison
// False except <>.
Ordering CompareNumbers(double x, double y)
{
    if (x < y)
        return Ordering::Less;
    if (x > y)
        return Ordering::Greater;
    if (x == y)
        return Ordering::Equal;
    return Ordering::Unordered;
}

// Compares the stored bytes, so the comparison is case-sensitive: "B" sorts before "a".
Ordering CompareTexts(const CString& x, const CString& y)
{
    const int result = x.str().compare(y.str());
    return result < 0 ? Ordering::Less : result > 0 ? Ordering::Greater : Ordering::Equal;
}

// Text against a number: numeric text compares as its number, other text is greater than any
// number. Empty compares as "" against text and as 0 against numbers.
Ordering Order(const ScriptValue& left, const ScriptValue& right)
{
    const bool leftText = left.Type() == ScriptType::String;
    const bool rightText = right.Type() == ScriptType::String;
    if (leftText && rightText)
        return CompareTexts(left.StringValue(), right.StringValue());
    if (leftText && right.IsEmpty())
        return CompareTexts(left.StringValue(), CString());
    if (rightText && left.IsEmpty())
        return CompareTexts(CString(), right.StringValue());
    // Example: "10" > 9 compares the number 10 with 9 and is True; "abc" > 9 is True because the
    // text is not numeric, and 9 < "abc" is True for the same reason.
    if (leftText || rightText) {
        const CString& text = leftText ? left.StringValue() : right.StringValue();
        double number = 0.0;
        if (!TextToDouble(text, &number))
            return leftText ? Ordering::Greater : Ordering::Less;
        return leftText ? CompareNumbers(number, ToDouble(right)) : CompareNumbers(ToDouble(left), number);
    }
    return CompareNumbers(ToDouble(left), ToDouble(right));
}

// Only comparison operators give a meaningful answer; ApplyBinary passes nothing else here, and
// the remaining cases return False.
bool Holds(BinaryOperator op, Ordering ordering)
{
    switch (op) {
    case BinaryOperator::Equal:
        return ordering == Ordering::Equal;
    case BinaryOperator::NotEqual:
        return ordering != Ordering::Equal;
    case BinaryOperator::Less:
        return ordering == Ordering::Less;
    case BinaryOperator::Greater:
        return ordering == Ordering::Greater;
    case BinaryOperator::LessOrEqual:
        return ordering == Ordering::Less || ordering == Ordering::Equal;
    case BinaryOperator::GreaterOrEqual:
        return ordering == Ordering::Greater || ordering == Ordering::Equal;
    case BinaryOperator::Power:
    case BinaryOperator::Multiply:
    case BinaryOperator::Divide:
    case BinaryOperator::IntegerDivide:
    case BinaryOperator::Modulo:
    case BinaryOperator::Add:
    case BinaryOperator::Subtract:
    case BinaryOperator::Concatenate:
    case BinaryOperator::And:
    case BinaryOperator::Or:
    case BinaryOperator::Xor:
        break;
    }
    return false;
}

// The bits a logical operator works on: Booleans stay truth values, other values become Integer
// (Empty) or Long bits.
struct Bits {
    // Set only for a Boolean operand; FromBits turns the result back into True or False only when
    // both operands had it.
    bool boolean = false;
    NumberKind kind = NumberKind::Integer;
    // True is the all-ones mask -1 and False is 0, so the bitwise operators also act as logical
    // ones.
    std::int32_t value = 0;
};

// Example: Empty gives Integer 0, True gives -1 marked as Boolean, and a Double or text operand
// goes through ToLong and is marked Long.
Bits ToBits(const ScriptValue& value)
{
    if (value.Type() == ScriptType::Boolean)
        return Bits{true, NumberKind::Integer, value.BooleanValue() ? -1 : 0};
    return Bits{false, IsIntegerKind(value) ? NumberKind::Integer : NumberKind::Long, ToLong(value)};
}

// A Boolean result is True for any nonzero mask; any other result goes back through
// IntegralResult, so an Integer mask outside 16 bits becomes Long.
ScriptValue FromBits(std::int32_t value, bool boolean, NumberKind kind)
{
    if (boolean)
        return ScriptValue::Boolean(value != 0);
    return IntegralResult(value, kind);
}

// Null yields to an operand that decides the result alone: False (0) in And, True (-1) in Or.
ScriptValue LogicalWithNull(BinaryOperator op, const ScriptValue& other)
{
    // Xor always needs both sides, so Null Xor anything stays Null.
    if (other.IsNull() || op == BinaryOperator::Xor)
        return ScriptValue::MakeNull();
    const Bits bits = ToBits(other);
    // Example: Null And False gives False and Null Or True gives True, each keeping its own
    // subtype; Null And True and Null Or 5 both give Null.
    const std::int32_t deciding = op == BinaryOperator::And ? 0 : -1;
    if (bits.value != deciding)
        return ScriptValue::MakeNull();
    return FromBits(bits.value, bits.boolean, bits.kind);
}

// Example: True And 5 is -1 & 5 = 5, and because 5 is not Boolean the result is Integer 5; True Or
// False stays Boolean True.
ScriptValue Logical(BinaryOperator op, const ScriptValue& left, const ScriptValue& right)
{
    if (left.IsNull())
        return LogicalWithNull(op, right);
    if (right.IsNull())
        return LogicalWithNull(op, left);
    const Bits a = ToBits(left);
    const Bits b = ToBits(right);
    const std::int32_t result = op == BinaryOperator::And  ? (a.value & b.value)
                                : op == BinaryOperator::Or ? (a.value | b.value)
                                                           : (a.value ^ b.value);
    return FromBits(result, a.boolean && b.boolean, std::max(a.kind, b.kind));
}

// Negating Long -2147483648 gives 2147483648, which IntegralResult widens to Double; Integer
// -32768 becomes Long 32768.
ScriptValue Negate(const ScriptValue& operand)
{
    const Number number = ToNumber(operand);
    if (number.kind == NumberKind::Double)
        return ScriptValue::Double(-number.real);
    return IntegralResult(-number.integer, number.kind);
}

// Bitwise complement: Not 0 is -1, Not True is False, and Not 5 is -6.
ScriptValue Not(const ScriptValue& operand)
{
    const Bits bits = ToBits(operand);
    return FromBits(~bits.value, bits.boolean, bits.kind);
}

// Every other operator makes Null of a Null operand.
bool DecidesNullItself(BinaryOperator op)
{
    return op == BinaryOperator::Concatenate || op == BinaryOperator::And || op == BinaryOperator::Or
           || op == BinaryOperator::Xor;
}

} // namespace

Number ToNumber(const ScriptValue& value)
{
    switch (value.Type()) {
    case ScriptType::Empty:
        return Number{NumberKind::Integer, 0, 0.0};
    case ScriptType::Null:
        ThrowScriptFailure(ScriptErrorCode::InvalidUseOfNull);
    case ScriptType::Boolean:
        return Number{NumberKind::Integer, value.BooleanValue() ? -1 : 0, 0.0};
    case ScriptType::Integer:
        return Number{NumberKind::Integer, value.IntegerValue(), 0.0};
    case ScriptType::Long:
        return Number{NumberKind::Long, value.LongValue(), 0.0};
    case ScriptType::Double:
        return Number{NumberKind::Double, 0, value.DoubleValue()};
    case ScriptType::String:
        return Number{NumberKind::Double, 0, ToDouble(value)};
    }
    return Number{};
}

// Example: 40000 with kind Integer does not fit 16 bits and becomes Long 40000; 3000000000 with
// kind Long becomes Double.
ScriptValue IntegralResult(std::int64_t value, NumberKind kind)
{
    if (kind == NumberKind::Integer && Fits<std::int16_t>(value))
        return ScriptValue::Integer(static_cast<std::int16_t>(value));
    if (kind != NumberKind::Double && Fits<std::int32_t>(value))
        return ScriptValue::Long(static_cast<std::int32_t>(value));
    return ScriptValue::Double(static_cast<double>(value));
}

ScriptValue DoubleResult(double value)
{
    if (std::isinf(value))
        ThrowScriptFailure(ScriptErrorCode::Overflow);
    return ScriptValue::Double(value);
}

// Null passes through unchanged for all three operators; Identity does no coercion, so +"a" stays
// "a".
ScriptValue ApplyUnary(UnaryOperator op, const ScriptValue& operand)
{
    if (operand.IsNull())
        return operand;
    switch (op) {
    case UnaryOperator::Negate:
        return Negate(operand);
    case UnaryOperator::Identity:
        return operand;
    case UnaryOperator::Not:
        return Not(operand);
    }
    return operand;
}

ScriptValue ApplyBinary(BinaryOperator op, const ScriptValue& left, const ScriptValue& right)
{
    // This includes the comparisons, so Null = Null gives Null, not True.
    if (!DecidesNullItself(op) && (left.IsNull() || right.IsNull()))
        return ScriptValue::MakeNull();
    switch (op) {
    case BinaryOperator::Power:
        return Power(left, right);
    case BinaryOperator::Multiply:
    case BinaryOperator::Subtract:
        return Arithmetic(op, left, right);
    case BinaryOperator::Add:
        return Add(left, right);
    case BinaryOperator::Divide:
        return Divide(left, right);
    case BinaryOperator::IntegerDivide:
    case BinaryOperator::Modulo:
        return IntegerDivision(op, left, right);
    case BinaryOperator::Concatenate:
        return Concatenate(left, right);
    case BinaryOperator::Equal:
    case BinaryOperator::NotEqual:
    case BinaryOperator::Less:
    case BinaryOperator::Greater:
    case BinaryOperator::LessOrEqual:
    case BinaryOperator::GreaterOrEqual:
        return ScriptValue::Boolean(Holds(op, Order(left, right)));
    case BinaryOperator::And:
    case BinaryOperator::Or:
    case BinaryOperator::Xor:
        return Logical(op, left, right);
    }
    return ScriptValue();
}

} // namespace vell

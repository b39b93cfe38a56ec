/*
 * Runs one parsed statement against two maps keyed by folded name: named items (a COM object plus
 * a visibility flag) and script variables. Execute handles Dim, Assign and Call; Evaluate walks
 * the expression tree, and Invoke evaluates a member's arguments, resolves its DISPID, converts
 * the arguments to VARIANTs, calls the object and converts the result back. A visible item takes
 * precedence over a variable of the same name: declaring or assigning that name fails, and reading
 * it calls the item's default member. Failures without a position get one from the innermost node
 * or operator step that failed.
 */
#include "platform/script/ScriptRuntime_p.h"

#include "platform/com/DispatchDriver.h"
#include "platform/script/ScriptLexer_p.h"

#include <vector>

namespace vell {

namespace {

// Clears the arguments of a call however it ends.
struct ArgumentVariants {
    // A vector of count elements value-initialises each VARIANT to zero, which is VT_EMPTY, so
    // clearing entries that were never converted does nothing.
    explicit ArgumentVariants(std::size_t count) : values(count) {}
    ~ArgumentVariants()
    {
        for (VARIANT& value : values)
            VariantClear(&value);
    }
    // Copying is deleted so that each VARIANT is cleared exactly once.
    ArgumentVariants(const ArgumentVariants&) = delete;
    ArgumentVariants& operator=(const ArgumentVariants&) = delete;

    std::vector<VARIANT> values;
};

// Gives the quoted "name" or "name.member" used as the detail text of member errors.
CString MemberName(const ScriptNode& node)
{
    return Quoted(node.member.empty() ? node.name : node.name + "." + node.member);
}

// Places the failure at the member's position when there is a member, otherwise at the item's
// name.
ScriptFailure InvokeFailure(HRESULT hr, const DispatchException& exception, const ScriptNode& node)
{
    const ScriptPosition at = node.member.empty() ? node.position : node.memberPosition;
    switch (hr) {
    case DISP_E_EXCEPTION: {
        // An exception whose scode is not a failure code keeps DISP_E_EXCEPTION itself; for
        // example, an scode of 0 reports DISP_E_EXCEPTION.
        const HRESULT scode = FAILED(exception.scode) ? exception.scode : hr;
        // The object's own words, as it raised them.
        if (!exception.description.IsEmpty())
            return ScriptFailure{scode, exception.description, at};
        ScriptFailure failure = MakeScriptFailure(ScriptErrorCode::AutomationError, MemberName(node).view(), at);
        failure.scode = scode;
        return failure;
    }
    case DISP_E_MEMBERNOTFOUND:
    case DISP_E_UNKNOWNNAME:
        return MakeScriptFailure(ScriptErrorCode::ObjectDoesNotSupportMember, MemberName(node).view(), at);
    case DISP_E_BADPARAMCOUNT:
    case DISP_E_PARAMNOTOPTIONAL:
        return MakeScriptFailure(ScriptErrorCode::WrongNumberOfArguments, MemberName(node).view(), at);
    case DISP_E_TYPEMISMATCH:
        return MakeScriptFailure(ScriptErrorCode::TypeMismatch, MemberName(node).view(), at);
    case DISP_E_OVERFLOW:
        return MakeScriptFailure(ScriptErrorCode::Overflow, MemberName(node).view(), at);
    // Any other HRESULT is kept as the scode of a generic automation error.
    default: {
        ScriptFailure failure = MakeScriptFailure(ScriptErrorCode::AutomationError, MemberName(node).view(), at);
        failure.scode = hr;
        return failure;
    }
    }
}

// One operator of a chain; a failure without a place is the operator's.
ScriptValue ApplyStep(const ScriptNode::BinaryStep& step, const ScriptValue& left, const ScriptValue& right)
{
    // In a + b + c, a failure raised by the second operator is placed at the second +, not at the
    // start of the node.
    try {
        return ApplyBinary(step.op, left, right);
    } catch (ScriptFailure& failure) {
        if (failure.position.line == 0)
            failure.position = step.position;
        throw;
    }
}

} // namespace

// Counts hidden items as well, unlike FindVisibleItem.
bool ScriptRuntime::HasItem(std::string_view name) const
{
    return m_items.count(FoldedName(name)) != 0;
}

// The reference is taken before the item is stored; names that fold to the same key share one
// entry.
void ScriptRuntime::AddItem(std::string_view name, IDispatch* object, bool visible)
{
    object->AddRef();
    m_items[FoldedName(name)] = Item{object, visible};
}

void ScriptRuntime::Reset()
{
    // Taken out first: a Release may run code that reaches this runtime again.
    std::map<std::string, Item> items;
    items.swap(m_items);
    m_variables.clear();
    for (auto& [name, item] : items)
        item.object->Release();
}

void ScriptRuntime::Execute(const ScriptStatement& statement)
{
    switch (statement.kind) {
    case ScriptStatement::Kind::Dim:
        for (const ScriptName& name : statement.names)
            Declare(name);
        return;
    case ScriptStatement::Kind::Assign:
        // The expression is evaluated before the target name is checked, so an error inside the
        // expression is reported first.
        Assign(statement.names.front(), Evaluate(*statement.expression));
        return;
    case ScriptStatement::Kind::Call: {
        const ScriptNode& call = *statement.expression;
        // The method's return value is discarded; an unknown or hidden name fails with Object
        // required.
        Invoke(RequireItem(call), call, DISPATCH_METHOD);
        return;
    }
    }
}

// Declaring empties the variable, so that a statement that fails after it cannot leave an older
// value behind for the statements that follow.
void ScriptRuntime::Declare(const ScriptName& name)
{
    if (FindVisibleItem(name.text))
        ThrowScriptFailure(ScriptErrorCode::NameRedefined, Quoted(name.text).view(), name.position);
    m_variables[FoldedName(name.text)] = ScriptValue();
}

void ScriptRuntime::Assign(const ScriptName& name, ScriptValue value)
{
    // An undeclared name is created by this assignment; only a visible item's name is refused.
    if (FindVisibleItem(name.text))
        ThrowScriptFailure(ScriptErrorCode::IllegalAssignment, Quoted(name.text).view(), name.position);
    m_variables[FoldedName(name.text)] = std::move(value);
}

// A hidden item gives the same nullptr as an absent name, so scripts cannot tell the two apart.
IDispatch* ScriptRuntime::FindVisibleItem(std::string_view name) const
{
    const auto found = m_items.find(FoldedName(name));
    if (found == m_items.end() || !found->second.visible)
        return nullptr;
    return found->second.object;
}

IDispatch* ScriptRuntime::RequireItem(const ScriptNode& node) const
{
    IDispatch* object = FindVisibleItem(node.name);
    if (!object)
        ThrowScriptFailure(ScriptErrorCode::ObjectRequired, Quoted(node.name).view(), node.position);
    return object;
}

// A nested Evaluate call sets the position first, so outer frames find a non-zero line and leave
// it unchanged.
ScriptValue ScriptRuntime::Evaluate(const ScriptNode& node)
{
    try {
        return EvaluateUnpositioned(node);
    } catch (ScriptFailure& failure) {
        // The innermost node that failed names the place.
        if (failure.position.line == 0)
            failure.position = node.position;
        throw;
    }
}

ScriptValue ScriptRuntime::EvaluateUnpositioned(const ScriptNode& node)
{
    switch (node.kind) {
    case ScriptNode::Kind::Literal:
        return node.value;
    case ScriptNode::Kind::Variable: {
        // A named item read as a value gives its default member's value.
        if (IDispatch* object = FindVisibleItem(node.name))
            return Invoke(object, node, DISPATCH_METHOD | DISPATCH_PROPERTYGET);
        // Only reached when no visible item has this name, so variables never shadow items.
        const auto found = m_variables.find(FoldedName(node.name));
        if (found != m_variables.end())
            return found->second;
        // An undeclared name reads as Empty, but a function of the language must not pass for one.
        if (IsMissingScriptFunction(node.name))
            ThrowScriptFailure(ScriptErrorCode::SubOrFunctionNotDefined, NotAvailable(node.name).view(),
                               node.position);
        return ScriptValue();
    }
    case ScriptNode::Kind::Member:
        return Invoke(RequireItem(node), node, DISPATCH_METHOD | DISPATCH_PROPERTYGET);
    // Every argument is evaluated, left to right, before the function runs.
    case ScriptNode::Kind::Function: {
        std::vector<ScriptValue> arguments;
        arguments.reserve(node.operands.size());
        for (const auto& operand : node.operands)
            arguments.push_back(Evaluate(*operand));
        return node.function->call(arguments);
    }
    case ScriptNode::Kind::Unary:
        return ApplyUnary(node.unary, Evaluate(*node.operands[0]));
    // Folds from the left: a - b - c is computed as (a - b) - c, with each right operand evaluated
    // just before its step.
    case ScriptNode::Kind::Binary: {
        ScriptValue value = Evaluate(*node.operands[0]);
        for (std::size_t i = 0; i < node.steps.size(); ++i) {
            const ScriptValue right = Evaluate(*node.operands[i + 1]);
            value = ApplyStep(node.steps[i], value, right);
        }
        return value;
    }
    }
    // Reached only if the kind is none of the enumerators handled above.
    return ScriptValue();
}

// Arguments travel by value, so a member cannot change a script's variables.
ScriptValue ScriptRuntime::Invoke(IDispatch* object, const ScriptNode& node, WORD flags)
{
    // Arguments are evaluated before the member name is resolved, so an error in an argument is
    // reported before an unknown member.
    std::vector<ScriptValue> values;
    values.reserve(node.operands.size());
    for (const auto& operand : node.operands)
        values.push_back(Evaluate(*operand));

    const ScriptPosition at = node.member.empty() ? node.position : node.memberPosition;
    // Without a member, DISPID_VALUE invokes the object's default member.
    DISPID dispid = DISPID_VALUE;
    if (!node.member.empty()) {
        std::u16string member = Utf16FromUtf8(node.member);
        LPOLESTR names[] = {member.data()};
        if (FAILED(object->GetIDsOfNames(GUID_NULL, names, 1, LOCALE_USER_DEFAULT, &dispid)))
            ThrowScriptFailure(ScriptErrorCode::ObjectDoesNotSupportMember, MemberName(node).view(), at);
    }

    // A throw partway through this loop still clears the VARIANTs already filled, through the
    // ArgumentVariants destructor.
    ArgumentVariants arguments(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Any failure of ToVariant is reported as Out of memory.
        if (FAILED(ToVariant(values[i], &arguments.values[i])))
            ThrowScriptFailure(ScriptErrorCode::OutOfMemory, {}, at);
    }
    OwnedVariant result;
    DispatchException exception;
    const DispatchDriver driver(object, false);
    const HRESULT hr = driver.InvokeVariants(dispid, flags, arguments.values.data(),
                                             static_cast<UINT>(arguments.values.size()), &result.value, &exception);
    // The result and the argument VARIANTs are cleared by their owners as this throw unwinds.
    if (FAILED(hr))
        throw InvokeFailure(hr, exception, node);
    try {
        return FromVariant(result.value);
    } catch (const ScriptFailure&) {
        // Objects, arrays and the like are no script values; the member is what the author can fix.
        ThrowScriptFailure(ScriptErrorCode::TypeMismatch, MemberName(node).view(), at);
    }
}

} // namespace vell

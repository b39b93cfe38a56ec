// IDispatch served from one static table per class. Each entry names a member (method, property
// with get/put functions, or data member with an optional change handler), its dispatch id and the
// VARTYPEs its arguments and result travel as; Invoke coerces the caller's arguments to them.
//
//   const vell::DispatchTable& Curve::GetDispatchTable()
//   {
//       static const vell::DispatchTable table{
//           vell::DispMethod<Curve, &Curve::SetCurveDWORD>("SetCurveDWORD", 33, VT_BOOL, {VT_BSTR, VT_I4}),
//           vell::DispProperty<Curve, &Curve::GetTitle, &Curve::SetTitle>("Title", 10),
//           vell::DispMember<Curve, &Curve::m_color, &Curve::OnColorChanged>("Color", 1),
//       };
//       return table;
//   }
#pragma once

#include "platform/com/DispatchArgs.h"

#include <array>
#include <cassert>
#include <concepts>
#include <initializer_list>
#include <tuple>
#include <type_traits>
#include <vector>

namespace vell {

enum class DispKind { Method, Property };

struct DispEntry;
using DispInvoker = HRESULT (*)(void* object, const DispEntry& entry, WORD flags, DISPPARAMS* params,
                                VARIANT* result, UINT* argErr);

constexpr size_t kMaxDispParams = 16;

struct DispEntry {
    const char* name = nullptr;
    DISPID dispid = DISPID_UNKNOWN;
    DispKind kind = DispKind::Method;
    bool writable = false;
    VARTYPE result = VT_EMPTY;
    std::array<VARTYPE, kMaxDispParams> params{};
    UINT paramCount = 0;
    DispInvoker invoke = nullptr;
};

class DispatchTable {
public:
    DispatchTable(std::initializer_list<DispEntry> entries);
    // For a table some of whose entries are made from a description of the class's members.
    explicit DispatchTable(std::vector<DispEntry> entries);

    const DispEntry* Find(DISPID dispid) const;
    const std::vector<DispEntry>& Entries() const { return m_entries; }

    // Names compare without regard to case; named parameters are not supported.
    HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, DISPID* ids) const;
    HRESULT Invoke(void* object, DISPID dispid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argErr) const;

private:
    std::vector<DispEntry> m_entries;
};

// A class that can say what it is: `static HRESULT GetObjectTypeInfo(LCID, ITypeInfo**)` hands out
// the type information of the interface its objects serve.
template <class T>
concept DescribesItsObjects = requires(LCID lcid, ITypeInfo** info) {
    { T::GetObjectTypeInfo(lcid, info) } -> std::same_as<HRESULT>;
};

// Implements IDispatch (or a dual interface derived from it) for T, which provides
// `static const vell::DispatchTable& GetDispatchTable()`. Type information is offered only when T
// describes its objects (DescribesItsObjects).
template <class T, class Interface = IDispatch>
class DispatchImpl : public Interface {
public:
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        if (!count)
            return E_POINTER;
        *count = DescribesItsObjects<T> ? 1 : 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override
    {
        if (!info)
            return E_POINTER;
        *info = nullptr;
        if constexpr (DescribesItsObjects<T>) {
            if (index != 0)
                return DISP_E_BADINDEX;
            return T::GetObjectTypeInfo(lcid, info);
        } else {
            return E_NOTIMPL;
        }
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        return T::GetDispatchTable().GetIDsOfNames(names, count, ids);
    }
    HRESULT Invoke(DISPID dispid, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argErr) override
    {
        return T::GetDispatchTable().Invoke(static_cast<T*>(this), dispid, flags, params, result, exception, argErr);
    }

protected:
    ~DispatchImpl() = default;
};

namespace dispatch_detail {

template <class M>
struct MemberFunction;
template <class C, class R, class... A>
struct MemberFunction<R (C::*)(A...)> {
    using Result = R;
    using Args = std::tuple<A...>;
    static constexpr size_t arity = sizeof...(A);
};
template <class C, class R, class... A>
struct MemberFunction<R (C::*)(A...) const> : MemberFunction<R (C::*)(A...)> {};

template <class M>
struct DataMember;
template <class C, class V>
struct DataMember<V C::*> {
    using Value = V;
};

// Argument `index` in call order sits at rgvarg[cArgs - 1 - index].
inline VARIANT* argumentAt(DISPPARAMS* params, UINT index)
{
    return &params->rgvarg[params->cArgs - 1 - index];
}

template <class T, auto Function, size_t... I>
HRESULT callWith(T* object, const DispEntry& entry, DISPPARAMS* params, UINT firstArg, VARIANT* result, UINT* argErr,
                 std::index_sequence<I...>)
{
    using Traits = MemberFunction<decltype(Function)>;
    std::tuple<ArgFromVariant<std::tuple_element_t<I, typename Traits::Args>>...> holders;
    HRESULT failure = S_OK;
    [[maybe_unused]] const auto load = [&](auto& holder, UINT index) {
        if (FAILED(failure))
            return;
        const HRESULT hr = holder.Load(argumentAt(params, firstArg + index), entry.params[firstArg + index]);
        if (FAILED(hr)) {
            failure = hr;
            if (argErr)
                *argErr = params->cArgs - 1 - (firstArg + index);
        }
    };
    (load(std::get<I>(holders), static_cast<UINT>(I)), ...);
    if (FAILED(failure))
        return failure;
    if constexpr (std::is_void_v<typename Traits::Result>) {
        (object->*Function)(std::get<I>(holders).Get()...);
        if (result)
            VariantInit(result);
        return S_OK;
    } else {
        return StoreResult((object->*Function)(std::get<I>(holders).Get()...), entry.result, result);
    }
}

template <class T, auto Function>
HRESULT invokeMethod(void* object, const DispEntry& entry, WORD, DISPPARAMS* params, VARIANT* result, UINT* argErr)
{
    using Traits = MemberFunction<decltype(Function)>;
    return callWith<T, Function>(static_cast<T*>(object), entry, params, 0, result, argErr,
                                 std::make_index_sequence<Traits::arity>());
}

template <class T, auto Getter, auto Setter>
HRESULT invokeProperty(void* object, const DispEntry& entry, WORD flags, DISPPARAMS* params, VARIANT* result,
                       UINT* argErr)
{
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        if constexpr (std::is_same_v<decltype(Setter), std::nullptr_t>) {
            return DISP_E_MEMBERNOTFOUND;
        } else {
            using Traits = MemberFunction<decltype(Setter)>;
            return callWith<T, Setter>(static_cast<T*>(object), entry, params, 0, nullptr, argErr,
                                       std::make_index_sequence<Traits::arity>());
        }
    }
    using Traits = MemberFunction<decltype(Getter)>;
    return callWith<T, Getter>(static_cast<T*>(object), entry, params, 0, result, argErr,
                               std::make_index_sequence<Traits::arity>());
}

// A get or a put of a data member held at `stored`; `changed` runs after every put.
template <class Value, class Changed>
HRESULT invokeData(Value& stored, Changed changed, const DispEntry& entry, WORD flags, DISPPARAMS* params,
                   VARIANT* result, UINT* argErr)
{
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        ArgFromVariant<Value> holder;
        const HRESULT hr = holder.Load(argumentAt(params, 0), entry.result);
        if (FAILED(hr)) {
            if (argErr)
                *argErr = 0;
            return hr;
        }
        stored = holder.Get();
        changed();
        return S_OK;
    }
    return StoreResult(static_cast<const Value&>(stored), entry.result, result);
}

// `OnChange` of `owner`, unless there is none.
template <auto OnChange, class Owner>
void runChange(Owner& owner)
{
    if constexpr (!std::is_same_v<decltype(OnChange), std::nullptr_t>)
        (owner.*OnChange)();
}

template <class T, auto Member, auto OnChange>
HRESULT invokeMember(void* object, const DispEntry& entry, WORD flags, DISPPARAMS* params, VARIANT* result,
                     UINT* argErr)
{
    T& self = *static_cast<T*>(object);
    return invokeData(self.*Member, [&self] { runChange<OnChange>(self); }, entry, flags, params, result, argErr);
}

template <class T, auto Part, auto Member, auto OnChange>
HRESULT invokePartMember(void* object, const DispEntry& entry, WORD flags, DISPPARAMS* params, VARIANT* result,
                         UINT* argErr)
{
    auto& part = static_cast<T*>(object)->*Part;
    return invokeData(part.*Member, [&part] { runChange<OnChange>(part); }, entry, flags, params, result, argErr);
}

template <class Value>
DispEntry memberEntry(const char* name, DISPID dispid, VARTYPE type)
{
    DispEntry entry;
    entry.name = name;
    entry.dispid = dispid;
    entry.kind = DispKind::Property;
    entry.writable = true;
    entry.result = type != VT_EMPTY ? type : naturalVarType<Value>();
    // Like a setter's, the one parameter is the value a put brings.
    entry.paramCount = 1;
    entry.params[0] = entry.result;
    return entry;
}

template <class Tuple, size_t... I>
void naturalParams(DispEntry& entry, std::index_sequence<I...>)
{
    ((entry.params[I] = naturalVarType<std::tuple_element_t<I, Tuple>>()), ...);
}

void setExplicitParams(DispEntry& entry, std::initializer_list<VARTYPE> params, size_t arity);

} // namespace dispatch_detail

// A method. Without VARTYPEs the C++ signature decides them; give them where a BOOL must travel as
// VT_BOOL, as the BOOL type itself cannot say so.
template <class T, auto Function>
DispEntry DispMethod(const char* name, DISPID dispid)
{
    using Traits = dispatch_detail::MemberFunction<decltype(Function)>;
    static_assert(Traits::arity <= kMaxDispParams, "too many parameters for a dispatch entry");
    DispEntry entry;
    entry.name = name;
    entry.dispid = dispid;
    entry.kind = DispKind::Method;
    entry.result = dispatch_detail::naturalVarType<typename Traits::Result>();
    entry.paramCount = static_cast<UINT>(Traits::arity);
    dispatch_detail::naturalParams<typename Traits::Args>(entry, std::make_index_sequence<Traits::arity>());
    entry.invoke = &dispatch_detail::invokeMethod<T, Function>;
    return entry;
}

template <class T, auto Function>
DispEntry DispMethod(const char* name, DISPID dispid, VARTYPE result, std::initializer_list<VARTYPE> params)
{
    DispEntry entry = DispMethod<T, Function>(name, dispid);
    entry.result = result;
    dispatch_detail::setExplicitParams(entry, params, dispatch_detail::MemberFunction<decltype(Function)>::arity);
    return entry;
}

// A property read through `Getter` and, unless `Setter` is nullptr, written through `Setter`, whose
// last parameter is the value; any parameters before it index the property, as the getter's do.
template <class T, auto Getter, auto Setter = nullptr>
DispEntry DispProperty(const char* name, DISPID dispid, VARTYPE type = VT_EMPTY)
{
    using Traits = dispatch_detail::MemberFunction<decltype(Getter)>;
    DispEntry entry;
    entry.name = name;
    entry.dispid = dispid;
    entry.kind = DispKind::Property;
    entry.writable = !std::is_same_v<decltype(Setter), std::nullptr_t>;
    entry.result = type != VT_EMPTY ? type : dispatch_detail::naturalVarType<typename Traits::Result>();
    if constexpr (!std::is_same_v<decltype(Setter), std::nullptr_t>) {
        using SetTraits = dispatch_detail::MemberFunction<decltype(Setter)>;
        static_assert(SetTraits::arity == Traits::arity + 1, "a setter takes the getter's indices and the value");
        entry.paramCount = static_cast<UINT>(SetTraits::arity);
        dispatch_detail::naturalParams<typename SetTraits::Args>(entry, std::make_index_sequence<SetTraits::arity>());
        entry.params[Traits::arity] = entry.result;
    } else {
        entry.paramCount = static_cast<UINT>(Traits::arity);
        dispatch_detail::naturalParams<typename Traits::Args>(entry, std::make_index_sequence<Traits::arity>());
    }
    entry.invoke = &dispatch_detail::invokeProperty<T, Getter, Setter>;
    return entry;
}

// A data member read and written directly; `OnChange` (a member function without arguments) runs
// after every put.
template <class T, auto Member, auto OnChange = nullptr>
DispEntry DispMember(const char* name, DISPID dispid, VARTYPE type = VT_EMPTY)
{
    using Value = typename dispatch_detail::DataMember<decltype(Member)>::Value;
    DispEntry entry = dispatch_detail::memberEntry<Value>(name, dispid, type);
    entry.invoke = &dispatch_detail::invokeMember<T, Member, OnChange>;
    return entry;
}

// A data member of one of T's member objects, `Part`, read and written directly; `OnChange`, a member
// function of the part's without arguments, runs after every put.
template <class T, auto Part, auto Member, auto OnChange = nullptr>
DispEntry DispMemberOf(const char* name, DISPID dispid, VARTYPE type = VT_EMPTY)
{
    using Value = typename dispatch_detail::DataMember<decltype(Member)>::Value;
    DispEntry entry = dispatch_detail::memberEntry<Value>(name, dispid, type);
    entry.invoke = &dispatch_detail::invokePartMember<T, Part, Member, OnChange>;
    return entry;
}

// An event an object fires: only its description (name, dispatch id, parameter types), for the type
// information of an event interface. The table it sits in is never invoked.
inline DispEntry DispEvent(const char* name, DISPID dispid, std::initializer_list<VARTYPE> params = {})
{
    assert(params.size() <= kMaxDispParams && "too many parameters for a dispatch entry");
    DispEntry entry;
    entry.name = name;
    entry.dispid = dispid;
    entry.kind = DispKind::Method;
    entry.paramCount = static_cast<UINT>(params.size());
    UINT index = 0;
    for (const VARTYPE vt : params)
        entry.params[index++] = vt;
    return entry;
}

} // namespace vell

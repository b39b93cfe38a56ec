/*
 * Looks members up by name or dispatch id and checks each call before handing it to the entry's
 * invoker. Invoke rejects unknown ids and entries without an invoker, puts to anything but a
 * writable property, named arguments other than the value of a put, calls with neither the method
 * nor the get flag, and a wrong argument count. Only then does it call entry.invoke, and any C++
 * exception that escapes becomes a dispatch error answer.
 */
#include "platform/com/DispatchTable.h"

#include "platform/com/ComError.h"

#include <utility>

namespace vell {

namespace dispatch_detail {

void setExplicitParams(DispEntry& entry, std::initializer_list<VARTYPE> params, size_t arity)
{
    assert(params.size() == arity && "a dispatch entry lists one VARTYPE per parameter");
    size_t index = 0;
    for (const VARTYPE vt : params) {
        // Guards the array in builds where the assert is off: VARTYPEs beyond the arity are
        // dropped.
        if (index >= arity)
            break;
        entry.params[index++] = vt;
    }
}

} // namespace dispatch_detail

namespace {

bool sameNameIgnoringCase(const char* a, const std::string& b)
{
    return CString(a).CompareNoCase(b.c_str()) == 0;
}

// For example, a getter Get(int) with a setter Set(int, value) has paramCount 2, so a put brings 2
// arguments and a get 1; a DispMember entry (paramCount 1, writable) takes 1 on a put and 0 on a
// get.
UINT expectedArguments(const DispEntry& entry, bool put)
{
    if (entry.kind == DispKind::Method || put || entry.invoke == nullptr)
        return entry.paramCount;
    // A get of a property with a setter takes the setter's indices, not its value.
    return entry.writable && entry.paramCount > 0 ? entry.paramCount - 1 : entry.paramCount;
}

} // namespace

DispatchTable::DispatchTable(std::initializer_list<DispEntry> entries) : m_entries(entries)
{
}

DispatchTable::DispatchTable(std::vector<DispEntry> entries) : m_entries(std::move(entries))
{
}

const DispEntry* DispatchTable::Find(DISPID dispid) const
{
    // A linear search; when two entries share an id, the first one answers.
    for (const DispEntry& entry : m_entries) {
        if (entry.dispid == dispid)
            return &entry;
    }
    return nullptr;
}

HRESULT DispatchTable::GetIDsOfNames(LPOLESTR* names, UINT count, DISPID* ids) const
{
    if (!names || !ids)
        return E_POINTER;
    if (count == 0)
        return S_OK;
    // A null name is looked up as the empty string.
    const std::string member = names[0] ? Utf8FromUtf16(names[0]) : std::string();
    ids[0] = DISPID_UNKNOWN;
    for (const DispEntry& entry : m_entries) {
        if (sameNameIgnoringCase(entry.name, member)) {
            ids[0] = entry.dispid;
            break;
        }
    }
    // Named parameters are not supported, so a call with more than one name answers
    // DISP_E_UNKNOWNNAME even when the member was found, with ids[0] still holding its id.
    for (UINT i = 1; i < count; ++i)
        ids[i] = DISPID_UNKNOWN;
    return (ids[0] == DISPID_UNKNOWN || count > 1) ? DISP_E_UNKNOWNNAME : S_OK;
}

HRESULT DispatchTable::Invoke(void* object, DISPID dispid, WORD flags, DISPPARAMS* params, VARIANT* result,
                              EXCEPINFO* exception, UINT* argErr) const
{
    if (!params)
        return E_INVALIDARG;
    // Initialised before any check, so the caller can clear result after every answer.
    if (result)
        VariantInit(result);
    const DispEntry* entry = Find(dispid);
    if (!entry || !entry->invoke)
        return DISP_E_MEMBERNOTFOUND;

    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    if (put) {
        if (entry->kind != DispKind::Property || !entry->writable)
            return DISP_E_MEMBERNOTFOUND;
        if (params->cNamedArgs > 1
            || (params->cNamedArgs == 1 && params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT))
            return DISP_E_NONAMEDARGS;
    } else {
        if (params->cNamedArgs > 0)
            return DISP_E_NONAMEDARGS;
        // Scripts cannot tell a method from a property: either flag reaches either kind.
        if (!(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)))
            return DISP_E_MEMBERNOTFOUND;
    }
    if (params->cArgs != expectedArguments(*entry, put))
        return DISP_E_BADPARAMCOUNT;
    if (params->cArgs > 0 && !params->rgvarg)
        return E_INVALIDARG;

    try {
        return entry->invoke(object, *entry, flags, params, result, argErr);
    } catch (...) {
        // The caller may be a script engine or another library: no exception goes back to it.
        if (result)
            VariantClear(result);
        return AnswerDispatchError(ConvertCurrentException(), exception);
    }
}

} // namespace vell

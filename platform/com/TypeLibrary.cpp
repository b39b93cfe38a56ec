/*
 * Turns a TypeLibLayout into an in-memory ITypeLib and keeps one library per library id for the
 * process. The TypeLib constructor builds one TypeInfo per interface, class and enumeration, in
 * that order. Each TypeInfo copies its members out of the dispatch tables and sorts them into
 * functions and variables. Clients then get descriptions built fresh on each call and hand them
 * back through the Release... members. Every TypeInfo counts its references on its library, so the
 * library and all its types are deleted together. LoadRegisteredTypeLib checks the registration,
 * then returns the cached library, or builds and caches one.
 */
#include "platform/com/TypeLibrary.h"

#include "platform/base/CString.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ServerModule.h"
#include "platform/com/Variant.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <map>
#include <memory>
#include <new>

namespace vell {

namespace {

// Marks "no library type": a member whose value the table gives only as its own VARTYPE.
constexpr HREFTYPE kNoType = ~HREFTYPE{0};

// One member as the library describes it, copied out of its table; or one constant of an
// enumeration, with its value.
struct Member {
    std::string name;
    DISPID dispid = DISPID_UNKNOWN;
    DispKind kind = DispKind::Method;
    bool writable = false;
    VARTYPE result = VT_EMPTY;
    // The table's parameter VARTYPEs, in order; for a writable property the last one is the value
    // being set.
    std::vector<VARTYPE> params;
    // The library's type the value is, where the table says no more than IDispatch.
    HREFTYPE valueType = kNoType;
    // Only enumeration constants set this; SetMembers and MembersOf leave it 0.
    LONG constant = 0;
};

// A function of a dispatch interface: a method, or one accessor of an indexed property.
struct Function {
    // Points into the owning TypeInfo's m_members, so that vector must not change after the
    // pointers are taken.
    const Member* member;
    INVOKEKIND invoke;
};

// With an empty range list every dispatch id counts as declared. Ranges are inclusive: with {1,
// 3}, dispid 2 and 3 are declared and 4 is not.
bool Declares(const DispInterfaceLayout& layout, DISPID dispid)
{
    if (layout.members.empty())
        return true;
    return std::any_of(layout.members.begin(), layout.members.end(),
                       [dispid](const DispRange& range) { return dispid >= range.first && dispid <= range.last; });
}

// A rename in layout.names wins over the table's own name; the first pair with a matching dispid
// is used.
std::string LibraryName(const DispInterfaceLayout& layout, const DispEntry& entry)
{
    for (const auto& [dispid, name] : layout.names) {
        if (dispid == entry.dispid)
            return name;
    }
    return entry.name;
}

// Returns the index into TypeLibLayout::interfaces. Because interfaces come first among the
// library's types, this is also the HREFTYPE that GetRefTypeInfo resolves.
HREFTYPE ValueTypeOf(const DispInterfaceLayout& layout, const DispEntry& entry)
{
    for (const auto& [dispid, index] : layout.valueInterfaces) {
        if (dispid == entry.dispid) {
            assert(entry.result == VT_DISPATCH && "an interface stands only where the table says IDispatch");
            return static_cast<HREFTYPE>(index);
        }
    }
    return kNoType;
}

// Walks the tables in order and keeps the first entry seen for each dispatch id. If tables A and B
// both hold dispid 5, A's entry becomes the member and B's is skipped. The known() scan is linear,
// so building the list is quadratic in the member count.
std::vector<Member> MembersOf(const DispInterfaceLayout& layout)
{
    std::vector<Member> members;
    const auto known = [&members](DISPID dispid) {
        return std::any_of(members.begin(), members.end(), [dispid](const Member& m) { return m.dispid == dispid; });
    };
    for (const DispatchTable* table : layout.tables) {
        for (const DispEntry& entry : table->Entries()) {
            if (!Declares(layout, entry.dispid) || known(entry.dispid))
                continue;
            // Only the first paramCount VARTYPEs of the entry are real parameters.
            std::vector<VARTYPE> params(entry.params.begin(), entry.params.begin() + entry.paramCount);
            members.push_back(Member{LibraryName(layout, entry), entry.dispid, entry.kind, entry.writable,
                                     entry.result, std::move(params), ValueTypeOf(layout, entry), 0});
        }
    }
    return members;
}

// A property the library shows as a variable: it takes nothing but, when written, its value.
bool IsVariable(const Member& member)
{
    if (member.kind != DispKind::Property)
        return false;
    // A read-only property with no parameters, or a writable one whose single parameter is the
    // value, becomes a variable. With more parameters it is an indexed property, described as
    // functions. For example, writable with {VT_I4, VT_BSTR} means one index and a BSTR value.
    return member.params.size() == (member.writable ? 1u : 0u);
}

// Type descriptions point into this pool; a VT_BYREF type needs the base type it points to, and an
// interface of the library is a pointer to the type naming it.
class TypePool {
public:
    // Returns a TYPEDESC by value, but any lptdesc in it points at a node this pool owns.
    // Descriptions handed out therefore stay valid as long as the owning TypeInfo does. When
    // `type` is given, `vt` is ignored.
    TYPEDESC Describe(VARTYPE vt, HREFTYPE type = kNoType)
    {
        // Library type 2 becomes {-> {hreftype 2, VT_USERDEFINED}, VT_PTR}: a pointer to the named
        // interface.
        if (type != kNoType) {
            std::lock_guard lock(m_mutex);
            auto& named = m_named[type];
            if (!named) {
                named = std::make_unique<TYPEDESC>();
                named->hreftype = type;
                named->vt = VT_USERDEFINED;
            }
            return TYPEDESC{named.get(), VT_PTR};
        }
        // A VT_EMPTY result is reported as VT_VOID; any other non-reference type is described
        // inline.
        if (!(vt & VT_BYREF))
            return TYPEDESC{nullptr, vt == VT_EMPTY ? static_cast<VARTYPE>(VT_VOID) : vt};
        // VT_BYREF|VT_I4 becomes {-> {VT_I4}, VT_PTR}. The pointee node is shared by every
        // description of that base type.
        const VARTYPE base = static_cast<VARTYPE>(vt & ~VT_BYREF);
        std::lock_guard lock(m_mutex);
        auto& pointee = m_pointees[base];
        if (!pointee)
            pointee = std::make_unique<TYPEDESC>(TYPEDESC{nullptr, base});
        return TYPEDESC{pointee.get(), VT_PTR};
    }

private:
    // Describe may run from concurrent GetFuncDesc or GetVarDesc calls, and both maps grow lazily,
    // so every insertion is locked.
    std::mutex m_mutex;
    std::map<VARTYPE, std::unique_ptr<TYPEDESC>> m_pointees;
    std::map<HREFTYPE, std::unique_ptr<TYPEDESC>> m_named;
};

// Only parameters get flags: a by-reference parameter is out, anything else is in. A result leaves
// paramdesc zeroed.
ELEMDESC ElemDesc(TypePool& pool, VARTYPE vt, bool parameter, HREFTYPE type = kNoType)
{
    ELEMDESC desc{};
    desc.tdesc = pool.Describe(vt, type);
    if (parameter)
        desc.paramdesc.wParamFlags = (vt & VT_BYREF) ? PARAMFLAG_FOUT : PARAMFLAG_FIN;
    return desc;
}

// A null out pointer is skipped, as the Get... members allow.
void SetBstr(BSTR* out, const std::string& text)
{
    if (out)
        *out = AllocSysString(CString(text.c_str()));
}

// Matching ignores case. A null name from the client never matches.
bool SameName(const std::string& name, const OLECHAR* asked)
{
    return asked && CString(name.c_str()).CompareNoCase(CString(Utf8FromUtf16(asked).c_str())) == 0;
}

class TypeLib;

// One type of a library. Its references are the library's: a type lives as long as its library.
class TypeInfo final : public ITypeInfo {
public:
    // `index` is this type's position in the library, reported by GetContainingTypeLib.
    TypeInfo(TypeLib& library, UINT index, GUID guid, TYPEKIND kind, std::string name)
        : m_library(library), m_index(index), m_guid(guid), m_kind(kind), m_name(std::move(name))
    {
    }

    void SetMembers(std::vector<Member> members);
    void SetClass(const CoClassLayout& coclass);
    void SetConstants(const EnumLayout& enumeration);
    const std::string& Name() const { return m_name; }
    TYPEKIND Kind() const { return m_kind; }
    REFGUID Guid() const { return m_guid; }

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetTypeAttr(TYPEATTR** attr) override;
    HRESULT GetFuncDesc(UINT index, FUNCDESC** desc) override;
    HRESULT GetVarDesc(UINT index, VARDESC** desc) override;
    HRESULT GetNames(MEMBERID memid, BSTR* names, UINT maxNames, UINT* count) override;
    HRESULT GetRefTypeOfImplType(UINT index, HREFTYPE* ref) override;
    HRESULT GetImplTypeFlags(UINT index, INT* flags) override;
    HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) override;
    HRESULT GetDocumentation(MEMBERID memid, BSTR* name, BSTR* docString, DWORD* helpContext,
                             BSTR* helpFile) override;
    HRESULT GetRefTypeInfo(HREFTYPE ref, ITypeInfo** info) override;
    HRESULT GetContainingTypeLib(ITypeLib** library, UINT* index) override;
    void ReleaseTypeAttr(TYPEATTR* attr) override { delete attr; }
    void ReleaseFuncDesc(FUNCDESC* desc) override;
    void ReleaseVarDesc(VARDESC* desc) override;

private:
    const Member* Find(MEMBERID memid) const;
    bool References(HREFTYPE ref) const;

    TypeLib& m_library;
    UINT m_index;
    GUID m_guid;
    TYPEKIND m_kind;
    std::string m_name;
    // Zero for enumerations; FDISPATCHABLE for interfaces; the layout's flags for classes.
    WORD m_typeFlags = 0;
    std::vector<Member> m_members;
    // One entry per FUNCDESC index: a method, or an indexed property's get, followed right away by
    // its put when it is writable.
    std::vector<Function> m_functions;
    std::vector<const Member*> m_variables;
    std::vector<ImplementedInterface> m_implemented;
    // Each type owns its own pool, so the TYPEDESC pointers in its descriptions live exactly as
    // long as the type.
    TypePool m_types;
};

class TypeLib final : public ITypeLib {
public:
    explicit TypeLib(const TypeLibLayout& layout);

    HRESULT QueryInterface(REFIID riid, void** object) override;
    // Starts at 0; CreateTypeLib takes the first reference.
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override;

    UINT GetTypeInfoCount() override { return static_cast<UINT>(m_types.size()); }
    HRESULT GetTypeInfo(UINT index, ITypeInfo** info) override;
    HRESULT GetTypeInfoType(UINT index, TYPEKIND* kind) override;
    HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** info) override;
    HRESULT GetLibAttr(TLIBATTR** attr) override;
    HRESULT GetDocumentation(INT index, BSTR* name, BSTR* docString, DWORD* helpContext, BSTR* helpFile) override;
    void ReleaseTLibAttr(TLIBATTR* attr) override { delete attr; }

    WORD MajorVersion() const { return m_major; }
    WORD MinorVersion() const { return m_minor; }

private:
    std::atomic<ULONG> m_refs{0};
    std::string m_name;
    GUID m_libid;
    WORD m_major;
    WORD m_minor;
    std::string m_helpString;
    // Indexed as the library's types: interfaces, then classes, then enumerations. A HREFTYPE is
    // an index here.
    std::vector<std::unique_ptr<TypeInfo>> m_types;
};

// ---- TypeInfo -------------------------------------------------------------------------------

void TypeInfo::SetMembers(std::vector<Member> members)
{
    // The members are moved in before any address is taken, so the Function and variable pointers
    // stay valid. Call this once per type.
    m_typeFlags = TYPEFLAG_FDISPATCHABLE;
    m_members = std::move(members);
    for (const Member& member : m_members) {
        if (IsVariable(member)) {
            m_variables.push_back(&member);
        } else if (member.kind == DispKind::Method) {
            m_functions.push_back(Function{&member, INVOKE_FUNC});
        } else {
            m_functions.push_back(Function{&member, INVOKE_PROPERTYGET});
            if (member.writable)
                m_functions.push_back(Function{&member, INVOKE_PROPERTYPUT});
        }
    }
}

void TypeInfo::SetClass(const CoClassLayout& coclass)
{
    m_typeFlags = coclass.typeFlags;
    m_implemented = coclass.interfaces;
}

void TypeInfo::SetConstants(const EnumLayout& enumeration)
{
    m_members.reserve(enumeration.constants.size());
    for (const EnumConstant& constant : enumeration.constants) {
        // Ids count up from kFirstEnumConstantId in layout order: constants A and B get 0x40000000
        // and 0x40000001.
        const auto memid = static_cast<MEMBERID>(kFirstEnumConstantId + static_cast<MEMBERID>(m_members.size()));
        m_members.push_back(
            Member{constant.name, memid, DispKind::Property, false, VT_I4, {}, kNoType, constant.value});
    }
    // Addresses are taken only after all push_backs, so no later growth can move them.
    for (const Member& member : m_members)
        m_variables.push_back(&member);
}

HRESULT TypeInfo::QueryInterface(REFIID riid, void** object)
{
    return vell::AnswerInterface<ITypeInfo>(this, riid, object, IID_IUnknown, IID_ITypeInfo);
}

// A type has no count of its own: each reference to it is a reference to the library, which
// deletes every type when it goes.
ULONG TypeInfo::AddRef()
{
    return m_library.AddRef();
}

ULONG TypeInfo::Release()
{
    return m_library.Release();
}

HRESULT TypeInfo::GetTypeAttr(TYPEATTR** attr)
{
    if (!attr)
        return E_POINTER;
    *attr = new (std::nothrow) TYPEATTR{m_guid,
                                        0,
                                        m_kind,
                                        static_cast<WORD>(m_functions.size()),
                                        static_cast<WORD>(m_variables.size()),
                                        static_cast<WORD>(m_implemented.size()),
                                        m_typeFlags,
                                        m_library.MajorVersion(),
                                        m_library.MinorVersion()};
    // The counts are truncated to WORD; the lcid is always 0.
    return *attr ? S_OK : E_OUTOFMEMORY;
}

HRESULT TypeInfo::GetFuncDesc(UINT index, FUNCDESC** desc)
{
    if (!desc)
        return E_POINTER;
    *desc = nullptr;
    // Indices run over m_functions, not m_members, so one writable indexed property takes two
    // consecutive indices.
    if (index >= m_functions.size())
        return TYPE_E_ELEMENTNOTFOUND;
    const Function& function = m_functions[index];
    const Member& member = *function.member;
    // A get of an indexed property takes the indices only; its put adds the value, which is the
    // property's type.
    const size_t count = function.invoke == INVOKE_PROPERTYGET && member.writable ? member.params.size() - 1
                                                                                   : member.params.size();
    // Value-initialised, so lprgelemdescParam is null when there are no parameters, and
    // ReleaseFuncDesc's delete[] is harmless. The unique_ptr frees the description if the
    // parameter array cannot be allocated.
    auto made = std::make_unique<FUNCDESC>();
    if (count > 0) {
        made->lprgelemdescParam = new (std::nothrow) ELEMDESC[count];
        if (!made->lprgelemdescParam)
            return E_OUTOFMEMORY;
        for (size_t i = 0; i < count; ++i) {
            // A put's last parameter is the property's value.
            const bool value = function.invoke == INVOKE_PROPERTYPUT && i + 1 == count;
            // With params {VT_I4, VT_DISPATCH} and valueType 3, the get describes one VT_I4
            // parameter and returns a pointer to library type 3. The put describes VT_I4, then a
            // pointer to type 3 as its value.
            made->lprgelemdescParam[i] = ElemDesc(m_types, member.params[i], true, value ? member.valueType : kNoType);
        }
    }
    made->memid = member.dispid;
    made->funckind = FUNC_DISPATCH;
    made->invkind = function.invoke;
    made->callconv = CC_STDCALL;
    made->cParams = static_cast<SHORT>(count);
    // A put returns nothing, so its result is void whatever the table says.
    if (function.invoke == INVOKE_PROPERTYPUT)
        made->elemdescFunc = ElemDesc(m_types, VT_EMPTY, false);
    else
        made->elemdescFunc = ElemDesc(m_types, member.result, false, member.valueType);
    *desc = made.release();
    return S_OK;
}

void TypeInfo::ReleaseFuncDesc(FUNCDESC* desc)
{
    if (!desc)
        return;
    // Pairs with the new[] in GetFuncDesc; a null array is allowed.
    delete[] desc->lprgelemdescParam;
    delete desc;
}

HRESULT TypeInfo::GetVarDesc(UINT index, VARDESC** desc)
{
    if (!desc)
        return E_POINTER;
    *desc = nullptr;
    if (index >= m_variables.size())
        return TYPE_E_ELEMENTNOTFOUND;
    const Member& member = *m_variables[index];
    auto made = std::make_unique<VARDESC>();
    made->memid = member.dispid;
    // Enumeration constants describe as VT_I4, because SetConstants gives them that result.
    made->elemdescVar = ElemDesc(m_types, member.result, false, member.valueType);
    // Only enumeration constants carry a value. For dispatch variables the union stays at its
    // zeroed oInst.
    if (m_kind == TKIND_ENUM) {
        made->lpvarValue = new (std::nothrow) VARIANT;
        if (!made->lpvarValue)
            return E_OUTOFMEMORY;
        VariantInit(made->lpvarValue);
        made->lpvarValue->vt = VT_I4;
        made->lpvarValue->lVal = member.constant;
        made->varkind = VAR_CONST;
    } else {
        // A variable with a setter is writable; otherwise it is flagged read-only.
        made->wVarFlags = static_cast<WORD>(member.writable ? 0 : VARFLAG_FREADONLY);
        made->varkind = VAR_DISPATCH;
    }
    *desc = made.release();
    return S_OK;
}

void TypeInfo::ReleaseVarDesc(VARDESC* desc)
{
    if (!desc)
        return;
    // Checking varkind tells which union member is live. Only VAR_CONST owns a VARIANT to clear
    // and free.
    if (desc->varkind == VAR_CONST && desc->lpvarValue) {
        VariantClear(desc->lpvarValue);
        delete desc->lpvarValue;
    }
    delete desc;
}

const Member* TypeInfo::Find(MEMBERID memid) const
{
    for (const Member& member : m_members) {
        if (member.dispid == memid)
            return &member;
    }
    return nullptr;
}

HRESULT TypeInfo::GetNames(MEMBERID memid, BSTR* names, UINT maxNames, UINT* count)
{
    if (!names || !count)
        return E_POINTER;
    *count = 0;
    // Function and variable ids are looked up alike in m_members.
    const Member* member = Find(memid);
    if (!member)
        return TYPE_E_ELEMENTNOTFOUND;
    // The tables name no parameters: the member's own name is all there is.
    if (maxNames > 0) {
        SetBstr(&names[0], member->name);
        *count = 1;
    }
    return S_OK;
}

HRESULT TypeInfo::GetRefTypeOfImplType(UINT index, HREFTYPE* ref)
{
    if (!ref)
        return E_POINTER;
    if (index >= m_implemented.size())
        return TYPE_E_ELEMENTNOTFOUND;
    *ref = static_cast<HREFTYPE>(m_implemented[index].interfaceIndex);
    return S_OK;
}

HRESULT TypeInfo::GetImplTypeFlags(UINT index, INT* flags)
{
    if (!flags)
        return E_POINTER;
    if (index >= m_implemented.size())
        return TYPE_E_ELEMENTNOTFOUND;
    *flags = m_implemented[index].flags;
    return S_OK;
}

HRESULT TypeInfo::GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids)
{
    if (!names || !ids)
        return E_POINTER;
    if (count == 0)
        return S_OK;
    // Every slot is reset first, so entries for parameter names come back as DISPID_UNKNOWN. When
    // the member is found, ids[0] is still filled even though extra names make the result
    // DISP_E_UNKNOWNNAME.
    std::fill(ids, ids + count, DISPID_UNKNOWN);
    for (const Member& member : m_members) {
        if (SameName(member.name, names[0])) {
            ids[0] = member.dispid;
            break;
        }
    }
    // Parameters have no names to look up.
    return (ids[0] == DISPID_UNKNOWN || count > 1) ? DISP_E_UNKNOWNNAME : S_OK;
}

HRESULT TypeInfo::GetDocumentation(MEMBERID memid, BSTR* name, BSTR* docString, DWORD* helpContext, BSTR* helpFile)
{
    const std::string* text = &m_name;
    // MEMBERID_NIL asks for the type's own name; any other id must be a member. No doc string,
    // help context or help file exists, so those come back empty.
    if (memid != MEMBERID_NIL) {
        const Member* member = Find(memid);
        if (!member)
            return TYPE_E_ELEMENTNOTFOUND;
        text = &member->name;
    }
    SetBstr(name, *text);
    if (docString)
        *docString = nullptr;
    if (helpContext)
        *helpContext = 0;
    if (helpFile)
        *helpFile = nullptr;
    return S_OK;
}

bool TypeInfo::References(HREFTYPE ref) const
{
    // A type reaches the interfaces it implements and those named as a member's value, and nothing
    // else.
    const bool implemented = std::any_of(m_implemented.begin(), m_implemented.end(),
                                         [ref](const ImplementedInterface& i) { return i.interfaceIndex == ref; });
    return implemented
        || std::any_of(m_members.begin(), m_members.end(), [ref](const Member& m) { return m.valueType == ref; });
}

HRESULT TypeInfo::GetRefTypeInfo(HREFTYPE ref, ITypeInfo** info)
{
    if (!info)
        return E_POINTER;
    // Only the types this one names are reachable from it, as a client gets them from its descriptions.
    if (!References(ref)) {
        *info = nullptr;
        return TYPE_E_ELEMENTNOTFOUND;
    }
    // The library hands out the type with a reference to itself, which is what this type's AddRef
    // counts on too.
    return m_library.GetTypeInfo(ref, info);
}

HRESULT TypeInfo::GetContainingTypeLib(ITypeLib** library, UINT* index)
{
    if (!library)
        return E_POINTER;
    // The caller owns this reference and must Release it.
    m_library.AddRef();
    *library = &m_library;
    if (index)
        *index = m_index;
    return S_OK;
}

// ---- TypeLib --------------------------------------------------------------------------------

TypeLib::TypeLib(const TypeLibLayout& layout)
    : m_name(layout.name), m_libid(layout.libid), m_major(layout.majorVersion), m_minor(layout.minorVersion),
      m_helpString(layout.helpString)
{
    // Interfaces are added first so their indices match the interface indices that classes and
    // value types use. The asserts check that every such index names one of them.
    for (const DispInterfaceLayout& dispatch : layout.interfaces) {
        [[maybe_unused]] const auto inLibrary = [&layout](const auto& typed) {
            return typed.second < layout.interfaces.size();
        };
        assert(std::all_of(dispatch.valueInterfaces.begin(), dispatch.valueInterfaces.end(), inLibrary)
               && "a member's value is an interface of its own library");
        // m_types.size() before the push is this type's index.
        auto info = std::make_unique<TypeInfo>(*this, static_cast<UINT>(m_types.size()), dispatch.iid, TKIND_DISPATCH,
                                               dispatch.name);
        info->SetMembers(MembersOf(dispatch));
        m_types.push_back(std::move(info));
    }
    for (const CoClassLayout& coclass : layout.classes) {
        [[maybe_unused]] const auto inLibrary = [&layout](const ImplementedInterface& i) {
            return i.interfaceIndex < layout.interfaces.size();
        };
        assert(std::all_of(coclass.interfaces.begin(), coclass.interfaces.end(), inLibrary)
               && "a class implements interfaces of its own library");
        auto info = std::make_unique<TypeInfo>(*this, static_cast<UINT>(m_types.size()), coclass.clsid, TKIND_COCLASS,
                                               coclass.name);
        info->SetClass(coclass);
        m_types.push_back(std::move(info));
    }
    for (const EnumLayout& enumeration : layout.enums) {
        auto info = std::make_unique<TypeInfo>(*this, static_cast<UINT>(m_types.size()), enumeration.guid, TKIND_ENUM,
                                               enumeration.name);
        info->SetConstants(enumeration);
        m_types.push_back(std::move(info));
    }
}

HRESULT TypeLib::QueryInterface(REFIID riid, void** object)
{
    return vell::AnswerInterface<ITypeLib>(this, riid, object, IID_IUnknown, IID_ITypeLib);
}

ULONG TypeLib::Release()
{
    // Reaching zero deletes the library and, through m_types, every TypeInfo. Pointers a client
    // got from it are invalid from then on.
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT TypeLib::GetTypeInfo(UINT index, ITypeInfo** info)
{
    if (!info)
        return E_POINTER;
    *info = nullptr;
    if (index >= m_types.size())
        return TYPE_E_ELEMENTNOTFOUND;
    *info = m_types[index].get();
    // The returned TypeInfo's reference is counted on the library.
    AddRef();
    return S_OK;
}

HRESULT TypeLib::GetTypeInfoType(UINT index, TYPEKIND* kind)
{
    if (!kind)
        return E_POINTER;
    if (index >= m_types.size())
        return TYPE_E_ELEMENTNOTFOUND;
    *kind = m_types[index]->Kind();
    return S_OK;
}

HRESULT TypeLib::GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** info)
{
    if (!info)
        return E_POINTER;
    *info = nullptr;
    // Enumerations without a GUID have GUID_NULL, so they are never found here. Otherwise the
    // first type with a matching GUID is returned.
    if (guid == GUID_NULL)
        return TYPE_E_ELEMENTNOTFOUND;
    for (const auto& type : m_types) {
        if (type->Guid() == guid) {
            *info = type.get();
            AddRef();
            return S_OK;
        }
    }
    return TYPE_E_ELEMENTNOTFOUND;
}

HRESULT TypeLib::GetLibAttr(TLIBATTR** attr)
{
    // Always SYS_WIN32, lcid 0 and no library flags.
    if (!attr)
        return E_POINTER;
    *attr = new (std::nothrow) TLIBATTR{m_libid, 0, SYS_WIN32, m_major, m_minor, 0};
    return *attr ? S_OK : E_OUTOFMEMORY;
}

HRESULT TypeLib::GetDocumentation(INT index, BSTR* name, BSTR* docString, DWORD* helpContext, BSTR* helpFile)
{
    // -1 documents the library; any other negative index, or one past the types, is not found. A
    // valid index gives that type's own documentation.
    if (index != -1) {
        if (index < 0 || static_cast<size_t>(index) >= m_types.size())
            return TYPE_E_ELEMENTNOTFOUND;
        return m_types[static_cast<size_t>(index)]->GetDocumentation(MEMBERID_NIL, name, docString, helpContext,
                                                                    helpFile);
    }
    SetBstr(name, m_name);
    SetBstr(docString, m_helpString);
    if (helpContext)
        *helpContext = 0;
    if (helpFile)
        *helpFile = nullptr;
    return S_OK;
}

} // namespace

HRESULT CreateTypeLib(const TypeLibLayout& layout, ITypeLib** library)
{
    if (!library)
        return E_POINTER;
    // *library is written even when allocation fails, so the caller sees null alongside
    // E_OUTOFMEMORY.
    auto* made = new (std::nothrow) TypeLib(layout);
    *library = made;
    if (!made)
        return E_OUTOFMEMORY;
    // Takes the count from 0 to 1: the caller's reference.
    made->AddRef();
    return S_OK;
}

HRESULT LoadRegisteredTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid,
                              const std::function<TypeLibLayout()>& describe, ITypeLib** library)
{
    if (!library)
        return E_POINTER;
    *library = nullptr;
    // Version 1.0 is formatted as "1.0" for the registration lookup.
    CString version;
    version.Format("%u.%u", major, minor);
    CString helpString;
    // Registration is checked before the cache, so a cached library is only returned while its
    // registration still names it.
    if (!FindRegisteredTypeLibrary(libid, version, &helpString))
        return TYPE_E_LIBNOTREGISTERED;
    // Lookup ignores the locale, so every lcid shares one library.
    TypeLibCache& cache = GetTypeLibCache(libid);
    if (SUCCEEDED(cache.Lookup(lcid, library)))
        return S_OK;
    // `describe` runs only on a cache miss. The id, version and, when the layout has none, the
    // registered help string override what it returns.
    TypeLibLayout layout = describe();
    layout.libid = libid;
    layout.majorVersion = major;
    layout.minorVersion = minor;
    if (layout.helpString.empty())
        layout.helpString = static_cast<const char*>(helpString);
    // Two callers that miss at once each build a library. Cache keeps only the first, and the
    // other caller keeps its own uncached one.
    const HRESULT hr = CreateTypeLib(layout, library);
    if (SUCCEEDED(hr))
        cache.Cache(lcid, *library);
    return hr;
}

// ---- cache ----------------------------------------------------------------------------------

TypeLibCache::~TypeLibCache()
{
    if (m_library)
        m_library->Release();
}

HRESULT TypeLibCache::Lookup(LCID, ITypeLib** library)
{
    if (!library)
        return E_POINTER;
    // The cache's reference is copied and AddRef'd under the lock, so a concurrent Cache cannot
    // hand out a half-set library.
    std::lock_guard lock(m_mutex);
    *library = m_library;
    if (!m_library)
        return TYPE_E_LIBNOTREGISTERED;
    m_library->AddRef();
    return S_OK;
}

void TypeLibCache::Cache(LCID, ITypeLib* library)
{
    std::lock_guard lock(m_mutex);
    // The first library cached stays for the process, and null is ignored.
    if (m_library || !library)
        return;
    library->AddRef();
    m_library = library;
}

TypeLibCache& GetTypeLibCache(REFGUID libid)
{
    // Never destroyed: an object may ask for its library while the process exits.
    static auto* caches = new std::map<GUID, std::unique_ptr<TypeLibCache>>;
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    // Caches are heap-allocated per id and never erased, so the returned reference stays valid
    // after the map lock is released.
    auto& cache = (*caches)[libid];
    if (!cache)
        cache = std::make_unique<TypeLibCache>();
    return *cache;
}

} // namespace vell

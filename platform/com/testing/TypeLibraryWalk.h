// Tests of type information: what a client reads walking a library, or the one it reaches from an
// object's IDispatch (GetTypeInfo, then GetContainingTypeLib), in plain values to compare.
#pragma once

#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/TypeInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace vell::test {

// A member as the library describes it. `invoke` is 0 for a variable (a property the client reads
// and, unless read-only, writes), else the INVOKEKIND of a function. Types as a dispatch table gives
// them: a pointer parameter is VT_BYREF of its base type, void is VT_EMPTY, an interface of the
// library VT_DISPATCH (ReadType::valueTypes names it) and an enumeration VT_I4.
struct ReadMember {
    std::string name;
    DISPID dispid = DISPID_UNKNOWN;
    int invoke = 0;
    VARTYPE type = VT_EMPTY;
    std::vector<VARTYPE> params;
    bool readOnly = false;
    bool operator==(const ReadMember&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ReadMember& member)
{
    out << member.name << " (" << member.dispid << ", " << (member.invoke ? "function " : "variable ")
        << member.invoke << ") : " << member.type << " (";
    for (const VARTYPE vt : member.params)
        out << vt << ' ';
    return out << ')' << (member.readOnly ? " read-only" : "");
}

struct ReadType {
    std::string name;
    GUID guid{};
    TYPEKIND kind = TKIND_DISPATCH;
    std::vector<ReadMember> members; // variables, then functions, in the library's order
    std::vector<std::pair<std::string, int>> implemented; // a class's interfaces by name, with their flags
    // Members whose value the library declares as one of its own types: member name, type name.
    std::vector<std::pair<std::string, std::string>> valueTypes;
    // An enumeration's constants, in order: name and value.
    std::vector<std::pair<std::string, LONG>> constants;
};

struct ReadLibrary {
    std::string name;
    std::string helpString;
    GUID libid{};
    WORD major = 0;
    WORD minor = 0;
    // The type the IDispatch handed out (WalkTypeLibrary only).
    std::string primary;
    std::vector<ReadType> types;

    const ReadType* Find(const std::string& typeName) const
    {
        const auto found = std::find_if(types.begin(), types.end(), [&](const ReadType& t) { return t.name == typeName; });
        return found == types.end() ? nullptr : &*found;
    }
};

inline std::string TypeName(ITypeInfo* info, MEMBERID memid = MEMBERID_NIL)
{
    Bstr name;
    if (FAILED(info->GetDocumentation(memid, name.Receive(), nullptr, nullptr, nullptr)))
        return "?";
    return std::string(name.ToString());
}

// The type `desc` of a member of `info`; `named` receives the name of the library's type it refers
// to, if any ("?" when `info` cannot hand that type out).
inline VARTYPE VarTypeOf(ITypeInfo* info, const TYPEDESC& desc, std::string* named = nullptr)
{
    const auto userDefined = [&](HREFTYPE ref) {
        ComPtr<ITypeInfo> referenced;
        TYPEATTR* attr = nullptr;
        VARTYPE vt = VT_EMPTY;
        std::string name = "?";
        if (SUCCEEDED(info->GetRefTypeInfo(ref, referenced.ReleaseAndGetAddressOf()))
            && SUCCEEDED(referenced->GetTypeAttr(&attr))) {
            vt = attr->typekind == TKIND_ENUM ? VARTYPE{VT_I4} : VARTYPE{VT_DISPATCH};
            name = TypeName(referenced.get());
            referenced->ReleaseTypeAttr(attr);
        }
        if (named)
            *named = name;
        return vt;
    };
    if (desc.vt == VT_USERDEFINED)
        return userDefined(desc.hreftype);
    if (desc.vt == VT_PTR && desc.lptdesc->vt == VT_USERDEFINED)
        return userDefined(desc.lptdesc->hreftype);
    if (desc.vt == VT_PTR)
        return static_cast<VARTYPE>(desc.lptdesc->vt | VT_BYREF);
    return desc.vt == VT_VOID ? VARTYPE{VT_EMPTY} : desc.vt;
}

inline ReadType ReadTypeInfo(ITypeInfo* info)
{
    ReadType type;
    type.name = TypeName(info);
    TYPEATTR* attr = nullptr;
    if (FAILED(info->GetTypeAttr(&attr)))
        return type;
    type.guid = attr->guid;
    type.kind = attr->typekind;
    const auto noteValueType = [&type](const std::string& member, const std::string& named) {
        if (!named.empty())
            type.valueTypes.emplace_back(member, named);
    };
    for (UINT i = 0; i < attr->cVars; ++i) {
        VARDESC* var = nullptr;
        if (FAILED(info->GetVarDesc(i, &var)))
            continue;
        const std::string name = TypeName(info, var->memid);
        if (var->varkind == VAR_CONST) {
            const bool number = var->lpvarValue && var->lpvarValue->vt == VT_I4;
            type.constants.emplace_back(name, number ? var->lpvarValue->lVal : LONG{-1});
            EXPECT_TRUE(number) << name;
            info->ReleaseVarDesc(var);
            continue;
        }
        std::string named;
        type.members.push_back({name, var->memid, 0, VarTypeOf(info, var->elemdescVar.tdesc, &named), {},
                                (var->wVarFlags & VARFLAG_FREADONLY) != 0});
        noteValueType(name, named);
        info->ReleaseVarDesc(var);
    }
    for (UINT i = 0; i < attr->cFuncs; ++i) {
        FUNCDESC* func = nullptr;
        if (FAILED(info->GetFuncDesc(i, &func)))
            continue;
        std::string named;
        ReadMember member{TypeName(info, func->memid), func->memid, func->invkind,
                          VarTypeOf(info, func->elemdescFunc.tdesc, &named), {}, false};
        noteValueType(member.name, named);
        for (SHORT p = 0; p < func->cParams; ++p)
            member.params.push_back(VarTypeOf(info, func->lprgelemdescParam[p].tdesc));
        type.members.push_back(std::move(member));
        info->ReleaseFuncDesc(func);
    }
    for (UINT i = 0; i < attr->cImplTypes; ++i) {
        HREFTYPE ref = 0;
        INT flags = 0;
        ComPtr<ITypeInfo> implemented;
        if (SUCCEEDED(info->GetRefTypeOfImplType(i, &ref)) && SUCCEEDED(info->GetImplTypeFlags(i, &flags))
            && SUCCEEDED(info->GetRefTypeInfo(ref, implemented.ReleaseAndGetAddressOf())))
            type.implemented.emplace_back(TypeName(implemented.get()), flags);
    }
    info->ReleaseTypeAttr(attr);
    return type;
}

// Everything a client reads in `library`.
inline ReadLibrary ReadTypeLib(ITypeLib* library)
{
    ReadLibrary read;
    Bstr name;
    Bstr help;
    library->GetDocumentation(-1, name.Receive(), help.Receive(), nullptr, nullptr);
    read.name = name.ToString();
    read.helpString = help.ToString();
    TLIBATTR* attr = nullptr;
    if (SUCCEEDED(library->GetLibAttr(&attr))) {
        read.libid = attr->guid;
        read.major = attr->wMajorVerNum;
        read.minor = attr->wMinorVerNum;
        library->ReleaseTLibAttr(attr);
    }
    for (UINT i = 0; i < library->GetTypeInfoCount(); ++i) {
        ComPtr<ITypeInfo> info;
        if (SUCCEEDED(library->GetTypeInfo(i, info.ReleaseAndGetAddressOf())))
            read.types.push_back(ReadTypeInfo(info.get()));
    }
    return read;
}

// Everything a client finds from `dispatch`; an empty library (and a test failure) when it finds none.
inline ReadLibrary WalkTypeLibrary(IDispatch* dispatch)
{
    UINT count = 0;
    EXPECT_EQ(dispatch->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    ComPtr<ITypeInfo> primary;
    ComPtr<ITypeLib> library;
    const HRESULT hr = dispatch->GetTypeInfo(0, LOCALE_SYSTEM_DEFAULT, primary.ReleaseAndGetAddressOf());
    EXPECT_EQ(hr, S_OK);
    if (FAILED(hr) || FAILED(primary->GetContainingTypeLib(library.ReleaseAndGetAddressOf(), nullptr))) {
        ADD_FAILURE() << "no type library behind the IDispatch";
        return ReadLibrary{};
    }
    ReadLibrary read = ReadTypeLib(library.get());
    read.primary = TypeName(primary.get());
    return read;
}

} // namespace vell::test

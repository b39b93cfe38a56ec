// Type libraries built from dispatch tables. Libraries have no binary form here: a server describes
// its library as dispatch interfaces over its tables (and a class implementing them), and the
// description becomes an ITypeLib with one ITypeInfo per interface and class.
//
// In a dispatch interface a property that takes no index is a variable (VAR_DISPATCH, read-only
// without a setter); an indexed property is a get function and, when writable, a put function; a
// method is a function. Types are the table's VARTYPEs: VT_EMPTY as a result is void, a VT_BYREF type
// is a pointer to its base type (an out parameter). A member whose value the layout declares as one
// of the library's interfaces is a pointer to a VT_USERDEFINED type naming it.
//
// An enumeration is a type of its own (TKIND_ENUM): one constant (VAR_CONST, VT_I4) per name, read
// through GetVarDesc, GetNames and GetDocumentation like any member.
#pragma once

#include "platform/com/DispatchTable.h"
#include "platform/com/TypeInfo.h"

#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace vell {

struct DispRange {
    DISPID first;
    DISPID last;
};

struct DispInterfaceLayout {
    std::string name;
    IID iid{};
    // Searched in order; a dispatch id that two tables hold is the first's.
    std::vector<const DispatchTable*> tables;
    // The dispatch ids the interface declares; empty for every member of the tables.
    std::vector<DispRange> members;
    // Names the library gives where they differ from the table's.
    std::vector<std::pair<DISPID, std::string>> names;
    // Members whose value (a result, or a property's value) is one of the library's interfaces, by
    // index into TypeLibLayout::interfaces: the table can only say IDispatch.
    std::vector<std::pair<DISPID, size_t>> valueInterfaces;
};

struct ImplementedInterface {
    size_t interfaceIndex; // into TypeLibLayout::interfaces
    int flags;             // IMPLTYPEFLAG_...
};

struct CoClassLayout {
    std::string name;
    CLSID clsid{};
    WORD typeFlags = TYPEFLAG_FCANCREATE;
    std::vector<ImplementedInterface> interfaces;
};

struct EnumConstant {
    std::string name;
    LONG value;
};

struct EnumLayout {
    std::string name;
    // Enumerations usually have none; GetTypeInfoOfGuid never finds GUID_NULL.
    GUID guid{};
    std::vector<EnumConstant> constants;
};

struct TypeLibLayout {
    std::string name;
    GUID libid{};
    WORD majorVersion = 1;
    WORD minorVersion = 0;
    std::string helpString;
    std::vector<DispInterfaceLayout> interfaces;
    // The classes follow the interfaces in the library's order, and the enumerations the classes, so
    // an interface's index is its type's index.
    std::vector<CoClassLayout> classes;
    std::vector<EnumLayout> enums;
};

// The member ids of an enumeration's constants: the first's, then one more for each.
constexpr MEMBERID kFirstEnumConstantId = 0x40000000;

// A new library holding copies of everything it describes (the tables may go with their module); its
// one reference is the caller's.
HRESULT CreateTypeLib(const TypeLibLayout& layout, ITypeLib** library);

// The library `libid` at version `major`.`minor`, when its registration names it (else
// TYPE_E_LIBNOTREGISTERED): the one cached for it, else a new one made from `describe`'s layout under
// that id and version, with the registered help string unless the layout brings its own, and cached.
HRESULT LoadRegisteredTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid,
                              const std::function<TypeLibLayout()>& describe, ITypeLib** library);

// The libraries loaded in this process, one per library id, so every object of a class shares one.
class TypeLibCache {
public:
    TypeLibCache() = default;
    ~TypeLibCache();
    TypeLibCache(const TypeLibCache&) = delete;
    TypeLibCache& operator=(const TypeLibCache&) = delete;

    // S_OK with a new reference to the library cached for `lcid` (every locale shares one), else
    // TYPE_E_LIBNOTREGISTERED.
    HRESULT Lookup(LCID lcid, ITypeLib** library);
    // Keeps a reference of its own; a library cached earlier stays.
    void Cache(LCID lcid, ITypeLib* library);

private:
    std::mutex m_mutex;
    ITypeLib* m_library = nullptr;
};

// The cache of library `libid`, made on first use, living until the process ends.
TypeLibCache& GetTypeLibCache(REFGUID libid);

} // namespace vell

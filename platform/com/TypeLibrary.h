// Type libraries built from dispatch tables. Libraries have no binary form here: a server describes
// its library as dispatch interfaces over its tables (and a class implementing them), and the
// description becomes an ITypeLib with one ITypeInfo per interface and class.
//
// In a dispatch interface a property that takes no index is a variable (VAR_DISPATCH, read-only
// without a setter); an indexed property is a get function and, when writable, a put function; a
// method is a function. Types are the table's VARTYPEs: VT_EMPTY as a result is void, a VT_BYREF type
// is a pointer to its base type (an out parameter).
#pragma once

#include "platform/com/DispatchTable.h"
#include "platform/com/TypeInfo.h"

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

struct TypeLibLayout {
    std::string name;
    GUID libid{};
    WORD majorVersion = 1;
    WORD minorVersion = 0;
    std::string helpString;
    std::vector<DispInterfaceLayout> interfaces;
    // The class, when the library has one; it follows the interfaces in the library's order.
    std::vector<CoClassLayout> classes;
};

// A new library holding copies of everything it describes (the tables may go with their module); its
// one reference is the caller's.
HRESULT CreateTypeLib(const TypeLibLayout& layout, ITypeLib** library);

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

// Resources of a type of the module's own choosing (RCDATA and custom types): blocks of bytes kept as
// C++ tables keyed by type and name, like the module's strings and templates. A name or a type is a
// number (MAKEINTRESOURCE) or a text, compared without regard to case. The lookups answer the bytes
// in place: a loaded resource stays valid while its module lives.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/GlobalMemory.h"
#include "platform/base/ResourceModule.h"
#include "platform/base/WinTypes.h"

#include <vector>

#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCE(i) (reinterpret_cast<LPCTSTR>(static_cast<UINT_PTR>(static_cast<WORD>(i))))
#endif
#ifndef IS_INTRESOURCE
#define IS_INTRESOURCE(p) ((reinterpret_cast<UINT_PTR>(p) >> 16) == 0)
#endif

// The raw data type.
#define RT_RCDATA MAKEINTRESOURCE(10)

struct HRSRC__;
using HRSRC = HRSRC__*;

namespace vell {

class DataResource {
public:
    DataResource(const ResourceModule& module, LPCTSTR type, LPCTSTR name, std::vector<BYTE> bytes);
    ~DataResource();
    DataResource(const DataResource&) = delete;
    DataResource& operator=(const DataResource&) = delete;

    const std::vector<BYTE>& Bytes() const { return m_bytes; }

private:
    HINSTANCE m_module;
    CString m_key;
    std::vector<BYTE> m_bytes;
};

} // namespace vell

// The resource of that name and type in `module`, or in the search order of ResourceModule.h when
// `module` is null; null when there is none.
HRSRC FindResource(HMODULE module, LPCTSTR name, LPCTSTR type);
// The handle LockResource takes, or null for a resource that is gone. Nothing needs freeing.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
// The first byte of a loaded resource; null for a handle that names none.
LPVOID LockResource(HGLOBAL loaded);
// The resource's length in bytes; 0 for a resource that is gone.
DWORD SizeofResource(HMODULE module, HRSRC resource);

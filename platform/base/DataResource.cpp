/*
 * Keeps one process-wide table, under one mutex, from module plus "type/name" key to each live
 * DataResource. A DataResource adds itself on construction and removes itself on destruction.
 * FindResource looks the key up in one module or along the resource search order. The HRSRC and
 * HGLOBAL handles are the DataResource pointer itself. Load, Lock and Sizeof accept a handle only
 * while it is still in the table.
 */
#include "platform/base/DataResource.h"

#include <cctype>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace {

struct Table {
    std::mutex mutex;
    std::map<std::pair<HINSTANCE, std::string>, const vell::DataResource*> entries;
};

Table& TheTable()
{
    // Never destroyed: a resource of static storage may leave at any time during exit.
    static auto* table = new Table;
    return *table;
}

// "#10" for a number, the text in capitals otherwise.
std::string KeyPart(LPCTSTR part)
{
    // A value with its upper 16 bits zero is a resource number, not a text pointer, so
    // MAKEINTRESOURCE(10) becomes "#10".
    if (IS_INTRESOURCE(part)) {
        // Appended rather than concatenated: GCC 12 optimising reports a false overlap (-Wrestrict) in
        // "#" + std::string.
        std::string key("#");
        key += std::to_string(reinterpret_cast<UINT_PTR>(part));
        return key;
    }
    // Upper-casing makes "Logo" and "LOGO" the same key.
    std::string text(part);
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string KeyOf(LPCTSTR type, LPCTSTR name)
{
    // RT_RCDATA with the name "logo" gives "#10/LOGO".
    return KeyPart(type) + "/" + KeyPart(name);
}

// A handle names a resource only while it is in the table.
const vell::DataResource* Live(const void* handle)
{
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    // Compares values only, so a handle to a destroyed resource is rejected without being
    // dereferenced.
    for (const auto& entry : table.entries) {
        if (entry.second == handle)
            return entry.second;
    }
    return nullptr;
}

} // namespace

namespace vell {

DataResource::DataResource(const ResourceModule& module, LPCTSTR type, LPCTSTR name, std::vector<BYTE> bytes)
    : m_module(module.Handle()), m_key(KeyOf(type, name).c_str()), m_bytes(std::move(bytes))
{
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    // A second resource with the same module and key replaces the first one's entry.
    table.entries[{m_module, std::string(m_key.GetString())}] = this;
}

DataResource::~DataResource()
{
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    const auto entry = table.entries.find({m_module, std::string(m_key.GetString())});
    // Erased only when the entry is still this object, so destroying a replaced resource leaves
    // its successor findable.
    if (entry != table.entries.end() && entry->second == this)
        table.entries.erase(entry);
}

} // namespace vell

HRSRC FindResource(HMODULE module, LPCTSTR name, LPCTSTR type)
{
    if (!name || !type)
        return nullptr;
    const std::string key = KeyOf(type, name);
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    const auto find = [&](HINSTANCE in) -> HRSRC {
        const auto entry = table.entries.find({in, key});
        return entry == table.entries.end() ? nullptr
                                            : reinterpret_cast<HRSRC>(const_cast<vell::DataResource*>(entry->second));
    };
    // Given a module, only that module is searched.
    if (module)
        return find(module);
    for (const HINSTANCE in : vell::ResourceSearchOrder()) {
        if (const HRSRC found = find(in))
            return found;
    }
    return nullptr;
}

HGLOBAL LoadResource(HMODULE, HRSRC resource)
{
    return Live(resource) ? reinterpret_cast<HGLOBAL>(resource) : nullptr;
}

LPVOID LockResource(HGLOBAL loaded)
{
    const vell::DataResource* resource = Live(loaded);
    return resource ? const_cast<BYTE*>(resource->Bytes().data()) : nullptr;
}

DWORD SizeofResource(HMODULE, HRSRC resource)
{
    const vell::DataResource* live = Live(resource);
    return live ? static_cast<DWORD>(live->Bytes().size()) : 0;
}

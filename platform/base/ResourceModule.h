// Resources are C++ tables in the module that owns them, asked for by id. A module (the program or
// one of its in-process servers) keeps one ResourceModule, whose handle names it; the ids of two
// modules may overlap, so a lookup asks the current resource module first and then the program's own.
// This part holds the string tables; menus and accelerators (platform/qt) key their tables by the
// same handles.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/UiServices.h"
#include "platform/base/WinTypes.h"

#include <initializer_list>
#include <map>
#include <mutex>
#include <span>
#include <utility>

namespace vell {

struct StringResource {
    UINT id;
    const char* text;
};

class ResourceModule {
public:
    explicit ResourceModule(const char* name);
    // Withdraws the module's strings, so a server library that unloads leaves nothing behind.
    ~ResourceModule();
    ResourceModule(const ResourceModule&) = delete;
    ResourceModule& operator=(const ResourceModule&) = delete;

    HINSTANCE Handle() const { return m_handle; }
    const CString& Name() const { return m_name; }

    // Adds entries to the module's string table; an id given twice keeps the later text. The texts
    // are copied.
    void AddStrings(std::initializer_list<StringResource> strings);
    void AddStrings(std::span<const StringResource> strings);

private:
    HINSTANCE m_handle;
    CString m_name;
};

// The program's own module: searched after the current resource module, and the current one until
// AfxSetResourceHandle names another.
ResourceModule& ApplicationResources();

// The text of `id` in `module` alone; FALSE (and `text` untouched) when the module does not have it or
// is not registered.
bool FindStringResource(HINSTANCE module, UINT id, CString& text);

// The modules that a lookup by id asks, in order: the current resource module, then the program's
// own (once, when they are the same).
struct ResourceSearch {
    HINSTANCE modules[2];
    int count;
    const HINSTANCE* begin() const { return modules; }
    const HINSTANCE* end() const { return modules + count; }
};
ResourceSearch ResourceSearchOrder();

// The resources of one kind (menus, dialog templates, bitmaps, ...) that register themselves by module
// and id while they live, found in the search order above. Instances are never destroyed, so a
// resource object of static storage may leave it at any time during exit.
template <typename Resource>
class ResourceRegistry {
public:
    static ResourceRegistry& Instance()
    {
        static auto* registry = new ResourceRegistry;
        return *registry;
    }
    void Add(HINSTANCE module, UINT id, const Resource* resource)
    {
        std::lock_guard lock(m_mutex);
        m_table[{module, id}] = resource;
    }
    // Forgets the entry only while it is still this resource's (a later one of the same id replaced it).
    void Remove(HINSTANCE module, UINT id, const Resource* resource)
    {
        std::lock_guard lock(m_mutex);
        const auto entry = m_table.find({module, id});
        if (entry != m_table.end() && entry->second == resource)
            m_table.erase(entry);
    }
    // The resource of one module only.
    const Resource* FindIn(HINSTANCE module, UINT id) const
    {
        std::lock_guard lock(m_mutex);
        const auto entry = m_table.find({module, id});
        return entry == m_table.end() ? nullptr : entry->second;
    }
    const Resource* Find(UINT id) const
    {
        std::lock_guard lock(m_mutex);
        for (const HINSTANCE module : ResourceSearchOrder()) {
            const auto entry = m_table.find({module, id});
            if (entry != m_table.end())
                return entry->second;
        }
        return nullptr;
    }

private:
    mutable std::mutex m_mutex;
    std::map<std::pair<HINSTANCE, UINT>, const Resource*> m_table;
};

} // namespace vell

HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE module);

// %1 ... %9 in the format are replaced by the given texts; a %n with no text given stays as it is.
// The string is left as it was when the table has no entry `idString`.
void AfxFormatStrings(CString& result, const char* format, const char* const* texts, int count);
void AfxFormatString1(CString& result, UINT idString, const char* text1);
void AfxFormatString2(CString& result, UINT idString, const char* text1, const char* text2);

// A message box whose text is the string-table entry `idPrompt` (empty when there is none).
int AfxMessageBox(UINT idPrompt, UINT type = MB_OK, UINT helpId = static_cast<UINT>(-1));

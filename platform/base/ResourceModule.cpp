/*
 * Keeps, per module handle, a table of string ids and texts behind one process-wide lock, plus the
 * handle of the current resource module. A module registers an empty table when constructed, fills
 * it through AddStrings and withdraws it when destroyed, clearing the current handle if it was its
 * own. Lookups by id walk ResourceSearchOrder, so the current module is asked first and the
 * application's second. The CString loaders and the Afx formatting and message-box helpers are
 * built on these lookups.
 */
#include "platform/base/ResourceModule.h"

#include <map>
#include <mutex>

namespace vell {
namespace {

// Strings may be loaded from any thread (calculation messages), so the tables sit behind a lock.
struct Registry {
    std::mutex mutex;
    std::map<HINSTANCE, std::map<UINT, CString>> strings;
    HINSTANCE current = nullptr;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

// Handles are the modules' addresses: unique while the module lives, and only ever compared.
HINSTANCE HandleOf(const ResourceModule* module)
{
    return reinterpret_cast<HINSTANCE>(const_cast<ResourceModule*>(module));
}

} // namespace

ResourceModule::ResourceModule(const char* name) : m_handle(HandleOf(this)), m_name(name)
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    // Indexing inserts an empty table, so the module counts as registered even before any strings
    // are added.
    registry.strings[m_handle];
}

ResourceModule::~ResourceModule()
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.strings.erase(m_handle);
    // Clearing it makes AfxGetResourceHandle fall back to the application's handle instead of a
    // handle with no table.
    if (registry.current == m_handle)
        registry.current = nullptr;
}

void ResourceModule::AddStrings(std::initializer_list<StringResource> strings)
{
    AddStrings(std::span<const StringResource>(strings.begin(), strings.size()));
}

void ResourceModule::AddStrings(std::span<const StringResource> strings)
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    auto& table = registry.strings[m_handle];
    for (const StringResource& entry : strings)
        table[entry.id] = entry.text;
}

ResourceModule& ApplicationResources()
{
    static ResourceModule module("application");
    return module;
}

bool FindStringResource(HINSTANCE module, UINT id, CString& text)
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    // A handle with no table, null included, yields false and leaves `text` as it was.
    const auto table = registry.strings.find(module);
    if (table == registry.strings.end())
        return false;
    const auto entry = table->second.find(id);
    if (entry == table->second.end())
        return false;
    text = entry->second;
    return true;
}

ResourceSearch ResourceSearchOrder()
{
    const HINSTANCE application = ApplicationResources().Handle();
    const HINSTANCE current = AfxGetResourceHandle();
    // Example: before any AfxSetResourceHandle call the current handle is the application's,
    // giving {application}, count 1; after setting a server's handle it is {server, application},
    // count 2.
    if (current == application)
        return {{application, nullptr}, 1};
    return {{current, application}, 2};
}

} // namespace vell

HINSTANCE AfxGetResourceHandle()
{
    // Fetched before taking the lock, because the first call constructs the application module,
    // whose constructor locks the same non-recursive mutex.
    const HINSTANCE application = vell::ApplicationResources().Handle();
    vell::Registry& registry = vell::TheRegistry();
    std::lock_guard lock(registry.mutex);
    return registry.current ? registry.current : application;
}

void AfxSetResourceHandle(HINSTANCE module)
{
    vell::Registry& registry = vell::TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.current = module;
}

BOOL CString::LoadString(UINT id)
{
    for (const HINSTANCE module : vell::ResourceSearchOrder()) {
        if (vell::FindStringResource(module, id, *this))
            return TRUE;
    }
    // Unlike FindStringResource, a failed load empties the string.
    Empty();
    return FALSE;
}

BOOL CString::LoadString(HINSTANCE module, UINT id)
{
    if (vell::FindStringResource(module, id, *this))
        return TRUE;
    Empty();
    return FALSE;
}

void AfxFormatStrings(CString& result, const char* format, const char* const* texts, int count)
{
    CString formatted;
    for (const char* at = format; *at; ++at) {
        // at[1] is read only when at[0] is '%', so at worst it is the terminator and the test
        // fails. Example: "%2 of %1" with {"a","b"} gives "b of a".
        const bool isPlaceholder = at[0] == '%' && at[1] >= '1' && at[1] <= '9';
        const int index = isPlaceholder ? at[1] - '1' : -1;
        if (index < 0 || index >= count) {
            formatted += *at;
            continue;
        }
        formatted += texts[index];
        // Skips the digit so it is not copied after the inserted text.
        ++at;
    }
    result = formatted;
}

void AfxFormatString1(CString& result, UINT idString, const char* text1)
{
    CString format;
    if (!format.LoadString(idString))
        return;
    AfxFormatStrings(result, format, &text1, 1);
}

void AfxFormatString2(CString& result, UINT idString, const char* text1, const char* text2)
{
    CString format;
    if (!format.LoadString(idString))
        return;
    const char* const texts[] = {text1, text2};
    AfxFormatStrings(result, format, texts, 2);
}

int AfxMessageBox(UINT idPrompt, UINT type, UINT helpId)
{
    CString prompt;
    prompt.LoadString(idPrompt);
    // The default help id, all bits set, means the prompt's id is passed as the help id.
    return AfxMessageBox(prompt, type, helpId == static_cast<UINT>(-1) ? idPrompt : helpId);
}

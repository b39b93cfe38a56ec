/*
 * Looks up command rows by id and derives from them the menu texts, the string-table entries and
 * the accelerator keys. Tables join a process-wide list through CommandTableRegistration, whose
 * constructor appends the span and whose destructor removes it, and FindRegisteredCommand searches
 * that list in registration order.
 */
#include "platform/qt/CommandTable.h"

#include <cassert>

namespace vell {

const CommandRow* FindCommand(std::span<const CommandRow> rows, UINT id)
{
    // A linear scan that answers the first row with the id, so a second row with the same id in
    // one table is never reached.
    for (const CommandRow& row : rows) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

const CommandRow& CommandOf(std::span<const CommandRow> rows, UINT id)
{
    if (const CommandRow* row = FindCommand(rows, id))
        return *row;
    assert(false && "every command of a menu has a row in its table");
    // When asserts are off, the missing row comes back with only its id set; it is one object per
    // thread, so the next missing lookup on that thread rewrites it.
    static thread_local CommandRow missing;
    missing = CommandRow{.id = id};
    return missing;
}

MenuItemTemplate MenuItemOf(std::span<const CommandRow> rows, UINT id, UINT flags)
{
    const CommandRow& row = CommandOf(rows, id);
    return {MenuItemText(row), id, flags, {}};
}

MenuItemTemplate ContextItemOf(std::span<const CommandRow> rows, UINT id)
{
    return {ContextItemText(CommandOf(rows, id)), id, MF_STRING, {}};
}

CString MenuKeyText(const CommandRow& row)
{
    if (row.keyText != nullptr)
        return row.keyText;
    return row.key != nullptr ? row.key : "";
}

CString MenuItemText(const CommandRow& row)
{
    CString text = row.menu != nullptr ? row.menu : "";
    const CString key = MenuKeyText(row);
    // For example menu "&Next" with key "Ctrl+PageUp" gives "&Next\tCtrl+PageUp"; with no key the
    // tab is left off.
    if (!key.IsEmpty())
        text += "\t" + key;
    return text;
}

CString ContextItemText(const CommandRow& row)
{
    if (row.context != nullptr)
        return row.context;
    CString text = row.menu != nullptr ? row.menu : "";
    // Every '&' is removed, so "&Open" becomes "Open".
    text.Remove('&');
    return text;
}

std::vector<CString> CommandStringTexts(std::span<const CommandRow> rows)
{
    std::vector<CString> texts;
    texts.reserve(rows.size());
    for (const CommandRow& row : rows) {
        CString text;
        // A row without a prompt yields an empty text and its tip is dropped; the texts stay
        // index-aligned with the rows, which AddCommandStrings relies on.
        if (row.prompt != nullptr) {
            text = row.prompt;
            if (row.tip != nullptr)
                text += CString("\n") + row.tip;
        }
        texts.push_back(text);
    }
    return texts;
}

void AddCommandStrings(ResourceModule& module, std::span<const CommandRow> rows)
{
    // AddStrings copies the texts, so they need to live only through the call.
    const std::vector<CString> texts = CommandStringTexts(rows);
    std::vector<StringResource> strings;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Rows without a prompt add no string entry.
        if (rows[i].prompt != nullptr)
            strings.push_back({rows[i].id, texts[i].GetString()});
    }
    module.AddStrings(strings);
}

std::vector<AcceleratorKey> CommandKeys(std::span<const CommandRow> rows, unsigned table)
{
    std::vector<AcceleratorKey> keys;
    for (const CommandRow& row : rows) {
        // keyTables is a bit mask, so a row with kFrameKeys | kDocumentKeys lands in both tables.
        if (row.key != nullptr && (row.keyTables & table) != 0)
            keys.push_back({row.key, row.id});
    }
    return keys;
}

namespace {

std::vector<std::span<const CommandRow>>& RegisteredTables()
{
    static std::vector<std::span<const CommandRow>> tables;
    return tables;
}

} // namespace

CommandTableRegistration::CommandTableRegistration(std::span<const CommandRow> rows) : m_rows(rows)
{
    RegisteredTables().push_back(rows);
}

CommandTableRegistration::~CommandTableRegistration()
{
    std::erase_if(RegisteredTables(), [this](std::span<const CommandRow> table) {
        // Matches on both pointer and length, so only registrations of this exact span are
        // removed.
        return table.data() == m_rows.data() && table.size() == m_rows.size();
    });
}

const CommandRow* FindRegisteredCommand(UINT id, const CString& itemText)
{
    const CommandRow* first = nullptr;
    for (const std::span<const CommandRow> table : RegisteredTables()) {
        const CommandRow* row = FindCommand(table, id);
        if (row == nullptr)
            continue;
        // An empty itemText never matches, so then the first table that has the id wins.
        if (!itemText.IsEmpty() && (MenuItemText(*row) == itemText || ContextItemText(*row) == itemText))
            return row;
        if (first == nullptr)
            first = row;
    }
    return first;
}

} // namespace vell

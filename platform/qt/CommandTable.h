// A command's one home: a row per command of a module's folder with everything the user reads of it
// (the menu item's text, the status bar's prompt, the tool tip, the key and its help topic). The
// string table, the accelerator tables and the menus' item texts are built from the rows, so a
// command gains a key or a prompt in one place and its menu item shows the key it answers to.
//
//     constexpr vell::CommandRow kRows[] = {
//         {.id = ID_FILE_NEW, .menu = "&New", .prompt = "Create a new project", .tip = "New",
//          .key = "Ctrl+N", .keyTables = vell::kFrameKeys | vell::kDocumentKeys},
//     };
#pragma once

#include "platform/base/CString.h"
#include "platform/base/ResourceModule.h"
#include "platform/base/WinTypes.h"
#include "platform/qt/Accelerators.h"
#include "platform/qt/Menu.h"

#include <span>
#include <vector>

namespace vell {

// Which of a program's accelerator tables hold a row's key: the main frame's (no document open) and
// a document window's.
inline constexpr unsigned kFrameKeys = 1;
inline constexpr unsigned kDocumentKeys = 2;

struct CommandRow {
    UINT id = 0;
    // The menu item's text with its mnemonic, without the key.
    const char* menu = nullptr;
    // The status bar's prompt and the tool tip: the string table's "prompt\ntip".
    const char* prompt = nullptr;
    const char* tip = nullptr;
    // The accelerator as a menu reads it ("Ctrl+PageUp") and the tables that hold it.
    const char* key = nullptr;
    unsigned keyTables = 0;
    // How the menu item spells the key when it differs from `key`; "" when the item shows none.
    const char* keyText = nullptr;
    // The help page that explains what the command does.
    const char* help = nullptr;
    // The text in context menus when it is not the menu text without its mnemonic.
    const char* context = nullptr;
    // Set when the id is another command's too, on purpose: why the two can share it.
    const char* shared = nullptr;
};

// The row of `id`, null when the table has none.
const CommandRow* FindCommand(std::span<const CommandRow> rows, UINT id);

// The key as the menu item shows it: keyText when set, else key; empty without a key.
CString MenuKeyText(const CommandRow& row);
// "menu\tkey", or the menu text alone when the item shows no key.
CString MenuItemText(const CommandRow& row);
// The text in context menus: `context` when set, else the menu text without its '&' marks.
CString ContextItemText(const CommandRow& row);

// The row of `id` in the table; a missing row is a programming error (asserts, and answers an empty
// row of that id).
const CommandRow& CommandOf(std::span<const CommandRow> rows, UINT id);

// The menu items of a row's command: in a menu bar's menus (MenuItemText) and in a context menu
// (ContextItemText).
MenuItemTemplate MenuItemOf(std::span<const CommandRow> rows, UINT id, UINT flags = MF_STRING);
MenuItemTemplate ContextItemOf(std::span<const CommandRow> rows, UINT id);

// The string table's entries of the rows with a prompt: "prompt\ntip", or the prompt alone.
std::vector<CString> CommandStringTexts(std::span<const CommandRow> rows);
void AddCommandStrings(ResourceModule& module, std::span<const CommandRow> rows);

// The keys of the rows whose keyTables has `table`, in row order.
std::vector<AcceleratorKey> CommandKeys(std::span<const CommandRow> rows, unsigned table);

// The program's tables, each registered by the folder that owns it (a registration beside its rows
// that lives as long as the program), so that what knows a command only by its id, as the help for
// a highlighted menu item does, finds its row without knowing which folder owns it.
class CommandTableRegistration {
public:
    explicit CommandTableRegistration(std::span<const CommandRow> rows);
    ~CommandTableRegistration();
    CommandTableRegistration(const CommandTableRegistration&) = delete;
    CommandTableRegistration& operator=(const CommandTableRegistration&) = delete;

private:
    std::span<const CommandRow> m_rows;
};

// The row of a menu item's command in the registered tables. An id two folders share on purpose
// has a row in each: the item's text (as MenuItemText or ContextItemText spells it) tells which
// one the item shows; without a match, the row of the table registered first. Null when no table
// has the id.
const CommandRow* FindRegisteredCommand(UINT id, const CString& itemText = {});

} // namespace vell

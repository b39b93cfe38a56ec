// Accelerator tables: keys that become commands (WM_COMMAND with 1 in the high word of wParam) before
// a window sees them. A table is written as the keys read on a menu ("Ctrl+O", "Alt+Enter", "ALT-2",
// "Ctrl+F11") and kept by the module that owns it, found by id as menus and strings are.
//
//     const vell::AcceleratorResource kKeys(vell::ApplicationResources(), 228, {
//         {"Alt+2", 32801}, {"Ctrl+O", 32808}, {"Enter", 33001},
//     });
#pragma once

#include "platform/base/Messages.h"
#include "platform/base/ResourceModule.h"
#include "platform/base/WinTypes.h"

#include <initializer_list>
#include <span>
#include <vector>

class QKeyEvent;

struct HACCEL__;
using HACCEL = HACCEL__*;

// fVirt of ACCEL: key is a virtual-key code, and the modifiers that must be down with it.
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

struct ACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;

    friend bool operator==(const ACCEL&, const ACCEL&) = default;
};

namespace vell {

struct AcceleratorKey {
    const char* keys;
    UINT command;
};

class AcceleratorResource {
public:
    // A key text that does not read as keys is a programming error: it asserts, and the entry is left
    // out in a release build.
    AcceleratorResource(const ResourceModule& module, UINT id, std::initializer_list<AcceleratorKey> keys);
    AcceleratorResource(const ResourceModule& module, UINT id, std::span<const AcceleratorKey> keys);
    ~AcceleratorResource();
    AcceleratorResource(const AcceleratorResource&) = delete;
    AcceleratorResource& operator=(const AcceleratorResource&) = delete;

    HACCEL Handle() const;
    const std::vector<ACCEL>& Entries() const { return m_entries; }

private:
    HINSTANCE m_module;
    UINT m_id;
    std::vector<ACCEL> m_entries;
};

// The high word of WM_COMMAND's wParam for a command that came from an accelerator.
inline constexpr WORD kAcceleratorCommandCode = 1;

// "Ctrl+Shift+F5", "Alt-2", "Enter": modifiers (Ctrl, Shift, Alt in any case, joined by + or -) and
// one key (a letter, a digit, F1 to F24, or a named key). False when the text is not that.
bool ParseAcceleratorKeys(const char* keys, ACCEL& accel);

// The command of the key with exactly these modifiers, 0 when the table has none or the handle is
// not a loaded table.
WORD AcceleratorCommand(HACCEL table, UINT virtualKey, BYTE modifiers);

// The Windows virtual-key code of a Qt key, 0 for keys that have none.
UINT VirtualKeyFromQtKey(int qtKey);

// The Qt key of a Windows virtual-key code, 0 for codes that have none.
int QtKeyFromVirtualKey(UINT virtualKey);

// True when the widget with the focus uses the key of WM_KEYDOWN itself (an editable text its Delete,
// Home, Ctrl+C, ...; a grid the keys it acts on): it accepts the key as Qt asks before a shortcut
// (QEvent::ShortcutOverride), and the tables leave the key to it.
bool FocusedWidgetTakesKey(const MSG& msg);

// The Qt form of TranslateAccelerator for a key press of Qt: sends the command to the window and
// answers TRUE when the table has the key.
BOOL TranslateAcceleratorKey(HWND hWnd, HACCEL table, const QKeyEvent& event);

} // namespace vell

// The table `id` of the module (null: the current resource module, then the program's); null when
// there is none.
HACCEL LoadAccelerators(HINSTANCE module, UINT id);

// For WM_KEYDOWN and WM_SYSKEYDOWN of the table's keys: sends WM_COMMAND with the command to the
// window and answers nonzero. Alt is the message's context bit (lParam bit 29); Ctrl and Shift are
// read from the keyboard state Qt keeps.
int TranslateAccelerator(HWND hWnd, HACCEL table, LPMSG msg);

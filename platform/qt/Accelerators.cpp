/*
 * Implements accelerator tables for the Qt layer. Each AcceleratorResource parses its key texts
 * into ACCEL entries once, registers itself under its module and id, and uses its own address as
 * its HACCEL. A set of live handles lets lookups turn away handles whose table has been destroyed.
 * Keys reach a table either as key-down messages through TranslateAccelerator or as Qt key presses
 * through TranslateAcceleratorKey. Both turn the key into a virtual-key code and modifier flags,
 * find the entry with exactly those modifiers, and send WM_COMMAND with the accelerator code in
 * the high word of wParam.
 */
#include "platform/qt/Accelerators.h"

#include "platform/qt/FlagBits_p.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <cassert>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace vell {
namespace {

// The values of WM_KEYDOWN and WM_SYSKEYDOWN, the only messages the tables translate.
constexpr UINT kKeyDown = 0x0100;
constexpr UINT kSysKeyDown = 0x0104;
// lParam of a key message: set when Alt is down.
constexpr LPARAM kContextCode = LPARAM{1} << 29;
// Only these bits take part in a match; FVIRTKEY and FNOINVERT in an entry are ignored.
constexpr BYTE kModifierBits = FSHIFT | FCONTROL | FALT;

struct NamedKey {
    std::string_view name;
    UINT virtualKey;
};

// Several spellings share one virtual-key code, so "del" and "delete" both read as 0x2E.
constexpr NamedKey kNamedKeys[] = {
    {"enter", 0x0D},  {"return", 0x0D}, {"tab", 0x09},    {"esc", 0x1B},       {"escape", 0x1B},
    {"space", 0x20},  {"backspace", 0x08}, {"del", 0x2E}, {"delete", 0x2E},    {"ins", 0x2D},
    {"insert", 0x2D}, {"pgup", 0x21},   {"pageup", 0x21}, {"pgdn", 0x22},      {"pagedown", 0x22},
    {"end", 0x23},    {"home", 0x24},   {"left", 0x25},   {"up", 0x26},        {"right", 0x27},
    {"down", 0x28},   {"apps", 0x5D},   {"pause", 0x13},
};

struct QtKey {
    int qtKey;
    UINT virtualKey;
};

// Return and Enter both map to 0x0D, and Tab and Backtab to 0x09. Mapping a code back takes the
// first match, so 0x0D gives Key_Return and 0x09 gives Key_Tab.
constexpr QtKey kQtKeys[] = {
    {Qt::Key_Return, 0x0D},   {Qt::Key_Enter, 0x0D},    {Qt::Key_Tab, 0x09},   {Qt::Key_Backtab, 0x09},
    {Qt::Key_Escape, 0x1B},   {Qt::Key_Space, 0x20},    {Qt::Key_Backspace, 0x08}, {Qt::Key_Delete, 0x2E},
    {Qt::Key_Insert, 0x2D},   {Qt::Key_PageUp, 0x21},   {Qt::Key_PageDown, 0x22}, {Qt::Key_End, 0x23},
    {Qt::Key_Home, 0x24},     {Qt::Key_Left, 0x25},     {Qt::Key_Up, 0x26},    {Qt::Key_Right, 0x27},
    {Qt::Key_Down, 0x28},     {Qt::Key_Menu, 0x5D},     {Qt::Key_Pause, 0x13},
};

// A function-local static is built on first use, so tables constructed as statics in other files
// can insert into it during their own construction.
std::set<HACCEL>& LiveHandles()
{
    static std::set<HACCEL> handles;
    return handles;
}

// Drops whitespace as well as lowering case, so "Ctrl + O" reads as "ctrl+o".
std::string Lower(std::string_view text)
{
    std::string lower;
    for (const char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c)))
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

BYTE ModifierOf(const std::string& token)
{
    if (token == "ctrl" || token == "control")
        return FCONTROL;
    if (token == "shift")
        return FSHIFT;
    if (token == "alt")
        return FALT;
    return 0;
}

// A single letter or digit becomes its upper-case character, which equals its virtual-key code
// ("o" gives 0x4F). "f" followed by one or two digits gives 0x6F+n, so "f5" gives 0x74, while "f0"
// and "f25" give 0. Anything else must be a named key; 0 means not a key.
UINT KeyOf(const std::string& token)
{
    if (token.size() == 1 && std::isalnum(static_cast<unsigned char>(token[0])))
        return static_cast<UINT>(std::toupper(static_cast<unsigned char>(token[0])));
    // A bare "f" has already been taken as the letter by the test above.
    if (token.size() >= 2 && token.size() <= 3 && token[0] == 'f' && token.find_first_not_of("0123456789", 1) == std::string::npos) {
        const int number = std::stoi(token.substr(1));
        return number >= 1 && number <= 24 ? 0x6F + static_cast<UINT>(number) : 0;
    }
    for (const NamedKey& named : kNamedKeys) {
        if (named.name == token)
            return named.virtualKey;
    }
    return 0;
}

BYTE ModifiersOf(Qt::KeyboardModifiers modifiers)
{
    static constexpr std::pair<Qt::KeyboardModifier, BYTE> kBits[] = {
        {Qt::ControlModifier, FCONTROL}, {Qt::ShiftModifier, FSHIFT}, {Qt::AltModifier, FALT}};
    return BitsOf(modifiers, kBits);
}

// The modifiers of a key message: Alt is the message's context bit (lParam bit 29); Ctrl and Shift
// are read from the keyboard state Qt keeps.
BYTE MessageModifiers(const MSG& msg)
{
    // Alt is masked out of Qt's state so that it comes only from the message's context bit.
    BYTE modifiers = ModifiersOf(QGuiApplication::keyboardModifiers()) & (FCONTROL | FSHIFT);
    if (msg.lParam & kContextCode)
        modifiers |= FALT;
    return modifiers;
}

Qt::KeyboardModifiers QtModifiersOf(BYTE modifiers)
{
    Qt::KeyboardModifiers qt;
    if (modifiers & FCONTROL)
        qt |= Qt::ControlModifier;
    if (modifiers & FSHIFT)
        qt |= Qt::ShiftModifier;
    if (modifiers & FALT)
        qt |= Qt::AltModifier;
    return qt;
}

// Always answers TRUE, so callers can return it directly as "translated".
BOOL SendCommand(HWND hWnd, WORD command)
{
    SendMessage(hWnd, WM_COMMAND, MAKEWPARAM(command, kAcceleratorCommandCode), 0);
    return TRUE;
}

} // namespace

// Splits the text at every '+' or '-': each token before the last must be a modifier and the last
// must be a key. "Ctrl+Shift+F5" gives FCONTROL and FSHIFT, then key 0x74, so fVirt is
// FVIRTKEY|FSHIFT|FCONTROL = 0x0D. An empty token fails, so the keys '+' and '-' cannot be named,
// and a null or empty text gives false.
bool ParseAcceleratorKeys(const char* keys, ACCEL& accel)
{
    if (!keys)
        return false;
    const std::string_view text(keys);
    BYTE modifiers = 0;
    size_t start = 0;
    for (;;) {
        const size_t separator = text.find_first_of("+-", start);
        // With npos as the length, substr takes the rest of the text as the final token.
        const std::string token = Lower(text.substr(start, separator == std::string_view::npos ? separator : separator - start));
        if (separator == std::string_view::npos) {
            const UINT key = KeyOf(token);
            if (key == 0)
                return false;
            // The command already in accel is kept, so the caller sets cmd before parsing.
            accel = {static_cast<BYTE>(FVIRTKEY | modifiers), static_cast<WORD>(key), accel.cmd};
            return true;
        }
        const BYTE modifier = ModifierOf(token);
        if (modifier == 0)
            return false;
        modifiers |= modifier;
        start = separator + 1;
    }
}

AcceleratorResource::AcceleratorResource(const ResourceModule& module, UINT id,
                                         std::initializer_list<AcceleratorKey> keys)
    : AcceleratorResource(module, id, std::span<const AcceleratorKey>(keys.begin(), keys.size()))
{
}

// Entries keep the order of the key list, and an unreadable key is left out once the assert is
// compiled away. The table becomes findable by module and id, and its handle valid, only after
// every entry is parsed.
AcceleratorResource::AcceleratorResource(const ResourceModule& module, UINT id, std::span<const AcceleratorKey> keys)
    : m_module(module.Handle()), m_id(id)
{
    for (const AcceleratorKey& key : keys) {
        ACCEL accel{0, 0, static_cast<WORD>(key.command)};
        const bool readable = ParseAcceleratorKeys(key.keys, accel);
        assert(readable && "accelerator keys must read like \"Ctrl+Shift+F5\"");
        if (readable)
            m_entries.push_back(accel);
    }
    ResourceRegistry<AcceleratorResource>::Instance().Add(m_module, m_id, this);
    LiveHandles().insert(Handle());
}

AcceleratorResource::~AcceleratorResource()
{
    // The handle leaves the live set first, so lookups stop using the table before it is
    // unregistered and destroyed.
    LiveHandles().erase(Handle());
    ResourceRegistry<AcceleratorResource>::Instance().Remove(m_module, m_id, this);
}

HACCEL AcceleratorResource::Handle() const
{
    // The handle is the object's own address. AcceleratorCommand casts it back only after finding
    // it in the live set.
    return reinterpret_cast<HACCEL>(const_cast<AcceleratorResource*>(this));
}

// The first entry in table order wins when two share a key. Modifiers must match exactly, so a
// Ctrl+O entry does not answer Ctrl+Shift+O.
WORD AcceleratorCommand(HACCEL table, UINT virtualKey, BYTE modifiers)
{
    if (!table || !LiveHandles().count(table))
        return 0;
    for (const ACCEL& accel : reinterpret_cast<const AcceleratorResource*>(table)->Entries()) {
        if (accel.key == virtualKey && (accel.fVirt & kModifierBits) == (modifiers & kModifierBits))
            return accel.cmd;
    }
    return 0;
}

UINT VirtualKeyFromQtKey(int qtKey)
{
    // Qt's codes for A to Z and 0 to 9 are their ASCII upper-case characters, which are also the
    // virtual-key codes.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return static_cast<UINT>(qtKey);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 0x70 + static_cast<UINT>(qtKey - Qt::Key_F1);
    for (const QtKey& key : kQtKeys) {
        if (key.qtKey == qtKey)
            return key.virtualKey;
    }
    return 0;
}

int QtKeyFromVirtualKey(UINT virtualKey)
{
    if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
        return static_cast<int>(virtualKey);
    // The inverse of the function above over the same ranges: codes 0x70 to 0x87 give Key_F1 to
    // Key_F24.
    if (virtualKey >= 0x70 && virtualKey < 0x70 + 24)
        return Qt::Key_F1 + static_cast<int>(virtualKey - 0x70);
    for (const QtKey& key : kQtKeys) {
        if (key.virtualKey == virtualKey)
            return key.qtKey;
    }
    return 0;
}

bool FocusedWidgetTakesKey(const MSG& msg)
{
    if (msg.message != kKeyDown && msg.message != kSysKeyDown)
        return false;
    QWidget* focus = QApplication::focusWidget();
    const int key = QtKeyFromVirtualKey(static_cast<UINT>(msg.wParam));
    if (!focus || key == 0)
        return false;
    // The widget answers as it answers Qt before a shortcut: a text accepts the keys it edits with,
    // a grid the keys it acts on itself.
    QKeyEvent probe(QEvent::ShortcutOverride, key, QtModifiersOf(MessageModifiers(msg)));
    // A key event starts out accepted, so it is ignored first; afterwards isAccepted reports only
    // the widget's own answer.
    probe.ignore();
    QCoreApplication::sendEvent(focus, &probe);
    return probe.isAccepted();
}

BOOL TranslateAcceleratorKey(HWND hWnd, HACCEL table, const QKeyEvent& event)
{
    if (event.type() != QEvent::KeyPress)
        return FALSE;
    // Every Qt modifier here counts, Alt included, unlike the message path, which takes Alt from
    // lParam.
    BYTE modifiers = ModifiersOf(event.modifiers());
    // Shift+Tab arrives as its own key.
    if (event.key() == Qt::Key_Backtab)
        modifiers |= FSHIFT;
    const WORD command = AcceleratorCommand(table, VirtualKeyFromQtKey(event.key()), modifiers);
    return command ? SendCommand(hWnd, command) : FALSE;
}

} // namespace vell

HACCEL LoadAccelerators(HINSTANCE module, UINT id)
{
    const auto& registry = vell::ResourceRegistry<vell::AcceleratorResource>::Instance();
    // With no module the registry searches by id alone; with one, only that module's tables are
    // searched.
    const vell::AcceleratorResource* found = module ? registry.FindIn(module, id) : registry.Find(id);
    return found ? found->Handle() : nullptr;
}

int TranslateAccelerator(HWND hWnd, HACCEL table, LPMSG msg)
{
    // A null message or any other message answers 0 without looking at the table.
    if (!msg || (msg->message != vell::kKeyDown && msg->message != vell::kSysKeyDown))
        return 0;
    const WORD command = vell::AcceleratorCommand(table, static_cast<UINT>(msg->wParam), vell::MessageModifiers(*msg));
    return command ? vell::SendCommand(hWnd, command) : 0;
}

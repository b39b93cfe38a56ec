/*
 * Checks the accelerator layer that turns key presses into WM_COMMAND messages. A table registered
 * under an id is built from key texts, which are parsed into virtual keys and modifier flags. It
 * is loaded with LoadAccelerators and then matched either against Qt key events through
 * TranslateAcceleratorKey or against key messages through TranslateAccelerator. Matched commands
 * reach a CommandSink window made by CreateMessageWindow, which records each WM_COMMAND wParam so
 * each case can compare what was sent. The namespace-scope resource object registers the table
 * during static initialisation, before any test loads it.
 */
#include "platform/qt/Accelerators.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

#include <vector>

namespace {

constexpr UINT kTableId = 9228;
constexpr UINT kKeyDown = 0x0100;
constexpr UINT kSysKeyDown = 0x0104;
constexpr LPARAM kAltDown = LPARAM{1} << 29;

// The texts use several spellings, such as Alt+ and ALT- and a lower-case shift+tab, so the tests
// show that each spelling lands on the same key. The numbers are the command ids expected back in
// WM_COMMAND.
const vell::AcceleratorResource kKeys(vell::ApplicationResources(), kTableId, {
    {"Alt+2", 32801},
    {"ALT-3", 32802},
    {"Ctrl+O", 32808},
    {"Ctrl+Alt+O", 32798},
    {"Ctrl+F10", 105},
    {"Ctrl+F11", 32816},
    {"Enter", 33001},
    {"Alt+Enter", 32810},
    {"Tab", 33000},
    {"shift+tab", 33002},
    {"Ctrl+Shift+Del", 33003},
});

TEST(AcceleratorsTest, KeyTextsReadAsVirtualKeysAndModifiers)
{
    struct Case {
        const char* keys;
        bool readable;
        ACCEL expected;
    };
    // A case that is not readable leaves expected empty, and only the return value is checked for
    // it. Lower-case s parses to the upper-case key 'S'. F24 parses and F25 does not, and an
    // overlong number, an unknown modifier, a trailing plus and empty text all fail.
    const std::vector<Case> cases = {
        {"Ctrl+O", true, {FVIRTKEY | FCONTROL, 'O', 0}},
        {"ALT-2", true, {FVIRTKEY | FALT, '2', 0}},
        {"Ctrl+Alt+s", true, {FVIRTKEY | FCONTROL | FALT, 'S', 0}},
        {"Ctrl+F11", true, {FVIRTKEY | FCONTROL, 0x7A, 0}},
        {"F24", true, {FVIRTKEY, 0x87, 0}},
        {"Shift + Tab", true, {FVIRTKEY | FSHIFT, 0x09, 0}},
        {"Del", true, {FVIRTKEY, 0x2E, 0}},
        {"F25", false, {}},
        {"F123456789012", false, {}},
        {"Meta+O", false, {}},
        {"Ctrl+", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ACCEL accel{};
        EXPECT_EQ(vell::ParseAcceleratorKeys(c.keys, accel), c.readable);
        if (c.readable) {
            EXPECT_EQ(accel, c.expected);
        }
    }
}

// The window the commands go to.
class CommandSink : public vell::MessageTarget {
public:
    // Only WM_COMMAND is recorded; every other message is answered with 0 and dropped.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override
    {
        if (message == WM_COMMAND)
            commands.push_back(wParam);
        return 0;
    }
    std::vector<WPARAM> commands;
};

TEST(AcceleratorsTest, KeyPressBecomesTheTablesCommand)
{
    // A null module and the application's own resource handle find the same table. The next id has
    // no table and yields null.
    const HACCEL table = LoadAccelerators(nullptr, kTableId);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(LoadAccelerators(vell::ApplicationResources().Handle(), kTableId), table);
    EXPECT_EQ(LoadAccelerators(nullptr, kTableId + 1), nullptr);

    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        UINT command;
    };
    // Modifiers must match exactly, so Ctrl+Shift+O finds nothing although Ctrl+O is in the table.
    // Return and keypad Enter both reach the Enter entry, and Qt's Backtab with Shift reaches
    // shift+tab.
    const std::vector<Case> cases = {
        {"Ctrl+O", Qt::Key_O, Qt::ControlModifier, 32808},
        {"Ctrl+Alt+O", Qt::Key_O, Qt::ControlModifier | Qt::AltModifier, 32798},
        {"Ctrl+Shift+O is not Ctrl+O", Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier, 0},
        {"O alone", Qt::Key_O, Qt::NoModifier, 0},
        {"Alt+2", Qt::Key_2, Qt::AltModifier, 32801},
        {"Alt+3 written ALT-3", Qt::Key_3, Qt::AltModifier, 32802},
        {"Ctrl+F11", Qt::Key_F11, Qt::ControlModifier, 32816},
        {"Return", Qt::Key_Return, Qt::NoModifier, 33001},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 33001},
        {"Alt+Enter", Qt::Key_Return, Qt::AltModifier, 32810},
        {"Tab", Qt::Key_Tab, Qt::NoModifier, 33000},
        {"Shift+Tab comes as Backtab", Qt::Key_Backtab, Qt::ShiftModifier, 33002},
        {"Ctrl+Shift+Delete", Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier, 33003},
        {"a key without a virtual key", Qt::Key_Eacute, Qt::NoModifier, 0},
    };
    CommandSink sink;
    const HWND hwnd = vell::CreateMessageWindow(&sink);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink.commands.clear();
        const QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(vell::TranslateAcceleratorKey(hwnd, table, press), c.command ? TRUE : FALSE);
        // A command found through an accelerator arrives with the id in the low word and 1 in the
        // high word, so Ctrl+O gives MAKEWPARAM(32808, 1). A case with no command must send
        // nothing at all.
        const std::vector<WPARAM> expected = c.command ? std::vector<WPARAM>{MAKEWPARAM(c.command, 1)}
                                                       : std::vector<WPARAM>{};
        EXPECT_EQ(sink.commands, expected);
    }
    // Only key presses are translated; the release of a key that would match still returns FALSE.
    const QKeyEvent release(QEvent::KeyRelease, Qt::Key_O, Qt::ControlModifier);
    EXPECT_FALSE(vell::TranslateAcceleratorKey(hwnd, table, release));
    DestroyWindow(hwnd);
}

TEST(AcceleratorsTest, KeyMessagesTakeAltFromTheContextBit)
{
    const HACCEL table = LoadAccelerators(nullptr, kTableId);
    CommandSink sink;
    const HWND hwnd = vell::CreateMessageWindow(&sink);

    // Bit 29 of lParam is set here, and the '2' matches Alt+2. A plain key-down of '2' without
    // that bit matches nothing, since the table lists '2' only with Alt.
    MSG alt2{hwnd, kSysKeyDown, '2', kAltDown, 0, {0, 0}};
    EXPECT_NE(TranslateAccelerator(hwnd, table, &alt2), 0);
    MSG plain2{hwnd, kKeyDown, '2', 0, 0, {0, 0}};
    EXPECT_EQ(TranslateAccelerator(hwnd, table, &plain2), 0);
    MSG enter{hwnd, kKeyDown, 0x0D, 0, 0, {0, 0}};
    EXPECT_NE(TranslateAccelerator(hwnd, table, &enter), 0);
    // A message that is not a key message is never matched, even with Enter's key code in wParam.
    MSG notAKey{hwnd, WM_COMMAND, 0x0D, 0, 0, {0, 0}};
    EXPECT_EQ(TranslateAccelerator(hwnd, table, &notAKey), 0);
    // Only the two matches were sent, each marked as coming from an accelerator.
    EXPECT_EQ(sink.commands, (std::vector<WPARAM>{MAKEWPARAM(32801, 1), MAKEWPARAM(33001, 1)}));

    // A table whose module has gone answers nothing.
    HACCEL gone = nullptr;
    {
        // A one-entry table is registered under the same id in a module of its own. Leaving the
        // block destroys the resource object and then the module, in reverse order of declaration,
        // and only the handle copied out survives.
        vell::ResourceModule server("server");
        const vell::AcceleratorResource keys(server, kTableId, {{"Enter", 1}});
        gone = LoadAccelerators(server.Handle(), kTableId);
        ASSERT_NE(gone, nullptr);
    }
    EXPECT_EQ(TranslateAccelerator(hwnd, gone, &enter), 0);
    DestroyWindow(hwnd);
}

} // namespace

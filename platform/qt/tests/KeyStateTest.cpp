// GetKeyState reads the keyboard's modifiers: a held key has its whole high byte set, as callers that
// test the byte rather than the sign expect, and the other modifiers read as up.
#include "platform/qt/Wnd.h"
#include "platform/qt/testing/HeldKey.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(KeyStateTest, AHeldModifierReadsWithItsWholeHighByte)
{
    CWnd window;
    window.CreateEx(0, nullptr, "keys", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0);
    const std::vector<UINT> keys = {VK_SHIFT, VK_CONTROL, VK_MENU};
    for (const UINT held : keys) {
        for (const UINT key : keys)
            EXPECT_EQ(GetKeyState(static_cast<int>(key)), 0) << key;
        {
            vell::test::HeldKey guard(window, held);
            for (const UINT key : keys) {
                const SHORT state = GetKeyState(static_cast<int>(key));
                EXPECT_EQ(state & 0xFF00, key == held ? 0xFF00 : 0) << held << " " << key;
                EXPECT_EQ(state < 0, key == held) << held << " " << key;
            }
        }
    }
    window.DestroyWindow();
}

} // namespace

/*
 * Checks that a Qt-backed window and its virtual-window record stay in step. The client rectangle
 * read through the handle must match CWnd's own, both after creation and after a resize. Pixels
 * presented to the handle must land in the back buffer. Drawing done through a window DC must show
 * in the widget's grab once the DC is released, and destroying the window must unregister the
 * handle.
 */
#include "platform/qt/Wnd.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/VirtualWindow.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QWidget>

namespace {

CRect VirtualClient(HWND hwnd)
{
    // Filled with -1 so that a failing GetClientRect cannot pass for a match with a real
    // rectangle.
    RECT rect{-1, -1, -1, -1};
    EXPECT_TRUE(::GetClientRect(hwnd, &rect));
    return CRect(rect);
}

TEST(QtVirtualWindowTest, WindowKeepsItsClientSizeInStepAndShowsWhatIsPresented)
{
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "Presented", WS_OVERLAPPEDWINDOW, CRect(0, 0, 120, 80), nullptr, 0));
    const HWND hwnd = window.m_hWnd;
    CRect client;
    window.GetClientRect(&client);
    EXPECT_EQ(VirtualClient(hwnd), client);

    window.SetWindowPos(nullptr, 0, 0, 150, 90, SWP_NOMOVE | SWP_NOZORDER);
    window.GetClientRect(&client);
    EXPECT_EQ(client.Width(), 150);
    EXPECT_EQ(VirtualClient(hwnd), client);

    // The first paint erases the window; what is presented afterwards stays.
    window.GetWidget()->grab();
    const QColor sky(0, 128, 255);
    ASSERT_TRUE(vell::PresentToVirtualWindow(
        hwnd, vell::PixelBuffer(client.Width(), client.Height(), vell::ColorToPixel(RGB(0, 128, 255)))));
    // Both the first pixel checked and the far corner must match, which shows the buffer covered
    // the whole client area after the resize to 150 wide.
    EXPECT_EQ(window.BackBuffer().pixelColor(5, 5), sky);
    EXPECT_EQ(window.BackBuffer().pixelColor(client.Width() - 1, client.Height() - 1), sky);

    // The widget shows it: a window DC's drawing on top, after its release.
    const HDC dc = ::GetDC(hwnd);
    CDC::FromHandle(dc)->FillSolidRect(10, 10, 30, 20, RGB(255, 200, 0));
    ::ReleaseDC(hwnd, dc);
    const QImage shown = window.GetWidget()->grab().toImage();
    shown.save("QtVirtualWindowTest.png");
    EXPECT_EQ(shown.pixelColor(5, 5), sky);
    EXPECT_EQ(shown.pixelColor(20, 20), QColor(255, 200, 0));

    window.DestroyWindow();
    EXPECT_FALSE(vell::IsVirtualWindow(hwnd));
}

} // namespace

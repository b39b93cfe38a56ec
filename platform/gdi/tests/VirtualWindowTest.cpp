/*
 * Exercises the virtual-window layer through the Win32-style calls a program would use: creating a
 * window of a given size, reading its client and window rectangles, moving and resizing it,
 * drawing through a window DC, presenting whole frames and editing its image. Each test creates
 * and destroys its own windows. The tests fix the edge cases a maintainer must keep: a 0×0 size is
 * accepted, negative sizes and destroyed or made-up handles are refused without touching output
 * arguments, and releasing a window DC asks for one repaint.
 */
#include "platform/gdi/VirtualWindow.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/Gdi.h"

#include <gtest/gtest.h>

namespace vell {
namespace {

RECT ClientOf(HWND hwnd)
{
    // Filled with -1 so a failed GetClientRect returns a rectangle no test expects, rather than
    // zeros that would match an empty client area.
    RECT rect{-1, -1, -1, -1};
    GetClientRect(hwnd, &rect);
    return rect;
}

TEST(VirtualWindowTest, AnswersSizeAndRectsFromItsClientArea)
{
    const HWND hwnd = CreateVirtualWindow(64, 48);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(CRect(ClientOf(hwnd)), CRect(0, 0, 64, 48));
    ASSERT_TRUE(SetVirtualWindowOrigin(hwnd, POINT{100, 20}));
    RECT window{};
    ASSERT_TRUE(GetWindowRect(hwnd, &window));
    // The window rect is the origin plus the client size: right 100 + 64 = 164, bottom 20 + 48 =
    // 68.
    EXPECT_EQ(CRect(window), CRect(100, 20, 164, 68));

    // A minimised window keeps its handle with an empty client area.
    ASSERT_TRUE(SetVirtualWindowSize(hwnd, 0, 0));
    EXPECT_EQ(CRect(ClientOf(hwnd)), CRect(0, 0, 0, 0));
    // The image follows the client size all the way down to no pixels.
    EXPECT_TRUE(VirtualWindowImage(hwnd).IsEmpty());
    // A negative dimension is refused even when the other one is valid.
    EXPECT_FALSE(SetVirtualWindowSize(hwnd, -1, 5));
    EXPECT_TRUE(DestroyWindow(hwnd));
}

TEST(VirtualWindowTest, RefusesHandlesThatNameNoClientArea)
{
    const HWND hwnd = CreateVirtualWindow(8, 8);
    ASSERT_TRUE(DestroyWindow(hwnd));
    RECT rect{1, 2, 3, 4};
    EXPECT_FALSE(GetClientRect(hwnd, &rect));
    // The sentinel 1, 2, 3, 4 shows that a failed query leaves the caller's rect untouched.
    EXPECT_EQ(CRect(rect), CRect(1, 2, 3, 4));
    EXPECT_FALSE(GetWindowRect(hwnd, &rect));
    EXPECT_EQ(GetDC(hwnd), nullptr);
    EXPECT_FALSE(IsVirtualWindow(hwnd));
    EXPECT_FALSE(PresentToVirtualWindow(hwnd, PixelBuffer(2, 2)));
    // An arbitrary handle value that no call here created must be refused as well.
    const HWND madeUp = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x12345));
    EXPECT_EQ(GetDC(madeUp), nullptr);
    EXPECT_FALSE(SetVirtualWindowSize(madeUp, 4, 4));
    const HWND live = CreateVirtualWindow(2, 2);
    // A live window with a null output pointer is still refused.
    EXPECT_FALSE(GetClientRect(live, nullptr));
    DestroyWindow(live);
}

TEST(VirtualWindowTest, WindowDCDrawsIntoTheImageAndReleaseAsksForRepaint)
{
    const HWND hwnd = CreateVirtualWindow(16, 8);
    int repaints = 0;
    // Counts repaint requests so the test can check that only the one successful ReleaseDC issues
    // a request.
    SetVirtualWindowRepaintHook(hwnd, [&repaints] { ++repaints; });

    const HDC dc = GetDC(hwnd);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(dc)), OBJ_DC);
    EXPECT_EQ(WindowFromDC(dc), hwnd);
    // FillSolidRect takes x, y, width and height: 3×2 at (2,1) covers x 2..4 and y 1..2, which the
    // checks below probe at both corners and one pixel past the right edge.
    CDC::FromHandle(dc)->FillSolidRect(2, 1, 3, 2, RGB(255, 0, 0));
    // With the wrong window ReleaseDC returns 0 and leaves the DC attached; the matching call
    // returns 1 and detaches it, and a repeated matching call finds nothing to release.
    EXPECT_EQ(ReleaseDC(nullptr, dc), 0);
    EXPECT_EQ(ReleaseDC(hwnd, dc), 1);
    EXPECT_EQ(ReleaseDC(hwnd, dc), 0);
    EXPECT_EQ(WindowFromDC(dc), nullptr);
    EXPECT_EQ(repaints, 1);

    const PixelBuffer image = VirtualWindowImage(hwnd);
    EXPECT_EQ(PixelToColor(image.At(2, 1)), RGB(255, 0, 0));
    EXPECT_EQ(PixelToColor(image.At(4, 2)), RGB(255, 0, 0));
    EXPECT_EQ(PixelToColor(image.At(5, 2)), RGB(0, 0, 0));
    DestroyWindow(hwnd);
}

TEST(VirtualWindowTest, PresentCutsTheFrameAtTheClientEdgeAndResizeKeepsTheOverlap)
{
    const HWND hwnd = CreateVirtualWindow(4, 3);
    int repaints = 0;
    SetVirtualWindowRepaintHook(hwnd, [&repaints] { ++repaints; });
    // A 10×10 frame presented into a 4×3 window is cut to its top-left 4×3 rather than scaled or
    // refused.
    ASSERT_TRUE(PresentToVirtualWindow(hwnd, PixelBuffer(10, 10, ColorToPixel(RGB(0, 0, 255)))));
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(VirtualWindowImage(hwnd), PixelBuffer(4, 3, ColorToPixel(RGB(0, 0, 255))));

    // Resizing from 4×3 to 6×2 keeps the overlap (columns 0..3, rows 0..1) and leaves the new
    // columns 4..5 black.
    ASSERT_TRUE(SetVirtualWindowSize(hwnd, 6, 2));
    const PixelBuffer image = VirtualWindowImage(hwnd);
    ASSERT_EQ(image.Width(), 6);
    ASSERT_EQ(image.Height(), 2);
    EXPECT_EQ(PixelToColor(image.At(3, 1)), RGB(0, 0, 255));
    EXPECT_EQ(PixelToColor(image.At(4, 1)), RGB(0, 0, 0));

    // An editor cannot change the window's size.
    ASSERT_TRUE(EditVirtualWindowImage(hwnd, [](PixelBuffer& pixels) { pixels = PixelBuffer(1, 1); }));
    EXPECT_EQ(CRect(ClientOf(hwnd)), CRect(0, 0, 6, 2));
    EXPECT_EQ(VirtualWindowImage(hwnd).Width(), 6);
    DestroyWindow(hwnd);
}

TEST(VirtualWindowTest, AnyWindowCanBeGivenAClientAreaAndLoseItAgain)
{
    // Ignores every message, giving a plain window that has no client area until one is set.
    struct Quiet final : MessageTarget {
        LRESULT WindowProc(UINT, WPARAM, LPARAM) override { return 0; }
    } target;
    const HWND hwnd = CreateMessageWindow(&target);
    EXPECT_FALSE(IsVirtualWindow(hwnd));
    // Setting a size attaches a client area to a window that was not created as a virtual window.
    ASSERT_TRUE(SetVirtualWindowSize(hwnd, 5, 5));
    const HDC dc = GetDC(hwnd);
    // Removing the client area keeps the window alive but detaches the DC taken from it.
    RemoveVirtualWindow(hwnd);
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_FALSE(IsVirtualWindow(hwnd));
    EXPECT_EQ(WindowFromDC(dc), nullptr);
    DestroyWindow(hwnd);
}

} // namespace
} // namespace vell

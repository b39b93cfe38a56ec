/*
 * Exercises the device-context wrappers against two devices. RecordingDC logs each drawing call as
 * a DrawCall of name, numeric arguments and strings, and keeps the state those calls change;
 * BitmapDC paints into a PixelBuffer. Tests cover object selection, refused calls, the SaveDC
 * stack, clipping, coordinate conversion, current-position text, handle lifetime and memory DCs.
 * The default compositions in DeviceContext are reached through small RecordingDevice subclasses
 * whose overrides call the base versions, so the primitives those versions use land in the log.
 */
#include "platform/gdi/BitmapDC.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/RecordingDC.h"

#include <gtest/gtest.h>

#include <vector>

namespace vell {
namespace {

using Calls = std::vector<DrawCall>;

TEST(DeviceContextTest, RecordsDrawingWithTheStateItChanges)
{
    RecordingDC dc;
    CPen pen(PS_SOLID, 1, RGB(0, 100, 80));
    // SelectObject returns the previously selected object, which the last step reselects to leave
    // the DC as it started.
    CPen* previous = dc.SelectObject(&pen);
    // The default pen is the stock black pen, handed back through a kept wrapper.
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(previous->GetSafeHandle(), GetStockObject(BLACK_PEN));
    dc.SetROP2(R2_NOTXORPEN);
    dc.MoveTo(1, 2);
    dc.LineTo(30, 40);
    const POINT points[] = {{0, 0}, {5, 0}, {5, 5}};
    dc.Polygon(points, 3);
    dc.SelectObject(previous);

    // Selected pens are recorded as object type, style, width and colour. The stock black pen
    // restored at the end has width 0.
    const Calls expected{
        {"SelectObject", {OBJ_PEN, PS_SOLID, 1, RGB(0, 100, 80)}, {}},
        {"SetROP2", {R2_NOTXORPEN}, {}},
        {"MoveTo", {1, 2}, {}},
        {"LineTo", {30, 40}, {}},
        {"Polygon", {0, 0, 5, 0, 5, 5}, {}},
        {"SelectObject", {OBJ_PEN, PS_SOLID, 0, RGB(0, 0, 0)}, {}},
    };
    EXPECT_EQ(dc.Calls(), expected);
    // LineTo moves the current position to its end point.
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(30, 40));
    EXPECT_EQ(dc.GetROP2(), R2_NOTXORPEN);
    EXPECT_EQ(ToString(expected[3]), "LineTo(30, 40)");
    // ToString writes the name, then the numbers, then after a semicolon each string in quotes.
    EXPECT_EQ(ToString(DrawCall{"TextOut", {1, 2}, {CString("hi")}}), "TextOut(1, 2; \"hi\")");
}

TEST(DeviceContextTest, RefusedCallsChangeNothing)
{
    RecordingDC dc;
    HPEN stale = CreatePen(PS_SOLID, 1, 0);
    DeleteObject(stale);
    // The handle was deleted, so the selection is refused with nullptr and the stock pen stays
    // selected.
    EXPECT_EQ(dc.SelectObject(static_cast<HGDIOBJ>(stale)), nullptr);
    EXPECT_EQ(dc.GetCurrentPen()->GetSafeHandle(), GetStockObject(BLACK_PEN));
    // Bitmaps go into memory DCs only.
    CBitmap bitmap;
    bitmap.CreateBitmap(4, 4, 1, 32, nullptr);
    EXPECT_EQ(dc.SelectObject(&bitmap), nullptr);
    // 7 is no background mode, so the call returns 0 and OPAQUE stays; SetROP2(0) is refused the
    // same way.
    EXPECT_EQ(dc.SetBkMode(7), 0);
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    EXPECT_EQ(dc.SetROP2(0), 0);
    // A null point array and a one-point polygon are both refused with FALSE.
    EXPECT_FALSE(dc.Polyline(nullptr, 3));
    const POINT one{1, 1};
    EXPECT_FALSE(dc.Polygon(&one, 1));

    // A CDC with no device attached refuses drawing and stock selection.
    CDC empty;
    EXPECT_FALSE(empty.LineTo(1, 1));
    EXPECT_EQ(empty.SelectStockObject(BLACK_PEN), nullptr);
}

TEST(DeviceContextTest, SaveAndRestoreReturnToEarlierStates)
{
    RecordingDC dc;
    dc.SetTextColor(RGB(1, 1, 1));
    // SaveDC returns the new depth of the state stack, starting at 1.
    EXPECT_EQ(dc.SaveDC(), 1);
    dc.SetTextColor(RGB(2, 2, 2));
    dc.SetMapMode(MM_LOMETRIC);
    EXPECT_EQ(dc.SaveDC(), 2);
    dc.SetTextColor(RGB(3, 3, 3));

    // -1 restores the most recently saved state and drops it from the stack.
    EXPECT_TRUE(dc.RestoreDC(-1));
    EXPECT_EQ(dc.GetTextColor(), RGB(2, 2, 2));
    EXPECT_EQ(dc.GetMapMode(), MM_LOMETRIC);
    // A positive level restores the state saved at that depth: here the text colour and MM_TEXT
    // from before the second save. That level is discarded along with every later save.
    EXPECT_TRUE(dc.RestoreDC(1));
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 1, 1));
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    // The stack is now empty, so level 1 no longer exists; level 0 is refused too.
    EXPECT_FALSE(dc.RestoreDC(1));
    EXPECT_FALSE(dc.RestoreDC(0));
}

TEST(DeviceContextTest, ClippingWorksInDeviceUnitsAndAnswersInLogicalOnes)
{
    // The size given becomes the device extent, and so the initial clip box.
    RecordingDC dc(CSize(800, 600));
    CRect box;
    EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(0, 0, 800, 600));

    dc.SetViewportOrg(100, 100);
    // With the viewport origin at (100, 100), logical (0, 0, 50, 50) clips to device (100, 100,
    // 150, 150). Cutting out (10, 10, 20, 20) makes the region complex while its bounding box
    // stays (0, 0, 50, 50).
    EXPECT_EQ(dc.IntersectClipRect(0, 0, 50, 50), SIMPLEREGION);
    EXPECT_EQ(dc.ExcludeClipRect(10, 10, 20, 20), COMPLEXREGION);
    EXPECT_EQ(dc.GetClipBox(&box), COMPLEXREGION);
    EXPECT_EQ(box, CRect(0, 0, 50, 50));

    CRgn region;
    region.CreateRectRgn(0, 0, 10, 10);
    // A selected region is taken in device units, so (0, 0, 10, 10) reads back through the
    // viewport origin as (-100, -100, -90, -90).
    EXPECT_EQ(dc.SelectClipRgn(&region), SIMPLEREGION);
    EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(-100, -100, -90, -90));
    // Selecting no region resets the clip to the whole 800 by 600 device, which is (-100, -100,
    // 700, 500) in logical units.
    EXPECT_EQ(dc.SelectClipRgn(nullptr), SIMPLEREGION);
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(-100, -100, 700, 500));
}

TEST(DeviceContextTest, ConvertsPointsRectanglesAndSizesThroughTheMapping)
{
    RecordingDC dc;
    dc.SetMapMode(MM_LOMETRIC);
    dc.SetViewportOrg(10, 500);
    CPoint point(254, -254);
    dc.LPtoDP(&point);
    // In MM_LOMETRIC, 254 units make 96 pixels with y flipped, so (254, -254) becomes (96 + 10, 96
    // + 500) = (106, 596).
    EXPECT_EQ(point, CPoint(106, 596));
    dc.DPtoLP(&point);
    EXPECT_EQ(point, CPoint(254, -254));

    // Rectangles are mapped corner by corner, not normalised: y grows upwards here.
    CRect rect(0, 0, 254, 254);
    dc.LPtoDP(&rect);
    // Top-left (0, 0) maps to (10, 500) and bottom-right (254, 254) maps to (106, 404), so bottom
    // ends up above top.
    EXPECT_EQ(rect, CRect(10, 500, 106, 404));

    CSize size(254, -254);
    dc.LPtoDP(&size);
    // Sizes skip the origins and the y flip: (254, -254) scales to (96, -96), whereas the point
    // (254, -254) gave a y offset of +96.
    EXPECT_EQ(size, CSize(96, -96));
}

TEST(DeviceContextTest, TextWithUpdateCpMovesTheCurrentPosition)
{
    RecordingDC dc;
    dc.SetTextAlign(TA_UPDATECP);
    dc.MoveTo(10, 20);
    // With TA_UPDATECP the coordinates passed are ignored, and the text starts at the current
    // position set by MoveTo.
    dc.TextOut(999, 999, CString("abc"));
    EXPECT_EQ(dc.CallsNamed("TextOut"), (Calls{{"TextOut", {10, 20}, {CString("abc")}}}));
    // The system font is 16 high, so 8 wide per character.
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(34, 20));
    // The position 34 is 10 plus three 8-pixel characters. With TA_RIGHT added, the text ends at
    // the current position, which then moves left by the advances given, 3 + 4 = 7, from 34 to 27.
    dc.SetTextAlign(TA_UPDATECP | TA_RIGHT);
    int advances[] = {3, 4};
    // Arguments are x, y, options, clip rectangle, text and per-character advances; the advances
    // take the place of the font's widths.
    dc.ExtTextOut(0, 0, 0, nullptr, CString("ab"), advances);
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(27, 20));
}

TEST(DeviceContextTest, HandlesNameDevicesUntilTheOwnerEndsThem)
{
    auto dc = std::make_unique<RecordingDC>();
    // GetSafeHdc names the device owned by this RecordingDC, and FromHandle maps the handle back
    // to that object.
    HDC handle = dc->GetSafeHdc();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(CDC::FromHandle(handle), dc.get());
    EXPECT_EQ(GetObjectType(static_cast<HGDIOBJ>(handle)), OBJ_DC);
    EXPECT_EQ(GetDeviceCaps(handle, LOGPIXELSX), 96);

    CDC wrapper;
    // A second CDC attached to the handle shares the same device, so state set through it is seen
    // by the owner.
    ASSERT_TRUE(wrapper.Attach(handle));
    wrapper.SetBkColor(RGB(5, 6, 7));
    EXPECT_EQ(dc->GetBkColor(), RGB(5, 6, 7));
    // Detach hands the handle back without ending the device.
    EXPECT_EQ(wrapper.Detach(), handle);

    // Destroying the owner ends the device. The handle then names nothing: every lookup fails and
    // GetDeviceCaps answers 0.
    dc.reset();
    EXPECT_EQ(CDC::FromHandle(handle), nullptr);
    EXPECT_FALSE(wrapper.Attach(handle));
    EXPECT_EQ(GetDeviceCaps(handle, LOGPIXELSX), 0);
}

TEST(DeviceContextTest, CompatibleDcsStartWithAMonochromeBitmap)
{
    RecordingDC screen;
    CDC memory;
    // A memory DC starts with a 1-bit bitmap selected.
    ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
    EXPECT_EQ(GetObjectType(static_cast<HGDIOBJ>(memory.GetSafeHdc())), OBJ_MEMDC);
    BITMAP info{};
    memory.GetCurrentBitmap()->GetBitmap(&info);
    EXPECT_EQ(info.bmBitsPixel, 1);

    // A bitmap compatible with the memory DC is monochrome too; one compatible with the screen is not.
    CBitmap mono;
    mono.CreateCompatibleBitmap(&memory, 8, 8);
    mono.GetBitmap(&info);
    EXPECT_EQ(info.bmBitsPixel, 1);
    CBitmap color;
    color.CreateCompatibleBitmap(&screen, 8, 8);
    // The initial monochrome bitmap comes back and is kept so it can be reselected at the end. The
    // clip box then follows the selected bitmap's 8 by 8 size.
    CBitmap* old = memory.SelectObject(&color);
    ASSERT_NE(old, nullptr);
    memory.GetCurrentBitmap()->GetBitmap(&info);
    EXPECT_EQ(info.bmBitsPixel, 32);
    CRect box;
    memory.GetClipBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 8, 8));

    // The negative destination width is recorded as given. The source DC itself is not part of the
    // record, only its coordinates and the raster operation.
    screen.StretchBlt(17, 0, -8, 8, &memory, 0, 0, 8, 8, SRCCOPY);
    EXPECT_EQ(screen.Calls(), (Calls{{"StretchBlt", {17, 0, -8, 8, 0, 0, 8, 8, SRCCOPY}, {}}}));
    memory.SelectObject(old);
    // A CDC that already holds a device cannot create another.
    EXPECT_FALSE(memory.CreateCompatibleDC(&screen));
}

TEST(DeviceContextTest, ScreenCompatibleDcsComeFromTheInstalledFactory)
{
    CDC pixels;
    // With no factory installed, a null source still gives a memory DC, on a device that is not a
    // RecordingDevice.
    ASSERT_TRUE(pixels.CreateCompatibleDC(nullptr));
    EXPECT_EQ(GetObjectType(static_cast<HGDIOBJ>(pixels.GetSafeHdc())), OBJ_MEMDC);
    EXPECT_EQ(dynamic_cast<RecordingDevice*>(pixels.GetDevice()), nullptr);
    // The factory is global state, so it is cleared at the end to keep it out of later tests. In
    // between, a screen-compatible DC gets a 640 by 480 recording device.
    DeviceContext::SetScreenCompatibleFactory([] { return std::make_shared<RecordingDevice>(CSize(640, 480), OBJ_MEMDC); });
    CDC memory;
    EXPECT_TRUE(memory.CreateCompatibleDC(nullptr));
    EXPECT_EQ(memory.GetDeviceCaps(HORZRES), 640);
    DeviceContext::SetScreenCompatibleFactory(nullptr);
}

// Records what the default compositions of DeviceContext call.
class ComposingDevice : public RecordingDevice {
public:
    // Each override runs the base DeviceContext composition; the primitives it calls reach
    // RecordingDevice and are logged, which is why the expected logs list FillSolidRect or
    // FillRect rather than the composed call.
    BOOL FrameRect(const RECT& rect, HBRUSH brush) override { return DeviceContext::FrameRect(rect, brush); }
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) override
    {
        DeviceContext::Draw3dRect(x, y, cx, cy, topLeft, bottomRight);
    }
    int DrawText(std::string_view text, RECT* rect, UINT format) override
    {
        return DeviceContext::DrawText(text, rect, format);
    }
    BOOL DrawIconEx(int x, int y, HICON icon, int width, int height, UINT flags) override
    {
        return DeviceContext::DrawIconEx(x, y, icon, width, height, flags);
    }
};

// Wraps a ComposingDevice so tests can draw through the CDC interface and then read the device's
// log.
class ComposingDC : public CDC {
public:
    ComposingDC()
    {
        auto device = std::make_shared<ComposingDevice>();
        // The raw pointer is taken before std::move empties the shared_ptr.
        recorder = device.get();
        AttachNewDevice(std::move(device));
    }
    ComposingDevice* recorder;
};

TEST(DeviceContextTest, DefaultCompositionsDrawThroughThePrimitives)
{
    ComposingDC dc;
    // Edges come out as left, top, right, bottom rectangles one pixel thick. The top (10, 20, 14,
    // 21) and left (10, 20, 11, 23) use the top-left colour and stop one pixel short; the right
    // (14, 20, 15, 24) and bottom (10, 23, 15, 24) use the other colour.
    dc.Draw3dRect(10, 20, 5, 4, RGB(255, 255, 255), RGB(128, 128, 128));
    CBrush brush(RGB(1, 2, 3));
    CRect frame(0, 0, 3, 3);
    // On a 3 by 3 rectangle the brush fills the full top and bottom rows, then the single middle
    // pixel at each side.
    dc.FrameRect(&frame, &brush);
    const long long white = RGB(255, 255, 255);
    const long long grey = RGB(128, 128, 128);
    const long long b = RGB(1, 2, 3);
    const Calls expected{
        {"FillSolidRect", {10, 20, 14, 21, white}, {}},
        {"FillSolidRect", {10, 20, 11, 23, white}, {}},
        {"FillSolidRect", {14, 20, 15, 24, grey}, {}},
        {"FillSolidRect", {10, 23, 15, 24, grey}, {}},
        {"FillRect", {0, 0, 3, 1, OBJ_BRUSH, BS_SOLID, b, 0}, {}},
        {"FillRect", {0, 2, 3, 3, OBJ_BRUSH, BS_SOLID, b, 0}, {}},
        {"FillRect", {0, 1, 1, 2, OBJ_BRUSH, BS_SOLID, b, 0}, {}},
        {"FillRect", {2, 1, 3, 2, OBJ_BRUSH, BS_SOLID, b, 0}, {}},
    };
    EXPECT_EQ(dc.recorder->Calls(), expected);
    dc.recorder->ClearCalls();

    // Lines drawn at their top-left corners, clipped to the rectangle, the alignment left alone.
    dc.SetTextAlign(TA_BASELINE);
    // SetTextAlign is itself logged, so the log is cleared again before DrawText.
    dc.recorder->ClearCalls();
    CRect rect(0, 0, 100, 40);
    // Each line is two 8-pixel characters, 16 wide, centred in 100 at (100 - 16) / 2 = 42. Lines
    // are 16 high, so the second starts at y 16 and the returned height is 32.
    EXPECT_EQ(dc.DrawText(CString("ab\ncd"), &rect, DT_CENTER), 32);
    EXPECT_EQ(dc.recorder->Calls(), (Calls{
                                        {"ExtTextOut", {42, 0, ETO_CLIPPED, 0, 0, 100, 40}, {CString("ab")}},
                                        {"ExtTextOut", {42, 16, ETO_CLIPPED, 0, 0, 100, 40}, {CString("cd")}},
                                    }));
    EXPECT_EQ(dc.GetTextAlign(), TA_BASELINE);
}

TEST(DeviceContextTest, IconsDrawTheirMaskThenTheirImage)
{
    ComposingDC dc;
    HBITMAP mask = CreateBitmap(4, 4, 1, 1, nullptr);
    HBITMAP color = CreateBitmap(4, 4, 1, 32, nullptr);
    const ICONINFO info{TRUE, 0, 0, mask, color};
    HICON icon = CreateIconIndirect(&info);
    // The mask goes down with SRCAND, then the colour image with SRCINVERT. Both are sent as
    // 32-bit DIBs whose negative height -4 marks rows stored top-down.
    EXPECT_TRUE(dc.DrawIcon(5, 6, icon));
    EXPECT_EQ(dc.recorder->Calls(), (Calls{
                                        {"StretchDIBits", {5, 6, 4, 4, 0, 0, 4, 4, 4, -4, 32, DIB_RGB_COLORS, SRCAND}, {}},
                                        {"StretchDIBits", {5, 6, 4, 4, 0, 0, 4, 4, 4, -4, 32, DIB_RGB_COLORS, SRCINVERT}, {}},
                                    }));
    DestroyIcon(icon);
    // Once destroyed, the icon handle is refused.
    EXPECT_FALSE(dc.DrawIcon(5, 6, icon));
    DeleteObject(mask);
    DeleteObject(color);
}

} // namespace
} // namespace vell

namespace vell {
namespace {

// Routes DrawDragRect and FillRgn to their base compositions, so the PatBlt and FillRect calls
// they make are logged.
class DragDevice : public RecordingDevice {
public:
    void DrawDragRect(const RECT& rect, SIZE size, const RECT* last, SIZE lastSize, HBRUSH brush,
                      HBRUSH lastBrush) override
    {
        DeviceContext::DrawDragRect(rect, size, last, lastSize, brush, lastBrush);
    }
    BOOL FillRgn(HRGN region, HBRUSH brush) override { return DeviceContext::FillRgn(region, brush); }
};

TEST(DeviceContextTest, DragRectanglesInvertOnlyWhatChanged)
{
    DragDevice device;
    const RECT frame{0, 0, 10, 10};
    // With no earlier rectangle, a border 1 pixel thick is inverted as full-width top and bottom
    // strips plus side strips between them, each recorded as x, y, width, height.
    device.DrawDragRect(frame, SIZE{1, 1}, nullptr, SIZE{}, nullptr, nullptr);
    EXPECT_EQ(device.Calls(), (Calls{
                                  {"PatBlt", {0, 0, 10, 1, DSTINVERT}, {}},
                                  {"PatBlt", {0, 1, 1, 8, DSTINVERT}, {}},
                                  {"PatBlt", {9, 1, 1, 8, DSTINVERT}, {}},
                                  {"PatBlt", {0, 9, 10, 1, DSTINVERT}, {}},
                              }));
    device.ClearCalls();
    // Moving by one row: the shared parts of the two frames stay untouched.
    const RECT moved{0, 1, 10, 11};
    // The old and new frames are inverted together, so pixels in both cancel out. At row 1 the new
    // top edge meets the old sides, leaving columns 1 to 8, and row 9 works the same way; rows 0
    // and 10 belong to one frame only.
    device.DrawDragRect(moved, SIZE{1, 1}, &frame, SIZE{1, 1}, nullptr, nullptr);
    EXPECT_EQ(device.Calls(), (Calls{
                                  {"PatBlt", {0, 0, 10, 1, DSTINVERT}, {}},
                                  {"PatBlt", {1, 1, 8, 1, DSTINVERT}, {}},
                                  {"PatBlt", {1, 9, 8, 1, DSTINVERT}, {}},
                                  {"PatBlt", {0, 10, 10, 1, DSTINVERT}, {}},
                              }));
    device.ClearCalls();
    // Identical old and new frames cancel completely, so nothing is drawn.
    device.DrawDragRect(frame, SIZE{1, 1}, &frame, SIZE{1, 1}, nullptr, nullptr);
    EXPECT_EQ(device.Calls(), Calls{});
}

TEST(DeviceContextTest, RegionsFillRectangleByRectangle)
{
    DragDevice device;
    // A region made of two rectangles is filled with one FillRect per rectangle.
    HRGN region = CreateRegion(Region(RECT{0, 0, 4, 2}).Combined(Region(RECT{0, 2, 2, 4}), RGN_OR));
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    EXPECT_TRUE(device.FillRgn(region, brush));
    const long long blue = RGB(0, 0, 255);
    EXPECT_EQ(device.Calls(), (Calls{
                                  {"FillRect", {0, 0, 4, 2, OBJ_BRUSH, BS_SOLID, blue, 0}, {}},
                                  {"FillRect", {0, 2, 2, 4, OBJ_BRUSH, BS_SOLID, blue, 0}, {}},
                              }));
    DeleteObject(region);
    // A deleted region handle makes FillRgn fail.
    EXPECT_FALSE(device.FillRgn(region, brush));
    DeleteObject(brush);
}

} // namespace
} // namespace vell

namespace vell {
namespace {

TEST(DeviceContextTest, DragRectanglesAndIconsOnPixels)
{
    BitmapDC dc(20, 20, RGB(10, 20, 30));
    const PixelBuffer before = dc.Pixels();
    const CRect first(2, 2, 12, 12);
    const CRect second(4, 5, 15, 16);
    // Drag frames are inverted on the pixels. Drawing the second frame with the first as the
    // previous one erases the first, and drawing the second again on its own erases it too,
    // restoring the starting pixels.
    dc.DrawDragRect(&first, CSize(2, 2), nullptr, CSize(2, 2));
    EXPECT_NE(dc.Pixels(), before);
    dc.DrawDragRect(&second, CSize(2, 2), &first, CSize(2, 2));
    dc.DrawDragRect(&second, CSize(2, 2), nullptr, CSize(2, 2));
    EXPECT_EQ(dc.Pixels(), before);

    // Mask white where the destination shows through, black where the image goes.
    const std::vector<BYTE> maskBits{0x40, 0, 0x00, 0};
    HBITMAP mask = CreateBitmap(2, 2, 1, 1, maskBits.data());
    PixelBuffer image(2, 2, ColorToPixel(RGB(255, 0, 0)));
    image.At(1, 0) = ColorToPixel(RGB(0, 0, 0));
    HBITMAP color = CreateBitmapFromPixels(image);
    const ICONINFO info{TRUE, 0, 0, mask, color};
    HICON icon = CreateIconIndirect(&info);
    // The mask is ANDed onto the destination and the image XORed on top. The black image pixel at
    // (1, 0) adds nothing, and (2, 0) lies outside the 2 by 2 icon.
    ASSERT_TRUE(dc.DrawIcon(0, 0, icon));
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(1, 0), RGB(10, 20, 30));
    EXPECT_EQ(dc.GetPixel(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(2, 0), RGB(10, 20, 30));
    DestroyIcon(icon);
    DeleteObject(mask);
    DeleteObject(color);
}

} // namespace
} // namespace vell

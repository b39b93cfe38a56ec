/*
 * Tests CImageList. A strip bitmap is cut into fixed-size images, with a mask colour marking
 * transparent pixels, and an image is drawn onto a BitmapDC in each ILD style. The second test
 * adds and replaces images from an icon and removes them by index or all at once. It also reads
 * back image information, extracts an icon into another list and destroys the detached handle.
 */
#include "platform/gdi/CImageList.h"

#include "platform/gdi/BitmapDC.h"
#include "platform/gdi/Gdi.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vell::PixelBuffer;

constexpr COLORREF Red = RGB(255, 0, 0);
constexpr COLORREF Blue = RGB(0, 0, 255);
constexpr COLORREF Green = RGB(0, 255, 0);
constexpr COLORREF Magenta = RGB(255, 0, 255);
constexpr COLORREF Yellow = RGB(255, 255, 0);
constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF Black = RGB(0, 0, 0);

// Two 4×4 images side by side: red with magenta corners, and plain blue.
void MakeStrip(CBitmap& bitmap)
{
    PixelBuffer pixels(8, 4, vell::ColorToPixel(Red));
    for (int y = 0; y < 4; ++y)
        for (int x = 4; x < 8; ++x)
            pixels.At(x, y) = vell::ColorToPixel(Blue);
    for (const POINT corner : {POINT{0, 0}, POINT{3, 0}, POINT{0, 3}, POINT{3, 3}})
        pixels.At(corner.x, corner.y) = vell::ColorToPixel(Magenta);
    // ASSERT_TRUE needs a function returning void; Attach gives the new bitmap handle to the
    // wrapper.
    ASSERT_TRUE(bitmap.Attach(vell::CreateBitmapFromPixels(pixels)));
}

// Reads row y of a buffer as colours, left to right.
std::vector<COLORREF> Row(const PixelBuffer& pixels, int y)
{
    std::vector<COLORREF> row;
    for (int x = 0; x < pixels.Width(); ++x)
        row.push_back(vell::PixelToColor(pixels.At(x, y)));
    return row;
}

} // namespace

TEST(ImageListTest, MaskColourMakesPixelsTransparentOrTheBackgroundWhenDrawn)
{
    CBitmap strip;
    MakeStrip(strip);
    CImageList list;
    ASSERT_TRUE(list.Create(4, 4, ILC_MASK | ILC_COLOR24, 4, 1));
    // Add returns the index of the first image added; the 8-wide strip yields two 4-wide images.
    EXPECT_EQ(list.Add(&strip, Magenta), 0);
    EXPECT_EQ(list.GetImageCount(), 2);
    EXPECT_EQ(vell::ImageListImageSize(list), CSize(4, 4));

    struct Case {
        const char* name;
        COLORREF background;
        UINT style;
        std::vector<COLORREF> top;
    };
    // For masked pixels, ILD_TRANSPARENT, and ILD_NORMAL with CLR_NONE, leave the destination.
    // ILD_NORMAL with a background colour fills them with it, ILD_IMAGE draws them black, and
    // ILD_MASK draws the mask itself, white where transparent and black where opaque.
    const Case cases[] = {
        {"transparent", CLR_NONE, ILD_TRANSPARENT, {Green, Green, Red, Red, Green, Green}},
        {"normal without background", CLR_NONE, ILD_NORMAL, {Green, Green, Red, Red, Green, Green}},
        {"normal with background", Yellow, ILD_NORMAL, {Green, Yellow, Red, Red, Yellow, Green}},
        {"transparent ignores background", Yellow, ILD_TRANSPARENT, {Green, Green, Red, Red, Green, Green}},
        {"image without mask", CLR_NONE, ILD_IMAGE, {Green, Black, Red, Red, Black, Green}},
        {"mask", CLR_NONE, ILD_MASK, {Green, White, Black, Black, White, Green}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vell::BitmapDC dc(6, 6, Green);
        list.SetBkColor(c.background);
        // Image 0 goes at (1, 1), so row 1 holds its top row in columns 1 to 4, with the magenta
        // corners in columns 1 and 4; columns 0 and 5 stay green.
        ASSERT_TRUE(list.Draw(&dc, 0, CPoint(1, 1), c.style));
        EXPECT_EQ(Row(dc.Pixels(), 1), c.top);
        // An inner pixel of row 2 must match the inner pixels of the top row in every style.
        EXPECT_EQ(Row(dc.Pixels(), 2)[2], c.top[2]);
    }

    vell::BitmapDC dc(6, 6, Green);
    ASSERT_TRUE(list.Draw(&dc, 1, CPoint(0, 0), ILD_TRANSPARENT));
    EXPECT_EQ((std::vector<COLORREF>{Blue, Blue, Blue, Blue, Green, Green}), Row(dc.Pixels(), 0));
    // Index 2 is past the two images, so drawing fails.
    EXPECT_FALSE(list.Draw(&dc, 2, CPoint(0, 0), ILD_NORMAL));
}

TEST(ImageListTest, RemoveReplaceAndIconsKeepTheIndicesInOrder)
{
    CBitmap strip;
    MakeStrip(strip);
    CImageList list;
    // Splits the strip into 4-wide images using magenta as the mask colour.
    ASSERT_TRUE(list.Create(&strip, 4, 1, Magenta));
    ASSERT_EQ(list.GetImageCount(), 2);

    // An 8×8 icon scales to the list's size; its transparent half stays transparent.
    PixelBuffer iconMask(8, 8, vell::ColorToPixel(RGB(0, 0, 0)));
    for (int y = 0; y < 8; ++y)
        for (int x = 4; x < 8; ++x)
            iconMask.At(x, y) = vell::ColorToPixel(RGB(255, 255, 255));
    // The icon's mask is black on the left half and white on the right, so only the left half of
    // the yellow image is opaque.
    ICONINFO info{TRUE, 0, 0, vell::CreateBitmapFromPixels(iconMask, 1),
                  vell::CreateBitmapFromPixels(PixelBuffer(8, 8, vell::ColorToPixel(Yellow)))};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    // Adding appends at index 2, and Replace overwrites image 0 and returns its index; the list
    // keeps what it needs, since the icon is destroyed right after.
    EXPECT_EQ(list.Add(icon), 2);
    EXPECT_EQ(list.Replace(0, icon), 0);
    DestroyIcon(icon);

    EXPECT_TRUE(list.Remove(1)); // the blue image goes; the icon moves to index 1
    ASSERT_EQ(list.GetImageCount(), 2);
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        vell::BitmapDC dc(4, 4, Green);
        ASSERT_TRUE(list.Draw(&dc, index, CPoint(0, 0), ILD_TRANSPARENT));
        // Scaled to 4 by 4, the opaque half covers columns 0 and 1, and green shows in columns 2
        // and 3.
        EXPECT_EQ((std::vector<COLORREF>{Yellow, Yellow, Green, Green}), Row(dc.Pixels(), 3));
    }

    IMAGEINFO imageInfo{};
    ASSERT_TRUE(list.GetImageInfo(1, &imageInfo));
    // Images sit side by side in the list's bitmap, so image 1 occupies x 4 to 8.
    EXPECT_EQ(CRect(imageInfo.rcImage), CRect(4, 0, 8, 4));
    EXPECT_NE(imageInfo.hbmImage, nullptr);
    EXPECT_NE(imageInfo.hbmMask, nullptr);

    // ExtractIcon gives a new icon, which the caller destroys once it has been added to the copy.
    HICON extracted = list.ExtractIcon(1);
    CImageList copy;
    ASSERT_TRUE(copy.Create(4, 4, ILC_MASK, 1, 1));
    EXPECT_EQ(copy.Add(extracted), 0);
    DestroyIcon(extracted);
    vell::BitmapDC dc(4, 4, Green);
    ASSERT_TRUE(copy.Draw(&dc, 0, CPoint(0, 0), ILD_TRANSPARENT));
    EXPECT_EQ((std::vector<COLORREF>{Yellow, Yellow, Green, Green}), Row(dc.Pixels(), 0));

    // -1 removes every image.
    EXPECT_TRUE(list.Remove(-1));
    EXPECT_EQ(list.GetImageCount(), 0);
    HIMAGELIST gone = list.Detach();
    // Once destroyed, the detached handle reports no images and refuses removal.
    EXPECT_TRUE(ImageList_Destroy(gone));
    EXPECT_EQ(ImageList_GetImageCount(gone), 0);
    EXPECT_FALSE(ImageList_Remove(gone, -1));
}

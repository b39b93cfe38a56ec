/*
 * Draws controls and image-list pictures into Qt images and checks them by counting pixels of
 * known colours and by comparing them with stored reference screenshots. MakeIcons builds one
 * 32×16 strip holding two 16×16 pictures on the mask colour. Each test adds that strip to a
 * CImageList in one call, and CountColor then tallies the pictures' yellow and blue inside a given
 * rectangle. The first test draws straight into an image through a ToolkitImageDC. The other two
 * build a top-level window of real controls, show it, let Qt process events and grab the widget
 * before checking.
 */
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CImageList.h"
#include "platform/gdi/Gdi.h"
#include "platform/qt/DateTimeCtrl.h"
#include "platform/qt/ListCtrl.h"
#include "platform/qt/TabCtrl.h"
#include "platform/qt/ToolkitDC.h"
#include "platform/qt/TreeCtrl.h"
#include "platform/qt/testing/Screenshot.h"
#include "testsupport/TestPaths.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Pixels of this colour become transparent when the strip is added with it as the mask colour.
constexpr COLORREF kMask = RGB(255, 0, 255);
constexpr QRgb kYellow = qRgb(240, 200, 0);
constexpr QRgb kBlue = qRgb(30, 90, 220);

// Two 16×16 pictures on the mask colour: a yellow folder-like box and a blue diamond.
void MakeIcons(CBitmap& strip)
{
    // The strip starts filled with the mask colour, so every pixel not drawn below is transparent
    // in the image list.
    vell::PixelBuffer pixels(32, 16, vell::ColorToPixel(kMask));
    // The box covers x 1..14 and y 3..13. Its edge pixels take vell::kOpaqueAlpha with no colour
    // bits, and its 12×9 interior, 108 pixels, is yellow; the yellow thresholds in the later tests
    // are built on that count.
    for (int y = 3; y < 14; ++y)
        for (int x = 1; x < 15; ++x)
            pixels.At(x, y) = (y == 3 || y == 13 || x == 1 || x == 14) ? vell::kOpaqueAlpha : (0xFF000000u | kYellow);
    // The diamond holds every point with |x-8|+|y-8| at most 6, which is 2·6·7+1 = 85 pixels, all
    // inside the second cell at x offset 16.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (std::abs(x - 8) + std::abs(y - 8) < 7)
                pixels.At(16 + x, y) = 0xFF000000u | kBlue;
    ASSERT_TRUE(strip.Attach(vell::CreateBitmapFromPixels(pixels)));
}

// Counts the pixels of area, right and bottom edges included, whose RGB matches color. The alpha
// byte is masked off on both sides, so a grabbed pixel and a qRgb constant compare equal. QRect(8,
// 8, 200, 200), for example, scans x and y from 8 to 207.
int CountColor(const QImage& image, const QRect& area, QRgb color)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += (image.pixel(x, y) & 0xFFFFFFu) == (color & 0xFFFFFFu) ? 1 : 0;
    return count;
}

} // namespace

TEST(CommonControlsScreenshotTest, ImageListsDrawMaskedImagesThroughTheToolkitDC)
{
    CBitmap strip;
    MakeIcons(strip);
    CImageList icons;
    // The 32-pixel-wide strip is cut into two 16×16 images, so Add returns the first index, 0, and
    // the diamond becomes image 1.
    ASSERT_TRUE(icons.Create(16, 16, ILC_MASK | ILC_COLOR24, 2, 1));
    ASSERT_EQ(icons.Add(&strip, kMask), 0);
    // The green shows through wherever the mask left the drawn image transparent.
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::green);
    {
        // The DC lives in its own scope so that it is destroyed before the image's pixels are
        // read.
        vell::ToolkitImageDC dc(image);
        // Image 1 is the diamond, placed with its cell's corner at (2, 2), so the whole 16×16 cell
        // lands inside the 20×20 image.
        ASSERT_TRUE(icons.Draw(&dc, 1, CPoint(2, 2), ILD_TRANSPARENT));
    }
    // Image pixel (2, 2) is cell pixel (0, 0), at distance 16 from the centre, so it held the mask
    // colour and the green stays.
    EXPECT_EQ(image.pixel(2, 2) & 0xFFFFFFu, qRgb(0, 255, 0) & 0xFFFFFFu) << "the diamond's corner is transparent";
    // Image pixel (10, 10) is the cell's centre, (8, 8).
    EXPECT_EQ(image.pixel(10, 10) & 0xFFFFFFu, kBlue & 0xFFFFFFu);
    // All 85 pixels counted in MakeIcons must arrive.
    EXPECT_EQ(CountColor(image, image.rect(), kBlue), 85) << "every pixel of the diamond";
    EXPECT_EQ(CountColor(image, image.rect(), qRgb(255, 0, 255)), 0) << "no mask colour shows";
}

TEST(CommonControlsScreenshotTest, TreeListTabsAndDatePickerInOneWindow)
{
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, "Window", "Controls", WS_OVERLAPPEDWINDOW, 0, 0, 520, 300, nullptr, 0));
    CBitmap strip;
    MakeIcons(strip);
    CImageList icons;
    ASSERT_TRUE(icons.Create(16, 16, ILC_MASK | ILC_COLOR24, 4, 1));
    ASSERT_EQ(icons.Add(&strip, kMask), 0);

    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, CRect(8, 8, 208, 208),
                            &window, 1));
    tree.SetImageList(&icons, TVSIL_NORMAL);
    // Three items use image 0, the box, and two use image 1, the diamond. Expanding both parents
    // below makes all five visible, giving 3 × 108 = 324 yellow and 2 × 85 = 170 blue pixels
    // against thresholds of 180 and 120.
    HTREEITEM root = tree.InsertItem("Project", 0, 0);
    HTREEITEM version = tree.InsertItem("Version 1", 0, 0, root);
    tree.InsertItem("Filter", 1, 1, version);
    tree.InsertItem("Mixer", 1, 1, version);
    tree.InsertItem("Version 2", 0, 0, root);
    tree.Expand(root, TVE_EXPAND);
    tree.Expand(version, TVE_EXPAND);
    tree.SetItemState(version, TVIS_BOLD, TVIS_BOLD);

    CTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_VISIBLE, CRect(216, 8, 512, 208), &window, 2));
    tabs.InsertItem(0, "Values");
    tabs.InsertItem(1, "Units");
    CRect page;
    // The tab control's rectangle is taken in screen coordinates and turned into the window's
    // client coordinates. AdjustRect(FALSE) then shrinks it to the display area. The list, a child
    // of the window rather than of the tabs, is placed exactly there.
    tabs.GetWindowRect(&page);
    window.ScreenToClient(&page);
    tabs.AdjustRect(FALSE, &page);

    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, page, &window, 3));
    list.SetImageList(&icons, LVSIL_SMALL);
    list.InsertColumn(0, "Parameter", LVCFMT_LEFT, 110);
    list.InsertColumn(1, "Value", LVCFMT_RIGHT, 70);
    const char* rows[][2] = {{"Gain", "3.5"}, {"Delay", "12"}, {"Taps", "64"}};
    for (int i = 0; i < 3; ++i) {
        // Image i % 2 gives rows 0 and 2 the box and row 1 the diamond, so the unselected rows
        // carry 2 × 108 = 216 yellow pixels against a threshold of 120.
        list.InsertItem(i, rows[i][0], i % 2);
        list.SetItemText(i, 1, rows[i][1]);
    }
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);

    CDateTimeCtrl date;
    ASSERT_TRUE(date.Create(WS_VISIBLE | DTS_SHOWNONE, CRect(8, 220, 208, 246), &window, 4));
    // The quoted dots are literal text in the format.
    date.SetFormat("dd'.'MM'.'yyyy");
    // A fixed date keeps the picture the same on every run.
    ASSERT_TRUE(date.SetTime(COleDateTime(2024, 5, 17, 0, 0, 0)));

    window.ShowWindow(SW_SHOW);
    // Pending show and layout events are handled before the grab.
    QApplication::processEvents();
    const QImage picture = vell::test::GrabWidget(*window.GetWidget());
    EXPECT_GT(CountColor(picture, QRect(8, 8, 200, 200), kYellow), 3 * 60) << "the tree shows its folder icons";
    EXPECT_GT(CountColor(picture, QRect(8, 8, 200, 200), kBlue), 2 * 60) << "and its diamonds";
    EXPECT_GT(CountColor(picture, QRect(page.left, page.top, page.Width(), page.Height()), kYellow), 2 * 60)
        << "the list shows the icons of its unselected rows";

    // Compares the grab with the reference named common-controls; the result's message is printed
    // when they differ.
    const auto result = vell::test::CheckScreenshot(picture, QString::fromUtf8(vell::test::paths::QtScreenshots()),
                                                    vell::test::ScreenshotOutputDir(), "common-controls", {24, 200});
    EXPECT_TRUE(result.matches) << result.message.toStdString();
    window.DestroyWindow();
}

TEST(CommonControlsScreenshotTest, TreeWithSeveralSelectedItemsWhiteMaskedBitmapsAndAnAppendedIcon)
{
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, "Window", "Tree", WS_OVERLAPPEDWINDOW, 0, 0, 240, 200, nullptr, 0));
    // The browser's way: bitmaps on white, white transparent, and an icon appended later.
    vell::PixelBuffer pixels(16, 16, vell::ColorToPixel(RGB(255, 255, 255)));
    // A 12×8 yellow block, 96 pixels, on white. Adding it with white as the mask colour leaves
    // only the block opaque, which the threshold of 60 below relies on.
    for (int y = 4; y < 12; ++y)
        for (int x = 2; x < 14; ++x)
            pixels.At(x, y) = 0xFF000000u | kYellow;
    CBitmap box;
    ASSERT_TRUE(box.Attach(vell::CreateBitmapFromPixels(pixels)));
    // The icon's colour bitmap is blue throughout and its mask is all zeros, so each of its 256
    // pixels is opaque.
    std::vector<DWORD> colorBits(16 * 16, vell::ColorToPixel(RGB(30, 90, 220)));
    std::vector<DWORD> maskBits(16 * 16, 0);
    HBITMAP colorBitmap = CreateBitmap(16, 16, 1, 32, colorBits.data());
    HBITMAP maskBitmap = CreateBitmap(16, 16, 1, 32, maskBits.data());
    // fIcon is TRUE and both hotspot fields are zero; in ICONINFO the mask comes before the colour
    // bitmap.
    ICONINFO info{TRUE, 0, 0, maskBitmap, colorBitmap};
    HICON icon = CreateIconIndirect(&info);
    // Both bitmaps are deleted right after the icon is made, and the icon itself right after it is
    // added; the list's picture of it is still expected to draw.
    DeleteObject(colorBitmap);
    DeleteObject(maskBitmap);

    CImageList icons;
    ASSERT_TRUE(icons.Create(16, 16, ILC_MASK, 14, 14));
    ASSERT_EQ(icons.Add(&box, RGB(255, 255, 255)), 0);
    // Appended after the bitmap, the icon becomes image 1.
    ASSERT_EQ(icons.Add(icon), 1);
    DestroyIcon(icon);

    CTreeCtrl tree;
    // The extended style is set before Create, so the control is built with it.
    tree.ModifyTreeExStyle(0, 0x00900000);
    ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                            CRect(8, 8, 232, 192), &window, 1));
    tree.SetImageList(&icons, TVSIL_NORMAL);
    HTREEITEM root = tree.InsertItem("Project", 0, 0);
    std::vector<HTREEITEM> parts;
    for (const char* text : {"Filter", "Mixer", "Splitter", "Amplifier"})
        parts.push_back(tree.InsertItem(text, 1, 1, root));
    tree.Expand(root, TVE_EXPAND);
    // Three SelectItem calls must leave three items selected, so here each call adds to the
    // selection instead of replacing it. Mixer, parts[1], is left out between two selected rows.
    tree.SelectItem(parts[0]);
    tree.SelectItem(parts[2]);
    tree.SelectItem(parts[3]);
    ASSERT_EQ(tree.GetSelectedCount(), 3u);

    window.ShowWindow(SW_SHOW);
    QApplication::processEvents();
    const QImage picture = vell::test::GrabWidget(*window.GetWidget());
    const QRect treeArea(8, 8, 224, 184);
    EXPECT_GT(CountColor(picture, treeArea, kYellow), 60) << "the masked bitmap shows";
    // Mixer alone is unselected, and its icon supplies 256 blue pixels against a threshold of 200.
    EXPECT_GT(CountColor(picture, treeArea, kBlue), 200) << "the unselected part shows the appended icon";
    const QRgb highlight = QApplication::palette().highlight().color().rgb();
    CRect selectedRow;
    // With FALSE, GetItemRect gives the whole row, not just its text, in the tree's client
    // coordinates.
    ASSERT_TRUE(tree.GetItemRect(parts[2], &selectedRow, FALSE));
    CRect plainRow;
    ASSERT_TRUE(tree.GetItemRect(parts[1], &plainRow, FALSE));
    // Takes a 20-pixel-wide strip 100 pixels into the row, shifted by the tree's position (8, 8)
    // in the window. A row starting at x 0 is sampled at x 108..127 of the grab.
    const auto rowArea = [](const CRect& row) { return QRect(8 + row.left + 100, 8 + row.top, 20, row.Height()); };
    EXPECT_GT(CountColor(picture, rowArea(selectedRow), highlight), 0) << "a selected row is highlighted";
    EXPECT_EQ(CountColor(picture, rowArea(plainRow), highlight), 0) << "the unselected row between is not";

    // The same comparison as before, against the reference named tree-multiple-selection.
    const auto result = vell::test::CheckScreenshot(picture, QString::fromUtf8(vell::test::paths::QtScreenshots()),
                                                    vell::test::ScreenshotOutputDir(), "tree-multiple-selection",
                                                    {24, 200});
    EXPECT_TRUE(result.matches) << result.message.toStdString();
    window.DestroyWindow();
}

// What a three-dimensional tab window and a shortcut bar look like side by side.
#include "platform/gdi/Gdi.h"
#include "platform/qt/SEC3DTabWnd.h"
#include "platform/qt/SECShortcutBar.h"
#include "platform/qt/testing/Screenshot.h"
#include "platform/qt/tests/ColourWindow.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QTabBar>
#include <QWidget>

#include <memory>
#include <vector>

namespace {

// A 16×16 square of the colour with a transparent notch at the top right.
HICON MakeTabIcon(COLORREF colour)
{
    // Every pixel starts in the colour with a zero mask, so it shows as drawn.
    std::vector<DWORD> colourBits(16 * 16, vell::ColorToPixel(colour));
    std::vector<DWORD> maskBits(16 * 16, 0);
    // The 6×6 corner at rows 0..5 and columns 10..15 gets a set mask and black colour, the usual
    // icon mask rule for a transparent pixel; 256 - 36 = 220 pixels keep the colour.
    for (int y = 0; y < 6; ++y) {
        for (int x = 10; x < 16; ++x) {
            maskBits[static_cast<size_t>(y * 16 + x)] = 0xFFFFFFFF;
            colourBits[static_cast<size_t>(y * 16 + x)] = 0xFF000000;
        }
    }
    HBITMAP colourBitmap = CreateBitmap(16, 16, 1, 32, colourBits.data());
    HBITMAP maskBitmap = CreateBitmap(16, 16, 1, 32, maskBits.data());
    ICONINFO info{TRUE, 0, 0, maskBitmap, colourBitmap};
    HICON icon = CreateIconIndirect(&info);
    // The icon is used after these bitmaps are deleted, so it cannot rely on them.
    DeleteObject(colourBitmap);
    DeleteObject(maskBitmap);
    return icon;
}

} // namespace

TEST(TabAndShortcutScreenshotTest, ATabWindowWithIconsBesideAShortcutBarWithThreeBars)
{
    CWnd frame;
    // WA_DontShowOnScreen lets the frame lay out and paint for grabbing without appearing on
    // screen.
    ASSERT_TRUE(frame.CreateEx(0, "Frame", "Frame", WS_OVERLAPPEDWINDOW, 0, 0, 440, 240, nullptr, 0));
    frame.GetWidget()->setAttribute(Qt::WA_DontShowOnScreen);
    frame.ShowWindow(SW_SHOW);

    SEC3DTabWnd tabs;
    ASSERT_TRUE(tabs.Create(&frame, WS_CHILD | WS_VISIBLE, 0xE900));
    // The tab window takes the left 270 pixels; the shortcut bar takes 280..440, leaving a
    // 10-pixel gap.
    tabs.MoveWindow(0, 0, 270, 240);
    const COLORREF pageColours[] = {RGB(255, 240, 200), RGB(200, 230, 255), RGB(210, 250, 210)};
    const COLORREF iconColours[] = {RGB(220, 0, 0), RGB(0, 90, 220), RGB(0, 160, 0)};
    const char* tabLabels[] = {"Layout", "Views", "Results"};
    std::vector<std::unique_ptr<ColourWindow>> pages;
    for (int i = 0; i < 3; ++i) {
        pages.push_back(std::make_unique<ColourWindow>(pageColours[i]));
        ASSERT_TRUE(pages.back()->Create(nullptr, nullptr, WS_CHILD, CRect(), &tabs, 10 + i));
        tabs.AddTab(pages.back().get(), tabLabels[i]);
        HICON icon = MakeTabIcon(iconColours[i]);
        tabs.SetTabIcon(i, icon);
        // The icon is destroyed right after SetTabIcon, so the tab window must hold its own copy.
        DestroyIcon(icon);
    }
    // The second tab's page, the light blue one, is the one that must show.
    tabs.ActivateTab(1);

    SECShortcutBar shortcuts;
    ASSERT_TRUE(shortcuts.Create(&frame, 0x50000011, 1));
    shortcuts.MoveWindow(280, 0, 160, 240);
    shortcuts.SetBarFont("Arial", 14);
    const COLORREF barColours[] = {RGB(100, 100, 100), RGB(255, 200, 120), RGB(180, 140, 220)};
    const char* barLabels[] = {"Default/", "Custom/", "Click here to browse library"};
    std::vector<std::unique_ptr<ColourWindow>> lists;
    for (int i = 0; i < 3; ++i) {
        lists.push_back(std::make_unique<ColourWindow>(barColours[i]));
        ASSERT_TRUE(lists.back()->Create(nullptr, nullptr, WS_CHILD, CRect(), &shortcuts, 20 + i));
        shortcuts.AddBar(lists.back().get(), barLabels[i]);
    }
    // The middle bar's orange list is opened.
    shortcuts.ActivateBar(1);

    const QImage picture = vell::test::GrabWidget(*frame.GetWidget());

    // The pixels that matter, whatever the fonts: the active page, the open bar, each tab's icon
    // with its transparent notch.
    QTabBar* strip = tabs.GetWidget()->findChild<QTabBar*>();
    // Below the strip lies the active page, so its centre must be the "Views" page colour.
    const QRect pageArea(0, strip->height(), 270, 240 - strip->height());
    EXPECT_EQ(picture.pixelColor(pageArea.center()), QColor(200, 230, 255));
    CRect open;
    lists[1]->GetWindowRect(&open);
    frame.ScreenToClient(&open);
    EXPECT_GT(open.Height(), 100);
    EXPECT_EQ(picture.pixelColor(open.CenterPoint().x, open.CenterPoint().y), QColor(255, 200, 120));
    for (int i = 0; i < 3; ++i) {
        const QRect tab = strip->tabRect(i);
        int iconPixels = 0;
        for (int y = tab.top(); y <= tab.bottom(); ++y) {
            for (int x = tab.left(); x <= tab.right(); ++x) {
                // A COLORREF keeps red in the low byte, so it is unpacked into red, green and blue
                // for the comparison.
                if (picture.pixelColor(x, y) == QColor(iconColours[i] & 0xFF, (iconColours[i] >> 8) & 0xFF,
                                                       (iconColours[i] >> 16) & 0xFF))
                    ++iconPixels;
            }
        }
        // Each tab shows its whole icon except the notch: 16 × 16 - 6 × 6 = 220 pixels.
        EXPECT_EQ(iconPixels, 16 * 16 - 6 * 6) << tabLabels[i];
    }

    const auto result = vell::test::CheckScreenshot(picture, QString::fromUtf8(vell::test::paths::QtScreenshots()),
                                                    vell::test::ScreenshotOutputDir(), "tab-and-shortcut-bar",
                                                    {16, 400});
    EXPECT_TRUE(result.matches) << result.message.toStdString();
    frame.DestroyWindow();
}

TEST(TabAndShortcutScreenshotTest, VerticalTabsOnTheLeftWithTurnedLabelsAndSmallIcons)
{
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, "Frame", "Frame", WS_OVERLAPPEDWINDOW, 0, 0, 220, 560, nullptr, 0));
    frame.GetWidget()->setAttribute(Qt::WA_DontShowOnScreen);
    frame.ShowWindow(SW_SHOW);

    // Made as a docking bar makes its browser: along the bottom first, then turned to the left edge.
    SEC3DTabWnd tabs;
    // Created with tabs along the bottom, then moved to the left edge, as the heading comment
    // describes.
    ASSERT_TRUE(tabs.Create(&frame, WS_CHILD | WS_VISIBLE | TWS_TABS_ON_BOTTOM, 0xE900));
    tabs.SetTabStyle(TWS_TABS_ON_LEFT);
    tabs.MoveWindow(0, 0, 220, 560);
    const COLORREF iconColours[] = {RGB(220, 0, 0), RGB(0, 160, 0), RGB(0, 90, 220), RGB(120, 60, 0),
                                    RGB(200, 0, 200)};
    const char* labels[] = {"Layout", "Results", "Graphs", "Views", "Optimizations"};
    std::vector<std::unique_ptr<ColourWindow>> pages;
    for (int i = 0; i < 5; ++i) {
        pages.push_back(std::make_unique<ColourWindow>(RGB(255, 255, 230)));
        ASSERT_TRUE(pages.back()->Create(nullptr, nullptr, WS_CHILD, CRect(), &tabs, 102 + i));
        tabs.AddTab(pages.back().get(), labels[i]);
        HICON icon = MakeTabIcon(iconColours[i]);
        tabs.SetTabIcon(i, icon);
        DestroyIcon(icon);
    }
    tabs.ActivateTab(0);

    const QImage picture = vell::test::GrabWidget(*frame.GetWidget());
    QTabBar* strip = tabs.GetWidget()->findChild<QTabBar*>();
    EXPECT_EQ(strip->iconSize(), QSize(16, 16));
    CRect page;
    pages[0]->GetWindowRect(&page);
    frame.ScreenToClient(&page);
    // The page fills the rest of the 220×560 frame: from the strip's right edge to 220, full
    // height.
    EXPECT_EQ(page.left, strip->width()) << "the page fills the window right of the strip";
    EXPECT_EQ(page.right, 220);
    EXPECT_EQ(page.Height(), 560);
    for (int i = 0; i < 5; ++i) {
        const QRect tab = strip->tabRect(i);
        // Turned labels make each tab taller than it is wide, stacked downwards in order.
        EXPECT_GT(tab.height(), tab.width()) << labels[i] << ": the label runs along the edge";
        if (i > 0) {
            EXPECT_GT(tab.top(), strip->tabRect(i - 1).top()) << labels[i] << " lies below the tab before";
        }
        int iconPixels = 0;
        QRect box;
        const COLORREF c = iconColours[i];
        const QColor colour(GetRValue(c), GetGValue(c), GetBValue(c));
        for (int y = tab.top(); y <= tab.bottom(); ++y) {
            for (int x = tab.left(); x <= tab.right(); ++x) {
                if (picture.pixelColor(x, y) != colour)
                    continue;
                ++iconPixels;
                // Grows to the bounding box of the icon's coloured pixels.
                box |= QRect(x, y, 1, 1);
            }
        }
        EXPECT_EQ(iconPixels, 16 * 16 - 6 * 6) << labels[i];
        EXPECT_EQ(box.size(), QSize(16, 16)) << labels[i];
        // A 16×16 box with the top-right corner clear and the top-left corner coloured shows the
        // icon upright, not turned with the label.
        EXPECT_NE(picture.pixelColor(box.topRight()), colour) << labels[i] << ": the notch stays top right, upright";
        EXPECT_EQ(picture.pixelColor(box.topLeft()), colour) << labels[i];
    }

    const auto result = vell::test::CheckScreenshot(picture, QString::fromUtf8(vell::test::paths::QtScreenshots()),
                                                    vell::test::ScreenshotOutputDir(), "vertical-tabs", {16, 400});
    EXPECT_TRUE(result.matches) << result.message.toStdString();
    frame.DestroyWindow();
}

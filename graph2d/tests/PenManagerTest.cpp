/*
 * Tests CGD_PenManager's pen cache and the lifetime of its shared instance. GetPen hands out one
 * CPen per combination of style, width and colour, and returns the same pointer when asked again;
 * GetPenCount confirms this by not growing. The static side is reached through ViewReference
 * objects. While at least one exists, GetPenManager and GetStockPen return a shared manager and a
 * table of eight stock pens; once the last one is gone, both return null.
 */
#include "graph2d/CGD_PenManager.h"

#include "platform/gdi/CPen.h"
#include "platform/gdi/GdiTypes.h"

#include <gtest/gtest.h>

namespace graph2d {

namespace {

constexpr COLORREF kRed = 0x0000FF;

// Copies out a pen's LOGPEN so that its style, width and colour can be compared.
LOGPEN logPenOf(CPen* pen)
{
    LOGPEN logPen{};
    pen->GetLogPen(&logPen);
    return logPen;
}

TEST(PenManagerTest, PensAreKeptPerColourWidthAndStyle)
{
    CGD_PenManager manager;
    CPen* solid = manager.GetPen(PS_SOLID, 1, kRed);
    CPen* dashed = manager.GetPen(PS_DASH, 1, kRed);
    // A dashed curve draws dashed even when a solid pen of its colour and width came first.
    EXPECT_NE(solid, dashed);
    EXPECT_EQ(logPenOf(dashed).lopnStyle, PS_DASH);
    EXPECT_EQ(logPenOf(solid).lopnStyle, PS_SOLID);

    CPen* dashThin = manager.GetPen(PS_DASH, 0, kRed);
    CPen* dotThin = manager.GetPen(PS_DOT, 0, kRed);
    EXPECT_NE(dashThin, dotThin);
    EXPECT_NE(manager.GetPen(PS_SOLID, 2, kRed), solid);
    EXPECT_NE(manager.GetPen(PS_SOLID, 1, 0x00FF00), solid);

    // Six distinct keys so far: solid 1, dash 1, dash 0, dot 0, solid 2 and a green solid 1.
    // Asking again for two of them must not add a seventh.
    const INT_PTR made = manager.GetPenCount();
    EXPECT_EQ(made, 6);
    EXPECT_EQ(manager.GetPen(PS_SOLID, 1, kRed), solid);
    EXPECT_EQ(manager.GetPen(PS_DASH, 0, kRed), dashThin);
    EXPECT_EQ(manager.GetPenCount(), made);
}

TEST(PenManagerTest, ThinPensOfOtherStylesAreKeptToo)
{
    // Styles outside solid..null on a thin pen used to be made afresh on every drawing and never freed.
    CGD_PenManager manager;
    // For each of three styles, widths 0 and -3 are separate keys that each repeat, so the count
    // ends at 3 × 2 = 6.
    for (int style : {6, 7, -1}) {
        SCOPED_TRACE(style);
        CPen* first = manager.GetPen(style, 0, kRed);
        EXPECT_EQ(manager.GetPen(style, 0, kRed), first);
        EXPECT_EQ(manager.GetPen(style, -3, kRed), manager.GetPen(style, -3, kRed));
    }
    EXPECT_EQ(manager.GetPenCount(), 6);
}

TEST(PenManagerTest, StockPensFollowTheTable)
{
    // A live view is needed for the stock table; without one GetStockPen returns null, as the
    // lifetime test shows.
    CGD_PenManager::ViewReference view;
    struct Row {
        UINT style;
        COLORREF colour;
    };
    const Row rows[] = {{PS_SOLID, 0xC8C8C8}, {PS_SOLID, 0xE6E6E6}, {PS_SOLID, 0},    {PS_DOT, 0},
                        {PS_DASH, 0},         {PS_DASHDOT, 0},      {PS_DASHDOTDOT, 0}, {PS_SOLID, 0xFF0000}};
    // Indexes 0 to 7 are all width 1 with the listed style and colour, while 8 and -1 fall outside
    // the table and yield null.
    for (int index = 0; index < 8; ++index) {
        SCOPED_TRACE(index);
        CPen* pen = CGD_PenManager::GetStockPen(index);
        ASSERT_NE(pen, nullptr);
        const LOGPEN logPen = logPenOf(pen);
        EXPECT_EQ(logPen.lopnStyle, rows[index].style);
        EXPECT_EQ(logPen.lopnWidth.x, 1);
        EXPECT_EQ(logPen.lopnColor, rows[index].colour);
    }
    EXPECT_EQ(CGD_PenManager::GetStockPen(8), nullptr);
    EXPECT_EQ(CGD_PenManager::GetStockPen(-1), nullptr);
}

TEST(PenManagerTest, OneManagerLivesWhileAnyViewLives)
{
    // Starts with no view alive, so both the shared manager and the stock pens are absent.
    EXPECT_EQ(CGD_PenManager::GetPenManager(), nullptr);
    EXPECT_EQ(CGD_PenManager::GetStockPen(0), nullptr);
    auto first = std::make_unique<CGD_PenManager::ViewReference>();
    CGD_PenManager* manager = CGD_PenManager::GetPenManager();
    ASSERT_NE(manager, nullptr);
    CPen* cached = manager->GetPen(PS_SOLID, 1, kRed);
    CPen* stock = CGD_PenManager::GetStockPen(2);
    {
        // A second view shares the pens the first view's curves already hold.
        CGD_PenManager::ViewReference second;
        EXPECT_EQ(CGD_PenManager::GetPenManager(), manager);
        EXPECT_EQ(CGD_PenManager::GetStockPen(2), stock);
    }
    EXPECT_EQ(CGD_PenManager::GetPenManager(), manager);
    EXPECT_EQ(manager->GetPen(PS_SOLID, 1, kRed), cached);
    // Dropping the last view releases the manager and the stock pens together.
    first.reset();
    EXPECT_EQ(CGD_PenManager::GetPenManager(), nullptr);
    EXPECT_EQ(CGD_PenManager::GetStockPen(2), nullptr);
}

} // namespace

} // namespace graph2d

/*
 * Tests of the list of data sets held by SetFixture: which set is active as sets are added and
 * removed, the default range of an empty list, the X resolution across several sets, the wait
 * cursor during rendering, and how a profile's range is permuted. Each test adds DataObject grids
 * with list.Add and reads the results back through the list's accessors; log holds the calls made
 * on the fake engine.
 */
#include "trivista/tests/Fixture.h"

#include "platform/base/UiServices.h"

namespace trivista {

using namespace trivista_test;

namespace {

using GraphObjectListTest = SetFixture;

TEST_F(GraphObjectListTest, TheFirstSetBecomesActiveAndRemovalShiftsTheActiveIndex)
{
    DataObject a(12, 12), b(12, 12), c(12, 12);
    CGD_GraphObject* first = list.Add(a.unknown());
    CGD_GraphObject* second = list.Add(b.unknown());
    CGD_GraphObject* third = list.Add(c.unknown());
    // The first set added becomes active, and a grid 12 columns wide shows all 12 columns.
    EXPECT_EQ(list.GetActive(), first);
    EXPECT_EQ(first->m_nVisibleColumns, 12);

    // Index 2 is the third set. Removing index 0 moves it to index 1, and it stays active.
    list.SetActive(2);
    EXPECT_TRUE(list.Remove(first));
    EXPECT_EQ(list.GetActiveIndex(), 1);
    EXPECT_EQ(list.GetActive(), third);

    // Removing the active set leaves no set active. RemoveAt(3) fails because only one set is
    // left.
    EXPECT_TRUE(list.Remove(third));
    EXPECT_EQ(list.GetActive(), nullptr);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0), second);
    EXPECT_FALSE(list.RemoveAt(3));
}

TEST_F(GraphObjectListTest, SetActiveBeyondTheCountChangesNothing)
{
    DataObject a(12, 12), b(12, 12), c(12, 12);
    list.Add(a.unknown());
    list.Add(b.unknown());
    list.Add(c.unknown());
    list.SetActive(1);
    log.clear();
    // Index 5 is past the count of 3, so the active index stays at 1 and no call is logged.
    list.SetActive(5);
    EXPECT_EQ(list.GetActiveIndex(), 1);
    EXPECT_EQ(log, Log{});
}

TEST_F(GraphObjectListTest, RemoveAllResetsTheRange)
{
    DataObject a(12, 12, {}, [](int i) { return 5.0 * i; });
    list.Add(a.unknown());
    list.RemoveAll();
    tagVertex min{}, max{};
    // With no sets, the range falls back to the unit cube from 0 to 1 on every axis.
    list.GetRange(&min, &max);
    EXPECT_EQ(std::vector<double>({min.x, min.y, min.z, max.x, max.y, max.z}),
              std::vector<double>({0, 0, 0, 1, 1, 1}));
}

TEST_F(GraphObjectListTest, ResolutionIsTheLargestSpanOfTenCells)
{
    // The wide set's ten cells span only about 10·100/999 ≈ 1.0, so the expected 5.0 has to come
    // from the narrow set.
    DataObject wide(1000, 12, {}, [](int i) { return i * 100.0 / 999; });
    DataObject narrow(6, 12);
    list.Add(wide.unknown());
    list.Add(narrow.unknown());
    EXPECT_DOUBLE_EQ(list.GetXResolution(), 5.0);
}

TEST_F(GraphObjectListTest, RenderingLargeGridsShowsTheWaitCursor)
{
    DataObject tall(100, 200), wide(300, 50);
    list.Add(tall.unknown());
    list.Add(wide.unknown());
    std::vector<int> depths;
    // A recording wait-cursor service is swapped in. The old one is restored before any assert, so
    // a failure cannot leave the recorder installed. The depth must go to 1 first and end at 0.
    auto previous = vell::SetWaitCursorService([&](int depth) { depths.push_back(depth); });
    list.RenderAll();
    vell::SetWaitCursorService(previous);
    ASSERT_FALSE(depths.empty());
    EXPECT_EQ(depths.front(), 1);
    EXPECT_EQ(depths.back(), 0);
}

TEST_F(GraphObjectListTest, TheRangeOfAProfileIsPermutedToItsPlane)
{
    // A single column of 40 rows: values 2·row (0 to 78), X ticks fixed at 7, Y ticks 10+i (10 to
    // 49).
    DataObject data(1, 40, [](int, int iy) { return 2.0 * iy; }, [](int) { return 7.0; }, [](int i) { return 10.0 + i; });
    CGD_GraphObject* set = list.Add(data.unknown());
    ASSERT_NE(set, nullptr);
    list.RenderAll();
    ASSERT_EQ(set->m_n1DMode, 1);
    tagVertex min{}, max{};
    list.GetRange(&min, &max);
    // In mode 1, x takes the Y ticks, y takes the values and z takes the constant X tick.
    EXPECT_EQ(std::vector<double>({min.x, min.y, min.z, max.x, max.y, max.z}),
              std::vector<double>({10, 0, 7, 49, 78, 7}));

    set->m_n1DMode = 2;
    list.GetRange(&min, &max);
    // In mode 2 the same numbers are placed differently: the constant 7 goes to x and the Y ticks
    // go to z.
    EXPECT_EQ(std::vector<double>({min.x, min.y, min.z, max.x, max.y, max.z}),
              std::vector<double>({7, 0, 10, 7, 78, 49}));
}

} // namespace

} // namespace trivista

/*
 * Checks CachedMatrix::TraceContours, which follows the contour lines of one level through a
 * window of a stored grid. Fixed examples spell out their lines point by point, while random and
 * smooth grids are checked by LineChecker against the grid values themselves. A point is a node
 * index plus one, with the crossing placed linearly along its edge, so a crossing halfway between
 * slices 1 and 2 lies at x = 2.5. An edge is crossed when its lower end is below the level and its
 * upper end reaches it. Every call replaces the output array and must leave the grid's edge marks
 * clear.
 */
#include "Trivdata/CachedMatrix.h"

#include "Trivdata/tests/TestGrids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// Missing value placed into grids by the NaN test; an edge with a NaN at either end is never
// counted as crossed.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One example: an nX by nY grid of zeros with the listed nodes raised, the level to trace, and the
// lines TraceContours must return, each a list of 1-based points.
struct TraceCase {
    const char* name;
    ULONG nX;
    ULONG nY;
    std::vector<Node> nodes; // on a grid of zeros
    double level;
    ContourLineArray expected;
    // The whole grid unless given.
    std::vector<ULONG> window = {};
};

TEST(ContourTraceTest, TracesTheLinesOfTheExamples)
{
    // In the first case, node (2, 2) of value 10 sits among zeros, so level 5 crosses each of its
    // four edges halfway. The crossing from slice 1 to slice 2 on row 2 lies at x = 1 + 1 + 0.5 =
    // 2.5, y = 3, and the four crossings close into a five-point line. At level 10 the fraction is
    // (10 - 0) / (10 - 0) = 1, which puts all four crossings on the peak node itself, at (2, 2).
    const TraceCase cases[] = {
        {"PeakGivesOneClosedLine", 5, 5, {{2, 2, 10}}, 5,
         {{{2.5, 3}, {3, 2.5}, {3.5, 3}, {3, 3.5}, {2.5, 3}}}},
        {"PeakNextToTheFirstSliceStaysClosed", 4, 5, {{1, 2, 10}}, 5,
         {{{2.5, 3}, {2, 2.5}, {1.5, 3}, {2, 3.5}, {2.5, 3}}}},
        {"PeakOnTheFirstSliceGivesAnOpenLine", 5, 5, {{0, 2, 10}}, 5,
         {{{1, 3.5}, {1.5, 3}, {1, 2.5}}}},
        {"SaddleKeepsTheHighCornersApart", 2, 2, {{0, 0, 10}, {1, 1, 10}}, 5,
         {{{1.5, 1}, {1, 1.5}}, {{2, 1.5}, {1.5, 2}}}},
        {"WindowOneNodeWideGivesSinglePoints", 5, 5, {{2, 2, 10}}, 5,
         {{{2.5, 3}}, {{3.5, 3}}}, {0, 2, 4, 2}},
        {"WindowOneSliceWideGivesSinglePoints", 5, 5, {{2, 2, 10}}, 5,
         {{{3, 2.5}}, {{3, 3.5}}}, {2, 0, 2, 4}},
        {"ConstantGridHasNoLine", 3, 3, {}, 0, {}},
        {"LevelAboveTheRangeHasNoLine", 5, 5, {{2, 2, 10}}, 10.5, {}},
        {"LevelAtTheMinimumHasNoLine", 5, 5, {{2, 2, 10}}, 0, {}},
        {"LevelAtTheMaximumCrossesUpToIt", 3, 3, {{1, 1, 10}}, 10,
         {{{2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}}}},
        {"WindowBesideThePeakHasNoLine", 5, 5, {{2, 2, 10}}, 5, {}, {3, 3, 4, 4}},
    };
    for (const TraceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ArrayPtr data = MakeGrid(c.nX, c.nY, 0.0, c.nodes);
        CachedMatrix grid;
        ASSERT_EQ(StoreAndRescan(grid, data.get()), S_OK);
        // An empty window stands for the whole grid; windows read x0, y0, x1, y1, with both ends
        // included.
        const std::vector<ULONG> w = c.window.empty() ? std::vector<ULONG>{0, 0, c.nX - 1, c.nY - 1} : c.window;
        // Seeded with a stray line, so the comparison shows that the call replaces the array's
        // content rather than adding to it.
        ContourLineArray lines{{{9, 9}}};
        ASSERT_EQ(grid.TraceContours(w[0], w[1], w[2], w[3], c.level, lines), S_OK);
        EXPECT_EQ(lines, c.expected);
        // The test requires the edge marks to be clear after every trace, including traces that
        // find no line.
        EXPECT_TRUE(grid.EdgeMarksClear());
    }
}

TEST(ContourTraceTest, LevelEqualToAValueCrossesOnlyTheEdgesRisingToIt)
{
    // Slices of 0, 5 and 9: at the level 5 only the edges from 0 up to 5 are crossed, and the
    // line runs through the nodes of value 5.
    const ArrayPtr data = MakeGrid(3, 2, [](ULONG ix, ULONG) { return std::vector<double>{0, 5, 9}[ix]; });
    CachedMatrix grid;
    ASSERT_EQ(StoreAndRescan(grid, data.get()), S_OK);
    ContourLineArray lines;
    // The edge from 0 to 5 has fraction (5 - 0) / (5 - 0) = 1, so its crossing lands on the node:
    // x = 0 + 1 + 1 = 2, on rows 1 and 2. The edge from 5 to 9 is not crossed, because its lower
    // end is not below the level.
    ASSERT_EQ(grid.TraceContours(0, 0, 2, 1, 5, lines), S_OK);
    EXPECT_EQ(lines, (ContourLineArray{{{2, 1}, {2, 2}}}));
}

TEST(ContourTraceTest, RefusesWindowsOutsideTheGridAndGridsWithoutValues)
{
    // A 4 by 3 grid, so a valid window ends at most at x 3 and y 2; each window below breaks
    // exactly one bound.
    const ArrayPtr data = MakeGrid(4, 3, 0.0, {{1, 1, 10}});
    CachedMatrix grid;
    ASSERT_EQ(StoreAndRescan(grid, data.get()), S_OK);
    const struct {
        const char* name;
        ULONG x0, y0, x1, y1;
    } windows[] = {
        {"BeyondTheLastSlice", 0, 0, 4, 2},
        {"BeyondTheLastRow", 0, 0, 3, 3},
        {"BackwardsAlongX", 2, 0, 1, 2},
        {"BackwardsAlongY", 0, 2, 3, 1},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        ContourLineArray lines{{{9, 9}}};
        EXPECT_EQ(grid.TraceContours(w.x0, w.y0, w.x1, w.y1, 5, lines), E_INVALIDARG);
        // The output is emptied even when the window is refused.
        EXPECT_TRUE(lines.empty());
    }

    CachedMatrix empty;
    ContourLineArray lines{{{9, 9}}};
    // A matrix that never stored data refuses even a one-node window with E_UNEXPECTED.
    EXPECT_EQ(empty.TraceContours(0, 0, 0, 0, 5, lines), E_UNEXPECTED);
    EXPECT_TRUE(lines.empty());
}

// What every traced line must satisfy, checked against the grid itself.
class LineChecker {
public:
    // Keeps a reference to values, so the vector must outlive the checker. Values are stored slice
    // by slice, nY to a slice.
    LineChecker(const std::vector<double>& values, ULONG nY, ULONG x0, ULONG y0, ULONG x1, ULONG y1, double level)
        : m_values(values), m_nY(nY), m_x0(x0), m_y0(y0), m_x1(x1), m_y1(y1), m_level(level)
    {
    }

    // Index ix * nY + iy, the same layout GridOf uses to build the grid.
    double At(ULONG ix, ULONG iy) const { return m_values[std::size_t{ix} * m_nY + iy]; }

    bool Crossed(double a, double b) const
    {
        // This is the rule the expected lines follow. A NaN end fails a == a, and equal ends never
        // cross. Otherwise the level must lie above the lower end and at or below the upper one:
        // for ends 0 and 5, level 5 crosses but level 0 does not.
        return a == a && b == b && a != b && std::min(a, b) < m_level && m_level <= std::max(a, b);
    }

    // Every crossed edge of the window, counted independently of the search.
    std::size_t CrossedEdges() const
    {
        std::size_t count = 0;
        for (ULONG ix = m_x0; ix <= m_x1; ++ix) {
            for (ULONG iy = m_y0; iy <= m_y1; ++iy) {
                // An edge along x needs a node at ix + 1 and an edge along y a node at iy + 1
                // inside the window. The last slice therefore adds only y edges, and the last row
                // only x edges.
                count += ix < m_x1 && Crossed(At(ix, iy), At(ix + 1, iy));
                count += iy < m_y1 && Crossed(At(ix, iy), At(ix, iy + 1));
            }
        }
        return count;
    }

    // True when p is the interpolated crossing of some crossed edge of the window.
    bool OnCrossedEdge(const tagDCOORD& p) const
    {
        // A crossing on an x edge has an integral y, and its edge starts at floor(p.x) - 1. If the
        // crossing sits on the far node, the edge starts one slice earlier: fraction 1 on the edge
        // from slice 2 to 3 gives x = 4, and dx = 1 finds the start at 4 - 1 - 1 = 2. Edges along
        // y are found the same way with the axes swapped.
        const auto integral = [](double v) { return v == std::floor(v); };
        for (double dx : {0.0, 1.0}) {
            // For p.x = 1 and dx = 1 the candidate is -1. InWindow turns it away, since it
            // compares in double and not in ULONG.
            const double ix = std::floor(p.x) - 1 - dx;
            if (integral(p.y) && IsXEdgePoint(ix, p.y - 1, p))
                return true;
        }
        for (double dy : {0.0, 1.0}) {
            const double iy = std::floor(p.y) - 1 - dy;
            if (integral(p.x) && IsYEdgePoint(p.x - 1, iy, p))
                return true;
        }
        return false;
    }

    bool OnBoundary(const tagDCOORD& p) const
    {
        // The window's first and last slice and row, in the same 1-based point coordinates.
        return p.x == m_x0 + 1 || p.x == m_x1 + 1 || p.y == m_y0 + 1 || p.y == m_y1 + 1;
    }

private:
    bool InWindow(double ix, double iy) const { return ix >= m_x0 && ix <= m_x1 && iy >= m_y0 && iy <= m_y1; }

    bool IsXEdgePoint(double ix, double iy, const tagDCOORD& p) const
    {
        // The edge's start must lie in the window and not on its last slice, so that its far node
        // lies in the window too.
        if (!InWindow(ix, iy) || ix >= m_x1)
            return false;
        const double a = At(static_cast<ULONG>(ix), static_cast<ULONG>(iy));
        const double b = At(static_cast<ULONG>(ix) + 1, static_cast<ULONG>(iy));
        // Exact floating equality: the point must come from the same formula, start index plus one
        // plus the fraction (level - a) / (b - a).
        return Crossed(a, b) && p.x == ix + 1 + (m_level - a) / (b - a);
    }

    bool IsYEdgePoint(double ix, double iy, const tagDCOORD& p) const
    {
        if (!InWindow(ix, iy) || iy >= m_y1)
            return false;
        const double a = At(static_cast<ULONG>(ix), static_cast<ULONG>(iy));
        const double b = At(static_cast<ULONG>(ix), static_cast<ULONG>(iy) + 1);
        return Crossed(a, b) && p.y == iy + 1 + (m_level - a) / (b - a);
    }

    const std::vector<double>& m_values;
    ULONG m_nY;
    ULONG m_x0, m_y0, m_x1, m_y1;
    double m_level;
};

bool IsClosed(const ContourLine& line)
{
    // A one-point line is not counted as closed, even though its two ends compare equal.
    return line.size() > 1 && line.front() == line.back();
}

// Consecutive points lie on edges of one cell: a line never jumps.
bool MovesCellByCell(const ContourLine& line)
{
    for (std::size_t k = 1; k < line.size(); ++k) {
        // Steps of at most one unit on each axis allow a move across a cell diagonally or to a
        // point on the same node, but never a skip past a cell.
        if (std::abs(line[k].x - line[k - 1].x) > 1 || std::abs(line[k].y - line[k - 1].y) > 1)
            return false;
    }
    return true;
}

// Traces one window and checks every line against the grid. With `exact`, every crossing of the
// window must be a point of exactly one line (closed lines repeat their first point once) and open
// lines must run from boundary to boundary; otherwise no crossing may be passed twice.
void TraceAndCheck(CachedMatrix& grid, const std::vector<double>& values, ULONG nY, ULONG x0, ULONG y0, ULONG x1,
                   ULONG y1, double level, bool exact)
{
    // The random tests call this many times, so each failure names its window and level.
    SCOPED_TRACE(testing::Message() << "window " << x0 << "," << y0 << "-" << x1 << "," << y1 << ", level " << level);
    ContourLineArray lines;
    ASSERT_EQ(grid.TraceContours(x0, y0, x1, y1, level, lines), S_OK);
    ASSERT_TRUE(grid.EdgeMarksClear());

    const LineChecker check(values, nY, x0, y0, x1, y1, level);
    std::size_t points = 0;
    for (const ContourLine& line : lines) {
        ASSERT_FALSE(line.empty());
        for (const tagDCOORD& p : line)
            ASSERT_TRUE(check.OnCrossedEdge(p)) << "(" << p.x << ", " << p.y << ")";
        EXPECT_TRUE(MovesCellByCell(line));
        if (IsClosed(line)) {
            // A closed line repeats its first point, so it covers one crossing fewer than its
            // size; the five-point peak line covers four.
            points += line.size() - 1;
            continue;
        }
        points += line.size();
        // Only exact checks require open lines to begin and end on the window's boundary.
        EXPECT_TRUE(!exact || (check.OnBoundary(line.front()) && check.OnBoundary(line.back())));
    }
    if (exact) {
        EXPECT_EQ(points, check.CrossedEdges());
    } else {
        // When the level equals node values, several edges can share one point, and in NaN grids
        // lines stop short; in both cases only an upper bound on the points holds.
        EXPECT_LE(points, check.CrossedEdges());
    }
}

ArrayPtr GridOf(ULONG nX, ULONG nY, const std::vector<double>& values)
{
    // Reads values slice by slice, the same layout LineChecker::At uses, so the checker sees
    // exactly the stored grid.
    return MakeGrid(nX, nY, [&](ULONG ix, ULONG iy) { return values[std::size_t{ix} * nY + iy]; });
}

TEST(ContourTraceTest, RandomGridsGiveLinesThroughEveryCrossingOnce)
{
    // A fixed seed makes each round repeatable; the seed and the round number appear in every
    // failure.
    const unsigned seed = 5811;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    // Sides start at 1, so grids of a single slice or a single row also occur.
    std::uniform_int_distribution<ULONG> size(1, 12);
    // Few distinct values, so that levels often equal values and saddles are common.
    std::uniform_int_distribution<int> value(0, 4);

    CachedMatrix grid;
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        const ULONG nX = size(random);
        // Now and then slices long enough to span several tiles.
        const ULONG nY = round % 10 == 0 ? size(random) * 15 : size(random);
        std::vector<double> values(std::size_t{nX} * nY);
        for (double& v : values)
            v = value(random);
        ASSERT_EQ(StoreAndRescan(grid, GridOf(nX, nY, values).get()), S_OK);

        for (int search = 0; search < 4; ++search) {
            // Uniform index from 0 to count - 1; count is always at least 1 here.
            const auto pick = [&](ULONG count) { return std::uniform_int_distribution<ULONG>(0, count - 1)(random); };
            const ULONG xa = pick(nX), xb = pick(nX), ya = pick(nY), yb = pick(nY);
            // The first search of each round covers the whole grid; the others take the span
            // between two random picks on each axis.
            const bool whole = search == 0;
            // A level between the values keeps crossings off the nodes, so every crossing is a
            // point of its own and a line whose ends meet is a closed one.
            const bool between = search % 2 == 1;
            // Values are the whole numbers 0 to 4. Searches 0 and 2 use one of these numbers as
            // the level, and searches 1 and 3 use a level halfway between two of them; only the
            // halfway levels are checked exactly.
            const double level = value(random) + (between ? 0.5 : 0.0);
            TraceAndCheck(grid, values, nY, whole ? 0 : std::min(xa, xb), whole ? 0 : std::min(ya, yb),
                          whole ? nX - 1 : std::max(xa, xb), whole ? nY - 1 : std::max(ya, yb), level, between);
        }
    }
}

TEST(ContourTraceTest, SmoothGridsGiveLinesThroughEveryCrossingOnce)
{
    // Long slices, through which a level passes only here and there.
    const ULONG nX = 60;
    // On top of a wave of amplitude 1, values rise slowly along each slice, iy / 900 reaching
    // about 0.78 at the last row. Every listed level therefore falls inside the range.
    const ULONG nY = 700;
    std::vector<double> values(std::size_t{nX} * nY);
    for (ULONG ix = 0; ix < nX; ++ix) {
        for (ULONG iy = 0; iy < nY; ++iy)
            values[std::size_t{ix} * nY + iy] = std::sin(ix / 7.0) * std::cos(iy / 45.0) + iy / 900.0;
    }
    CachedMatrix grid;
    ASSERT_EQ(StoreAndRescan(grid, GridOf(nX, nY, values).get()), S_OK);
    // Each level is traced over the whole grid, over an inner window, and over the single row iy =
    // 64 across all slices.
    for (double level : {-0.75, -0.2, 0.1, 0.4, 0.9, 1.3}) {
        TraceAndCheck(grid, values, nY, 0, 0, nX - 1, nY - 1, level, true);
        TraceAndCheck(grid, values, nY, 5, 63, 41, 130, level, true);
        TraceAndCheck(grid, values, nY, 0, 64, nX - 1, 64, level, true);
    }
}

TEST(ContourTraceTest, GridsWithNaNValuesLeaveNoMarkSet)
{
    const unsigned seed = 90210;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    // Sides of at least 2, so every grid has edges along both axes.
    std::uniform_int_distribution<ULONG> size(2, 10);
    std::uniform_int_distribution<int> value(0, 5);

    CachedMatrix grid;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        const ULONG nX = size(random);
        const ULONG nY = round % 10 == 0 ? size(random) * 15 : size(random);
        std::vector<double> values(std::size_t{nX} * nY);
        for (double& v : values)
            v = value(random) == 0 ? kNaN : value(random);
        ASSERT_EQ(StoreAndRescan(grid, GridOf(nX, nY, values).get()), S_OK);
        // Lines stop where a value is missing, so some crossings may stay untraced.
        TraceAndCheck(grid, values, nY, 0, 0, nX - 1, nY - 1, value(random) + 0.5, false);
    }
}

} // namespace

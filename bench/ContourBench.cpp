// Contour tracing on a large grid of a smooth function, at one level and at twenty, and the tick
// lookup on many random positions. bench/contourpy_reference.py times the same grid and levels
// with contourpy's serial algorithm for comparison.
#include "Trivdata/CachedMatrix.h"
#include "Trivdata/CachedTicks.h"
#include "platform/com/SafeArray.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

// Used twice: as the side of the square grid, so one million samples, and as the number of ticks
// in the lookup benchmark.
constexpr ULONG kGridSize = 1000;
// Each lookup takes an x and a y position, so the position list holds twice this many values.
constexpr int kLookups = 1000000;

// Keep in step with contourpy_reference.py.
double SmoothSurface(ULONG ix, ULONG iy)
{
    // Dividing by kGridSize - 1 puts both ends on the unit range: ix 0 gives u 0 and ix 999 gives
    // u 1.
    const double u = static_cast<double>(ix) / (kGridSize - 1);
    const double v = static_cast<double>(iy) / (kGridSize - 1);
    const double tau = 2 * std::numbers::pi;
    // The squared term is zero along u equal to v and grows to 0.5 at the corners (1, 0) and (0,
    // 1), which tilts the waves off symmetry.
    return std::sin(tau * 2.3 * u + 0.4) * std::cos(tau * 1.7 * v - 0.3) + 0.5 * (u - v) * (u - v);
}

struct Surface {
    CachedMatrix grid;
    double min = 0;
    double max = 0;

    Surface()
    {
        SAFEARRAYBOUND bounds[] = {{kGridSize, 0}, {kGridSize, 0}};
        SAFEARRAY* data = SafeArrayCreate(VT_R8, 2, bounds);
        void* values = nullptr;
        SafeArrayAccessData(data, &values);
        for (ULONG ix = 0; ix < kGridSize; ++ix) {
            for (ULONG iy = 0; iy < kGridSize; ++iy)
                static_cast<double*>(values)[std::size_t{ix} * kGridSize + iy] = SmoothSurface(ix, iy);
        }
        SafeArrayUnaccessData(data);
        grid.SetData(data);
        SafeArrayDestroy(data);
        // GetMin and GetMax are read after this rescan, so the levels are spread over the range it
        // finds.
        grid.Lock();
        grid.Rescan();
        grid.Unlock();
        grid.GetMin(min);
        grid.GetMax(max);
    }

    // Spread as the data object spreads generated levels: strictly inside the range.
    std::vector<double> Levels(int count) const
    {
        std::vector<double> levels;
        for (int k = 0; k < count; ++k)
            levels.push_back(min + (k + 1) * (max - min) / (count + 1));
        return levels;
    }
};

Surface& SharedSurface()
{
    // Built once, on the first call before any timing loop, and shared by the one-level and
    // twenty-level runs.
    static Surface surface;
    return surface;
}

void BM_TraceContours(benchmark::State& state)
{
    Surface& surface = SharedSurface();
    const std::vector<double> levels = surface.Levels(static_cast<int>(state.range(0)));
    // One set per level, reused by every iteration; the counters below read what the last
    // iteration left.
    std::vector<ContourLineArray> sets(levels.size());
    std::size_t points = 0;
    for (auto _ : state) {
        for (std::size_t k = 0; k < levels.size(); ++k)
            surface.grid.TraceContours(0, 0, kGridSize - 1, kGridSize - 1, levels[k], sets[k]);
        benchmark::DoNotOptimize(sets.data());
    }
    std::size_t lines = 0;
    for (const ContourLineArray& set : sets) {
        lines += set.size();
        for (const ContourLine& line : set)
            points += line.size();
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_TraceContours)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

// Rising ticks of uneven spacing; positions spread over them and a little beyond.
void BM_TickLookup(benchmark::State& state)
{
    // A fixed seed makes the ticks and positions the same on every run.
    std::mt19937 random(17);
    std::vector<double> ticks(kGridSize);
    double tick = 0;
    for (double& t : ticks) {
        t = tick;
        // Steps of at least 0.5 keep the ticks strictly rising; afterwards tick is one step past
        // the last tick.
        tick += std::uniform_real_distribution<double>(0.5, 1.5)(random);
    }
    SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, kGridSize);
    void* data = nullptr;
    SafeArrayAccessData(array, &data);
    std::copy(ticks.begin(), ticks.end(), static_cast<double*>(data));
    SafeArrayUnaccessData(array);
    CachedTicks lookup;
    lookup.SetTicksX(array);
    lookup.SetTicksY(array);
    SafeArrayDestroy(array);

    // Ten units past either end, so some lookups fall outside the ticks.
    std::uniform_real_distribution<double> position(-10, tick + 10);
    std::vector<double> positions(2 * kLookups);
    for (double& p : positions)
        p = position(random);

    const bool useCache = state.range(0) != 0;
    for (auto _ : state) {
        // Positions are taken in pairs, k as x and k + 1 as y.
        for (std::size_t k = 0; k < positions.size(); k += 2) {
            TickIndex index{};
            lookup.Lookup(positions[k], positions[k + 1], useCache, index);
            benchmark::DoNotOptimize(index);
        }
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_TickLookup)->ArgName("useCache")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

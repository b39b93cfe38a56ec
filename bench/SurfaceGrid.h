// The surface the 3D benchmarks draw, the same for every engine so that their frames compare: a
// damped ripple sampled on a 500 × 500 grid, shown in an 800 × 600 window.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace vell::bench {

inline constexpr int kWindowWidth = 800;
inline constexpr int kWindowHeight = 600;
inline constexpr long kGrid = 500;

// The drawing styles a 3D view's frames are timed in.
inline constexpr int kLitSmooth = 0x02 | 0x10 | 0x80;
inline constexpr int kFlat = 0x20;
inline constexpr int kWireMesh = 0x01;

inline double SurfaceValue(long i, long j)
{
    const double x = static_cast<double>(i) / (kGrid - 1) - 0.5;
    const double y = static_cast<double>(j) / (kGrid - 1) - 0.5;
    return 0.5 + 0.4 * std::cos(9 * std::sqrt(x * x + y * y)) * std::exp(-3 * (x * x + y * y));
}

// The grid by columns, with the column pointers a 3D view's DrawObject takes.
class SurfaceGrid {
public:
    SurfaceGrid()
    {
        for (long i = 0; i < kGrid; ++i) {
            m_values.emplace_back(static_cast<std::size_t>(kGrid));
            for (long j = 0; j < kGrid; ++j)
                m_values[i][j] = SurfaceValue(i, j);
        }
        for (auto& column : m_values)
            m_columns.push_back(column.data());
    }

    double** Matrix() { return m_columns.data(); }
    double At(long i, long j) const { return m_values[i][j]; }

private:
    std::vector<std::vector<double>> m_values;
    std::vector<double*> m_columns;
};

} // namespace vell::bench

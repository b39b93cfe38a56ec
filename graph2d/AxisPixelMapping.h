// CGD_Axis::ValueToPixel with the axis's factors taken once: a curve of a million points asks the
// same question a million times. It computes exactly what the axis computes (a test holds the two
// together), so a curve's points land on the pixels that markers and labels compute for them.
#pragma once

#include "graph2d/CGD_Axis.h"

#include <cmath>
#include <limits>

namespace graph2d {

class AxisPixelMapping {
public:
    explicit AxisPixelMapping(const CGD_Axis& axis)
    {
        const int type = axis.GetScaleType();
        m_valid = type == CGD_Axis::kScaleLinear || type == CGD_Axis::kScaleDecibel || type == CGD_Axis::kScaleLogarithmic;
        m_log = type == CGD_Axis::kScaleLogarithmic;
        m_base = m_log ? Log10(axis.GetMinimum()) : axis.GetMinimum();
        m_span = (m_log ? Log10(axis.GetMaximum()) : axis.GetMaximum()) - m_base;
        // Finite ends further apart than a double holds are measured at half size, as the axis does.
        m_halved = !m_log && std::isfinite(m_base) && std::isfinite(axis.GetMaximum()) && !std::isfinite(m_span);
        if (m_halved)
            m_span = axis.GetMaximum() / 2 - m_base / 2;
        m_horizontal = axis.IsHorizontal();
        const CRect plot = axis.GetPlotRect();
        m_origin = m_horizontal ? plot.left : plot.bottom;
        m_degenerate = m_horizontal ? plot.left == plot.right : plot.top == plot.bottom;
        m_degeneratePixel = m_horizontal ? plot.left : plot.top;
        m_length = m_horizontal ? plot.Width() : plot.Height();
    }

    int operator()(double value) const
    {
        if (!m_valid)
            return 0;
        if (m_degenerate)
            return m_degeneratePixel;
        const double fraction = m_halved ? (value / 2 - m_base / 2) / m_span
                                         : ((m_log ? Log10(value) : value) - m_base) / m_span;
        const double along = std::trunc(m_length * fraction);
        const double pixel = m_horizontal ? m_origin + along : m_origin - along;
        // No pixel at all (a value that is not a number) counts as lying before the start.
        if (!(pixel >= -CGD_Axis::kPixelLimit))
            return static_cast<int>(-CGD_Axis::kPixelLimit);
        if (pixel > CGD_Axis::kPixelLimit)
            return static_cast<int>(CGD_Axis::kPixelLimit);
        return static_cast<int>(pixel);
    }

    // On a linear horizontal axis whose pixels grow with the value, an x value a little below the
    // start of the column after `column`: any value from one in `column` up to it lands in
    // `column` too. NaN on other axes and where the column has no end.
    double ColumnEnd(int column) const
    {
        // Left of the origin the truncation toward zero makes the columns end differently.
        if (m_log || m_halved || Direction() <= 0 || !m_horizontal || column < m_origin
            || column >= CGD_Axis::kPixelLimit)
            return std::numeric_limits<double>::quiet_NaN();
        const double end = m_base + (column + 1 - m_origin) * (m_span / m_length);
        // The margin covers the rounding of both ways round, some units in the last place of
        // numbers this size.
        return end - (std::fabs(end) + std::fabs(m_base) + std::fabs(m_span)) * 1e-9;
    }

    // A value that is not a number lands where non-positive values land on a logarithmic axis, and
    // before the start on the others.
    bool IsLogarithmic() const { return m_log; }

    // The sign of the pixel's change as the value grows along the axis's own direction (right or up):
    // 1 or -1, or 0 when the mapping is not a plain monotone one (no range, an endless one, a
    // degenerate plot).
    int Direction() const
    {
        if (!m_valid || m_degenerate || !std::isfinite(m_span) || m_span == 0.0)
            return 0;
        return m_span > 0.0 ? 1 : -1;
    }

private:
    static double Log10(double value)
    {
        return value > 0.0 ? std::log10(value) : -std::numeric_limits<double>::infinity();
    }

    bool m_valid = false;
    bool m_log = false;
    bool m_halved = false;
    double m_base = 0.0;
    double m_span = 0.0;
    bool m_horizontal = true;
    int m_origin = 0;
    bool m_degenerate = false;
    int m_degeneratePixel = 0;
    int m_length = 0;
};

} // namespace graph2d

#include "graph2d/CGD_Axis.h"

#include "graph2d/CGD_2DGraph.h"

#include <cmath>

void CGD_Axis::SetScaleType(int type)
{
    m_scaleType = type;
    if (m_graph)
        m_graph->AutoRange();
}

int CGD_Axis::ValueToPixel(double value) const
{
    double fraction = 0.0;
    switch (m_scaleType) {
    case kScaleLinear:
    case kScaleDecibel:
        fraction = (value - m_minimum) / (m_maximum - m_minimum);
        break;
    case kScaleLogarithmic:
        if (!(value > 0.0))
            return 0;
        fraction = (std::log10(value) - std::log10(m_minimum)) / (std::log10(m_maximum) - std::log10(m_minimum));
        break;
    default:
        return 0;
    }
    if (IsHorizontal())
        return m_plotRect.left == m_plotRect.right
                   ? m_plotRect.left
                   : m_plotRect.left + static_cast<int>(std::trunc(m_plotRect.Width() * fraction));
    return m_plotRect.top == m_plotRect.bottom
               ? m_plotRect.top
               : m_plotRect.bottom - static_cast<int>(std::trunc(m_plotRect.Height() * fraction));
}

#include "graph2d/CGD_2DGraphDisplay.h"

#include <algorithm>

void CGD_2DGraphDisplay::SetPlotRect(int left, int top, int right, int bottom)
{
    const CRect rect(std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom));
    m_xAxis.SetPlotRect(rect);
    m_yAxis.SetPlotRect(rect);
}

BOOL CGD_2DGraphDisplay::ValueToPixel(double vx, double vy, int* x, int* y) const
{
    *x = m_xAxis.ValueToPixel(vx);
    *y = m_yAxis.ValueToPixel(vy);
    return TRUE;
}

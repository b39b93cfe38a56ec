// STAND-IN until the plot's displays are built: an id, an X and a Y axis and the plot rectangle,
// enough for curves to find their display and convert values to pixels.
#pragma once

#include "graph2d/CGD_Axis.h"

class CGD_2DGraphDisplay {
public:
    CGD_2DGraphDisplay() = default;

    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    CGD_Axis* GetXAxis() { return &m_xAxis; }
    CGD_Axis* GetYAxis() { return &m_yAxis; }
    const CGD_Axis* GetXAxis() const { return &m_xAxis; }
    const CGD_Axis* GetYAxis() const { return &m_yAxis; }
    void SetPlotRect(int left, int top, int right, int bottom);
    BOOL ValueToPixel(double vx, double vy, int* x, int* y) const;

private:
    int m_id = 0;
    CGD_Axis m_xAxis{CGD_Axis::Bottom};
    CGD_Axis m_yAxis{CGD_Axis::Left};
};

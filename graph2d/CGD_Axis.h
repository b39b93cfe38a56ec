// STAND-IN until the axes are built: the range, scale type and plot rectangle of one axis and its
// value-to-pixel mapping, as much as the curves need. Setting the scale type re-ranges the plot, as
// the real axis does.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

class CGD_2DGraph;

class CGD_Axis {
public:
    enum Position { Bottom, Top, Left, Right };
    static constexpr int kScaleLinear = 0;
    static constexpr int kScaleLogarithmic = 1;
    static constexpr int kScaleDecibel = 2;

    explicit CGD_Axis(Position position) : m_position(position) {}

    void SetGraph(CGD_2DGraph* graph) { m_graph = graph; }
    Position GetPosition() const { return m_position; }
    void SetRange(double minimum, double maximum)
    {
        m_minimum = minimum;
        m_maximum = maximum;
    }
    double GetMinimum() const { return m_minimum; }
    double GetMaximum() const { return m_maximum; }
    int GetScaleType() const { return m_scaleType; }
    void SetScaleType(int type);
    void SetPlotRect(const CRect& rect) { m_plotRect = rect; }

    int ValueToPixel(double value) const;

private:
    bool IsHorizontal() const { return m_position == Bottom || m_position == Top; }

    CGD_2DGraph* m_graph = nullptr;
    Position m_position;
    double m_minimum = -2.0;
    double m_maximum = 2.0;
    int m_scaleType = kScaleLinear;
    CRect m_plotRect;
};

// One coordinate system of the plot: an X and a Y axis over the common plot rectangle, the id by
// which curves and annotations name it, locks that make it follow another display's X or Y range,
// and the crossing point through which its inner axis lines run.
#pragma once

#include "graph2d/CGD_Axis.h"

#include "platform/base/CObject.h"
#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

class CArchive;
class CDC;

namespace graph2d {

class CGD_2DGraph;
class CVELL2dGraphControlCtrl;

class CGD_2DGraphDisplay : public CObject {
    DECLARE_SERIAL(CGD_2DGraphDisplay)
public:
    CGD_2DGraphDisplay();
    ~CGD_2DGraphDisplay() override;
    CGD_2DGraphDisplay(const CGD_2DGraphDisplay&) = delete;
    CGD_2DGraphDisplay& operator=(const CGD_2DGraphDisplay&) = delete;

    // Null is refused with FALSE and the old owner kept.
    BOOL SetOwner(CVELL2dGraphControlCtrl* owner);
    CVELL2dGraphControlCtrl* GetOwner() const { return m_owner; }
    // The plot that holds this display: the locks name displays of it, and the axes re-range it.
    void SetGraph(CGD_2DGraph* graph);
    CGD_2DGraph* GetGraph() const { return m_graph; }

    CGD_Axis* GetXAxis() { return &m_xAxis; }
    CGD_Axis* GetYAxis() { return &m_yAxis; }
    const CGD_Axis* GetXAxis() const { return &m_xAxis; }
    const CGD_Axis* GetYAxis() const { return &m_yAxis; }
    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    BOOL IsHidden() const { return m_hidden; }
    void SetHidden(BOOL hidden) { m_hidden = hidden; }

    // Also the active flag of both axes.
    void SetActive(BOOL active);
    BOOL IsActive() const { return m_active; }

    // Normalised, then handed to both axes.
    void SetPlotRect(int left, int top, int right, int bottom);
    CRect GetPlotRect() const { return m_plotRect; }

    BOOL PixelToValue(int x, int y, double* vx, double* vy) const;
    BOOL ValueToPixel(double vx, double vy, int* x, int* y) const;

    // Each value also moves the other axis's inner line: the cross X value gives the Y axis's pixel.
    void SetCrossPosition(double x, double y);
    double GetCrossX() const { return m_crossX; }
    double GetCrossY() const { return m_crossY; }

    // Display ids; -1 for none.
    void SetXLock(int id) { m_xLock = id; }
    void SetYLock(int id) { m_yLock = id; }
    int GetXLock() const { return m_xLock; }
    int GetYLock() const { return m_yLock; }
    void Unlock();

    // Default axis set-up, ending with an automatic ranging pass of the plot.
    BOOL InitAxes();
    BOOL IsValid();
    // Both axes to range and reset range [-2, 2] and a linear scale.
    void ResetRanges();

    void Draw(CDC* dc);
    void Serialize(CArchive& ar) override;

private:
    void FollowLocks();

    int m_yLock = -1;
    int m_xLock = -1;
    int m_id = -1;
    CVELL2dGraphControlCtrl* m_owner = nullptr;
    BOOL m_hidden = FALSE;
    double m_crossY = 0.0;
    double m_crossX = 0.0;
    CGD_Axis m_yAxis{CGD_Axis::Left};
    CGD_Axis m_xAxis{CGD_Axis::Bottom};
    CRect m_plotRect;
    BOOL m_active = FALSE;
    CGD_2DGraph* m_graph = nullptr;
};

} // namespace graph2d

// STAND-IN until the plot is built: its displays by id, its plot rectangle and an AutoRange that only
// counts its calls, so that tests see when curves ask for re-ranging.
#pragma once

#include "graph2d/CGD_2DGraphDisplay.h"

#include <memory>
#include <vector>

class CVELL2dGraphControlCtrl;

class CGD_2DGraph {
public:
    CGD_2DGraph() = default;
    CGD_2DGraph(const CGD_2DGraph&) = delete;
    CGD_2DGraph& operator=(const CGD_2DGraph&) = delete;

    int AddNewDisplay();
    int GetDisplayCount() const { return static_cast<int>(m_displays.size()); }
    CGD_2DGraphDisplay* GetDisplayAt(int index) { return m_displays[static_cast<size_t>(index)].get(); }
    CGD_2DGraphDisplay* FindDisplayById(int id) const;
    BOOL RemoveDisplayById(int id);
    void SetPlotRect(int left, int top, int right, int bottom);
    CRect GetPlotRect() const { return m_plotRect; }

    // The control's calls: the owner, the active display and removing every display.
    BOOL SetOwner(CVELL2dGraphControlCtrl* owner);
    CVELL2dGraphControlCtrl* GetOwner() const { return m_owner; }
    void SetActiveDisplay(int index) { m_activeDisplay = index; }
    int GetActiveDisplayIndex() const { return m_activeDisplay; }
    void RemoveAllDisplays();

    void AutoRange() { ++m_autoRangeCalls; }
    // The title an axis at this position shows; the control's title properties once it owns the plot.
    CString GetAxisTitle(int /*axisPosition*/) const { return CString(); }
    int GetAutoRangeCalls() const { return m_autoRangeCalls; }

private:
    std::vector<std::unique_ptr<CGD_2DGraphDisplay>> m_displays;
    int m_nextDisplayId = 0;
    CRect m_plotRect;
    int m_autoRangeCalls = 0;
    CVELL2dGraphControlCtrl* m_owner = nullptr;
    int m_activeDisplay = -1;
};

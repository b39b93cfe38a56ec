// The "Info-Window" of the graph view: the data position under the mouse, the markers A, B and C with
// their differences, the selected region and the two tracers' points, each section switched on its
// own. It sizes itself to the sections that have content and is always 220 pixels wide.
#pragma once

#include "graph2d/CGD_DockingWnd.h"

namespace graph2d {

class CGD_InfoWindow : public CGD_DockingWnd {
public:
    static constexpr int kWidth = 220;

    CGD_InfoWindow();

    // Height from the sections that have content; the rectangle from the position.
    void UpdateSize();
    BOOL Draw(CDC* dc) override;
    // Rewrites the position line and the tracer sections where the last Draw put them.
    void UpdateReadouts(CDC* dc);
    // The settings dialog with the five switches.
    void ShowProperties() override;
    BOOL OnEndDrag(int startX, int startY, int endX, int endY) override;

    BOOL GetShowPosition() const { return m_showPosition; }
    void SetShowPosition(BOOL show) { m_showPosition = show; }
    BOOL GetShowMarkers() const { return m_showMarkers; }
    void SetShowMarkers(BOOL show) { m_showMarkers = show; }
    BOOL GetShowRegion() const { return m_showRegion; }
    void SetShowRegion(BOOL show) { m_showRegion = show; }
    BOOL GetShowTracer() const { return m_showTracer; }
    void SetShowTracer(BOOL show) { m_showTracer = show; }
    BOOL GetShowDiffTracer() const { return m_showDiffTracer; }
    void SetShowDiffTracer(BOOL show) { m_showDiffTracer = show; }
    BOOL GetMarkersPresent() const { return m_markersPresent; }

private:
    int ActiveToolIndex() const;
    BOOL TracerShown() const;
    BOOL DiffTracerShown() const;
    void DrawPositionLine(CDC* dc, int x, int y) const;
    void DrawTracerLines(CDC* dc, int x, int y) const;
    void DrawDiffTracerLines(CDC* dc, int x, int y) const;

    CPoint m_positionOrigin{0, 0};
    CPoint m_tracerOrigin{0, 0};
    CPoint m_diffTracerOrigin{0, 0};
    BOOL m_showDiffTracer = TRUE;
    BOOL m_showMarkers = TRUE;
    BOOL m_showPosition = TRUE;
    BOOL m_showRegion = TRUE;
    BOOL m_showTracer = TRUE;
    BOOL m_markersPresent = FALSE;
};

} // namespace graph2d

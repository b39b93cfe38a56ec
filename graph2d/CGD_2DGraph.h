// The plot of the 2D graph control: the displays (coordinate systems) over one plot rectangle, its
// layout inside the view's area, and the range operations of the mouse tools and the control's
// methods: zoom to a pixel rectangle, pan, scale reset and automatic ranging from the curves.
#pragma once

#include "graph2d/CGD_2DGraphDisplay.h"

#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

#include <memory>
#include <vector>

class CArchive;
class CDC;

namespace graph2d {

class CDS_CurveMgr;
class CVELL2dGraphControlCtrl;
class PlotOwnerLink;

class CGD_2DGraph : public CObject {
    DECLARE_SERIAL(CGD_2DGraph)
public:
    // Pixels that automatic ranging leaves between the data and each edge of the plot.
    static constexpr int kAutoRangeMargin = 20;
    // Room below and right of the plot beside the axis margin.
    static constexpr int kExtraMargin = 3;

    CGD_2DGraph();
    ~CGD_2DGraph() override;
    CGD_2DGraph(const CGD_2DGraph&) = delete;
    CGD_2DGraph& operator=(const CGD_2DGraph&) = delete;

    // Null is refused with FALSE and the old owner kept. The owner's curves, view and events are
    // reached through the link that SetOwner makes, or through one set with SetOwnerLink.
    BOOL SetOwner(CVELL2dGraphControlCtrl* owner);
    CVELL2dGraphControlCtrl* GetOwner() const { return m_owner; }
    // The link stays the caller's; null leaves the plot without curves, view or events.
    void SetOwnerLink(PlotOwnerLink* link) { m_link = link; }

    int AddNewDisplay();
    // Takes ownership of the display; answers its new id.
    int InsertDisplay(CGD_2DGraphDisplay* display);
    int GetDisplayCount() const { return static_cast<int>(m_displays.size()); }
    // The index must lie within the array.
    CGD_2DGraphDisplay* GetDisplayAt(int index) const { return m_displays[static_cast<size_t>(index)].get(); }
    // The active index must lie within the array.
    CGD_2DGraphDisplay* GetActiveDisplay() const { return GetDisplayAt(m_activeDisplay); }
    int GetActiveDisplayIndex() const { return m_activeDisplay; }
    void SetActiveDisplay(int index);
    CGD_2DGraphDisplay* FindDisplayById(int id) const;
    void RemoveDisplayAt(int index);
    BOOL RemoveDisplayById(int id);
    void RemoveAllDisplays();
    int GetNextDisplayId() const { return m_nextDisplayId; }

    void SetPlotRect(int left, int top, int right, int bottom);
    CRect GetPlotRect() const { return m_plotRect; }
    // The area the plot takes with its scales and titles; SetOuterRect lays the plot out in it.
    CRect GetOuterRect() const;
    void SetOuterRect(const CRect& outer);

    void Draw(CDC* dc);

    void ZoomToRect(const CRect& pixels);
    void Pan(int x1, int y1, int x2, int y2);
    void ResetScale();
    void AutoRange();
    // Derives every curve's shown points again for the present scale types of its display's axes.
    void ReapplyCurveScales();

    void SetGridFlags(BOOL xMajor, BOOL xMinor, BOOL yMajor, BOOL yMinor);
    BOOL ShowGrid(BOOL show);
    BOOL GetGridState(BOOL* visible, int* a, int* b) const;
    BOOL GetActiveDisplayGridOnly() const { return m_activeDisplayGridOnly; }
    void SetActiveDisplayGridOnly(BOOL only) { m_activeDisplayGridOnly = only; }
    BOOL GetGridShown() const { return m_gridShown; }
    void SetGridShown(BOOL shown) { m_gridShown = shown; }
    BOOL GetGroupMode() const { return m_groupMode; }
    void SetGroupMode(BOOL group) { m_groupMode = group; }
    void UnlockAll();

    // The title an axis at this position shows: the owner's title property for that edge.
    CString GetAxisTitle(int axisPosition) const;

    void SetScaleFont(const LOGFONT* font, COLORREF colour);
    void SetTitleFont(const LOGFONT* font, COLORREF colour);

    BOOL AreRangesValid();
    void ResetRanges();

    // Loading refuses a record without displays or with an active index outside them.
    void Serialize(CArchive& ar) override;

private:
    CDS_CurveMgr* CurveMgr() const;
    void MarkViewForRedraw();
    // Gives both axes of the active display, when there is one, the colour through `set`.
    void ColourActiveAxes(COLORREF (CGD_Axis::*set)(COLORREF), COLORREF colour);
    static void ZoomDisplay(CGD_2DGraphDisplay& display, const CRect& pixels, BOOL x, BOOL y);

    BOOL m_gridShown = TRUE;
    BOOL m_groupMode = FALSE;
    BOOL m_activeDisplayGridOnly = FALSE;
    int m_nextDisplayId = 0;
    CVELL2dGraphControlCtrl* m_owner = nullptr;
    int m_activeDisplay = -1;
    CRect m_plotRect;
    std::vector<std::unique_ptr<CGD_2DGraphDisplay>> m_displays;

    PlotOwnerLink* m_link = nullptr;
    std::unique_ptr<PlotOwnerLink> m_ownerLink;
};

} // namespace graph2d

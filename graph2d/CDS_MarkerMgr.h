// Markers: up to three red dotted cross-hairs named A, B and C, each at one data position of one
// display, moved with the mouse and reported to the container with MarkerPlaced.
#pragma once

#include "graph2d/CDS_GraphObject.h"
#include "graph2d/GraphObjectMgr.h"
#include "platform/base/CObject.h"
#include "platform/base/WinTypes.h"

#include <memory>
#include <vector>

class CDC;
class CPen;

namespace graph2d {

class CGD_2DGraph;
class CGD_2DGraphDisplay;
class CVELL2dGraphControlCtrl;

class CDS_Marker : public CDS_GraphObject {
public:
    // The part under the mouse at the last hit test.
    enum DragPart { kCentre = 0, kHorizontalLine = 1, kVerticalLine = 2, kElsewhere = 3 };
    enum Style { kBothLines = 0, kHorizontalOnly = 1, kVerticalOnly = 2 };

    // Each fires MarkerPlaced with the marker's position and id.
    void SetX(double x);
    void SetY(double y);
    // Fires MarkerPlaced three times, the last two with the final position.
    void SetPosition(double x, double y);
    double GetX() const { return m_x; }
    double GetY() const { return m_y; }
    void SetStyle(int style) { m_style = style; }
    int GetStyle() const { return m_style; }
    void SetName(const CString& name) { m_name = name; }
    CString GetName() const { return m_name; }
    void SetId(int id) { m_id = id; }
    int GetId() const { return m_id; }
    void SetDisplayId(int id) { m_displayId = id; }
    int GetDisplayId() const { return m_displayId; }
    int GetDragPart() const { return m_dragPart; }

    void Serialize(CArchive& ar) override;
    CString GetInfoText() const override;
    int GetCursorId() const override;
    BOOL DrawDragFeedback(CDC* dc, int x, int y, int startX, int startY) override;
    BOOL Draw(CDC* dc) override;
    BOOL Highlight(CDC* dc, BOOL highlight) override;
    void ShowProperties() override;
    BOOL OnEndDrag(int startX, int startY, int endX, int endY) override;
    BOOL HitTest(int x, int y) override;

private:
    CGD_2DGraph* Graph() const;
    CGD_2DGraphDisplay* Display() const;
    // FALSE when the marker's display does not exist.
    BOOL PixelPosition(int* px, int* py) const;
    void DrawWith(CDC* dc, CPen* pen);

    double m_x = 0.0;
    double m_y = 0.0;
    int m_id = 0;
    int m_style = kBothLines;
    int m_displayId = -1;
    CString m_name;
    int m_dragPart = kElsewhere;
};

class CDS_MarkerMgr : public GraphObjectMgr<CDS_Marker> {
public:
    static constexpr int kMaxMarkers = 3;

    CDS_MarkerMgr() = default;
    ~CDS_MarkerMgr() override = default;

    BOOL SetPlot(CGD_2DGraph* plot);
    CGD_2DGraph* GetPlot() const { return m_plot; }

    CDS_Marker* CreateMarker() const { return NewItem(); }
    // Takes ownership; FALSE and no change for null or when three markers are held. Every marker
    // then gets its letter by list position.
    BOOL AddMarker(CDS_Marker* marker);
    CDS_Marker* GetMarker(int index) const { return At(index); }
    int GetMarkerCount() const { return Count(); }
    using GraphObjectMgr::RemoveAll;
    CDS_Marker* HitTest(int x, int y) { return LastHit(x, y); }
    void Serialize(CArchive& ar) override;

private:
    CGD_2DGraph* m_plot = nullptr;
    int m_nextId = 0;
};

} // namespace graph2d

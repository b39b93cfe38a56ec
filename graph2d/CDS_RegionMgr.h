// The one data range the user selects with the region tool: a rectangle, an x band over the whole
// plot height or a y band over the whole plot width. Setting it fires RegionSelected.
#pragma once

#include "graph2d/CDS_GraphObject.h"
#include "graph2d/GraphObjectMgr.h"
#include "platform/base/CObject.h"
#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

#include <memory>
#include <vector>

class CDC;

namespace graph2d {

class CVELL2dGraphControlCtrl;

class CDS_Region : public CDS_GraphObject {
public:
    enum Type { kRectangle = 0, kXBand = 1, kYBand = 2 };

    // Stores both corners and fires RegionSelected.
    BOOL SetRegion(double x1, double y1, double x2, double y2);
    void SetType(int type) { m_type = type; }
    int GetType() const { return m_type; }
    double GetX() const { return m_x1; }
    double GetY() const { return m_y1; }
    double GetX2() const { return m_x2; }
    double GetY2() const { return m_y2; }
    void SetId(int id) { m_id = id; }
    int GetId() const { return m_id; }
    void SetDisplayId(int id) { m_displayId = id; }
    int GetDisplayId() const { return m_displayId; }
    // The region in view pixels, clipped to the plot and ordered whichever way it was dragged; empty
    // when its display does not exist.
    CRect GetRect() const;

    void Serialize(CArchive& ar) override;
    CString GetInfoText() const override;
    int GetCursorId() const override;
    BOOL Draw(CDC* dc) override;
    BOOL Highlight(CDC* dc, BOOL highlight) override;
    void ShowProperties() override;
    BOOL HitTest(int x, int y) override;

private:
    double m_x1 = 0.0;
    double m_y1 = 0.0;
    double m_x2 = 0.0;
    double m_y2 = 0.0;
    int m_id = 0;
    int m_type = kRectangle;
    int m_displayId = -1;
    BOOL m_frameInverted = FALSE;
};

class CDS_RegionMgr : public GraphObjectMgr<CDS_Region> {
public:
    CDS_RegionMgr() = default;
    ~CDS_RegionMgr() override = default;

    CDS_Region* CreateRegion() const { return NewItem(); }
    // Takes ownership of an accepted region; FALSE (the caller keeps it) for null or while a region
    // is held.
    BOOL AddRegion(CDS_Region* region);
    int GetRegionCount() const { return Count(); }
    CDS_Region* GetRegionAt(int index) const { return At(index); }
    // The first region hit, or null.
    CDS_Region* HitTest(int x, int y);
    BOOL RemoveRegion(int id);
    using GraphObjectMgr::RemoveAll;
    // Loading keeps only the first region read.
    void Serialize(CArchive& ar) override;
};

} // namespace graph2d

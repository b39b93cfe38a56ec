// Polygons: polylines with a small circle at each point that a container adds under a signature
// string, drawn in the data coordinates of one display. They are not kept in the control's state.
#pragma once

#include "graph2d/CDS_GraphObject.h"
#include "graph2d/GraphObjectMgr.h"
#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <memory>
#include <vector>

class CDC;

namespace graph2d {

class CVELL2dGraphControlCtrl;

class CDS_Polygon : public CDS_GraphObject {
public:
    // Copies `count` values from each array.
    CDS_Polygon(const CString& signature, const double* x, const double* y, int count, int displayId);

    void SetId(int id) { m_id = id; }
    int GetId() const { return m_id; }
    CString GetSignature() const { return m_signature; }
    int GetDisplayId() const { return m_displayId; }
    int GetPointCount() const { return static_cast<int>(m_x.size()); }
    double GetX(int index) const { return m_x[static_cast<size_t>(index)]; }
    double GetY(int index) const { return m_y[static_cast<size_t>(index)]; }

    // An open line through the points, inverting what lies beneath, with a circle at each point;
    // nothing when the polygon's display does not exist.
    BOOL Draw(CDC* dc) override;

private:
    int m_id = 0;
    CString m_signature;
    int m_displayId = -1;
    std::vector<double> m_x;
    std::vector<double> m_y;
};

class CDS_PolygonMgr : public GraphObjectMgr<CDS_Polygon> {
public:
    CDS_PolygonMgr() = default;
    ~CDS_PolygonMgr() override = default;

    // Takes ownership and gives the next id; FALSE (the caller keeps it) for null or a signature
    // already held.
    BOOL AddPolygon(CDS_Polygon* polygon);
    // The polygon with exactly this signature (case matters), or null.
    CDS_Polygon* FindPolygon(const CString& signature) const;
    CDS_Polygon* GetPolygon(int index) const { return At(index); }
    int GetPolygonCount() const { return Count(); }

private:
    int m_nextId = 0;
};

} // namespace graph2d

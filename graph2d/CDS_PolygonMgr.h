// STAND-IN until the polygons are built: it knows its control;
// it keeps its objects for the removal of deleted annotations and deletes them with itself.
#pragma once

#include "graph2d/StandInObjectList.h"
#include "platform/base/CObject.h"
#include "platform/base/WinTypes.h"

class CDC;
class CVELL2dGraphControlCtrl;

class CDS_PolygonMgr : public CObject {
public:
    CDS_PolygonMgr() = default;
    CDS_PolygonMgr(const CDS_PolygonMgr&) = delete;
    CDS_PolygonMgr& operator=(const CDS_PolygonMgr&) = delete;

    // FALSE and no change for null.
    BOOL SetControl(CVELL2dGraphControlCtrl* control);
    CVELL2dGraphControlCtrl* GetControl() const { return m_control; }

    // Takes ownership; FALSE for null.
    BOOL AddPolygon(CDS_GraphObject* object) { return m_objects.Add(object); }
    int GetPolygonCount() const { return m_objects.GetCount(); }
    // Draws nothing until the annotations are built.
    void DrawAll(CDC* /*dc*/) {}
    // Removes and deletes the first object whose delete request is set.
    BOOL RemoveDeleted() { return m_objects.RemoveDeleted(); }

private:
    CVELL2dGraphControlCtrl* m_control = nullptr;
    StandInObjectList m_objects;
};

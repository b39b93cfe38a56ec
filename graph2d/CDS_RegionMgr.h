// STAND-IN until the regions are built: it knows its control;
// it keeps its objects for the removal of deleted annotations.
#pragma once

#include "graph2d/StandInObjectList.h"
#include "platform/base/CObject.h"
#include "platform/base/WinTypes.h"

class CDC;
class CVELL2dGraphControlCtrl;

class CDS_RegionMgr : public CObject {
public:
    CDS_RegionMgr() = default;
    CDS_RegionMgr(const CDS_RegionMgr&) = delete;
    CDS_RegionMgr& operator=(const CDS_RegionMgr&) = delete;

    // FALSE and no change for null.
    BOOL SetControl(CVELL2dGraphControlCtrl* control);
    CVELL2dGraphControlCtrl* GetControl() const { return m_control; }

    // Takes ownership; FALSE for null.
    BOOL AddRegion(CDS_GraphObject* object) { return m_objects.Add(object); }
    int GetRegionCount() const { return m_objects.GetCount(); }
    // Draws nothing until the annotations are built.
    void DrawAll(CDC* /*dc*/) {}
    // Removes and deletes the first object whose delete request is set.
    BOOL RemoveDeleted() { return m_objects.RemoveDeleted(); }
    // A count of 0 until the objects are built; loading refuses any other count.
    void Serialize(CArchive& ar) override { m_objects.SerializeEmpty(ar); }
    void RemoveAll() { m_objects.RemoveAll(); }

private:
    CVELL2dGraphControlCtrl* m_control = nullptr;
    StandInObjectList m_objects;
};

// STAND-IN until the markers are built: it knows its control and the plot;
// it keeps its objects for the removal of deleted annotations.
#pragma once

#include "graph2d/StandInObjectList.h"
#include "platform/base/CObject.h"
#include "platform/base/WinTypes.h"

class CGD_2DGraph;
class CDC;
class CVELL2dGraphControlCtrl;

class CDS_MarkerMgr : public CObject {
public:
    CDS_MarkerMgr() = default;
    CDS_MarkerMgr(const CDS_MarkerMgr&) = delete;
    CDS_MarkerMgr& operator=(const CDS_MarkerMgr&) = delete;

    // FALSE and no change for null.
    BOOL SetControl(CVELL2dGraphControlCtrl* control);
    CVELL2dGraphControlCtrl* GetControl() const { return m_control; }
    BOOL SetPlot(CGD_2DGraph* plot);
    CGD_2DGraph* GetPlot() const { return m_plot; }

    // Takes ownership; FALSE for null.
    BOOL AddMarker(CDS_GraphObject* object) { return m_objects.Add(object); }
    int GetMarkerCount() const { return m_objects.GetCount(); }
    // Draws nothing until the annotations are built.
    void DrawAll(CDC* /*dc*/) {}
    // Removes and deletes the first object whose delete request is set.
    BOOL RemoveDeleted() { return m_objects.RemoveDeleted(); }
    // A count of 0 until the objects are built; loading refuses any other count.
    void Serialize(CArchive& ar) override { m_objects.SerializeEmpty(ar); }
    void RemoveAll() { m_objects.RemoveAll(); }

private:
    CVELL2dGraphControlCtrl* m_control = nullptr;
    CGD_2DGraph* m_plot = nullptr;
    StandInObjectList m_objects;
};

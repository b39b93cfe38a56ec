// STAND-IN until the labels are built: it knows its control;
// it keeps its objects for the removal of deleted annotations.
#pragma once

#include "graph2d/StandInObjectList.h"
#include "platform/base/CObject.h"
#include "platform/base/WinTypes.h"

class CDC;
class CVELL2dGraphControlCtrl;

class CDS_LabelMgr : public CObject {
public:
    CDS_LabelMgr() = default;
    CDS_LabelMgr(const CDS_LabelMgr&) = delete;
    CDS_LabelMgr& operator=(const CDS_LabelMgr&) = delete;

    // FALSE and no change for null.
    BOOL SetControl(CVELL2dGraphControlCtrl* control);
    CVELL2dGraphControlCtrl* GetControl() const { return m_control; }

    // Takes ownership; FALSE for null.
    BOOL AddLabel(CDS_GraphObject* object) { return m_objects.Add(object); }
    int GetLabelCount() const { return m_objects.GetCount(); }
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

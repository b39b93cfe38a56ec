// STAND-IN until the annotations are built: the owning list the label, marker, region and polygon
// managers keep their objects in, with the removal of deleted objects the select tool relies on.
#pragma once

#include "graph2d/CDS_GraphObject.h"

class CArchive;

#include <memory>
#include <vector>

class StandInObjectList {
public:
    // Takes ownership; FALSE for null.
    BOOL Add(CDS_GraphObject* object);
    int GetCount() const { return static_cast<int>(m_objects.size()); }
    CDS_GraphObject* GetAt(int index) const;
    // Removes and deletes the first object whose delete request is set; FALSE when there is none.
    BOOL RemoveDeleted();
    void RemoveAll() { m_objects.clear(); }
    // The record of a manager whose objects are not built yet: a count of 0. Loading refuses any
    // other count with the archive exception, and empties the list.
    void SerializeEmpty(CArchive& ar);

private:
    std::vector<std::unique_ptr<CDS_GraphObject>> m_objects;
};

/*
 * Keeps graph objects in insertion order, each owned by a unique_ptr, so removing or clearing an
 * object deletes it. Add refuses null, and indexes out of range give null.
 */
#include "graph2d/StandInObjectList.h"

#include "platform/base/CArchive.h"

#include <algorithm>

BOOL StandInObjectList::Add(CDS_GraphObject* object)
{
    if (!object)
        return FALSE;
    m_objects.emplace_back(object);
    return TRUE;
}

CDS_GraphObject* StandInObjectList::GetAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_objects[static_cast<size_t>(index)].get();
}

BOOL StandInObjectList::RemoveDeleted()
{
    const auto found = std::find_if(m_objects.begin(), m_objects.end(),
                                    [](const auto& object) { return object->GetDeleteRequest(); });
    if (found == m_objects.end())
        return FALSE;
    // Removes at most one object per call; a caller that must drop every flagged object repeats
    // until FALSE.
    m_objects.erase(found);
    return TRUE;
}

void StandInObjectList::SerializeEmpty(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<LONG>(0);
        return;
    }
    LONG count = 0;
    ar >> count;
    if (count != 0)
        ThrowCorruptArchive(ar, CString("annotation record with objects this control cannot read yet"));
    // Reached only after a zero count, so a successful load always leaves the list empty.
    RemoveAll();
}

/*
 * Keeps object ids in a map whose key and value are the same id. Membership, the count per design
 * version and masked removal all work by walking that map.
 */
#include "browser/ShownIdSet.h"

#include "framework/ObjectID.h"

#include <vector>

int ShownIdSet::Add(DWORD id)
{
    DWORD value = 0;
    // An id that is already present leaves the set unchanged, so the returned count does not grow.
    if (!m_ids.Lookup(id, value))
        m_ids.SetAt(id, id);
    return static_cast<int>(m_ids.GetCount());
}

BOOL ShownIdSet::Contains(DWORD id) const
{
    DWORD value = 0;
    return m_ids.Lookup(id, value);
}

DWORD ShownIdSet::GetNext(POSITION& position) const
{
    DWORD key = 0;
    DWORD value = 0;
    m_ids.GetNextAssoc(position, key, value);
    return key;
}

void ShownIdSet::RemoveMatching(DWORD id, DWORD mask)
{
    // Collected first: removing while walking the table would lose the walk's place.
    std::vector<DWORD> removed;
    for (POSITION position = GetStartPosition(); position != nullptr;) {
        const DWORD shown = GetNext(position);
        // An id matches when its masked bits agree: with mask 0xFF00, ids 0x1234 and 0x12AB both
        // give 0x1200 and match.
        if ((shown & mask) == (id & mask))
            removed.push_back(shown);
    }
    for (DWORD shown : removed)
        m_ids.RemoveKey(shown);
}

bool ShownIdSet::SameDesignVersion(DWORD a, DWORD b)
{
    return (a & OBJECT_ID_DESIGN_VERSION_MASK) == (b & OBJECT_ID_DESIGN_VERSION_MASK);
}

int ShownIdSet::CountOfDesignVersion(DWORD id) const
{
    int count = 0;
    // Counts each shown id whose design-version bits equal those of id.
    for (POSITION position = GetStartPosition(); position != nullptr;)
        if (SameDesignVersion(GetNext(position), id))
            ++count;
    return count;
}

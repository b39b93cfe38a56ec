// The identifiers a grid page of the project window may turn into columns, for every design version
// at once. The set's order (that of a hash table keyed by the identifier) is the column order.
#pragma once

#include "platform/base/CMap.h"

class ShownIdSet {
public:
    // Adds the identifier unless present; answers the number held afterwards.
    int Add(DWORD id);
    BOOL Contains(DWORD id) const;
    void Remove(DWORD id) { m_ids.RemoveKey(id); }
    // Removes every identifier whose bits under mask equal those of id.
    void RemoveMatching(DWORD id, DWORD mask);
    void RemoveAll() { m_ids.RemoveAll(); }
    // The identifiers of the design version that id belongs to.
    int CountOfDesignVersion(DWORD id) const;
    // Whether two identifiers belong to the same design version.
    static bool SameDesignVersion(DWORD a, DWORD b);

    POSITION GetStartPosition() const { return m_ids.GetStartPosition(); }
    DWORD GetNext(POSITION& position) const;

private:
    CMap<DWORD, DWORD, DWORD, DWORD> m_ids{10};
};

/*
 * Makes head removal from an empty list, and lookup at a missing place, return null.
 */
#include "framework/CDS_PtrList.h"

void* CDS_PtrList::RemoveHead()
{
    if (IsEmpty())
        return nullptr;
    return CPtrList::RemoveHead();
}

void* CDS_PtrList::GetAt(int index) const
{
    const POSITION position = FindIndex(index);
    return position ? CPtrList::GetAt(position) : nullptr;
}

// A list of untyped pointers with access by place, such as an output port's signals of one sweep
// iteration. It owns nothing: the elements' owners free them.
#pragma once

#include "platform/base/CList.h"

class CDS_PtrList : public CPtrList {
public:
    CDS_PtrList() : CPtrList(kBlockSize) {}

    // Appends the pointer; returns its position.
    POSITION AddTail(void* element) { return CPtrList::AddTail(element); }
    // Unlinks the first element and returns it; null when the list is empty.
    void* RemoveHead();
    // The element at that 0-based place, null when there is none.
    void* GetAt(int index) const;

private:
    static constexpr INT_PTR kBlockSize = 10;
};

// A list of typed pointers over CPtrList or CObList: the same nodes and positions, with the element
// type restored on the way out.
#pragma once

#include "platform/base/CList.h"

#include <type_traits>

template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
    using Base = BASE_CLASS;
    using BaseType = typename BASE_CLASS::BASE_TYPE;
    static_assert(std::is_pointer_v<TYPE> && std::is_pointer_v<BaseType>, "CTypedPtrList holds pointers");

    // The base stores its elements as void* or CObject*; every object pointer has the same
    // representation, so a stored element is handed out as a reference of the typed pointer.
    static TYPE& typed(BaseType& element) { return reinterpret_cast<TYPE&>(element); }

public:
    explicit CTypedPtrList(INT_PTR blockSize = 10) : Base(blockSize) {}

    TYPE& GetHead() { return typed(Base::GetHead()); }
    TYPE GetHead() const { return static_cast<TYPE>(Base::GetHead()); }
    TYPE& GetTail() { return typed(Base::GetTail()); }
    TYPE GetTail() const { return static_cast<TYPE>(Base::GetTail()); }
    TYPE RemoveHead() { return static_cast<TYPE>(Base::RemoveHead()); }
    TYPE RemoveTail() { return static_cast<TYPE>(Base::RemoveTail()); }

    TYPE& GetNext(POSITION& position) { return typed(Base::GetNext(position)); }
    TYPE GetNext(POSITION& position) const { return static_cast<TYPE>(Base::GetNext(position)); }
    TYPE& GetPrev(POSITION& position) { return typed(Base::GetPrev(position)); }
    TYPE GetPrev(POSITION& position) const { return static_cast<TYPE>(Base::GetPrev(position)); }
    TYPE& GetAt(POSITION position) { return typed(Base::GetAt(position)); }
    TYPE GetAt(POSITION position) const { return static_cast<TYPE>(Base::GetAt(position)); }
    void SetAt(POSITION position, TYPE newElement) { Base::SetAt(position, newElement); }

    POSITION AddHead(TYPE newElement) { return Base::AddHead(newElement); }
    POSITION AddTail(TYPE newElement) { return Base::AddTail(newElement); }
    void AddHead(const CTypedPtrList* newList) { Base::AddHead(newList); }
    void AddTail(const CTypedPtrList* newList) { Base::AddTail(newList); }
    POSITION InsertBefore(POSITION position, TYPE newElement) { return Base::InsertBefore(position, newElement); }
    POSITION InsertAfter(POSITION position, TYPE newElement) { return Base::InsertAfter(position, newElement); }
};

// An array of typed pointers over CPtrArray or CObArray.
#pragma once

#include "platform/base/CArray.h"

#include <type_traits>

template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
    using Base = BASE_CLASS;
    using BaseType = typename BASE_CLASS::BASE_TYPE;
    static_assert(std::is_pointer_v<TYPE> && std::is_pointer_v<BaseType>, "CTypedPtrArray holds pointers");

    // The base stores its elements as void* or CObject*; every object pointer has the same
    // representation, so a stored element is handed out as a reference of the typed pointer.
    static TYPE& typed(BaseType& element) { return reinterpret_cast<TYPE&>(element); }

public:
    TYPE GetAt(INT_PTR index) const { return static_cast<TYPE>(Base::GetAt(index)); }
    TYPE& ElementAt(INT_PTR index) { return typed(Base::ElementAt(index)); }
    void SetAt(INT_PTR index, TYPE element) { Base::SetAt(index, element); }
    void SetAtGrow(INT_PTR index, TYPE element) { Base::SetAtGrow(index, element); }
    INT_PTR Add(TYPE element) { return Base::Add(element); }
    INT_PTR Append(const CTypedPtrArray& source) { return Base::Append(source); }
    void Copy(const CTypedPtrArray& source) { Base::Copy(source); }
    void InsertAt(INT_PTR index, TYPE element, INT_PTR count = 1) { Base::InsertAt(index, element, count); }
    void InsertAt(INT_PTR startIndex, const CTypedPtrArray* newArray) { Base::InsertAt(startIndex, newArray); }
    TYPE operator[](INT_PTR index) const { return GetAt(index); }
    TYPE& operator[](INT_PTR index) { return ElementAt(index); }
};

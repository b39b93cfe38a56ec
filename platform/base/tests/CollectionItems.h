// The elements of an array collection as a vector, so that a test compares the whole collection.
#pragma once

#include "platform/base/WinTypes.h"

#include <type_traits>
#include <vector>

namespace collections_test {

template <class Array>
auto items(const Array& array)
{
    std::vector<std::remove_cvref_t<decltype(array.GetAt(0))>> result;
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
        result.push_back(array.GetAt(i));
    return result;
}

} // namespace collections_test

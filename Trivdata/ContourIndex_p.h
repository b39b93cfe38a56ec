// Index checks and getter answers shared by the contour result objects: interface indices are
// signed 32-bit, the stored collections are sized in size_t.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/com/HResult.h"

#include <cstddef>

namespace vell {

inline bool IndexInRange(LONG index, std::size_t size)
{
    return index >= 0 && static_cast<std::size_t>(index) < size;
}

inline LONG CountAsLong(std::size_t size)
{
    return static_cast<LONG>(size);
}

// A count getter's answer: E_POINTER without a place for it.
inline HRESULT AnswerCount(LONG* answer, std::size_t size)
{
    if (!answer)
        return E_POINTER;
    *answer = CountAsLong(size);
    return S_OK;
}

// An item getter's answer: E_POINTER without a place for it, E_INVALIDARG for an index out of
// range, else S_OK with what `of` makes of the item.
template <class Answer, class Items, class Of>
HRESULT AnswerItem(Answer* answer, Items& items, LONG index, Of of)
{
    if (!answer)
        return E_POINTER;
    if (!IndexInRange(index, items.size()))
        return E_INVALIDARG;
    *answer = of(items[static_cast<std::size_t>(index)]);
    return S_OK;
}

// The item itself, for AnswerItem.
inline constexpr auto kItself = [](const auto& item) { return item; };
// The item's size as a count, for AnswerItem.
inline constexpr auto kSizeOf = [](const auto& item) { return CountAsLong(item.size()); };

} // namespace vell

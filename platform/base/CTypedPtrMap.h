// A map with typed pointer values (and typed pointer keys over CMapPtrToPtr) over one of the pointer
// maps; the base's buckets and iteration order are unchanged.
#pragma once

#include "platform/base/CMap.h"

#include <type_traits>

template <class BASE_CLASS, class KEY, class VALUE>
class CTypedPtrMap : public BASE_CLASS {
    using Base = BASE_CLASS;
    using BaseKey = typename BASE_CLASS::BASE_KEY;
    using BaseArgKey = typename BASE_CLASS::BASE_ARG_KEY;
    using BaseValue = typename BASE_CLASS::BASE_VALUE;
    static_assert(std::is_pointer_v<VALUE> && std::is_pointer_v<BaseValue>, "CTypedPtrMap holds pointer values");

public:
    explicit CTypedPtrMap(INT_PTR blockSize = 10) : Base(blockSize) {}

    BOOL Lookup(BaseArgKey key, VALUE& value) const
    {
        BaseValue stored = nullptr;
        if (!Base::Lookup(key, stored))
            return FALSE;
        value = static_cast<VALUE>(stored);
        return TRUE;
    }
    // The base stores void* or CObject*; every object pointer has the same representation, so the
    // stored value is handed out as a reference of the typed pointer.
    VALUE& operator[](BaseArgKey key) { return reinterpret_cast<VALUE&>(Base::operator[](key)); }
    void SetAt(KEY key, VALUE newValue) { Base::SetAt(key, newValue); }
    BOOL RemoveKey(KEY key) { return Base::RemoveKey(key); }

    void GetNextAssoc(POSITION& position, KEY& key, VALUE& value) const
    {
        BaseKey storedKey{};
        BaseValue storedValue = nullptr;
        Base::GetNextAssoc(position, storedKey, storedValue);
        key = static_cast<KEY>(storedKey);
        value = static_cast<VALUE>(storedValue);
    }
};

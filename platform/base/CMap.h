// Hash maps with the class library's iteration order, which reaches files and the column order of
// tables: buckets are walked from 0 up, and inside a bucket the newest association comes first.
// A key's bucket is HashKey<ARG_KEY>(key) modulo the table size (17 unless InitHashTable says
// otherwise). The table is allocated at the first insertion; removing an association leaves the
// order of the others unchanged.
#pragma once

#include "platform/base/CollectionHelpers.h"
#include "platform/base/CString.h"
#include "platform/base/SerializeElements.h"
#include "platform/base/WinTypes.h"

#include <memory>
#include <type_traits>

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap {
public:
    using BASE_KEY = KEY;
    using BASE_ARG_KEY = ARG_KEY;
    using BASE_VALUE = VALUE;
    using BASE_ARG_VALUE = ARG_VALUE;

    static constexpr UINT kDefaultHashTableSize = 17;

    // Associations are allocated one by one; the block size is accepted for source compatibility.
    explicit CMap(INT_PTR /*blockSize*/ = 10) {}
    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;
    ~CMap() { RemoveAll(); }

    INT_PTR GetCount() const { return m_count; }
    INT_PTR GetSize() const { return m_count; }
    BOOL IsEmpty() const { return m_count == 0; }

    BOOL Lookup(ARG_KEY key, VALUE& value) const
    {
        const Assoc* assoc = find(key, HashKey<ARG_KEY>(key) % m_tableSize);
        if (!assoc)
            return FALSE;
        value = assoc->value;
        return TRUE;
    }

    // The value stored under `key`, created value-initialised at the head of its bucket when absent.
    VALUE& operator[](ARG_KEY key)
    {
        const UINT bucket = HashKey<ARG_KEY>(key) % m_tableSize;
        if (Assoc* assoc = find(key, bucket))
            return assoc->value;
        if (!m_table)
            allocateTable();
        m_table[bucket] = new Assoc{m_table[bucket], bucket, KEY(key), VALUE()};
        ++m_count;
        return m_table[bucket]->value;
    }
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }

    BOOL RemoveKey(ARG_KEY key)
    {
        if (!m_table)
            return FALSE;
        const UINT bucket = HashKey<ARG_KEY>(key) % m_tableSize;
        for (Assoc** link = &m_table[bucket]; *link; link = &(*link)->next) {
            if (!matches(**link, key))
                continue;
            Assoc* removed = *link;
            *link = removed->next;
            delete removed;
            --m_count;
            return TRUE;
        }
        return FALSE;
    }

    // Empties the map and frees its table; the table size stays as it was.
    void RemoveAll()
    {
        if (m_table) {
            for (UINT bucket = 0; bucket < m_tableSize; ++bucket) {
                for (Assoc* assoc = m_table[bucket]; assoc;) {
                    Assoc* next = assoc->next;
                    delete assoc;
                    assoc = next;
                }
            }
        }
        m_table.reset();
        m_count = 0;
    }

    // Null for an empty map. The position always names the association GetNextAssoc returns next,
    // so the association just returned may be removed while iterating.
    POSITION GetStartPosition() const { return m_count == 0 ? nullptr : BEFORE_START_POSITION; }
    void GetNextAssoc(POSITION& position, KEY& key, VALUE& value) const
    {
        vell::CheckCollection(position != nullptr, "CMap::GetNextAssoc: null POSITION");
        const Assoc* assoc = position == BEFORE_START_POSITION ? firstFrom(0) : reinterpret_cast<const Assoc*>(position);
        vell::CheckCollection(assoc != nullptr, "CMap::GetNextAssoc: iterating an empty map");
        key = assoc->key;
        value = assoc->value;
        position = reinterpret_cast<POSITION>(following(*assoc));
    }

    UINT GetHashTableSize() const { return m_tableSize; }
    // Only while the map is empty, since every key's bucket depends on the size. `allocateNow`
    // FALSE leaves the allocation to the first insertion.
    void InitHashTable(UINT hashSize, BOOL allocateNow = TRUE)
    {
        vell::CheckCollection(m_count == 0, "CMap::InitHashTable: the map must be empty");
        vell::CheckCollection(hashSize > 0, "CMap::InitHashTable: the table needs at least one bucket");
        m_table.reset();
        m_tableSize = hashSize;
        if (allocateNow)
            allocateTable();
    }

    // The count, then key and value of each association in iteration order. Loading adds each pair
    // with SetAt in the order read, so keys sharing a bucket come back in reverse order.
    void Serialize(CArchive& ar)
    {
        if (ar.IsStoring()) {
            ar.WriteCount(static_cast<DWORD_PTR>(m_count));
            for (Assoc* assoc = firstFrom(0); assoc; assoc = following(*assoc)) {
                SerializeElements<KEY>(ar, &assoc->key, 1);
                SerializeElements<VALUE>(ar, &assoc->value, 1);
            }
            return;
        }
        constexpr ULONGLONG minimumEach = vell::kMinimumArchiveSize<KEY> + vell::kMinimumArchiveSize<VALUE>;
        for (DWORD_PTR count = vell::ReadElementCount(ar, minimumEach); count > 0; --count) {
            KEY key{};
            VALUE value{};
            SerializeElements<KEY>(ar, &key, 1);
            SerializeElements<VALUE>(ar, &value, 1);
            SetAt(key, value);
        }
    }

private:
    struct Assoc {
        Assoc* next;
        UINT bucket;
        KEY key;
        VALUE value;
    };

    static bool matches(const Assoc& assoc, const std::remove_cvref_t<ARG_KEY>& key)
    {
        return CompareElements<KEY, std::remove_cvref_t<ARG_KEY>>(&assoc.key, &key);
    }

    Assoc* find(ARG_KEY key, UINT bucket) const
    {
        if (!m_table)
            return nullptr;
        for (Assoc* assoc = m_table[bucket]; assoc; assoc = assoc->next) {
            if (matches(*assoc, key))
                return assoc;
        }
        return nullptr;
    }

    Assoc* firstFrom(UINT bucket) const
    {
        if (!m_table)
            return nullptr;
        for (; bucket < m_tableSize; ++bucket) {
            if (m_table[bucket])
                return m_table[bucket];
        }
        return nullptr;
    }
    Assoc* following(const Assoc& assoc) const { return assoc.next ? assoc.next : firstFrom(assoc.bucket + 1); }

    void allocateTable() { m_table = std::make_unique<Assoc*[]>(m_tableSize); }

    std::unique_ptr<Assoc*[]> m_table;
    UINT m_tableSize = kDefaultHashTableSize;
    INT_PTR m_count = 0;
};

class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {
public:
    using CMap::CMap;
    // Addresses mean nothing in a file.
    void Serialize(CArchive& ar) = delete;
};

class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
public:
    using CMap::CMap;
    // Addresses mean nothing in a file.
    void Serialize(CArchive& ar) = delete;
};

class CMapPtrToWord : public CMap<void*, void*, WORD, WORD> {
public:
    using CMap::CMap;
    // Addresses mean nothing in a file.
    void Serialize(CArchive& ar) = delete;
};

class CMapWordToOb : public CMap<WORD, WORD, CObject*, CObject*> {
public:
    using CMap::CMap;
};

class CMapStringToPtr : public CMap<CString, LPCTSTR, void*, void*> {
public:
    using CMap::CMap;
    // Addresses mean nothing in a file.
    void Serialize(CArchive& ar) = delete;
};

class CMapStringToOb : public CMap<CString, LPCTSTR, CObject*, CObject*> {
public:
    using CMap::CMap;
};

class CMapStringToString : public CMap<CString, LPCTSTR, CString, LPCTSTR> {
public:
    using CMap::CMap;
};

// Growable arrays indexed from 0. Indices outside the array are programmer errors and stop the
// program instead of touching memory the array does not own.
#pragma once

#include "platform/base/CollectionHelpers.h"
#include "platform/base/CString.h"
#include "platform/base/SerializeElements.h"
#include "platform/base/WinTypes.h"

#include <algorithm>
#include <type_traits>
#include <vector>

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray {
    // std::vector<bool> packs bits and could not hand out TYPE& or GetData(); use BOOL.
    static_assert(!std::is_same_v<TYPE, bool>, "CArray<bool> is not supported: use CArray<BOOL>");

public:
    using BASE_TYPE = TYPE;
    using BASE_ARG_TYPE = ARG_TYPE;

    CArray() = default;
    CArray(const CArray&) = delete;
    CArray& operator=(const CArray&) = delete;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_data.empty(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }

    // New elements are value-initialised (zero for numbers and pointers). `growBy` other than -1
    // becomes the array's minimum growth step; growth stays geometric beyond it so that adding one
    // element at a time remains linear overall.
    void SetSize(INT_PTR newSize, INT_PTR growBy = -1)
    {
        vell::CheckCollection(newSize >= 0, "CArray::SetSize: negative size");
        if (growBy >= 0)
            m_growBy = growBy;
        if (newSize == 0) {
            RemoveAll();
            return;
        }
        const auto wanted = static_cast<std::size_t>(newSize);
        if (wanted > m_data.capacity()) {
            const std::size_t step = std::max({static_cast<std::size_t>(m_growBy), std::size_t{4}, m_data.capacity() / 2});
            m_data.reserve(std::max(wanted, m_data.capacity() + step));
        }
        m_data.resize(wanted);
    }
    void FreeExtra() { m_data.shrink_to_fit(); }
    void RemoveAll() { std::vector<TYPE>().swap(m_data); }

    const TYPE& GetAt(INT_PTR index) const { return m_data[checked(index)]; }
    TYPE& GetAt(INT_PTR index) { return m_data[checked(index)]; }
    void SetAt(INT_PTR index, ARG_TYPE newElement) { m_data[checked(index)] = newElement; }
    const TYPE& ElementAt(INT_PTR index) const { return m_data[checked(index)]; }
    TYPE& ElementAt(INT_PTR index) { return m_data[checked(index)]; }
    const TYPE& operator[](INT_PTR index) const { return m_data[checked(index)]; }
    TYPE& operator[](INT_PTR index) { return m_data[checked(index)]; }

    // Null while the array is empty; invalidated by anything that grows it.
    const TYPE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
    TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }

    // Grows the array to index + 1 when needed. The element is copied first because it may live in
    // this array.
    void SetAtGrow(INT_PTR index, ARG_TYPE newElement)
    {
        vell::CheckCollection(index >= 0, "CArray::SetAtGrow: negative index");
        if (index < GetSize()) {
            m_data[static_cast<std::size_t>(index)] = newElement;
            return;
        }
        TYPE copy(newElement);
        SetSize(index + 1);
        m_data[static_cast<std::size_t>(index)] = std::move(copy);
    }
    INT_PTR Add(ARG_TYPE newElement)
    {
        const INT_PTR index = GetSize();
        SetAtGrow(index, newElement);
        return index;
    }

    // Returns the index of the first appended element.
    INT_PTR Append(const CArray& source)
    {
        vell::CheckCollection(&source != this, "CArray::Append: an array cannot append itself");
        const INT_PTR oldSize = GetSize();
        SetSize(oldSize + source.GetSize());
        std::copy(source.m_data.begin(), source.m_data.end(), m_data.begin() + oldSize);
        return oldSize;
    }
    void Copy(const CArray& source)
    {
        if (&source != this)
            m_data = source.m_data;
    }

    // Inserts `count` copies at `index`; an index past the end first grows the array up to it.
    void InsertAt(INT_PTR index, ARG_TYPE newElement, INT_PTR count = 1)
    {
        vell::CheckCollection(index >= 0, "CArray::InsertAt: negative index");
        vell::CheckCollection(count > 0, "CArray::InsertAt: count must be positive");
        TYPE copy(newElement);
        if (index >= GetSize()) {
            SetSize(index + count);
            std::fill(m_data.begin() + index, m_data.end(), copy);
            return;
        }
        SetSize(GetSize() + count);
        std::move_backward(m_data.begin() + index, m_data.end() - count, m_data.end());
        std::fill(m_data.begin() + index, m_data.begin() + index + count, copy);
    }
    void InsertAt(INT_PTR startIndex, const CArray* newArray)
    {
        vell::CheckCollection(newArray != nullptr && newArray != this, "CArray::InsertAt: null or same array");
        vell::CheckCollection(startIndex >= 0, "CArray::InsertAt: negative index");
        if (newArray->IsEmpty())
            return;
        InsertAt(startIndex, newArray->m_data.front(), newArray->GetSize());
        std::copy(newArray->m_data.begin(), newArray->m_data.end(), m_data.begin() + startIndex);
    }

    void RemoveAt(INT_PTR index, INT_PTR count = 1)
    {
        vell::CheckCollection(index >= 0 && count >= 0 && count <= GetSize() - index,
                              "CArray::RemoveAt: range outside the array");
        m_data.erase(m_data.begin() + index, m_data.begin() + index + count);
    }

    // The count, then the elements in index order. Loading replaces the contents.
    void Serialize(CArchive& ar)
    {
        if (ar.IsStoring()) {
            ar.WriteCount(m_data.size());
            SerializeElements<TYPE>(ar, m_data.data(), GetSize());
            return;
        }
        constexpr ULONGLONG minimumEach = vell::kMinimumArchiveSize<TYPE>;
        const DWORD_PTR count = vell::ReadElementCount(ar, minimumEach);
        if constexpr (minimumEach > 0) {
            SetSize(static_cast<INT_PTR>(count));
            SerializeElements<TYPE>(ar, m_data.data(), GetSize());
        } else {
            // Without a lower bound on an element's size the count proves nothing, so the array
            // grows only as elements actually arrive.
            RemoveAll();
            for (DWORD_PTR i = 0; i < count; ++i) {
                TYPE element{};
                SerializeElements<TYPE>(ar, &element, 1);
                m_data.push_back(std::move(element));
            }
        }
    }

private:
    std::size_t checked(INT_PTR index) const
    {
        vell::CheckCollection(index >= 0 && index < GetSize(), "CArray: index out of range");
        return static_cast<std::size_t>(index);
    }

    std::vector<TYPE> m_data;
    INT_PTR m_growBy = 0;
};

class CPtrArray : public CArray<void*, void*> {
public:
    // Addresses mean nothing in a file.
    void Serialize(CArchive& ar) = delete;
};
class CObArray : public CArray<CObject*, CObject*> {};
class CDWordArray : public CArray<DWORD, DWORD> {};
class CWordArray : public CArray<WORD, WORD> {};
class CByteArray : public CArray<BYTE, BYTE> {};
class CUIntArray : public CArray<UINT, UINT> {
public:
    // Not an archive type, as in the class library: files never hold UINT arrays.
    void Serialize(CArchive& ar) = delete;
};
class CStringArray : public CArray<CString, const CString&> {};

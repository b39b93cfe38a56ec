// Doubly linked lists walked with POSITION handles. A position is the address of its node, so it
// stays valid across insertions and removals of other elements and dies only with its own element.
#pragma once

#include "platform/base/CollectionHelpers.h"
#include "platform/base/CString.h"
#include "platform/base/SerializeElements.h"
#include "platform/base/WinTypes.h"

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList {
public:
    using BASE_TYPE = TYPE;
    using BASE_ARG_TYPE = ARG_TYPE;

    // Nodes are allocated one by one; the block size is accepted for source compatibility.
    explicit CList(INT_PTR /*blockSize*/ = 10) {}
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;
    ~CList() { RemoveAll(); }

    INT_PTR GetCount() const { return m_count; }
    INT_PTR GetSize() const { return m_count; }
    BOOL IsEmpty() const { return m_count == 0; }

    TYPE& GetHead() { return nonEmpty("GetHead on an empty list")->data; }
    const TYPE& GetHead() const { return nonEmpty("GetHead on an empty list")->data; }
    TYPE& GetTail() { return nonEmpty("GetTail on an empty list", false)->data; }
    const TYPE& GetTail() const { return nonEmpty("GetTail on an empty list", false)->data; }

    TYPE RemoveHead()
    {
        Node* node = nonEmpty("RemoveHead on an empty list");
        TYPE data = node->data;
        unlink(node);
        return data;
    }
    TYPE RemoveTail()
    {
        Node* node = nonEmpty("RemoveTail on an empty list", false);
        TYPE data = node->data;
        unlink(node);
        return data;
    }

    POSITION AddHead(ARG_TYPE newElement) { return toPosition(linkBefore(m_head, newElement)); }
    POSITION AddTail(ARG_TYPE newElement) { return toPosition(linkAfter(m_tail, newElement)); }

    // Both take the elements in the other list's order; the count is taken first so a list may be
    // added to itself.
    void AddHead(const CList* newList)
    {
        vell::CheckCollection(newList != nullptr, "CList::AddHead: null list");
        Node* node = newList->m_tail;
        for (INT_PTR left = newList->m_count; left > 0; --left, node = node->prev)
            AddHead(node->data);
    }
    void AddTail(const CList* newList)
    {
        vell::CheckCollection(newList != nullptr, "CList::AddTail: null list");
        Node* node = newList->m_head;
        for (INT_PTR left = newList->m_count; left > 0; --left, node = node->next)
            AddTail(node->data);
    }

    void RemoveAll()
    {
        while (m_head)
            unlink(m_head);
    }

    POSITION GetHeadPosition() const { return toPosition(m_head); }
    POSITION GetTailPosition() const { return toPosition(m_tail); }

    // Return the element at `position` and move `position` on; it becomes null past the end.
    TYPE& GetNext(POSITION& position) { return step(position, true)->data; }
    const TYPE& GetNext(POSITION& position) const { return step(position, true)->data; }
    TYPE& GetPrev(POSITION& position) { return step(position, false)->data; }
    const TYPE& GetPrev(POSITION& position) const { return step(position, false)->data; }

    TYPE& GetAt(POSITION position) { return node(position)->data; }
    const TYPE& GetAt(POSITION position) const { return node(position)->data; }
    void SetAt(POSITION position, ARG_TYPE newElement) { node(position)->data = newElement; }
    void RemoveAt(POSITION position) { unlink(node(position)); }

    // A null position inserts at the head (before) or the tail (after).
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement)
    {
        return toPosition(linkBefore(position ? node(position) : m_head, newElement));
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement)
    {
        return toPosition(linkAfter(position ? node(position) : m_tail, newElement));
    }

    // The first element equal to `searchValue` after `startAfter` (from the head when null).
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const
    {
        const Node* candidate = startAfter ? node(startAfter)->next : m_head;
        for (; candidate; candidate = candidate->next) {
            if (CompareElements<TYPE, std::remove_cvref_t<ARG_TYPE>>(&candidate->data, &searchValue))
                return toPosition(candidate);
        }
        return nullptr;
    }

    // The position of the 0-based `index`-th element; null when there is none.
    POSITION FindIndex(INT_PTR index) const
    {
        if (index < 0 || index >= m_count)
            return nullptr;
        const Node* candidate = m_head;
        while (index-- > 0)
            candidate = candidate->next;
        return toPosition(candidate);
    }

    // The count, then each element from head to tail. Loading appends to what the list holds.
    void Serialize(CArchive& ar)
    {
        if (ar.IsStoring()) {
            ar.WriteCount(static_cast<DWORD_PTR>(m_count));
            for (Node* node = m_head; node; node = node->next)
                SerializeElements<TYPE>(ar, &node->data, 1);
            return;
        }
        for (DWORD_PTR count = vell::ReadElementCount(ar, vell::kMinimumArchiveSize<TYPE>); count > 0; --count) {
            TYPE element{};
            SerializeElements<TYPE>(ar, &element, 1);
            AddTail(element);
        }
    }

private:
    struct Node {
        Node* next;
        Node* prev;
        TYPE data;
    };

    static POSITION toPosition(const Node* node) { return reinterpret_cast<POSITION>(const_cast<Node*>(node)); }
    static Node* node(POSITION position)
    {
        vell::CheckCollection(position != nullptr, "CList: null POSITION");
        return reinterpret_cast<Node*>(position);
    }

    Node* nonEmpty(const char* message, bool head = true) const
    {
        vell::CheckCollection(m_count > 0, message);
        return head ? m_head : m_tail;
    }

    static Node* step(POSITION& position, bool forward)
    {
        Node* current = node(position);
        position = toPosition(forward ? current->next : current->prev);
        return current;
    }

    // `before` null appends at the tail.
    Node* linkBefore(Node* before, ARG_TYPE newElement)
    {
        Node* created = new Node{before, before ? before->prev : m_tail, TYPE(newElement)};
        (created->prev ? created->prev->next : m_head) = created;
        (before ? before->prev : m_tail) = created;
        ++m_count;
        return created;
    }
    // `after` null inserts at the head.
    Node* linkAfter(Node* after, ARG_TYPE newElement)
    {
        return linkBefore(after ? after->next : m_head, newElement);
    }

    void unlink(Node* node)
    {
        (node->prev ? node->prev->next : m_head) = node->next;
        (node->next ? node->next->prev : m_tail) = node->prev;
        --m_count;
        delete node;
    }

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    INT_PTR m_count = 0;
};

class CPtrList : public CList<void*, void*> {
public:
    using CList::CList;
    // Addresses mean nothing in a file.
    void Serialize(CArchive& ar) = delete;
};

class CObList : public CList<CObject*, CObject*> {
public:
    using CList::CList;
};

class CStringList : public CList<CString, const CString&> {
public:
    using CList::CList;
};

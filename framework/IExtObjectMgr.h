// The container side of a design object that holds others (the design version list, layouts,
// the managers of a component, the optimization, external graph, view and undo lists, category
// lists). Part of the plug-in contract: the slots keep this order.
//
// Children travel as IExtObject pointers; positions are the list's opaque positions, null past the
// end. The lookups by name, number or identifier go from first to last and act on the first child
// that matches, answering TRUE when they acted. "Remove" only unlinks; "Delete" destroys the child
// through its virtual destructor, not through Release. A container answers QueryInterface for
// IID_IExtObject and IID_IExtObjectMgr with one shared reference count.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/CollectionHelpers.h"
#include "platform/base/Guid.h"
#include "platform/base/WinTypes.h"
#include "platform/com/Unknown.h"

class CExtCategoryMgr;
struct IExtObject;

// {F962E753-9226-49BD-991B-CFBCEB851445}
inline constexpr IID IID_IExtObjectMgr{0xF962E753, 0x9226, 0x49BD, {0x99, 0x1B, 0xCF, 0xBC, 0xEB, 0x85, 0x14, 0x45}};

struct IExtObjectMgr : IUnknown {
    // 3: TRUE creates the category list when there is none; FALSE deletes it with its categories.
    virtual void EnableCategories(BOOL enable) = 0;
    // 4: the category list, owned by the container; null when categories are not enabled.
    virtual CExtCategoryMgr* GetCategories() = 0;
    // 5: TRUE when any child depends on the object with that identifier.
    virtual BOOL DependsOn(DWORD id) = 0;
    // 6, 7: unlink the child and put it first or last; FALSE when it is not a child.
    virtual BOOL MoveToHead(IExtObject* child) = 0;
    virtual BOOL MoveToTail(IExtObject* child) = 0;
    // 8, 9: exchange the child with the one after or before it; FALSE when it is last (first) or
    // not a child.
    virtual BOOL MoveDown(IExtObject* child) = 0;
    virtual BOOL MoveUp(IExtObject* child) = 0;
    // 10: the next numbering starts again at 1.
    virtual void ResetNumbering() = 0;
    // 11-13: unlink without deleting; RemoveTail and RemoveHead return the child, null when empty.
    virtual void RemoveAt(POSITION position) = 0;
    virtual IExtObject* RemoveTail() = 0;
    virtual IExtObject* RemoveHead() = 0;
    // 14: TRUE when there are no children.
    virtual BOOL IsEmpty() = 0;
    // 15: the child's position, null when it is not a child.
    virtual POSITION Find(IExtObject* child) = 0;
    // 16, 17: the last and the first child, null when empty.
    virtual IExtObject* GetTail() = 0;
    virtual IExtObject* GetHead() = 0;
    // 18: the number of children.
    virtual int GetCount() = 0;
    // 19, 20: positions of the last and first child, null when empty.
    virtual POSITION GetTailPosition() = 0;
    virtual POSITION GetHeadPosition() = 0;
    // 21, 22: the child at the position; the position moves to the previous (next) child, null past
    // the end.
    virtual IExtObject* GetPrev(POSITION& position) = 0;
    virtual IExtObject* GetNext(POSITION& position) = 0;
    // 23: unlinks the child and releases it; FALSE when it is not a child.
    virtual BOOL RemoveAndRelease(IExtObject* child) = 0;
    // 24: unlinks the child; FALSE when it is not a child.
    virtual BOOL Remove(IExtObject* child) = 0;
    // 25: empties the list; the children live on.
    virtual void RemoveAll() = 0;
    // 26: deletes every child, then empties the list.
    virtual void DeleteAll() = 0;
    // 27: gives the child a free number, the container's identifier as parent, the iteration count
    // and the system manager without listing it; returns its identifier. When every number is taken
    // the child is left untouched and 0 is returned.
    virtual DWORD Adopt(IExtObject* child) = 0;
    // 28, 29: list the child first or last without numbering it; return the number of children.
    virtual int AddHead(IExtObject* child) = 0;
    virtual int AddTail(IExtObject* child) = 0;
    // 30-32: unlink the first child with that exact (case-sensitive) name, identifier or number.
    virtual BOOL RemoveByName(CString name) = 0;
    virtual BOOL RemoveByID(DWORD id) = 0;
    virtual BOOL RemoveByNumber(int number) = 0;
    // 33: unlinks and deletes the first child with that exact name.
    virtual BOOL DeleteByName(CString name) = 0;
    // 34: unlinks and deletes the child whose number is the identifier's field selected by
    // GetIDFieldMask, so a parameter list given a parameter's identifier deletes that parameter.
    virtual BOOL DeleteByMaskedNumber(DWORD id) = 0;
    // 35: unlinks and deletes the first child with that number.
    virtual BOOL DeleteByNumber(int number) = 0;
    // 36, 37: the first child with that exact name (number), null when none.
    virtual IExtObject* FindByName(CString name) = 0;
    virtual IExtObject* FindByNumber(int number) = 0;
    // 38: the descendant with that identifier, as IExtObject::FindObjectByID of the container.
    virtual IExtObject* FindByID(DWORD id) = 0;
    // 39: called by the system manager after an object left the project, so that lists holding what
    // depends on it drop those entries. Nothing in the base.
    virtual void OnObjectRemoved(DWORD id) = 0;
    // 40: called by the system manager when a port changed. Nothing in the base.
    virtual void OnObjectChanged(DWORD id) = 0;
    // 41: the highest number children may have; 0 for containers whose children have no numbers.
    virtual int GetMaxNumber() = 0;
    // 42: the identifier field that holds the children's numbers; 0 when they have none.
    virtual DWORD GetIDFieldMask() = 0;
    // 43: TRUE and the child's 0-based place when a child's GetID is the identifier; FALSE and the
    // number of children otherwise.
    virtual BOOL FindIndexByID(DWORD id, int& index) = 0;
    // 44, 45: list the child before (after) the index-th child, or last when the index is outside
    // the list; no numbering. Return the child's position.
    virtual POSITION InsertBefore(int index, IExtObject* child) = 0;
    virtual POSITION InsertAfter(int index, IExtObject* child) = 0;

protected:
    ~IExtObjectMgr() = default;
};

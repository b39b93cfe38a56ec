// The base class of every container of design objects. A container is a design object itself; it
// keeps its children in order, numbers them, hands them its identifier as their parent identifier,
// its iteration count and its system manager, finds, moves, removes and deletes them, and writes
// and reads them with its own record. It may own a category list whose codes its children carry.
//
// What a container does with its children when it is destroyed is its ownership policy, chosen by
// the derived class at construction; the base alone carries it out. The category list always goes
// with the container.
#pragma once

#include "framework/CExtObject.h"
#include "framework/IExtObjectMgr.h"
#include "platform/base/CTypedPtrList.h"

#include <memory>

class CExtCategoryMgr;

class CExtObjectMgr : public CExtObject, public IExtObjectMgr {
    DECLARE_DYNAMIC(CExtObjectMgr)

public:
    // What the container does with the children it still lists when it is destroyed. Whatever the
    // policy, the Remove operations only unlink and the Delete operations destroy.
    enum class Ownership {
        // The children are someone else's, who disposes of them: they are only forgotten.
        Lists,
        // Every child is deleted, first to last, while the list still holds it.
        Owns,
        // The list counts for one reference of each child: each is unlinked, first to last, and
        // released.
        Releases,
    };
    // What a releasing container does with each child it lets go of in ReleaseChildren, just before
    // releasing it. Runs during destruction as well, so it must not reach the container.
    using ReleaseStep = void (*)(IExtObject* child);

    explicit CExtObjectMgr(Ownership ownership = Ownership::Lists, ReleaseStep beforeRelease = nullptr);
    // Disposes of the children by the ownership policy.
    ~CExtObjectMgr() override;

    Ownership GetOwnership() const { return m_ownership; }

    // Class operations, in the order derived classes and outside libraries override them.

    // Creates n new children of the container's kind and lists them; loading calls it when the
    // record holds more children than the container.
    virtual void CreateChildren(int n) = 0;
    // Gives the child a free number, the container's identifier as parent identifier, the
    // container's iteration count and system manager, through the child's interface in that order,
    // and returns the child's identifier; it does not list the child. A container whose numbers are
    // all taken leaves the child as it is and returns 0, since number 0 would make the child's
    // identifier name another kind of object.
    virtual DWORD InitChild(CExtObject* child);
    // List the child first (last); return the new number of children.
    virtual int AddHeadObject(CExtObject* child);
    virtual int AddTailObject(CExtObject* child);
    // The next free number from where the last search stopped, rising and wrapping to 1 after
    // GetMaxNumber; 0 when every number from 1 to GetMaxNumber is taken.
    virtual int GetFreeNumber();
    // Takes a child that loading found surplus (the record held fewer children) off the
    // container's hands: a releasing container releases it, any other deletes it.
    virtual void DiscardSurplusChild(CExtObject* child);

    // Lists the child last, then numbers it with InitChild, and returns its identifier. A container
    // whose numbers are all taken unlinks it again and returns 0: the child is not listed and stays
    // the caller's to delete. For containers that number their children with this class's InitChild.
    DWORD AddTailNumbered(CExtObject* child);

    // Empties this list, then lists a Clone of each of the other's children in order and takes
    // over its next free number. Every child of the other must support Clone.
    void CloneChildrenFrom(CExtObjectMgr& other);
    // Empties this list, then lists the other's children themselves and takes over its next free
    // number: both containers then list the same objects, and only one of them may delete them.
    void AddChildrenFrom(CExtObjectMgr& other);

    // The design object record, the version again, the children's records and the category list.
    // Loading first brings the list to the record's number of children (creating or discarding at
    // the tail), then lets each child read its own record.
    using CExtObject::Serialize;
    void Serialize(CArchive& ar) override;

    // IUnknown, for both interfaces
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IExtObject, where a container differs
    void SetSystemManager(ISystemManager* systemManager) override;
    void SetIterationCount(int count) override;
    void SetCurrentIteration(int iteration) override;
    IExtObject* FindObjectByID(DWORD id) override;
    BOOL DependsOn(DWORD id) override;
    void SetParentID(DWORD id) override;
    CString GetVersion() override;

    // IExtObjectMgr
    void EnableCategories(BOOL enable) override;
    CExtCategoryMgr* GetCategories() override;
    BOOL MoveToHead(IExtObject* child) override { return MoveToEnd(child, true); }
    BOOL MoveToTail(IExtObject* child) override { return MoveToEnd(child, false); }
    BOOL MoveDown(IExtObject* child) override { return SwapWithNeighbour(child, true); }
    BOOL MoveUp(IExtObject* child) override { return SwapWithNeighbour(child, false); }
    void ResetNumbering() override;
    void RemoveAt(POSITION position) override;
    IExtObject* RemoveTail() override;
    IExtObject* RemoveHead() override;
    BOOL IsEmpty() override;
    POSITION Find(IExtObject* child) override;
    IExtObject* GetTail() override;
    IExtObject* GetHead() override;
    int GetCount() override;
    POSITION GetTailPosition() override;
    POSITION GetHeadPosition() override;
    IExtObject* GetPrev(POSITION& position) override;
    IExtObject* GetNext(POSITION& position) override;
    BOOL RemoveAndRelease(IExtObject* child) override;
    BOOL Remove(IExtObject* child) override;
    void RemoveAll() override;
    void DeleteAll() override;
    DWORD Adopt(IExtObject* child) override;
    int AddHead(IExtObject* child) override;
    int AddTail(IExtObject* child) override;
    BOOL RemoveByName(CString name) override;
    BOOL RemoveByID(DWORD id) override;
    BOOL RemoveByNumber(int number) override;
    BOOL DeleteByName(CString name) override;
    BOOL DeleteByMaskedNumber(DWORD id) override;
    BOOL DeleteByNumber(int number) override;
    IExtObject* FindByName(CString name) override;
    IExtObject* FindByNumber(int number) override;
    IExtObject* FindByID(DWORD id) override;
    void OnObjectRemoved(DWORD id) override;
    void OnObjectChanged(DWORD id) override;
    int GetMaxNumber() override;
    DWORD GetIDFieldMask() override;
    BOOL FindIndexByID(DWORD id, int& index) override;
    POSITION InsertBefore(int index, IExtObject* child) override;
    POSITION InsertAfter(int index, IExtObject* child) override;

protected:
    // Unlinks each child from the head, runs the release step on it and releases it, so that no
    // child's destructor meets a freed neighbour through this list.
    void ReleaseChildren();
    // Whether a child carries the number, for the free-number search; a container that can answer
    // without a walk overrides it.
    virtual BOOL IsNumberTaken(int number);
    // Called when a child joins the list and when one leaves it (before it may be deleted), so that
    // a derived container can keep an index of what it lists. Moves within the list call neither.
    virtual void OnChildListed(CExtObject* child);
    virtual void OnChildUnlisted(CExtObject* child);

private:
    template <typename Match>
    POSITION FindFirst(Match match) const;
    // Unlinks the child at the position and deletes it; TRUE when there was one.
    BOOL DeleteAt(POSITION position);
    BOOL UnlinkAt(POSITION position);
    // Moves the child to the head or the tail of the list; FALSE when it is not listed.
    BOOL MoveToEnd(IExtObject* child, bool head);
    // Swaps the child with the one after or before it; FALSE when it is not listed or has none there.
    BOOL SwapWithNeighbour(IExtObject* child, bool next);
    void LoadChildren(CArchive& ar);
    void DeleteChildren();
    // Lists the child through `insert` next to the child at the index, or last when there is none.
    template <typename Insert>
    POSITION InsertAtIndex(int index, IExtObject* child, Insert insert);

    const Ownership m_ownership;
    const ReleaseStep m_pfnBeforeRelease;
    std::unique_ptr<CExtCategoryMgr> m_pCategories;
    int m_nNextFreeNumber = 1;
    CTypedPtrList<CPtrList, CExtObject*> m_children;
};

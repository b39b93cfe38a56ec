// What the parameter, result and graph managers share: each is a member of its owner (a component,
// or a design version for parameters and results), takes its identifier from its owner's, numbers
// its children in the index field (1 to 4095), writes the container record followed by the version
// once more, and answers its own interface beside the container's. AddRef and Release do nothing
// and return 0, since the owner's lifetime is the manager's.
//
// The per-kind differences are a traits type:
//   Interface         the manager's own interface
//   iid               its interface identifier
//   Child             the class of the children
//   managerIndex      the index field of the manager's identifier (OBJECT_MANAGER_...)
//   ownership         what the manager does with its children when it goes
//   answersContainer  whether QueryInterface answers IExtObjectMgr too; holders of results get the
//                     container from the owner, so the result manager answers only IExtObject
#pragma once

#include "framework/CExtObjectMgr.h"
#include "framework/ObjectID.h"
#include "platform/com/HResult.h"

#include <memory>
#include <vector>

template <typename Traits>
class CDS_SubObjectMgrT : public CExtObjectMgr, public Traits::Interface {
public:
    using Child = typename Traits::Child;

    CDS_SubObjectMgrT() : CExtObjectMgr(Traits::ownership) {}
    CDS_SubObjectMgrT(const CDS_SubObjectMgrT&) = delete;
    CDS_SubObjectMgrT& operator=(const CDS_SubObjectMgrT&) = delete;

    // The container record, then the version once more.
    using CExtObject::Serialize;
    void Serialize(CArchive& ar) override
    {
        CExtObjectMgr::Serialize(ar);
        SerializeVersion(ar);
    }

    // IUnknown, for every interface of the manager.
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override
    {
        if (ppvObject == nullptr)
            return E_POINTER;
        if (riid == Traits::iid) {
            *ppvObject = static_cast<typename Traits::Interface*>(this);
            AddRef();
            return S_OK;
        }
        if constexpr (Traits::answersContainer)
            return CExtObjectMgr::QueryInterface(riid, ppvObject);
        else
            return CExtObject::QueryInterface(riid, ppvObject);
    }
    ULONG AddRef() override { return 0; }
    ULONG Release() override { return 0; }

    // IExtObject: the owner's design-version and component fields, kind manager, the kind's index.
    DWORD GetID() override { return ManagerIDFromParent(m_dwParentID, Traits::managerIndex); }

    // IExtObjectMgr: children are numbered in the identifier's index field.
    int GetMaxNumber() override { return kMaxChildNumber; }
    DWORD GetIDFieldMask() override { return OBJECT_ID_INDEX_MASK; }

protected:
    static Child* ChildOf(IExtObject* child) { return child ? dynamic_cast<Child*>(child->GetObject()) : nullptr; }

    // The list part of a copy for a copied owner: children assigned pairwise, this list's surplus
    // unlinked from the tail and handed to `unlinked` when given, else deleted, and clones of the
    // other's surplus listed and numbered (a clone a full manager has no number for is deleted).
    void AssignChildrenFrom(CDS_SubObjectMgrT& other, std::vector<std::unique_ptr<Child>>* unlinked)
    {
        IExtObjectMgr* mine = this;
        IExtObjectMgr* theirs = &other;
        POSITION minePosition = mine->GetHeadPosition();
        POSITION theirPosition = theirs->GetHeadPosition();
        while (minePosition && theirPosition) {
            Child* target = ChildOf(mine->GetNext(minePosition));
            Child* source = ChildOf(theirs->GetNext(theirPosition));
            if (target && source)
                *target = *source;
        }
        // What is left of this list from minePosition on is surplus.
        int surplus = 0;
        for (POSITION position = minePosition; position; mine->GetNext(position))
            ++surplus;
        for (; surplus > 0; --surplus) {
            std::unique_ptr<Child> child(ChildOf(mine->RemoveTail()));
            if (unlinked && child)
                unlinked->push_back(std::move(child));
        }
        while (theirPosition) {
            IExtObject* clone = theirs->GetNext(theirPosition)->Clone();
            if (!clone)
                continue;
            if (AddTailNumbered(clone->GetObject()) == 0)
                delete clone->GetObject();
        }
    }

private:
    static constexpr int kMaxChildNumber = 4095;
};

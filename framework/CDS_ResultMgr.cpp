/*
 * Specializes the shared sub-object manager for results, which it owns. It creates plain results
 * with storage flag 0, reports every listed result as changed to the system manager, and copies
 * another result manager's results through the shared pairwise assignment.
 */
#include "framework/CDS_ResultMgr.h"

#include "framework/CDS_Result.h"
#include "framework/ISystemManager.h"

IMPLEMENT_DYNAMIC(CDS_ResultMgr, CExtObjectMgr)

CDS_ResultMgr::CDS_ResultMgr() = default;

void CDS_ResultMgr::CreateChildren(int n)
{
    for (int i = 0; i < n; ++i)
        AddHeadObject(new CDS_Result(0));
}

void CDS_ResultMgr::NotifyAll()
{
    ISystemManager* systemManager = static_cast<IExtObject*>(this)->GetSystemManager();
    // Without a system manager, nothing is reported.
    if (!systemManager)
        return;
    IExtObjectMgr* list = this;
    for (POSITION position = list->GetHeadPosition(); position;)
        systemManager->UpdateResult(list->GetNext(position)->GetID(), UPDATE_ACTION_CHANGED,
                                    RESULT_UPDATE_TARGETS);
}

CDS_ResultMgr& CDS_ResultMgr::CopyFrom(CDS_ResultMgr& other, std::vector<std::unique_ptr<CDS_Result>>* unlinked)
{
    // A copy onto itself returns at once, before the base assignment.
    if (&other == this)
        return *this;
    CExtObject::operator=(other);
    AssignChildrenFrom(other, unlinked);
    return *this;
}

IUnknown* CDS_ResultMgr::GetOwner()
{
    return m_pOwner;
}

void CDS_ResultMgr::SetOwner(IUnknown* owner)
{
    m_pOwner = owner;
}

#include "framework/CDS_ResultMgr.h"

#include "framework/CDS_Result.h"
#include "framework/ISystemManager.h"
#include "framework/ObjectID.h"
#include "platform/base/CArchive.h"
#include "platform/com/HResult.h"

IMPLEMENT_DYNAMIC(CDS_ResultMgr, CExtObjectMgr)

namespace {

constexpr int kMaxResultNumber = 4095;

CDS_Result* ResultOf(IExtObject* child)
{
    return child ? dynamic_cast<CDS_Result*>(child->GetObject()) : nullptr;
}

} // namespace

CDS_ResultMgr::CDS_ResultMgr() = default;

CDS_ResultMgr::~CDS_ResultMgr()
{
    CExtObjectMgr::DeleteAll();
}

void CDS_ResultMgr::CreateChildren(int n)
{
    for (int i = 0; i < n; ++i)
        AddHeadObject(new CDS_Result(0));
}

void CDS_ResultMgr::NotifyAll()
{
    ISystemManager* systemManager = static_cast<IExtObject*>(this)->GetSystemManager();
    if (!systemManager)
        return;
    IExtObjectMgr* list = this;
    for (POSITION position = list->GetHeadPosition(); position;)
        systemManager->UpdateResult(list->GetNext(position)->GetID(), UPDATE_ACTION_CHANGED,
                                    RESULT_UPDATE_TARGETS);
}

CDS_ResultMgr& CDS_ResultMgr::CopyFrom(CDS_ResultMgr& other, std::vector<std::unique_ptr<CDS_Result>>* unlinked)
{
    if (&other == this)
        return *this;
    CExtObject::operator=(other);
    IExtObjectMgr* mine = this;
    IExtObjectMgr* theirs = &other;
    POSITION minePosition = mine->GetHeadPosition();
    POSITION theirPosition = theirs->GetHeadPosition();
    while (minePosition && theirPosition) {
        CDS_Result* target = ResultOf(mine->GetNext(minePosition));
        CDS_Result* source = ResultOf(theirs->GetNext(theirPosition));
        if (target && source)
            *target = *source;
    }
    int surplus = 0;
    for (POSITION position = minePosition; position; mine->GetNext(position))
        ++surplus;
    for (; surplus > 0; --surplus) {
        std::unique_ptr<CDS_Result> result(ResultOf(mine->RemoveTail()));
        if (unlinked && result)
            unlinked->push_back(std::move(result));
    }
    while (theirPosition) {
        IExtObject* clone = theirs->GetNext(theirPosition)->Clone();
        if (!clone)
            continue;
        // A full manager has no number for it.
        if (AddTailNumbered(clone->GetObject()) == 0)
            delete clone->GetObject();
    }
    return *this;
}

void CDS_ResultMgr::Serialize(CArchive& ar)
{
    CExtObjectMgr::Serialize(ar);
    SerializeVersion(ar);
}

HRESULT CDS_ResultMgr::QueryInterface(REFIID riid, void** ppvObject)
{
    if (ppvObject == nullptr)
        return E_POINTER;
    if (riid == IID_IResultMgr) {
        *ppvObject = static_cast<IResultMgr*>(this);
        AddRef();
        return S_OK;
    }
    // Holders get the container interface from the owner, so only the design object is answered.
    return CExtObject::QueryInterface(riid, ppvObject);
}

ULONG CDS_ResultMgr::AddRef()
{
    return 0;
}

ULONG CDS_ResultMgr::Release()
{
    return 0;
}

DWORD CDS_ResultMgr::GetID()
{
    return ManagerIDFromParent(m_dwParentID, OBJECT_MANAGER_RESULTS);
}

CString CDS_ResultMgr::GetVersion()
{
    return EXT_OBJECT_VERSION;
}

int CDS_ResultMgr::GetMaxNumber()
{
    return kMaxResultNumber;
}

DWORD CDS_ResultMgr::GetIDFieldMask()
{
    return OBJECT_ID_INDEX_MASK;
}

IUnknown* CDS_ResultMgr::GetOwner()
{
    return m_pOwner;
}

void CDS_ResultMgr::SetOwner(IUnknown* owner)
{
    m_pOwner = owner;
}

/*
 * Keeps a project's design versions in an owning list and tracks the current one, which the
 * constructor, SetCurrent, DuplicateCurrent, DeleteCurrent and loading each reassign. Adopt gives
 * a design version one of the list's free numbers and sets the manager as its parent.
 * DuplicateCurrent clones the current version, adopts the copy and then has the copy re-adopt
 * every object inside it, announcing each to the active model system manager before refreshing its
 * pages once. Serialize writes the version, the count and each record; on loading it refuses a
 * count below one before it replaces the list.
 */
#include "model/CDS_DesignVersionMgr.h"

#include "framework/ISystemManager.h"
#include "framework/ObjectID.h"
#include "model/AppServices.h"
#include "model/IModelSystemManager.h"
#include "platform/base/CArchive.h"

#include <cassert>

IMPLEMENT_DYNAMIC(CDS_DesignVersionMgr, CExtObjectMgr)

namespace {

CDS_DesignVersion* DesignVersionOf(IExtObject* object)
{
    // Yields null both for a null object and for one whose underlying object is not a design
    // version.
    return object != nullptr ? dynamic_cast<CDS_DesignVersion*>(object->GetObject()) : nullptr;
}

} // namespace

CDS_DesignVersionMgr::CDS_DesignVersionMgr() : CExtObjectMgr(Ownership::Owns)
{
    auto* first = new CDS_DesignVersion;
    m_pCurrent = first;
    // It is listed before Adopt, so the current design version is in the list that SetCurrent and
    // DeleteCurrent search with Find.
    AddTailObject(first);
    Adopt(first);
    first->SetName("Version 1");
}

void CDS_DesignVersionMgr::SetCurrent(CDS_DesignVersion* designVersion)
{
    // The check runs only where assert is active; Find looks the pointer up in this list.
    assert(designVersion && Find(designVersion) && "the current design version is one of the list");
    m_pCurrent = designVersion;
}

CDS_DesignVersion* CDS_DesignVersionMgr::DuplicateCurrent(const CString& name)
{
    assert(GetCount() < GetMaxNumber() && "a full design version list takes no copy");
    CDS_DesignVersion* source = m_pCurrent;
    CDS_DesignVersion* copy = DesignVersionOf(source->Clone());
    // The copy is appended first and then adopted, so it sits at the tail with the next free
    // number of this list.
    AddTailObject(copy);
    Adopt(copy);
    // The copy belongs to its source's project: what resolves through its system manager (parameter
    // scripts, external graphs) must not reach whichever project happens to be active.
    if (ISystemManager* project = static_cast<IExtObject*>(source)->GetSystemManager())
        copy->SetSystemManager(project);
    copy->SetName(name);
    m_pCurrent = copy;

    // The copy's objects still carry the source's numbers; numbered anew inside the copy, they rise
    // above them, since the copied list keeps the source's next free number.
    IModelSystemManager* systemManager = GetActiveModelSystemManager();
    for (POSITION position = copy->CExtObjectMgr::GetHeadPosition(); position;) {
        // The copy adopts each of its own objects, which gives it a new number from the copy's
        // free numbers and the copy's identifier as parent; the identifier returned is the one
        // announced as added.
        const DWORD id = copy->Adopt(copy->CExtObjectMgr::GetNext(position));
        if (systemManager != nullptr)
            systemManager->UpdateComponent(id, UPDATE_ACTION_ADDED, 0);
    }
    // The pages are refreshed once, after every object has been announced, rather than once per
    // object.
    if (systemManager != nullptr) {
        systemManager->UpdateReportTab();
        systemManager->RefillResultsTab();
        systemManager->UpdateSweepPage();
        systemManager->UpdateParameterGroups();
    }
    return copy;
}

DWORD CDS_DesignVersionMgr::DeleteCurrent()
{
    assert(GetCount() > 1 && "a project keeps at least one design version");
    // If the current version is not in the list, nothing is deleted, but the head still becomes
    // current below.
    if (const POSITION position = Find(m_pCurrent)) {
        RemoveAt(position);
        delete m_pCurrent;
    }
    // The head of the remaining list becomes current; 0 is returned when there is no head or the
    // head is not a design version.
    m_pCurrent = DesignVersionOf(GetHead());
    return m_pCurrent != nullptr ? m_pCurrent->GetID() : 0;
}

void CDS_DesignVersionMgr::SetCalculationWindow(HWND window)
{
    for (POSITION position = GetHeadPosition(); position;)
        GetNext(position)->SetCalculationWindow(window);
}

void CDS_DesignVersionMgr::CreateChildren(int n)
{
    // Each new version goes to the head, so after n calls the last one created comes first; none
    // of them is adopted or made current here.
    for (int i = 0; i < n; ++i)
        AddHeadObject(new CDS_DesignVersion);
}

void CDS_DesignVersionMgr::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The count goes out as a LONG to match the LONG read back on loading.
        ar << GetVersion() << static_cast<LONG>(GetCount());
        for (POSITION position = GetHeadPosition(); position;)
            GetNext(position)->Serialize(ar);
        return;
    }

    // The stored version string is kept as read, before the count, in the same order as it is
    // written.
    ar >> m_strLoadedVersion;
    LONG count = 0;
    ar >> count;
    // We never write such a list: it is corrupt, and taking it would leave no current design version.
    if (count < 1)
        ThrowCorruptArchive(ar, CorruptCount("design version list", count));
    DeleteAll();
    for (LONG i = 0; i < count; ++i) {
        auto* designVersion = new CDS_DesignVersion;
        m_pCurrent = designVersion;
        // It is listed before its record is read, so if reading throws, the object is already
        // owned by the list.
        AddTailObject(designVersion);
        designVersion->Serialize(ar);
    }
}

CString CDS_DesignVersionMgr::GetVersion()
{
    return EXT_OBJECT_VERSION;
}

DWORD CDS_DesignVersionMgr::Adopt(IExtObject* child)
{
    const int number = GetFreeNumber();
    if (number == 0)
        return 0;
    child->SetNumber(number);
    child->SetParentID(GetID());
    return child->GetID();
}

CDS_DesignVersion* CDS_DesignVersionMgr::GetNext(POSITION& position)
{
    return DesignVersionOf(CExtObjectMgr::GetNext(position));
}

CDS_DesignVersion* CDS_DesignVersionMgr::FindByNumber(int number)
{
    return DesignVersionOf(CExtObjectMgr::FindByNumber(number));
}

int CDS_DesignVersionMgr::GetMaxNumber()
{
    return MaxDesignVersions;
}

DWORD CDS_DesignVersionMgr::GetIDFieldMask()
{
    return OBJECT_ID_DESIGN_VERSION_MASK;
}

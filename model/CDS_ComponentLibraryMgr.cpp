/*
 * Loads component libraries through the shared library manager and keeps one record per library,
 * including failed ones, so the browser and lookups by class identifier can tell loaded libraries
 * from failed ones.
 */
#include "model/CDS_ComponentLibraryMgr.h"

IMPLEMENT_DYNAMIC(CDS_ComponentLibraryMgr, CObject)

BOOL CDS_ComponentLibraryMgr::LoadLibraries()
{
    return LoadLibrariesFromKey(COMPONENT_LIBRARIES_KEY);
}

BOOL CDS_ComponentLibraryMgr::AddLibrary(CLSID clsid)
{
    auto* record = new Record;
    CString failure;
    IExtLibrary* library = CreateLibraryObject(clsid, failure);
    // A failed creation still appends a record holding the class identifier and the failure text,
    // which GetLoadFailure reports later.
    if (library == nullptr) {
        record->SetCLSID(clsid);
        record->SetLoadFailed(TRUE);
        record->SetLoadFailure(failure);
        m_Libraries.AddTail(record);
        return FALSE;
    }
    FillRecord(*record, library, IID_IComponentProperties, clsid);
    m_Libraries.AddTail(record);
    return TRUE;
}

void CDS_ComponentLibraryMgr::GetInstalledLibraryCLSIDs(CStringArray& identifiers) const
{
    for (POSITION position = m_Libraries.GetHeadPosition(); position != nullptr;) {
        const Record* record = m_Libraries.GetNext(position);
        // Failed records are skipped, so only libraries that loaded are named.
        if (!record->IsLoadFailed())
            identifiers.Add(vell::GuidToString(record->GetCLSID()));
    }
}

CString CDS_ComponentLibraryMgr::GetLoadFailure(const CString& classId) const
{
    CLSID clsid = GUID_NULL;
    // An identifier that does not parse answers empty, as one not listed does.
    if (!vell::GuidFromString(classId, clsid))
        return CString();
    const Record* record = FindLibrary(clsid);
    return record != nullptr && record->IsLoadFailed() ? record->GetLoadFailure() : CString();
}
